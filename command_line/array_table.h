// The far-field table of an array of a table's copies, in the format every
// reader of velk takes: the array's gains at the element's step, so that the
// interactive program and every command compute it as any table.
#pragma once

#include <string>

#include "command_line/array_options.h"
#include "command_line/table_runs.h"

namespace velk {

struct Options;

// The run's array (its one spacing) as a table's text, CR LF line ends.
std::string ArrayTableText(const TableRun& run, const Options& options);

}  // namespace velk
