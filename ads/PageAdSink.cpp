#include "ads/PageAdSink.h"

#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include <string>

namespace {
// The page's script may be missing (a host's own page): then the request is
// only the log line AdBridge wrote. Anything the page throws stays there.
// clang-format off
EM_JS(void, bw_page_ad_request, (const char* kind, const char* network, int position), {
    var calls = typeof window !== "undefined" ? window.bramblewickAdCalls : undefined;
    if (!calls) return;
    try {
        if (UTF8ToString(kind) === "interstitial") calls.interstitial(UTF8ToString(network));
        else calls.banner(position);
    } catch (e) {
        console.warn("AdBridge: the page's advertising failed: " + e);
    }
});
// clang-format on
} // namespace

void PageAdSink::interstitialRequested(AdNetwork network) {
    const std::string name(adNetworkName(network));
    bw_page_ad_request("interstitial", name.c_str(), 0);
}

void PageAdSink::bannerRequested(int position) { bw_page_ad_request("banner", "", position); }

#else

// Outside the web build there is no page: nothing to hand over.
void PageAdSink::interstitialRequested(AdNetwork) {}
void PageAdSink::bannerRequested(int) {}

#endif
