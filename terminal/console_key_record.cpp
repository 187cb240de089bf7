// Win32 console key records to PC key codes and scan codes.
#include "terminal/console_key_record.h"

#include "terminal/scan_codes.h"

namespace velk {
namespace {

using namespace console_keys;

bool IsModifierOrLock(uint16_t key) {
  switch (key) {
    case kShift:
    case kControl:
    case kMenu:
    case kCapital:
    case kNumLock:
    case kScrollLock:
    case kLeftWindows:
    case kRightWindows:
    case kApplications:
    // Pause has no code on a PC; Ctrl+Break reaches the program through the
    // console's control handler, never as a key.
    case kPause:
    case kCancel:
      return true;
    default:
      return key >= kLeftShift && key <= kRightMenu;
  }
}

// The keys of the numeric keypad that Alt+digits composes a character on:
// the digits with Num Lock on, the cursor keys they double as with it off
// (without the enhanced flag, which marks the separate grey keys).
bool IsKeypadDigit(const ConsoleKeyRecord& record) {
  if (record.VirtualKey >= kNumpad0 && record.VirtualKey <= kNumpad9) return true;
  if ((record.ControlKeys & kEnhancedKey) != 0) return false;
  switch (record.VirtualKey) {
    case kInsert:
    case kEnd:
    case kDown:
    case kNext:
    case kLeft:
    case kClear:
    case kRight:
    case kHome:
    case kUp:
    case kPrior:
      return true;
    default:
      return false;
  }
}

// For records that carry no make code (typed by a program rather than a
// keyboard), the PC scan code of the keys that have none of a character.
unsigned char ScanCodeOfVirtualKey(uint16_t key) {
  if (key >= kF1 && key <= kF10) return static_cast<unsigned char>(kScanF1 + (key - kF1));
  switch (key) {
    case kHome: return kScanHome;
    case kUp: return kScanUp;
    case kPrior: return kScanPageUp;
    case kLeft: return kScanLeft;
    case kClear: return kScanKeypadCentre;
    case kRight: return kScanRight;
    case kEnd: return kScanEnd;
    case kDown: return kScanDown;
    case kNext: return kScanPageDown;
    case kInsert: return kScanInsert;
    case kDelete: return kScanDelete;
    default: return 0;
  }
}

// The keys whose character is the same on every layout. Wine's console,
// reading a terminal, gives a lone Esc without its character; the PC
// keyboard's code is given for such a record.
unsigned char FixedCharacter(uint16_t key) {
  switch (key) {
    case kBack: return 8;
    case kTab: return 9;
    case kReturn: return 13;
    case kEscape: return 27;
    default: return 0;
  }
}

MappedKey Repeated(const ConsoleKeyRecord& record, KeyEvent event) {
  // A record typed by a program may count 0; it still stands for one key.
  return MappedKey{event, record.RepeatCount == 0 ? 1 : record.RepeatCount};
}

}  // namespace

MappedKey MapConsoleKeyRecord(const ConsoleKeyRecord& record) {
  const bool alt = (record.ControlKeys & (kLeftAltPressed | kRightAltPressed)) != 0;
  const bool ctrl = (record.ControlKeys & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  // AltGr arrives as Right Alt with Left Ctrl and types characters of its
  // own, so only Alt without Ctrl makes the Alt combinations.
  const bool altOnly = alt && !ctrl;

  if (!record.KeyDown) {
    // A character composed with Alt and the keypad digits comes with the
    // release of Alt.
    if (record.VirtualKey == kMenu && record.Character != 0)
      return MappedKey{KeyEvent{KeyEvent::Kind::Character, record.Character}, 1};
    return {};
  }
  if (IsModifierOrLock(record.VirtualKey)) return {};
  if (altOnly && IsKeypadDigit(record)) return {};

  if (altOnly && record.VirtualKey >= kLetterA && record.VirtualKey <= kLetterZ) {
    // The key's own make code, which follows the keyboard's layout; the US
    // layout's for a record without one.
    unsigned char scan = record.ScanCode != 0 && record.ScanCode < 256
                             ? static_cast<unsigned char>(record.ScanCode)
                             : ScanCodeOfLetter(static_cast<char>('a' + (record.VirtualKey - kLetterA)));
    return Repeated(record, KeyEvent{KeyEvent::Kind::Scan, scan});
  }
  if (record.VirtualKey == kTab && (record.ControlKeys & kShiftPressed) != 0)
    return Repeated(record, KeyEvent{KeyEvent::Kind::Scan, kScanShiftTab});
  if (record.Character != 0) return Repeated(record, KeyEvent{KeyEvent::Kind::Character, record.Character});
  if (!alt && !ctrl)
    if (const unsigned char character = FixedCharacter(record.VirtualKey); character != 0)
      return Repeated(record, KeyEvent{KeyEvent::Kind::Character, character});

  unsigned char scan;
  if (record.VirtualKey == kF11) {
    scan = kScanF11;
  } else if (record.VirtualKey == kF12) {
    scan = kScanF12;
  } else if (record.ScanCode != 0 && record.ScanCode < 256) {
    scan = static_cast<unsigned char>(record.ScanCode);
  } else {
    scan = ScanCodeOfVirtualKey(record.VirtualKey);
  }
  if (scan == 0) return {};
  return Repeated(record, KeyEvent{KeyEvent::Kind::Scan, scan});
}

}  // namespace velk
