// nec2c's output turned into far-field tables in memory, for a program that
// computes them at once: nec2table's reading, choice, checks and messages,
// and each table's text as nec2table writes it; of a sweep read without a
// frequency to choose, one table per frequency.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/input_file.h"
#include "nec_output/pattern.h"

namespace velk::nec2table {

// The first bytes of a file that tell nec2c's output: its banner names the
// code within its first lines, whatever the file is called.
constexpr std::size_t kHeadLength = 4096;
bool IsNecOutput(std::string_view head);

struct ConvertedTable {
  std::optional<double> Frequency;  // MHz
  std::string Text;                 // the table; empty when refused
  std::optional<Refusal> Refused;
  std::optional<Refusal> Warning;  // an average gain off 1 in a model without loading
};

// How the output as a whole ended: a read error, or why it gave no table at
// all; neither when every table went to take.
struct ConversionEnd {
  std::string ReadError;
  std::optional<Refusal> Refused;
  std::string Comment;  // the deck's first CM card with text, as OutputScanner::Comment
};

// Reads the output from where input stands. With choice.Frequency the one
// pattern nec2table would convert goes to take; without it each
// frequency's, as its section ends, so that only one table is held at a
// time. inputName is written in each table's header.
ConversionEnd ConvertEveryPattern(InputFile& input, std::string_view inputName, const ChoiceOptions& choice,
                                  const std::function<void(ConvertedTable)>& take);

}  // namespace velk::nec2table
