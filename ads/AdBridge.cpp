#include "ads/AdBridge.h"

#include "engine/Log.h"

namespace {
// Requests are logged under a tag of their own, so that the game's own
// debug lines stay as the game writes them.
constexpr const char* kAdLogTag = "AdBridge";
AdSink* gSink = nullptr;
} // namespace

std::string_view adNetworkName(AdNetwork network) {
    switch (network) {
    case AdNetwork::AdMob:
        return "AdMob";
    case AdNetwork::Chartboost:
        return "Chartboost";
    }
    return "unknown";
}

void AdBridge::showInterstitial(AdNetwork network) {
    const std::string_view name = adNetworkName(network);
    engine::logLine(kAdLogTag, "showInterstitial %.*s", static_cast<int>(name.size()), name.data());
    if (gSink) gSink->interstitialRequested(network);
}

void AdBridge::showBanner(int position) {
    engine::logLine(kAdLogTag, "showBanner %d", position);
    if (gSink) gSink->bannerRequested(position);
}

AdBridge::Reporting::Reporting(AdSink& sink) : installed_(gSink, &sink, "an advertising sink") {}
AdBridge::Reporting::~Reporting() = default;
