// What a terminal too small for the program's screens shows instead of them:
// what the program needs, how to go on and how to leave, in as many lines of
// the terminal's width as it takes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velk {

// The notice for a terminal of columns x rows whose break key is called
// breakKey: each sentence on lines of its own, broken between words (a word
// wider than the terminal is cut), and no more lines than there are rows.
std::vector<std::string> SizeNoticeLines(std::string_view breakKey, int columns, int rows);

}  // namespace velk
