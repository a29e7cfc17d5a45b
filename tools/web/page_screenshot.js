// The README's picture of the page in a browser: the site served on loopback, opened in the
// machine's chromium at a phone's size, a run played through the page's driver, and the browser's
// own screenshot of the page (the letterbox included) written to OUT.
//
//   NODE_PATH=build/tests/web/browser/node_modules node tools/web/page_screenshot.js \
//     build-web/site build/tools/serve/emberpath-serve docs/browser.png
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {launch, serve, GamePage} = require("../../tests/web/browser/harness");

async function main() {
  const [site, serveBinary, out] = process.argv.slice(2);
  if (!site || !serveBinary || !out) {
    console.error("usage: node tools/web/page_screenshot.js SITE SERVE_BINARY OUT.png");
    process.exit(2);
  }
  const {server, address} = await serve(serveBinary, site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "emberpath-chromium-"));
  // A phone held upright: wider than the game's shape, so the bars show as they would.
  const browser = await launch(profile, {viewport: {width: 412, height: 800}});
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address + "?driven");
    await game.load();
    await game.reach("Menu");
    for (const request of [{cmd: "advance", seconds: 2}, {cmd: "tap", path: "Menu/Canvas/PlayButton"},
                           {cmd: "advance", seconds: 9.5}])
      await game.ask(request);
    await game.page.waitForFunction(() => Module.emberpathCanvas && Module.emberpathCanvas.pending === 0);
    await game.ask({cmd: "advance", seconds: 0.02});
    await game.page.screenshot({path: out});
    console.log("written: " + out);
  } finally {
    await browser.close();
    server.kill("SIGTERM");
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((error) => {
  console.error("page_screenshot: " + (error && error.stack || error));
  process.exit(1);
});
