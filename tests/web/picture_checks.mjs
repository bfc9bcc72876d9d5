// Checks of the picture the browser shows, as the screen gets it: at
// devicePixelRatio 1, 1.5 and 2 the canvas is a whole multiple of 640 × 480
// device pixels and every game pixel an even block of them; and, in a
// headed Chromium on a virtual X display (where the browser has an F11 of
// its own), F11 tapped or held and Esc keep the page's full screen and the
// game's picture in step.
//
//   node picture_checks.mjs BUILD_WEB_FOLDER TITLE_FRAME.png [X_DISPLAY]
//
// Without X_DISPLAY the headed checks are left out. Prints one line per
// check and exits non-zero if any failed.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";
import { flipCounts, openGamePage, sleep } from "./page_session.mjs";

const [buildFolder, titleFramePath, display] = process.argv.slice(2);
const WIDTH = 640, HEIGHT = 480;

// Any 8-bit RGB or RGBA PNG (Chromium's screenshots, the replay tool's
// frames), as RGB rows.
function readPng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), channels = png[25] === 6 ? 4 : 3;
  let at = 8;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    if (type === "IDAT") idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? out[y * stride + x - channels] : 0;
      const up = y > 0 ? out[(y - 1) * stride + x] : 0;
      const corner = y > 0 && x >= channels ? out[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = left + up - corner, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        return pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      };
      const predicted = [0, left, up, (left + up) >> 1, filter === 4 ? paeth() : 0][filter];
      out[y * stride + x] = (line[x] + predicted) & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < out.length; i += channels, j += 3) out.copy(rgb, j, i, i + 3);
  return { width, height, rgb };
}

// Blocks of `factor` × `factor` pixels not all one colour, and the picture
// of one pixel per block.
function blocks(picture, factor) {
  let uneven = 0;
  const small = Buffer.alloc((picture.width / factor) * (picture.height / factor) * 3);
  for (let by = 0; by < picture.height / factor; ++by) {
    for (let bx = 0; bx < picture.width / factor; ++bx) {
      const first = ((by * factor) * picture.width + bx * factor) * 3;
      let even = true;
      for (let dy = 0; dy < factor && even; ++dy) {
        for (let dx = 0; dx < factor && even; ++dx) {
          const at = ((by * factor + dy) * picture.width + bx * factor + dx) * 3;
          even = picture.rgb[at] === picture.rgb[first] && picture.rgb[at + 1] === picture.rgb[first + 1] &&
                 picture.rgb[at + 2] === picture.rgb[first + 2];
        }
      }
      if (!even) ++uneven;
      picture.rgb.copy(small, (by * (picture.width / factor) + bx) * 3, first, first + 3);
    }
  }
  return { uneven, small };
}

function differing(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  return count;
}

const results = [];
function check(name, passed, figures) {
  results.push(passed);
  console.log(`[${passed ? "PASS" : "FAIL"}] ${name}: ${figures}`);
}

async function waitFor(condition, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await condition()) return true;
    await sleep(50);
  }
  return Boolean(await condition());
}

// The canvas as the screen shows it, in device pixels: cut from a
// screenshot of the whole viewport (a clip at fractional CSS pixels would be
// resampled by the screenshot itself), at the device pixel its box starts.
async function shownCanvas(page, width, height) {
  const [ratio, x, y] = await page.evaluate(() => {
    const rect = document.getElementById("canvas").getBoundingClientRect();
    return [window.devicePixelRatio, rect.x, rect.y];
  });
  const whole = readPng(await page.screenshot({ scale: "device" }));
  const left = Math.round(x * ratio), top = Math.round(y * ratio);
  const rgb = Buffer.alloc(width * height * 3);
  for (let row = 0; row < height && top + row < whole.height; ++row) {
    const from = ((top + row) * whole.width + left) * 3;
    whole.rgb.copy(rgb, row * width * 3, from, from + Math.min(width, whole.width - left) * 3);
  }
  return { width, height, rgb, at: [left, top] };
}

const title = readPng(readFileSync(titleFramePath));

