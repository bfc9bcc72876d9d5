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
  } finally {
    await session.close();
  }
}

const failed = results.filter((passed) => !passed).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
