// The web page in headless chromium (SwiftShader's WebGL 2), served from loopback:
//   node tests/web/page_test.js SITE_FOLDER OUT_FOLDER
// 1. the page loads and draws the menu (a screenshot in OUT_FOLDER; the canvas holds the
//    menu's colours); 2. a click on PLAY reaches the city (read back through the page's state
//    hook); 3. a touch drag on the joystick moves the helicopter; 4. a store value survives a
//    reload. Prints one line per check and the figures; exits 1 on the first failure.
"use strict";
const fs = require("fs");
const path = require("path");
const { Browser } = require("./cdp.js");
const { serve } = require("../../scripts/web_serve.js");

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error("usage: node tests/web/page_test.js SITE_FOLDER OUT_FOLDER");
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

const W = 1280;
const H = 720;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const state = (page) => page.evaluate("Module.rotorcityState()");

// Share of the screenshot's pixels within `tolerance` of each colour, counted in the page.
function colourShares(page, png, colours, tolerance = 24) {
  return page.evaluate(`new Promise((resolve) => {
    const img = new Image();
    img.onload = () => {
      const c = document.createElement("canvas");
      c.width = img.width; c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const colours = ${JSON.stringify(colours)};
      const counts = colours.map(() => 0);
      for (let i = 0; i < d.length; i += 4) {
        colours.forEach((k, j) => {
          if (Math.abs(d[i] - k[0]) <= ${tolerance} && Math.abs(d[i + 1] - k[1]) <= ${tolerance} &&
              Math.abs(d[i + 2] - k[2]) <= ${tolerance}) counts[j]++;
        });
      }
      resolve(counts.map((n) => n / (d.length / 4)));
    };
    img.src = "data:image/png;base64,${png}";
  })`);
}

const hasText = (text) => `Module.rotorcityState().texts.some((t) => t.text === ${JSON.stringify(text)})`;

// Clicks until `expression` holds: a slow frame may miss a click, never take it twice.
async function clickUntil(page, x, y, expression, what, timeoutMs = 8000) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    await page.click(x, y);
    if (await page.waitUntil(expression, timeoutMs, what).catch(() => false)) return;
  }
  throw new Error(`timed out waiting for ${what}`);
}

function check(ok, text) {
  if (!ok) throw new Error(text);
  console.log(`ok   ${text}`);
}

// The free helicopter a fresh install flies.
function helicopter(s) {
  const h = s.objects.find((o) => o.path === "Sparrow");
  if (!h) throw new Error("no helicopter in the city");
  return h;
}

async function run(page, url) {
  await page.send("Emulation.setDeviceMetricsOverride", { width: W, height: H, deviceScaleFactor: 1, mobile: false });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await page.navigate(url);
  const firstFrame = await page.waitUntil("window.rotorcityFirstFrame", 60000, "the first frame");
  console.log(`figure: page load to first frame ${(firstFrame / 1000).toFixed(2)} s`);

  // The menu scene opens on its splash, then the shop with its buttons.
  await page.waitUntil("Module.rotorcityState().texts.some((t) => t.text === 'PLAY')", 60000, "the PLAY button");
  await sleep(500);
  const menu = await page.screenshot(path.join(out, "menu.png"));
  // PLAY's green, QUIT's red and SELECT's blue.
  const shares = await colourShares(page, menu, [[51, 160, 76], [178, 58, 48], [38, 112, 176]]);
  console.log(`     menu colours: ${shares.map((s) => (100 * s).toFixed(2) + "%").join(", ")}`);
  check(shares.every((s) => s > 0.01), "the page draws the menu (its green, red and blue buttons)");
  const fresh = await state(page);
  check(fresh.scene === "Menu", "the state hook reads the menu scene");

  await clickUntil(page, 1100, 640, "Module.rotorcityState().scene === 'TheCity 2'", "the city");
  check(true, "a click on PLAY reaches the city");
  // The city opens on its own menu, then the hangar; FLY starts the flight behind a loading
  // cover, and a fresh install asks how the helicopter should fly.
  await page.waitUntil(hasText("MORE GAMES"), 30000, "the city's menu");
  await page.screenshot(path.join(out, "city_menu.png"));
  await clickUntil(page, 640, 247, hasText("FLY"), "the hangar");
  await clickUntil(page, 1140, 650, hasText("HOW SHOULD IT FLY?"), "the handling question", 20000);
  await clickUntil(page, 450, 316, `!(${hasText("HOW SHOULD IT FLY?")})`, "the flight");
  return fresh;
}

const horizontal = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
const where = async (page) => helicopter(await state(page)).position;

