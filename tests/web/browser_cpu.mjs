// Measures the browser's CPU use while the game plays its battle: every
// process of the headless Chromium together, from /proc, over a span of
// the game's own flip log lines; prints one line of JSON.
//
//   node browser_cpu.mjs BUILD_WEB_FOLDER SECONDS
import { readFileSync, readdirSync } from "node:fs";
import { flipCounts, openGamePage, sleep } from "./page_session.mjs";

const [buildFolder, seconds] = [process.argv[2], Number(process.argv[3] || 20)];
const TICKS_PER_SECOND = 100;  // the kernel's USER_HZ on Linux

// User plus system CPU seconds of all the descendants of `root` (the
// browser is started as a child of this script).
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
  let total = 0;
  for (const [pid, seconds] of cpu) if (pid !== root && inTree(pid)) total += seconds;
  return total;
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
  const cpu = descendantsCpuSeconds(process.pid) - cpuBefore;
  const elapsed = (Date.now() - since) / 1000;
  const flips = flipCounts(consoleLines, since);
  const [first, last] = [flips[0], flips[flips.length - 1]];
  console.log(JSON.stringify({
    ticks_per_second: (last[1] - first[1]) / 2 / ((last[0] - first[0]) / 1000),
    cpu_percent: (100 * cpu) / elapsed,
    seconds: elapsed,
  }));
} finally {
  await session.close();
}
