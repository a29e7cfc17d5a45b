// A new build of the site is taken over at the menu, never in a run: a copy of the site served,
// played into a run, then built anew (a changed page, the assembly run again on it). The page
// finds the new worker waiting and plays on; back at the menu it lets the worker take over and
// reloads into the new build, whose cache is then the only one.
"use strict";
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {launch, check, GamePage, run, serve} = require("./harness");

const kSourceDir = path.resolve(__dirname, "..", "..", "..");
const cacheOf = (site) => fs.readFileSync(path.join(site, "sw.js"), "utf8").match(/const CACHE = "([^"]+)"/)[1];

run("update", async ({profile, serveBinary, site}) => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "emberpath-site-"));
  fs.cpSync(site, copy, {recursive: true, preserveTimestamps: true});
  const {server, address} = await serve(serveBinary, copy);
  const browser = await launch(profile);
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    const page = game.page;
    await game.load();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 120000});
    const oldCache = cacheOf(copy);
    await game.reach("Menu");
    await game.ask({cmd: "tap", path: "Menu/Canvas/PlayButton"});
    const started = await game.reach("Game");
    check("a run starts on the first build", started.name === "Game", started);
    await page.evaluate(() => { window.sameVisit = true; });

    fs.appendFileSync(path.join(copy, "index.html"), "<!-- a new build -->\n");
    execFileSync("cmake", ["-DSOURCE_DIR=" + kSourceDir, "-DSITE=" + copy, "-P",
                           path.join(kSourceDir, "frontend", "web", "assemble_site.cmake")], {stdio: "ignore"});
    const newCache = cacheOf(copy);
    check("the new build has a cache of its own", newCache !== oldCache, [oldCache, newCache]);

    // The browser's own look for a new worker, which it makes when it pleases.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
    const waiting = () => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.waiting !== null));
    for (let tries = 0; tries < 120 && !await waiting(); ++tries) await page.waitForTimeout(500);
    check("the new build's worker waits", await waiting());
    await page.waitForTimeout(2000);
    const during = await game.ask({cmd: "scene"});
    check("the run plays on in the first build",
          during.name === "Game" && await page.evaluate(() => window.sameVisit === true) && await waiting(), during);

    const reloaded = page.waitForEvent("load", {timeout: 120000});
    await game.ask({cmd: "call", component: "GameManager", method: "GoToMenu"});
    await reloaded;
    await page.waitForFunction(() => window.emberpath && window.emberpath.ready, null, {timeout: 120000});
    check("back at the menu the page reloads", await page.evaluate(() => window.sameVisit === undefined));
    const served = await page.evaluate(() => fetch("index.html").then((response) => response.text()));
    check("into the new build, which its worker serves", served.includes("a new build"));
    const caches = await page.evaluate(() => caches.keys());
    check("whose cache is the only one left", caches.length === 1 && caches[0] === newCache, caches);
    const menu = await game.reach("Menu");
    check("the new build plays", menu.name === "Menu", menu);
    check("no console error", game.errors.length === 0, game.errors);
  } finally {
    await browser.close();
    server.kill("SIGTERM");
    fs.rmSync(copy, {recursive: true, force: true});
  }
});
