// Keeps the game's files for play without a network. make-site.py fills in the version (a hash
// of every file) and each file's SHA-256; a new version is fetched and swapped in on a later
// online visit, and only whole: a file that does not match its hash (an upload still under way,
// a cut transfer) fails the install, and the version already installed stays.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "akshar-" + VERSION;
const has = (name) => Object.prototype.hasOwnProperty.call(FILES, name);

async function sha256(buf) {
  const d = new Uint8Array(await crypto.subtle.digest("SHA-256", buf));
  return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The file from the network as this version has it, or an error.
async function fetchChecked(name) {
  // Revalidated, not fetched again: the page has just downloaded these same files.
  const r = await fetch(new Request(name, { cache: "no-cache" }));
  if (!r.ok) throw new Error(name + ": HTTP " + r.status);
  const body = await r.arrayBuffer();
  if ((await sha256(body)) !== FILES[name])
    throw new Error(name + " is not this version's (" + body.byteLength + " bytes: still uploading?)");
  const headers = { "content-type": r.headers.get("content-type") || "application/octet-stream" };
  return new Response(body, { status: 200, headers });
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      const got = await Promise.all(Object.keys(FILES).map(async (name) => [name, await fetchChecked(name)]));
      await Promise.all(got.map(([name, r]) => cache.put(name, r)));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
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
  // The game's own address is the folder or its index.html; any other page an operator hosts
  // beside the game (a policy page, say) comes from the network as it is.
  if (path === "") path = "index.html";
  if (!has(path)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(path);
    if (hit) return hit;
    // Missing (the page dropped a broken cache): from the network, and kept again when it is
    // this version's file.
    const r = await fetch(req);
    if (r.ok) {
      const copy = r.clone();
      event.waitUntil(copy.arrayBuffer().then(async (body) => {
        if ((await sha256(body)) === FILES[path])
          await cache.put(path, new Response(body, { headers: { "content-type": copy.headers.get("content-type") || "application/octet-stream" } }));
      }).catch(() => {}));
    }
    return r;
  })());
});