// A page room enough for 2x at 1.5 (1500 x 1200 device pixels).
for (const ratio of [1, 1.5, 2]) {
  const session = await openGamePage(buildFolder, { deviceScaleFactor: ratio, viewport: { width: 1000, height: 800 } });
  try {
    const { page, consoleLines } = session;
    await waitFor(() => flipCounts(consoleLines).length > 0, 10000);
    const scale = Math.round(ratio);
    const size = await page.evaluate(() => [document.getElementById("canvas").width,
                                            document.getElementById("canvas").height]);
    const sized = size[0] === WIDTH * scale && size[1] === HEIGHT * scale;
    const shown = await shownCanvas(page, WIDTH * scale, HEIGHT * scale);
    const { uneven, small } = blocks(shown, scale);
    const off = differing(small, title.rgb);
    check(`devicePixelRatio ${ratio}`, sized && uneven === 0 && off === 0,
          `canvas ${size[0]}x${size[1]} device pixels, shown from (${shown.at}); ${uneven} of its ` +
          `${scale}x${scale} blocks uneven; ${off} pixels differ from the native title frame`);
    if (ratio === 2) {
      // F10 steps to the next size that fits the page (2000 x 1600 device
      // pixels: 3x), then back to 1x.
      const sizes = [];
      for (const next of [3, 1]) {
        await page.keyboard.press("F10");
        await waitFor(() => page.evaluate((width) => document.getElementById("canvas").width === width, WIDTH * next),
                      3000);
        await sleep(200);
        const stepped = await shownCanvas(page, WIDTH * next, HEIGHT * next);
        const even = blocks(stepped, next);
        sizes.push([await page.evaluate(() => document.getElementById("canvas").width), even.uneven,
                    differing(even.small, title.rgb)]);
      }
      check("F10 at devicePixelRatio 2", sizes[0].join() === `${WIDTH * 3},0,0` && sizes[1].join() === `${WIDTH},0,0`,
            `canvas width, uneven blocks and pixels off the title after each F10: ${JSON.stringify(sizes)}`);
    }
  } finally {
    await session.close();
  }
}

// The headed checks: keys from the X server, as a player's, reach the
// browser before the page, and the browser has a full screen of its own.
async function headedChecks() {
  const session = await openGamePage(buildFolder, { display });
  const x = (...args) => execFileSync("xdotool", args, { env: { ...process.env, DISPLAY: display } }).toString();
  try {
    const { page, consoleLines } = session;
    await waitFor(() => flipCounts(consoleLines).length > 0, 15000);
    const windowId = x("search", "--onlyvisible", "--class", "chromium").trim().split("\n").pop();
    x("windowactivate", "--sync", windowId);
    // A click on the canvas gives the page the keyboard, as a player's would.
    const clickCanvas = async () => {
      const [cx, cy, chrome] = await page.evaluate(() => {
        const rect = document.getElementById("canvas").getBoundingClientRect();
        return [rect.x + rect.width / 2, rect.y + rect.height / 2, window.outerHeight - window.innerHeight];
      });
      x("mousemove", "--window", windowId, String(Math.round(cx)), String(Math.round(cy + chrome)));
      x("click", "1");
      await sleep(200);
    };
    await clickCanvas();
    const state = () => page.evaluate(() => ({
      element: document.fullscreenElement === document.getElementById("canvas"),
      browser: document.fullscreenElement === null && matchMedia("(display-mode: fullscreen)").matches,
      canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height],
      page: [Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)],
    }));
    const words = () => consoleLines.map((line) => line.text).filter((text) => /:(full screen|windowed)$/.test(text))
      .map((text) => text.replace(/^\d+:/, ""));
    const hold = async () => {
      x("keydown", "F11");
      await sleep(1000);
      x("keyup", "F11");
    };
    // Each step: what the player does, and the full screen it gives (the
    // canvas's, the browser's own, or none).
    const steps = [
      ["F11 tapped", () => x("key", "F11"), "element"],
      ["F11 tapped again", () => x("key", "F11"), "none"],
      ["F11 held 1 s", hold, "element"],
      ["Esc", () => x("key", "Escape"), "none"],
      ["F11 held 1 s again", hold, "element"],
      ["F11 held 1 s once more", hold, "none"],
      // The browser's own full screen, as its F11 outside the page or its
      // menu gives it.
      ["the browser's own full screen", async () => {
        const browserSession = await page.context().newCDPSession(page);
        const { windowId: id } = await browserSession.send("Browser.getWindowForTarget");
        await browserSession.send("Browser.setWindowBounds", { windowId: id, bounds: { windowState: "fullscreen" } });
      }, "browser"],
      ["F11 on the page, in the browser's full screen", async () => { await clickCanvas(); x("key", "F11"); }, "none"],
    ];
    for (const [what, act, wanted] of steps) {
      const before = words().length;
      await act();
      const full = wanted !== "none";
      const reached = async () => {
        const now = await state();
        return (now.element ? "element" : now.browser ? "browser" : "none") === wanted &&
               words().length > before && words()[words().length - 1] === (full ? "full screen" : "windowed");
      };
      await waitFor(reached, 4000);
      await sleep(300);  // a second toggle, were there one, would come now
      const now = await state();
      const shown = now.element ? "element" : now.browser ? "browser" : "none";
      const said = words().slice(before);
      // The page's full screen is as large as the browser makes it (under
      // this window manager the canvas's element full screen covers the
      // browser's page, not the whole screen).
      const fit = full ? fullScreenFit(now.canvas) : null;
      const off = fit ? fullScreenOff(readPng(await page.screenshot()), fit) : 0;
      check(`headed: ${what}`, shown === wanted && said.length === 1 && said[0] === (full ? "full screen" : "windowed") &&
              (!full || (now.canvas[0] === now.page[0] && now.canvas[1] === now.page[1] &&
                         off <= (fit.sharp ? fit.width * fit.height / 100 : 0))),
            `full screen: ${shown}; the game said ${JSON.stringify(said)}; canvas ${now.canvas} on a page of ` +
              `${now.page}` + (fit ? `; the picture ${fit.sharp ? "sharp" : "x" + fit.scale} ${fit.width}x` +
                               `${fit.height} at (${fit.x}, ${fit.y}): ${off} pixels off` : ""));
    }
  } finally {
    await session.close();
  }
}

