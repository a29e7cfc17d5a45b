// Where a boss fight's frames go in the page: chromium's sampling profiler (CDP) over a few seconds
// of a boss fight, self time by function, the heaviest first. A tool for finding what to speed up;
// bench/web/boss_frame_bench.js takes the figures.
//   bench/web/run.sh boss_profile [--seconds N] [--top N]
"use strict";
const {numberOption} = require("./options");
const {launch, run, GamePage} = require("../../tests/web/browser/harness");
const {storeStrongHero, reachBossFight} = require("./play");

run("boss_profile", async ({address, profile}) => {
  const browser = await launch(profile);
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    await game.load();
    await storeStrongHero(game);
    if (!(await reachBossFight(game))) throw new Error("no boss came");
    const cdp = await browser.newCDPSession(game.page);
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", {interval: 100});
    await cdp.send("Profiler.start");
    await game.page.waitForTimeout(numberOption("--seconds", 5) * 1000);
    const {profile: taken} = await cdp.send("Profiler.stop");
    const self = new Map();
    const interval = new Map();
    for (let i = 0; i < taken.samples.length; ++i) interval.set(i, taken.timeDeltas[i] || 0);
    const byId = new Map(taken.nodes.map((node) => [node.id, node]));
    const hits = new Map();
    taken.samples.forEach((id, i) => hits.set(id, (hits.get(id) || 0) + (taken.timeDeltas[i] || 0)));
    for (const [id, micros] of hits) {
      const frame = byId.get(id).callFrame;
      const name = (frame.functionName || "(anonymous)") + (frame.url ? " " + frame.url.split("/").pop() : "");
      self.set(name, (self.get(name) || 0) + micros);
    }
    const total = [...self.values()].reduce((a, b) => a + b, 0);
    const rows = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, numberOption("--top", 40));
    for (const [name, micros] of rows)
      console.log(`${(100 * micros / total).toFixed(1).padStart(5)} %  ${(micros / 1000).toFixed(0).padStart(6)} ms  ${name}`);
  } finally {
    await browser.close();
  }
});
