// Text from files and command lines made safe for a terminal: a message on
// standard error may land on one, and a name or token holding control
// characters must not be able to drive it.
#pragma once

#include <string>

namespace velk {

// The text with every control character (C0, DEL and C1) and every byte
// that is no part of a UTF-8 character written as \xNN; a backslash itself
// stays as it is.
std::string TerminalSafe(const std::string& text);

}  // namespace velk
