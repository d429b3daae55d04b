// How much of the view a frame blends: the sum over its blended quads of
// the area each covers on screen, clipped to the view, in window areas
// (1.0 is the whole view once). A quad drawn without blending (an opaque
// picture) costs a plain copy and is left out. It is the figure that tells
// what a frame costs a renderer without a GPU, which pays for every blended
// pixel, however transparent.
#pragma once

#include "engine/DrawList.h"
#include "engine/Geometry.h"

namespace backend::null {

double blendedArea(const engine::DrawList& list, engine::Size view);

} // namespace backend::null
