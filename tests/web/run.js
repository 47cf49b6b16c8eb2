// The browser build's tests: the built site (build/web/site, or $AKSHAR_WEB_SITE) served from
// 127.0.0.1, played in Debian's chromium as a phone (360 x 740, touch, pixel ratio 3).
//   node tests/web/run.js [filter]
"use strict";
const assert = require("assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const L = require("./lib.js");
const { start } = require("./server.js");

const ROOT = path.resolve(__dirname, "../..");
const SITE = process.env.AKSHAR_WEB_SITE || path.join(ROOT, "build/web/site");
// The phone screenshots go to a scratch folder; with AKSHAR_DOCS_DIR set (e.g. docs) they are
// written there instead, for the README.
const DOCS = process.env.AKSHAR_DOCS_DIR ? path.resolve(ROOT, process.env.AKSHAR_DOCS_DIR)
                                         : fs.mkdtempSync(path.join(require("os").tmpdir(), "akshar-web-shots-"));
const RIDDLE_CARD = path.join(require("os").tmpdir(), `akshar-web-riddle-card-${process.pid}.png`);
const CATALOGUE = JSON.parse(fs.readFileSync(path.join(ROOT, "assets/Hindi.json"), "utf8"));

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

// --- playing -------------------------------------------------------------------------------

async function toStartMenu(page) {
  const first = await L.until(async () => {
    const s = await L.scene(page);
    return s === "StartMenu" || (await L.find(page, "AcceptBtn")) ? s : null;
  }, "the consent screen or the start menu", 20000);
  if (first !== "StartMenu") {
    await L.tap(page, "AcceptBtn");
    await L.waitScene(page, "StartMenu", 20000);
  }
  await L.sleep(600);
  // A due daily prize opens the wheel over the menu; a player closes it to play.
  if (await L.find(page, "WheelDialog")) {
    await L.sleep(800);
    await L.tap(page, "WheelCloseBtn");
    await L.sleep(500);
  }
}

async function coins(page) {
  const c = await L.waitObject(page, "CoinText");
  return Number(c.label);
}

async function openSection(page, i) {
  if (!(await L.find(page, "Section_" + i))) await L.tap(page, "PlayBtn");
  await L.sleep(700);
  await L.tap(page, "Section_" + i);
  await L.waitScene(page, "PuzzlesScene", 8000);
  await L.sleep(500);
}

// Opens the list row whose riddle is `level` (0-based) of section `key`.
async function openRiddle(page, key, level) {
  const question = CATALOGUE[key].Levels[level].questionText;
  const row = await L.until(async () => (await L.objects(page, "Row_")).find((r) => question.startsWith(r.label.replace(/-+$/, ""))),
    "the row of riddle " + (level + 1));
  await L.tap(page, row.name);
  await L.waitScene(page, "GameScene", 8000);
  await L.until(async () => (await L.objects(page, "Letter_")).length > 0, "the letter tiles", 8000);
  await L.sleep(1500);  // the tiles pop in one by one
  return CATALOGUE[key].Levels[level];
}

// Taps the answer's letters on the board, each where the tile is drawn, in answer order.
async function solveByTouch(page, answer) {
  const tiles = await L.objects(page, "Letter_");
  const used = new Set();
  let rest = answer;
  while (rest.length) {
    const t = tiles.filter((x) => !used.has(x.name) && x.label && rest.startsWith(x.label))
                   .sort((a, b) => b.label.length - a.label.length)[0];
    assert.ok(t, `no free tile for the rest of the answer '${rest}' among ${tiles.map((x) => x.label).join(" ")}`);
    used.add(t.name);
    await page.touchscreen.tap(t.x, t.y);
    await L.sleep(150);
    rest = rest.slice(t.label.length);
  }
  await L.waitObject(page, "ContinueBtn", 10000);  // the level-complete panel
  return used.size;  // the answer's letter units
}

function solved(page) {
  return L.readData(page, "settings.json").then((t) => t || "");
}

// The browser's storage full, as a phone's gets. The journal: localStorage really filled to its
// limit, so every write that grows it throws QuotaExceededError. IndexedDB: a full disk fails a
// write-back's transaction as it commits; the tab aborts each one that writes, from now on and
// after reloads of the tab, until freeStorage.
async function fillStorage(page, { journal = true, idb = true } = {}) {
  if (idb) {
    const failWrites = () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () {
        const request = put.apply(this, arguments);
        if (sessionStorage.getItem("test-idb-full")) this.transaction.abort();
        return request;
      };
    };
    if (!page.failingWrites) await page.evaluateOnNewDocument(failWrites);
    if (!page.failingWrites) await page.evaluate(failWrites);
    page.failingWrites = true;
    await page.evaluate(() => sessionStorage.setItem("test-idb-full", "1"));
  }
  if (journal) {
    const name = await page.evaluate(() => {
      let chunk = "x".repeat(1 << 20), i = 0;
      for (;;) {
        try {
          localStorage.setItem("filler-" + i, chunk);
          i++;
        } catch (e) {
          if (chunk.length < 8) return e.name;
          chunk = chunk.slice(chunk.length / 2);
        }
      }
    });
    assert.equal(name, "QuotaExceededError");
  }
}

async function freeStorage(page) {
  await page.evaluate(() => {
    sessionStorage.removeItem("test-idb-full");
    Object.keys(localStorage).filter((k) => k.startsWith("filler-")).forEach((k) => localStorage.removeItem(k));
  });
}

// The text of the notice strip while it is on screen, inside the game's view; null when not shown.
async function notice(page) {
  const [vw, vh] = (await L.command(page, "print-view")).trim().split(" ").map(Number);
  const line = (await L.command(page, "print-objects Notice")).split("\n").find((l) => l.startsWith("Notice "));
  if (!line) return null;
  const [x, y, w, h] = line.split(" ").slice(1, 5).map(Number);
  assert.ok(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= vw && y + h <= vh, "the notice is outside the view: " + line);
  return line.split(" ").slice(6).join(" ").split(" | ")[0];
}

