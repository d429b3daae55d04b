/*
 * Writes what happens in the game as a trace of JSON records, one to a line. The event methods
 * work alike: leave when enabled() is false, let begin() stamp the time, frame and kind, add their
 * own fields and hand the record to write(), which flushes it. touch() and viewInput() also tell a
 * listener, whether or not a trace is written. A failed write goes through fail(), which sets
 * failed_, and close() returns the verdict. describeState() and describeNodes() fill a record
 * without writing it.
 */
#include "app/TraceWriter.h"

#include "app/ScriptReader.h"
#include "engine/DecimalText.h"
#include "engine/Layer.h"
#include "engine/Stage.h"
#include "game/Globals.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Record = TraceWriter::Record;

Record point(engine::Point p) { return Record::array({traceNumber(p.x), traceNumber(p.y)}); }

// The running screen's members, by their names in the game.
class MemberRecord : public engine::MemberWriter {
public:
    // Keeps a reference, so the record must outlive this writer. A name added twice keeps its last
    // value.
    explicit MemberRecord(Record& out) : out_(out) {}
    void add(std::string_view name, int value) override { out_[std::string(name)] = value; }
    void add(std::string_view name, bool value) override { out_[std::string(name)] = value; }
    void add(std::string_view name, float value) override { out_[std::string(name)] = traceNumber(value); }
    void add(std::string_view name, engine::Point value) override { out_[std::string(name)] = point(value); }
    void add(std::string_view name, std::span<const int> values) override {
        out_[std::string(name)] = Record(std::vector<int>(values.begin(), values.end()));
    }

private:
    Record& out_;
};

Record describeNode(engine::Node& node, const engine::Layer& layer) {
    const engine::NodeInfo info = node.describe();
    Record r;
    r["name"] = node.name();
    r["type"] = info.type;
    // Left out when empty, unlike a label's text, which is written even when it is empty.
    if (!info.file.empty()) r["file"] = info.file;
    if (info.type == "label") r["text"] = info.text;
    r["x"] = traceNumber(node.x());
    r["y"] = traceNumber(node.y());
    r["anchorX"] = traceNumber(node.anchor().x);
    r["anchorY"] = traceNumber(node.anchor().y);
    r["scaleX"] = traceNumber(node.scaleX());
    r["scaleY"] = traceNumber(node.scaleY());
    r["rotation"] = traceNumber(node.rotation());
    r["skewX"] = traceNumber(node.skewX());
    r["skewY"] = traceNumber(node.skewY());
    r["opacity"] = node.opacity();
    r["visible"] = node.isVisible();
    r["z"] = node.z();
    // Worked out in the layer's space, unlike x and y, which are the node's own values, so boxes
    // of nodes at different depths can be compared.
    const engine::Rect box = node.boxIn(&layer);
    r["box"] = Record::array({traceNumber(box.origin.x), traceNumber(box.origin.y),
                              traceNumber(box.size.width), traceNumber(box.size.height)});
    const engine::Color c = node.color();
    r["color"] = Record::array({c.r, c.g, c.b});
    // A negative percent is left out; 0 is written.
    if (info.percent >= 0) r["percent"] = traceNumber(info.percent);
    return r;
}

} // namespace

// A plain cast would show binary noise: 0.1f widened to double prints as 0.10000000149011612.
double traceNumber(float value) { return engine::shortestDecimal(value); }

TraceWriter::TraceWriter() = default;

// The result is lost here; a caller that needs it calls close() first.
TraceWriter::~TraceWriter() { close(); }

bool TraceWriter::open(const std::string& path, std::string* error) {
    if (path == "-") {
        // Standard output is borrowed: with ownsOut_ false, close() flushes it but does not close
        // it.
        out_ = stdout;
        ownsOut_ = false;
        name_ = "standard output";
        // A closed standard output would be handed to the next file the
        // game opens, and the trace would land in it.
        if (fcntl(STDOUT_FILENO, F_GETFD) == -1) fail(errno);
        // Still true when the check above failed: that failure is told through failed_, not
        // through the error text.
        return true;
    }
    // Mode "w" empties a file that is already there.
    out_ = std::fopen(path.c_str(), "w");
    if (!out_) {
        if (error) *error = path + ": cannot write the trace: " + std::strerror(errno);
        return false;
    }
    ownsOut_ = true;
    name_ = path;
    return true;
}

