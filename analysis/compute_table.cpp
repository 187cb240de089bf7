// A Compute from the open to the results, under the default floating-point
// environment.
#include "analysis/compute_table.h"

#include <cfenv>

namespace velk {

namespace {

// The sums and the results are defined for round-to-nearest on the full
// 64-bit significand with every exception masked, so that a zero total
// temperature or a gain beyond the extended range gives INF or NAN instead
// of a trap. The default environment is exactly that; whatever the caller
// had is put back afterwards.
class DefaultFloatingPointEnvironment {
 public:
  DefaultFloatingPointEnvironment() {
    std::fegetenv(&saved_);
    std::fesetenv(FE_DFL_ENV);
  }
  ~DefaultFloatingPointEnvironment() { std::fesetenv(&saved_); }
  DefaultFloatingPointEnvironment(const DefaultFloatingPointEnvironment&) = delete;
  DefaultFloatingPointEnvironment& operator=(const DefaultFloatingPointEnvironment&) = delete;

 private:
  std::fenv_t saved_;
};

}  // namespace

TableOutcome ComputeTable(PatternFile& file, SliceIntegration& integration, ReadingProgress& progress) {
  const DefaultFloatingPointEnvironment environment;
  PatternSums sums;
  ResetSums(sums);
  if (std::optional<TableError> fault = ReadFarFieldTable(file, sums, integration, progress)) return *fault;
  std::variant<Results, TableError> results = ComputeResults(sums);
  if (auto* error = std::get_if<TableError>(&results)) return *error;
  return std::get<Results>(results);
}

TableOutcome ComputeTable(std::string_view fileName, long double skyTemperature, long double earthTemperature,
                          ReadingProgress& progress) {
  PatternFile file;
  if (OpenStatus status = file.Open(fileName); !status) {
    TableError error{TableError::Kind::CannotOpen};
    error.Open = std::move(status);
    return error;
  }
  const DefaultFloatingPointEnvironment environment;  // the mean temperature too
  UniformIntegration integration(skyTemperature, earthTemperature);
  TableOutcome outcome = ComputeTable(file, integration, progress);
  file.Close();
  return outcome;
}

}  // namespace velk