// The same tab loaded again.
async function reload(page) {
  await page.reload({ waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
}

// A letter revealed for its price: one change to the coins, saved.
async function reveal(page) {
  const before = await coins(page);
  const o = await L.find(page, "RevealBtn");
  await page.touchscreen.tap(o.x, o.y);
  await L.until(async () => (await coins(page)) !== before, "the price of the revealed letter", 5000);
  return coins(page);
}

const SAVE_FAILED = "प्रगति सहेजी नहीं जा सकी। फ़ोन की जगह (स्टोरेज) भरी हो सकती है।";

// The files a site's service worker keeps (the list in its sw.js).
function siteFiles(dir) {
  const list = JSON.parse(/const FILES = (.*);/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"))[1]);
  return Array.isArray(list) ? list : Object.keys(list);
}

// A release of the site in dir as make-site.py would stamp it: each file's SHA-256 and a new
// version in its sw.js, from the files as they are now.
function restamp(dir) {
  const sw = path.join(dir, "sw.js");
  let text = fs.readFileSync(sw, "utf8");
  const list = JSON.parse(/const FILES = (.*);/.exec(text)[1]);
  const sha = (name) => require("crypto").createHash("sha256").update(fs.readFileSync(path.join(dir, name))).digest("hex");
  const all = require("crypto").createHash("sha256");
  const names = Array.isArray(list) ? list : Object.keys(list).sort();
  const hashes = {};
  for (const n of names) { hashes[n] = sha(n); all.update(n + "\0").update(fs.readFileSync(path.join(dir, n))); }
  const version = all.digest("hex").slice(0, 16);
  text = text.replace(/const VERSION = "[^"]*"/, `const VERSION = "${version}"`);
  if (!Array.isArray(list)) text = text.replace(/const FILES = .*;/, () => "const FILES = " + JSON.stringify(hashes) + ";");
  fs.writeFileSync(sw, text);
  return version;
}

// A copy of the built site served in place of it while fn runs (a host being uploaded to).
async function withSiteCopy(fn) {
  const copy = fs.mkdtempSync(path.join(require("os").tmpdir(), "akshar-site-"));
  fs.cpSync(SITE, copy, { recursive: true });
  srv.setRoot(copy);
  try {
    return await fn(copy);
  } finally {
    srv.setRoot(SITE);
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

// The page's status card: its state, message and button while shown.
function statusCard(page) {
  return page.evaluate(() => {
    const s = document.getElementById("status"), a = document.getElementById("action");
    return { state: s.dataset.state, hidden: s.hidden, text: document.getElementById("message").textContent, button: a.hidden ? null : a.textContent };
  });
}

// Once the visit's service worker is installed and has every file.
async function offlineReady(page, dir) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  const n = siteFiles(dir).length;
  await L.until(() => page.evaluate(async (count) => {
    const k = await caches.keys();
    return k.length === 1 && (await (await caches.open(k[0])).keys()).length === count ? k[0] : null;
  }, n), "the service worker's cache", 20000);
  return page.evaluate(async () => (await caches.keys()).join());
}

// --- the cases -----------------------------------------------------------------------------

let srv, browser, profile, firstCoins;
// The shared browser (and its profile) of the cases that follow each other; any case run on
// its own starts one.
async function theBrowser() {
  if (!browser) browser = await L.launch((profile = profile || L.newProfile()));
  return browser;
}

test("first visit: consent, start menu, settings, directory, level list, a riddle by touch, completion", async () => {
  profile = L.newProfile();
  browser = await L.launch(profile);
  const page = await L.open(browser, srv.url);
  // The page shows its loading state until the game runs, then gets out of the way.
  const status = await page.evaluate(() => ({ hidden: document.getElementById("status").hidden, text: document.getElementById("message").textContent }));
  assert.equal(status.hidden, true, "the loading state is still shown after start-up");
  assert.match(fs.readFileSync(path.join(SITE, "index.html"), "utf8"), /id="status" data-state="loading"/);
  assert.equal(await L.scene(page), "PrivacyPolicy");
  await toStartMenu(page);
  // Sound plays through Web Audio. (Headless chromium lets it start before any tap, so the
  // page's start-on-first-tap cannot be watched here.)
  assert.equal(await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"), "running");
  firstCoins = await coins(page);

  // The page never scrolls or zooms under a finger.
  const css = await page.evaluate(() => {
    const b = getComputedStyle(document.body), c = document.getElementById("canvas");
    return { overflow: b.overflow, touch: getComputedStyle(c).touchAction, select: b.userSelect, w: c.width, h: c.height,
             scrollH: document.documentElement.scrollHeight };
  });
  assert.deepEqual([css.overflow, css.touch, css.select], ["hidden", "none", "none"]);
  assert.deepEqual([css.w, css.h], [1080, 2220], "the canvas is not drawn at the device's pixel ratio");
  assert.ok(css.scrollH <= 740, "the page is taller than the screen");

  fs.mkdirSync(DOCS, { recursive: true });
  await page.screenshot({ path: path.join(DOCS, "web-start.png") });

  await L.tap(page, "SettingsBtn");
  await L.sleep(600);
  assert.equal((await L.find(page, "SoundRow")).label, "ध्वनि चालू");
  await L.tap(page, "SoundRow");
  await L.sleep(300);
  assert.equal((await L.find(page, "SoundRow")).label, "ध्वनि बंद");
  await L.tap(page, "SettingsCloseBtn");
  await L.sleep(600);

  await openSection(page, 0);
  // Android's Back (history back) is the game's back key: the list closes, the page stays.
  const address = page.url();
  await page.evaluate(() => history.back());
  await L.waitScene(page, "StartMenu", 5000);
  assert.equal(page.url(), address);
  await L.sleep(500);
  await openSection(page, 0);

  const riddle = await openRiddle(page, "ghar", 0);
  await page.screenshot({ path: path.join(DOCS, "web-riddle.png") });
  // The question card alone as well: on the whole page tesseract's layout guess may skip a block
  // of text a player reads at a glance.
  await page.screenshot({ path: RIDDLE_CARD, clip: (await L.find(page, "TaskPanel")).rect });
  await solveByTouch(page, riddle.rightAnswer);
  await L.until(async () => (await coins(page)) === firstCoins + riddle.cost, "the coins of the riddle", 8000);
  // Installed for offline play before anything else happens.
  await page.evaluate(() => navigator.serviceWorker.ready);
  const files = siteFiles(SITE);
  await L.until(() => page.evaluate(async (n) => (await caches.keys()).length === 1 &&
    (await (await caches.open((await caches.keys())[0])).keys()).length === n, files.length), "the service worker's cache", 20000);
  // Every sound decoded (OGG Vorbis in the page, under the .wav names), nothing thrown.
  const bad = page.logs.filter((l) => /Cannot (stream music|load sound)|^pageerror|Saving to IndexedDB failed/.test(l));
  assert.deepEqual(bad, []);
  await page.close();
});

test("reload: coins, the solved riddle and the settings are as they were", async () => {
  const page = await L.open(browser, srv.url);
  await toStartMenu(page);
  const riddle = CATALOGUE.ghar.Levels[0];
  assert.equal(await coins(page), firstCoins + riddle.cost);
  await L.tap(page, "SettingsBtn");
  await L.sleep(600);
  assert.equal((await L.find(page, "SoundRow")).label, "ध्वनि बंद");
  await L.tap(page, "SettingsCloseBtn");
  await L.sleep(600);
  await openSection(page, 0);
  // A solved riddle is listed by its answer.
  const rows = await L.objects(page, "Row_");
  assert.ok(rows.some((r) => r.label.includes(riddle.rightAnswer)), "riddle 1 is not listed as solved: " + rows.map((r) => r.label).join(" | "));
  await page.close();
});

test("the tab closed right after a completion loses nothing", async () => {
  let page = await L.open(browser, srv.url);
  await toStartMenu(page);
  const before = await coins(page);
  await openSection(page, 0);
  const riddle = await openRiddle(page, "ghar", 1);
  await solveByTouch(page, riddle.rightAnswer);
  // No waiting for anything else (the coins are still flying): the tab goes at once, then the
  // whole browser; the profile stays.
  await page.close();
  await browser.close();
  browser = await L.launch(profile);
  page = await L.open(browser, srv.url);
  await toStartMenu(page);
  assert.equal(await coins(page), before + riddle.cost);
  await openSection(page, 0);
  const rows = await L.objects(page, "Row_");
  assert.ok(rows.some((r) => r.label.includes(riddle.rightAnswer)), "riddle 2 is not listed as solved");
  await page.close();
});

test("offline after the first visit: the game loads and a riddle plays", async () => {
  const page = await L.open(browser, srv.url, { offline: true });
  assert.equal(await page.evaluate(() => navigator.onLine), false);
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), "the page is not served by the service worker");
  await toStartMenu(page);
  const before = await coins(page);
  await openSection(page, 0);
  const riddle = await openRiddle(page, "ghar", 2);
  await solveByTouch(page, riddle.rightAnswer);
  await L.until(async () => (await coins(page)) === before + riddle.cost, "the coins of the riddle", 8000);
  await page.setOfflineMode(false);
  await page.close();
});

test("a hostile download (not JSON) keeps the local catalogue", async () => {
  const good = JSON.parse(JSON.stringify(CATALOGUE));
  good.ghar.Levels[0].questionText = "जाँच: " + good.ghar.Levels[0].questionText;
  srv.remote.set("good.json", JSON.stringify(good));
  srv.remote.set("portal.json", "<html><body>Sign in to the Wi-Fi</body></html>", "text/html");
  const ctx = await (await theBrowser()).createBrowserContext();  // a fresh visitor
  try {
    const url = (name) => srv.url + "?args=" + encodeURIComponent("--catalogue-url " + srv.url + "remote/" + name);
    let page = await L.open(ctx, url("good.json"));
    await toStartMenu(page);
    assert.match((await L.readData(page, "Hindi.json")) || "", /जाँच: /, "the good download was not stored");
    await page.close();
    page = await L.open(ctx, url("portal.json"));
    await toStartMenu(page);
    assert.match((await L.readData(page, "Hindi.json")) || "", /जाँच: /, "the local copy was replaced");
    assert.ok(page.logs.some((l) => /Hindi\.json was not stored/.test(l)), "no log line about the refused download:\n" + page.logs.join("\n"));
    await page.close();
  } finally {
    await ctx.close();
  }
});

test("a link opens in a new tab, the game page stays", async () => {
  srv.remote.set("privacy.html", "<html><body>privacy</body></html>", "text/html");
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const policy = srv.url + "remote/privacy.html";
    const game = await L.open(ctx, srv.url + "?args=" + encodeURIComponent("--privacy-url " + policy));
    await L.waitObject(game, "ViewPolicyBtn");
    const opened = ctx.waitForTarget((t) => t.url() === policy, { timeout: 5000 });
    await L.tap(game, "ViewPolicyBtn");
    await opened;
    assert.equal(game.url(), srv.url + "?args=" + encodeURIComponent("--privacy-url " + policy));
    assert.equal(await L.scene(game), "PrivacyPolicy");
  } finally {
    await ctx.close();
  }
});

test("a solved riddle vibrates the phone", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await ctx.newPage();
    await page.emulate({ viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
    await page.evaluateOnNewDocument(() => {
      window.vibrations = [];
      navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
    });
    await page.goto(srv.url);
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
    await toStartMenu(page);
    await openSection(page, 0);
    const riddle = await openRiddle(page, "ghar", 0);
    assert.deepEqual(await page.evaluate(() => window.vibrations), []);
    await solveByTouch(page, riddle.rightAnswer);
    await L.sleep(800);
    const v = await page.evaluate(() => window.vibrations);
    assert.ok(v.length > 0 && v.every((ms) => ms > 0 && ms <= 100), "no vibration for the solved riddle: " + JSON.stringify(v));
  } finally {
    await ctx.close();
  }
});

test("on a wide desktop window the game is letterboxed in the middle", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await L.open(ctx, srv.url, { viewport: { width: 1280, height: 720, deviceScaleFactor: 1 } });
    await L.waitObject(page, "AcceptBtn");
    const [left, right, middle] = await L.pixelsAt(page, [[200, 360], [1080, 360], [640, 40]]);
    // 9:16 inside 1280 x 720: 405 px wide, from x = 437 to 842.
    assert.equal(left, "0,0,0", "no bar on the left");
    assert.equal(right, "0,0,0", "no bar on the right");
    assert.notEqual(middle, "0,0,0", "the game is not drawn in the middle");
    const accept = await L.find(page, "AcceptBtn");
    assert.ok(accept.x > 437 && accept.x < 842, "the button is not inside the game's column");
  } finally {
    await ctx.close();
  }
});

