// What a page costs while the player does nothing: CPU time of chromium's renderer process
// (the page's main thread, its audio and its compositor) and of the GPU process (WebGL, on
// SwiftShader here) over 20 s, on a still start menu, a still riddle and the open sections
// directory, each once with the loop waiting as it does for players and once drawing every
// frame (--no-idle-skip: what a loop that never waits costs).
//   node bench/web/cpu.js      (after scripts/web; bench/web/run.sh runs it too)
"use strict";
const path = require("path");
const ROOT = path.resolve(__dirname, "../..");
const L = require(path.join(ROOT, "tests/web/lib.js"));
const { start } = require(path.join(ROOT, "tests/web/server.js"));
const SITE = process.env.AKSHAR_WEB_SITE || path.join(ROOT, "build/web/site");
const SECONDS = Number(process.env.AKSHAR_CPU_SECONDS || 20);

const SCREENS = {
  "start menu": ["wait 2", "tap AcceptBtn", "wait 3"],
  "riddle": ["wait 2", "tap AcceptBtn", "wait 3", "tap PlayBtn", "wait 1", "tap Section_0", "wait 1.5", "tap Row_0", "wait 4"],
  "sections directory": ["wait 2", "tap AcceptBtn", "wait 3", "tap PlayBtn", "wait 3"],
};

async function cpu(browser) {
  const s = await browser.target().createCDPSession();
  const { processInfo } = await s.send("SystemInfo.getProcessInfo");
  await s.detach();
  const sum = (type) => processInfo.filter((p) => p.type === type).reduce((a, p) => a + p.cpuTime, 0);
  return { renderer: sum("renderer"), gpu: sum("GPU") };
}

(async () => {
  const srv = await start(SITE);
  const rows = [];
  for (const [screen, lines] of Object.entries(SCREENS)) {
    for (const still of [true, false]) {
      const browser = await L.launch(L.newProfile());
      const url = srv.url + (still ? "" : "?args=" + encodeURIComponent("--no-idle-skip"));
      const page = await L.open(browser, url);
      for (const l of lines) await L.command(page, l);
      const scene = await L.scene(page);
      const a = await cpu(browser), sa = await page.evaluate(() => window.akshar.state());
      await L.sleep(SECONDS * 1000);
      const b = await cpu(browser), sb = await page.evaluate(() => window.akshar.state());
      rows.push({ screen, scene, loop: still ? "waits" : "every frame", renderer: (100 * (b.renderer - a.renderer)) / SECONDS,
                  gpu: (100 * (b.gpu - a.gpu)) / SECONDS, steps: (sb.steps - sa.steps) / SECONDS });
      await browser.close();
    }
  }
  await srv.close();
  console.log("| screen | loop | renderer CPU | GPU process CPU | Steps/s |");
  console.log("|---|---|---|---|---|");
  for (const r of rows)
    console.log(`| ${r.screen} (${r.scene}) | ${r.loop} | ${r.renderer.toFixed(1)} % | ${r.gpu.toFixed(1)} % | ${r.steps.toFixed(1)} |`);
})().catch((e) => { console.error(e); process.exit(1); });
