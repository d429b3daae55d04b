/*
 * Supplies random numbers from a source chosen at compile time through BW_HAVE_ARC4RANDOM.
 */
#include "game/Random.h"

#include <cstdlib>

#if defined(__APPLE__) || defined(__ANDROID__) || defined(__FreeBSD__) || defined(__OpenBSD__) ||            \
    defined(__NetBSD__) || defined(__DragonFly__) ||                                                         \
    (defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 36)))
#define BW_HAVE_ARC4RANDOM 1
#else
#include <random>
#endif

std::uint32_t arc4randomNumber() {
#ifdef BW_HAVE_ARC4RANDOM
    return arc4random();
#else
    static std::mt19937 generator{std::random_device{}()};
    // The generator's result type may be wider than 32 bits, but its values fit, so the cast loses
    // nothing.
    return static_cast<std::uint32_t>(generator());
#endif
}
