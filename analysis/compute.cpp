#include "analysis/compute.h"

namespace velk {

// Until the table reader lands, key 4 does nothing.
void RunCompute(Console&, const std::string&, long double, long double) {}

}  // namespace velk