// 9:20, the shape of most phones sold now.
const TALL_PHONE = { width: 360, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

test("on a tall phone the game fills the screen, its top row at the top edge", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await L.open(ctx, srv.url, { viewport: TALL_PHONE });
    await toStartMenu(page);
    // Device pixels (2x): the top edge, the bottom edge, the left edge halfway down.
    const [top, bottom, side] = await L.pixelsAt(page, [[360, 6], [360, 1594], [20, 800]]);
    assert.notEqual(top, "0,0,0", "a black bar across the top");
    assert.notEqual(bottom, "0,0,0", "a black bar across the bottom");
    assert.notEqual(side, "0,0,0", "a black bar down the side");
    const settings = await L.find(page, "SettingsBtn");
    assert.ok(settings && settings.y < 60, `the settings button floats ${settings && settings.y} px down`);
  } finally {
    await ctx.close();
  }
});

test("a notch and a home bar leave the game's top row and bottom edge clear", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await L.open(ctx, srv.url, { viewport: TALL_PHONE, insets: { top: 40, bottom: 30 } });
    await toStartMenu(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { top: r.top, bottom: r.bottom };
    });
    assert.equal(box.top, 40, "the game is drawn under the notch");
    assert.equal(box.bottom, 770, "the game is drawn under the home bar");
    const settings = await L.find(page, "SettingsBtn");
    assert.ok(settings.y > 40 && settings.y < 110, `the settings button is at ${settings.y} px`);
    // Still tappable where it is drawn.
    await L.tap(page, "SettingsBtn");
    await L.waitObject(page, "SettingsCloseBtn");
  } finally {
    await ctx.close();
  }
});

test("a loading state shows while the files arrive, and goes when the game runs", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await ctx.newPage();
    const cdp = await page.createCDPSession();
    // A slow phone line: the data file alone takes a few seconds.
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 100, downloadThroughput: 500 * 1024, uploadThroughput: 100 * 1024 });
    // Every width the progress bar shows, and whether the game ran by then.
    await page.evaluateOnNewDocument(() => {
      window.barWidths = [];
      new MutationObserver(() => {
        const b = document.querySelector("#bar > div");
        if (b) window.barWidths.push([b.style.width, !!(window.Module && Module.calledRun)]);
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ["style"] });
    });
    await page.goto(srv.url, { waitUntil: "domcontentloaded" });
    await L.sleep(300);
    const early = await page.evaluate(() => ({ hidden: document.getElementById("status").hidden, text: document.getElementById("message").textContent, running: !!(window.Module && Module.calledRun) }));
    assert.deepEqual(early, { hidden: false, text: "लोड हो रहा है…", running: false });
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
    assert.equal(await page.evaluate(() => document.getElementById("status").hidden), true);
    // The bar moves with the download and reaches 100 % only when the game is ready.
    const widths = await page.evaluate(() => window.barWidths);
    assert.ok(widths.some(([w]) => parseFloat(w) > 0 && parseFloat(w) < 100), "the bar never moved: " + JSON.stringify(widths));
    assert.deepEqual(widths.filter(([w, ran]) => parseFloat(w) >= 100 && !ran), [], "100 % before the game was ready");
  } finally {
    await ctx.close();
  }
});

