// The colours of the 16-colour PC text palette that the screens use.
#pragma once

namespace velk {

inline constexpr int kBlack = 0;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kYellow = 14;

}  // namespace velk
