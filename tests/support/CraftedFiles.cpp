#include "CraftedFiles.h"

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

} // namespace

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

} // namespace bwtest