// Touch only: the hold button climbs, then the joystick flies. A first tap on a control shows
// the touch controls, as on a phone.
async function fly_by_touch(page) {
  const up = [190, 465];
  const stick = [1110, 550];
  await page.touch("touchStart", ...up);
  await sleep(300);
  await page.touch("touchEnd", ...up);
  await sleep(500);
  await page.touch("touchStart", ...up);
  await page.waitUntil("Module.rotorcityState().objects.find((o) => o.path === 'Sparrow').position[1] > 5", 30000,
                       "the climb").catch(() => {});
  await page.touch("touchEnd", ...up);
  const climbed = await where(page);
  check(climbed[1] > 5, `the UP hold button climbs (height ${climbed[1].toFixed(1)} m)`);
  // Metres per second of game time, without and with the stick pushed.
  const drift = await speed_over(page, 1.5);
  await page.touch("touchStart", ...stick);
  for (let i = 1; i <= 8; ++i) {
    await page.touch("touchMove", stick[0], stick[1] - 10 * i);
    await sleep(30);
  }
  const pushed = await speed_over(page, 1.5);
  await page.touch("touchEnd", stick[0], stick[1] - 80);
  await page.screenshot(path.join(out, "touch_flight.png"));
  console.log(`     without the stick ${drift.toFixed(2)} m/s; with it ${pushed.toFixed(2)} m/s`);
  check(pushed > 2 && pushed > 3 * drift, "a touch drag on the joystick moves the helicopter");
}

// The helicopter's horizontal speed over `seconds` of game time.
async function speed_over(page, seconds) {
  const s0 = await state(page);
  const t0 = s0.time;
  await page.waitUntil(`Module.rotorcityState().time > ${t0 + seconds}`, 30000, "game time");
  const s1 = await state(page);
  return horizontal(helicopter(s0).position, helicopter(s1).position) / (s1.time - t0);
}

// The canvas's pixels follow the page's size and the device pixel ratio.
async function canvas_follows_page(page) {
  await page.send("Emulation.setDeviceMetricsOverride", { width: 640, height: 360, deviceScaleFactor: 2, mobile: true });
  await sleep(1000);
  const size = await page.evaluate("[Module.canvas.width, Module.canvas.height]");
  check(size[0] === 1280 && size[1] === 720, `a 640 x 360 page at pixel ratio 2 gets a ${size[0]} x ${size[1]} canvas`);
}

async function store_survives_reload(page, before) {
  const key = "Tutorial";
  check(!(key in before.store), `a fresh page's store has no "${key}"`);
  const written = (await state(page)).store[key];
  check(written === 1, `flying wrote "${key}" = 1 to the store`);
  // The copy to IndexedDB finishes shortly after the commit.
  await sleep(1500);
  await page.reload();
  await page.waitUntil("window.rotorcityFirstFrame", 60000, "the first frame after the reload");
  const after = await state(page);
  check(after.store[key] === written, `after a reload the store still has "${key}" = ${after.store[key]}`);
}

// When the browser refuses to keep the data folder, the game says so once, as for a store it
// cannot write, and plays on.
async function refused_copy_is_told_once(page) {
  await page.evaluate(`Module.FS.syncfs = (populate, done) => setTimeout(() => done(new Error("QuotaExceededError")), 0)`);
  await page.waitUntil(hasText("PLAY"), 60000, "the shop's PLAY button");
  await clickUntil(page, 1100, 640, "Module.rotorcityState().scene === 'TheCity 2'", "the city");
  await page.waitUntil(hasText("MORE GAMES"), 30000, "the city's menu");
  const told = () => page.console.filter((l) => l.includes("store: cannot write to")).length;
  // Each press of SOUND stores the setting: a commit, then a copy that fails.
  const sound = async () => {
    await page.click(640, 335);
    await sleep(800);
  };
  check(told() === 0, "no refused copy is told before one fails");
  await sound();
  await sound();
  await sound();
  await page.screenshot(path.join(out, "progress_not_saved.png"));
  const lines = page.console.filter((l) => l.includes("store: cannot write to"));
  check(lines.length === 1 && lines[0].includes("QuotaExceededError"),
        `a refused copy is told once: ${lines.join(" | ") || "(nothing)"}`);
}

serve(site, 0, async (port) => {
  const browser = Browser.launch({ width: W, height: H });
  let failed = false;
  try {
    const page = await browser.newPage();
    const fresh = await run(page, `http://127.0.0.1:${port}/`);
    await fly_by_touch(page);
    await store_survives_reload(page, fresh);
    await refused_copy_is_told_once(page);
    await canvas_follows_page(page);
  } catch (e) {
    failed = true;
    console.log(`FAIL ${e.message}`);
  } finally {
    await browser.close();
  }
  process.exit(failed ? 1 : 0);
});
