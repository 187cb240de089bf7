// UTF-8, the encoding of names inside nec2table, and UTF-16, Windows' own.
#pragma once

#include <string>
#include <string_view>

namespace velk::nec2table {

std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view text);

}  // namespace velk::nec2table
