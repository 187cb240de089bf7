// UTF-8 is checked character by character: a well-formed one outside the
// control ranges passes whole, anything else byte by byte as \xNN.
#include "command_line/terminal_text.h"

#include <cstdio>

namespace velk {

size_t Utf8CharacterAt(const std::string& text, size_t i, char32_t& codePoint) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::string TerminalSafe(const std::string& text) {
  std::string safe;
  for (size_t i = 0; i < text.size();) {
    char32_t codePoint = 0;
    const size_t length = Utf8CharacterAt(text, i, codePoint);
    if (length != 0 && !IsControl(codePoint)) {
      safe.append(text, i, length);
      i += length;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i]));
    safe += escaped;
    ++i;
  }
  return safe;
}

}  // namespace velk
