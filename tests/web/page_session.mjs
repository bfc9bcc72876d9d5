// The browser build as a player meets it, for the checks and the measuring
// script alike: the build folder served on 127.0.0.1 as any static server
// would, and Debian's Chromium, headless, driven through playwright-core
// (which never downloads a browser of its own).
import { createServer } from "node:http";
import { readFileSync, statSync } from "node:fs";
import { extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };

function serve(folder) {
  const root = normalize(folder);
  const server = createServer((request, response) => {
    const path = normalize(join(root, decodeURIComponent(new URL(request.url, "http://x").pathname)));
    try {
      if (!path.startsWith(root) || !statSync(path).isFile()) throw new Error("not found");
      response.writeHead(200, { "Content-Type": TYPES[extname(path)] || "application/octet-stream" });
      response.end(readFileSync(path));
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Serves `buildFolder`, starts Chromium and opens a tab on the game's page
// (with the flips logged). The console's lines are kept, stamped with the
// time they arrived, and its errors apart. close() ends it all.
// With `deviceScaleFactor`, the page's devicePixelRatio; with `display`, a
// headed Chromium on that X display instead, as a player's.
export async function openGamePage(buildFolder, { viewport = { width: 800, height: 620 }, deviceScaleFactor,
                                                  display } = {}) {
  const server = await serve(buildFolder);
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    ...(display ? { headless: false, env: { ...process.env, DISPLAY: display } } : {}),
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  const consoleLines = [], errors = [];
  const page = await browser.newPage(display ? { viewport: null } : { viewport, deviceScaleFactor });
  // A headless browser lets audio start at once; a desktop one keeps it
  // suspended until the player does something. Do as the desktop does. And
  // whatever goes to the speakers passes an analyser, so the checks can
  // tell sound from silence: window.audioPeak() is the loudest sample of
  // the last few milliseconds.
  await page.addInitScript(() => {
    const Native = window.AudioContext;
    const connect = AudioNode.prototype.connect;
    window.AudioContext = class extends Native {
      constructor(...options) {
        super(...options);
        this.suspend();
        this.outputAnalyser = this.createAnalyser();
        this.outputAnalyser.fftSize = 2048;
        connect.call(this.outputAnalyser, this.destination);
        window.audioPeak = () => {
          // A context that is not running sends nothing to the speakers
          // (its analyser keeps its last samples).
          if (this.state !== "running") return 0;
          const samples = new Float32Array(this.outputAnalyser.fftSize);
          this.outputAnalyser.getFloatTimeDomainData(samples);
          return samples.reduce((peak, sample) => Math.max(peak, Math.abs(sample)), 0);
        };
      }
    };
    AudioNode.prototype.connect = function (target, ...rest) {
      const analyser = this.context.outputAnalyser;
      return connect.call(this, analyser && target === this.context.destination ? analyser : target, ...rest);
    };
  });
  page.on("console", (message) => {
    consoleLines.push({ at: Date.now(), text: message.text() });
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(`http://127.0.0.1:${server.address().port}/pellatine.html?log_flips`);
  return {
    page, browser, consoleLines, errors,
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// The game's "flips: N" log lines that reached the console in [since, until)
// (Date.now() times), as [log milliseconds, flip count].
export function flipCounts(consoleLines, since = 0, until = Infinity) {
  return consoleLines.filter((line) => line.at >= since && line.at < until)
    .map((line) => /^(\d+):flips: (\d+)$/.exec(line.text)).filter(Boolean).map((m) => [Number(m[1]), Number(m[2])]);
}
