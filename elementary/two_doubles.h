// An extended value kept as two doubles whose sum is exactly it: what the
// hot loops store instead of the extended value itself.
#pragma once

#include "elementary/extended.h"

namespace velk {

// Loading an extended real from memory is a separate, slow instruction on
// the x87 unit (on Zen slower than the addition it feeds), while a double
// is taken from memory by the multiplication or addition that uses it. So
// a value that a loop reads many times is kept as High, the value rounded
// to a double, and Low, what that rounding left; Value() adds them back to
// the same extended bits.
//
// The split is exact for a value whose magnitude lies between 2^-1000 and
// 2^1000, and for a zero: what High leaves is a multiple of the value's
// last place, at most half of High's, so it has at most 11 significant bits
// and is a double as long as its last place is above the smallest double's.
// A zero keeps its sign by being both halves, as -0 + +0 would be +0.
// Beyond that range the sum is not the value (an infinity or NaN for a
// value beyond a double's range); a caller that may meet such values
// checks with Fits and keeps them whole.
struct TwoDoubles {
  double High;
  double Low;

  static TwoDoubles Of(long double value) {
    const double high = static_cast<double>(value);
    return {high, value == 0.0L ? high : static_cast<double>(value - high)};
  }

  // Of for a value that Fits and is no zero, without the zero's test.
  static TwoDoubles OfNonZero(long double value) {
    const double high = static_cast<double>(value);
    return {high, static_cast<double>(value - high)};
  }

  // Whether the value's magnitude lies within the range where the split is
  // exact, a zero left out.
  static bool FitsNonZero(long double value) {
    const long double magnitude = value < 0.0L ? -value : value;
    return magnitude >= 0x1p-1000L && magnitude < 0x1p1000L;  // NaN: false
  }

  static bool Fits(long double value) {
    const long double magnitude = value < 0.0L ? -value : value;
    return value == 0.0L || (magnitude >= 0x1p-1000L && magnitude < 0x1p1000L);  // NaN: false
  }

  long double Value() const { return static_cast<long double>(High) + Low; }
};

}  // namespace velk
