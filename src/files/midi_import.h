#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vesko {

// The import reads back the layout that midiFileBytes writes: a 24-byte
// start, then six bytes per note (note number first, ticks third). Other
// one-track files go through the same steps without error, but give notes
// that are not their music: hasWriterLayout tells the two apart first.

// The header's track count (16 bits at offset 10); nullopt for fewer than 12 bytes.
std::optional<int> trackCountOf(std::string_view file);

// True for a file exactly in the writer's layout: "MThd", header length 6,
// format 1, one track, division 48, "MTrk" with a track length that ends at
// the end of the file, 00 90, whole records `note 40 ticks note 00 00` with
// note and ticks below 128, and FF 2F 00 last.
bool hasWriterLayout(std::string_view file);

// The working copy: the file with every byte 0x81, 0x82 or 0x83 after
// offset 23 dropped and the track length lowered by their number. nullopt
// for fewer than 22 bytes (no complete track length).
std::optional<std::string> strippedCopy(std::string_view file);

// The score of a working copy: one note token per six bytes from offset 24,
// and "p@2" for a shorter tail.
std::string scoreFromStrippedCopy(std::string_view copy);

// The same over files. midiTrackCount gives -1 for a file that cannot be
// read or is too short. stripMidiFile gives the working copy in memory
// (nothing is written beside the file); nullopt when the file cannot be
// read or is too short. importMidiFile gives the score of that copy and
// leaves it as the score text file path + ".txt" with `instrument`, only
// where no file of that name exists: a user's file is never replaced, and
// a folder that cannot be written still gives the score.
int midiTrackCount(const std::string& path);
std::optional<std::string> stripMidiFile(const std::string& path);
std::string importMidiFile(const std::string& path, std::string_view workingCopy, int instrument);

}  // namespace vesko
