// The tables of one command line computed side by side on every processor,
// their outcomes kept in the order of the arguments: a far-field table, a
// NEC-2 output (one outcome per frequency of a sweep), or either on
// standard input ("-").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/compute_table.h"
#include "sky/sky.h"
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
  // A NEC-2 output's own name for it, its deck's first CM card with text
  // ("TEXT @ 144.300 MHz" as in Name); empty when it has none.
  std::string Label;
  std::vector<std::string> Warnings;  // lines for standard error, the outcome whatever it is
  // The table's outcome; nothing when no table was made, for the reason in
  // Refusal's lines (what is wrong, then what to change).
  std::optional<TableResultsOutcome> Outcome;
  std::vector<std::string> Refusal;
  // The sky of this result, where it has one of its own (SkyAtFrequency).
  std::optional<Sky> OwnSky;
  // With an array: every spacing's results (Outcome holds the first's, or
  // the table's refusal).
  std::optional<ArrayResults> Array;
  // A plain table where the sky, or an array's spacings in metres, need the
  // frequency that only a NEC-2 output gives: a usage error, nothing was
  // computed.
  bool NeedsFrequency = false;
};

// The sky at a NEC-2 pattern's frequency, or why there is none there; given
// where the sky depends on each result's frequency.
using SkyAtFrequency = std::function<std::variant<Sky, std::string>(double megahertz)>;

// Every TABLE argument against the one sky, as the request asks: its runs, in the order of the
// arguments and of the sweep's frequencies.
// With an array, each table as an array of its copies.
std::vector<std::vector<TableRun>> ComputeTables(const std::vector<std::string>& tables, const Sky& sky,
                                                 const PatternChoice& choice, const ComputeRequest& request, unsigned jobs,
                                                 const TablesDone& done, const SkyAtFrequency& skyAt = nullptr,
                                                 const ArrayOptions* array = nullptr);

}  // namespace velk
