#include "engine/SoundFile.h"

#include "engine/Limits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

namespace {

std::nullopt_t fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

std::uint32_t littleEndian(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

bool readBytes(std::ifstream& in, unsigned char* out, std::size_t count) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count)));
}

// Bytes at the mix format for `frames` frames of sound at `rate`.
double atMixFormat(double frames, double rate, const MixFormat& format) {
    return std::ceil(frames * format.rate / rate) * format.channels * format.bytesPerSample;
}

struct WavFormat {
    unsigned coding = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::uint64_t dataAt = 0; // where the samples start
};

// A RIFF WAVE file's format chunk and where its data chunk starts.
std::optional<WavFormat> wavFormat(std::ifstream& in, std::uint64_t fileBytes, std::string* error) {
    std::uint64_t at = 12;
    std::optional<WavFormat> found;
    for (int chunks = 0; chunks < kMostWavChunks && at + 8 <= fileBytes; ++chunks) {
        unsigned char head[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!readBytes(in, head, sizeof head)) break;
        const std::uint32_t length = littleEndian(head + 4, 4);
        if (std::memcmp(head, "fmt ", 4) == 0 && !found) {
            unsigned char fmt[40] = {};
            if (length < 16 || !readBytes(in, fmt, std::min<std::uint32_t>(length, sizeof fmt))) break;
            found = WavFormat{};
            found->coding = littleEndian(fmt, 2);
            found->channels = littleEndian(fmt + 2, 2);
            found->rate = littleEndian(fmt + 4, 4);
            found->bits = littleEndian(fmt + 14, 2);
            // The extensible form names its coding in its sub-format's first bytes.
            if (found->coding == 0xfffe && length >= 40) found->coding = littleEndian(fmt + 24, 2);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!found) break;
            found->dataAt = at + 8;
            return found;
        }
        at += 8 + std::uint64_t{length} + (length & 1);
    }
    return fail(error, "its WAV header does not read");
}

// The data is taken to run to the end of the file whatever its chunk says,
// since a decoder reads what is there; so is every sample to be as small as
// it can be.
std::optional<double> wavBytes(std::ifstream& in, std::uint64_t fileBytes, const MixFormat& format,
                               std::string* error) {
    const auto wav = wavFormat(in, fileBytes, error);
    if (!wav) return std::nullopt;
    const double data = static_cast<double>(fileBytes - wav->dataAt);
    // ADPCM holds 4 bits a sample whatever the header says; nothing holds fewer.
    const unsigned sampleBits = wav->coding == 2 || wav->coding == 0x11 ? 4 : std::max(4u, wav->bits);
    const double frames = std::floor(data * 8 / (sampleBits * std::max(1u, wav->channels)));
    return atMixFormat(frames, std::max<std::uint32_t>(wav->rate, 1), format);
}

// An MP3 starts with its tag or with a Layer III frame of MPEG 1 or 2: only
// such a start makes every version of the mixer take the file for an MP3
// (another start may send it to a decoder of some other kind).
bool startsAsMp3(const unsigned char* head, std::size_t got) {
    if (got >= 3 && std::memcmp(head, "ID3", 3) == 0) return true;
    return got >= 4 && head[0] == 0xff && (head[1] & 0xf6) == 0xf2 && (head[2] & 0xf0) != 0 &&
           (head[2] & 0xf0) != 0xf0 && (head[2] & 0x0c) != 0x0c;
}

// The seconds of sound in an MPEG audio frame whose header starts at p; 0
// when no decoder would take the bytes there for a header.
double mpegFrameSeconds(const unsigned char* p) {
    static constexpr int kRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return 0;
    const int version = p[1] >> 3 & 3, layer = p[1] >> 1 & 3, bitrate = p[2] >> 4, rate = p[2] >> 2 & 3;
    if (version == 1 || layer == 0 || bitrate == 15 || rate == 3) return 0;
    const int samples = layer == 3 ? 384 : layer == 2 || version == 3 ? 1152 : 576;
    return static_cast<double>(samples) / kRates[version][rate];
}