// Where full screen puts the picture on a canvas of `size`, as the game's
// automatic choice does: whole numbers while they fill three quarters of
// the height, else the height filled, 4:3, sharp-bilinear.
function fullScreenFit([width, height]) {
  const scale = Math.max(1, Math.min(Math.floor(width / WIDTH), Math.floor(height / HEIGHT)));
  if (HEIGHT * scale * 4 >= height * 3) {
    return { scale, sharp: false, width: WIDTH * scale, height: HEIGHT * scale, x: (width - WIDTH * scale) >> 1,
             y: (height - HEIGHT * scale) >> 1 };
  }
  let w = Math.floor((height * WIDTH + HEIGHT / 2) / HEIGHT), h = height;
  if (w > width) [w, h] = [width, Math.floor((width * HEIGHT + WIDTH / 2) / WIDTH)];
  return { scale: Math.max(1, Math.min(Math.floor(w / WIDTH), Math.floor(h / HEIGHT))), sharp: true, width: w,
           height: h, x: (width - w) >> 1, y: (height - h) >> 1 };
}

function crop(picture, { x, y, width, height }) {
  const rgb = Buffer.alloc(width * height * 3);
  for (let row = 0; row < height; ++row) {
    picture.rgb.copy(rgb, row * width * 3, ((y + row) * picture.width + x) * 3, ((y + row) * picture.width + x + width) * 3);
  }
  return { width, height, rgb };
}

// The sharp-bilinear reference, in the game's own arithmetic (256ths); the
// browser's smoothing rounds its own way, so it is compared within a few
// levels.
function sharpBilinear(picture, prescale, width, height) {
  const taps = (size, source) => Array.from({ length: size }, (_, o) => {
    const enlarged = source * prescale;
    const at = Math.min(Math.max(Math.floor((2 * o + 1) * enlarged * 256 / (2 * size)) - 128, 0), (enlarged - 1) * 256);
    const low = at >> 8;
    return [Math.floor(low / prescale), Math.floor(Math.min(low + 1, enlarged - 1) / prescale), at & 255];
  });
  const across = taps(width, WIDTH), down = taps(height, HEIGHT), rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const [top, bottom, wy] = down[y];
    for (let x = 0; x < width; ++x) {
      const [left, right, wx] = across[x];
      for (let c = 0; c < 3; ++c) {
        const at = (row, column) => picture.rgb[(row * WIDTH + column) * 3 + c];
        const upper = at(top, left) * (256 - wx) + at(top, right) * wx;
        const lower = at(bottom, left) * (256 - wx) + at(bottom, right) * wx;
        rgb[(y * width + x) * 3 + c] = (upper * (256 - wy) + lower * wy + 32768) >> 16;
      }
    }
  }
  return rgb;
}

// How far the full-screen picture is from what it should be: for whole
// numbers, uneven blocks and pixels off the title frame; sharp, pixels more
// than a few levels off the reference (the browser's smoothing rounds
// otherwise at a few edges: about 0.2 % of them).
function fullScreenOff(shot, fit) {
  const picture = crop(shot, fit);
  if (!fit.sharp) {
    const { uneven, small } = blocks(picture, fit.scale);
    return uneven + differing(small, title.rgb);
  }
  const expected = sharpBilinear(title, fit.scale, fit.width, fit.height);
  let off = 0;
  for (let i = 0; i < expected.length; i += 3) {
    if ([0, 1, 2].some((c) => Math.abs(expected[i + c] - picture.rgb[i + c]) > 6)) ++off;
  }
  return off;
}

if (display) await headedChecks();

const failed = results.filter((passed) => !passed).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
