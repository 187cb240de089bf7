// The uniform integration works slice by slice so that each of the 19
// temperature sums stays in a register across a whole slice instead of
// going through memory for every sample; every sum still receives the same
// terms in the same order as sample by sample, so the bits are the same.
#include "analysis/pattern_sums.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "elementary/two_doubles.h"

namespace velk {

void ResetSums(PatternSums& sums) {
  sums.StepSize = 0;
  sums.GainSum = 0.0L;
  sums.MaxGain = 0.0L;
  // Every complete table holds the boresight sample. Until it is seen the
  // gain is NaN, which equals nothing, so results over a table without it
  // fail the boresight check instead of reading a stale value.
  sums.BoresightGain = std::numeric_limits<long double>::quiet_NaN();
  for (long double& sum : sums.TemperatureSums) sum = 0.0L;
}

void AddGainSums(PatternSums& sums, const SliceSamples& slice, const long double* linearGains) {
  const long double w = PatternGeometry::Get().Weight(slice.PatternElevation);
  long double gainSum = sums.GainSum;
  long double maxGain = sums.MaxGain;
  for (int j = 0; j < slice.Count; ++j) {
    const long double g = linearGains[j];
    gainSum = (w * g) + gainSum;
    if (maxGain < g) maxGain = g;
  }
  sums.GainSum = gainSum;
  sums.MaxGain = maxGain;
  if (slice.PatternElevation == 0) {
    for (int j = 0; j < slice.Count; ++j) {
      if (slice.PatternAzimuths[j] == 0) sums.BoresightGain = linearGains[j];
    }
  }
}

namespace {

constexpr int kRowLength = UniformIntegration::kRowLength;

// The terms of a slice, (T * g) * w for each side and sample, as the
// accumulation loads them: 1.2 million loads for a step-1 table. An extended
// real is slow to load on common x86 cores (on Zen slower than the addition
// it feeds), so each term is kept as two doubles whose sum is exactly the
// term (TwoDoubles); adding them gives back the term bit for bit before it
// meets the sum. Only a gain thousands of dB from 0, an infinity or a NaN
// gives a term outside the range where the split is exact; such a slice
// keeps its terms whole. Each side's terms lie in sample order, so that a
// run of samples on one side is read as one column.
struct SplitTerms {
  // The high parts of every side, then the low parts at kLow after them:
  // a pair written together is gathered into one 16-byte move, whose load
  // from the two 8-byte stores just made cannot be forwarded and waits for
  // them to reach the cache.
  static constexpr int kLow = kSideCount * SliceSamples::kCapacity;
  double Parts[2 * kLow];

  struct Column {
    const double* High;
    long double operator()(int j) const { return TwoDoubles{High[j], High[j + kLow]}.Value(); }
  };

  static bool Fits(long double p) { return TwoDoubles::Fits(p); }
  void Set(int j, int side, long double p) {
    const TwoDoubles parts = TwoDoubles::Of(p);
    Parts[side * SliceSamples::kCapacity + j] = parts.High;
    Parts[kLow + side * SliceSamples::kCapacity + j] = parts.Low;
  }
  // Set for a term known to be within the range and no zero.
  void SetNonZero(int j, int side, long double p) {
    const TwoDoubles parts = TwoDoubles::OfNonZero(p);
    Parts[side * SliceSamples::kCapacity + j] = parts.High;
    Parts[kLow + side * SliceSamples::kCapacity + j] = parts.Low;
  }
  Column ColumnOf(int side) const { return {Parts + side * SliceSamples::kCapacity}; }
};

struct WholeTerms {
  long double Values[kSideCount][SliceSamples::kCapacity];

  struct Column {
    const long double* Values;
    long double operator()(int j) const { return Values[j]; }
  };

  void Set(int j, int side, long double p) { Values[side][j] = p; }
  Column ColumnOf(int side) const { return {Values[side]}; }
};

// Sides[i][j]: the side sample j lies on seen from antenna elevation i, as
// PatternGeometry::SideOf answers it, for eight samples at a time.
using SliceSides = uint8_t[kAntennaElevationCount][kRowLength];

__m128i SidesOfEight(const int16_t* skyFrom, const int16_t* onHorizonAt, __m128i e) {
  const __m128i belowSky = _mm_cmpgt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(skyFrom)), e);
  const __m128i onHorizon = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(onHorizonAt)), e);
  // Below the sky's whole number: 2 (earth), less 1 on the horizon; else 0.
  const __m128i side = _mm_sub_epi16(_mm_set1_epi16(kEarth), _mm_and_si128(onHorizon, _mm_set1_epi16(1)));
  return _mm_and_si128(belowSky, side);
}

