// The four values every screen shares. They are plain process-wide integers,
// read and written directly on the engine's one thread; there is no
// game-state object and there are no accessors.
#pragma once

#include <cstdint>

// The sound switch: 1 = sound on, 0 = sound off. 1 at launch.
extern std::int32_t MUSIC;
// Hints the player can spend. Stored under "get_Hints" whenever it changes,
// and read back from there at launch (2 when the store has none).
extern std::int32_t HINTS;
// The score of the level being played. 0 at launch.
extern std::int32_t score;
// The level being played, 1 to 10; 0 = no level chosen. 0 at launch.
extern std::int32_t LEVEL;

// The store key of the hint count.
inline constexpr const char* kHintsKey = "get_Hints";
// Hints a player starts with before anything is stored.
inline constexpr std::int32_t kStartingHints = 2;
