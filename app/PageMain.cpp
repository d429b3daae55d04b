// The game's entry point in a browser page: no command line, the assets
// mounted at /assets by the page as its packs arrive (the loading screen's
// before main() runs), the settings in the browser's storage. The
// browser owns the loop: main() launches the game and hands it one frame at
// a time on the animation frame, then returns; what it made lives on with
// the page, which is never taken down.
#include "ads/PageAdSink.h"
#include "app/Launch.h"
#include "app/PagePacks.h"
#include "app/TraceWriter.h"
#include "backends/sdl/MainLoop.h"
#include "backends/web/WebPlatform.h"
#include "engine/AudioDevice.h"
#include "engine/Log.h"
#include "engine/Stage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Page {
    TraceWriter trace; // never opened: the clock of the nodes' records
    PageAdSink ads;    // the advertising requests, to the page's script
    // The log goes to the trace, which writes nothing, and to the console.
    Launch launch{&trace};
    std::unique_ptr<backend::sdl::FrameLoop> loop;
    std::string nodesText;
    PagePacks packs{askForPacks};

    // The page hears which packs the game waits for, most needed first.
    static void askForPacks(const std::vector<std::string>& names);
    // The game is in the background while the page is hidden or anything
    // covers it (bw_page_set_covered), whichever comes or goes first.
    bool hidden = false;
    int coveredBy = 0;
    bool inFrame = false;
    // The canvas's platform, whose drawing follows the page's layout.
    backend::web::Platform* canvas = nullptr;
};
// The one page, made by main() and kept for as long as the page is open.
Page* thePage = nullptr;

// The largest 4:3 view, in CSS pixels, that fits the page when it opens; it
// keeps that size as a window does, and its drawing follows the canvas's
// size on a resize (bw_page_layout_changed).
// clang-format off
EM_JS(int, bw_page_view_width, (), { return Module.bramblewickView ? Module.bramblewickView.width : 1024; });
EM_JS(int, bw_page_view_height, (), { return Module.bramblewickView ? Module.bramblewickView.height : 768; });
EM_JS(void, bw_page_started, (), {
    if (Module.bramblewickStarted) Module.bramblewickStarted();
});
// A comma-separated list of pack names.
EM_JS(void, bw_page_wait_for, (const char* names), {
    if (Module.bramblewickWaitFor) Module.bramblewickWaitFor(UTF8ToString(names).split(","));
});
EM_JS(void, bw_page_waited, (), {
    if (Module.bramblewickWaited) Module.bramblewickWaited();
});
// clang-format on

void Page::askForPacks(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ",") + name;
    bw_page_wait_for(list.c_str());
}

// A change told during a frame (a page's script called from inside it)
// waits for the frame's end, so that no step runs in the background.
void applyBackground(Page& page) {
    if (page.loop && !page.inFrame) page.loop->setBackground(page.hidden || page.coveredBy != 0);
}

void pageFrame(void* data) {
    auto* page = static_cast<Page*>(data);
    page->inFrame = true;
    const bool going = page->loop->frame();
    page->inFrame = false;
    if (!going) {
        emscripten_cancel_main_loop();
        return;
    }
    applyBackground(*page);
}

// The browser stops the animation frames of a hidden page, so its frame
// loop would hear of it only once it is shown again: the page's own event
// tells the game at once.
EM_BOOL pageVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    auto* page = static_cast<Page*>(data);
    page->hidden = event->hidden != 0;
    applyBackground(*page);
    return EM_FALSE;
}

