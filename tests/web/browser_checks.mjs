// Checks of the browser build in a real (headless) Chromium: the page is
// served on 127.0.0.1 from the build folder, and the game is judged by its
// canvas pixels, its console log, its audio context, what it sends to the
// speakers and the recording of the play the page saves.
//
//   node browser_checks.mjs BUILD_WEB_FOLDER TITLE_FRAME.png ASSETS_FOLDER ENGLISH_TITLE_FRAME.png
//                           [PELLATINE_REPLAY]
//
// With the native replay tool named, the recording the page saves is
// replayed by it and must match at every checkpoint.
//
// Prints one line per check and exits non-zero if any failed.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { inflateSync } from "node:zlib";
import { cpus, loadavg, tmpdir } from "node:os";
import { flipCounts, openGamePage, sleep } from "./page_session.mjs";

const [buildFolder, titleFramePath, assetsFolder, englishTitlePath, nativeReplay] = process.argv.slice(2);
// Far from UTC, for this program and the browser it starts, so a name made
// from the clock's UTC fields differs from one made from the local time.
process.env.TZ = "Etc/GMT-14";
const WIDTH = 640, HEIGHT = 480;
const HUD_LEFT_BOX = [0, 0, 100, 16];
const PLAYER_ROW = 400, PLAYER_STEP = 14;

// --- the machine and the pace ------------------------------------------
// How busy the machine is: more runnable tasks than cores, or tasks waiting
// for a CPU a quarter of the time, means other work kept the game from it.
function machineLoad() {
  const perCore = loadavg()[0] / cpus().length;
  let waiting = null;
  try {
    waiting = Number(/some avg10=([\d.]+)/.exec(readFileSync("/proc/pressure/cpu", "utf8"))[1]) / 100;
  } catch {
    waiting = null;
  }
  return { perCore, waiting, overloaded: perCore > 1.0 || (waiting !== null && waiting > 0.25) };
}

// How long to wait for the game to do something: three times as long on an
// overloaded machine, as the native end-to-end checks allow. What must then
// be seen is not changed.
const allowance = (ms) => (machineLoad().overloaded ? 3 * ms : ms);

// Waits until `condition` (async) holds or `ms` (with the allowance) pass;
// its last value.
async function waitFor(condition, ms) {
  let value = await condition();
  for (const deadline = Date.now() + allowance(ms); !value && Date.now() < deadline; await sleep(50)) {
    value = await condition();
  }
  return value;
}

function describeLoad(load) {
  return `load ${load.perCore.toFixed(2)} per core` +
    (load.waiting === null ? "" : `, CPU waited for ${(load.waiting * 100).toFixed(0)}% of the last 10 s`) +
    (load.overloaded ? " (overloaded)" : "");
}

// 7.5 s of the page left alone: ticks run (two flips each) and ticks skipped
// by the pacer's logged restarts, from the game's own stamps.
async function measurePace(consoleLines) {
  const quiet = Date.now();
  await sleep(7500);
  const flips = flipCounts(consoleLines, quiet + 300);
  const [first, last] = [flips[0], flips[flips.length - 1]];
  const span = flips.length >= 2 ? last[0] - first[0] : 0;
  const ticks = span > 0 ? (last[1] - first[1]) / 2 : 0;
  let skippedUs = 0;
  for (const line of consoleLines) {
    const match = /^(\d+):pacer restarted: skipped (\d+) us$/.exec(line.text);
    if (match && span > 0 && Number(match[1]) > first[0] && Number(match[1]) <= last[0]) skippedUs += Number(match[2]);
  }
  const rate = span > 0 ? ticks / (span / 1000) : 0;
  return { span, ticks, rate, skipped: (skippedUs / 1e6) * 30, rateOk: Math.abs(rate - 30) <= 0.6, load: machineLoad() };
}

