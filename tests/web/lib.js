// Drives the game's page in Debian's chromium with phone emulation. Taps are real touch events
// at the place the object is drawn; the game is asked where that is through the page's
// akshar.command(), which speaks the --script language.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const CHROMIUM = process.env.AKSHAR_CHROMIUM || "/usr/bin/chromium";
const PHONE = {
  viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36",
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function newProfile() { return fs.mkdtempSync(path.join(os.tmpdir(), "akshar-web-profile-")); }

// args: more of chromium's switches (a host name mapped to the test server, say).
async function launch(profile, args = []) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
           "--disable-background-networking", ...args],
  });
}

// A phone-shaped tab on url (or another viewport; insets emulate a notch and a home bar, CSS
// pixels); console lines are kept in page.logs. started: false returns once the page is loaded,
// without waiting for the game to run.
async function open(browser, url, { offline = false, viewport = null, insets = null, started = true } = {}) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  if (viewport) await page.setViewport(viewport);
  if (insets) {
    const cdp = await page.target().createCDPSession();
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 0, bottom: 0, left: 0, right: 0, ...insets } });
  }
  page.logs = [];
  page.on("console", (m) => page.logs.push(m.text()));
  page.on("pageerror", (e) => page.logs.push("pageerror: " + e.message));
  if (offline) await page.setOfflineMode(true);
  await page.goto(url, { waitUntil: "domcontentloaded" });
  if (started) await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
  return page;
}

// What tesseract reads in Hindi on the page's screenshot now.
async function readScreen(page) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "akshar-web-read-"));
  const shot = path.join(dir, "screen.png");
  await page.screenshot({ path: shot });
  const text = require("child_process").execFileSync("tesseract", [shot, "-", "-l", "hin"],
    { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  fs.rmSync(dir, { recursive: true, force: true });
  return text.normalize();
}

// The colours ("r,g,b") of the page's own screenshot at points given in device pixels.
async function pixelsAt(page, points) {
  const shot = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (b64, pts) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    return pts.map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3)).join(","));
  }, shot, points);
}

async function command(page, line) {
  const r = await page.evaluate((l) => window.akshar.command(l), line);
  if (r.code !== 0) throw new Error(`command '${line}' failed: ${r.err.trim()}`);
  return r.out;
}

async function scene(page) { return (await command(page, "print-scene")).trim(); }

// Objects whose name starts with prefix, with their centres in CSS pixels of the page and their
// label texts. print-objects lines are "name x y w h interactable[ labels]", the rectangle in
// pixels of the game's view, whose size print-view gives as "W H".
async function objects(page, prefix) {
  const [vw, vh] = (await command(page, "print-view")).trim().split(" ").map(Number);
  const out = await command(page, "print-objects " + prefix);
  const geo = await page.evaluate(() => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { pw: c.width, ph: c.height, left: r.left, top: r.top, cssW: r.width };
  });
  // The game's view is centred in the canvas, at one view pixel per canvas pixel (bars around it
  // on a window wider than 9:16 or taller than 9:21).
  const bx = Math.floor((geo.pw - vw) / 2), by = Math.floor((geo.ph - vh) / 2);
  const k = geo.cssW / geo.pw;  // canvas pixels -> CSS pixels
  return out.split("\n").filter(Boolean).map((line) => {
    const f = line.split(" ");
    const [x, y, w, h] = f.slice(1, 5).map(Number);
    return {
      name: f[0],
      interactable: f[5] === "1",
      label: f.slice(6).join(" "),
      x: geo.left + (bx + x + w / 2) * k,
      y: geo.top + (by + y + h / 2) * k,
      rect: { x: geo.left + (bx + x) * k, y: geo.top + (by + y) * k, width: w * k, height: h * k },
    };
  });
}

async function find(page, name) {
  return (await objects(page, name)).find((o) => o.name === name) || null;
}

// A finger tap where the object is drawn; then a few frames for the game to react.
async function tap(page, name) {
  const o = await find(page, name);
  if (!o) throw new Error(`nothing named ${name} on screen in ${await scene(page)}`);
  await page.touchscreen.tap(o.x, o.y);
  await sleep(120);
  await page.evaluate(() => window.akshar.idle());
  return o;
}

async function until(fn, what, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await sleep(100);
  }
}
const waitScene = (page, name, ms) => until(async () => (await scene(page)) === name, "scene " + name, ms);
const waitObject = (page, name, ms) => until(() => find(page, name), name, ms);

async function readData(page, name) {
  return page.evaluate((n) => {
    try { return Module.FS.readFile("/data/" + n, { encoding: "utf8" }); } catch (e) { return null; }
  }, name);
}

module.exports = { launch, open, readScreen, pixelsAt, command, scene, objects, find, tap, until, waitScene, waitObject, readData, newProfile, sleep };
