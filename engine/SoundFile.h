// What a sound effect takes once decoded, told from its file before anything
// decodes it. An effect is decoded whole, at the rate, channels and sample
// size the device mixes at: a WAV whose header says 1 Hz grows 44100 times,
// and a few kilobytes become gigabytes. Effects are WAV or MP3 files, music
// WAV, MP3 or Ogg Vorbis, each told by its first bytes whatever its name;
// nothing bounds what the other kinds a general decoder knows (an Ogg
// effect among them) would decode to, so they are not measured.
#pragma once

#include "engine/Limits.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// What a sound device mixes at; every effect is converted to it when loaded.
struct MixFormat {
    int rate = 44100;
    int channels = 2;
    int bytesPerSample = 2;
};

// The bytes the effect file decodes to at the format, never less than a
// decoder makes of it (a WAV as its header reads, over whatever data the
// file holds; an MP3 as every frame header in it); nothing, and why in
// *error, for a file that is neither or whose header does not read.
std::optional<std::uint64_t> decodedEffectBytes(const std::string& path, const MixFormat& format,
                                                std::string* error);

// The bytes of one buffer of a piece of music at the format: music is
// streamed, each read of kMusicReadFrames frames of the file converted to
// the device's rate as it is read, so a WAV at 1 Hz grows 44100 times a
// read; nothing, and why in *error, for a file that is not a WAV, MP3 or Ogg
// Vorbis or whose header does not read.
std::optional<std::uint64_t> musicBufferBytes(const std::string& path, const MixFormat& format,
                                              std::string* error);

} // namespace engine
