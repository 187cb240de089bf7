// The console's control events. Windows delivers them on a thread of its own
// while the program's one thread goes on, so the handler only notes them in
// atomics and signals an event that a key wait is waiting on:
//  - Ctrl+Break, the program's break key, sets the break; during a busy span
//    it ends the program there and then, whatever the program's thread is
//    doing (it may be in a read that never returns);
//  - Ctrl+C arrives as the key code 3 while processed input is off, but a
//    console (or another program) may still deliver it as an event: it is
//    counted and then typed as code 3;
//  - closing the console, logging off and shutting down put the console's
//    modes and code pages back before the system ends the process.
#pragma once

namespace velk {

class ConsoleControlEvents {
 public:
  // Installs the handler; once per process, later calls do nothing.
  static void Install(void (*restoreConsole)());

  // The handler's work, public because a test cannot type Ctrl+Break:
  // answers whether the event was taken (otherwise the system's default
  // handling follows).
  static bool Handle(unsigned long type);

  // While set, a Ctrl+Break calls breakNow on the handler's thread, at once;
  // nullptr sets it back to noting the break for TakeBreak.
  static void SetBusyBreak(void (*breakNow)());

  // A Ctrl+Break since the last call.
  static bool TakeBreak();
  // The Ctrl+C events since the last call.
  static int TakeControlC();
  // Signalled after every event taken; auto-reset.
  static void* WakeEvent();
};

}  // namespace velk
