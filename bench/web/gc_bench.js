// Garbage the page makes while it plays: a minute of a run in headless chromium with nothing but
// the page's own frames (no driver request once the clock starts), watched over CDP: V8's
// collections (trace events of disabled-by-default-v8.gc and devtools.timeline), the JS heap
// before and after, and a sampling of every allocation with the function that made it, those the
// collector freed included.
//   bench/web/run.sh gc [--seconds N] [--top N] [--quiet] [--reasons]
// --quiet watches the collections alone; --reasons lists every collection with what started it.
"use strict";
const {numberOption} = require("./options");
const {launch, run, GamePage} = require("../../tests/web/browser/harness");
const {storeStrongHero, step} = require("./play");

// Self size of the sampled allocations by the function that made them.
function allocationsByFunction(node, into = new Map()) {
  const frame = node.callFrame;
  const name = (frame.functionName || "(anonymous)") + (frame.url ? " " + frame.url.split("/").pop() : "");
  into.set(name, (into.get(name) || 0) + node.selfSize);
  for (const child of node.children) allocationsByFunction(child, into);
  return into;
}

run("gc", async ({address, profile}) => {
  const seconds = numberOption("--seconds", 60);
  const browser = await launch(profile);
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    await game.load();
    await storeStrongHero(game);
    for (let tries = 0; tries < 20 && (await game.ask({cmd: "scene"})).name !== "Game"; ++tries) await step(game, 1);
    await step(game, 2);
    // Some play first, so that the run's pictures and texts are loaded and laid out.
    await game.page.waitForTimeout(5000);
    const framesBefore = (await game.ask({cmd: "get", static: "Time.frameCount"})).value;
    let consoleLines = 0;
    game.page.on("console", () => ++consoleLines);

    const cdp = await browser.newCDPSession(game.page);
    const events = [];
    cdp.on("Tracing.dataCollected", ({value}) => events.push(...value));
    const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
    await cdp.send("HeapProfiler.enable");
    await cdp.send("HeapProfiler.collectGarbage");
    const heapBefore = await cdp.send("Runtime.getHeapUsage");
    // The sampling and the timeline's events cost the page some garbage of their own: --quiet
    // watches the collections alone.
    const quiet = process.argv.includes("--quiet");
    if (!quiet) {
      await cdp.send("HeapProfiler.startSampling",
                     {samplingInterval: 512, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true});
    }
    await cdp.send("Tracing.start", {
      transferMode: "ReportEvents",
      traceConfig: {includedCategories: quiet ? ["disabled-by-default-v8.gc"] : ["disabled-by-default-v8.gc", "devtools.timeline", "v8"]},
    });
    await game.page.waitForTimeout(seconds * 1000);
    await cdp.send("Tracing.end");
    await complete;
    const sampled = quiet ? {head: {callFrame: {}, selfSize: 0, children: []}} : (await cdp.send("HeapProfiler.stopSampling")).profile;
    const heapAfter = await cdp.send("Runtime.getHeapUsage");
    const framesAfter = (await game.ask({cmd: "get", static: "Time.frameCount"})).value;
    const scene = await game.ask({cmd: "scene"});

    const frames = framesAfter - framesBefore;
    const collections = new Map();
    for (const event of events) {
      if (!/^(MinorGC|MajorGC|V8\.GCScavenger|V8\.GCFinalizeMC|V8\.GCMinorMS|V8\.GC_MC_BACKGROUND_MARKING)$/.test(event.name)) continue;
      if (event.ph !== "X" && event.ph !== "B") continue;
      const entry = collections.get(event.name) || {count: 0, ms: 0};
      entry.count += 1;
      entry.ms += (event.dur || 0) / 1000;
      collections.set(event.name, entry);
    }
    if (process.argv.includes("--reasons")) {
      for (const event of events)
        if (/GC|Heap|Marking/i.test(event.name) && event.ph !== "E")
          console.log(`${event.name} ${event.ph} ${((event.dur || 0) / 1000).toFixed(2)} ms ${JSON.stringify(event.args || {})}`);
    }
    const byFunction = [...allocationsByFunction(sampled.head).entries()].filter(([, bytes]) => bytes > 0);
    byFunction.sort((a, b) => b[1] - a[1]);
    const allocated = byFunction.reduce((sum, [, bytes]) => sum + bytes, 0);
    console.log(`${seconds} s of play (${frames} frames, the ${scene.name} scene at the end)`);
    console.log(`lines the page wrote to its console meanwhile: ${consoleLines}`);
    console.log("collections: " + (collections.size ? [...collections.entries()].map(
      ([name, {count, ms}]) => `${name} ${count} (${ms.toFixed(1)} ms)`).join(", ") : "none"));
    console.log(`JS heap used: ${heapBefore.usedSize} bytes after a collection, ${heapAfter.usedSize} after the minute ` +
                `(${((heapAfter.usedSize - heapBefore.usedSize) / frames).toFixed(1)} bytes a frame)`);
    console.log(`sampled allocations: ${allocated} bytes (${(allocated / frames).toFixed(1)} bytes a frame)`);
    for (const [name, bytes] of byFunction.slice(0, numberOption("--top", 15))) console.log(`  ${bytes} bytes  ${name}`);
  } finally {
    await browser.close();
  }
});
