// The tables of one command line computed side by side on every processor,
// their outcomes kept in the order of the arguments.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/compute_table.h"

namespace velk {

// Called on the calling thread as tables finish: how many are done.
using TablesDone = std::function<void(size_t done)>;

// Against the uniform sky and earth, or the brightness model where one is
// given.
std::vector<TableOutcome> ComputeTables(const std::vector<std::string>& tables, long double skyTemperature,
                                        long double earthTemperature, const std::optional<BrightnessModel>& brightness,
                                        unsigned jobs, const TablesDone& done);

}  // namespace velk
