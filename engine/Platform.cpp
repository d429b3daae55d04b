/*
 * Keeps the installed platform in one file-local pointer, which current() returns and Install
 * hands to its guard.
 */
#include "engine/Platform.h"

namespace engine {

namespace {
Platform* installedPlatform = nullptr;
}

Platform* Platform::current() { return installedPlatform; }

Platform::Install::Install(Platform& platform) : installed_(installedPlatform, &platform, "a platform") {}
Platform::Install::~Install() = default;

} // namespace engine
