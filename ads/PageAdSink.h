// The page's side of the advertising bridge (the web build only): each
// request is handed to the page's own script (web/ads.js), which passes it
// to the host's ad service, window.bramblewickAds. The call returns at once;
// the page, not the game, hears when an advertisement covers the game.
#pragma once

#include "ads/AdBridge.h"

class PageAdSink : public AdSink {
public:
    void interstitialRequested(AdNetwork network) override;
    void bannerRequested(int position) override;
};
