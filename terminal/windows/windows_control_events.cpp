// The console control handler, on the thread Windows runs it on.
#include "terminal/windows/windows_control_events.h"

#include <windows.h>

#include <atomic>

namespace velk {
namespace {

std::atomic<bool> gBreak{false};
std::atomic<int> gControlC{0};
std::atomic<void (*)()> gRestoreConsole{nullptr};
std::atomic<void (*)()> gBusyBreak{nullptr};

BOOL WINAPI ControlHandler(DWORD type) { return ConsoleControlEvents::Handle(type) ? TRUE : FALSE; }

}  // namespace

void ConsoleControlEvents::Install(void (*restoreConsole)()) {
  static std::atomic<bool> installed{false};
  // Stored on every call, so a later one replaces the callback; the exchange below registers the
  // handler only once.
  gRestoreConsole = restoreConsole;
  WakeEvent();  // before the first event can want it
  if (!installed.exchange(true)) SetConsoleCtrlHandler(ControlHandler, TRUE);
}

// Auto-reset: several events before a wait may wake it only once, so what arrived is read from the
// atomics, not from the number of wakes.
void* ConsoleControlEvents::WakeEvent() {
  static HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  return event;
}

bool ConsoleControlEvents::Handle(unsigned long type) {
  switch (type) {
    case CTRL_BREAK_EVENT:
      // Loaded once into a local, so that a SetBusyBreak(nullptr) on another thread cannot null it
      // between test and call.
      if (void (*breakNow)() = gBusyBreak.load()) breakNow();
      // Set before the signal, so that a woken wait finds it.
      gBreak = true;
      SetEvent(WakeEvent());
      return true;
    case CTRL_C_EVENT:
      ++gControlC;
      SetEvent(WakeEvent());
      return true;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (void (*restore)() = gRestoreConsole.load()) restore();
      return false;
    default:
      return false;
  }
}

void ConsoleControlEvents::SetBusyBreak(void (*breakNow)()) { gBusyBreak = breakNow; }

// Reads and clears in one step, so a break arriving meanwhile is not lost.
bool ConsoleControlEvents::TakeBreak() { return gBreak.exchange(false); }

int ConsoleControlEvents::TakeControlC() { return gControlC.exchange(0); }

}  // namespace velk
