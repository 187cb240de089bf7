// The boresight and average-gain checks of a table.
#include "nec_output/model_checks.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "nec_output/text.h"

namespace velk::nec2table {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr double kDegree = static_cast<double>(kPi / 180.0L);

// Where, as a fraction of the step from the middle sample, a parabola
// through three samples peaks; 0 when the middle one is no peak. Gains in
// dB near a beam's peak are close to a parabola, so this finds the peak
// between the samples to a fraction of the step.
double PeakOffset(double before, double middle, double after) {
  double curvature = before - 2 * middle + after;
  if (!(curvature < 0)) return 0;
  return std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
}

std::string Degrees(double angle) { return Fixed(angle, 2); }

// pow(10, gain / 10) in the extended format, each distinct gain computed
// once: a table's two decimals repeat few values (4,000 distinct among
// the 65,160 of a 1-degree sphere), and the power was a sixth of
// nec2table's time. Open addressing from the gain's bits, probed
// linearly, filled to three quarters at most; past that the power is
// computed each time. Either way the same call makes the value.
class LinearGainMemo {
 public:
  long double Of(double gain) {
    uint64_t key;
    std::memcpy(&key, &gain, sizeof key);
    size_t at = static_cast<size_t>((key * 0x9e3779b97f4a7c15u) >> (64 - kBits));
    for (; used_[at]; at = (at + 1) & (kSize - 1)) {
      if (entries_[at].Key == key) return entries_[at].Linear;
    }
    const long double linear = std::pow(10.0L, static_cast<long double>(gain) / 10.0L);
    if (count_ < kLimit) {
      used_[at] = true;
      entries_[at] = {key, linear};
      ++count_;
    }
    return linear;
  }

 private:
  static constexpr int kBits = 14;
  static constexpr size_t kSize = size_t{1} << kBits;
  static constexpr int kLimit = 3 << (kBits - 2);
  struct Entry {
    uint64_t Key;
    long double Linear;
  };
  std::unique_ptr<Entry[]> entries_ = std::make_unique_for_overwrite<Entry[]>(kSize);
  std::bitset<kSize> used_;
  int count_ = 0;
};

}  // namespace

Rotation TurnOntoX(double elevation, double azimuth) {
  // The turn is M = Ry(elevation) Rz(-azimuth); as Rz(c) Ry(b) Rx(a), NEC's
  // order, its last row is (-sin b, cos b sin a, cos b cos a) and its first
  // column (cos c cos b, sin c cos b, -sin b).
  double se = std::sin(elevation * kDegree), ce = std::cos(elevation * kDegree);
  double sa = std::sin(azimuth * kDegree), ca = std::cos(azimuth * kDegree);
  double m00 = ce * ca, m10 = -sa, m20 = -se * ca, m21 = -se * sa, m22 = ce;
  Rotation r;
  r.AboutY = std::atan2(-m20, std::hypot(m00, m10)) / kDegree;
  r.AboutX = std::atan2(m21, m22) / kDegree;
  r.AboutZ = std::atan2(m10, m00) / kDegree;
  return r;
}

std::optional<Refusal> CheckBoresight(const Table& table) {
  const int boresightSlice = 90 / table.Step;
  const double boresight = table.At(boresightSlice, 0)[2];
  int bestSlice = boresightSlice, bestAzimuth = 0;
  double best = boresight;
  for (int s = 0; s < table.Slices(); ++s) {
    for (int a = 0; a < table.Azimuths(); ++a) {
      if (table.At(s, a)[2] > best) {
        best = table.At(s, a)[2];
        bestSlice = s;
        bestAzimuth = a;
      }
    }
  }
  if (best == boresight) return std::nullopt;

  const int elevation = table.ElevationOf(bestSlice);
  const int azimuth = bestAzimuth * table.Step;
  double peakElevation = elevation, peakAzimuth = azimuth;
  if (bestSlice > 0 && bestSlice + 1 < table.Slices()) {
    // At a pole every azimuth is the same direction: only the elevation
    // can be refined, and the pole's neighbours lie in every azimuth.
    peakElevation += table.Step * PeakOffset(table.At(bestSlice - 1, bestAzimuth)[2], best,
                                             table.At(bestSlice + 1, bestAzimuth)[2]);
    int n = table.Azimuths();
    peakAzimuth += table.Step * PeakOffset(table.At(bestSlice, (bestAzimuth + n - 1) % n)[2], best,
                                           table.At(bestSlice, (bestAzimuth + 1) % n)[2]);
  }
  Rotation turn = TurnOntoX(peakElevation, peakAzimuth);
  return Refusal{"the maximum gain, " + Fixed(best, 2) + " dBi, is at elevation " + std::to_string(elevation) +
                     ", azimuth " + std::to_string(azimuth) + ", not at the boresight (elevation 0, azimuth 0), where "
                     "the gain is " + Fixed(boresight, 2) + " dBi",
                 "turn the structure so that its maximum points along +x: put the card GM 0 0 " +
                     Degrees(turn.AboutX) + " " + Degrees(turn.AboutY) + " " + Degrees(turn.AboutZ) +
                     " 0 0 0 0 just before the GE card"};
}

long double AverageGain(const Table& table) {
  const long double step = table.Step * (kPi / 180.0L);
  long double sum = 0.0L;
  LinearGainMemo linear;
  for (int s = 0; s < table.Slices(); ++s) {
    const long double weight = std::cos(table.ElevationOf(s) * (kPi / 180.0L));
    for (int a = 0; a < table.Azimuths(); ++a) {
      const long double g = linear.Of(table.At(s, a)[2]);
      sum = weight * g + sum;
    }
  }
  return step * step * sum / (4.0L * kPi);
}

std::optional<Refusal> CheckRadiates(long double average) {
  if (static_cast<double>(average) > 0) return std::nullopt;
  return Refusal{"the average gain is below 1e-308, 0 to a double: the pattern radiates nothing",
                 "nec2c writes -999.99 dBi where there is no field, and gains far below that come from a changed "
                 "file; run nec2c on the deck again"};
}

std::optional<Refusal> CheckAverageGain(const Table& table, long double average) {
  if (table.Loaded || std::fabs(average - 1.0L) <= kAverageGainTolerance) return std::nullopt;
  double value = static_cast<double>(average);
  return Refusal{"the average gain is " + Fixed(value, 3) + " (" + Fixed(10 * std::log10(value), 2) +
                     " dBi) in a model without loading (no LD card); a lossless model in free space averages 1 "
                     "(0 dBi) within " + std::to_string(static_cast<int>(kAverageGainTolerance * 100)) + " %",
                 "usual causes: segments longer than 0.1 wavelength or shorter than a few wire radii (GW card: NS, "
                 "RAD), wires closer together than a few radii, or an RP step (DTH, DPH) too coarse for the beam"};
}

TableCheck CheckTable(const Table& table, bool strict) {
  TableCheck check;
  if ((check.Refused = CheckBoresight(table))) return check;
  check.Average = AverageGain(table);
  if ((check.Refused = CheckRadiates(check.Average))) return check;
  if (std::optional<Refusal> faulty = CheckAverageGain(table, check.Average)) {
    (strict ? check.Refused : check.Warning) = std::move(faulty);
  }
  return check;
}

}  // namespace velk::nec2table
