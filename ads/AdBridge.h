// The game's way to the advertising services. The game only asks: it never
// waits for an advertisement, reads no result and never hides one.
//
// This is the desktop side: each request becomes one log line and a report
// to the sink (the harness's trace). The Android side, which hands the
// request to the activity, will sit behind the same two calls.
#pragma once

#include "engine/Installed.h"

#include <string_view>

enum class AdNetwork { AdMob, Chartboost };

// "AdMob" or "Chartboost".
std::string_view adNetworkName(AdNetwork network);

// Hears every advertising request, e.g. to record it.
class AdSink {
public:
    virtual ~AdSink() = default;
    virtual void interstitialRequested(AdNetwork network) = 0;
    virtual void bannerRequested(int position) = 0;
};

class AdBridge {
public:
    // A full-screen advertisement of the named network. Returns at once.
    static void showInterstitial(AdNetwork network);
    // A banner; the position is handed through unchanged (the game passes 0).
    static void showBanner(int position);

    // Where requests are reported besides the log, for as long as it lives
    // (without one: nowhere). One at a time: a second while one lives is
    // refused (std::logic_error).
    class Reporting {
    public:
        explicit Reporting(AdSink& sink);
        ~Reporting();
        Reporting(const Reporting&) = delete;
        Reporting& operator=(const Reporting&) = delete;

    private:
        engine::Installed<AdSink> installed_;
    };
};