test("a new version of the site is picked up on a later online visit", async () => {
  const copy = fs.mkdtempSync(path.join(require("os").tmpdir(), "akshar-site-"));
  fs.cpSync(SITE, copy, { recursive: true });
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    srv.setRoot(copy);
    let page = await L.open(ctx, srv.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await L.sleep(500);
    await page.close();
    // The next release: another page and another version in the service worker.
    const marker = "<!-- release " + Date.now() + " -->";
    fs.appendFileSync(path.join(copy, "index.html"), marker + "\n");
    const next = "akshar-" + restamp(copy);
    page = await L.open(ctx, srv.url);  // finds the new worker; this visit may still run the old files
    await page.evaluate(() => navigator.serviceWorker.ready);
    await L.until(() => page.evaluate(async (n) => (await caches.keys()).join() === n, next), "the new version's cache", 20000);
    await page.close();
    page = await L.open(ctx, srv.url);
    assert.ok((await page.content()).includes(marker.slice(5, -4)), "the later visit still shows the old page");
    await page.close();
  } finally {
    srv.setRoot(SITE);
    await ctx.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test("storage full: the player is told once, and the first change after it frees up is kept", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();  // a fresh visitor
  try {
    const page = await L.open(ctx, srv.url);
    await toStartMenu(page);
    await openSection(page, 0);
    await openRiddle(page, "ghar", 0);
    await fillStorage(page);
    await reveal(page);  // neither the journal nor IndexedDB takes it
    assert.equal(await L.until(() => notice(page), "the notice that progress was not saved", 5000), SAVE_FAILED);
    const shot = path.join(fs.mkdtempSync(path.join(require("os").tmpdir(), "akshar-web-notice-")), "notice.png");
    await page.screenshot({ path: shot });
    const read = execFileSync("tesseract", [shot, "-", "-l", "hin"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    for (const w of ["प्रगति", "सहेजी"]) assert.ok(read.includes(w), `'${w}' not read on screen:\n${read}`);
    await L.until(async () => (await notice(page)) === null, "the notice to go", 8000);
    // Still full: the next change is not kept either, and the player is not told again.
    await reveal(page);
    for (let i = 0; i < 10; i++, await L.sleep(200)) assert.equal(await notice(page), null, "told twice in one streak");
    await freeStorage(page);
    const lost = page.logs.filter((l) => /could not keep the saved data/.test(l));
    assert.equal(lost.length, 1, "not logged once in the streak:\n" + lost.join("\n"));
    await L.until(() => L.find(page, "ContinueBtn"), "the riddle solved by its reveals", 8000);
    await L.tap(page, "ContinueBtn");
    await L.until(async () => (await L.objects(page, "Letter_")).length > 0, "the next riddle", 8000);
    await L.sleep(1500);
    const kept = await reveal(page);
    await page.evaluate(() => window.akshar.idle());
    assert.equal(await notice(page), null);
    await reload(page);
    await toStartMenu(page);
    assert.equal(await coins(page), kept);
    await page.close();
  } finally {
    await ctx.close();
  }
});

test("the journal or IndexedDB full alone loses nothing and alarms no one", async () => {
  for (const full of [{ journal: true, idb: false }, { journal: false, idb: true }]) {
    const what = JSON.stringify(full);
    const ctx = await (await theBrowser()).createBrowserContext();
    try {
      const page = await L.open(ctx, srv.url);
      await toStartMenu(page);
      await openSection(page, 0);
      await openRiddle(page, "ghar", 0);
      await fillStorage(page, full);
      const kept = await reveal(page);
      await page.evaluate(() => window.akshar.idle());
      // Each fails as it should: the journal with QuotaExceededError, IndexedDB's write-back.
      if (full.journal) assert.ok(page.logs.some((l) => /journal could not be written: QuotaExceededError/.test(l)), what);
      if (full.idb) assert.ok((await page.evaluate(() => window.akshar.state().syncErrors)) > 0, what + ": IndexedDB took it");
      for (let i = 0; i < 8; i++, await L.sleep(200)) assert.equal(await notice(page), null, what + ": the player was alarmed");
      await reload(page);  // still full
      await toStartMenu(page);
      assert.equal(await coins(page), kept, what + ": the change was lost");
      await freeStorage(page);
      await page.close();
    } finally {
      await ctx.close();
    }
  }
});

// --- the saved data: one owner, a read that fails, damage, blocked storage ------------------

// The scene the game opens on (the consent screen for a new player), once it runs.
async function firstScene(page) {
  return L.until(async () => {
    const s = await L.scene(page);
    return s === "StartMenu" || (await L.find(page, "AcceptBtn")) ? s : null;
  }, "the consent screen or the start menu", 20000);
}

// A visitor who accepted, solved riddle 1 and has its coins.
async function playedOnce(page) {
  await toStartMenu(page);
  const before = await coins(page);
  await openSection(page, 0);
  const riddle = await openRiddle(page, "ghar", 0);
  await solveByTouch(page, riddle.rightAnswer);
  await L.until(async () => (await coins(page)) === before + riddle.cost, "the coins of the riddle", 8000);
  await page.evaluate(() => window.akshar.idle());
  return before + riddle.cost;
}

// The rows of section 1's list that show a solved riddle's answer.
async function solvedRows(page, levels) {
  await openSection(page, 0);
  const rows = await L.objects(page, "Row_");
  return levels.filter((l) => rows.some((r) => r.label.includes(CATALOGUE.ghar.Levels[l].rightAnswer)));
}

async function reloadTab(page) {
  await page.reload({ waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 15000 });
}

test("a failed IndexedDB read at start is retried, and never written over", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await L.open(ctx, srv.url);
    const earned = await playedOnce(page);
    // From the next load on, the game's database fails to open as often as the tab says: a
    // real open request that fails (an older version than the database has: VersionError), as
    // Chromium's "Internal error opening backing store" fails one open and not the next.
    await page.evaluateOnNewDocument(() => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (name) {
        const left = Number(sessionStorage.getItem("test-idb-open-fails") || 0);
        if (left > 0 && name === "/data") {
          sessionStorage.setItem("test-idb-open-fails", String(left - 1));
          return open.call(this, name, 1);
        }
        return open.apply(this, arguments);
      };
    });
    // Fails once: the retry reads everything.
    await page.evaluate(() => sessionStorage.setItem("test-idb-open-fails", "1"));
    await reloadTab(page);
    assert.equal(await firstScene(page), "StartMenu", "the player was asked for consent again");
    assert.equal(await coins(page), earned);
    assert.ok(page.logs.some((l) => /could not be read from IndexedDB/.test(l)), "the open did not fail");
    assert.equal(await page.evaluate(() => document.getElementById("note").hidden), true, "the player was alarmed");

    // Fails every time in this load: the game plays, saves nothing, and says so.
    await page.evaluate(() => sessionStorage.setItem("test-idb-open-fails", "50"));
    await reloadTab(page);
    await firstScene(page);
    const note = await page.evaluate(() => { const n = document.getElementById("note"); return n.hidden ? null : n.textContent; });
    assert.ok(note && /प्रगति सहेजी नहीं जाएगी/.test(note), "no word that saving is off: " + note);
    const read = await L.readScreen(page);
    for (const w of ["सहेजी", "पेज"]) assert.ok(read.includes(w), `'${w}' not read on screen:\n${read}`);
    await toStartMenu(page);  // a new player's start: consent, the start coins
    await openSection(page, 0);
    await openRiddle(page, "ghar", 1);
    await reveal(page);
    await page.evaluate(() => window.akshar.idle());
    assert.equal(await notice(page), null, "the storage-full notice instead");

    // The next normal load: everything as it was before the failed reads.
    await page.evaluate(() => sessionStorage.removeItem("test-idb-open-fails"));
    await reloadTab(page);
    assert.equal(await firstScene(page), "StartMenu", "consent was lost");
    assert.equal(await coins(page), earned, "the coins were lost");
    assert.deepEqual(await solvedRows(page, [0]), [0], "the solved riddle was lost");
    await page.close();
  } finally {
    await ctx.close();
  }
});

test("two tabs: one owns the saves, the other takes over, nothing either earned is lost", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const a = await L.open(ctx, srv.url);
    const earnedA = await playedOnce(a);
    // The second tab waits on a card instead of starting a second game.
    const b = await L.open(ctx, srv.url, { started: false });
    await b.waitForFunction(() => document.getElementById("status").dataset.state === "other-tab", { timeout: 15000 });
    assert.equal(await b.evaluate(() => window.Module.calledRun || false), false, "the second tab started a game");
    let read = await L.readScreen(b);
    for (const w of ["दूसरे", "टैब"]) assert.ok(read.includes(w), `'${w}' not read on the second tab:\n${read}`);
    // Take over: a finger on the button.
    const box = await (await b.$("#action")).boundingBox();
    assert.equal(await b.$eval("#action", (e) => e.textContent), "यहाँ खेलें");
    assert.ok(box && box.height >= 48, "no take-over button a finger can use: " + JSON.stringify(box));
    await b.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await b.waitForFunction(() => window.Module && Module.calledRun, { timeout: 20000 });
    await a.waitForFunction(() => document.getElementById("status").dataset.state === "taken-over", { timeout: 5000 });
    read = await L.readScreen(a);
    for (const w of ["दूसरे", "टैब", "सहेजी"]) assert.ok(read.includes(w), `'${w}' not read on the first tab:\n${read}`);
    // The second tab has what the first earned, and earns on.
    assert.equal(await firstScene(b), "StartMenu");
    assert.equal(await coins(b), earnedA);
    await openSection(b, 0);
    const riddle = await openRiddle(b, "ghar", 1);
    await solveByTouch(b, riddle.rightAnswer);
    await L.until(async () => (await coins(b)) === earnedA + riddle.cost, "the coins of riddle 2", 8000);
    await b.evaluate(() => window.akshar.idle());
    // The first tab's game goes on to its next riddle and is then closed (the game saves as it
    // pauses): none of it may reach the saved data now.
    await L.command(a, "tap ContinueBtn");
    await L.command(a, "frames 20");
    const syncsA = await a.evaluate(() => window.akshar.state().syncs);
    await a.close({ runBeforeUnload: true });
    await L.sleep(500);
    await b.close();
    const c = await L.open(ctx, srv.url);
    assert.equal(await firstScene(c), "StartMenu");
    assert.equal(await coins(c), earnedA + riddle.cost, "coins were lost");
    assert.deepEqual(await solvedRows(c, [0, 1]), [0, 1], "a solved riddle was lost");
    assert.ok(syncsA > 0);
    await c.close();
  } finally {
    await ctx.close();
  }
});

test("a damaged save journal never stops the page, and its good entries still apply", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await L.open(ctx, srv.url);
    await toStartMenu(page);
    const start = await coins(page);
    const damaged = [
      '{"/data/settings.json": null}',
      '{"/data/settings.json": {"n": 3, "data": 7}}',
      '{"/data/settings.json": {"n": "3", "data": "e30="}}',
      '{"/data/settings.json": {"n": 3, "data": "not base64 !!"}}',
      '{"/data/../settings.json": {"n": 3, "data": "e30="}}',
      '{"/tmp/x": {"n": 3, "data": "QQ=="}}',
      '[null, 1]', '"text"', '7', 'null', '{"cut": {"n": 1, "da',
    ];
    for (const j of damaged) {
      await page.evaluate((v) => localStorage.setItem("akshar-journal", v), j);
      await reloadTab(page).catch((e) => { throw new Error("the page did not start with the journal " + j + ": " + e.message); });
      assert.equal(await firstScene(page), "StartMenu", "journal " + j);
      assert.equal(await coins(page), start, "journal " + j);
    }
    // A good entry beside a damaged one is applied.
    await page.evaluate(() => localStorage.setItem("akshar-journal", JSON.stringify({ "/data/bad": null, "/data/note.txt": { n: 2, data: btoa("kept") } })));
    await reloadTab(page);
    assert.equal(await L.readData(page, "note.txt"), "kept");
    await page.close();
  } finally {
    await ctx.close();
  }
});

