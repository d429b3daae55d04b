// libFuzzer target: any bytes as a sound file. The measures of what an
// effect decodes to and of one read of music must refuse or accept them
// without a crash, a leak or a hang, and both must take the same files, a
// WAV or an MP3 by its first bytes, but for Ogg Vorbis, which only music
// may be (an effect is decoded whole, and nothing in an Ogg stream bounds
// what it decodes to). What they measure must be bounded by
// what the file's bytes could ever become (no sample takes fewer than 4
// bits, no MPEG frame header more than 0.144 s, at a rate of 1 Hz at the
// least), so a wrapped subtraction or an overflow shows; and it never
// shrinks when the file grows, since a decoder given more decodes no less.
#include "fuzz/MemoryFile.h"

#include "engine/Limits.h"
#include "engine/SoundFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

void expect(bool holds) {
    if (!holds) std::abort();
}

// The two formats a device mixes at: the game's own, and another of one
// channel of 4-byte samples at 48 kHz.
constexpr engine::MixFormat kFormats[] = {{44100, 2, 2}, {48000, 1, 4}};

struct Measures {
    std::optional<std::uint64_t> effect, music;
};

Measures measure(MemoryFile& file, const std::uint8_t* data, std::size_t size,
                 const engine::MixFormat& format) {
    file.hold(data, size);
    std::string effectError, musicError;
    Measures m{engine::decodedEffectBytes(file.path(), format, &effectError),
               engine::musicBufferBytes(file.path(), format, &musicError)};
    const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
    expect(!m.effect || !ogg);
    expect(m.effect.has_value() == m.music.has_value() || ogg);
    // A refusal always says why.
    expect(m.effect || !effectError.empty());
    expect(m.music || !musicError.empty());
    const long double frameBytes = static_cast<long double>(format.channels) * format.bytesPerSample;
    if (m.music) {
        expect(*m.music >= static_cast<std::uint64_t>(frameBytes)); // a read is a frame at the least
        expect(static_cast<long double>(*m.music) <=
               (static_cast<long double>(engine::kMusicReadFrames) * format.rate + 1) * frameBytes);
    }
    if (!m.effect) return m;
    expect((size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) ||
           (size >= 3 && std::memcmp(data, "ID3", 3) == 0) || (size >= 4 && data[0] == 0xff));
    // Every byte two samples at 1 Hz, rounded up to a whole frame.
    const long double most = (static_cast<long double>(size) * 2 * format.rate + 1) * frameBytes;
    expect(static_cast<long double>(*m.effect) <= most);
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    // A start known to be an MP3 is always measured: an MP3 has no header to
    // refuse.
    const bool tagged = size >= 3 && std::memcmp(data, "ID3", 3) == 0;
    for (const engine::MixFormat& format : kFormats) {
        const Measures whole = measure(file, data, size, format);
        if (tagged) expect(whole.effect.has_value());
        if (!whole.music || size < 2) continue;
        // The file cut short, where its last byte says.
        const std::size_t cut = size - 1 - data[size - 1] % (size - 1);
        const Measures part = measure(file, data, cut, format);
        // Music is read at the rate of the header, which the cut keeps.
        if (part.effect) expect(whole.effect && *part.effect <= *whole.effect);
        if (part.music) expect(*part.music == *whole.music);
    }
    return 0;
}
