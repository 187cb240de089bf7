// Start-up, the help page, then the menu until Quit.
#include "shell/program.h"

#include "shell/help_page.h"
#include "shell/main_menu.h"
#include "shell/settings.h"

namespace velk {

int RunProgram(Console& console) {
  Settings settings;
  LoadDefaultSettings(settings);
  ShowHelpPage(console);
  bool running = true;
  while (running) ShowMainMenu(console, settings, running);
  return 0;
}

}  // namespace velk