test("site data blocked: the player is told the browser does not allow saving, not that storage is full", async () => {
  // A profile with every site's data blocked (the setting behind "Block cookies").
  const dir = L.newProfile();
  fs.mkdirSync(path.join(dir, "Default"), { recursive: true });
  fs.writeFileSync(path.join(dir, "Default", "Preferences"), JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
  const b = await L.launch(dir);
  try {
    const page = await L.open(b, srv.url);
    assert.equal(await page.evaluate(() => { try { return typeof localStorage; } catch (e) { return e.name; } }), "SecurityError");
    await firstScene(page);
    const note = await page.evaluate(() => { const n = document.getElementById("note"); return n.hidden ? null : n.textContent; });
    assert.ok(note && /ब्राउज़र/.test(note) && /सहेजने नहीं देता/.test(note), "not told that the browser does not allow saving: " + note);
    const read = await L.readScreen(page);
    for (const w of ["ब्राउज़र", "सहेजने"]) assert.ok(read.includes(w.normalize()), `'${w}' not read on screen:\n${read}`);
    await toStartMenu(page);
    await openSection(page, 0);
    await openRiddle(page, "ghar", 0);
    await reveal(page);
    for (let i = 0; i < 8; i++, await L.sleep(200)) assert.equal(await notice(page), null, "told that the storage is full");
  } finally {
    await b.close();
  }
});

test("a download redirected to plain http is refused, one to loopback followed", async () => {
  const marked = JSON.parse(JSON.stringify(CATALOGUE));
  marked.ghar.Levels[0].questionText = "जाँच: " + marked.ghar.Levels[0].questionText;
  srv.remote.set("marked.json", JSON.stringify(marked));
  // elsewhere.test is this server under a name that is not loopback.
  srv.remote.redirect("to-plain-http", `http://elsewhere.test:${srv.port}/remote/marked.json`);
  srv.remote.redirect("to-loopback", `http://localhost:${srv.port}/remote/marked.json`);
  const b = await L.launch(L.newProfile(), ["--host-resolver-rules=MAP elsewhere.test 127.0.0.1"]);
  try {
    const url = (name) => srv.url + "?args=" + encodeURIComponent("--catalogue-url " + srv.url + "remote/" + name);
    const ctx = await b.createBrowserContext();
    let page = await L.open(ctx, url("to-plain-http"));
    await toStartMenu(page);
    await L.sleep(1000);
    assert.doesNotMatch((await L.readData(page, "Hindi.json")) || "", /जाँच: /, "the plain-http download was stored");
    assert.ok(page.logs.some((l) => /redirect refused/.test(l)), "no log line about the refused redirect:\n" + page.logs.join("\n"));
    await page.close();
    page = await L.open(ctx, url("to-loopback"));
    await toStartMenu(page);
    await L.until(async () => /जाँच: /.test((await L.readData(page, "Hindi.json")) || ""), "the loopback download stored", 8000);
    await ctx.close();
  } finally {
    await b.close();
  }
});

// --- the site: updates caught half-uploaded, files that fail to arrive -----------------------

test("an update caught half-uploaded is refused by the service worker; the old version plays on until the upload is whole", async () => {
  await withSiteCopy(async (copy) => {
    const ctx = await (await theBrowser()).createBrowserContext();
    try {
      let page = await L.open(ctx, srv.url);
      const old = await offlineReady(page, copy);
      // A page an operator hosts beside the game opens as itself, also through the worker.
      fs.writeFileSync(path.join(copy, "privacy.html"), "<html><body>privacy policy</body></html>");
      await page.goto(srv.url + "privacy.html");
      assert.match(await page.content(), /privacy policy/, "the game's page instead of the policy page");
      assert.equal((await page.goto(srv.url + "help/")).status(), 404);
      await page.close();

      // The next release, caught mid-upload: the new page and worker are there, the wasm half.
      const marker = "release " + Date.now();
      fs.appendFileSync(path.join(copy, "index.html"), "<!-- " + marker + " -->\n");
      const wasm = path.join(copy, "akshar.wasm"), whole = fs.readFileSync(wasm);
      const next = "akshar-" + restamp(copy);
      fs.writeFileSync(wasm, whole.subarray(0, whole.length >> 1));
      page = await L.open(ctx, srv.url);
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().catch(() => {}));
      await L.until(() => page.evaluate(async () => !(await navigator.serviceWorker.getRegistration()).installing), "the new worker's install to end", 20000);
      assert.equal(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting), false, "the cut release was installed");
      assert.equal(await page.evaluate(async () => (await caches.keys()).join()), old, "the old version's files are not all kept");
      await page.close();
      // Later visits run the old version whole, offline too.
      page = await L.open(ctx, srv.url, { offline: true });
      assert.ok(!(await page.content()).includes(marker));
      await firstScene(page);
      await page.close();

      // The upload finished: the next online visit takes the release.
      fs.writeFileSync(wasm, whole);
      page = await L.open(ctx, srv.url);
      await L.until(() => page.evaluate(async (n) => (await caches.keys()).join() === n, next), "the whole release's cache", 20000);
      await page.close();
      page = await L.open(ctx, srv.url);
      assert.ok((await page.content()).includes(marker), "the finished release is not shown");
      await firstScene(page);
      await page.close();
    } finally {
      await ctx.close();
    }
  });
});

test("a game file that fails to arrive ends the loading in Hindi with a retry that works", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await ctx.newPage();
    await page.emulate({ viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
    await page.setBypassServiceWorker(true);  // every file from the line, as on a first visit
    await page.setRequestInterception(true);
    let spoil = null;  // [file, how]
    page.on("request", (req) => {
      const file = new URL(req.url()).pathname.slice(1);
      if (!spoil || file !== spoil[0]) return req.continue();
      if (spoil[1] === "404") return req.respond({ status: 404, body: "" });
      if (spoil[1] === "network") return req.abort("connectionreset");
      const body = fs.readFileSync(path.join(SITE, file));
      return req.respond({ status: 200, contentType: file.endsWith(".wasm") ? "application/wasm" : "application/octet-stream",
                           body: body.subarray(0, body.length >> 1) });
    });
    let first = true;
    for (const file of ["akshar.js", "akshar.wasm", "akshar.data"]) {
      for (const how of ["404", "network", "cut"]) {
        spoil = [file, how];
        await page.goto(srv.url, { waitUntil: "domcontentloaded" });
        await page.waitForFunction(() => document.getElementById("status").dataset.state === "failed", { timeout: 15000 })
          .catch(() => { throw new Error(`${file} ${how}: the loading screen stays`); });
        const card = await statusCard(page);
        assert.equal(card.hidden, false, `${file} ${how}`);
        assert.match(card.text, /लोड नहीं हो सका/, `${file} ${how}: ${card.text}`);
        assert.equal(card.button, "फिर कोशिश करें", `${file} ${how}`);
        if (first) {
          const read = await L.readScreen(page);
          for (const w of ["लोड", "कोशिश"]) assert.ok(read.includes(w), `'${w}' not read on screen:\n${read}`);
          first = false;
        }
      }
    }
    // The line is back: the retry starts the game.
    spoil = null;
    const box = await (await page.$("#action")).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 20000 });
    await firstScene(page);
  } finally {
    await ctx.close();
  }
});

test("a page that fails to start from a broken cache drops it, and the next online visit plays", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    let page = await L.open(ctx, srv.url);
    await offlineReady(page, SITE);
    // The cache broken under the worker (an older worker kept a cut file, a disk error).
    const size = fs.statSync(path.join(SITE, "akshar.wasm")).size;
    await page.evaluate(async (n) => {
      const c = await caches.open((await caches.keys())[0]);
      await c.put("akshar.wasm", new Response(new Uint8Array(n >> 1), { headers: { "content-type": "application/wasm" } }));
    }, size);
    await page.close();
    page = await L.open(ctx, srv.url, { started: false });
    await page.waitForFunction(() => document.getElementById("status").dataset.state === "failed", { timeout: 15000 });
    assert.equal((await statusCard(page)).button, "फिर कोशिश करें");
    await L.until(() => page.evaluate(async () => {
      for (const k of await caches.keys()) if (await (await caches.open(k)).match("akshar.wasm")) return false;
      return true;
    }), "the broken cache to go", 5000);
    const box = await (await page.$("#action")).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 20000 });
    await firstScene(page);
    // And the worker keeps the whole file again.
    await L.until(() => page.evaluate(async (n) => {
      const k = await caches.keys();
      const r = k.length && (await (await caches.open(k[0])).match("akshar.wasm"));
      return r && (await r.arrayBuffer()).byteLength === n;
    }, size), "the whole wasm back in the cache", 10000);
    await page.close();
  } finally {
    await ctx.close();
  }
});

// --- a phone's page: silence when hidden, Back -----------------------------------------------

test("hidden, the page is silent and its mixer stops; shown, the music plays on; sound off pauses the audio device", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await L.open(ctx, srv.url);
    await toStartMenu(page);
    // Every block of samples SDL's mixer writes for the browser.
    await page.evaluate(() => {
      const node = Module.SDL2.audio.scriptProcessorNode, mix = node.onaudioprocess;
      window.mixes = 0;
      node.onaudioprocess = function (e) { window.mixes++; return mix.call(this, e); };
    });
    const audio = () => page.evaluate(() => ({ state: Module.SDL2.audioContext.state, mixes: window.mixes }));
    const silent = async (what) => {
      await L.until(async () => (await audio()).state === "suspended", what + ": the audio output still runs", 5000);
      const a = (await audio()).mixes;
      await L.sleep(600);
      assert.equal((await audio()).mixes, a, what + ": the mixer still writes");
    };
    const playing = async (what) => {
      await L.until(async () => (await audio()).state === "running", what + ": no sound", 5000);
      const a = (await audio()).mixes;
      await L.until(async () => (await audio()).mixes > a + 3, what + ": the mixer does not write", 5000);
    };
    await playing("the start menu's music");
    // Home button or another tab: the page is hidden.
    const other = await ctx.newPage();
    await other.bringToFront();
    await L.until(() => page.evaluate(() => document.visibilityState === "hidden"), "the page hidden");
    await silent("hidden");
    await page.bringToFront();
    await L.until(() => page.evaluate(() => document.visibilityState === "visible"), "the page shown");
    await other.close();
    await playing("shown again");
    // Sound off in the settings: nothing to hear, so nothing runs.
    await L.tap(page, "SettingsBtn");
    await L.sleep(600);
    await L.tap(page, "SoundRow");
    assert.equal((await L.find(page, "SoundRow")).label, "ध्वनि बंद");
    await silent("sound off");
    await L.tap(page, "SoundRow");
    await playing("sound on");
  } finally {
    await ctx.close();
  }
});

