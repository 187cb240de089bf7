// The character codes that act rather than show: the control characters of
// the writing rules and the editing keys of the line editor, in the PC
// character set that both the screen and the keyboard use.
#pragma once

namespace velk {

inline constexpr unsigned char kBell = 7;
inline constexpr unsigned char kBackspace = 8;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kEscape = 27;

inline constexpr unsigned char kCtrlA = 1;  // erases the line, as Esc does
inline constexpr unsigned char kCtrlC = 3;  // an ordinary key, never the break
inline constexpr unsigned char kCtrlD = 4;  // recalls one character of the line before
inline constexpr unsigned char kCtrlF = 6;  // recalls the rest of the line before
inline constexpr unsigned char kCtrlS = 19; // erases one character, as Backspace does

}  // namespace velk
