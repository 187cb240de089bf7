// How a key record of the Win32 console becomes a PC key event. The record
// is mirrored here in plain types (the fields of KEY_EVENT_RECORD, with the
// Win32 numbers of the virtual keys and control-key flags), so that the
// mapping is a pure function that builds and is tested on every system.
//
// A PC keyboard gives each key its character code, or for a key without one
// its scan code: function keys, cursor keys, Alt+letter and Shift+Tab.
// Modifier keys alone, lock keys and key releases give nothing; a repeated
// key gives its event as many times as the record counts.
#pragma once

#include <cstdint>

#include "console/terminal.h"

namespace velk {

struct ConsoleKeyRecord {
  bool KeyDown = true;
  uint16_t RepeatCount = 1;
  uint16_t VirtualKey = 0;
  uint16_t ScanCode = 0;        // the key's make code, as the keyboard sent it
  unsigned char Character = 0;  // in the console's input code page, 0 if none
  uint32_t ControlKeys = 0;     // the state of the modifier and lock keys
};

// Win32's numbers for the virtual keys and control-key flags used here.
namespace console_keys {
inline constexpr uint16_t kCancel = 0x03;  // Ctrl+Break
inline constexpr uint16_t kBack = 0x08;
inline constexpr uint16_t kTab = 0x09;
inline constexpr uint16_t kReturn = 0x0D;
inline constexpr uint16_t kEscape = 0x1B;
inline constexpr uint16_t kClear = 0x0C;
inline constexpr uint16_t kShift = 0x10;
inline constexpr uint16_t kControl = 0x11;
inline constexpr uint16_t kMenu = 0x12;  // Alt
inline constexpr uint16_t kPause = 0x13;
inline constexpr uint16_t kCapital = 0x14;
inline constexpr uint16_t kPrior = 0x21;
inline constexpr uint16_t kNext = 0x22;
inline constexpr uint16_t kEnd = 0x23;
inline constexpr uint16_t kHome = 0x24;
inline constexpr uint16_t kLeft = 0x25;
inline constexpr uint16_t kUp = 0x26;
inline constexpr uint16_t kRight = 0x27;
inline constexpr uint16_t kDown = 0x28;
inline constexpr uint16_t kInsert = 0x2D;
inline constexpr uint16_t kDelete = 0x2E;
inline constexpr uint16_t kLetterA = 0x41;
inline constexpr uint16_t kLetterZ = 0x5A;
inline constexpr uint16_t kLeftWindows = 0x5B;
inline constexpr uint16_t kRightWindows = 0x5C;
inline constexpr uint16_t kApplications = 0x5D;
inline constexpr uint16_t kNumpad0 = 0x60;
inline constexpr uint16_t kNumpad9 = 0x69;
inline constexpr uint16_t kF1 = 0x70;
inline constexpr uint16_t kF10 = 0x79;
inline constexpr uint16_t kF11 = 0x7A;
inline constexpr uint16_t kF12 = 0x7B;
inline constexpr uint16_t kNumLock = 0x90;
inline constexpr uint16_t kScrollLock = 0x91;
inline constexpr uint16_t kLeftShift = 0xA0;
inline constexpr uint16_t kRightMenu = 0xA5;

inline constexpr uint32_t kRightAltPressed = 0x0001;
inline constexpr uint32_t kLeftAltPressed = 0x0002;
inline constexpr uint32_t kRightCtrlPressed = 0x0004;
inline constexpr uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr uint32_t kShiftPressed = 0x0010;
inline constexpr uint32_t kEnhancedKey = 0x0100;
}  // namespace console_keys

struct MappedKey {
  KeyEvent Event{KeyEvent::Kind::Character, 0};
  int Count = 0;  // how many times the event is delivered; 0: none
};

MappedKey MapConsoleKeyRecord(const ConsoleKeyRecord& record);

}  // namespace velk
