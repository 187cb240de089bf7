// The console's control handler, called as the system would call it: a
// Ctrl+Break cannot be typed into a test.
#include "terminal/windows/windows_control_events.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace velk {
namespace {

bool Woken() { return WaitForSingleObject(ConsoleControlEvents::WakeEvent(), 0) == WAIT_OBJECT_0; }

TEST(ConsoleControlEvents, CtrlBreakIsTheBreakAndWakesTheWait) {
  ConsoleControlEvents::TakeBreak();
  while (Woken()) {
  }
  EXPECT_TRUE(ConsoleControlEvents::Handle(CTRL_BREAK_EVENT));
  EXPECT_TRUE(Woken());
  EXPECT_FALSE(Woken());  // auto-reset: one wake per event
  EXPECT_TRUE(ConsoleControlEvents::TakeBreak());
  EXPECT_FALSE(ConsoleControlEvents::TakeBreak());
  EXPECT_EQ(ConsoleControlEvents::TakeControlC(), 0);
}

TEST(ConsoleControlEvents, CtrlCEventsAreCountedAsKeysAndAreNoBreak) {
  ConsoleControlEvents::TakeControlC();
  EXPECT_TRUE(ConsoleControlEvents::Handle(CTRL_C_EVENT));
  EXPECT_TRUE(ConsoleControlEvents::Handle(CTRL_C_EVENT));
  EXPECT_TRUE(Woken());
  EXPECT_EQ(ConsoleControlEvents::TakeControlC(), 2);
  EXPECT_EQ(ConsoleControlEvents::TakeControlC(), 0);
  EXPECT_FALSE(ConsoleControlEvents::TakeBreak());
}

int gBusyBreaks = 0;
void CountBusyBreak() { ++gBusyBreaks; }

// The program's own action ends the process; this one only counts.
TEST(ConsoleControlEvents, CtrlBreakDuringABusySpanActsOnTheHandlersThread) {
  ConsoleControlEvents::SetBusyBreak(CountBusyBreak);
  EXPECT_TRUE(ConsoleControlEvents::Handle(CTRL_BREAK_EVENT));
  EXPECT_EQ(gBusyBreaks, 1);
  EXPECT_TRUE(ConsoleControlEvents::Handle(CTRL_C_EVENT));
  EXPECT_EQ(gBusyBreaks, 1);
  ConsoleControlEvents::SetBusyBreak(nullptr);
  EXPECT_TRUE(ConsoleControlEvents::Handle(CTRL_BREAK_EVENT));
  EXPECT_EQ(gBusyBreaks, 1);
  ConsoleControlEvents::TakeBreak();
  ConsoleControlEvents::TakeControlC();
}

int gRestores = 0;
void CountRestore() { ++gRestores; }

TEST(ConsoleControlEvents, ClosingTheConsolePutsItBackAndLeavesTheEndToTheSystem) {
  ConsoleControlEvents::Install(CountRestore);
  for (DWORD type : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    gRestores = 0;
    EXPECT_FALSE(ConsoleControlEvents::Handle(type)) << type;
    EXPECT_EQ(gRestores, 1) << type;
  }
  EXPECT_FALSE(ConsoleControlEvents::TakeBreak());
}

}  // namespace
}  // namespace velk
