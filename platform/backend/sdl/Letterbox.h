// The view keeps the size chosen at launch; in a window of another shape it
// is scaled to fit, centred, with black bars. These map between the window's
// pixels and the view's screen coordinates.
#pragma once

#include "engine/Geometry.h"

namespace backend::sdl {

// Where the view lies in a drawing area of `output` pixels (origin top-left,
// y down): as large as fits with its shape kept, centred.
engine::Rect letterboxRect(engine::Size output, engine::Size view);

// A point in output pixels (origin top-left, y down) in the view's screen
// coordinates (origin bottom-left, y up), unrounded. Points in the bars lie
// outside 0..view size.
engine::Point outputToScreen(engine::Point outputPoint, const engine::Rect& letterbox, engine::Size view);

} // namespace backend::sdl
