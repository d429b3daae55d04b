// Small files whose headers declare far more than they hold: pictures of
// other kinds than the game's that a general image loader would decode to
// hundreds of megabytes, and sounds whose headers lie about their length.
// Each is a few hundred bytes, made here byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bwtest {

struct CraftedImage {
    std::string kind;  // what it is, for the test's messages
    std::string bytes; // the whole file
};

// Pictures of `side` x `side` pixels in the kinds a general loader knows by
// their content: an RLE-compressed BMP, an SVG, a GIF, a TIFF and a lossless
// WebP. Each decodes (or would begin to) into side * side pixels.
std::vector<CraftedImage> hugePictures(int side);

// A progressive grey JPEG of `side` x `side` pixels made of `scans` scans,
// each the same few bytes that end every block's first pass (runs of
// end-of-band codes): a decoder goes over the whole picture once a scan.
std::string progressiveJpeg(int side, int scans);

// A TrueType font's bytes with the units per em of its 'head' table changed:
// every glyph and the line height scale by the old units over the new.
std::string fontWithUnitsPerEm(std::string ttf, std::uint16_t unitsPerEm);

// A PCM WAV file: its header, then `samples` frames of silence.
std::string wavFile(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint32_t samples);

// The first page of an Ogg stream that holds a Vorbis identification header
// of the rate and channels given, and nothing after it: what a player reads
// to know the stream before it decodes any sound.
std::string oggVorbisStart(std::uint32_t rate, std::uint8_t channels);

} // namespace bwtest