bool TraceWriter::close() {
    // A second call finds out_ null and just repeats the verdict.
    if (!out_) return !failed_;
    // Flushed on its own because a borrowed stream is not closed below, and its last error would
    // go unseen.
    if (!failed_ && std::fflush(out_) != 0) fail(errno);
    // fclose() runs even after a failure, so the file is released; its own error is reported only
    // when there was none before.
    if (ownsOut_ && std::fclose(out_) != 0 && !failed_) fail(errno);
    out_ = nullptr;
    ownsOut_ = false;
    return !failed_;
}

void TraceWriter::fail(int error) {
    failed_ = true;
    // EIO takes the place of an errno of 0, so the message does not read as success.
    std::fprintf(stderr, "bramblewick: cannot write the trace to %s: %s\n", name_.c_str(),
                 std::strerror(error != 0 ? error : EIO));
}

Record TraceWriter::begin(std::string_view ev) const {
    // The time counts skipped frames and the frame number does not: 120 frames run and 60 skipped
    // give t 3.0 and frame 120. Without a stage the count is 0.
    const std::int64_t frames = stage_ ? static_cast<std::int64_t>(stage_->frameCount()) : 0;
    Record r;
    r["t"] = static_cast<double>(frames + skippedFrames_) / 60.0;
    r["frame"] = frames;
    r["ev"] = ev;
    return r;
}

void TraceWriter::write(const Record& record) {
    // Text from outside (script lines, file names) may be any bytes; they
    // are replaced rather than allowed to stop the trace.
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    // Each record is on its way at once, so a reader following the trace
    // (or a run that is killed) sees everything up to the last event, and
    // a trace that cannot be written is known at the record it lost.
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) fail(errno);
}

void TraceWriter::screenBuilt(std::string_view screenName) {
    if (!enabled()) return;
    Record r = begin("screen");
    r["name"] = screenName;
    write(r);
}

void TraceWriter::touch(engine::TouchPhase phase, engine::Point location, bool claimed,
                        std::string_view ignored) {
    // Comes before the check, so the listener hears touches when no trace is written, and also
    // those a script makes in the background.
    if (touchListener_) touchListener_(phase, location);
    if (!enabled()) return;
    Record r = begin("touch");
    r["phase"] = phaseWord(phase);
    r["x"] = traceNumber(location.x);
    r["y"] = traceNumber(location.y);
    r["claimed"] = claimed;
    if (!ignored.empty()) r["ignored"] = ignored;
    write(r);
}

void TraceWriter::viewInput(const engine::ViewInput& input, std::string_view ignored) {
    if (viewInputListener_) viewInputListener_(input);
    if (!enabled()) return;
    using Kind = engine::ViewInput::Kind;
    // Filled in the switch, as the kind of input decides the record's kind.
    Record r;
    switch (input.kind) {
    case Kind::SecondTouch:
        // The first finger's touch records, with the finger's number.
        r = begin("touch");
        r["phase"] = phaseWord(input.phase);
        r["x"] = traceNumber(input.point.x);
        r["y"] = traceNumber(input.point.y);
        // Fixed, since this method is not told whether anything claimed the touch.
        r["claimed"] = false;
        r["finger"] = 2;
        break;
    case Kind::Zoom:
        r = begin("zoom");
        r["factor"] = traceNumber(input.factor);
        r["x"] = traceNumber(input.point.x);
        r["y"] = traceNumber(input.point.y);
        break;
    case Kind::Pan:
        r = begin("pan");
        // For a pan the point is a distance, not a place.
        r["dx"] = traceNumber(input.point.x);
        r["dy"] = traceNumber(input.point.y);
        break;
    case Kind::Key:
        r = begin("key");
        r["key"] = zoomKeyWord(input.key);
        break;
    }
    if (!ignored.empty()) r["ignored"] = ignored;
    write(r);
}

