// The game's advertising requests, as the page hands them to its host.
//
// window.bramblewickAds is the host's ad service, an object of two calls:
//
//   showInterstitial(network)  a full-screen advertisement; network is
//                              "AdMob" or "Chartboost"
//   showBanner(position)       a banner; position is the integer the game
//                              passes (0), unchanged
//
// As it comes, each only logs the request (console.log) and shows nothing.
// A host puts its own service in its place, before this script runs (this
// file then leaves it as it is) or at any time after, since the page looks
// it up at every request:
//
//   <script>
//     window.bramblewickAds = {
//       showInterstitial(network) { return myAds.showFullScreen(network); },
//       showBanner(position) { myAds.showBanner(position); },
//     };
//   </script>
//
// A full-screen advertisement covers the game: showInterstitial returns a
// Promise (any thenable) that settles, fulfilled or rejected, when the
// advertisement is closed. Until then the game is in the background exactly
// as while the page is hidden: its clock stands still and its music pauses;
// after it, the game goes on and the music stays paused until the game
// itself starts it again, as after any trip to the background. Returning
// anything else says that nothing covers the game. A banner never covers it.
//
// The game never waits: each request reaches the host just after the game's
// frame that made it (a microtask), never inside it, and nothing the host
// returns or throws goes back to the game (a throw is a console warning).
(function () {
  "use strict";
  // One bit of what covers the game (app/PageMain.cpp, bw_page_set_covered).
  const COVERED_BY_AN_AD = 2;

  if (!window.bramblewickAds)
    window.bramblewickAds = {
      showInterstitial(network) { console.log(`bramblewickAds: showInterstitial ${network} (no ad service)`); },
      showBanner(position) { console.log(`bramblewickAds: showBanner ${position} (no ad service)`); },
    };

  // Full-screen advertisements still open; the game is covered while any is.
  let open = 0;
  function cover(on) {
    const game = window.Module;
    if (game && game._bw_page_set_covered) game._bw_page_set_covered(COVERED_BY_AN_AD, on ? 1 : 0);
  }

  function request(name, argument, covers) {
    queueMicrotask(() => {
      const ads = window.bramblewickAds;
      if (!ads || typeof ads[name] !== "function") return;
      let shown;
      try {
        shown = ads[name](argument);
      } catch (e) {
        console.warn(`bramblewickAds.${name}(${JSON.stringify(argument)}) failed: ${e}`);
        return;
      }
      if (!covers || !shown || typeof shown.then !== "function") return;
      if (open++ === 0) cover(true);
      const closed = () => { if (--open === 0) cover(false); };
      Promise.resolve(shown).then(closed, closed);
    });
  }

  // The game's calls (ads/PageAdSink.cpp).
  window.bramblewickAdCalls = {
    interstitial: (network) => request("showInterstitial", network, true),
    banner: (position) => request("showBanner", position, false),
  };
})();
