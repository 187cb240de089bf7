// The world elevations are made once per step, one row of pattern
// elevation at a time, from the sines and cosines of whole degrees: 313,000
// of them for a step of 1 degree. Each is an arc sine, taken from a table of
// arc sines at 726 evenly spaced points and a short series, in extended
// precision without a division; the series' small terms are doubles.
#include "analysis/world_elevations.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/angles.h"
#include "analysis/degree_trig.h"

namespace velk {

namespace {

constexpr long double kDegreesPerRadian = -kMinusDegreesPerRadian;

// The points s_j = j / 1024, j = 0 ... 725, cover 0 ... 1/sqrt(2) with room
// to spare. Near x = s_j, with C = sqrt(1 - s_j^2) and w = (x - s_j) / C,
//   asin x = asin s_j + w + d2 w^2 + d3 w^3 + ... + d6 w^6 + O(w^7),
// since asin has the derivatives y' = 1 / C and
// (1 - x^2) y^(n+2) = (2n + 1) x y^(n+1) + n^2 y^(n), which makes
//   d(n+2) = ((2n + 1)(n + 1)(s_j / C) d(n+1) + n^2 d(n)) / ((n + 2)(n + 1)),
// d1 = 1. With |x - s_j| <= 1/2048 and C >= 0.707, |w| < 6.91e-4 and every
// d(n) is below 1, so the terms left out stay below 1.0e-22 radian, and the
// terms from w^2 on, at most 2.4e-7, are carried to 1e-22 by a double.
constexpr int kPointsPerUnit = 1024;
constexpr int kLastPoint = 725;
constexpr int kTermsAfterLinear = 5;  // d2 ... d6

struct ArcSinePoint {
  double Sine;  // s_j, exact
  double InverseCosineHigh;
  double InverseCosineLow;  // 1 / C as two doubles, to an ulp of an extended real
  double DegreesHigh;
  double DegreesLow;  // asin s_j in degrees, the same
  double Terms[kTermsAfterLinear];
};

class ArcSinePoints {
 public:
  static const ArcSinePoints& Get() {
    static const ArcSinePoints points;
    return points;
  }
  const ArcSinePoint& operator[](int j) const { return points_[j]; }

 private:
  ArcSinePoints() {
    for (int j = 0; j <= kLastPoint; ++j) {
      ArcSinePoint& point = points_[j];
      const long double s = static_cast<long double>(j) / kPointsPerUnit;
      // (1 - s)(1 + s) is exact: s has 10 significant bits.
      const long double inverseCosine = 1.0L / std::sqrt((1.0L - s) * (1.0L + s));
      const long double degrees = ArcTangent(s * inverseCosine) * kDegreesPerRadian;
      point.Sine = static_cast<double>(s);
      point.InverseCosineHigh = static_cast<double>(inverseCosine);
      point.InverseCosineLow = static_cast<double>(inverseCosine - point.InverseCosineHigh);
      point.DegreesHigh = static_cast<double>(degrees);
      point.DegreesLow = static_cast<double>(degrees - point.DegreesHigh);
      const double tangent = static_cast<double>(s * inverseCosine);
      double d[kTermsAfterLinear + 2] = {0.0, 1.0};
      for (int n = 0; n + 2 <= kTermsAfterLinear + 1; ++n) {
        d[n + 2] = ((2 * n + 1) * (n + 1) * tangent * d[n + 1] + n * n * d[n]) / ((n + 2) * (n + 1));
      }
      for (int n = 0; n < kTermsAfterLinear; ++n) point.Terms[n] = d[n + 2];
    }
  }

