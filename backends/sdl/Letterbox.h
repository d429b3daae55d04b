// The view keeps the size chosen at launch; in a window of another shape the
// renderer scales it to fit, centred, with black bars.
#pragma once

#include "engine/Geometry.h"

namespace backend::sdl {

// Where the view lies in a drawing area of `output` pixels (origin top-left,
// y down): as large as fits with its shape kept, centred.
engine::Rect letterboxRect(engine::Size output, engine::Size view);

} // namespace backend::sdl
