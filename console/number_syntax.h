// The token syntax of integers and reals, shared by typed input and the
// pattern file. A token is a run of characters above code 32.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/extended.h"

namespace velk {

// Runs longer than these are cut there; the rest is left for the next read.
inline constexpr int MaximumIntegerTokenLength = 32;
inline constexpr int MaximumRealTokenLength = 64;

// Optional sign, then decimal digits within the 32-bit signed range, or "$"
// and hexadecimal digits of any 32-bit pattern (negated after a "-").
std::optional<int32_t> ParseInteger(std::string_view token);

// Optional sign, digits with an optional point (at least a digit or the
// point), optional E/e and an exponent in the integer syntax within +-4998.
// The value is the nearest extended real; beyond the extended range the token
// is refused, below it reads as zero.
std::optional<long double> ParseReal(std::string_view token);

}  // namespace velk
