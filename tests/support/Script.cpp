#include "tests/support/Script.h"

#include <cstdio>

namespace bwtest {

std::string waitSeconds(double seconds) {
    char line[64];
    std::snprintf(line, sizeof line, "wait %.6f\n", seconds);
    return line;
}

std::string waitFrames(int frames) { return waitSeconds(frames / 60.0); }

std::string touchLine(std::string_view verb, Point p) {
    // Nine digits hold a float exactly; the game reads the numbers as floats.
    char line[96];
    std::snprintf(line, sizeof line, "%.*s %.9g %.9g\n", static_cast<int>(verb.size()), verb.data(),
                  static_cast<double>(static_cast<float>(p.x)), static_cast<double>(static_cast<float>(p.y)));
    return line;
}

} // namespace bwtest
