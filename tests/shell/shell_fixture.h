// A console on the in-memory terminal with the default settings. Keys are
// typed in chunks: whenever the program waits for a key and nothing typed is
// left, the screen is kept as a snapshot and the next chunk is typed. A wait
// after the last chunk fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/memory_terminal.h"
#include "shell/settings.h"
#include "tests/support/screen_text.h"

namespace velk::testing {

// Row 12 of the menu: the label, the name from column 31, the note at column 45.
inline std::string FileNameRow(const std::string& name) {
  std::string row = "  1. Far Field Pattern file = " + name;
  row.resize(44, ' ');
  return row + "Only 8+3 DOS filenames can be used.";
}

class ShellFixture : public ::testing::Test {
 protected:
  ShellFixture() {
    LoadDefaultSettings(settings);
    terminal.OnKeyWait = [this]() -> KeyEvent {
      snapshots.push_back(terminal.Shown());
      if (chunks_.empty()) {
        ADD_FAILURE() << "the program waited for a key after the script ended";
        return KeyEvent{KeyEvent::Kind::Break, 0};
      }
      terminal.Type(chunks_.front());
      chunks_.erase(chunks_.begin());
      return terminal.WaitKey();
    };
  }

  // Chunks typed one at a key wait each, after what is already typed.
  void Script(std::vector<std::string> chunks) { chunks_ = std::move(chunks); }

  MemoryTerminal terminal;
  Console console{terminal};
  Settings settings;
  std::vector<Screen> snapshots;

 private:
  std::vector<std::string> chunks_;
};

}  // namespace velk::testing
