// The player's progress in the page, in a real browser on one profile: a reload, a browser closed
// and opened again and a browser killed keep it; a second tab says the game is open elsewhere and
// plays nothing, then takes over when the first closes; a damaged copy in IndexedDB is set aside
// with a notice and the game plays on a fresh store. EMBERPATH_STORE_KILLS kills (default 3), each
// telling what it lost.
"use strict";
const fs = require("node:fs");
const {launch, check, GamePage, run} = require("./harness");

const kKills = Number(process.env.EMBERPATH_STORE_KILLS || 3);
const kScreen = "Menu/Canvas/Panels/GlobalUpgradesPanel/Screen/";

async function openGame(browser, address) {
  const game = new GamePage(await browser.newPage(), address);
  await game.load();
  return game;
}

async function prefs(game) {
  return (await game.ask({cmd: "prefs.keys"})).prefs;
}

async function pref(game, key) {
  return (await game.ask({cmd: "prefs.get", key})).value;
}

async function tap(game, path) {
  const answer = await game.ask({cmd: "tap", path});
  check("tap " + path, answer.ok, answer);
  await game.ask({cmd: "advance", seconds: 1});
}

function same(what, actual, expected) {
  const keys = [...new Set([...Object.keys(actual), ...Object.keys(expected)])].sort();
  const differ = keys.filter((key) => JSON.stringify(actual[key]) !== JSON.stringify(expected[key]));
  check(what, differ.length === 0, differ.map((key) => [key, expected[key], actual[key]]));
}

function noConsoleError(game) {
  check("no console error", game.errors.length === 0, game.errors);
}

// The store's newest copy (the one the next page loads: IndexedDB's head, or the copy a page
// parked in localStorage as it went, when newer), read on a page of the site that is not the game:
// `change(bytes)` gives it new bytes, or null. Resolves with them as they were and the stores set
// aside in IndexedDB.
async function withCopy(browser, address, change) {
  const page = await browser.newPage();
  // A file the service worker keeps, not a page: any page of the site it answers is the game.
  await page.goto(address + "manifest.webmanifest");
  const result = await page.evaluate(async (changeText) => {
    const done = (request) => new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const database = await done(indexedDB.open("emberpath", 1));
    const objects = () => database.transaction("store", "readwrite").objectStore("store");
    const head = await done(objects().get("head"));
    const parked = JSON.parse(localStorage.getItem("emberpath-store"));
    const inParked = parked && parked.generation > head.generation;
    const bytes = inParked ? Uint8Array.from(atob(parked.bytes), (c) => c.charCodeAt(0)) : await done(objects().get(head.copy));
    const changed = new Function("bytes", "return (" + changeText + ")(bytes)")(bytes);
    if (changed && inParked) {
      localStorage.setItem("emberpath-store", JSON.stringify({generation: parked.generation,
                                                             bytes: btoa(String.fromCharCode(...changed))}));
    } else if (changed) {
      // Written only once its transaction completes: a page that goes first loses it.
      const transaction = database.transaction("store", "readwrite");
      transaction.objectStore("store").put(changed, head.copy);
      await new Promise((resolve, reject) => {
        transaction.oncomplete = resolve;
        transaction.onabort = () => reject(transaction.error);
      });
    }
    const aside = {};
    for (const key of await done(objects().getAllKeys()))
      if (String(key).startsWith("prefs.db.corrupt-")) aside[key] = Array.from(await done(objects().get(key)));
    database.close();
    return {aside, bytes: Array.from(changed || bytes)};
  }, change.toString());
  await page.close();
  return result;
}

// The browser's own process on `profile` (not one of its children), by its command line.
function browserProcess(profile) {
  for (const pid of fs.readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    let args;
    try {
      args = fs.readFileSync("/proc/" + pid + "/cmdline", "utf8").split("\0");
    } catch (error) {
      continue;
    }
    if (args.includes("--user-data-dir=" + profile) && !args.some((arg) => arg.startsWith("--type="))) return Number(pid);
  }
  return null;
}

function alive(pid) {
  try {
    return !fs.readFileSync("/proc/" + pid + "/stat", "utf8").match(/^\d+ \(.*\) Z/);
  } catch (error) {
    return false;
  }
}

