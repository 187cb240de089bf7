// The memo of converted gains, keyed by the 80 bits of the gain in dBi.
#include "analysis/linear_gains.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "elementary/decibels.h"
#include "elementary/default_environment.h"
#include "elementary/extended_bits.h"
#include "numbers/number_syntax.h"

namespace velk {

void LinearGains::ConvertOne(const long double& gainDecibels, long double& linear) {
  const ExtendedBits key = ToBits(gainDecibels);
  const uint64_t mixed = (key.Significand ^ (uint64_t{key.SignExponent} << 48)) * 0x9E3779B97F4A7C15u;
  constexpr size_t kMask = (size_t{1} << kBits) - 1;
  for (size_t index = static_cast<size_t>(mixed >> (64 - kBits));; index = (index + 1) & kMask) {
    if (!used_[index]) {
      linear = FromDecibels(gainDecibels);
      if (count_ < kLimit) {
        const ExtendedBits value = ToBits(linear);
        entries_[index] = {key.Significand, value.Significand, key.SignExponent, value.SignExponent};
        used_[index] = true;
        ++count_;
      }
      return;
    }
    const Entry& entry = entries_[index];
    if (entry.KeySignificand == key.Significand && entry.KeySignAndExponent == key.SignExponent) {
      StoreBits({entry.LinearSignificand, entry.LinearSignAndExponent}, linear);
      return;
    }
  }
}

void LinearGains::Convert(const long double* gainsDecibels, int count, long double* linear) {
  for (int j = 0; j < count; ++j) ConvertOne(gainsDecibels[j], linear[j]);
}

LinearGains::~LinearGains() { std::free(keyed_); }

// Measured in-process (compute_bench, the gains of a step-1 table on one
// pinned processor): 0.16-0.20 ms, where the memo of their bits took
// 0.34-0.38 ms; the reader then makes no extended value of them either.
void LinearGains::Convert(const int32_t* hundredths, const long double* gainsDecibels, int count,
                          long double* linear) {
  for (int j = 0; j < count; ++j) {
    const int32_t key = hundredths[j];
    if (key == kNoHundredths) {
      ConvertOne(gainsDecibels[j], linear[j]);
      continue;
    }
    const auto index = static_cast<uint32_t>(key + kKeyedOffset);
    if (index >= kKeyedCount) {
      ConvertOne(DecibelsOfHundredths(key), linear[j]);
      continue;
    }
    if (keyed_ == nullptr) {
      keyed_ = static_cast<long double*>(std::calloc(kKeyedCount, sizeof(long double)));
      if (keyed_ == nullptr) throw std::bad_alloc();
    }
    long double& entry = keyed_[index];
    if (ToBits(entry).Significand == 0) entry = FromDecibels(DecibelsOfHundredths(key));
    std::memcpy(&linear[j], &entry, sizeof(long double));
  }
}

long double DecibelsOfHundredths(int32_t hundredths) {
  // Both are exact in the significand, so the one division rounds as the
  // token's own conversion does; with the x87 unit set to round shorter,
  // the token is made again and read by the parser, which does not use it.
  if (X87RoundsToExtended()) return static_cast<long double>(hundredths) / 100.0L;
  const int64_t magnitude = hundredths < 0 ? -int64_t{hundredths} : int64_t{hundredths};
  char digits[2];
  digits[0] = static_cast<char>('0' + magnitude / 10 % 10);
  digits[1] = static_cast<char>('0' + magnitude % 10);
  const std::string token =
      (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + std::string(digits, 2);
  return *ParseReal(token);
}

}  // namespace velk
