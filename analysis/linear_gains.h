// The gains of a far-field table converted from dBi to power ratios, with
// the values met before remembered: a table repeats few distinct values of
// its two-decimal column, and the exponential would otherwise be a quarter
// of the Compute's time.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "elementary/extended.h"

namespace velk {

// The value in dB of a whole number of hundredths of a dB: hundredths / 100
// rounded to the nearest extended real, as the token of two decimals that
// it came from reads.
long double DecibelsOfHundredths(int32_t hundredths);

class LinearGains {
 public:
  static constexpr int32_t kNoHundredths = INT32_MIN;

  LinearGains() = default;
  ~LinearGains();
  LinearGains(const LinearGains&) = delete;
  LinearGains& operator=(const LinearGains&) = delete;

  // FromDecibels of each of the count gains into linear; the same bits as
  // the conversion itself. The remembered values are copied as bytes and no
  // extended real is held on the x87 stack across the exponential's calls,
  // so a caller's loop over the results keeps its own values in registers.
  void Convert(const long double* gainsDecibels, int count, long double* linear);
  // The same for gains given as hundredths of a dB where they are whole
  // numbers of them, and as values where hundredths says kNoHundredths.
  void Convert(const int32_t* hundredths, const long double* gainsDecibels, int count, long double* linear);

 private:
  // An open-addressed memo probed linearly from the hash of the gain's bits.
  // Entries are written only when taken and used_ says which are, so a new
  // memo clears nothing first. Filled to three quarters at most, which keeps
  // every probe short and always ends at a free entry; past that, gains are
  // converted without it. An entry holds both 80-bit values as their two
  // parts, 24 bytes, so that the memo of a step-1 table stays within a
  // core's second-level cache.
  struct Entry {
    uint64_t KeySignificand;
    uint64_t LinearSignificand;
    uint16_t KeySignAndExponent;
    uint16_t LinearSignAndExponent;
  };
  static constexpr int kBits = 13;
  static constexpr int kLimit = 3 << (kBits - 2);

  void ConvertOne(const long double& gainDecibels, long double& linear);

  // The gains of -327.68 to 327.67 dB in hundredths, looked up by their
  // number: an entry of zero bits is one not converted yet, since no gain
  // within that range has a linear value of zero. Made when first needed,
  // of pages that the system gives cleared, so that only the pages of the
  // gains met are ever touched.
  static constexpr int32_t kKeyedOffset = 32768;
  static constexpr uint32_t kKeyedCount = 65536;
  long double* keyed_ = nullptr;

  std::array<Entry, 1 << kBits> entries_;
  std::bitset<1 << kBits> used_;
  int count_ = 0;
};

}  // namespace velk