test("Back on a phone: closes the panel, goes back a screen, and at the start menu leaves the page", async () => {
  srv.remote.set("before.html", "<html><body>the page before</body></html>", "text/html");
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const before = srv.url + "remote/before.html";
    const page = await L.open(ctx, before, { started: false });
    await page.goto(srv.url, { waitUntil: "domcontentloaded" });
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
    await toStartMenu(page);
    const back = async () => { await page.evaluate(() => history.back()); await L.sleep(900); };
    // A panel first.
    await L.tap(page, "SettingsBtn");
    await L.waitObject(page, "SettingsCloseBtn");
    await back();
    assert.equal(page.url(), srv.url);
    assert.equal(await L.find(page, "SettingsCloseBtn"), null, "Back left the settings open");
    // Then a screen.
    await openSection(page, 0);
    await back();
    assert.equal(page.url(), srv.url);
    await L.waitScene(page, "StartMenu", 5000);
    await L.sleep(500);
    // At the start menu with nothing open: out of the page.
    await page.evaluate(() => history.back());
    await L.until(() => page.url() === before, "Back to leave the page", 5000);
    // Into the game again, and the game closes: Back leaves too.
    await page.goto(srv.url, { waitUntil: "domcontentloaded" });
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
    await toStartMenu(page);
    await openSection(page, 0);
    await page.evaluate(() => window.akshar.command("quit"));
    await page.waitForFunction(() => document.getElementById("status").dataset.state === "closed", { timeout: 5000 });
    await page.evaluate(() => history.back());
    await L.until(() => page.url() === before, "Back to leave the closed game", 5000);
  } finally {
    await ctx.close();
  }
});

test("a still page's loop waits on a timer (about ten Steps a second), and a finger wakes it", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await L.open(ctx, srv.url);
    await toStartMenu(page);
    await L.sleep(1500);  // the menu settles
    const loop = () => page.evaluate(() => window.akshar.state());
    const a = await loop();
    await L.sleep(2000);
    const b = await loop();
    // At most one Step per 0.1 s while still (and a little slack for a late timer); no
    // animation frames between them.
    assert.ok(b.steps - a.steps <= 24, `${b.steps - a.steps} Steps in 2 s on a still start menu`);
    assert.ok(b.ticks - a.ticks <= 26, `${b.ticks - a.ticks} ticks in 2 s on a still start menu`);
    assert.equal(b.waiting, true, "the loop is not waiting on a timer");
    // A finger on the screen: the loop is at the next animation frame, and the tap plays.
    await L.tap(page, "SettingsBtn");
    await L.waitObject(page, "SettingsCloseBtn", 3000);
    await L.tap(page, "SettingsCloseBtn");
    // The sections directory pulses a few times, then is still too.
    await L.tap(page, "PlayBtn");
    await L.waitObject(page, "Section_0", 3000);
    await L.sleep(11000);
    const c = await loop();
    await L.sleep(2000);
    const d = await loop();
    assert.ok(d.steps - c.steps <= 24 && d.waiting, `${d.steps - c.steps} Steps in 2 s on the directory after its pulses`);
  } finally {
    await ctx.close();
  }
});

test("installable as अक्षर: the manifest's names, a maskable icon of its own, screenshots, a launcher icon that reads at 48 px", async () => {
  const m = JSON.parse(fs.readFileSync(path.join(SITE, "manifest.webmanifest"), "utf8"));
  assert.equal(m.name, "अक्षर");
  assert.equal(m.short_name, "अक्षर");
  // A PNG's size from its header, against what the manifest says.
  const pngSize = (f) => { const b = fs.readFileSync(path.join(SITE, f)); return b.readUInt32BE(16) + "x" + b.readUInt32BE(20); };
  for (const i of m.icons) assert.equal(pngSize(i.src), i.sizes, i.src);
  const purposes = m.icons.map((i) => i.purpose);
  assert.ok(purposes.includes("maskable") && purposes.includes("any") && purposes.every((p) => p === "any" || p === "maskable"),
    "one icon serves both as any and maskable: " + purposes.join(", "));
  assert.ok(m.screenshots && m.screenshots.length > 0, "no screenshots");
  for (const s of m.screenshots) assert.ok(fs.existsSync(path.join(SITE, s.src)), s.src + " is not in the site");
  // The launcher's 48 px: the 192 px icon drawn that small in the page, then enlarged for the
  // reader.
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await ctx.newPage();
    await page.goto(srv.url + "manifest.webmanifest");
    const icon = m.icons.find((i) => i.purpose === "any" && i.sizes === "192x192").src;
    const png = await page.evaluate(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const small = document.createElement("canvas");
      small.width = small.height = 48;
      const sg = small.getContext("2d");
      sg.fillStyle = "#fff";  // the launcher's background around the rounded corners
      sg.fillRect(0, 0, 48, 48);
      sg.imageSmoothingQuality = "high";
      sg.drawImage(img, 0, 0, 48, 48);
      const big = document.createElement("canvas");
      big.width = big.height = 192;
      const g = big.getContext("2d");
      g.imageSmoothingEnabled = false;
      g.drawImage(small, 0, 0, 192, 192);
      return big.toDataURL("image/png").split(",")[1];
    }, srv.url + icon);
    const dir = fs.mkdtempSync(path.join(require("os").tmpdir(), "akshar-icon-"));
    fs.writeFileSync(path.join(dir, "icon48.png"), Buffer.from(png, "base64"));
    const read = execFileSync("tesseract", [path.join(dir, "icon48.png"), "-", "-l", "hin", "--psm", "7"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    assert.equal(read.trim().normalize(), "अक्षर".normalize(), "the 48 px icon reads as: " + read);
  } finally {
    await ctx.close();
  }
});

test("the phone's Hindi voice reads the riddle and its answer; without one the speaker button stays hidden", async () => {
  // No voice in the shared browser (no speech service), as on a phone without a Hindi voice.
  {
    const ctx = await (await theBrowser()).createBrowserContext();
    try {
      const page = await L.open(ctx, srv.url);
      await toStartMenu(page);
      await openSection(page, 0);
      await openRiddle(page, "ghar", 0);
      assert.equal(await page.evaluate(() => speechSynthesis.getVoices().length), 0);
      assert.equal(await L.find(page, "SpeakBtn"), null, "a speaker button without a voice");
    } finally {
      await ctx.close();
    }
  }
  // A phone with a Hindi voice. (speech-dispatcher's espeak-ng voices took minutes to be listed
  // in headless chromium here, when at all, so the phone's speech service is a stand-in that
  // lists voices as a phone does and records what it is handed, starting each utterance.)
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await ctx.newPage();
    await page.emulate({ viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
    await page.evaluateOnNewDocument(() => {
      const voices = [{ name: "English", lang: "en-US", localService: true }, { name: "हिन्दी", lang: "hi-IN", localService: true }];
      window.handed = [];
      window.SpeechSynthesisUtterance = function (text) { this.text = text; };
      const synth = {
        speaking: false, pending: false,
        getVoices: () => voices.slice(),
        addEventListener: () => {},
        cancel: () => { synth.speaking = false; },
        speak: (u) => {
          window.handed.push({ text: u.text, voice: u.voice && u.voice.name, lang: u.lang });
          synth.speaking = true;
          setTimeout(() => u.onstart && u.onstart(), 50);
        },
      };
      Object.defineProperty(window, "speechSynthesis", { value: synth });
    });
    await page.goto(srv.url);
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
    await toStartMenu(page);
    await openSection(page, 0);
    const riddle = await openRiddle(page, "ghar", 0);
    await L.waitObject(page, "SpeakBtn", 5000);
    await L.tap(page, "SpeakBtn");
    const handed = () => page.evaluate(() => window.handed);
    const first = await L.until(async () => (await handed())[0], "the riddle handed to the voice", 5000);
    assert.deepEqual(first, { text: riddle.questionText, voice: "हिन्दी", lang: "hi-IN" });
    await L.until(() => page.evaluate(() => (Module.akshar.spoken || [])[0] && Module.akshar.spoken[0].started), "the voice to start", 5000);
    await solveByTouch(page, riddle.rightAnswer);
    const answer = await L.until(async () => (await handed()).find((u) => u.text === riddle.rightAnswer), "the answer read aloud", 5000);
    assert.equal(answer.voice, "हिन्दी");
  } finally {
    await ctx.close();
  }
});

test("the phone's keyboard: its button focuses the page's hidden field; typed letters and an input method's word play as typing, each once", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    const page = await L.open(ctx, srv.url);
    await toStartMenu(page);
    await openSection(page, 0);
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    const raise = async () => {
      await L.tap(page, "KeyboardBtn");
      await L.until(async () => (await focused()) === "akshar-keyboard", "the hidden field to take the focus", 5000);
    };
    // Latin letters from real key presses in the field, committed with a space: any letter
    // that reached the game twice (SDL's keypress and the field's input) would be refused.
    const lock = await openRiddle(page, "ghar", 0);
    assert.equal(lock.rightAnswer, "ताला");
    const before = await coins(page);
    await raise();
    await page.keyboard.type("taalaa");
    await page.keyboard.press("Space");
    await L.waitObject(page, "ContinueBtn", 10000);
    assert.equal(await focused(), "akshar-keyboard");
    await L.until(async () => (await coins(page)) > before, "the coins of the typed riddle", 8000);

    // An input method's word (Gboard's Hindi transliteration): composed in Latin, committed in
    // Devanagari, reaching the game once, at its commit.
    await L.tap(page, "ContinueBtn");
    await L.until(async () => !(await L.find(page, "ContinueBtn")) && (await L.objects(page, "Letter_")).length > 0, "the next riddle's tiles", 8000);
    await L.sleep(1500);
    const key = CATALOGUE.ghar.Levels[1].rightAnswer;
    await raise();
    const cdp = await page.target().createCDPSession();
    // A letter committed as it is, and the phone keyboard's delete taking it back.
    const slots = async () => (await L.objects(page, "Field")).map((f) => f.label).join("|");
    await cdp.send("Input.insertText", { text: "चा" });
    await L.until(async () => (await slots()).includes("चा"), "the typed letter on the answer row", 5000);
    await page.evaluate(() => document.activeElement.dispatchEvent(new InputEvent("beforeinput", { inputType: "deleteContentBackward", cancelable: true })));
    await L.until(async () => !(await slots()).includes("चा"), "the deleted letter back on the board", 5000);
    for (const part of ["c", "ch", "cha", "chab", "chabi"])
      await cdp.send("Input.imeSetComposition", { text: part, selectionStart: part.length, selectionEnd: part.length });
    await L.sleep(300);
    assert.equal(await L.find(page, "ContinueBtn"), null, "the word in the making is not typed yet");
    await cdp.send("Input.insertText", { text: key });
    await L.waitObject(page, "ContinueBtn", 10000);
    assert.equal(await page.evaluate(() => Module.akshar.keyboardTexts), 9, "six letters, a space, a letter and one word, each once");

    // Leaving the riddle gives the screen back: the field lets the keyboard go.
    await L.tap(page, "ContinueBtn");
    await L.sleep(800);
    await L.tap(page, "BackBtn");
    await L.until(async () => (await focused()) !== "akshar-keyboard", "the field to let go", 5000);
  } finally {
    await ctx.close();
  }
  // A desktop browser (no touch screen) types through SDL: no field, so no button.
  const desk = await (await theBrowser()).createBrowserContext();
  try {
    const page = await L.open(desk, srv.url, { viewport: { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false } });
    assert.equal(await page.evaluate(() => navigator.maxTouchPoints), 0);
    assert.equal(await page.evaluate(() => !!document.getElementById("akshar-keyboard")), false);
  } finally {
    await desk.close();
  }
});

