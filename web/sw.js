// Keeps the game's files for play without a network. make-site.py fills in the version (a hash
// of every file) and the list; a new version is fetched and swapped in on a later online visit.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "akshar-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // Revalidated, not fetched again: the page has just downloaded these same files.
      .then((c) => c.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("akshar-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;  // downloads of the game go to the network
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === null) return;
  if (path === "" || req.mode === "navigate") path = "index.html";
  if (!FILES.includes(path)) return;
  event.respondWith(
    caches.open(CACHE)
      .then((c) => c.match(path))
      .then((hit) => hit || fetch(req)));
});
