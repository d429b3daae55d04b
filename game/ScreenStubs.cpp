// TEMPORARY: stand-ins for the screens that are still being written. Each
// screen removes its line here when its own source defines its factory; this
// file goes once all six exist.
#include "Screens.h"

namespace {
class StubScreen : public engine::Layer {};
} // namespace