run("store", async ({address, profile}) => {
  let browser = await launch(profile);
  try {
    // Progress earned on a first visit: stones given, a level bought, metres run, a quest mark.
    let game = await openGame(browser, address);
    check("a first visit starts with no stones", (await pref(game, "MagicStones")) === null);
    await game.reach("Menu");
    await game.ask({cmd: "prefs.set", key: "MagicStones", int: 40});
    await tap(game, "Menu/Canvas/MenuButtons/UpgradesButton");
    await tap(game, kScreen + "Items/Damage");
    await tap(game, kScreen + "UpgradeButton");
    await tap(game, "Menu/Canvas/Panels/GlobalUpgradesPanel/BackButton");
    await tap(game, "Menu/Canvas/PlayButton");
    await game.ask({cmd: "advance", seconds: 8});
    await tap(game, "Game/Canvas/HUD/PauseButton");
    await game.ask({cmd: "prefs.set", key: "QuestClaim_Hunt_1", string: "yes"});
    const earned = await prefs(game);
    check("the progress is earned", earned.MagicStones === 35 && earned.DamageLvl === 1 && earned.Sage === 1 &&
          earned.Racer > 10 && earned.QuestClaim_Hunt_1 === "yes", earned);

    // A reload at once keeps all of it, the value set in the last frame too.
    await game.load();
    same("a reload keeps stones, levels and quests", await prefs(game), earned);
    noConsoleError(game);

    // A second tab plays nothing while the first plays on.
    await game.reach("Menu");
    await tap(game, "Menu/Canvas/PlayButton");
    const second = new GamePage(await browser.newPage(), address);
    await second.page.goto(address, {timeout: 120000});
    await second.page.locator("#emberpath-busy").filter({hasText: "already open in another tab"}).waitFor({timeout: 120000});
    check("a second tab says the game is open in another", true);
    const before = await game.ask({cmd: "get", component: "GameManager", field: "_distanceCompleted"});
    await game.ask({cmd: "advance", seconds: 3});
    await second.page.waitForTimeout(2000);
    const after = await game.ask({cmd: "get", component: "GameManager", field: "_distanceCompleted"});
    check("the first tab plays on", (await game.ask({cmd: "scene"})).name === "Game" && after.value > before.value,
          [before, after]);
    check("the second tab plays nothing", !(await second.page.evaluate(() => window.emberpath.ready)));
    // Closed, the first hands the store over to the second, which starts by itself.
    await game.ask({cmd: "prefs.set", key: "Handed", string: "over"});
    const firstTab = await prefs(game);
    noConsoleError(game);
    await game.page.close();
    await second.page.waitForFunction(() => window.emberpath.ready, null, {timeout: 120000});
    same("the second tab takes over the first's progress", await prefs(second), firstTab);
    game = second;

    // A browser closed and opened again on the same profile keeps what its last copy held: the
    // copy its pages make as they go is not waited for as the browser shuts down.
    await game.reach("Menu");
    await game.ask({cmd: "prefs.set", key: "Closed", string: "browser"});
    await game.page.waitForTimeout(1500);
    const beforeClose = await prefs(game);
    noConsoleError(game);
    await browser.close();
    browser = await launch(profile);
    game = await openGame(browser, address);
    same("a browser closed and opened again keeps the progress", await prefs(game), beforeClose);

    // Killed browsers: a value set two seconds before the kill is kept; what a kill loses is told.
    for (let kill = 1; kill <= kKills; ++kill) {
      await game.reach("Menu");
      await tap(game, "Menu/Canvas/PlayButton");
      await game.ask({cmd: "prefs.set", key: "Kill", int: kill});
      await game.page.waitForTimeout(2000);
      const start = {racer: await pref(game, "Racer"), time: Date.now()};
      await game.page.waitForTimeout(1000 + 1500 * Math.random());
      const racer = await pref(game, "Racer");
      const pid = browserProcess(profile);
      process.kill(pid, "SIGKILL");
      const perSecond = (racer - start.racer) / ((Date.now() - start.time) / 1000);
      for (let wait = 0; wait < 100 && alive(pid); ++wait) await new Promise((resolve) => setTimeout(resolve, 100));
      check("the browser is killed", !alive(pid), pid);
      await browser.close().catch(() => {});
      browser = await launch(profile);
      game = await openGame(browser, address);
      const kept = await prefs(game);
      check("a killed browser keeps what was saved two seconds before", kept.Kill === kill, kept.Kill);
      check("a killed browser keeps no more than was played", kept.Racer <= racer, [kept.Racer, racer]);
      const lost = racer - kept.Racer;
      console.log("kill " + kill + ": " + lost + " m of " + racer + " lost, " +
                  (lost / perSecond).toFixed(2) + " s of play at " + perSecond.toFixed(1) + " m/s");
    }
    noConsoleError(game);

    // Damaged copies in IndexedDB: set aside under the store's own name for it, with a notice.
    const damages = [
      ["not a SQLite file", () => crypto.getRandomValues(new Uint8Array(8192))],
      ["a database that is not this game's", (bytes) => {
        // The store's schema mark renamed: a SQLite database like any other program's.
        const text = Array.from(new TextEncoder().encode("schema_version"));
        const copy = bytes.slice();
        for (let i = 0; i + text.length <= copy.length; ++i)
          if (text.every((byte, j) => copy[i + j] === byte)) copy[i + text.length - 1] = "m".charCodeAt(0);
        return copy;
      }],
    ];
    for (const [what, damage] of damages) {
      await game.reach("Menu");
      await game.ask({cmd: "prefs.set", key: "MagicStones", int: 77});
      noConsoleError(game);
      await game.page.close();
      const damaged = await withCopy(browser, address, damage);
      check(what + ": the copy is damaged", damaged.bytes.length > 0);
      game = await openGame(browser, address);
      await game.page.locator(".emberpath-notice").filter({hasText: "damaged"}).waitFor({timeout: 60000});
      check(what + ": the page says the progress could not be read", true);
      const notice = await game.page.locator(".emberpath-notice").textContent();
      const name = notice.match(/prefs\.db\.corrupt-[0-9-]+/)[0];
      await game.reach("Menu");
      check(what + ": the game starts afresh", (await pref(game, "MagicStones")) === 0);
      await tap(game, "Menu/Canvas/PlayButton");
      check(what + ": and plays", (await game.ask({cmd: "scene"})).name === "Game");
      noConsoleError(game);
      await game.page.close();
      const kept = await withCopy(browser, address, () => null);
      check(what + ": the damaged copy is kept as " + name, JSON.stringify(kept.aside[name]) === JSON.stringify(damaged.bytes),
            Object.keys(kept.aside));
      game = await openGame(browser, address);
      check(what + ": the fresh store is the one kept", (await pref(game, "MagicStones")) === 0 && !("Kill" in await prefs(game)));
    }
    noConsoleError(game);
  } finally {
    await browser.close().catch(() => {});
  }
});
