// What the program's entry point chooses and installs at start-up: the SDL
// window, the page, the headless or the null backend. The engine reaches the
// backend only through this.
#pragma once

#include "engine/Installed.h"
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

    // The installed platform; nullptr while none is.
    static Platform* current();

    // Makes platform the one current() returns for as long as it lives; a
    // second while one is installed is refused (std::logic_error).
    class Install {
    public:
        explicit Install(Platform& platform);
        ~Install();
        Install(const Install&) = delete;
        Install& operator=(const Install&) = delete;

    private:
        Installed<Platform> installed_;
    };
};

} // namespace engine
