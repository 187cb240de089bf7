// The notice's two sentences, broken between words to the terminal's width.
#include "terminal/size_notice.h"

#include <algorithm>

#include "console/screen.h"

namespace velk {

namespace {

// Greedy fill: a word joins the current line while it fits; otherwise the line is pushed and the
// word tried again on an empty one. The width must be at least 1, or cutting a long word would
// never shorten it.
void AppendWrapped(std::vector<std::string>& lines, std::string_view text, size_t width) {
  std::string line;
  while (!text.empty()) {
    const size_t wordEnd = std::min(text.find(' '), text.size());
    std::string_view word = text.substr(0, wordEnd);
    // The last word has no space after it; the min keeps this step from passing the end.
    text.remove_prefix(std::min(wordEnd + 1, text.size()));
    for (;;) {
      const size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
      if (needed <= width) {
        if (!line.empty()) line += ' ';
        line += word;
        break;
      }
      if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
        continue;
      }
      // At width 5, an 8-letter word gives 5 letters here, and its last 3 start a line that later
      // words may join.
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
      if (word.empty()) break;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> SizeNoticeLines(std::string_view breakKey, int columns, int rows) {
  const std::string need = "VELK needs a terminal of at least " + std::to_string(kScreenColumns) + " x " +
                           std::to_string(kScreenRows) + " characters.";
  const std::string wayOn = "Enlarge the window to go on, or press " + std::string(breakKey) + " to quit.";
  std::vector<std::string> lines;
  const size_t width = static_cast<size_t>(std::max(columns, 1));
  AppendWrapped(lines, need, width);
  AppendWrapped(lines, wayOn, width);
  // Surplus lines go from the end; one stays even for zero rows.
  lines.resize(std::min(lines.size(), static_cast<size_t>(std::max(rows, 1))));
  return lines;
}

}  // namespace velk
