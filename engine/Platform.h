// What the program's entry point chooses at start-up: the SDL window, the
// page, the headless or the null backend. The engine reaches the backend
// only through this.
#pragma once

#include "engine/SettingsFile.h"
#include "engine/View.h"

#include <memory>
#include <string>

namespace engine {

class AudioDevice;
class FontRasterizer;
class ImageReader;

class Platform {
public:
    virtual ~Platform() = default;
    virtual std::unique_ptr<View> createView(const std::string& title, const GLContextAttributes& attrs) = 0;
    virtual AudioDevice& audioDevice() = 0;
    // The decoding of image files and the drawing of text, for the stage's
    // image cache; both outlive the stage.
    virtual ImageReader& imageReader() = 0;
    virtual FontRasterizer& fontRasterizer() = 0;
    // Where the settings store keeps its values, in the named folder.
    virtual std::unique_ptr<SettingsFile> openSettingsFile(const std::string& folder) = 0;

    static void install(Platform* platform);
    static Platform* current();
};

} // namespace engine