// The browser's offer to add the game to the home screen, as Chromium makes it: an event whose
// prompt() asks the player (counted here).
function offerInstall() {
  window.prompted = window.prompted || 0;
  const e = new Event("beforeinstallprompt", { cancelable: true });
  e.prompt = () => { window.prompted++; return Promise.resolve({ outcome: "accepted" }); };
  e.userChoice = Promise.resolve({ outcome: "accepted" });
  window.dispatchEvent(e);
}

test("the home screen row in settings shows where the browser offers installation and asks with its offer", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    // No offer: no row.
    const page = await L.open(ctx, srv.url);
    await toStartMenu(page);
    await L.tap(page, "SettingsBtn");
    await L.waitObject(page, "PrivacyRow", 5000);
    assert.equal(await L.find(page, "InstallRow"), null, "a home screen row without the browser's offer");
    await L.tap(page, "SettingsCloseBtn");
    // The offer comes while the game runs: the row shows the next time settings open.
    await page.evaluate(offerInstall);
    await L.sleep(300);
    await L.tap(page, "SettingsBtn");
    const row = await L.waitObject(page, "InstallRow", 5000);
    assert.equal(row.label, "होम स्क्रीन पर जोड़ें");
    await L.tap(page, "InstallRow");
    await L.until(() => page.evaluate(() => window.prompted === 1), "the offer's prompt to be called", 5000);
    await L.until(async () => !(await L.find(page, "InstallRow")), "the used offer's row to go", 5000);
    await page.close();

    // The offer made before the game has loaded is kept for it.
    const early = await ctx.newPage();
    await early.evaluateOnNewDocument((offer) => {
      document.addEventListener("DOMContentLoaded", () => new Function("(" + offer + ")()")());
    }, offerInstall.toString());
    await early.emulate({ viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
    await early.goto(srv.url);
    await early.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
    assert.equal(await early.evaluate(() => window.prompted), 0);
    await toStartMenu(early);
    await L.tap(early, "SettingsBtn");
    await L.waitObject(early, "InstallRow", 5000);
  } finally {
    await ctx.close();
  }
});

