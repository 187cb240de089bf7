// The conversion in memory: the same scanner, chooser, checks and writer as
// nec2table's, with the table's text kept rather than written to a file.
#include "nec_output/conversion.h"

#include <utility>

#include "nec_output/model_checks.h"
#include "nec_output/nec_output.h"
#include "nec_output/table.h"

namespace velk::nec2table {

namespace {

ConvertedTable Converted(const std::optional<double>& frequency, const Table& table, std::string_view inputName) {
  ConvertedTable converted;
  converted.Frequency = frequency;
  TableCheck checked = CheckTable(table, false);
  if (checked.Refused) {
    converted.Refused = std::move(checked.Refused);
    return converted;
  }
  converted.Warning = std::move(checked.Warning);
  WriteTable(table, inputName, [&converted](std::string_view piece) {
    converted.Text += piece;
    return true;
  });
  return converted;
}

}  // namespace

bool IsNecOutput(std::string_view head) {
  return head.substr(0, kHeadLength).find("NUMERICAL ELECTROMAGNETICS CODE") != std::string_view::npos;
}

ConversionEnd ConvertEveryPattern(InputFile& input, std::string_view inputName, const ChoiceOptions& choice,
                                  const std::function<void(ConvertedTable)>& take) {
  const bool every = !choice.Frequency;
  PatternChooser chooser = every ? PatternChooser(choice,
                                                  [&](const std::optional<double>& frequency,
                                                      std::optional<Table> table, const Refusal& refusal) {
                                                    if (table) {
                                                      take(Converted(frequency, *table, inputName));
                                                    } else {
                                                      ConvertedTable refused;
                                                      refused.Frequency = frequency;
                                                      refused.Refused = refusal;
                                                      take(std::move(refused));
                                                    }
                                                  })
                                 : PatternChooser(choice);
  OutputScanner scanner(chooser);
  LineReader lines(input);
  while (lines.Next()) scanner.Line(lines.Line(), lines.Number(), lines.Cut());
  ConversionEnd end;
  end.Comment = scanner.Comment();
  if (!lines.Error().empty()) {
    end.ReadError = lines.Error();
    return end;
  }
  scanner.Finish();
  Refusal refusal;
  if (every) {
    if (!chooser.DecideEvery(refusal)) end.Refused = refusal;
    return end;
  }
  Table table;
  if (!chooser.Decide(table, refusal)) {
    end.Refused = refusal;
    return end;
  }
  const std::optional<double> frequency = table.Frequency;
  take(Converted(frequency, table, inputName));
  return end;
}

}  // namespace velk::nec2table
