// A recording made into background music: a WAV file (or any sound file libsndfile reads)
// encoded to MP3 with LAME, since a book carries its one sound as MP3, WMA or MIDI.
#pragma once

#include <QString>

namespace maker {

// Encodes the sound file to a 128 kbit/s MP3 at mp3, written beside it and renamed into place
// only when complete. False (mp3 untouched, no partial file left) when the input cannot be
// read or the output cannot be written.
bool EncodeToMp3(const QString& input, const QString& mp3);

}  // namespace maker
