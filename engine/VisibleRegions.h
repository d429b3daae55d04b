// The parts of a picture that show anything. A sprite whose picture is
// mostly see-through (the line-up's bars over the cell: three fifths of
// its pixels have alpha 0) is drawn as a few quads over those parts
// instead of one over the whole, so that the transparent rest is not
// blended for nothing; what shows is the same.
#pragma once

#include "engine/Limits.h"
#include "engine/Texture.h"

#include <vector>

namespace engine {

// Whole tiles of kVisibleTile pixels (cut at the picture's edges), merged
// into rectangles, that together hold every pixel whose alpha is above 0.
// A tile is left out only when it and the pixels round it (one deep) are
// all transparent, so that smooth filtering at a rectangle's edge reads
// the same texels as it would over the whole picture. Empty, meaning "draw
// it whole", when leaving tiles out would not save a quarter of the area,
// when it would take more than kMostVisibleRegions quads, or for a picture
// smaller than kLeastSplitPixels (it costs little to blend whole); the
// three are in engine/Limits.h.
std::vector<PixelRect> visibleRegions(const Image& image);

// The box and the octagon round every pixel whose alpha is above 0, with the ring of
// texels a smooth filter reads round each (Texture.h); empty when nothing
// shows. One pass over the pixels.
VisibleOutline visibleOutline(const Image& image);

} // namespace engine