test("every letter the catalogue and the game's texts use has a glyph in the fonts the page packs", async () => {
  // The letters: the packed catalogue, the packed configuration files, the game's own strings.
  const letters = new Set();
  const add = (text) => { for (const c of text) if (c.codePointAt(0) > 0x20) letters.add(c); };
  for (const f of fs.readdirSync(path.join(ROOT, "assets")).filter((f) => f.endsWith(".json"))) add(fs.readFileSync(path.join(ROOT, "assets", f), "utf8"));
  const walk = (d) => fs.readdirSync(d, { withFileTypes: true }).flatMap((e) => e.isDirectory() ? walk(path.join(d, e.name)) : [path.join(d, e.name)]);
  for (const f of walk(path.join(ROOT, "src")).filter((f) => /\.(cpp|h)$/.test(f)))
    for (const m of fs.readFileSync(f, "utf8").matchAll(/"((?:[^"\\\n]|\\.)*)"/g)) add(m[1].replace(/[\x00-\x7f]/g, ""));
  // The daily result's squares only leave the game as text (clipboard, share sheet); the
  // messaging app that shows them draws them.
  for (const c of ["🟩", "🟨"]) letters.delete(c);
  // The fonts as the page has them: read out of its file system.
  const ctx = await (await theBrowser()).createBrowserContext();
  const dir = fs.mkdtempSync(path.join(require("os").tmpdir(), "akshar-fonts-"));
  try {
    const page = await L.open(ctx, srv.url);
    const fonts = await page.evaluate(() => {
      const d = "/usr/share/fonts/truetype/noto";
      return Module.FS.readdir(d).filter((n) => n.endsWith(".ttf")).map((n) => {
        const b = Module.FS.readFile(d + "/" + n);
        let s = "";
        for (let i = 0; i < b.length; i += 0x8000) s += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
        return [n, btoa(s)];
      });
    });
    assert.ok(fonts.length > 0);
    for (const [n, b64] of fonts) fs.writeFileSync(path.join(dir, n), Buffer.from(b64, "base64"));
    fs.writeFileSync(path.join(dir, "letters.txt"), [...letters].join(""));
    // Debian's python, with fonttools (scripts/setup --web).
    const missing = execFileSync("/usr/bin/python3", ["-c", `
import glob, sys
from fontTools.ttLib import TTFont
d = sys.argv[1]
have = set()
for f in glob.glob(d + "/*.ttf"):
    have |= set(TTFont(f).getBestCmap())
text = open(d + "/letters.txt", encoding="utf-8").read()
print("".join(sorted(set(c for c in text if ord(c) not in have))))
`, dir], { encoding: "utf8" }).trim();
    assert.equal(missing, "", "letters with no glyph in the packed fonts: " + [...missing].map((c) => "U+" + c.codePointAt(0).toString(16)).join(" "));
  } finally {
    await ctx.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("share: the riddle's picture goes to the phone's share sheet (a download without one), never into the saved folder", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    for (const sheet of [true, false]) {
      const page = await ctx.newPage();
      await page.emulate({ viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
      page.logs = [];
      page.on("console", (m) => page.logs.push(m.text()));
      await page.evaluateOnNewDocument((withSheet) => {
        window.handed = [];
        const keep = async (how, file, text) => {
          const b = new Uint8Array(await file.arrayBuffer());
          window.handed.push({ how, name: file.name, type: file.type, size: b.length, png: b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47, text });
        };
        if (withSheet) {
          navigator.canShare = (d) => !!(d && d.files);
          navigator.share = (d) => { keep("share", d.files[0], d.text); return Promise.resolve(); };
        }
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
          if (this.download) fetch(this.href).then((r) => r.blob()).then((b) => keep("download", new File([b], this.download, { type: b.type }), ""));
          else click.call(this);
        };
      }, sheet);
      await page.goto(srv.url);
      await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
      await toStartMenu(page);
      await openSection(page, 0);
      const riddle = await openRiddle(page, "ghar", sheet ? 0 : 1);
      await solveByTouch(page, riddle.rightAnswer);
      await L.sleep(1200);  // the panel's buttons pop in
      await L.tap(page, "ShareBtn");
      const got = await L.until(async () => (await page.evaluate(() => window.handed))[0], "the picture handed over", 8000)
        .catch((e) => { throw new Error(e.message + "\n" + page.logs.filter((l) => /share|Share/.test(l)).join("\n")); });
      assert.equal(got.how, sheet ? "share" : "download");
      assert.ok(got.png && got.type === "image/png" && got.size > 10000 && /\.png$/.test(got.name), JSON.stringify(got));
      if (sheet) assert.ok(got.text.length > 0, "no line of text with the picture");
      await page.evaluate(() => window.akshar.idle());
      const kept = await page.evaluate(() => {
        const shares = Module.FS.analyzePath("/data/shares").exists ? Module.FS.readdir("/data/shares").filter((n) => n[0] !== ".") : [];
        return { shares, journal: Object.keys(JSON.parse(localStorage.getItem("akshar-journal") || "{}")).filter((k) => k.includes("shares")) };
      });
      assert.deepEqual(kept, { shares: [], journal: [] }, "the picture was kept in the saved folder: " + JSON.stringify(kept));
      await page.close();
    }
  } finally {
    await ctx.close();
  }
});

// आज की पहेली by the README's rule, written again here from its words over the catalogue file:
// every riddle with an answer in catalogue order, the pins set aside, then (a·p + k) mod m.
const MONTHS = ["जनवरी", "फ़रवरी", "मार्च", "अप्रैल", "मई", "जून", "जुलाई", "अगस्त", "सितंबर", "अक्टूबर", "नवंबर", "दिसंबर"];
const dayNumber = (y, m, d) => Date.UTC(y, m - 1, d) / 86400000;
function dailyRiddleOf(y, m, d) {
  const all = [];
  for (const [key, section] of Object.entries(CATALOGUE))
    section.Levels.forEach((l, i) => { if ((l.rightAnswer || "").trim()) all.push({ key, i }); });
  const pins = [], pinnedDays = new Set(), pinnedRiddles = new Set();
  for (const [key, section] of Object.entries(CATALOGUE))
    for (const [date, n] of Object.entries(section.dailyPins || {})) {
      const [py, pm, pd] = date.split("-").map(Number), day = dayNumber(py, pm, pd);
      const real = /^\d{4}-\d{2}-\d{2}$/.test(date) && new Date(day * 86400000).toISOString().startsWith(date);
      const level = section.Levels[n - 1];
      if (!real || !Number.isInteger(n) || !level || !(level.rightAnswer || "").trim()) continue;
      if (pinnedDays.has(day) || pinnedRiddles.has(key + "/" + (n - 1))) continue;
      pinnedDays.add(day);
      pinnedRiddles.add(key + "/" + (n - 1));
      pins.push({ day, key, i: n - 1 });
    }
  const day = dayNumber(y, m, d), epoch = dayNumber(2027, 1, 1);
  const pin = pins.find((p) => p.day === day);
  if (pin) return CATALOGUE[pin.key].Levels[pin.i];
  assert.ok(day >= epoch, "the rule's dates here start at its first day");
  const free = all.filter((r) => !pinnedRiddles.has(r.key + "/" + r.i)), mm = free.length;
  const n = day - epoch - pins.filter((p) => p.day >= epoch && p.day < day).length;
  const gcd = (a, b) => (b ? gcd(b, a % b) : a);
  let a = Math.round(0.618 * mm);
  while (gcd(a, mm) !== 1) a++;
  const r = free[(a * (n % mm) + Math.floor(n / mm)) % mm];
  return CATALOGUE[r.key].Levels[r.i];
}

test("आज की पहेली: a fixed date opens the rule's riddle; its result line goes to the share sheet, else the clipboard", async () => {
  const ctx = await (await theBrowser()).createBrowserContext();
  try {
    // A date well into the walk (a locked section's riddle, likely) and one in its first days.
    for (const { sheet, date } of [{ sheet: true, date: [2027, 3, 17] }, { sheet: false, date: [2027, 1, 4] }]) {
      const page = await ctx.newPage();
      await page.emulate({ viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
      await page.emulateTimezone("Asia/Kolkata");
      page.logs = [];
      page.on("console", (m) => page.logs.push(m.text()));
      // The page's clock on that date's noon in India, running on from there; the browser's
      // share sheet and clipboard stubbed, keeping what they were handed.
      await page.evaluateOnNewDocument((withSheet, noonUtc) => {
        const now = Date.now, shift = noonUtc - now.call(Date);
        Date.now = () => now.call(Date) + shift;
        window.handed = [];
        if (withSheet) {
          navigator.canShare = (d) => !!d;
          navigator.share = (d) => { window.handed.push({ how: "share", text: d.text, files: d.files }); return Promise.resolve(); };
        } else {
          delete Navigator.prototype.share;
          delete Navigator.prototype.canShare;
        }
        Object.defineProperty(navigator, "clipboard", {
          value: { writeText: (t) => { window.handed.push({ how: "clipboard", text: t }); return Promise.resolve(); } },
        });
      }, sheet, Date.UTC(date[0], date[1] - 1, date[2], 12, 0, 0) - 5.5 * 3600 * 1000);
      await page.goto(srv.url);
      await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
      await toStartMenu(page);

      const riddle = dailyRiddleOf(...date);
      await L.tap(page, "DailyBtn");
      await L.waitScene(page, "GameScene", 8000);
      await L.until(async () => (await L.objects(page, "Letter_")).length > 0, "the letter tiles", 8000);
      await L.sleep(1500);
      // The riddle's card (its question) fades in: its text counts once it can be read.
      const question = riddle.questionText.replace(/\s+/g, " ");
      let shown = "";
      await L.until(async () => {
        shown = (await L.objects(page, "TaskPanel")).map((o) => o.label.replace(/\s+/g, " ")).join(" | ");
        return shown.includes(question);
      }, "the rule's riddle", 8000).catch(() => {
        throw new Error(`${date.join("-")}: the page opened '${shown}', the rule gives '${riddle.questionText}'`);
      });

      const units = await solveByTouch(page, riddle.rightAnswer);
      await L.sleep(1200);  // the panel's buttons pop in
      await L.tap(page, "DailyShareBtn");
      const got = await L.until(async () => (await page.evaluate(() => window.handed))[0], "the result line handed over", 8000)
        .catch((e) => { throw new Error(e.message + "\n" + page.logs.filter((l) => /share|clipboard/i.test(l)).join("\n")); });
      const line = `अक्षर · आज की पहेली · ${date[2]} ${MONTHS[date[1] - 1]} ${date[0]} · ${"🟩".repeat(units)} · 0 संकेत · लगातार 1 दिन`;
      assert.equal(got.how, sheet ? "share" : "clipboard");
      assert.equal(got.text, line);
      assert.ok(!got.files, "the share carries a file");
      assert.ok(!got.text.includes(riddle.rightAnswer), "the line gives the answer away");
      const told = sheet ? "ऐप चुनें" : "कॉपी हो गया";
      await L.until(async () => (await L.objects(page, "")).some((o) => o.label.includes(told)), `the toast '${told}'`, 3000);

      if (!sheet) {
        // The streak screen's button hands over the same line.
        await L.tap(page, "ContinueBtn");
        await L.waitScene(page, "DailyStreak", 8000);
        await L.sleep(800);
        await L.tap(page, "StreakShareBtn");
        const again = await L.until(async () => (await page.evaluate(() => window.handed))[1], "the streak screen's line", 8000);
        assert.deepEqual(again, { how: "clipboard", text: line });
      }
      assert.equal((await page.evaluate(() => window.handed)).length, sheet ? 1 : 2, "handed over more than once");
      await page.close();
    }
  } finally {
    await ctx.close();
  }
});

test("the phone screenshots read back in Hindi", async () => {
  const ocr = (f) => execFileSync("tesseract", [path.join(DOCS, f), "-", "-l", "hin"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  const startText = ocr("web-start.png");
  for (const w of ["पहेली", "अक्षर", "उत्तर"]) assert.ok(startText.includes(w), `'${w}' not read on the start menu:\n${startText}`);
  // Most of the first riddle's longer words, as the catalogue has them today.
  const cardText = execFileSync("tesseract", [RIDDLE_CARD, "-", "-l", "hin"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).normalize();
  const words = CATALOGUE.ghar.Levels[0].questionText.split(/\s+/).map((w) => w.replace(/[,;।?!.]/g, "")).filter((w) => w.length >= 3);
  const read = words.filter((w) => cardText.includes(w.normalize()));
  assert.ok(read.length >= words.length / 2, `only ${read.length} of ${words.length} words read on the riddle card:\n${cardText}`);
});

// --- runner --------------------------------------------------------------------------------

(async () => {
  if (!fs.existsSync(path.join(SITE, "index.html"))) {
    console.error("web tests: no site in " + SITE + " (run scripts/web)");
    process.exit(1);
  }
  const filter = process.argv[2] || "";
  srv = await start(SITE);
  let failed = 0, ran = 0;
  for (const t of tests) {
    if (filter && !t.name.includes(filter)) continue;
    ran++;
    const t0 = Date.now();
    try {
      await t.fn();
      console.log(`ok    ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL  ${t.name}\n      ${String(e && e.stack || e).split("\n").slice(0, 4).join("\n      ")}`);
    }
  }
  if (browser) await browser.close().catch(() => {});
  await srv.close();
  console.log(`web tests: ${ran - failed} of ${ran} passed`);
  process.exit(failed ? 1 : 0);
})();
