// The browser's back gesture (page.goBack()) is the window's Esc, and the page stays: in a run it
// opens the pause and then closes it again; at the menu it closes the open panel, and with none
// open it does nothing. Esc on the page's keyboard does the same, side by side.
"use strict";
const {launch, check, GamePage, run} = require("./harness");

const kUpgradesPanel = "Menu/Canvas/Panels/GlobalUpgradesPanel";
const kPausePanel = "Game/Canvas/PausePanel";

run("back", async ({address, profile}) => {
  const browser = await launch(profile);
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    const page = game.page;
    await game.load();
    // The page this test opened: a back step that left it would lose this mark.
    await page.evaluate(() => { window.sameVisit = true; });
    const shown = async (panel) =>
      (await game.ask({cmd: "get", component: "CanvasGroup", path: panel, field: "alpha"})).value;
    const paused = async () => ({
      panel: (await game.ask({cmd: "get", component: "GameObject", path: kPausePanel, field: "active"})).value,
      timeScale: (await game.ask({cmd: "get", static: "Time.timeScale"})).value,
    });
    const stillHere = () => page.evaluate(() => window.sameVisit === true);

    const ways = [
      ["Esc", () => page.keyboard.press("Escape")],
      ["the back gesture", () => page.goBack({waitUntil: "commit"})],
    ];
    for (const [name, back] of ways) {
      let menu = await game.reach("Menu");
      check("at the menu before " + name, menu.name === "Menu", menu);
      await game.ask({cmd: "tap", text: "Upgrades"});
      await game.ask({cmd: "advance", seconds: 0.6});
      await back();
      await game.ask({cmd: "advance", seconds: 0.6});
      check(name + " at the menu closes the open panel", await shown(kUpgradesPanel) === 0, await shown(kUpgradesPanel));
      await back();
      await game.ask({cmd: "advance", seconds: 0.6});
      menu = await game.ask({cmd: "scene"});
      check(name + " at the menu with no panel open does nothing, and the page stays",
            menu.name === "Menu" && await shown(kUpgradesPanel) === 0 && await stillHere(), menu);

      await game.ask({cmd: "tap", path: "Menu/Canvas/PlayButton"});
      const run = await game.reach("Game");
      check("a run starts", run.name === "Game", run);
      await game.ask({cmd: "advance", seconds: 1});
      await back();
      await game.ask({cmd: "frames", count: 1});
      let state = await paused();
      check(name + " in a run opens the pause", state.panel === true && state.timeScale === 0, state);
      await back();
      await game.ask({cmd: "frames", count: 1});
      state = await paused();
      check(name + " on the pause goes on with the run", state.panel === false && state.timeScale === 1, state);
      check("the page stays", await stillHere());
      await game.ask({cmd: "call", component: "GameManager", method: "GoToMenu"});
    }
    check("no console error", game.errors.length === 0, game.errors);
  } finally {
    await browser.close();
  }
});