// The first sample after from, below count, at which any of the rows
// changes side, else count; 16 samples at a time.
template <int kCount>
int NextChange(const uint8_t (*rows)[kRowLength], int from, int count) {
  for (int p = from + 1; p < count; p += 16) {
    __m128i same = _mm_set1_epi8(-1);
    for (int k = 0; k < kCount; ++k) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + p));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + p - 1));
      same = _mm_and_si128(same, _mm_cmpeq_epi8(here, before));
    }
    const unsigned changed = ~static_cast<unsigned>(_mm_movemask_epi8(same)) & 0xFFFFu;
    if (changed != 0) return std::min(p + std::countr_zero(changed), count);
  }
  return count;
}

// TemperatureSums[i] = terms(j, side) + TemperatureSums[i] for every sample j
// in order, the side being what sample j sees from antenna elevation i. Each
// entry is one chain of dependent additions, whose latency on the x87 unit
// is several times its throughput; walking seven or six entries side by
// side keeps the unit busy with the others' additions while each waits
// (19 = 7 + 6 + 6; seven sums and the term being added fill the eight x87
// registers). Between two samples where any of them changes side, every
// entry reads one column of terms, so the loop over those samples holds
// nothing but the loads and the additions. Measured in-process
// (compute_bench, the whole Compute of a step-1 table on one pinned
// processor): 7.0 ms, where four entries side by side, each sample's side
// found from the geometry, took 9.3 ms.
// Named locals, not an array: the compiler keeps these in x87 registers,
// while an array of extended reals would go through memory for every term.
template <int kCount, typename Terms>
void AccumulateSideBySide(long double* sums, const Terms& terms, const uint8_t (*rows)[kRowLength], int count) {
  static_assert(kCount == 6 || kCount == 7);
  long double s0 = sums[0], s1 = sums[1], s2 = sums[2], s3 = sums[3], s4 = sums[4], s5 = sums[5];
  long double s6 = kCount == 7 ? sums[6] : 0.0L;
  for (int j = 0; j < count;) {
    const int end = NextChange<kCount>(rows, j, count);
    const typename Terms::Column c0 = terms.ColumnOf(rows[0][j]), c1 = terms.ColumnOf(rows[1][j]),
                                 c2 = terms.ColumnOf(rows[2][j]), c3 = terms.ColumnOf(rows[3][j]),
                                 c4 = terms.ColumnOf(rows[4][j]), c5 = terms.ColumnOf(rows[5][j]),
                                 c6 = terms.ColumnOf(rows[kCount - 1][j]);
    for (; j < end; ++j) {
      s0 = c0(j) + s0;
      s1 = c1(j) + s1;
      s2 = c2(j) + s2;
      s3 = c3(j) + s3;
      s4 = c4(j) + s4;
      s5 = c5(j) + s5;
      if constexpr (kCount == 7) s6 = c6(j) + s6;
    }
  }
  sums[0] = s0, sums[1] = s1, sums[2] = s2, sums[3] = s3, sums[4] = s4, sums[5] = s5;
  if constexpr (kCount == 7) sums[6] = s6;
}

template <typename Terms>
void AccumulateTemperatures(PatternSums& sums, const SliceSides& sides, const int count, const Terms& terms) {
  static_assert(kAntennaElevationCount == 7 + 6 + 6);
  AccumulateSideBySide<7>(sums.TemperatureSums, terms, sides, count);
  AccumulateSideBySide<6>(sums.TemperatureSums + 7, terms, sides + 7, count);
  AccumulateSideBySide<6>(sums.TemperatureSums + 13, terms, sides + 13, count);
}

}  // namespace

UniformIntegration::UniformIntegration(long double skyTemperature, long double earthTemperature) {
  temperatures_[kSky] = skyTemperature;
  temperatures_[kEarth] = earthTemperature;
  temperatures_[kOnHorizon] = (skyTemperature + earthTemperature) / 2.0L;
}