// --- pictures: RGB bytes, WIDTH x HEIGHT --------------------------------
// Our own PNG writer's files: one IDAT, 8-bit RGB, every row unfiltered.
function readOurPng(path) {
  const png = readFileSync(path);
  let at = 8, idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    if (type === "IDAT") idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const rgb = Buffer.alloc(WIDTH * HEIGHT * 3);
  for (let y = 0; y < HEIGHT; ++y) raw.copy(rgb, y * WIDTH * 3, y * (WIDTH * 3 + 1) + 1, (y + 1) * (WIDTH * 3 + 1));
  return rgb;
}

// An uncompressed 24-bit bottom-up BMP (the sprites), as RGB rows top to bottom.
function readBmp24(path) {
  const bmp = readFileSync(path);
  const offset = bmp.readUInt32LE(10), width = bmp.readInt32LE(18), height = bmp.readInt32LE(22);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rows = [];
  for (let y = 0; y < height; ++y) {
    const from = offset + (height - 1 - y) * stride, row = Buffer.alloc(width * 3);
    for (let x = 0; x < width; ++x) {
      row[x * 3] = bmp[from + x * 3 + 2];
      row[x * 3 + 1] = bmp[from + x * 3 + 1];
      row[x * 3 + 2] = bmp[from + x * 3];
    }
    rows.push(row);
  }
  return { width, height, rows };
}

// The canvas as RGB bytes; handed over as base64, which costs the page far
// less time than a long array would.
async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let at = 0; at < data.length; at += 0x8000) text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
    return btoa(text);
  });
  const rgba = Buffer.from(base64, "base64");
  const rgb = Buffer.alloc(WIDTH * HEIGHT * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

function differing(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  return count;
}

function whitePixels(rgb, [x0, y0, x1, y1]) {
  let count = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = (y * WIDTH + x) * 3;
      if (rgb[i] === 255 && rgb[i + 1] === 255 && rgb[i + 2] === 255) ++count;
    }
  return count;
}

// The x where the sprite is drawn with its top on row y, or null: every one
// of its pixels that is not the black colour key must be there unchanged.
function findSprite(rgb, sprite, y) {
  const opaque = [];
  for (let r = 0; r < sprite.height; ++r)
    for (let c = 0; c < sprite.width; ++c) {
      const p = sprite.rows[r].subarray(c * 3, c * 3 + 3);
      if (p[0] || p[1] || p[2]) opaque.push([r, c, p[0], p[1], p[2]]);
    }
  for (let x = 0; x + sprite.width <= WIDTH; ++x) {
    const fits = opaque.every(([r, c, red, green, blue]) => {
      const i = ((y + r) * WIDTH + x + c) * 3;
      return rgb[i] === red && rgb[i + 1] === green && rgb[i + 2] === blue;
    });
    if (fits) return x;
  }
  return null;
}

// --- the checks ----------------------------------------------------------

const results = [];
function check(name, passed, figures) {
  results.push(passed);
  console.log(`[${passed ? "PASS" : "FAIL"}] ${name}: ${figures}`);
}

