// Where the menu puts the settings, shared by the menu that draws them and
// the entry fields that edit them in place, and the note on file names that
// the menu and the Compute's file-not-found lines both show.
#pragma once

#include <string_view>

namespace velk {

inline constexpr int kFieldColumn = 31;  // where every setting's value starts
inline constexpr int kFileNameRow = 12;
inline constexpr int kSkyRow = 13;
inline constexpr int kEarthRow = 14;
inline constexpr int kNoteColumn = 45;   // of the note on row 12
inline constexpr int kMaximumFileNameLength = 12;

inline constexpr std::string_view kDosNameNote = "Only 8+3 DOS filenames can be used.";

}  // namespace velk
