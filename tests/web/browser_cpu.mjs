// Measures the browser's CPU use while the game plays its battle: every
// process of the headless Chromium together, and each kind of process on
// its own (the page's renderer, the GPU process, the audio service...), from
// /proc, over a span of the game's own flip log lines; prints one line of
// JSON.
//
//   node browser_cpu.mjs BUILD_WEB_FOLDER SECONDS
import { readFileSync, readdirSync } from "node:fs";
import { flipCounts, openGamePage, sleep } from "./page_session.mjs";

const [buildFolder, seconds] = [process.argv[2], Number(process.argv[3] || 20)];
const TICKS_PER_SECOND = 100;  // the kernel's USER_HZ on Linux

// What a Chromium process is for, from its command line.
function processKind(pid) {
  let line = "";
  try {
    line = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0").join(" ");
  } catch {
    return "gone";
  }
  const type = /--type=(\S+)/.exec(line), utility = /--utility-sub-type=(\S+)/.exec(line);
  if (!type) return /chrom/.test(line) ? "browser" : "other";
  if (type[1] === "utility" && utility) {
    if (/audio/i.test(utility[1])) return "audio service";
    if (/network/i.test(utility[1])) return "network service";
    return "utility";
  }
  return { renderer: "renderer (the page)", "gpu-process": "GPU process", zygote: "zygote" }[type[1]] || type[1];
}

// User plus system CPU seconds of each descendant of `root` (the browser
// is started as a child of this script), by process id.
function descendantsCpuSeconds(root) {
  const parent = new Map(), cpu = new Map();
  for (const name of readdirSync("/proc").filter((entry) => /^\d+$/.test(entry))) {
    try {
      const fields = readFileSync(`/proc/${name}/stat`, "utf8").split(") ")[1].split(" ");
      parent.set(Number(name), Number(fields[1]));
      cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND);
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (pid) => pid === root || (parent.has(pid) && pid > 1 && inTree(parent.get(pid)));
  const mine = new Map();
  for (const [pid, seconds] of cpu) if (pid !== root && inTree(pid)) mine.set(pid, seconds);
  return mine;
}

const session = await openGamePage(buildFolder);
try {
  const { page, consoleLines } = session;
  for (const deadline = Date.now() + 20000; Date.now() < deadline && flipCounts(consoleLines).length === 0;) await sleep(100);
  await page.keyboard.press("Space");  // the battle, with its music
  await sleep(2000);
  const since = Date.now();
  const cpuBefore = descendantsCpuSeconds(process.pid);
  await sleep(seconds * 1000);
  const cpuAfter = descendantsCpuSeconds(process.pid);
  const elapsed = (Date.now() - since) / 1000;
  // A process that started meanwhile counts from zero.
  const byKind = {};
  let cpu = 0;
  for (const [pid, seconds] of cpuAfter) {
    const used = seconds - (cpuBefore.get(pid) || 0);
    const kind = processKind(pid);
    byKind[kind] = (byKind[kind] || 0) + (100 * used) / elapsed;
    cpu += used;
  }
  const flips = flipCounts(consoleLines, since);
  const [first, last] = [flips[0], flips[flips.length - 1]];
  console.log(JSON.stringify({
    ticks_per_second: (last[1] - first[1]) / 2 / ((last[0] - first[0]) / 1000),
    cpu_percent: (100 * cpu) / elapsed,
    cpu_percent_by_process: byKind,
    seconds: elapsed,
  }));
} finally {
  await session.close();
}
