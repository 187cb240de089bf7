// Win32 key records to PC codes, as a table of records and the keys they
// give.
#include "terminal/console_key_record.h"

#include <gtest/gtest.h>

#include <string>

namespace velk {
namespace {

using namespace console_keys;

// A mapped key as a short text: "C13" a character code, "S72" a scan code,
// "x3" behind it for a count above one, "-" for no key.
std::string Describe(const MappedKey& key) {
  if (key.Count == 0) return "-";
  std::string out = key.Event.Type == KeyEvent::Kind::Scan ? "S" : key.Event.Type == KeyEvent::Kind::Break ? "Brk" : "C";
  out += std::to_string(key.Event.Code);
  if (key.Count > 1) out += "x" + std::to_string(key.Count);
  return out;
}

struct Case {
  const char* Name;
  ConsoleKeyRecord Record;  // down, repeat, virtual key, scan code, character, control keys
  const char* Expected;
};

constexpr uint32_t kAlt = kLeftAltPressed;
constexpr uint32_t kAltGr = kRightAltPressed | kLeftCtrlPressed;

const Case kCases[] = {
    // Keys with a character give it, whatever the modifiers that made it.
    {"letter", {true, 1, 'A', 0x1E, 'a', 0}, "C97"},
    {"shifted letter", {true, 1, 'A', 0x1E, 'A', kShiftPressed}, "C65"},
    {"enter", {true, 1, 0x0D, 0x1C, 13, 0}, "C13"},
    {"keypad enter", {true, 1, 0x0D, 0x1C, 13, kEnhancedKey}, "C13"},
    {"escape", {true, 1, 0x1B, 0x01, 27, 0}, "C27"},
    {"backspace", {true, 1, 0x08, 0x0E, 8, 0}, "C8"},
    {"tab", {true, 1, kTab, 0x0F, 9, 0}, "C9"},
    {"ctrl+c is the ordinary code 3", {true, 1, 'C', 0x2E, 3, kLeftCtrlPressed}, "C3"},
    {"ctrl+s", {true, 1, 'S', 0x1F, 19, kRightCtrlPressed}, "C19"},
    {"code page 437 character", {true, 1, 0xDE, 0x28, 0x84, 0}, "C132"},
    {"altgr character", {true, 1, 'Q', 0x10, '@', kAltGr}, "C64"},
    {"keypad digit with num lock", {true, 1, kNumpad0 + 7, 0x47, '7', 0x20}, "C55"},
    {"held key repeats", {true, 3, 'X', 0x2D, 'x', 0}, "C120x3"},
    {"repeat count 0 is one key", {true, 0, 'X', 0x2D, 'x', 0}, "C120"},
    // Keys whose character is the same on every layout, in records without
    // it (wine's console gives a lone Esc so).
    {"escape without its character", {true, 1, kEscape, 0x01, 0, 0}, "C27"},
    {"enter without its character", {true, 1, kReturn, 0x1C, 0, 0}, "C13"},
    {"backspace without its character", {true, 1, kBack, 0x0E, 0, 0}, "C8"},
    {"alt+escape as wine gives two escapes", {true, 1, kEscape, 0x01, 27, kAlt}, "C27"},
    {"alt+backspace has no character", {true, 1, kBack, 0x0E, 0, kAlt}, "S14"},
    // Keys without a character give their scan code.
    {"F1", {true, 1, kF1, 0x3B, 0, 0}, "S59"},
    {"F10", {true, 1, kF10, 0x44, 0, 0}, "S68"},
    {"F11 as the BIOS numbers it", {true, 1, kF11, 0x57, 0, 0}, "S133"},
    {"F12 as the BIOS numbers it", {true, 1, kF12, 0x58, 0, 0}, "S134"},
    {"grey up", {true, 1, kUp, 0x48, 0, kEnhancedKey}, "S72"},
    {"keypad up, num lock off", {true, 1, kUp, 0x48, 0, 0}, "S72"},
    {"delete", {true, 1, kDelete, 0x53, 0, kEnhancedKey}, "S83"},
    {"held cursor key repeats", {true, 2, kRight, 0x4D, 0, kEnhancedKey}, "S77x2"},
    {"ctrl+2 has no character", {true, 1, '2', 0x03, 0, kLeftCtrlPressed}, "S3"},
    {"shift+tab", {true, 1, kTab, 0x0F, 9, kShiftPressed}, "S15"},
    // Alt+letter: the letter key's scan code, not the character.
    {"alt+x", {true, 1, 'X', 0x2D, 'x', kAlt}, "S45"},
    {"right alt+f", {true, 1, 'F', 0x21, 'f', kRightAltPressed}, "S33"},
    {"alt+letter follows the layout's key", {true, 1, 'A', 0x10, 'a', kAlt}, "S16"},
    {"alt+letter without a make code", {true, 1, 'Q', 0, 'q', kAlt}, "S16"},
    {"alt+digit keeps its character", {true, 1, '1', 0x02, '1', kAlt}, "C49"},
    // Records typed by a program may carry no make code.
    {"F5 without a make code", {true, 1, kF1 + 4, 0, 0, 0}, "S63"},
    {"home without a make code", {true, 1, kHome, 0, 0, kEnhancedKey}, "S71"},
    {"end without a make code", {true, 1, kEnd, 0, 0, kEnhancedKey}, "S79"},
    {"unknown key without a make code", {true, 1, 0xE5, 0, 0, 0}, "-"},
    // Nothing: releases, modifiers and locks alone, Ctrl+Break, Pause.
    {"release", {false, 1, 'A', 0x1E, 'a', 0}, "-"},
    {"release of F1", {false, 1, kF1, 0x3B, 0, 0}, "-"},
    {"shift alone", {true, 1, kShift, 0x2A, 0, kShiftPressed}, "-"},
    {"right shift alone", {true, 1, kLeftShift + 1, 0x36, 0, kShiftPressed}, "-"},
    {"ctrl alone", {true, 1, kControl, 0x1D, 0, kLeftCtrlPressed}, "-"},
    {"alt alone", {true, 1, kMenu, 0x38, 0, kAlt}, "-"},
    {"caps lock", {true, 1, kCapital, 0x3A, 0, 0x80}, "-"},
    {"num lock", {true, 1, kNumLock, 0x45, 0, 0x20}, "-"},
    {"scroll lock", {true, 1, kScrollLock, 0x46, 0, 0x40}, "-"},
    {"windows key", {true, 1, kLeftWindows, 0x5B, 0, kEnhancedKey}, "-"},
    {"menu key", {true, 1, kApplications, 0x5D, 0, kEnhancedKey}, "-"},
    {"pause", {true, 1, kPause, 0x45, 0, 0}, "-"},
    {"ctrl+break as a record", {true, 1, kCancel, 0x46, 3, kLeftCtrlPressed | kEnhancedKey}, "-"},
    // Alt+keypad digits compose a character, delivered with Alt's release.
    {"alt+keypad digit", {true, 1, kNumpad0 + 1, 0x4F, 0, kAlt | 0x20}, "-"},
    {"alt+keypad end, num lock off", {true, 1, kEnd, 0x4F, 0, kAlt}, "-"},
    {"alt+grey end is a key", {true, 1, kEnd, 0x4F, 0, kAlt | kEnhancedKey}, "S79"},
    {"release of alt with the composed character", {false, 1, kMenu, 0x38, 0xC9, 0}, "C201"},
    {"release of alt without one", {false, 1, kMenu, 0x38, 0, 0}, "-"},
};

TEST(ConsoleKeyRecord, MapsEachRecordAsAPcKeyboardWould) {
  for (const Case& c : kCases) EXPECT_EQ(Describe(MapConsoleKeyRecord(c.Record)), c.Expected) << c.Name;
}

}  // namespace
}  // namespace velk
