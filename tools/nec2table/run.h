// nec2table INPUT OUTPUT: the whole run, from the command line to the exit
// status, for either system's entry point.
#pragma once

#include <string>
#include <vector>

namespace velk::nec2table {

// Exit statuses.
constexpr int kConverted = 0;
constexpr int kRefused = 1;
constexpr int kUsageError = 2;

// args: the arguments after the program's name, in UTF-8.
int Run(const std::vector<std::string>& args);

}  // namespace velk::nec2table
