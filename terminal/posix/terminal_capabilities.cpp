// The terminfo capabilities and key strings, with their xterm fallbacks.
#include "terminal/posix/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include "console/screen.h"
#include "terminal/scan_codes.h"

namespace velk {

namespace {

struct CapabilityName {
  Capability Of;
  const char* Name;      // terminfo name
  const char* Fallback;  // xterm's form, also in terminfo syntax
  bool Needed;           // false where the screens can do without it
};

constexpr CapabilityName kCapabilities[] = {
    {Capability::CursorAddress, "cup", "\x1b[%i%p1%d;%p2%dH", true},
    {Capability::ClearScreen, "clear", "\x1b[H\x1b[2J", true},
    {Capability::ClearToEndOfLine, "el", "\x1b[K", false},
    // Without it no attribute, once sent, could be switched off again.
    {Capability::ExitAttributes, "sgr0", "\x1b[m", true},
    {Capability::Foreground, "setaf", "\x1b[3%p1%dm", false},
    {Capability::Background, "setab", "\x1b[4%p1%dm", false},
    {Capability::Bold, "bold", "\x1b[1m", false},
    {Capability::Blink, "blink", "\x1b[5m", false},
    {Capability::CursorInvisible, "civis", "\x1b[?25l", false},
    {Capability::CursorNormal, "cnorm", "\x1b[?25h", false},
    {Capability::Bell, "bel", "\x07", false},
};
static_assert(std::size(kCapabilities) == static_cast<size_t>(Capability::Count));

// xterm's setaf for 16 colours: 8-15 as the bright forms 90-97.
constexpr const char* kSixteenColourForeground = "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
constexpr const char* kSixteenColourBackground = "\x1b[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m";

struct KeyName {
  const char* Name;
  unsigned char Scan;
};

constexpr KeyName kKeyNames[] = {
    {"kf1", kScanF1},       {"kf2", kScanF2},     {"kf3", kScanF3},     {"kf4", kScanF4},
    {"kf5", kScanF5},       {"kf6", kScanF6},     {"kf7", kScanF7},     {"kf8", kScanF8},
    {"kf9", kScanF9},       {"kf10", kScanF10},   {"kf11", kScanF11},   {"kf12", kScanF12},
    {"khome", kScanHome},   {"kcuu1", kScanUp},   {"kpp", kScanPageUp}, {"kcub1", kScanLeft},
    {"kcuf1", kScanRight},  {"kend", kScanEnd},   {"kcud1", kScanDown}, {"knp", kScanPageDown},
    {"kich1", kScanInsert}, {"kdch1", kScanDelete}, {"kcbt", kScanShiftTab},
};

// tigetstr answers nullptr for an absent capability and (char*)-1 for a name
// that is not a string capability; both mean "none".
const char* TerminfoString(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
  return value;
}

// Padding ("$<5>") is for tputs' delays on real serial terminals; we send
// strings whole, so it would arrive as text.
std::string WithoutPadding(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

}  // namespace

TerminalCapabilities TerminalCapabilities::Fallback(int colours) {
  TerminalCapabilities caps;
  for (const CapabilityName& c : kCapabilities) caps.strings_[static_cast<int>(c.Of)] = c.Fallback;
  caps.colours_ = colours;
  if (colours >= 16) {
    caps.strings_[static_cast<int>(Capability::Foreground)] = kSixteenColourForeground;
    caps.strings_[static_cast<int>(Capability::Background)] = kSixteenColourBackground;
  }
  // Every terminal that takes these ANSI sequences today also fills erased
  // cells with the current background.
  caps.backColourErase_ = true;
  return caps;
}

TerminalCapabilities TerminalCapabilities::FromTerminfo(int descriptor) {
  int error = 0;
  if (setupterm(nullptr, descriptor, &error) != OK) return Fallback();

  TerminalCapabilities caps;
  caps.fromEntry_ = true;
  for (const CapabilityName& c : kCapabilities) {
    if (const char* value = TerminfoString(c.Name)) {
      caps.strings_[static_cast<int>(c.Of)] = WithoutPadding(value);
    }
  }
  // ANSI colours only: the older setf/setb number them in another order.
  const int colours = tigetnum(const_cast<char*>("colors"));
  const bool ansiColours = caps.Has(Capability::Foreground) && caps.Has(Capability::Background);
  caps.colours_ = ansiColours && colours > 0 ? colours : 0;
  caps.backColourErase_ = tigetflag(const_cast<char*>("bce")) > 0;
  for (const KeyName& k : kKeyNames) {
    if (const char* value = TerminfoString(k.Name)) {
      caps.keys_.push_back({value, {KeyEvent::Kind::Scan, k.Scan}});
    }
  }
  // Everything is copied out, and tiparm needs no entry: the next
  // setupterm would otherwise leave this one behind unfreed.
  del_curterm(cur_term);
  return caps;
}

std::optional<std::string> TerminalCapabilities::Unusable() const {
  std::string missing;
  for (const CapabilityName& c : kCapabilities) {
    // A cup that cannot be expanded for the far corner of the screen is as
    // good as none.
    const bool usable = c.Of == Capability::CursorAddress ? !CursorTo(kScreenColumns, kScreenRows).empty()
                                                                  : Has(c.Of);
    if (!c.Needed || usable) continue;
    if (!missing.empty()) missing += ", ";
    missing += c.Name;
  }
  if (missing.empty()) return std::nullopt;
  return missing;
}

const std::string& TerminalCapabilities::Get(Capability capability) const {
  return strings_[static_cast<int>(capability)];
}

std::string TerminalCapabilities::Expand(Capability capability, int first, int second) const {
  if (!Has(capability)) return {};
  const char* result = tiparm(Get(capability).c_str(), first, second);
  return result != nullptr ? WithoutPadding(result) : std::string();
}

std::string TerminalCapabilities::ResizeRequest(int width, int height) {
  return "\x1b[8;" + std::to_string(height) + ";" + std::to_string(width) + "t";
}

std::string TerminalCapabilities::CursorTo(int column, int row) const {
  return Expand(Capability::CursorAddress, row - 1, column - 1);
}

std::string TerminalCapabilities::Foreground(int ansiColour) const {
  return Expand(Capability::Foreground, ansiColour);
}

std::string TerminalCapabilities::Background(int ansiColour) const {
  return Expand(Capability::Background, ansiColour);
}

}  // namespace velk
