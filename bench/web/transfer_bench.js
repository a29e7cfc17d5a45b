// What a first visit to the page transfers: every request of the page and of its service worker
// (which precaches the whole site) from navigation until the worker is active and the network has
// been quiet for three seconds, each counted at its file's size compressed as a static host sends
// it (gzip -9). emberpath-serve sends files as they are, so the sizes come from the site folder.
//   bench/web/run.sh transfer [--data FILE]
// --data FILE counts FILE in place of emberpath.data (a build variant's package).
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const {textOption} = require("./options");
const {launch, GamePage, run} = require("../../tests/web/browser/harness");

const kQuietMs = 3000;

function megabytes(bytes) { return (bytes / 1e6).toFixed(3) + " MB"; }

run("transfer", async ({address, profile, site}) => {
  const dataVariant = textOption("--data");
  const browser = await launch(profile);
  const fetched = [];  // {file, byWorker}
  let last = Date.now();
  browser.on("requestfinished", async (request) => {
    last = Date.now();
    const url = new URL(request.url());
    if (!request.url().startsWith(address)) return;
    // A request finishing as the browser closes has no response left to read.
    const response = await request.response().catch(() => null);
    if (!response || response.status() !== 200) return;
    // A request the worker answered from its cache transferred nothing; nor did one the server
    // answered with a bodiless 304 (the browser hands on the copy it had, as a 200).
    if (response.fromServiceWorker()) return;
    const sizes = await request.sizes().catch(() => null);
    if (sizes && sizes.responseBodySize === 0 && sizes.responseHeadersSize > 0) return;
    const file = decodeURIComponent(url.pathname.slice(new URL(address).pathname.length)) || "index.html";
    fetched.push({file, byWorker: request.serviceWorker() !== null});
  });
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    await game.load();
    console.error("the game has started");
    await game.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active.state;
    });
    console.error("the worker is active; waiting for the network to be quiet");
    const giveUp = Date.now() + 120000;
    while (Date.now() - last < kQuietMs && Date.now() < giveUp) await new Promise((resolve) => setTimeout(resolve, 250));
  } finally {
    await browser.close();
  }

  const sizes = new Map();
  const sizeOf = (file) => {
    if (!sizes.has(file)) {
      const source = file === "emberpath.data" && dataVariant ? dataVariant : path.join(site, file);
      const bytes = fs.readFileSync(source);
      sizes.set(file, {raw: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length});
    }
    return sizes.get(file);
  };
  const byFile = new Map();
  for (const {file, byWorker} of fetched) {
    const entry = byFile.get(file) || {page: 0, worker: 0};
    entry[byWorker ? "worker" : "page"] += 1;
    byFile.set(file, entry);
  }
  const rows = [...byFile.entries()].map(([file, count]) => ({file, ...count, ...sizeOf(file)}));
  rows.sort((a, b) => b.gzip * (b.page + b.worker) - a.gzip * (a.page + a.worker));
  let total = 0, distinct = 0, raw = 0;
  console.log("file | fetched by the page | by the worker | raw | gzip -9");
  for (const row of rows) {
    const times = row.page + row.worker;
    total += row.gzip * times;
    distinct += row.gzip;
    raw += row.raw * times;
    if (row.gzip * times >= 20000)
      console.log(`${row.file} | ${row.page} | ${row.worker} | ${row.raw} | ${row.gzip}`);
  }
  const small = rows.filter((row) => row.gzip * (row.page + row.worker) < 20000);
  console.log(`(${small.length} files under 20 kB each: ${small.reduce((sum, row) => sum + row.gzip * (row.page + row.worker), 0)} bytes gzip)`);
  console.log(`requests: ${fetched.length} (${fetched.filter((f) => !f.byWorker).length} by the page, ` +
              `${fetched.filter((f) => f.byWorker).length} by the worker) of ${rows.length} files`);
  console.log(`transferred: ${megabytes(total)} gzip -9 (${megabytes(raw)} raw); ` +
              `each file once: ${megabytes(distinct)}` + (dataVariant ? ` [emberpath.data from ${dataVariant}]` : ""));
});
