#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vesko {

// The melody of any Standard MIDI File as a score, for playing along with
// it. The melody is the track (in a format 0 file, the channel) with the
// most notes that the on-screen keyboard shows (36 to 96), leaving out the
// percussion channel 10. Where its notes overlap the highest one is kept: a
// chord gives its top note, a note that starts under a higher one still
// sounding is left out, and a lower note is cut where a higher one begins.
// Times follow the file's tempo map; every note gets the note symbol whose
// period is nearest to its length in milliseconds, and rests fill the gaps
// (the score's time is held to the file's, so the rounding does not add
// up). A melody longer than an hour ends there. The score ends with the
// "p@2" tail, as an imported score does.
//
// nullopt when the bytes are not a MIDI file (no header, a division of 0,
// no track); an empty text when no track or channel has a note from 36 to 96.
std::optional<std::string> melodyScore(std::string_view file);

}  // namespace vesko
