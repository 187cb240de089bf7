// An integration moved to a thread of its own beside the reading: the reader
// hands each slice over and goes on reading while the slice is integrated.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "analysis/pattern_sums.h"
#include "elementary/default_environment.h"

namespace velk {

// Every slice reaches the integration it wraps in the reader's order, under
// the floating-point environment of the thread that made the pipeline, so
// the sums have the same bits as when the reader adds them itself. When no
// thread can be had, the slices are added on the reader's thread. The
// reader and the integration share the sums: the reader writes only the
// step, and only while it reads the first slice, before any is handed over.
class SlicePipeline final : public SliceIntegration {
 public:
  explicit SlicePipeline(SliceIntegration& integration);
  // A pipeline dropped without Finish (a table refused part way) leaves the
  // slices not yet integrated as they are.
  ~SlicePipeline() override;
  SlicePipeline(const SlicePipeline&) = delete;
  SlicePipeline& operator=(const SlicePipeline&) = delete;

  void AddSlice(PatternSums& sums, const SliceSamples& slice) override;
  // Waits for every slice handed over, then finishes the wrapped
  // integration; what it threw on its thread is thrown here.
  void Finish(PatternSums& sums) override;

 private:
  // Slices in flight: enough for the reader never to wait on a slow slice,
  // few enough to stay in a core's cache.
  static constexpr size_t kSlots = 8;
  // Slices handed over before the integration, once it has caught up with
  // the reader, is woken again: waking it for every slice cost the reader
  // a system call and the integration a sleep per slice. Measured as whole
  // processes, one step-1 table under the uniform sky against the same
  // build waking it for every slice (medians of alternating runs on a
  // loaded machine of 15 processors): 0.88-1.01 x, and 0.92-0.96 x on two
  // pinned processors; 13 context switches a run instead of 92.
  static constexpr size_t kBatch = 4;

  void Integrate();
  void Stop(bool abandon);

  SliceIntegration& integration_;
  const CallersEnvironment environment_;
  std::unique_ptr<SliceSamples[]> slots_;
  PatternSums* sums_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t added_ = 0;   // slices handed over; guarded by mutex_
  size_t taken_ = 0;   // slices integrated; guarded by mutex_
  bool closing_ = false;
  bool abandoned_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace velk
