// A phone's fingers on the page, as chromium's touch input gives them (CDP Input.dispatchTouchEvent):
// one finger taps; a second finger put down and lifted while the first is down taps nothing and
// does not undo the first one's press; the first finger's tap asks for fullscreen, a mouse click
// does not.
"use strict";
const {launch, check, GamePage, run} = require("./harness");

// Where the menu's controls stand, as fractions of the canvas from its top left corner (the
// canvas is letterboxed exactly at 540 x 960): Play at 26 % of the height from the bottom, the
// row of panel buttons 220 of 1920 from the bottom with Upgrades first, at 180 of 1080.
const kPlay = [0.5, 1 - 0.26];
const kUpgrades = [180 / 1080, 1 - 220 / 1920];
const kEmpty = [0.5, 0.45];
const kUpgradesPanel = "Menu/Canvas/Panels/GlobalUpgradesPanel";

run("pointer", async ({address, profile}) => {
  const browser = await launch(profile, {hasTouch: true});
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    const page = game.page;
    const cdp = await browser.newCDPSession(page);
    await game.load();
    const menu = await game.reach("Menu");
    check("the page reaches the menu", menu.name === "Menu", menu);

    const point = async ([x, y]) => {
      const box = await page.locator("#canvas").boundingBox();
      return {x: box.x + box.width * x, y: box.y + box.height * y};
    };
    // A finger put down (chromium's list holds every finger then on the screen) or lifted (the
    // list holds the fingers lifted).
    const down = {};
    const put = async (id, at) => {
      down[id] = {...await point(at), id};
      await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: Object.values(down)});
    };
    const lift = async (id) => {
      const finger = down[id];
      delete down[id];
      await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: [finger]});
    };
    const shown = async (panel) =>
      (await game.ask({cmd: "get", component: "CanvasGroup", path: panel, field: "alpha"})).value;
    const fullscreen = () => page.evaluate(() => document.fullscreenElement !== null);

    const empty = await point(kEmpty);
    await page.mouse.click(empty.x, empty.y);
    await page.waitForTimeout(500);
    check("a mouse click asks for no fullscreen", !await fullscreen());

    await put(0, kUpgrades);
    await lift(0);
    await game.ask({cmd: "advance", seconds: 0.6});
    check("a finger's tap on Upgrades opens its panel", await shown(kUpgradesPanel) === 1, await shown(kUpgradesPanel));
    await page.waitForFunction(() => document.fullscreenElement !== null, null, {timeout: 10000});
    check("the first finger's tap takes the page fullscreen", true);
    await page.keyboard.press("Escape");
    await game.ask({cmd: "advance", seconds: 0.6});
    check("Esc closes the panel again", await shown(kUpgradesPanel) === 0, await shown(kUpgradesPanel));

    // A finger on Play, a second one put down on Upgrades and lifted, then the first lifted.
    await put(0, kPlay);
    await put(1, kUpgrades);
    await lift(1);
    await game.ask({cmd: "advance", seconds: 0.6});
    check("the second finger tapped nothing", await shown(kUpgradesPanel) === 0, await shown(kUpgradesPanel));
    const still = await game.ask({cmd: "scene"});
    check("the first finger's press is still under way", still.name === "Menu", still);
    await lift(0);
    const played = await game.reach("Game");
    check("the first finger's release on Play starts a run", played.name === "Game", played);
    check("no console error", game.errors.length === 0, game.errors);
  } finally {
    await browser.close();
  }
});
