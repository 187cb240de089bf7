// The tables of one command line computed side by side on every processor,
// their outcomes kept in the order of the arguments: a far-field table, a
// NEC-2 output (one outcome per frequency of a sweep), or either on
// standard input ("-").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/compute_table.h"
#include "command_line/array_options.h"

namespace velk {

// Called on the calling thread as tables finish: how many are done.
using TablesDone = std::function<void(size_t done)>;

// Which of a NEC-2 output's patterns: --frequency and --step.
struct PatternChoice {
  std::optional<double> FrequencyMHz;
  std::optional<int> Step;
};

// One result of a TABLE argument.
struct TableRun {
  std::string Name;  // the argument; "NAME @ 144.300 MHz" for one frequency of a sweep
  std::optional<double> FrequencyMHz;  // of a NEC-2 output's pattern
  std::vector<std::string> Warnings;  // lines for standard error, the outcome whatever it is
  // The table's outcome; nothing when no table was made, for the reason in
  // Refusal's lines (what is wrong, then what to change).
  std::optional<TableResultsOutcome> Outcome;
  std::vector<std::string> Refusal;
  // With an array: every spacing's results (Outcome holds the first's, or
  // the table's refusal); NeedsFrequency where the spacings are in metres
  // and neither --frequency nor the pattern gives one, a usage error.
  std::optional<ArrayResults> Array;
  bool NeedsFrequency = false;
};

// Every TABLE argument against the one sky, as the request asks: its runs, in the order of the
// arguments and of the sweep's frequencies.
// With an array, each table as an array of its copies.
std::vector<std::vector<TableRun>> ComputeTables(const std::vector<std::string>& tables, const Sky& sky,
                                                 const PatternChoice& choice, const ComputeRequest& request, unsigned jobs,
                                                 const TablesDone& done, const ArrayOptions* array = nullptr);

}  // namespace velk
