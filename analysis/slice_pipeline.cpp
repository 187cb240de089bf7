// The hand-over is a ring of slots under one lock: the reader fills the slot
// after the last one handed over, the integration's thread empties them in
// turn, and each waits only when the ring is full or empty.
#include "analysis/slice_pipeline.h"

#include <new>
#include <system_error>

namespace velk {

SlicePipeline::SlicePipeline(SliceIntegration& integration)
    : integration_(integration), slots_(new SliceSamples[kSlots]) {
  try {
    thread_ = std::thread([this] { Integrate(); });
  } catch (const std::system_error&) {
    // No thread to be had: AddSlice integrates on the reader's thread.
  }
}

SlicePipeline::~SlicePipeline() { Stop(true); }

void SlicePipeline::Stop(bool abandon) {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    abandoned_ = abandon;
  }
  changed_.notify_all();
  thread_.join();
}

void SlicePipeline::AddSlice(PatternSums& sums, const SliceSamples& slice) {
  if (!thread_.joinable()) {
    integration_.AddSlice(sums, slice);
    return;
  }
  size_t slot;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return added_ - taken_ < kSlots; });
    sums_ = &sums;
    slot = added_ % kSlots;
  }
  // The slot is free until added_ counts it: the integration reads only the
  // slots below added_.
  slots_[slot] = slice;
  bool wake;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++added_;
    wake = added_ - taken_ >= kBatch;
  }
  if (wake) changed_.notify_all();
}

void SlicePipeline::Integrate() {
  environment_.TakeUp();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Once it has caught up, the integration sleeps until a batch of slices
    // waits, and then takes every slice there is before it sleeps again.
    if (taken_ == added_) changed_.wait(lock, [this] { return added_ - taken_ >= kBatch || closing_; });
    if (abandoned_ || (taken_ == added_ && closing_)) return;
    const size_t slot = taken_ % kSlots;
    PatternSums& sums = *sums_;
    lock.unlock();
    if (!failure_) {
      try {
        integration_.AddSlice(sums, slots_[slot]);
      } catch (...) {
        failure_ = std::current_exception();
      }
    }
    lock.lock();
    ++taken_;
    lock.unlock();
    changed_.notify_all();
    lock.lock();
  }
}

void SlicePipeline::Finish(PatternSums& sums) {
  Stop(false);
  if (failure_) std::rethrow_exception(failure_);
  integration_.Finish(sums);
}

}  // namespace velk