// Every place in the file where a frame header could start counts as a
// frame: a decoder decodes no frame that does not start at one of them.
double mp3Bytes(std::ifstream& in, const MixFormat& format) {
    in.clear();
    in.seekg(0);
    std::vector<unsigned char> block(kSoundScanBlockBytes + 3);
    std::size_t kept = 0;
    double seconds = 0;
    for (;;) {
        in.read(reinterpret_cast<char*>(block.data() + kept),
                static_cast<std::streamsize>(kSoundScanBlockBytes));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        const std::size_t end = kept + got;
        for (std::size_t i = 0; i + 3 < end; ++i)
            seconds += mpegFrameSeconds(block.data() + i);
        kept = std::min<std::size_t>(end, 3);
        std::memmove(block.data(), block.data() + end - kept, kept);
    }
    return atMixFormat(seconds, 1, format);
}

// An Ogg Vorbis stream's rate, from the identification header that its
// first page holds whole (the first packet of a stream is alone on its page).
std::optional<std::uint32_t> oggVorbisRate(std::ifstream& in, std::string* error) {
    // The page header (27 bytes), its segment table, then the packet.
    unsigned char page[27 + 255 + 30] = {};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(page), sizeof page);
    const auto got = static_cast<std::size_t>(in.gcount());
    in.clear();
    if (got < 27) return fail(error, "its Ogg header does not read");
    const std::size_t packetAt = 27 + std::size_t{page[26]};
    const unsigned char* packet = page + packetAt;
    if (packetAt + 30 > got || (page[5] & 0x02) == 0) return fail(error, "its Ogg header does not read");
    if (packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0)
        return fail(error, "it is an Ogg file of another kind than Vorbis");
    const std::uint32_t version = littleEndian(packet + 7, 4), rate = littleEndian(packet + 12, 4);
    if (version != 0 || packet[11] == 0 || rate == 0) return fail(error, "its Vorbis header does not read");
    return rate;
}

enum class SoundKind { Wav, Mp3, OggVorbis };

// The kind by the first bytes; nothing for a file of another kind.
std::optional<SoundKind> soundKind(std::ifstream& in, std::uint64_t* fileBytes, std::string* error) {
    if (!in) return fail(error, "cannot open it");
    const std::streamoff size = in.tellg();
    if (size < 0) return fail(error, "cannot read it");
    *fileBytes = static_cast<std::uint64_t>(size);
    in.seekg(0);
    unsigned char head[12] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto got = static_cast<std::size_t>(in.gcount());
    in.clear();
    if (got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return SoundKind::Wav;
    if (startsAsMp3(head, got)) return SoundKind::Mp3;
    if (got >= 4 && std::memcmp(head, "OggS", 4) == 0) return SoundKind::OggVorbis;
    return fail(error, "it is not a WAV, MP3 or Ogg Vorbis file");
}

std::uint64_t wholeBytes(double bytes) {
    constexpr double kMost = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
    return bytes >= kMost ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(bytes);
}

} // namespace

std::optional<std::uint64_t> decodedEffectBytes(const std::string& path, const MixFormat& format,
                                                std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::uint64_t size = 0;
    const auto kind = soundKind(in, &size, error);
    if (!kind) return std::nullopt;
    // Nothing in an Ogg stream bounds what it decodes to: an effect, decoded
    // whole, is never one.
    if (*kind == SoundKind::OggVorbis) return fail(error, "it is not a WAV or MP3 file");
    const auto bytes = *kind == SoundKind::Wav ? wavBytes(in, size, format, error) : mp3Bytes(in, format);
    if (!bytes) return std::nullopt;
    return wholeBytes(*bytes);
}

std::optional<std::uint64_t> musicBufferBytes(const std::string& path, const MixFormat& format,
                                              std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::uint64_t size = 0;
    const auto kind = soundKind(in, &size, error);
    if (!kind) return std::nullopt;
    // An MP3's frames are of 8000 Hz at the least.
    std::uint32_t rate = 8000;
    if (*kind == SoundKind::Wav) {
        const auto wav = wavFormat(in, size, error);
        if (!wav) return std::nullopt;
        rate = std::max<std::uint32_t>(wav->rate, 1);
    } else if (*kind == SoundKind::OggVorbis) {
        const auto vorbis = oggVorbisRate(in, error);
        if (!vorbis) return std::nullopt;
        rate = *vorbis;
    }
    return wholeBytes(atMixFormat(kMusicReadFrames, rate, format));
}

} // namespace engine
