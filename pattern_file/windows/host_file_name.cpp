#include "pattern_file/host_file_name.h"

namespace velk {

// The open converts UTF-8 to UTF-16 for CreateFileW.
std::string HostFileName(std::string_view utf8) { return std::string(utf8); }

}  // namespace velk