int runPage() {
    auto* page = new Page;
    thePage = page;
    const engine::Size viewSize(static_cast<float>(std::max(64, bw_page_view_width())),
                                static_cast<float>(std::max(48, bw_page_view_height())));
    std::string error;
    std::unique_ptr<backend::web::Platform> created = backend::web::Platform::create(viewSize, &error);
    if (!created) {
        std::fprintf(stderr, "bramblewick: the canvas cannot open (%s)\n", error.c_str());
        return Launch::kNoWindow;
    }
    backend::web::Platform* canvas = created.get();
    page->canvas = canvas;
    page->launch.installPlatform(std::move(created));
    page->launch.reportAdsTo(page->ads);
    engine::logLine("main", "Bramblewick native code loaded");
    GameApp& app = page->launch.makeApp();
    engine::StageConfig config;
    config.assetRoot = "/assets";
    config.settingsFolder = "browser"; // one store per page, whatever the name
    engine::Stage& stage = page->launch.makeStage(config, &page->trace);
    page->trace.attach(&stage);
    app.glContextAttributes();
    if (!app.onLaunch()) {
        std::fprintf(stderr, "bramblewick: the canvas cannot open (%s)\n", canvas->viewError().c_str());
        return Launch::kNoWindow;
    }
    backend::sdl::LoopHooks hooks;
    hooks.lifecycle = [page](bool, std::int64_t stepsAway) { page->trace.addSkippedFrames(stepsAway); };
    hooks.holdTouchDown = [page, &stage](engine::Point at) { return page->packs.holdTouchDown(stage, at); };
    hooks.holdStep = [page, &stage] { return page->packs.holdStep(stage); };
    page->loop =
        backend::sdl::FrameLoop::create(stage, std::move(hooks), backend::sdl::FrameLoop::Visibility::Caller);
    if (!page->loop) return Launch::kNoWindow;
    emscripten_set_visibilitychange_callback(page, EM_FALSE, pageVisibility);
    bw_page_started();
    emscripten_set_main_loop_arg(pageFrame, page, 0, EM_FALSE);
    return 0;
}

} // namespace

// The page covers the game or uncovers it; `by` is one bit of who covers
// it (1: another tab of the page plays the game, web/tabs.js; 2: a
// full-screen advertisement shows, web/ads.js; 4: a phone held upright is
// asked to turn, web/index.html). While any covers it the game
// is in the background exactly as while the page is hidden: the frame loop
// stopped, the music paused, and the music left paused when it comes back.
extern "C" EMSCRIPTEN_KEEPALIVE void bw_page_set_covered(int by, int covered) {
    if (!thePage) return;
    thePage->coveredBy = covered ? (thePage->coveredBy | by) : (thePage->coveredBy & ~by);
    applyBackground(*thePage);
}

// The page has laid the canvas out again (a turn, the address bar, a
// resize, the full screen): the drawing follows it, the view and the
// game's state as they were.
extern "C" EMSCRIPTEN_KEEPALIVE void bw_page_layout_changed() {
    if (thePage && thePage->canvas) thePage->canvas->followCanvas();
}

// For the page's tests: the running screen's nodes, as the trace's "nodes"
// record, with its "state" record, whether the game is in the background
// (and what covers it) and what the sound device says of the music.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bw_page_nodes() {
    engine::Stage* stage = thePage ? thePage->launch.stage() : nullptr;
    if (!stage) return "null";
    TraceWriter::Record record = TraceWriter::Record::object();
    TraceWriter::describeNodes(*stage, record);
    TraceWriter::Record state = TraceWriter::Record::object();
    TraceWriter::describeState(*stage, state);
    record["state"] = std::move(state);
    record["frame"] = stage->frameCount();
    record["runningTicks"] = stage->runningTime();
    record["frameLoopRunning"] = stage->isFrameLoopRunning();
    record["background"] = thePage->loop && thePage->loop->inBackground();
    // Held for a pack the next screen needs.
    record["held"] = thePage->loop && thePage->loop->held();
    record["coveredBy"] = thePage->coveredBy;
    // The sound device's own word, not the game's wish: paused is paused.
    engine::AudioDevice& sound = stage->audio().device();
    record["music"] = sound.currentMusic();
    record["musicPlaying"] = sound.isMusicPlaying();
    thePage->nodesText = record.dump();
    return thePage->nodesText.c_str();
}

// The page has mounted a pack's files under /assets; a game held for it goes
// on once all it waits for is in.
extern "C" EMSCRIPTEN_KEEPALIVE void bw_page_pack_arrived(const char* name) {
    if (!thePage || !name) return;
    thePage->packs.arrived(name);
    if (thePage->loop && thePage->loop->held() && thePage->packs.missing().empty()) {
        thePage->loop->resume();
        bw_page_waited();
    }
}

int main() { return runPage(); }
