// The page's sound in a real browser, read through window.emberpath.audio() (docs/web.md): silent
// until the player's first click (or touch), then the menu's music; the menu's theme fading into the
// run's; a run's sounds; the Sound toggle silences the effects and not the music, the Music toggle
// the music; the game refuses to start without a sound's Ogg file; a clip that cannot be decoded is
// said once in the game's log and plays silent. No console error throughout.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {launch, check, GamePage, run} = require("./harness");

const kMusic = "theme_meadow";

function audio(game) {
  return game.page.evaluate(() => window.emberpath.audio());
}

// Polls the page's audio state until test(state) holds; the last state either way.
async function waitForAudio(game, test, seconds) {
  let state;
  for (let tries = 0; tries < seconds * 10; ++tries) {
    state = await audio(game);
    if (test(state)) return state;
    await game.page.waitForTimeout(100);
  }
  return state;
}

const music = (state) => state.voices.find((voice) => voice.clip === kMusic && voice.held);
const effectStarts = (state) =>
  Object.entries(state.started).filter(([clip]) => clip !== kMusic).reduce((sum, [, count]) => sum + count, 0);

// A point of the menu with no control under it: the sky over the title.
async function nothingAt(page) {
  const box = await page.locator("#canvas").boundingBox();
  return {x: box.x + box.width * 0.5, y: box.y + box.height * 0.04};
}
async function clickNothing(page) {
  const at = await nothingAt(page);
  await page.mouse.click(at.x, at.y);
}
async function tapNothing(page) {
  const at = await nothingAt(page);
  await page.touchscreen.tap(at.x, at.y);
}

