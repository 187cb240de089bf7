// Alt with a letter: the scan code of the letter's key.
#include "terminal/scan_codes.h"

#include <string_view>

namespace velk {

unsigned char ScanCodeOfLetter(char letter) {
  static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr unsigned char kFirstScan[] = {16, 30, 44};
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  for (int row = 0; row < 3; ++row) {
    std::string_view keys = kRows[row];
    size_t at = keys.find(letter);
    if (at != std::string_view::npos) return static_cast<unsigned char>(kFirstScan[row] + at);
  }
  return 0;
}

}  // namespace velk
