// The platform's image decoder: it turns a PNG or JPEG file into RGBA
// pixels. The engine has opened the file, told its kind by its first bytes
// and checked the size its header declares (ImageFile.h) before a reader
// sees it, so every platform refuses the same files; a reader only decodes.
#pragma once

#include "engine/ImageFile.h"
#include "engine/Texture.h"

#include <cstdio>
#include <optional>
#include <string>

namespace engine {

class ImageReader {
public:
    virtual ~ImageReader() = default;

    // The pixels of `file`, open at its start and of the kind its header
    // told, as tightly packed RGBA rows; nothing, and why in *error, when
    // they do not decode. Throws std::bad_alloc when memory runs out. Called
    // on the image decoder's thread and on the frame loop's, one file at a
    // time on each.
    virtual std::optional<Image> decode(std::FILE* file, ImageFormat format, std::string* error) = 0;
    // Called on a thread of the engine's that decoded, just before it ends:
    // whatever the reader keeps for each thread is freed here.
    virtual void endThread() {}
};

} // namespace engine
