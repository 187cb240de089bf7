// Terminfo entries and their fallbacks, for the capabilities the painter
// uses.
#include "terminal/posix/terminal_capabilities.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace velk {
namespace {

TerminalCapabilities ForTerm(const char* term) {
  setenv("TERM", term, 1);
  int fd = open("/dev/null", O_WRONLY);
  TerminalCapabilities caps = TerminalCapabilities::FromTerminfo(fd);
  close(fd);
  return caps;
}

std::string KeyBytes(const TerminalCapabilities& caps, unsigned char scan) {
  for (const KeyString& k : caps.Keys()) {
    if (k.Key.Code == scan) return k.Bytes;
  }
  return "(none)";
}

TEST(TerminalCapabilities, ReadsTheEntryOfTerm) {
  TerminalCapabilities caps = ForTerm("xterm-256color");
  EXPECT_TRUE(caps.FromEntry());
  EXPECT_EQ(caps.Colours(), 256);
  EXPECT_TRUE(caps.BackColourErase());
  EXPECT_EQ(caps.CursorTo(31, 12), "\x1b[12;31H");
  EXPECT_EQ(caps.Foreground(14), "\x1b[96m");
  EXPECT_EQ(caps.Foreground(2), "\x1b[32m");
  EXPECT_EQ(caps.Background(0), "\x1b[40m");
  EXPECT_EQ(caps.Get(Capability::Bell), "\x07");
  EXPECT_EQ(KeyBytes(caps, 59), "\x1bOP");     // kf1
  EXPECT_EQ(KeyBytes(caps, 134), "\x1b[24~");  // kf12
}

TEST(TerminalCapabilities, EightColourEntry) {
  TerminalCapabilities caps = ForTerm("xterm");
  EXPECT_EQ(caps.Colours(), 8);
  EXPECT_EQ(caps.Foreground(3), "\x1b[33m");
}

TEST(TerminalCapabilities, UnknownTermFallsBackToAnsi) {
  TerminalCapabilities caps = ForTerm("no-such-terminal-velk");
  EXPECT_FALSE(caps.FromEntry());
  EXPECT_EQ(caps.Colours(), 8);
  EXPECT_EQ(caps.CursorTo(1, 25), "\x1b[25;1H");
  EXPECT_EQ(caps.Get(Capability::ClearScreen), "\x1b[H\x1b[2J");
  EXPECT_EQ(caps.Get(Capability::ExitAttributes), "\x1b[m");
  EXPECT_EQ(caps.Foreground(1), "\x1b[31m");
  EXPECT_TRUE(caps.Keys().empty());
}

TEST(TerminalCapabilities, AnEntryIsTakenAsItIs) {
  // vt100 has no setaf or setab and no civis: nothing stands in for them,
  // since xterm's forms would be garbage on a terminal that lacks them.
  TerminalCapabilities caps = ForTerm("vt100");
  EXPECT_TRUE(caps.FromEntry());
  EXPECT_EQ(caps.Colours(), 0);
  EXPECT_EQ(caps.Foreground(6), "");
  EXPECT_EQ(caps.Background(4), "");
  EXPECT_FALSE(caps.Has(Capability::CursorInvisible));
  EXPECT_EQ(caps.Get(Capability::Bold), "\x1b[1m");  // its "$<2>" padding dropped
  EXPECT_EQ(caps.CursorTo(2, 3), "\x1b[3;2H");
  EXPECT_EQ(caps.Get(Capability::ClearScreen), "\x1b[H\x1b[J");
}

TEST(TerminalCapabilities, WhatTheScreensCannotDoWithout) {
  struct Case {
    const char* Term;
    std::optional<std::string> Missing;
  };
  const Case cases[] = {
      {"xterm-256color", std::nullopt}, {"xterm-mono", std::nullopt}, {"vt100", std::nullopt},
      {"linux", std::nullopt},          {"no-such-terminal-velk", std::nullopt},
      {"dumb", "cup, clear, sgr0"},     {"vt52", "sgr0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ForTerm(c.Term).Unusable(), c.Missing) << c.Term;
}

TEST(TerminalCapabilities, MonochromeEntryHasBoldButNoColours) {
  TerminalCapabilities caps = ForTerm("xterm-mono");
  EXPECT_EQ(caps.Colours(), 0);
  EXPECT_EQ(caps.Foreground(3), "");
  EXPECT_EQ(caps.Get(Capability::Bold), "\x1b[1m");
}

TEST(TerminalCapabilities, ResizeRequestIsXtermsWindowOperation) {
  EXPECT_EQ(TerminalCapabilities::ResizeRequest(80, 25), "\x1b[8;25;80t");
  EXPECT_EQ(TerminalCapabilities::ResizeRequest(132, 25), "\x1b[8;25;132t");
}

TEST(TerminalCapabilities, SixteenColourFallback) {
  TerminalCapabilities caps = TerminalCapabilities::Fallback(16);
  EXPECT_EQ(caps.Foreground(9), "\x1b[91m");
  EXPECT_EQ(caps.Foreground(7), "\x1b[37m");
  EXPECT_EQ(caps.Background(3), "\x1b[43m");
}

}  // namespace
}  // namespace velk