  std::array<ArcSinePoint, kLastPoint + 1> points_;
};

// asin x in degrees for 0 <= x <= 725/1024, to about an ulp of an extended
// real at 45 degrees. x - s_j is exact (x lies within 1/2048 of s_j, and
// within a factor 2 of it unless j = 0).
inline long double ArcSineDegrees(const ArcSinePoints& points, long double x) {
  const ArcSinePoint& p = points[std::min(kLastPoint, static_cast<int>(static_cast<double>(x) * kPointsPerUnit + 0.5))];
  const long double offset = x - p.Sine;
  const long double w = offset * p.InverseCosineHigh + offset * p.InverseCosineLow;
  const double v = static_cast<double>(w);
  const double* d = p.Terms;
  const double rest = (v * v) * (d[0] + v * (d[1] + v * (d[2] + v * (d[3] + v * d[4]))));
  return (p.DegreesHigh + (p.DegreesLow + (w * kDegreesPerRadian + rest * static_cast<double>(kDegreesPerRadian))));
}

// Beyond this sine the arc sine is taken of the horizontal part instead,
// where the slope of asin stays below 1.42; either serves near it.
constexpr double kSineOfHalfRightAngle = 0.70710678118654752;

}  // namespace

// The row of pattern elevation 0 <= e <= 90: for each antenna elevation t,
// the world elevations of the directions (e, a), a = 0, step, ..., 180, each
// (cos e cos a, cos e sin a, sin e) turned up by t about the horizontal axis
// at right angles to the boresight. Its upward part is WorldSine, s; its
// horizontal part is h = sqrt(f^2 + y^2), with f = cos e cos a cos t -
// sin e sin t forward and y = cos e sin a sideways. The elevation is asin |s|
// up to 45 degrees and 90 - asin h above, with the sign of s: a direction
// exactly on the horizon gets exactly 0, the zenith exactly 90.
void WorldElevations::MakeRow(int e, FixedElevation* row) const {
  const DegreeTrig& trig = DegreeTrig::Get();
  const ArcSinePoints& points = ArcSinePoints::Get();
  const long double sinE = trig.Sine(e);
  const long double cosE = trig.Cosine(e);
  long double cosEcosA[kKeptAzimuths];
  long double sidewaysSquared[kKeptAzimuths];
  for (int k = 0; k < azimuths_; ++k) {
    cosEcosA[k] = cosE * cosines_[k];
    const long double sideways = cosE * sines_[k];
    sidewaysSquared[k] = sideways * sideways;
  }
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    const int t = kAntennaElevationStep * i;
    const long double sinT = trig.Sine(t);
    const long double cosT = trig.Cosine(t);
    const long double upFromE = sinE * cosT;
    const long double forwardFromE = sinE * sinT;
    FixedElevation* run = row + static_cast<size_t>(i) * azimuths_;
    for (int k = 0; k < azimuths_; ++k) {
      const long double up = upFromE + cosEcosA[k] * sinT;  // WorldSine
      const long double m = std::fabs(up);
      long double degrees;
      if (static_cast<double>(m) <= kSineOfHalfRightAngle) {
        degrees = ArcSineDegrees(points, m);
      } else {
        const long double forward = cosEcosA[k] * cosT - forwardFromE;
        degrees = 90.0L - ArcSineDegrees(points, std::sqrt(forward * forward + sidewaysSquared[k]));
      }
      run[k] = ToFixedElevation(up < 0.0L ? -degrees : degrees);
    }
  }
}

const WorldElevations& WorldElevations::ForStep(int step) {
  switch (step) {
    case 2: {
      static const WorldElevations elevations(2);
      return elevations;
    }
    case 3: {
      static const WorldElevations elevations(3);
      return elevations;
    }
    default: {
      static const WorldElevations elevations(1);
      return elevations;
    }
  }
}

WorldElevations::WorldElevations(int step) : step_(step), azimuths_(180 / step + 1) {
  const DegreeTrig& trig = DegreeTrig::Get();
  for (int k = 0; k < azimuths_; ++k) {
    cosines_[k] = trig.Cosine(k * step);
    sines_[k] = trig.Sine(k * step);
  }
  const int rows = PatternGeometry::kMaxElevation / step + 1;
  values_.resize(static_cast<size_t>(rows) * kAntennaElevationCount * azimuths_);
  for (int row = 0; row < rows; ++row) {
    MakeRow(row * step, &values_[static_cast<size_t>(row) * kAntennaElevationCount * azimuths_]);
  }
}

}  // namespace velk
