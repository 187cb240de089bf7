// Text from files and command lines made safe for a terminal: a message on
// standard error may land on one, and a name or token holding control
// characters must not be able to drive it.
#pragma once

#include <cstddef>
#include <string>

namespace velk {

// The length of the well-formed UTF-8 character that starts at text[i], and
// its code point; 0 when none starts there.
size_t Utf8CharacterAt(const std::string& text, size_t i, char32_t& codePoint);

// The text with every control character (C0, DEL and C1) and every byte
// that is no part of a UTF-8 character written as \xNN; a backslash itself
// stays as it is.
std::string TerminalSafe(const std::string& text);

}  // namespace velk
