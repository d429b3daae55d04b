#include "engine/Platform.h"

namespace engine {

namespace {
Platform* installedPlatform = nullptr;
}

void Platform::install(Platform* platform) { installedPlatform = platform; }
Platform* Platform::current() { return installedPlatform; }

} // namespace engine
