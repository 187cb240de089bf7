// Bit-for-bit comparison of extended reals, and a guard that runs a block
// with the x87 unit rounding to 53 bits, as a library or another system may
// leave it.
#pragma once

#include <cstring>

#include "numbers/extended.h"

namespace velk::testing {

// The 80 bits of the value: the sign of a zero and the payload of a NaN count.
inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

class LoweredX87Precision {
 public:
  LoweredX87Precision() {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    const unsigned short doublePrecision = static_cast<unsigned short>((saved_ & ~0x300) | 0x200);
    __asm__ volatile("fldcw %0" : : "m"(doublePrecision));
  }
  ~LoweredX87Precision() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
  LoweredX87Precision(const LoweredX87Precision&) = delete;
  LoweredX87Precision& operator=(const LoweredX87Precision&) = delete;

 private:
  unsigned short saved_ = 0;
};

}  // namespace velk::testing
