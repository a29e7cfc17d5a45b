// The page plays offline: once its service worker controls it, a second load with the network cut
// (the browser offline and the server stopped) starts the game from the worker's cache, and a
// click on Play starts a run that counts its metres.
"use strict";
const {launch, check, GamePage, run, serve} = require("./harness");

run("offline", async ({profile, serveBinary, site}) => {
  // A server of its own, to be stopped half way.
  const {server, address} = await serve(serveBinary, site);
  const browser = await launch(profile);
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    const page = game.page;
    await game.load();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 120000});
    check("the service worker controls the page", true);

    await browser.setOffline(true);
    server.kill("SIGTERM");
    await game.load();
    const menu = await game.reach("Menu");
    check("the second load, offline, reaches the menu", menu.name === "Menu", menu);
    const box = await page.locator("#canvas").boundingBox();
    await page.mouse.click(box.x + box.width * 0.5, box.y + box.height * (1 - 0.26));
    const played = await game.reach("Game");
    check("a click on Play starts a run", played.name === "Game", played);
    await game.ask({cmd: "advance", seconds: 2});
    const metres = await game.ask({cmd: "get", component: "GameManager", field: "_distanceCompleted"});
    check("the run counts its metres", metres.value > 0, metres);
    check("no console error", game.errors.length === 0, game.errors);
  } finally {
    await browser.close();
    server.kill("SIGTERM");
  }
});
