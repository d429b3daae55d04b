// The trace: every observable event of a run as one JSON object a line, each
// with `t` (seconds of the script's clock), `frame` (frames run so far) and
// `ev`. It hears the engine as its observer and the advertising bridge as its
// sink; the harness adds its own records (error, state, nodes).
#pragma once

#include "ads/AdBridge.h"
#include "engine/Observer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Stage;
}

class TraceWriter : public engine::Observer, public AdSink {
public:
    using Record = nlohmann::ordered_json;

    TraceWriter();
    ~TraceWriter() override;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Exit status of a run whose trace could not be written in full.
    static constexpr int kWriteFailed = 1;

    // "-" writes to standard output. Returns false, with the reason in
    // *error, when the file cannot be opened.
    bool open(const std::string& path, std::string* error);
    bool enabled() const { return out_ != nullptr && !failed_; }
    // Whether a record could not be written (a full disk, a reader gone,
    // a closed standard output). The first failure is told at once in one
    // line on standard error; from then on nothing more is written, and
    // the run should end with kWriteFailed.
    bool failed() const { return failed_; }
    // Flushes and closes the file; false when the trace has failed.
    bool close();

    // The clock: frames come from the stage; frames that a wait in the
    // background skipped count toward `t` only.
    void attach(const engine::Stage* stage) { stage_ = stage; }
    void addSkippedFrames(std::int64_t frames) { skippedFrames_ += frames; }
    std::int64_t skippedFrames() const { return skippedFrames_; }
    // Hears every touch the stage delivers, as the touch record does, also
    // when no trace is written (a recording of the run).
    using TouchListener = std::function<void(engine::TouchPhase, engine::Point)>;
    void setTouchListener(TouchListener listener) { touchListener_ = std::move(listener); }
    // The same for the view's input (the second finger, zooms, pans, keys).
    using ViewInputListener = std::function<void(const engine::ViewInput&)>;
    void setViewInputListener(ViewInputListener listener) { viewInputListener_ = std::move(listener); }

    // engine::Observer
    void screenBuilt(std::string_view screenName) override;
    void touch(engine::TouchPhase phase, engine::Point location, bool claimed,
               std::string_view ignored) override;
    void viewInput(const engine::ViewInput& input, std::string_view ignored) override;
    void view(const engine::ZoomView& view) override;
    void transition(std::string_view to, float duration) override;
    void log(std::string_view tag, std::string_view text) override;
    void effect(std::string_view file) override;
    void effects(std::string_view op) override;
    void music(std::string_view op, std::string_view file, bool loop) override;
    void store(std::string_view op, std::string_view key, std::optional<int> value) override;

    // AdSink
    void interstitialRequested(AdNetwork network) override;
    void bannerRequested(int position) override;

    // The harness's own records.
    void error(std::string_view text);
    void state(const engine::Stage& stage);
    void nodes(const engine::Stage& stage);
    // The fields of a "state" record, added to record.
    static void describeState(const engine::Stage& stage, Record& record);
    // The fields of a "nodes" record, the running screen and its nodes,
    // added to record (for a page's tests as well).
    static void describeNodes(const engine::Stage& stage, Record& record);

private:
    Record begin(std::string_view ev) const;
    void write(const Record& record);
    void fail(int error);

    std::FILE* out_ = nullptr;
    std::string name_; // as the failure names it
    bool failed_ = false;
    bool ownsOut_ = false;
    const engine::Stage* stage_ = nullptr;
    std::int64_t skippedFrames_ = 0;
    TouchListener touchListener_;
    ViewInputListener viewInputListener_;
};

// A float as JSON shows it best: the shortest decimal that reads back as the
// same float (0.1f is 0.1, not 0.10000000149011612).
double traceNumber(float value);
