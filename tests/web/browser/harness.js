// What every browser test of the page shares: the machine's chromium driven by playwright-core,
// the site served by emberpath-serve on a free port, and the page's driver.
"use strict";
const {spawn} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {chromium} = require("playwright-core");

// The chromium on PATH (Debian's), or EMBERPATH_CHROMIUM: the tests never download a browser.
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
function serve(serveBinary, site) {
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

const kChromiumArgs = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update", "--disable-sync"];

// A browser on a profile folder of its own (playwright passes --user-data-dir itself). The same
// folder opened again is the same player's browser coming back.
function launch(profile, options = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    viewport: {width: 540, height: 960},
    ...options,
    args: [...kChromiumArgs, ...(options.args || [])],
  });
}

function check(what, condition, detail) {
  if (!condition) throw new Error(what + (detail === undefined ? "" : ": " + JSON.stringify(detail)));
  console.log("ok: " + what);
}

// The game in one tab: console errors collected, the driver asked, scenes reached.
class GamePage {
  constructor(page, address) {
    this.page = page;
    this.address = address;
    this.errors = [];
    page.on("console", (message) => { if (message.type() === "error") this.errors.push(message.text()); });
    page.on("pageerror", (error) => this.errors.push(error.stack || String(error)));
  }

  // Navigates and waits until the game answers its driver.
  async load() {
    await this.page.goto(this.address, {timeout: 120000});
    await this.page.waitForFunction(() => window.emberpath && window.emberpath.ready, null, {timeout: 120000});
  }

  async ask(request) {
    return JSON.parse(await this.page.evaluate((line) => window.emberpath.driver(line), JSON.stringify(request)));
  }

  // The page plays on at real time between requests: plays on until the scene is there.
  async reach(name) {
    let scene;
    for (let tries = 0; tries < 60; ++tries) {
      scene = await this.ask({cmd: "scene"});
      if (scene.name === name) return scene;
      await this.ask({cmd: "advance", seconds: 1});
    }
    return scene;
  }
}

// Runs a test body with the served site and a fresh profile, cleaning both up whatever happens:
//   run(async ({address, profile, serveBinary, site, work, native, collector}) => {...})
// with the command line SITE_FOLDER SERVE_BINARY WORK_FOLDER NATIVE_BINARY [COLLECTOR_BINARY]
// (the native game, to hold the page to; the analytics collector, to deliver to).
function run(name, body) {
  const [site, serveBinary, work, native, collector] = process.argv.slice(2);
  if (!site || !serveBinary || !work || !native) {
    console.error("usage: node " + name + "_test.js SITE_FOLDER SERVE_BINARY WORK_FOLDER NATIVE_BINARY");
    process.exit(2);
  }
  const go = async () => {
    const {server, address} = await serve(serveBinary, site);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "emberpath-chromium-"));
    try {
      await body({address, profile, serveBinary, site, work, native, collector});
    } finally {
      server.kill("SIGTERM");
      fs.rmSync(profile, {recursive: true, force: true});
    }
  };
  go().then(() => console.log(name + " test passed"), (error) => {
    console.error(name + " test failed: " + (error && error.stack || error));
    process.exit(1);
  });
}

module.exports = {findChromium, serve, launch, check, GamePage, run};
