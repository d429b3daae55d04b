// One running game per origin. Every tab of the page keeps its own game,
// and each game writes its whole hint count into the one storage of the
// origin, so two games at once would lose what one of them earned.
//
// window.bramblewickTabs.claim() is a Promise that resolves when this tab
// may start its game; the page appends the game's script only then.
//  - The running game holds the Web Lock "bramblewick/game" for as long as
//    its tab plays it. A tab that finds it free takes it and starts.
//  - A tab that finds it held does not start: it shows "Bramblewick is open
//    in another tab." and a "Play here" button. Pressing it asks the holder,
//    over the BroadcastChannel "bramblewick/tabs", to let go, and waits for
//    the lock; when it comes, this tab's game starts and reads the stored
//    settings afresh. Of several tabs that press it, the last one wins.
//  - The holder, asked, sends its game to the background exactly as a hidden
//    page does (bw_page_set_covered, app/PageMain.cpp), shows the same
//    message and button over it and lets the lock go. Its game's state is
//    stale from then on, so its "Play here" reloads the page, which then
//    asks for the lock at once.
//  - A holder that closes (or reloads, or crashes) frees the lock by itself:
//    a tab already waiting for it after its "Play here" starts then; a tab
//    that only shows the message goes on offering "Play here", which then
//    starts it at once. No tab starts a game unasked.
// A browser without Web Locks or BroadcastChannel starts the game at once,
// as the page did before, with a console warning.
(function () {
  "use strict";
  const LOCK = "bramblewick/game";
  const CHANNEL = "bramblewick/tabs";
  // In this tab's session storage: the page was reloaded to play here.
  const PLAY_HERE = "bramblewick/play-here";
  // One bit of what covers the game (app/PageMain.cpp, bw_page_set_covered).
  const COVERED_BY_ANOTHER_TAB = 1;
  const MESSAGE = "Bramblewick is open in another tab.";

  // "new", then "waiting" (the message shown), "asking" (Play here pressed,
  // the lock not yet here), "playing" (the lock held), "stopped" (let go).
  let state = "new";
  let claimed = null, resolveClaim = null;
  let letGo = null; // ends the hold on the lock
  let asking = null; // aborts this tab's wait for the lock
  let channel = null;
  const me = Math.random().toString(36).slice(2) + Date.now().toString(36);

  let overlay = null, button = null;
  function show(buttonShown) {
    if (!overlay) {
      overlay = document.createElement("div");
      overlay.id = "another-tab";
      overlay.style.cssText = "position:fixed;inset:0;z-index:5;display:flex;flex-direction:column;" +
        "align-items:center;justify-content:center;text-align:center;";
      const text = document.createElement("p");
      text.style.cssText = "margin:0 0 1em;font-size:20px;letter-spacing:0.05em;";
      text.textContent = MESSAGE;
      button = document.createElement("button");
      button.id = "play-here";
      button.type = "button";
      button.textContent = "Play here";
      button.style.cssText = "font:inherit;font-size:20px;padding:0.5em 1.4em;cursor:pointer;color:#e8dcc0;" +
        "background:#3a2a14;border:2px solid #c89b3c;border-radius:9px;";
      button.addEventListener("click", playHere);
      overlay.append(text, button);
      document.body.appendChild(overlay);
    }
    // Over a stopped game its last picture shows through; over a page that
    // has not started one, nothing does (not its loading bar).
    overlay.style.background = state === "stopped" ? "rgba(0,0,0,0.88)" : "#000";
    overlay.style.display = "flex";
    button.style.visibility = buttonShown ? "visible" : "hidden";
  }
  function hide() { if (overlay) overlay.style.display = "none"; }

  // The lock is this tab's: hold it until asked to let go.
  function hold() {
    state = "playing";
    asking = null;
    hide();
    resolveClaim();
    return new Promise((resolve) => { letGo = resolve; });
  }

  // Asks the holder to let go and waits for the lock.
  function ask() {
    state = "asking";
    show(false);
    asking = new AbortController();
    navigator.locks.request(LOCK, { signal: asking.signal }, hold).catch(() => {});
    channel.postMessage({ letGo: me });
  }

  function playHere() {
    if (state === "waiting") {
      ask();
    } else if (state === "stopped") {
      try {
        sessionStorage.setItem(PLAY_HERE, "1");
      } catch (e) {
        // Without the session's storage the reloaded page asks again.
      }
      location.reload();
    }
  }

  // The game goes to the background and stays there; it may not have
  // started yet (its script still loading), then it is covered as it starts.
  function coverGame() {
    const game = window.Module;
    if (!game) return;
    if (game._bw_page_set_covered && window.bramblewickStartedAt !== undefined) {
      game._bw_page_set_covered(COVERED_BY_ANOTHER_TAB, 1);
      return;
    }
    const started = game.bramblewickStarted;
    game.bramblewickStarted = () => {
      if (started) started();
      game._bw_page_set_covered(COVERED_BY_ANOTHER_TAB, 1);
    };
  }

  function heard(event) {
    const from = event.data && event.data.letGo;
    if (!from || from === me) return;
    if (state === "playing") {
      coverGame();
      state = "stopped";
      show(true);
      letGo();
    } else if (state === "asking") {
      // A later press elsewhere: that tab plays, this one waits again.
      asking.abort();
      asking = null;
      state = "waiting";
      show(true);
    }
  }

  function start() {
    if (!navigator.locks || typeof BroadcastChannel !== "function") {
      console.warn("Bramblewick: this browser cannot keep the game to one tab; it starts here.");
      state = "playing";
      resolveClaim();
      return;
    }
    channel = new BroadcastChannel(CHANNEL);
    channel.onmessage = heard;
    let reloadedToPlay = false;
    try {
      reloadedToPlay = sessionStorage.getItem(PLAY_HERE) !== null;
      sessionStorage.removeItem(PLAY_HERE);
    } catch (e) {
      // No session storage: the tab starts as a new one.
    }
    if (reloadedToPlay) {
      ask();
      return;
    }
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (lock) return hold();
      state = "waiting";
      show(true);
      return null;
    });
  }

  window.bramblewickTabs = {
    claim() {
      if (!claimed) {
        claimed = new Promise((resolve) => { resolveClaim = resolve; });
        start();
      }
      return claimed;
    },
    // "new", "waiting", "asking", "playing" or "stopped", for the tests.
    get state() { return state; },
  };
})();
