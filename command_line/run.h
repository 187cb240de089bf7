// velk with far-field tables on its command line: the tables computed and
// written to standard output, without a terminal.
#pragma once

#include <string>
#include <vector>

namespace velk {

// The arguments after the program's name (at least one); the exit status.
int RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace velk
