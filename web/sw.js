// The page's service worker: the game playable offline after one visit.
// The build writes build-web/sw.js from this file (tools/web_sw.py), the
// site's list in place of the default below: its version (a hash of every
// file's content), the core (what the page needs to start) and the packs
// (the downloads the page fetches as it goes).
//
// One cache a build, "bramblewick-<version>". A new build's worker fills its
// own cache and then waits: it takes over only once every page of the old
// build has closed, so no page is ever served half one build and half the
// other. It never skips the wait.
"use strict";

const SITE = /*@SITE@*/ { "version": "unbuilt", "core": [], "packs": [] };
const PREFIX = "bramblewick-";
const CACHE = PREFIX + SITE.version;
const scope = self.registration.scope;
const absolute = (name) => new URL(name, scope).href;
const CORE = new Set(SITE.core.map(absolute));
const PACKS = new Set(SITE.packs.map(absolute));
const INDEX = absolute("index.html");
const START = new Set([scope, INDEX]);
const listed = (url) => CORE.has(url) || PACKS.has(url);

self.addEventListener("install", (event) => {
  // Each file checked with the host, so that nothing of an older build
  // slips in from the browser's own cache, yet one the page has just
  // downloaded costs no second download (the host answers "not modified").
  // One missing file fails the whole install and the old build stays.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(SITE.core.map((name) => new Request(absolute(name), { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// A listed file from the network into the cache, only whole and only a 200.
async function fetchAndKeep(cache, request) {
  const response = await fetch(request);
  if (response.status === 200 && response.type === "basic") await cache.put(request, response.clone());
  return response;
}

async function cacheFirst(event, url) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(url);
  if (hit) return hit;
  const response = await fetch(event.request);
  if (response.status === 200 && response.type === "basic")
    event.waitUntil(cache.put(url, response.clone()).catch((e) =>
      console.warn(`Bramblewick: ${url} not kept for offline play: ${e}`)));
  return response;
}

// Any other page of the site from the network; offline, the start page
// instead, at its own address so that the files it names are found.
async function navigate(event) {
  try {
    return await fetch(event.request);
  } catch (offline) {
    if (await caches.match(INDEX, { cacheName: CACHE })) return Response.redirect(scope, 302);
    throw offline;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || request.headers.has("range")) return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  url.hash = "";
  if (request.mode === "navigate" && START.has(url.origin + url.pathname)) {
    // The start page is this build's, as every file it loads.
    event.respondWith(cacheFirst(event, INDEX));
  } else if (listed(url.href)) {
    event.respondWith(cacheFirst(event, url.href));
  } else if (request.mode === "navigate") {
    event.respondWith(navigate(event));
  }
});

// The page's files fetched before this worker controlled it (the first
// visit): those in the list are put in the cache, from the browser's own
// cache where they still are.
self.addEventListener("message", (event) => {
  const data = event.data || {};
  if (data.type !== "fetched" || !Array.isArray(data.urls)) return;
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const raw of data.urls) {
      let url;
      try {
        url = new URL(String(raw), scope).href;
      } catch (bad) {
        continue;
      }
      if (!listed(url) || (await cache.match(url))) continue;
      try {
        await fetchAndKeep(cache, new Request(url));
      } catch (failed) {
        console.warn(`Bramblewick: ${url} not kept for offline play: ${failed}`);
      }
    }
  })());
});
