// What an image file is and the pixels it holds. The game's pictures are PNG
// and JPEG files, told by their first bytes whatever their names; any other
// kind is refused before anything decodes it, and so is a picture whose
// header declares more than kLargestImageSide pixels a side. A header can
// declare any size: a few hundred bytes of BMP, SVG, GIF, TIFF or WebP, or a
// PNG of 60000 x 60000, would take gigabytes to decode. Every image the
// engine decodes goes through decodeImageFile(), on every platform: the
// checks are the engine's, only the decoding is the platform's reader's.
#pragma once

#include "engine/Limits.h"
#include "engine/Texture.h"

#include <optional>
#include <string>
#include <utility>

namespace engine {

class ImageReader;

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    int width = 0;
    int height = 0;
};

// The kind and size of an image file, from its header; nothing, and why in
// *error, for a file that is not a PNG or JPEG, a header that does not read,
// or a size that is empty or over the limit.
std::optional<ImageHeader> readImageHeader(const std::string& path, std::string* error);
// Decodes an image file into RGBA pixels with `reader`, when its header
// passes readImageHeader(); nothing (and why) otherwise, also when memory
// runs out or the pixels are not of the size the header declares.
std::optional<Image> decodeImageFile(ImageReader& reader, const std::string& path, std::string* error);
// The width and height a PNG or JPEG file declares, whatever they are;
// nothing for another kind of file or a header that does not read.
std::optional<std::pair<int, int>> imageFileSize(const std::string& path);

} // namespace engine
