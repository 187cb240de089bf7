// A busy span as a scope: the console's terminal may act on a break at once
// from its construction to its destruction (Terminal::BeginBusy).
#pragma once

#include "console/console.h"

namespace velk {

class BusySpan {
 public:
  explicit BusySpan(Console& console) : console_(console) { console_.BeginBusy(); }
  ~BusySpan() { console_.EndBusy(); }

  BusySpan(const BusySpan&) = delete;
  BusySpan& operator=(const BusySpan&) = delete;

 private:
  Console& console_;
};

}  // namespace velk
