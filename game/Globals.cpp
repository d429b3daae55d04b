/*
 * Gives the shared integers their one definition, with constant starting values set before any
 * constructor runs.
 */
#include "game/Globals.h"

std::int32_t MUSIC = 1;
std::int32_t HINTS = kStartingHints;
std::int32_t score = 0;
std::int32_t LEVEL = 0;
