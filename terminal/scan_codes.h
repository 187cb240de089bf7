// The PC keyboard scan codes of the keys without a character, as the console
// delivers them after a 0: the one list the tty's key decoder, its terminfo
// key names and the Windows key mapping all take their codes from. F11 and
// F12 are the codes the PC BIOS reports for them (the keyboard's own make
// codes, 87 and 88, came after the BIOS had numbered them); Shift+Tab is the
// Tab key's code.
#pragma once

namespace velk {

enum ScanCode : unsigned char {
  kScanShiftTab = 15,
  kScanF1 = 59, kScanF2, kScanF3, kScanF4, kScanF5, kScanF6, kScanF7, kScanF8, kScanF9, kScanF10,
  kScanHome = 71, kScanUp = 72, kScanPageUp = 73,
  kScanLeft = 75, kScanKeypadCentre = 76, kScanRight = 77,
  kScanEnd = 79, kScanDown = 80, kScanPageDown = 81,
  kScanInsert = 82, kScanDelete = 83,
  kScanF11 = 133, kScanF12 = 134,
};

// The scan code of the key that carries this letter on a US keyboard (the
// code Alt+letter delivers), or 0 for anything but a letter.
unsigned char ScanCodeOfLetter(char letter);

}  // namespace velk
