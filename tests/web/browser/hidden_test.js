// A run pauses when its page goes out of sight, as the window's does when it loses the focus, and
// stays paused when the page comes back until the player goes on: the browser's window minimised
// (a real loss of focus) and the tab hidden. A page left for another and come back to keeps what
// was stored, in the same visit or a new one (see below). Headless chromium never hides a tab
// (a second tab in front, a minimised window and CDP's lifecycle states all leave document.hidden
// false), so that one is emulated: document.hidden and visibilityState made true on the document,
// and a visibilitychange event sent, as the browser sends it.
"use strict";
const {launch, check, GamePage, run} = require("./harness");

const kPausePanel = "Game/Canvas/PausePanel";

run("hidden", async ({address, profile}) => {
  // Playwright turns the back-forward cache off; a phone's browser has it.
  const browser = await launch(profile, {ignoreDefaultArgs: ["--disable-back-forward-cache"]});
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    const page = game.page;
    const cdp = await browser.newCDPSession(page);
    const {windowId} = await cdp.send("Browser.getWindowForTarget");
    const windowState = (state) => cdp.send("Browser.setWindowBounds", {windowId, bounds: {windowState: state}});
    const tabHidden = (hidden) => page.evaluate((hidden) => {
      if (hidden) {
        Object.defineProperty(document, "hidden", {configurable: true, get: () => true});
        Object.defineProperty(document, "visibilityState", {configurable: true, get: () => "hidden"});
      } else {
        delete document.hidden;
        delete document.visibilityState;
      }
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);

    const ways = [
      ["the window minimised", () => windowState("minimized"), () => windowState("normal")],
      ["the tab hidden", () => tabHidden(true), () => tabHidden(false)],
    ];

    await game.load();
    // Playwright has every page act as focused (again after each new document); this one has the
    // window's real focus.
    await page.bringToFront();
    await cdp.send("Emulation.setFocusEmulationEnabled", {enabled: false});
    await game.reach("Menu");
    await game.ask({cmd: "tap", path: "Menu/Canvas/PlayButton"});
    const started = await game.reach("Game");
    check("a run starts", started.name === "Game", started);
    await page.evaluate(() => { window.sameVisit = true; });
    const distance = async () =>
      (await game.ask({cmd: "get", component: "GameManager", field: "_distanceCompleted"})).value;
    const state = async () => ({
      panel: (await game.ask({cmd: "get", component: "GameObject", path: kPausePanel, field: "active"})).value,
      timeScale: (await game.ask({cmd: "get", static: "Time.timeScale"})).value,
    });

    for (const [name, leave, comeBack] of ways) {
      await game.ask({cmd: "advance", seconds: 1});
      let now = await state();
      check("the run goes on before " + name, now.panel === false && now.timeScale === 1, now);
      await leave();
      await comeBack();
      await page.waitForFunction(() => window.emberpath && window.emberpath.ready, null, {timeout: 60000});
      check("the page is the same visit after " + name, await page.evaluate(() => window.sameVisit === true));
      // The pause is a press of the pause control, which the next frame plays.
      await game.ask({cmd: "frames", count: 1});
      now = await state();
      check(name + " pauses the run", now.panel === true && now.timeScale === 0, now);
      const before = await distance();
      await page.waitForTimeout(1000);
      await game.ask({cmd: "advance", seconds: 1});
      now = await state();
      check("the run stays paused after " + name, now.panel === true && await distance() === before, now);
      await game.ask({cmd: "tap", text: "Continue"});
      await game.ask({cmd: "advance", seconds: 2});
      check("Continue goes on with the run", await distance() > before, await distance());
    }

    // A page left for another lets go of the store's lock once its last copy is written. Whether
    // the browser keeps it in its back-forward cache depends on whether the lock was gone in time:
    // coming back, it is either the same visit, its run paused, or a new visit at the menu; either
    // way with what was stored before it left.
    await game.ask({cmd: "prefs.set", key: "MagicStones", int: 777});
    await game.ask({cmd: "advance", seconds: 1.5});
    await page.goto("about:blank");  // a page of its own (a file of the site would ask for a favicon)
    await page.goBack({waitUntil: "commit"});
    await page.waitForFunction(() => window.emberpath && window.emberpath.ready, null, {timeout: 60000});
    if (await page.evaluate(() => window.sameVisit === true)) {
      await game.ask({cmd: "frames", count: 1});
      const now = await state();
      check("the page left for another and kept comes back with its run paused",
            now.panel === true && now.timeScale === 0, now);
    } else {
      const menu = await game.reach("Menu");
      check("the page left for another and not kept comes back at the menu", menu.name === "Menu", menu);
    }
    const stones = await game.ask({cmd: "prefs.get", key: "MagicStones"});
    check("with what was stored before it left", stones.value === 777, stones);
    check("no console error", game.errors.length === 0, game.errors);
  } finally {
    await browser.close();
  }
});
