// Everything observable that the engine does is reported to one observer;
// the headless harness writes it as a trace. The engine never writes trace
// records itself, and the default observer ignores everything.
#pragma once

#include "engine/Touch.h"
#include "engine/ViewInput.h"

#include <optional>
#include <string_view>

namespace engine {

class Observer {
public:
    virtual ~Observer() = default;
    virtual void screenBuilt(std::string_view /*screenName*/) {}
    virtual void touch(TouchPhase, Point /*location*/, bool /*claimed*/, std::string_view /*ignored*/) {}
    // View input as the stage delivers it (the second finger, a zoom, a
    // pan, a zoom key); ignored: "fade" when the stage dropped it, else empty.
    virtual void viewInput(const ViewInput&, std::string_view /*ignored*/) {}
    // The running screen's view changed (a zoom, a pan, a new screen).
    virtual void view(const ZoomView&) {}
    virtual void transition(std::string_view /*to*/, float /*duration*/) {}
    virtual void log(std::string_view /*tag*/, std::string_view /*text*/) {}
    virtual void effect(std::string_view /*file*/) {}
    virtual void effects(std::string_view /*op: stop, resume*/) {}
    // op: play, pause, resume, stop; file and loop only with play.
    virtual void music(std::string_view /*op*/, std::string_view /*file*/, bool /*loop*/) {}
    // op: get, set, flush.
    virtual void store(std::string_view /*op*/, std::string_view /*key*/, std::optional<int> /*value*/) {}
};

} // namespace engine