// A window lower than the page, so keys that scroll would show it.
const session = await openGamePage(buildFolder, { viewport: { width: 800, height: 400 } });
const { page, consoleLines, errors } = session;
// The game's own log lines (the console echoes them as "<ms>:<text>").
const logged = (text, since = 0) => consoleLines.some((line) => line.at >= since && line.text.endsWith(`:${text}`));
try {
  // 1: the title, pixel for pixel as the native game draws its first title frame.
  const expected = readOurPng(titleFramePath);
  let off = -1;
  for (const deadline = Date.now() + 20000; Date.now() < deadline; await sleep(250)) {
    off = differing(await canvasRgb(page), expected);
    if (off === 0) break;
  }
  check("title", off === 0, `${off} pixels differ from the native first title frame`);
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  check("focus", focused === "canvas", `focused element on load: ${focused}`);
  const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  const audioBefore = await audioState();

  // 2: the title's jingle, asked for while the audio was still suspended,
  // starts when the first key (one the title ignores) lets the audio run,
  // however long the title has waited: longer than the jingle lasts here.
  await sleep(4000);
  const peakBefore = await page.evaluate(() => window.audioPeak());
  await page.keyboard.press("ArrowLeft");
  let peak = 0;
  for (const deadline = Date.now() + 3000; Date.now() < deadline && peak < 0.01; await sleep(50)) {
    peak = await page.evaluate(() => window.audioPeak());
  }
  // Read after the wait: a state read before the last peak can still say
  // "suspended" from just before the context resumed.
  const audio = await audioState();
  check("audio", audioBefore === "suspended" && audio === "running",
        `audio context before any key: ${audioBefore}, after the first key press: ${audio}`);
  check("title jingle", peakBefore === 0 && peak >= 0.01,
        `loudest sample before the first key ${peakBefore.toFixed(3)}, after it ${peak.toFixed(3)}`);

  // F12, still on the title: the frame as the browser's own download, a PNG
  // named as a desktop screenshot is, pixel for pixel the title.
  // Its name is the player's local time (the browser runs fourteen hours
  // east of UTC here: see TZ above), taken just before or just after.
  const shotName = (at) => {
    const two = (n) => String(n).padStart(2, "0");
    return `Pellatine ${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())} ` +
      `${two(at.getHours())}-${two(at.getMinutes())}-${two(at.getSeconds())}.png`;
  };
  const pressedAt = new Date();
  const screenshot = await Promise.all([page.waitForEvent("download", { timeout: 5000 }), page.keyboard.press("F12")])
    .then(([found]) => found, () => null);
  const savedAt = new Date();
  const downloadName = screenshot ? screenshot.suggestedFilename() : null;
  const downloadOff = screenshot ? differing(readOurPng(await screenshot.path()), expected) : -1;
  const localNames = [shotName(pressedAt), shotName(new Date(pressedAt.getTime() + 1000)), shotName(savedAt)];
  check("screenshot", localNames.includes(downloadName) && downloadOff === 0,
        `F12 downloaded ${JSON.stringify(downloadName)} (local time ${localNames[0]}); ${downloadOff} pixels ` +
        `differ from the native first title frame`);

  // F12's download panel takes the page's focus in Firefox: a focus loss just
  // after the game's own download is not the player leaving, and the game
  // goes on; one a moment later holds it as ever (check 5 below).
  const panelAt = Date.now();
  await Promise.all([page.waitForEvent("download", { timeout: 5000 }).catch(() => null), page.keyboard.press("F12")]);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
  const heldByPanel = await waitFor(() => logged("window inactive: holding the game", panelAt), 1000);
  const flipsThrough = await waitFor(() => flipCounts(consoleLines, panelAt + 200).length >= 1, 3000);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
  await page.focus("#canvas");
  check("download panel", !heldByPanel && flipsThrough,
        `held after F12's download took the focus: ${heldByPanel}; flip lines after it: ${flipsThrough}`);

  // 3: Space starts the battle.
  await page.keyboard.down("Space");
  await sleep(150);
  await page.keyboard.up("Space");
  let hud = 0;
  for (const deadline = Date.now() + 5000; Date.now() < deadline && hud === 0; await sleep(200)) {
    hud = whitePixels(await canvasRgb(page), HUD_LEFT_BOX);
  }
  check("battle", hud > 0, `HUD white pixels top-left after Space: ${hud}`);

  // 4: holding Right moves the player by 14 pixels a tick.
  const player = readBmp24(join(assetsFolder, "samura.bmp"));
  const before = findSprite(await canvasRgb(page), player, PLAYER_ROW);
  await page.keyboard.down("ArrowRight");
  await sleep(300);
  await page.keyboard.up("ArrowRight");
  await sleep(200);
  const after = findSprite(await canvasRgb(page), player, PLAYER_ROW);
  const moved = before !== null && after !== null ? after - before : null;
  check("movement", moved > 0 && moved % PLAYER_STEP === 0,
        `player at x=${before}, after holding Right 0.3 s at x=${after} (${moved} px, ${moved / PLAYER_STEP} ticks)`);
  const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY]);
  check("no scrolling", scrolled[0] === 0 && scrolled[1] === 0, `page scrolled to ${scrolled}`);

  // The pause key holds the game as a page without focus does (no flips,
  // silence) until it is pressed again; the volume keys step the volume and
  // mute silences the page.
  const pausedAt = Date.now();
  await page.keyboard.press("KeyP");
  const paused = await waitFor(() => logged("paused by the player: holding the game", pausedAt), 1500);
  const silentPaused = await waitFor(async () => (await page.evaluate(() => window.audioPeak())) === 0, 1000);
  const pauseStill = Date.now();
  await sleep(800);
  const flipsPaused = flipCounts(consoleLines, pauseStill + 100, Date.now());
  const goOnAt = Date.now();
  await page.keyboard.press("KeyP");
  const wentOn = await waitFor(() => logged("the player goes on", goOnAt), 1500);
  const volumeAt = Date.now();
  await page.keyboard.press("Minus");
  const stepped = await waitFor(() => logged("volume 90", volumeAt), 1500);
  await page.keyboard.press("KeyM");
  const muted = await waitFor(() => logged("muted", volumeAt), 1500);
  const silentMuted = await waitFor(async () => (await page.evaluate(() => window.audioPeak())) === 0, 1500);
  await page.keyboard.press("KeyM");
  await page.keyboard.press("Equal");
  const back = await waitFor(() => logged("volume 100", volumeAt), 1500);
  check("pause and volume", paused && silentPaused && flipsPaused.length === 0 && wentOn && stepped && muted &&
        silentMuted && back,
        `paused: ${paused} (silent ${silentPaused}, ${flipsPaused.length} flip lines), went on: ${wentOn}; ` +
        `volume 90: ${stepped}, muted: ${muted} (silent ${silentMuted}), volume 100 again: ${back}`);

  // 5: a page without focus, or hidden, holds the game (no flips) until it is back.
  for (const [name, leave, comeBack] of [
    ["no focus", () => window.dispatchEvent(new FocusEvent("blur")),
                 () => window.dispatchEvent(new FocusEvent("focus"))],
    ["hidden tab", () => {
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, () => {
      Object.defineProperty(document, "hidden", { value: false, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }],
    // As a real hidden tab, whose timers the browser runs once a second at
    // most: the game cannot wait for its next tick to notice.
    ["hidden tab, timers held back", async () => {
      window.timersHeldBack = [];
      window.realSetTimeout = window.setTimeout;
      window.setTimeout = (callback, ms, ...rest) => window.timersHeldBack.push(() => callback(...rest));
      // The timer the game has already set still runs; hidden once it sets the next.
      await new Promise((resolve) => {
        const set = () => (window.timersHeldBack.length > 0 ? resolve() : window.realSetTimeout(set, 5));
        set();
      });
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, () => {
      Object.defineProperty(document, "hidden", { value: false, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      window.setTimeout = window.realSetTimeout;
      for (const callback of window.timersHeldBack) window.setTimeout(callback, 0);
    }]]) {
    // The battle music loops all the while: silent while away, heard again after.
    // The game notices at its next tick and the mixer stops at its next buffer:
    // wait for those rather than a fixed time, then stay away a second more.
    const left = Date.now();
    await page.evaluate(leave);
    const held = await waitFor(() => logged("window inactive: holding the game", left), 1500);
    const silent = await waitFor(async () => (await page.evaluate(() => window.audioPeak())) === 0, 1000);
    const still = Date.now();
    await sleep(1000);
    const peakAway = await page.evaluate(() => window.audioPeak());
    // Held, the page's audio stops altogether: nothing is mixed, not even silence.
    const audioAway = await audioState();
    const back = Date.now();
    await page.evaluate(comeBack);
    const resumed = await waitFor(() => logged("window active again", back), 1500);
    let peakBack = 0;
    await waitFor(async () => (peakBack = await page.evaluate(() => window.audioPeak())) >= 0.01, 1500);
    // No flips from once it held to when it came back.
    const flipsWhileAway = flipCounts(consoleLines, still + 100, back);
    const audioBack = await audioState();
    check(name, held && silent && resumed && flipsWhileAway.length === 0 && peakAway === 0 && peakBack >= 0.01 &&
          audioAway === "suspended" && audioBack === "running",
          `held: ${held}, flip lines while away: ${flipsWhileAway.length}, loudest sample while away ` +
          `${peakAway.toFixed(3)}, audio ${audioAway}; active again: ${resumed}, loudest sample then ` +
          `${peakBack.toFixed(3)}, audio ${audioBack}`);
  }

  // 6: the pace, from the game's own log stamps of its flips, over 5 s and more
  // in which nothing else asks anything of the page. Every tick is either run
  // or, after a stall the machine caused, skipped and logged, so run + skipped
  // = elapsed x 30 on any machine; the plain rate is judged where the machine
  // was not overloaded, and one measured on an overloaded machine is said so
  // and taken once more.
  // Each tick's timer is set for when the tick is due: a few timers a tick,
  // not a page polling the clock (which would keep the pace too).
  await page.evaluate(() => {
    window.timersSet = [];
    const setTimeout = window.setTimeout;
    window.setTimeout = (callback, ms, ...rest) => {
      window.timersSet.push(ms);
      return setTimeout(callback, ms, ...rest);
    };
  });
  let pace;
  for (let attempt = 1; attempt <= 2; ++attempt) {
    await page.evaluate(() => (window.timersSet = []));
    pace = await measurePace(consoleLines);
    pace.timers = await page.evaluate(() => window.timersSet.slice());
    console.log(`  pace, try ${attempt}: ${pace.ticks} ticks over ${pace.span} ms of log stamps (${pace.rate.toFixed(2)} ` +
                `ticks/s), ${pace.skipped.toFixed(1)} ticks skipped by pacer restarts; ${describeLoad(pace.load)}`);
    if (pace.rateOk || !pace.load.overloaded) break;
    if (attempt === 1) console.log("  the machine was overloaded while this was measured: measuring once more");
  }
  const elapsedTicks = (pace.span / 1000) * 30;
  check("pace accounted", pace.span >= 5000 && Math.abs(pace.ticks + pace.skipped - elapsedTicks) <= 1,
        `${pace.ticks} run + ${pace.skipped.toFixed(1)} skipped against ${elapsedTicks.toFixed(1)} ticks elapsed`);
  const timersPerTick = pace.ticks > 0 ? pace.timers.length / pace.ticks : Infinity;
  const waited = pace.timers.filter((ms) => ms > 0).length;
  check("tick timers", timersPerTick <= 3 && waited >= pace.timers.length / 2,
        `${pace.timers.length} timers set over ${pace.ticks} ticks (${timersPerTick.toFixed(2)} a tick), ${waited} of ` +
        `them for later than at once`);
  if (pace.rateOk || !pace.load.overloaded) {
    check("pace", pace.rateOk, `${pace.rate.toFixed(2)} ticks/s over ${pace.span} ms of log stamps`);
  } else {
    console.log(`  the plain rate (${pace.rate.toFixed(2)} ticks/s) is not judged: the machine was overloaded on both tries`);
  }

  // The play so far, saved through the link under the game.
  const [recording] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }), page.click("#recording")]);
  const saved = readFileSync(await recording.path(), "utf8");
  const checkpoints = (saved.match(/^check \d+ state [0-9a-f]{8} screen [0-9a-f]{8}$/gm) || []).length;
  check("recording", /^recording 1$/m.test(saved) && /^seed \d+$/m.test(saved) && /^\d+ space$/m.test(saved) &&
        checkpoints > 0, `${recording.suggestedFilename()}: ${saved.length} bytes, ${checkpoints} checkpoints`);
  if (nativeReplay) {
    // Replayed by the native tool: the play the page saved so far (no end
    // line yet: cut short, exit 4) matches at every checkpoint.
    const folder = mkdtempSync(join(tmpdir(), "pellatine-web-recording-"));
    symlinkSync(resolve(assetsFolder), join(folder, "Vorlane"));
    writeFileSync(join(folder, "play.txt"), saved);
    const replay = spawnSync(resolve(nativeReplay), ["play.txt"], { cwd: folder, encoding: "utf8", timeout: 60000 });
    rmSync(folder, { recursive: true, force: true });
    const verdict = (replay.stderr || "").split("\n").filter((line) => /MATCHES|DIFFERS|only \d+ of/.test(line)).join("; ");
    check("recording replayed", (replay.status === 0 || replay.status === 4) &&
          verdict.includes(`MATCHES: all ${checkpoints} checkpoints match`),
          `native replay: exit ${replay.status}, ${verdict || (replay.stderr || "").slice(-200)}`);
  }

  // 7: served over http the page has no word about files; opened as a file
  // (where it cannot load its data) it says how to serve it.
  const servedShowsNotice = await page.isVisible("#served-as-file");
  const filePage = await session.browser.newPage();
  await filePage.goto(pathToFileURL(join(resolve(buildFolder), "pellatine.html")).href);
  const fileShowsNotice = await filePage.waitForSelector("#served-as-file", { state: "visible", timeout: 5000 })
    .then(() => true, () => false);
  const notice = fileShowsNotice ? await filePage.innerText("#served-as-file") : "";
  await filePage.close();
  check("opened as a file", !servedShowsNotice && fileShowsNotice && notice.includes("http.server --bind 127.0.0.1"),
        `notice shown when served: ${servedShowsNotice}; as a file: ${JSON.stringify(notice)}`);

  // 8: F11 makes the page full screen and back; F12 (a screenshot on the
  // desktop) leaves the game running. Neither reaches the game as a key.
  const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
  // The page may ask for full screen only while it handles a key: the game
  // asks at its next tick, and the browser grants it as the key comes up. A
  // key held a little, as a player's is, comes up after that tick.
  const pressF11 = async () => {
    await page.keyboard.down("F11");
    await sleep(150);
    await page.keyboard.up("F11");
  };
  const f11At = Date.now();
  await pressF11();
  const wentFull = await waitFor(() => logged("full screen", f11At), 2000);
  const pageFull = await waitFor(fullScreen, 2000);
  const backAt = Date.now();
  await pressF11();
  const wentBack = await waitFor(() => logged("windowed", backAt), 2000);
  const pageBack = await waitFor(async () => !(await fullScreen()), 2000);
  check("full screen", wentFull && pageFull && wentBack && pageBack,
        `F11: logged ${wentFull}, the page full screen ${pageFull}; F11 again: logged ${wentBack}, ` +
        `the page windowed ${pageBack}`);
  // Back from full screen, the canvas shows the whole frame again: the one
  // F12 saves, but for what moved since (the canvas is redrawn only where
  // frames differ, so a part left out after the resize would stay black).
  const f12At = Date.now();
  const [saved12] = await Promise.all([page.waitForEvent("download", { timeout: 5000 }).catch(() => null),
                                       page.keyboard.press("F12")]);
  const flipsAfter = await waitFor(() => flipCounts(consoleLines, f12At + 100).length >= 2, 3000);
  const shown = await canvasRgb(page);
  const drawn = shown.some((byte) => byte !== 0);
  const offFromSaved = saved12 ? differing(shown, readOurPng(await saved12.path())) : -1;
  check("F12", flipsAfter && drawn && offFromSaved >= 0 && offFromSaved < (WIDTH * HEIGHT) / 20 && errors.length === 0,
        `flip lines after F12: ${flipCounts(consoleLines, f12At + 100).length}, the canvas drawn: ${drawn}, ` +
        `${offFromSaved} pixels differ from the frame F12 saved, ${errors.length} console errors`);

  // 9: the texts' language: ?lang=en draws the title in English, pixel for
  // pixel as the native game does with --language en; in a fresh tab the
  // game is Japanese, the English button restarts it in English and is
  // remembered, and 日本語 brings the Japanese title back.
  const japanese = readOurPng(titleFramePath), english = readOurPng(englishTitlePath);
  const shows = async (tab, frame) => {
    for (const deadline = Date.now() + 20000; Date.now() < deadline; await sleep(250)) {
      if (differing(await canvasRgb(tab), frame) === 0) return true;
    }
    return false;
  };
  const base = new URL(page.url());
  base.search = "";
  const languageTab = await session.browser.newPage();
  await languageTab.goto(`${base.href}?lang=en`);
  const askedEnglish = await shows(languageTab, english);
  await languageTab.goto(base.href);
  const plainJapanese = await shows(languageTab, japanese);
  await Promise.all([languageTab.waitForNavigation(), languageTab.click("#language button[data-language=en]")]);
  const choseEnglish = await shows(languageTab, english);
  await languageTab.goto(base.href);
  const remembered = await shows(languageTab, english);
  const stored = await languageTab.evaluate(() => localStorage.getItem("pellatine-language"));
  await Promise.all([languageTab.waitForNavigation(), languageTab.click("#language button[data-language=ja]")]);
  const choseJapanese = await shows(languageTab, japanese);
  await languageTab.close();
  check("language", askedEnglish && plainJapanese && choseEnglish && remembered && stored === "en" && choseJapanese,
        `?lang=en English: ${askedEnglish}; no choice Japanese: ${plainJapanese}; English chosen: ${choseEnglish}, ` +
        `remembered: ${remembered} (pellatine-language = ${stored}); 日本語 chosen: ${choseJapanese}`);

  // 10: in a window too small for the picture, the canvas shrinks to fit it
  // whole at 4:3, smoothed; nothing is cut off.
  const smallTab = await session.browser.newPage({ viewport: { width: 480, height: 320 } });
  await smallTab.goto(base.href);
  await smallTab.waitForFunction(() => document.getElementById("canvas").width > 0, null, { timeout: 10000 });
  await sleep(500);
  const fit = await smallTab.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    // The picture inside the box, as object-fit: contain lays it out.
    const scale = Math.min(box.width / canvas.width, box.height / canvas.height);
    return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: canvas.width * scale,
             height: canvas.height * scale, shrunk: canvas.classList.contains("shrunk"),
             viewport: [window.innerWidth, window.innerHeight] };
  });
  await smallTab.close();
  const inside = fit.left >= 0 && fit.top >= 0 && fit.right <= fit.viewport[0] + 0.5 && fit.bottom <= fit.viewport[1] + 0.5;
  check("small window", inside && fit.shrunk && Math.abs(fit.width / fit.height - 4 / 3) < 0.01,
        `canvas box (${fit.left}, ${fit.top})-(${fit.right}, ${fit.bottom}) in a ${fit.viewport.join("x")} window; ` +
        `picture ${fit.width.toFixed(1)}x${fit.height.toFixed(1)}; smoothed: ${fit.shrunk}`);

  check("console", errors.length === 0, errors.length ? `errors: ${errors.slice(0, 5).join(" | ")}` : "no errors");
} finally {
  await session.close();
}
const failed = results.filter((passed) => !passed).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
