// A slice at a time: the gains and their weighted values once, then, for
// each antenna elevation, one sum over the slice's samples that stays in a
// register, the brightness of each sample taken from its world elevation
// (a profile) or the sine of it (an atmosphere). The 19 sums depend on one
// another in nothing, so with workers each thread takes a run of them over
// every slice in turn.
#include "analysis/brightness_integration.h"

#include <algorithm>

#include "elementary/degree_trig.h"
#include "elementary/two_doubles.h"
#include "elementary/worker_parts.h"

namespace velk {

namespace {

using WeightedSlice = BrightnessIntegration::WeightedSlice;

// The geometry of the table's step when it holds every sample of the slice;
// that of every whole degree otherwise (a slice handed over by hand).
const WorldElevations& GeometryOf(const PatternSums& sums, const SliceSamples& slice, unsigned workers) {
  const WorldElevations& ofStep = WorldElevations::ForStep(sums.StepSize, workers);
  for (int j = 0; j < slice.Count; ++j) {
    if (!ofStep.Holds(slice.PatternElevation, slice.PatternAzimuths[j])) return WorldElevations::ForStep(1, workers);
  }
  return ofStep;
}

template <bool kMirrored>
void AddProfileTerms(PatternSums& sums, const SkyProfile& profile, const WeightedSlice& slice, int first, int last) {
  const WorldElevations& geometry = *slice.Geometry;
  int index[SliceSamples::kCapacity];
  for (int j = 0; j < slice.Count; ++j) index[j] = geometry.Index(slice.PatternElevation, slice.PatternAzimuths[j]);
  for (int i = first; i < last; ++i) {
    const FixedElevation* run = geometry.Run(slice.PatternElevation, i);
    long double sum = sums.TemperatureSums[i];
    for (int j = 0; j < slice.Count; ++j) {
      const FixedElevation elevation = kMirrored ? -run[index[j]] : run[index[j]];
      const long double t = profile.At(elevation);
      sum = (t * slice.High[j] + t * slice.Low[j]) + sum;
    }
    sums.TemperatureSums[i] = sum;
  }
}

void AddModelTerms(PatternSums& sums, const SkyProfile& profile, const WeightedSlice& slice, int first, int last) {
  if (slice.PatternElevation < 0) {
    AddProfileTerms<true>(sums, profile, slice, first, last);
  } else {
    AddProfileTerms<false>(sums, profile, slice, first, last);
  }
}

// The sine of the world elevation from the same products as the profile's
// geometry (WorldSine), so that a direction lies on the horizon for both
// alike. Azimuths a and 360 - a have the same cosine to the bit, so the
// sky's exponential, which takes most of the time, is taken once for both.
void AddModelTerms(PatternSums& sums, const Atmosphere& atmosphere, const WeightedSlice& slice, int first, int last) {
  constexpr int kFolded = PatternGeometry::kAzimuths / 2 + 1;  // azimuths 0 ... 180
  const DegreeTrig& trig = DegreeTrig::Get();
  const long double sinE = trig.Sine(slice.PatternElevation);
  const long double cosE = trig.Cosine(slice.PatternElevation);
  int folded[SliceSamples::kCapacity];
  bool present[kFolded] = {};
  long double cosEcosA[kFolded];
  for (int j = 0; j < slice.Count; ++j) {
    const int a = slice.PatternAzimuths[j];
    folded[j] = a <= 180 ? a : 360 - a;
    present[folded[j]] = true;
  }
  for (int a = 0; a < kFolded; ++a) {
    if (present[a]) cosEcosA[a] = cosE * trig.Cosine(a);
  }
  for (int i = first; i < last; ++i) {
    const long double sinT = trig.Sine(kAntennaElevationStep * i);
    const long double cosT = trig.Cosine(kAntennaElevationStep * i);
    long double sky[kFolded];
    for (int a = 0; a < kFolded; ++a) {
      if (present[a]) sky[a] = atmosphere.AtSine(WorldSine(sinE, cosEcosA[a], sinT, cosT));
    }
    long double sum = sums.TemperatureSums[i];
    for (int j = 0; j < slice.Count; ++j) {
      const long double t = sky[folded[j]];
      sum = (t * slice.High[j] + t * slice.Low[j]) + sum;
    }
    sums.TemperatureSums[i] = sum;
  }
}

}  // namespace

void BrightnessIntegration::AddTerms(PatternSums& sums, const WeightedSlice& slice, int first, int last) const {
  std::visit([&](const auto* model) { AddModelTerms(sums, *model, slice, first, last); }, brightness_);
}

void BrightnessIntegration::AddSlice(PatternSums& sums, const SliceSamples& slice) {
  long double gains[SliceSamples::kCapacity];
  gains_.Convert(slice.GainHundredths, slice.GainsDecibels, slice.Count, gains);
  AddGainSums(sums, slice, gains);
  const long double w = PatternGeometry::Get().Weight(slice.PatternElevation);
  if (workers_ > 1 && kept_.empty()) kept_.reserve(PatternGeometry::kMaxElevation - PatternGeometry::kMinElevation + 1);
  WeightedSlice one;
  WeightedSlice& weighted = workers_ > 1 ? kept_.emplace_back() : one;
  weighted.PatternElevation = slice.PatternElevation;
  weighted.Count = slice.Count;
  if (std::holds_alternative<const SkyProfile*>(brightness_)) weighted.Geometry = &GeometryOf(sums, slice, workers_);
  for (int j = 0; j < slice.Count; ++j) {
    weighted.PatternAzimuths[j] = slice.PatternAzimuths[j];
    const TwoDoubles parts = TwoDoubles::Of(w * gains[j]);
    weighted.High[j] = parts.High;
    weighted.Low[j] = parts.Low;
  }
  if (workers_ <= 1) AddTerms(sums, weighted, 0, kAntennaElevationCount);
}

// Each worker takes a run of neighbouring sums. A worker is a thread of its
// own under the calling thread's floating-point environment; one that cannot
// be had leaves its run to the calling thread. Measured as whole processes, one step-1 table, 15 processors on a
// shared machine: the profile's run in 0.82 x and the atmosphere's in 0.47 x
// the time with the sums on one thread (medians of alternating runs).
void BrightnessIntegration::Finish(PatternSums& sums) {
  if (workers_ <= 1) return;
  const int count = static_cast<int>(std::min<unsigned>(workers_, kAntennaElevationCount));
  const auto sumRun = [&](int worker) {
    const int first = kAntennaElevationCount * worker / count;
    const int last = kAntennaElevationCount * (worker + 1) / count;
    for (const WeightedSlice& slice : kept_) AddTerms(sums, slice, first, last);
  };
  RunPartsOnWorkers(count, sumRun);
  kept_.clear();
}

}  // namespace velk
