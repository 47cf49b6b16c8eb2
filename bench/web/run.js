// Browser benchmarks, in one run: the bytes of a first visit (brotli as a static host serves
// them, gzip for comparison), the time from navigation to the first drawn frame, and the cost
// of one frame in headless chromium against the native build on the same screens.
//   bench/web/run.sh     (builds the site and the native binary, then runs this)
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const ROOT = path.resolve(__dirname, "../..");
const L = require(path.join(ROOT, "tests/web/lib.js"));
const { start } = require(path.join(ROOT, "tests/web/server.js"));

const SITE = process.env.AKSHAR_WEB_SITE || path.join(ROOT, "build/web/site");
const NATIVE = process.env.AKSHAR_NATIVE_BIN || path.join(ROOT, "build/release/src/akshar");
const FRAMES = 300;
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1024).toFixed(0) + " KiB";

// The same script lines drive both builds to the screen measured.
const SCREENS = {
  StartMenu: ["wait 2", "tap AcceptBtn", "wait 3"],
  GameScene: ["wait 2", "tap AcceptBtn", "wait 3", "tap PlayBtn", "wait 1", "tap Section_0", "wait 1.5", "tap Row_0", "wait 3"],
};

function nativeFrameMs(lines) {
  const run = (frames) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "akshar-bench-"));
    const script = path.join(dir, "s.txt");
    fs.writeFileSync(script, [...lines, "frames 30", `frames ${frames}`, "print-scene", "quit", ""].join("\n"));
    const t0 = process.hrtime.bigint();
    const out = execFileSync(NATIVE, ["--headless", "--window", "1080x1920", "--data-dir", path.join(dir, "data"), "--script", script],
      { encoding: "utf8", env: { ...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" }, stdio: ["ignore", "pipe", "ignore"] });
    const ms = Number(process.hrtime.bigint() - t0) / 1e6;
    fs.rmSync(dir, { recursive: true, force: true });
    return { ms, scene: out.trim().split("\n").pop() };
  };
  const diffs = [];
  let scene = "";
  for (let i = 0; i < 3; i++) {
    const a = run(0), b = run(FRAMES);
    scene = b.scene;
    diffs.push((b.ms - a.ms) / FRAMES);
  }
  return { ms: median(diffs), scene };
}

async function browserFrameMs(browser, url, lines) {
  const ctx = await browser.createBrowserContext();  // fresh data, as the native run's
  const page = await L.open(ctx, url);
  for (const l of lines) await L.command(page, l);
  const scene = await L.scene(page);
  await page.evaluate(() => window.akshar.benchFrames(30, true));
  const whole = [], main = [];
  for (let i = 0; i < 3; i++) {
    whole.push(await page.evaluate((n) => window.akshar.benchFrames(n, true), FRAMES));
    main.push(await page.evaluate((n) => window.akshar.benchFrames(n, false), FRAMES));
  }
  await ctx.close();
  return { ms: median(whole), mainMs: median(main), scene };
}

(async () => {
  const srv = await start(SITE, 11);
  const listed = JSON.parse(/const FILES = (.*);/.exec(fs.readFileSync(path.join(SITE, "sw.js"), "utf8"))[1]);
  const files = (Array.isArray(listed) ? listed : Object.keys(listed)).concat(["sw.js"]);
  // A static host compresses once, ahead of time.
  for (const f of files) await fetch(srv.url + f, { headers: { "accept-encoding": "br" } }).then((r) => r.arrayBuffer());
  srv.log.length = 0;

  // First visit: everything the page and its service worker fetch until it plays offline.
  const profile = L.newProfile();
  let browser = await L.launch(profile);
  const t0 = Date.now();
  let page = await L.open(browser, srv.url);
  const firstFrame = await L.until(() => page.evaluate(() => (Module.akshar.drawn || [])[0]), "the first frame");
  await L.command(page, "tap AcceptBtn");
  await L.waitScene(page, "StartMenu", 20000);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await L.until(() => page.evaluate(async (n) => {
    const k = await caches.keys();
    return k.length === 1 && (await (await caches.open(k[0])).keys()).length === n;
  }, files.length - 1), "the service worker's cache", 30000);
  await L.sleep(500);
  const visit = srv.log.slice();
  const brBytes = visit.reduce((s, r) => s + r.bytes, 0);
  const gzBytes = files.reduce((s, f) => s + zlib.gzipSync(fs.readFileSync(path.join(SITE, f)), { level: 9 }).length, 0);
  const rawBytes = files.reduce((s, f) => s + fs.statSync(path.join(SITE, f)).size, 0);
  await page.close();

  // Returning visits (consent given, files from the service worker): navigation to StartMenu.
  const returning = [];
  for (let i = 0; i < 5; i++) {
    page = await L.open(browser, srv.url);
    const t = await L.until(() => page.evaluate(() => ((Module.akshar.drawn || []).find((d) => d.scene === "StartMenu") || {}).t), "StartMenu", 20000);
    returning.push(t);
    await page.close();
  }
  await browser.close();

  // Cold first visits, fresh profiles: navigation to the first drawn frame (the consent screen).
  const cold = [firstFrame.t];
  for (let i = 0; i < 4; i++) {
    const b = await L.launch(L.newProfile());
    const p = await L.open(b, srv.url);
    cold.push((await L.until(() => p.evaluate(() => (Module.akshar.drawn || [])[0]), "the first frame")).t);
    await b.close();
  }

  // Frame cost, same screens, same view (1080x1920), fresh data each.
  browser = await L.launch(L.newProfile());
  const frames = [];
  for (const [screen, lines] of Object.entries(SCREENS)) {
    const web = await browserFrameMs(browser, srv.url, lines);
    const native = nativeFrameMs(lines);
    frames.push({ screen, web, native });
  }
  await browser.close();
  await srv.close();

  console.log(`| first visit, brotli (as served) | ${kb(brBytes)} (${brBytes} bytes, ${visit.length} responses) |`);
  console.log(`| the same files, gzip -9 | ${kb(gzBytes)} |`);
  console.log(`| the same files, uncompressed | ${kb(rawBytes)} |`);
  for (const r of visit) console.log(`|   ${r.path} | ${r.bytes} (${r.encoding || "identity"}, ${r.raw} raw) |`);
  console.log(`| navigation to first drawn frame, first visit (median of ${cold.length}) | ${median(cold).toFixed(0)} ms (${cold.map((x) => x.toFixed(0)).join(", ")}) |`);
  console.log(`| navigation to first drawn StartMenu frame, returning (median of ${returning.length}) | ${median(returning).toFixed(0)} ms (${returning.map((x) => x.toFixed(0)).join(", ")}) |`);
  for (const f of frames)
    console.log(`| frame ${f.screen} (web in ${f.web.scene}, native in ${f.native.scene}) | web ${f.web.ms.toFixed(2)} ms with the GPU side (${f.web.mainMs.toFixed(2)} ms main thread), native ${f.native.ms.toFixed(2)} ms, ratio ${(f.web.ms / f.native.ms).toFixed(2)} (${(f.web.mainMs / f.native.ms).toFixed(2)}) |`);
  console.log(`(run took ${((Date.now() - t0) / 1000).toFixed(0)} s)`);
})().catch((e) => { console.error(e); process.exit(1); });
