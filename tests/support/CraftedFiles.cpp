#include "tests/support/CraftedFiles.h"

#include <algorithm>
#include <stdexcept>

namespace bwtest {

namespace {

// Little-endian fields, as BMP, GIF, TIFF, WebP and WAV store them.
void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8 & 0xff);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Run-length compressed, 8 bits a pixel: the palette and an end-of-bitmap
// code; every pixel is the first colour.
std::string rleBmp(int side) {
    constexpr std::uint32_t kHeaders = 14 + 40, kPalette = 256 * 4;
    const std::string pixels("\x00\x01", 2);
    std::string out = "BM";
    put32(out, kHeaders + kPalette + static_cast<std::uint32_t>(pixels.size()));
    put32(out, 0);
    put32(out, kHeaders + kPalette);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(side));
    put32(out, static_cast<std::uint32_t>(side));
    put16(out, 1); // planes
    put16(out, 8); // bits a pixel
    put32(out, 1); // run-length, 8 bits
    put32(out, static_cast<std::uint32_t>(pixels.size()));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    for (int i = 0; i < 256; ++i)
        put32(out, static_cast<std::uint32_t>(i) * 0x010101u);
    return out + pixels;
}

std::string svg(int side) {
    const std::string s = std::to_string(side);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
           "\"><rect width=\"1\" height=\"1\"/></svg>";
}

// Two colours; the picture's data is a clear code, one pixel and the end.
std::string gif(int side) {
    std::string out = "GIF89a";
    put16(out, static_cast<unsigned>(side));
    put16(out, static_cast<unsigned>(side));
    out += std::string("\x80\x00\x00", 3);             // a colour table of two, no background
    out += std::string("\x00\x00\x00\xff\xff\xff", 6); // black, white
    out += ',';
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(side));
    put16(out, static_cast<unsigned>(side));
    out += '\0';
    // Codes of 3 bits from the least significant: clear (4), 0, end (5).
    out += std::string("\x02\x02\x44\x01\x00\x3b", 6);
    return out;
}

// One strip of 8-bit grey that the header says holds every row.
std::string tiff(int side) {
    const auto s = static_cast<std::uint32_t>(side);
    struct Entry {
        unsigned tag, type;
        std::uint32_t value;
    };
    constexpr unsigned kShort = 3, kLong = 4;
    constexpr std::uint32_t kEntries = 9, kData = 8 + 2 + kEntries * 12 + 4;
    const Entry entries[kEntries] = {{256, kLong, s},  {257, kLong, s},  {258, kShort, 8},
                                     {259, kShort, 1}, {262, kShort, 1}, {273, kLong, kData},
                                     {277, kShort, 1}, {278, kLong, s},  {279, kLong, s * s}};
    std::string out = "II";
    put16(out, 42);
    put32(out, 8);
    put16(out, kEntries);
    for (const Entry& e : entries) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, 1);
        if (e.type == kShort) {
            put16(out, e.value);
            put16(out, 0);
        } else {
            put32(out, e.value);
        }
    }
    put32(out, 0);
    return out + std::string(16, '\0');
}

// A lossless WebP's header, with alpha, and nothing after it.
std::string webp(int side) {
    const auto s = static_cast<std::uint32_t>(side - 1);
    std::string chunk = "\x2f";
    put32(chunk, s | s << 14 | 1u << 28);
    chunk += std::string(3, '\0');
    std::string out = "RIFF";
    put32(out, static_cast<std::uint32_t>(4 + 8 + chunk.size()));
    out += "WEBPVP8L";
    put32(out, static_cast<std::uint32_t>(chunk.size()));
    return out + chunk;
}

// JPEG stores its fields big-endian; a segment is its marker, its length
// (counting itself) and its body.
void putBig16(std::string& out, unsigned v) {
    out += static_cast<char>(v >> 8 & 0xff);
    out += static_cast<char>(v & 0xff);
}
void putSegment(std::string& out, unsigned char marker, const std::string& body) {
    out += '\xff';
    out += static_cast<char>(marker);
    putBig16(out, static_cast<unsigned>(body.size() + 2));
    out += body;
}

// Entropy-coded bits, most significant first, with a zero after each 0xff
// byte as JPEG stuffs them, the last byte filled with ones.
class BitWriter {
public:
    void put(unsigned value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            byte_ = static_cast<unsigned char>(byte_ << 1 | (value >> i & 1));
            if (++filled_ == 8) flush();
        }
    }
    std::string finish() {
        while (filled_ != 0)
            put(1, 1);
        return out_;
    }

