// nec2table's entry point on POSIX systems, where arguments are already the
// bytes of UTF-8 (or whatever the names are) that the run passes on.
#include <string>
#include <vector>

#include "tools/nec2table/run.h"

int main(int argc, char** argv) {
  return velk::nec2table::Run(std::vector<std::string>(argv + 1, argv + argc));
}