run("audio", async ({address, profile}) => {
  const browser = await launch(profile);
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    await game.load();
    await game.reach("Menu");
    await game.page.waitForTimeout(500);
    let state = await audio(game);
    check("before any tap the page makes no sound", state.state !== "running" &&
          state.voices.every((voice) => !voice.playing) && Object.keys(state.started).length === 0, state);
    check("the menu's music waits for it", music(state) && music(state).loop, state);

    await clickNothing(game.page);
    state = await waitForAudio(game, (s) => s.state === "running" && music(s) && music(s).playing &&
                                            music(s).level > 0.25, 10);
    check("after a click the context runs and the menu's music plays", state.state === "running" &&
          music(state) && music(state).playing && music(state).level > 0.25 && state.started[kMusic] === 1, state);
    const scene = await game.ask({cmd: "scene"});
    check("the click touched no control", scene.name === "Menu", scene);

    // The run's scene has a music player of its own: the menu's theme fades out as it fades in, and
    // for a moment both are heard. Watched on every frame of the page.
    const themesAtOnce = game.page.evaluate((clip) => new Promise((resolve) => {
      let most = 0;
      const until = performance.now() + 3000;
      const look = () => {
        const voices = window.emberpath.audio().voices.filter((voice) => voice.clip === clip && voice.level > 0.1);
        most = Math.max(most, voices.length);
        if (performance.now() < until) requestAnimationFrame(look); else resolve(most);
      };
      look();
    }), kMusic);
    const tapped = await game.ask({cmd: "tap", path: "Menu/Canvas/PlayButton"});
    check("Play is tapped", tapped.ok, tapped);
    const most = await themesAtOnce;
    check("the menu's theme fades into the run's", most === 2, most);
    state = await waitForAudio(game, (s) => s.started.click >= 1, 10);
    check("the tap's click is heard", state.started.click >= 1, state);
    await game.reach("Game");
    state = await waitForAudio(game, (s) => Object.keys(s.started).some((clip) => clip !== kMusic && clip !== "click"),
                               60);
    check("a run's sounds start", Object.keys(state.started).some((clip) => clip !== kMusic && clip !== "click"), state);
    check("the run's music plays", music(state) && music(state).playing && music(state).gain > 0.25, state);

    // Sound off: every effect started from then on is silent, the music is not.
    let toggled = await game.ask({cmd: "tap", path: "Game/Canvas/HUD/SoundToggle"});
    check("Sound is turned off", toggled.ok, toggled);
    await game.page.waitForTimeout(1500);  // the effects started before it play out
    const before = effectStarts(await audio(game));
    const heard = [];
    state = await waitForAudio(game, (s) => {
      heard.push(...s.voices.filter((voice) => !voice.loop && voice.playing));
      return effectStarts(s) > before + 1 && heard.length > 0;
    }, 60);
    check("effects still start with Sound off", effectStarts(state) > before + 1 && heard.length > 0, state);
    check("with Sound off no effect is heard", heard.every((voice) => voice.gain === 0 && voice.level < 1e-3), heard);
    check("with Sound off the music plays on", music(state) && music(state).gain > 0.25 && music(state).level > 0.25,
          state);

    toggled = await game.ask({cmd: "tap", path: "Game/Canvas/HUD/MusicToggle"});
    check("Music is turned off", toggled.ok, toggled);
    state = await waitForAudio(game, (s) => music(s) && music(s).level < 1e-3, 5);
    check("with Music off the music is silent", music(state) && music(state).gain === 0 && music(state).level < 1e-3,
          state);
    toggled = await game.ask({cmd: "tap", path: "Game/Canvas/HUD/MusicToggle"});
    state = await waitForAudio(game, (s) => music(s) && music(s).level > 0.25, 5);
    check("with Music on again the music is heard", toggled.ok && music(state) && music(state).level > 0.25, state);
    check("no console error", game.errors.length === 0, game.errors);
  } finally {
    await browser.close();
  }

  // The click's Ogg file spoilt in emberpath.data: a profile of its own, without the service worker,
  // so that the spoilt file is what the page gets; on a touch screen, where the browser lets a page
  // make sound only once a finger lifts.
  const spoiltProfile = fs.mkdtempSync(path.join(os.tmpdir(), "emberpath-chromium-"));
  const spoilt = await launch(spoiltProfile, {serviceWorkers: "block", hasTouch: true});
  try {
    const game = new GamePage(spoilt.pages()[0] || await spoilt.newPage(), address);
    // First without the click's file at all: the game's start-up check looks for the page's Ogg
    // files, and refuses to start without one as the native game does without a WAV.
    await game.page.route("**/emberpath.js", async (route) => {
      const response = await route.fetch();
      const script = (await response.text()).replace(/\{"filename":"\/assets\/sounds\/click\.ogg"[^}]*\},?/, "");
      await route.fulfill({response, body: script});
    });
    await game.page.goto(address, {timeout: 120000});
    const refused = game.page.locator("#message").filter({hasText: "could not start"});
    await refused.waitFor({timeout: 120000});
    const told = await refused.textContent();
    check("without a sound's Ogg file the page does not start, naming it", told.includes("assets/sounds/click.ogg"),
          told);
    await game.page.unroute("**/emberpath.js");
    game.errors.length = 0;

    await game.page.route("**/emberpath.data", async (route) => {
      const response = await route.fetch();
      const bytes = Buffer.from(await response.body());
      const script = await (await fetch(address + "emberpath.js")).text();
      const entry = script.match(/"filename": *"\/assets\/sounds\/click\.ogg", *"start": *(\d+)/);
      if (!entry) throw new Error("emberpath.js does not list /assets/sounds/click.ogg");
      bytes.fill(0, Number(entry[1]), Number(entry[1]) + 64);  // its Vorbis headers
      await route.fulfill({response, body: bytes});
    });
    await game.load();
    await game.reach("Menu");
    await tapNothing(game.page);
    let state = await waitForAudio(game, (s) => s.failed.includes("click") && music(s) && music(s).playing, 10);
    check("after a touch the context runs and the menu's music plays", state.state === "running" &&
          music(state) && music(state).playing, state);
    check("a clip that cannot be decoded is known as failed", state.failed.includes("click"), state);
    // Three taps that each play the click: Play, and the Music toggle off and on again.
    check("Play is tapped", (await game.ask({cmd: "tap", path: "Menu/Canvas/PlayButton"})).ok);
    await game.reach("Game");
    for (let taps = 0; taps < 2; ++taps) {
      await game.page.waitForTimeout(300);
      check("the Music toggle is tapped", (await game.ask({cmd: "tap", path: "Game/Canvas/HUD/MusicToggle"})).ok);
    }
    await game.page.waitForTimeout(500);
    state = await audio(game);
    check("it plays silent", !state.started.click && state.voices.every((voice) => voice.clip !== "click"), state);
    check("the other clips play", state.started[kMusic] >= 1 && music(state) && music(state).playing, state);
    const log = await game.ask({cmd: "log"});
    const warnings = log.lines.filter((line) => line.text.includes("sound 'click' not played"));
    check("it is said once in the game's log", warnings.length === 1 && warnings[0].level === "warning" &&
          warnings[0].text.includes("assets/sounds/click.ogg"), log.lines);
    check("no console error with a spoilt clip", game.errors.length === 0, game.errors);
  } finally {
    await spoilt.close();
    fs.rmSync(spoiltProfile, {recursive: true, force: true});
  }
});
