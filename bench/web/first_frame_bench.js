// How soon the page draws its first frame after navigation, on loopback: the page's own
// "emberpath-first-frame" mark (frontend/web/frame_probe.cpp), in milliseconds from the start of
// navigation. Cold: a fresh profile, nothing cached, no service worker. Warm: the same profile
// navigating again once the worker is active, every file from its cache.
//   bench/web/run.sh first_frame [--cold N] [--warm N]
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {numberOption} = require("./options");
const {launch, run} = require("../../tests/web/browser/harness");

async function firstFrame(page, address) {
  await page.goto(address, {timeout: 120000});
  await page.waitForFunction(() => performance.getEntriesByName("emberpath-first-frame").length > 0, null,
                             {timeout: 120000});
  return page.evaluate(() => performance.getEntriesByName("emberpath-first-frame")[0].startTime);
}

function summary(what, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor((sorted.length - 1) / 2)];
  console.log(`${what}: median ${median.toFixed(0)} ms, min ${sorted[0].toFixed(0)}, max ` +
              `${sorted[sorted.length - 1].toFixed(0)} (${times.map((t) => t.toFixed(0)).join(", ")})`);
}

run("first_frame", async ({address}) => {
  const cold = [], warm = [];
  for (let round = 0; round < numberOption("--cold", 5); ++round) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "emberpath-chromium-"));
    const browser = await launch(profile);
    try {
      const page = browser.pages()[0] || await browser.newPage();
      cold.push(await firstFrame(page, address));
      if (round === 0) {
        // Once the worker is active and has every file, the same tab navigates again.
        await page.evaluate(async () => { await navigator.serviceWorker.ready; });
        for (let visit = 0; visit < numberOption("--warm", 10); ++visit) {
          const time = await firstFrame(page, address);
          const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
          if (!controlled) throw new Error("a warm visit was not served by the service worker");
          warm.push(time);
        }
      }
    } finally {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  }
  summary("cold (fresh profile)", cold);
  summary("warm (service worker)", warm);
});
