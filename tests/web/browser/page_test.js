// The page in a real browser: it starts without a console error, says so on the page when its
// program does not load, and is played from the menu into a run by a click and by the driver.
// Screenshots of the canvas are left in the work folder (page-menu.png, page.png).
"use strict";
const path = require("node:path");
const {launch, check, GamePage, run} = require("./harness");

run("page", async ({address, profile, work}) => {
  const browser = await launch(profile);
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    const page = game.page;
    // A program that does not load is said on the page, not left as a black screen. First, before
    // the service worker keeps the real one.
    await page.route("**/emberpath.wasm", (route) => route.fulfill({status: 404, body: "not found"}));
    await page.goto(address, {timeout: 120000});
    await page.locator("#message").filter({hasText: "could not start"}).waitFor({timeout: 120000});
    check("a program that does not load is told on the page", true);
    await page.unroute("**/emberpath.wasm");
    game.errors.length = 0;

    // A player's click on Play, through the page's own input and letterbox: the button stands at
    // 26 % of the height from the bottom, in the middle.
    await game.load();
    let menu = await game.reach("Menu");
    check("the page reaches the menu", menu.ok && menu.name === "Menu", menu);
    await page.waitForTimeout(1000);
    // The site's cut faces, not the browser's own: both loaded (a face the browser refused would
    // read "error", and the text would fall back to another).
    const faces = await page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts].filter((face) => face.family === "EmberpathSans").map((face) => face.status);
    });
    check("the page's text faces load", faces.length === 2 && faces.every((status) => status === "loaded"), faces);
    await page.locator("#canvas").screenshot({path: path.join(work, "page-menu.png"), timeout: 60000});
    const box = await page.locator("#canvas").boundingBox();
    await page.mouse.click(box.x + box.width * 0.5, box.y + box.height * (1 - 0.26));
    const clicked = await game.reach("Game");
    check("a click on Play starts a run", clicked.name === "Game", clicked);

    // The same through the driver, on a fresh page.
    await game.load();
    menu = await game.reach("Menu");
    check("the fresh page reaches the menu", menu.ok && menu.name === "Menu", menu);
    const tapped = await game.ask({cmd: "tap", path: "Menu/Canvas/PlayButton"});
    check("Play is tapped", tapped.ok, tapped);
    await game.ask({cmd: "advance", seconds: 3});
    const scene = await game.ask({cmd: "scene"});
    check("the run starts", scene.ok && scene.name === "Game", scene);
    const refused = await game.ask({cmd: "no such request"});
    check("a request that makes no sense is refused", refused.ok === false && typeof refused.error === "string",
          refused);
    // A few real frames, so that the pictures the run shows are loaded and drawn.
    await page.waitForTimeout(1500);
    await page.locator("#canvas").screenshot({path: path.join(work, "page.png"), timeout: 60000});
    check("no console error", game.errors.length === 0, game.errors);
  } finally {
    await browser.close();
  }
});
