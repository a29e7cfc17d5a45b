// The page in a real browser: the machine's chromium, driven by playwright-core, loads the site
// from emberpath-serve, starts the game without a console error, and is played through
// window.emberpath.driver from the menu into a run. A screenshot of the canvas is left beside.
//
//   node page_test.js SITE_FOLDER SERVE_BINARY SCREENSHOT_FILE
"use strict";
const {spawn} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {chromium} = require("playwright-core");

const [site, serveBinary, screenshot] = process.argv.slice(2);
if (!site || !serveBinary || !screenshot) {
  console.error("usage: node page_test.js SITE_FOLDER SERVE_BINARY SCREENSHOT_FILE");
  process.exit(2);
}

// The chromium on PATH (Debian's): the test never downloads a browser.
function findChromium() {
  if (process.env.EMBERPATH_CHROMIUM) return process.env.EMBERPATH_CHROMIUM;
  for (const folder of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(folder, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error("no chromium on PATH: install Debian's chromium (tools/setup.sh's web packages)");
}

// Starts emberpath-serve on a free port; resolves with the server and the address it prints.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn(serveBinary, [site, "--port", "0"], {stdio: ["ignore", "pipe", "inherit"]});
    let out = "";
    server.stdout.on("data", (chunk) => {
      out += chunk;
      const address = out.match(/http:\/\/\S+\//);
      if (address) resolve({server, address: address[0]});
    });
    server.on("exit", (code) => reject(new Error("emberpath-serve ended (" + code + ") before serving")));
  });
}

function check(what, condition, detail) {
  if (!condition) throw new Error(what + (detail === undefined ? "" : ": " + JSON.stringify(detail)));
  console.log("ok: " + what);
}

async function main() {
  const {server, address} = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "emberpath-chromium-"));
  let browser;
  try {
    // A fresh profile, given as playwright wants it (it passes --user-data-dir itself).
    browser = await chromium.launchPersistentContext(profile, {
      executablePath: findChromium(),
      headless: true,
      viewport: {width: 540, height: 960},
      args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync"],
    });
    const page = browser.pages()[0] || await browser.newPage();
    const errors = [];
    page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
    page.on("pageerror", (error) => errors.push(String(error)));
    const load = async () => {
      await page.goto(address, {timeout: 120000});
      await page.waitForFunction(() => window.emberpath && window.emberpath.ready, null, {timeout: 120000});
    };
    const ask = async (request) => JSON.parse(await page.evaluate((line) => window.emberpath.driver(line),
                                                                   JSON.stringify(request)));

    // The page plays on at real time between requests: each step plays on until it is there.
    const reach = async (name) => {
      let scene;
      for (let tries = 0; tries < 60; ++tries) {
        scene = await ask({cmd: "scene"});
        if (scene.name === name) return scene;
        await ask({cmd: "advance", seconds: 1});
      }
      return scene;
    };
    // A program that does not load is said on the page, not left as a black screen. First, before
    // the service worker keeps the real one.
    await page.route("**/emberpath.wasm", (route) => route.fulfill({status: 404, body: "not found"}));
    await page.goto(address, {timeout: 120000});
    await page.locator("#message").filter({hasText: "could not start"}).waitFor({timeout: 120000});
    check("a program that does not load is told on the page", true);
    await page.unroute("**/emberpath.wasm");
    errors.length = 0;

    // A player's click on Play, through the page's own input and letterbox: the button stands at
    // 26 % of the height from the bottom, in the middle.
    await load();
    let menu = await reach("Menu");
    check("the page reaches the menu", menu.ok && menu.name === "Menu", menu);
    await page.waitForTimeout(1000);
    await page.locator("#canvas").screenshot({path: screenshot.replace(/\.png$/, "-menu.png"), timeout: 60000});
    const box = await page.locator("#canvas").boundingBox();
    await page.mouse.click(box.x + box.width * 0.5, box.y + box.height * (1 - 0.26));
    const clicked = await reach("Game");
    check("a click on Play starts a run", clicked.name === "Game", clicked);

    // The same through the driver, on a fresh page.
    await load();
    menu = await reach("Menu");
    check("the fresh page reaches the menu", menu.ok && menu.name === "Menu", menu);
    const tapped = await ask({cmd: "tap", path: "Menu/Canvas/PlayButton"});
    check("Play is tapped", tapped.ok, tapped);
    await ask({cmd: "advance", seconds: 3});
    const game = await ask({cmd: "scene"});
    check("the run starts", game.ok && game.name === "Game", game);
    const refused = await ask({cmd: "no such request"});
    check("a request that makes no sense is refused", refused.ok === false && typeof refused.error === "string",
          refused);
    // A few real frames, so that the pictures the run shows are loaded and drawn.
    await page.waitForTimeout(1500);
    await page.locator("#canvas").screenshot({path: screenshot, timeout: 60000});
    check("no console error", errors.length === 0, errors);
  } finally {
    if (browser) await browser.close();
    server.kill("SIGTERM");
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then(() => console.log("page test passed"), (error) => {
  console.error("page test failed: " + (error && error.stack || error));
  process.exit(1);
});