private:
    void flush() {
        out_ += static_cast<char>(byte_);
        if (byte_ == 0xff) out_ += '\0';
        byte_ = 0;
        filled_ = 0;
    }
    std::string out_;
    unsigned char byte_ = 0;
    int filled_ = 0;
};

} // namespace

std::string progressiveJpeg(int side, int scans) {
    // The end-of-band runs that cover every block: a run of 2^n to
    // 2^(n+1) - 1 blocks is the symbol n << 4 and n more bits.
    const int across = (side + 7) / 8;
    std::vector<std::pair<int, unsigned>> runs; // n, the extra bits
    for (long left = static_cast<long>(across) * across; left > 0;) {
        int n = 0;
        while (n < 14 && (2L << n) <= left)
            ++n;
        const long count = std::min(left, (2L << n) - 1);
        runs.emplace_back(n, static_cast<unsigned>(count - (1L << n)));
        left -= count;
    }
    std::vector<int> symbols;
    for (const auto& run : runs)
        if (std::find(symbols.begin(), symbols.end(), run.first) == symbols.end())
            symbols.push_back(run.first);
    // Codes of four bits each, in the order of the symbols: 0000, 0001, ...
    BitWriter bits;
    for (const auto& [n, extra] : runs) {
        const auto code =
            static_cast<unsigned>(std::find(symbols.begin(), symbols.end(), n) - symbols.begin());
        bits.put(code, 4);
        bits.put(extra, n);
    }
    const std::string data = bits.finish();

    std::string out = "\xff\xd8";
    putSegment(out, 0xdb, std::string(1, '\0') + std::string(64, '\x01'));
    std::string frame(1, '\x08');
    putBig16(frame, static_cast<unsigned>(side));
    putBig16(frame, static_cast<unsigned>(side));
    frame += std::string("\x01\x01\x11\x00", 4); // one component, 1 x 1, table 0
    putSegment(out, 0xc2, frame);
    std::string table(1, '\x10'); // AC table 0
    std::string counts(16, '\0');
    counts[3] = static_cast<char>(symbols.size());
    table += counts;
    for (int n : symbols)
        table += static_cast<char>(n << 4);
    putSegment(out, 0xc4, table);
    for (int i = 0; i < scans; ++i) {
        // Component 1 with AC table 0, coefficients 1 to 63, first pass.
        putSegment(out, 0xda, std::string("\x01\x01\x00\x01\x3f\x00", 6));
        out += data;
    }
    return out + "\xff\xd9";
}

std::string fontWithUnitsPerEm(std::string ttf, std::uint16_t unitsPerEm) {
    const auto at = [&ttf](std::size_t i) { return static_cast<unsigned char>(ttf.at(i)); };
    const unsigned tables = at(4) << 8 | at(5);
    for (unsigned i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        if (ttf.compare(record, 4, "head") != 0) continue;
        const std::size_t head = static_cast<std::size_t>(at(record + 8)) << 24 | at(record + 9) << 16 |
                                 at(record + 10) << 8 | at(record + 11);
        ttf.at(head + 18) = static_cast<char>(unitsPerEm >> 8);
        ttf.at(head + 19) = static_cast<char>(unitsPerEm & 0xff);
        return ttf;
    }
    throw std::runtime_error("the font has no 'head' table");
}

std::vector<CraftedImage> hugePictures(int side) {
    return {{"RLE BMP", rleBmp(side)},
            {"SVG", svg(side)},
            {"GIF", gif(side)},
            {"TIFF", tiff(side)},
            {"WebP", webp(side)}};
}

std::string wavFile(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint32_t samples) {
    const std::uint32_t block = channels * bits / 8u, data = block * samples;
    std::string out = "RIFF";
    put32(out, 36 + data);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * block);
    put16(out, block);
    put16(out, bits);
    out += "data";
    put32(out, data);
    return out + std::string(data, '\0');
}

std::string oggVorbisStart(std::uint32_t rate, std::uint8_t channels) {
    std::string packet = "\x01vorbis";
    put32(packet, 0); // the version
    packet += static_cast<char>(channels);
    put32(packet, rate);
    put32(packet, 0);      // the most bits a second
    put32(packet, 128000); // the nominal bits a second
    put32(packet, 0);      // the least
    packet += '\xb8';      // blocks of 256 and 2048 samples
    packet += '\x01';      // the framing bit
    std::string page = "OggS";
    page += '\0';   // the version
    page += '\x02'; // the stream's first page
    put32(page, 0); // the granule position, in two halves
    put32(page, 0);
    put32(page, 1); // the stream's serial number
    put32(page, 0); // the page's sequence number
    put32(page, 0); // its checksum, which nothing here checks
    page += '\x01';
    page += static_cast<char>(packet.size());
    return page + packet;
}

} // namespace bwtest