// The geometry is taken at the first slice, not when the integration is
// made: with the integration beside the reading, it is then made on the
// integration's thread while the reader reads the first rows.
void UniformIntegration::TakeAzimuths(const PatternGeometry& geometry, const SliceSamples& slice) {
  const size_t bytes = sizeof(int16_t) * static_cast<size_t>(slice.Count);
  if (thresholds_.Count == slice.Count && std::memcmp(thresholds_.Azimuths, slice.PatternAzimuths, bytes) == 0) return;
  thresholds_.Count = slice.Count;
  std::memcpy(thresholds_.Azimuths, slice.PatternAzimuths, bytes);
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    for (int j = 0; j < slice.Count; ++j) {
      thresholds_.SkyFrom[i][j] = geometry.SkyFrom(slice.PatternAzimuths[j], i);
      thresholds_.OnHorizonAt[i][j] = geometry.OnHorizonAt(slice.PatternAzimuths[j], i);
    }
    // What the scans read past the samples: any side, never used.
    std::fill(thresholds_.SkyFrom[i] + slice.Count, thresholds_.SkyFrom[i] + kRowLength, int16_t{0});
    std::fill(thresholds_.OnHorizonAt[i] + slice.Count, thresholds_.OnHorizonAt[i] + kRowLength, int16_t{0});
  }
}

void UniformIntegration::AddSlice(PatternSums& sums, const SliceSamples& slice) {
  const PatternGeometry& geometry = PatternGeometry::Get();
  TakeAzimuths(geometry, slice);
  alignas(16) SliceSides sides;
  const __m128i e = _mm_set1_epi16(slice.PatternElevation);
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    for (int j = 0; j < slice.Count; j += 16) {
      const __m128i low = SidesOfEight(thresholds_.SkyFrom[i] + j, thresholds_.OnHorizonAt[i] + j, e);
      const __m128i high = SidesOfEight(thresholds_.SkyFrom[i] + j + 8, thresholds_.OnHorizonAt[i] + j + 8, e);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(sides[i] + j), _mm_packus_epi16(low, high));
    }
  }

  // The linear gains first, so that the loops below call nothing and keep
  // their sums and factors in the x87 registers.
  long double gains[SliceSamples::kCapacity];
  gains_.Convert(slice.GainHundredths, slice.GainsDecibels, slice.Count, gains);
  AddGainSums(sums, slice, gains);

  // The three temperatures and the weight as locals, which stay in
  // registers; read from the object they would be loaded for every term.
  const long double w = geometry.Weight(slice.PatternElevation);
  const long double sky = temperatures_[kSky];
  const long double onHorizon = temperatures_[kOnHorizon];
  const long double earth = temperatures_[kEarth];
  const auto term = [w](long double t, long double g) { return (t * g) * w; };
  SplitTerms split;

  // Every term of the slice is exactly two doubles when the terms of its
  // least and largest gain are, and none of them is zero: for a fixed
  // temperature and weight, the magnitude of (T * g) * w grows with g,
  // each rounding included. The terms are then split without a test each.
  // Measured in-process (compute_bench, the whole Compute of a step-1
  // table on one pinned processor, five alternating runs): 0.73-0.99 x,
  // median 0.84 x, the time with a test of each term.
  if (slice.Count > 0) {
    long double least = gains[0];
    long double largest = gains[0];
    bool unordered = false;
    for (int j = 0; j < slice.Count; ++j) {
      const long double g = gains[j];
      if (g < least) least = g;
      if (g > largest) largest = g;
      unordered |= std::isnan(g);
    }
    bool inRange = !unordered;
    for (const long double t : {sky, onHorizon, earth})
      inRange = inRange && TwoDoubles::FitsNonZero(term(t, least)) && TwoDoubles::FitsNonZero(term(t, largest));
    if (inRange) {
      for (int j = 0; j < slice.Count; ++j) {
        const long double g = gains[j];
        split.SetNonZero(j, kSky, term(sky, g));
        split.SetNonZero(j, kOnHorizon, term(onHorizon, g));
        split.SetNonZero(j, kEarth, term(earth, g));
      }
      AccumulateTemperatures(sums, sides, slice.Count, split);
      return;
    }
  }

  bool fits = true;
  for (int j = 0; j < slice.Count; ++j) {
    const long double g = gains[j];
    const long double terms[kSideCount] = {term(sky, g), term(onHorizon, g), term(earth, g)};
    for (int side = 0; side < kSideCount; ++side) {
      if (!SplitTerms::Fits(terms[side])) fits = false;
      split.Set(j, side, fits ? terms[side] : 0.0L);
    }
  }
  if (fits) {
    AccumulateTemperatures(sums, sides, slice.Count, split);
    return;
  }
  WholeTerms whole;
  for (int j = 0; j < slice.Count; ++j) {
    whole.Set(j, kSky, term(sky, gains[j]));
    whole.Set(j, kOnHorizon, term(onHorizon, gains[j]));
    whole.Set(j, kEarth, term(earth, gains[j]));
  }
  AccumulateTemperatures(sums, sides, slice.Count, whole);
}

}  // namespace velk
