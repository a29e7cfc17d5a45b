// A frame of a boss fight in headless chromium: the update plus the drawing onto the canvas, timed
// by the page around them (performance.now, frontend/web/frame_probe.cpp), at 540 x 960. Real
// frames of the page's own animation loop, in stretches of a second while a boss still stands;
// between bosses the driver plays on undrawn (bench/web/play.js).
//   bench/web/run.sh boss_frame [--frames N]
"use strict";
const {numberOption} = require("./options");
const {launch, run, GamePage} = require("../../tests/web/browser/harness");
const {storeStrongHero, reachBossFight, inBossFight} = require("./play");

const kStretch = 60;

function percentile(sorted, fraction) { return sorted[Math.floor(fraction * (sorted.length - 1))]; }

// Samples the next `count` frames of the page's own loop and gives their milliseconds.
async function sampleFrames(page, count) {
  await page.evaluate((n) => Module._emberpath_sample_frames(n), count);
  await page.waitForFunction((n) => Module._emberpath_sampled_frames() >= n, count, {timeout: 60000, polling: 100});
  return page.evaluate((n) => Array.from({length: n}, (_, i) => Module._emberpath_frame_sample(i)), count);
}

run("boss_frame", async ({address, profile}) => {
  const wanted = numberOption("--frames", 600);
  const browser = await launch(profile);
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    await game.load();
    await storeStrongHero(game);
    const size = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const times = [];
    let bosses = 0;
    while (times.length < wanted) {
      if (!(await inBossFight(game))) {
        if (!(await reachBossFight(game))) throw new Error("no boss came");
        ++bosses;
      }
      times.push(...await sampleFrames(game.page, kStretch));
    }
    const sorted = [...times].sort((a, b) => a - b);
    console.log("slowest: " + sorted.slice(-12).map((t) => t.toFixed(1)).join(", ") +
                `; over 2 ms: ${times.filter((t) => t > 2).length}`);
    console.log(`canvas ${size[0]} x ${size[1]}, ${times.length} frames of ${bosses} boss fights`);
    console.log(`update + draw: median ${percentile(sorted, 0.5).toFixed(3)} ms, p99 ` +
                `${percentile(sorted, 0.99).toFixed(3)} ms, max ${sorted[sorted.length - 1].toFixed(3)} ms`);
    if (game.errors.length) console.log("console errors: " + JSON.stringify(game.errors));
  } finally {
    await browser.close();
  }
});
