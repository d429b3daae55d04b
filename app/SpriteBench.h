// --bench sprites N [FILE]: instead of the game, N sprites of one image (FILE
// in the asset folder, "Bullet.png" unless told) move across the view, and
// the mean and median frame times after a warm-up are printed as one JSON
// line on standard output. In the window it draws for real (vsync off), so
// the engine can be set beside other engines and beside bench/bare_sprites,
// the same picture drawn by a bare SDL loop; headless it measures the
// engine's own cost with the chosen drawing device.
#pragma once

#include <string>

// The platform must be installed; `device` names it in the output ("window"
// asks SDL for its renderer's name). Returns the exit status: kNoPicture when
// the asset folder has no such file.
int runSpriteBench(int sprites, const std::string& image, const std::string& assetRoot,
                   const std::string& device);

// The same status as a refused command line: the picture was named on it.
constexpr int kNoPicture = 2;
