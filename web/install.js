// The page installable and playable offline: it registers the service
// worker (sw.js) and asks the browser to keep the game's storage.
//
// On the first visit the worker controls the page only once it has
// activated, so what the page fetched before went past it. The loader calls
// window.bramblewickInstall.fetched(url) for each file it fetched whole;
// once a worker is active, it is asked to keep those of them in its list.
"use strict";
(function () {
  const waiting = new Set();
  let worker = null;

  function send() {
    if (!worker || waiting.size === 0) return;
    worker.postMessage({ type: "fetched", urls: [...waiting] });
    waiting.clear();
  }

  window.bramblewickInstall = {
    fetched(url) {
      try {
        waiting.add(new URL(String(url), location.href).href);
      } catch (e) {
        console.log(`Bramblewick: not an address to keep: ${String(url)}`);
        return;
      }
      send();
    },
  };

  // Registered once the page has loaded, so that the worker's downloads do
  // not slow the page's own on a first visit.
  if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").catch((e) => console.log(`Bramblewick: no offline play: ${e}`));
    });
    navigator.serviceWorker.ready.then((registration) => {
      worker = registration.active;
      send();
    });
  }

  // Asked once: the browser may then keep the game's saved state and cache
  // when its storage runs short.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(
      (kept) => console.log(`Bramblewick: persistent storage ${kept ? "granted" : "not granted"}`),
      (e) => console.log(`Bramblewick: persistent storage not asked: ${e}`));
  }
})();
