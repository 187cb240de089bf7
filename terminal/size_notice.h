// What a terminal too small for the program's screens shows instead of them.
#pragma once

#include <string_view>

namespace velk {

inline constexpr std::string_view kSizeNotice = "VELK needs a terminal of at least 80 x 25 characters.";

}  // namespace velk