void TraceWriter::view(const engine::ZoomView& view) {
    if (!enabled()) return;
    Record r = begin("view");
    r["zoom"] = traceNumber(view.zoom);
    r["panX"] = traceNumber(view.pan.x);
    r["panY"] = traceNumber(view.pan.y);
    write(r);
}

void TraceWriter::transition(std::string_view to, float duration) {
    if (!enabled()) return;
    Record r = begin("transition");
    r["to"] = to;
    r["duration"] = traceNumber(duration);
    write(r);
}

void TraceWriter::log(std::string_view tag, std::string_view text) {
    if (!enabled()) return;
    Record r = begin("log");
    r["tag"] = tag;
    r["text"] = text;
    write(r);
}

void TraceWriter::effect(std::string_view file) {
    if (!enabled()) return;
    Record r = begin("effect");
    r["file"] = file;
    write(r);
}

void TraceWriter::effects(std::string_view op) {
    if (!enabled()) return;
    Record r = begin("effects");
    r["op"] = op;
    write(r);
}

void TraceWriter::music(std::string_view op, std::string_view file, bool loop) {
    if (!enabled()) return;
    Record r = begin("music");
    r["op"] = op;
    // Other operations are recorded without file and loop, whatever was passed.
    if (op == "play") {
        r["file"] = file;
        r["loop"] = loop;
    }
    write(r);
}

void TraceWriter::store(std::string_view op, std::string_view key, std::optional<int> value) {
    if (!enabled()) return;
    Record r = begin("store");
    r["op"] = op;
    if (!key.empty()) r["key"] = key;
    // Tests whether there is a value, not what it is, so a 0 is written too.
    if (value) r["value"] = *value;
    write(r);
}

void TraceWriter::interstitialRequested(AdNetwork network) {
    if (!enabled()) return;
    Record r = begin("ad");
    r["call"] = "showInterstitial";
    r["network"] = adNetworkName(network);
    write(r);
}

void TraceWriter::bannerRequested(int position) {
    if (!enabled()) return;
    Record r = begin("ad");
    r["call"] = "showBanner";
    r["position"] = position;
    write(r);
}

void TraceWriter::error(std::string_view text) {
    if (!enabled()) return;
    Record r = begin("error");
    r["text"] = text;
    write(r);
}

void TraceWriter::state(const engine::Stage& stage) {
    if (!enabled()) return;
    Record r = begin("state");
    describeState(stage, r);
    write(r);
}

void TraceWriter::describeState(const engine::Stage& stage, Record& r) {
    const engine::Scene* scene = stage.runningScene();
    const engine::Layer* layer = stage.runningLayer();
    // Without a scene or layer the fields that need one are left out, but members is written all
    // the same.
    if (scene) r["screen"] = scene->screenName();
    // These four come straight from the game's globals, as they stand at the time of the call.
    r["MUSIC"] = MUSIC;
    r["HINTS"] = HINTS;
    r["score"] = score;
    r["LEVEL"] = LEVEL;
    r["paused"] = stage.isPaused();
    r["fading"] = stage.isFading();
    if (layer) r["touchEnabled"] = layer->isTouchEnabled();
    // Made an object from the start: a default record is null, and would stay so if the layer
    // added nothing.
    Record members = Record::object();
    if (layer) {
        MemberRecord writer(members);
        layer->dumpMembers(writer);
    }
    r["members"] = std::move(members);
}

void TraceWriter::nodes(const engine::Stage& stage) {
    if (!enabled()) return;
    Record r = begin("nodes");
    describeNodes(stage, r);
    write(r);
}

void TraceWriter::describeNodes(const engine::Stage& stage, Record& r) {
    engine::Scene* scene = stage.runningScene();
    engine::Layer* layer = stage.runningLayer();
    if (scene) r["screen"] = scene->screenName();
    // Gives an empty array rather than null when there is no layer.
    Record list = Record::array();
    if (layer)
        layer->forEachDescendant([&](engine::Node& node) { list.push_back(describeNode(node, *layer)); });
    r["nodes"] = std::move(list);
}
