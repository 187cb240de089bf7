// A pool of workers takes the tables one at a time from a shared counter;
// the calling thread only waits and reports how many are done. What the
// system cannot give is no reason to end the run: the pool is as large as
// the threads that can be had, and a table refused for want of memory or of
// a descriptor, which its neighbours in the pool may have held, is tried
// once more alone when the pool is done, so that the same input gives the
// same output whatever the limits.
#include "command_line/table_runs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "command_line/options.h"
#include "command_line/platform.h"
#include "host/input_file.h"
#include "nec_output/conversion.h"

namespace velk {

namespace {

constexpr const char* kNotEnoughMemory = "not enough memory";

// A table that cannot be read: refused with the reason the command line
// writes.
TableError CannotOpen(OpenStatus::Kind kind, std::string reason) {
  TableError error(TableError::Kind::CannotOpen);
  error.Open.Type = kind;
  error.Open.Reason = std::move(reason);
  return error;
}

// What a table is computed as: itself, or an array of its copies.
struct Computation {
  const velk::Sky& Sky;
  const PatternChoice& Choice;
  const ComputeRequest& Request;
  const ArrayOptions* Array;
  // Where each NEC-2 result has a sky of its own frequency.
  const SkyAtFrequency& SkyAt;
};

// The array of a table's copies at the frequency of its pattern, if any.
void ComputeArray(TableRun& run, const Computation& computation, const std::optional<double>& patternMHz,
                  const std::function<ArrayOutcome(const ArrayRequest&)>& compute) {
  const ArrayOptions& options = *computation.Array;
  const std::optional<std::vector<ArraySpacing>> spacings =
      options.InWavelengths(ResultFrequency(computation.Choice.FrequencyMHz, patternMHz));
  if (!spacings) {
    run.NeedsFrequency = true;
    return;
  }
  ArrayRequest request;
  request.Layout = options.Layout;
  request.Spacings = *spacings;
  request.FeedLossDecibels = options.FeedLossDecibels;
  request.WithGains = !options.TablePath.empty();
  ArrayOutcome outcome = compute(request);
  if (const TableError* error = std::get_if<TableError>(&outcome)) {
    run.Outcome = *error;
    return;
  }
  run.Array = std::move(std::get<ArrayResults>(outcome));
  run.Outcome = run.Array->Spacings.front().Results;
}

std::vector<TableRun> OneRun(const std::string& name, TableResultsOutcome outcome) {
  TableRun run;
  run.Name = name;
  run.Outcome = std::move(outcome);
  return {std::move(run)};
}

// The table that could not be taken in.
std::vector<TableRun> NotEnoughMemory(const std::string& name) {
  return OneRun(name, CannotOpen(OpenStatus::Kind::Failed, kNotEnoughMemory));
}

// Standard input can be read once, so only a named file is read again.
bool WorthAnotherTry(const std::string& name, const std::vector<TableRun>& runs) {
  if (name == kStandardStreamName || runs.size() != 1 || !runs[0].Outcome) return false;
  const TableError* error = std::get_if<TableError>(&*runs[0].Outcome);
  return error != nullptr && error->Type == TableError::Kind::CannotOpen &&
         (error->Open.Type == OpenStatus::Kind::OutOfDescriptors || error->Open.Reason == kNotEnoughMemory);
}

// Every table's runs, once each has them.
std::vector<std::vector<TableRun>> Unwrapped(std::vector<std::optional<std::vector<TableRun>>> outcomes) {
  std::vector<std::vector<TableRun>> whole;
  whole.reserve(outcomes.size());
  for (std::optional<std::vector<TableRun>>& outcome : outcomes) whole.push_back(std::move(*outcome));
  return whole;
}

std::vector<std::string> Lines(const nec2table::Refusal& refusal) { return {refusal.Fault, refusal.Advice}; }

std::string FrequencyName(const std::string& name, const std::optional<double>& mhz) {
  if (!mhz) return name + " @ unknown frequency";
  char text[48];
  std::snprintf(text, sizeof text, " @ %.3f MHz", *mhz);
  return name + text;
}

// A NEC-2 output's patterns, each converted in memory and read by the one
// table reader, as nec2table's table file would be, as soon as its section
// ends; named after their frequencies when there are several.
std::vector<TableRun> ComputeNecOutput(InputFile& input, const std::string& name, const Computation& computation,
                                       ReadingProgress& progress, unsigned workers) {
  const Sky& sky = computation.Sky;
  const PatternChoice& choice = computation.Choice;
  const ComputeRequest& request = computation.Request;
  nec2table::ChoiceOptions options;
  options.Frequency = choice.FrequencyMHz;
  options.Step = choice.Step;
  std::vector<TableRun> runs;
  const std::string header = name == kStandardStreamName ? "standard input" : name;
  const nec2table::ConversionEnd end =
      nec2table::ConvertEveryPattern(input, header, options, [&](nec2table::ConvertedTable converted) {
        TableRun run;
        run.Name = name;
        run.FrequencyMHz = converted.Frequency;
        if (converted.Warning) run.Warnings = {"warning: " + converted.Warning->Fault, converted.Warning->Advice};
        if (converted.Refused) {
          run.Refusal = Lines(*converted.Refused);
        } else {
          // The sky at this pattern's own frequency, where it has one.
          const Sky* resultSky = &sky;
          if (computation.SkyAt) {
            std::variant<Sky, std::string> own =
                converted.Frequency ? computation.SkyAt(*converted.Frequency)
                                    : std::variant<Sky, std::string>("the output names no frequency");
            if (const std::string* why = std::get_if<std::string>(&own)) {
              run.Refusal = {*why};
            } else {
              run.OwnSky = std::move(std::get<Sky>(own));
              resultSky = &*run.OwnSky;
            }
          }
          if (!run.Refusal.empty()) {
            // Refused for its frequency: nothing to compute.
          } else if (computation.Array) {
            ComputeArray(run, computation, converted.Frequency, [&](const ArrayRequest& array) {
              return ComputeArrayText(std::move(converted.Text), *resultSky, request, array, progress,
                                      LineEnds::kCarriageReturn, workers);
            });
          } else {
            run.Outcome = ComputeTableText(std::move(converted.Text), *resultSky, request, progress,
                                           LineEnds::kCarriageReturn, workers);
          }
        }
        runs.push_back(std::move(run));
      });
  if (!end.ReadError.empty() || end.Refused) {
    TableRun run;
    run.Name = name;
    run.Label = end.Comment;
    run.Refusal = end.Refused ? Lines(*end.Refused) : std::vector<std::string>{end.ReadError};
    return {std::move(run)};
  }
  for (TableRun& run : runs) {
    run.Label = end.Comment;
    if (runs.size() > 1) {
      run.Name = FrequencyName(name, run.FrequencyMHz);
      if (!run.Label.empty()) run.Label = FrequencyName(run.Label, run.FrequencyMHz);
    }
  }
  return runs;
}

// A plain table where each result's sky needs its own frequency.
std::vector<TableRun> NeedsFrequency(const std::string& name) {
  TableRun run;
  run.Name = name;
  run.NeedsFrequency = true;
  return {std::move(run)};
}

// Standard input on a terminal would wait for typing.
constexpr const char* kTerminalInput =
    "standard input is a terminal; pipe a table or a NEC-2 output into velk (nec2c -i DECK -o /dev/stdout | "
    "velk -), or name the file";

// A TABLE argument, told by its content: a NEC-2 output or a far-field
// table, whose lines may end in CR LF, LF or CR. A named table is read by
// the reader straight from its file; standard input, which cannot be read
// twice, is taken whole first.
// A far-field table's one run, as itself or as an array.
std::vector<TableRun> TableInput(const std::string& name, const Computation& computation,
                                 const std::function<TableResultsOutcome()>& table,
                                 const std::function<ArrayOutcome(const ArrayRequest&)>& array) {
  if (!computation.Array) return OneRun(name, table());
  TableRun run;
  run.Name = name;
  ComputeArray(run, computation, std::nullopt, array);
  return {std::move(run)};
}

std::vector<TableRun> ComputeInput(const std::string& name, const Computation& computation, ReadingProgress& progress,
                                   unsigned workers) {
  const Sky& sky = computation.Sky;
  const ComputeRequest& request = computation.Request;
  InputFile input;
  std::string error;
  if (name != kStandardStreamName) {
    // What cannot be opened or read is refused by the table reader, in its
    // own words.
    const bool opened = static_cast<bool>(input.Open(name));
    if (!opened || !input.ReadHead(nec2table::kHeadLength, error) || !nec2table::IsNecOutput(input.Head())) {
      // What cannot be read is refused by the reader whatever the sky.
      const bool plain = opened && error.empty();
      input.Close();
      if (computation.SkyAt && plain) return NeedsFrequency(name);
      return TableInput(
          name, computation, [&] { return ComputeTableFile(name, sky, request, progress, LineEnds::kAny, workers); },
          [&](const ArrayRequest& array) {
            return ComputeArrayFile(name, sky, request, array, progress, LineEnds::kAny, workers);
          });
    }
    return ComputeNecOutput(input, name, computation, progress, workers);
  }
  if (const OpenStatus opened = input.OpenStandardInput(); !opened)
    return OneRun(name, CannotOpen(opened.Type, opened.Type == OpenStatus::Kind::IsTerminal ? kTerminalInput
                                                                                              : opened.Reason));
  if (!input.ReadHead(nec2table::kHeadLength, error)) return OneRun(name, CannotOpen(OpenStatus::Kind::Failed, error));
  if (nec2table::IsNecOutput(input.Head())) return ComputeNecOutput(input, name, computation, progress, workers);
  if (computation.SkyAt) return NeedsFrequency(name);
  std::string text;
  if (!input.ReadRest(text, error)) return OneRun(name, CannotOpen(OpenStatus::Kind::Failed, error));
  return TableInput(
      name, computation, [&] { return ComputeTableText(std::move(text), sky, request, progress, LineEnds::kAny, workers); },
      [&](const ArrayRequest& array) {
        return ComputeArrayText(std::move(text), sky, request, array, progress, LineEnds::kAny, workers);
      });
}

}  // namespace

std::vector<std::vector<TableRun>> ComputeTables(const std::vector<std::string>& tables, const Sky& sky,
                                                 const PatternChoice& choice, const ComputeRequest& request, unsigned jobs,
                                                 const TablesDone& done, const SkyAtFrequency& skyAt,
                                                 const ArrayOptions* array) {
  const Computation computation{sky, choice, request, array, skyAt};
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  jobs = static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(tables.size(), 1)));
  // The processors that the tables side by side leave over go to the sums
  // inside each table, so that many tables never ask for more threads than
  // there are processors. Only those the process may run on count: on one
  // processor the workers would only take turns, a table taking longer than
  // on one thread (whole process, pinned: 1.16-1.22 x).
  const unsigned sumWorkers = std::max(1u, UsableProcessors() / jobs);
  // A table's runs, or nothing when the memory ran out on the way: in the
  // pool, even the refusal's message may need memory that a neighbour holds.
  const auto compute = [&](const std::string& table,
                           ReadingProgress& progress) -> std::optional<std::vector<TableRun>> {
    try {
      return ComputeInput(table, computation, progress, sumWorkers);
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
  };
  // The second try, on the calling thread with the pool gone; standard
  // input, which cannot be read again, is refused at once.
  const auto retried = [&](std::vector<std::optional<std::vector<TableRun>>> first) {
    NoReadingProgress progress;
    for (size_t i = 0; i < tables.size(); ++i) {
      if (first[i] && !WorthAnotherTry(tables[i], *first[i])) continue;
      if (!first[i] && tables[i] == kStandardStreamName) {
        first[i] = NotEnoughMemory(tables[i]);
        continue;
      }
      first[i] = compute(tables[i], progress);
      if (!first[i]) first[i] = NotEnoughMemory(tables[i]);
    }
    return Unwrapped(std::move(first));
  };
  std::vector<std::optional<std::vector<TableRun>>> outcomes(tables.size());

  const auto serial = [&] {
    // One job runs here, the count reported after each table.
    PrepareComputeThread();
    NoReadingProgress progress;
    for (size_t i = 0; i < tables.size(); ++i) {
      outcomes[i] = compute(tables[i], progress);
      if (done) done(i + 1);
    }
    return retried(std::move(outcomes));
  };
  if (jobs <= 1) return serial();

  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  size_t count = 0;
  const auto work = [&] {
    PrepareComputeThread();
    NoReadingProgress progress;
    for (size_t i; (i = next.fetch_add(1)) < tables.size();) {
      std::optional<std::vector<TableRun>> outcome = compute(tables[i], progress);
      const std::lock_guard<std::mutex> lock(mutex);
      outcomes[i] = std::move(outcome);
      ++count;
      finished.notify_one();
    }
  };
  std::vector<std::thread> workers;
  try {
    workers.reserve(jobs);
    for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had (a process limit, the address space for
    // their stacks): those made take every table between them.
  } catch (const std::bad_alloc&) {
  }
  if (workers.empty()) return serial();
  {
    std::unique_lock<std::mutex> lock(mutex);
    for (size_t reported = 0; reported < tables.size();) {
      finished.wait(lock, [&] { return count > reported; });
      reported = count;
      if (done) {
        lock.unlock();
        done(reported);
        lock.lock();
      }
    }
  }
  for (std::thread& worker : workers) worker.join();
  PrepareComputeThread();
  return retried(std::move(outcomes));
}

}  // namespace velk
