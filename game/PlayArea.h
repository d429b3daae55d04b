// The play screen's bands, in units of the 768-high design layout. Along the
// bottom runs the bottom band (y up to kBottomBandTop), along the top the top
// band (y from kTopBandBottom), where the panel, its icons and the buttons
// stand; between them lies the play area. A tap on either line or beyond it
// reaches the buttons only: it never finds an object and never costs points.
// The play screen tests its taps against these lines, and the harness's
// player keeps its object taps between them.
#pragma once

namespace play_area {

inline constexpr float kBottomBandTop = 90;
inline constexpr float kTopBandBottom = 630;

} // namespace play_area
