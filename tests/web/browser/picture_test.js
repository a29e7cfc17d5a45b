// The page draws what the window draws: at the same moment of the same game (seed 1, a fresh
// player), the page's canvas at 540 x 960 is the native program's picture, at the menu (as
// `emberpath --screenshot FILE --after 3` takes it) and in a run with the hero, an enemy and the
// HUD (the native driver's screenshot). The page is opened as index.html?driven, so that it plays
// only the driver's frames of 1/60 s, as the native program does, and not the page's real time.
//
// The measure: a pixel differs where the largest difference of its red, green and blue exceeds
// 64. At most 0.3 % of the pixels may differ in place, and at most 0.03 % may match no pixel
// within one pixel of their place in the other picture. Glyphs are rasterised by the browser on
// one side and by FreeType, which moves their stems onto whole pixels, on the other: their edges
// differ in place, by a pixel. A picture left out, moved, posed or coloured otherwise does not.
// On failure the work folder gets picture-NAME-native.png, picture-NAME-page.png and
// picture-NAME-difference.png (red: no match within a pixel; yellow: differs in place only).
"use strict";
const {spawnSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {launch, check, GamePage, run} = require("./harness");

const kThreshold = 64;
const kMostInPlace = 0.003;
const kMostUnmatched = 0.0003;
const kSeed = 1;

// The native program, in a folder of its own for its settings and data (never the user's).
function playNative(native, home, args, input) {
  const env = {...process.env, HOME: home, XDG_DATA_HOME: path.join(home, "data"),
               XDG_CONFIG_HOME: path.join(home, "config")};
  const done = spawnSync(native, args, {cwd: home, env, input, encoding: "utf8", timeout: 120000});
  if (done.status !== 0) throw new Error(native + " " + args.join(" ") + " ended with " + done.status + ": " + done.stderr);
  return done.stdout;
}

// Both measures, and the difference as a picture, worked out in the browser from the two PNGs.
async function compare(judge, nativePng, pagePng) {
  return judge.evaluate(async ({nativePng, pagePng, threshold}) => {
    const pixels = async (png) => {
      const image = new Image();
      image.src = "data:image/png;base64," + png;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const a = await pixels(nativePng), b = await pixels(pagePng);
    if (a.width !== b.width || a.height !== b.height)
      return {size: [a.width, a.height, b.width, b.height]};
    const width = a.width, height = a.height;
    const differs = (p, i, q, j) => Math.max(Math.abs(p.data[i] - q.data[j]), Math.abs(p.data[i + 1] - q.data[j + 1]),
                                             Math.abs(p.data[i + 2] - q.data[j + 2])) > threshold;
    // Whether p's pixel at (x, y) matches one of q's within a pixel of it.
    const matched = (p, q, x, y) => {
      for (let dy = -1; dy <= 1; ++dy)
        for (let dx = -1; dx <= 1; ++dx) {
          const nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < width && ny < height &&
              !differs(p, (y * width + x) * 4, q, (ny * width + nx) * 4)) return true;
        }
      return false;
    };
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    const marks = context.createImageData(width, height);
    let inPlace = 0, unmatched = 0;
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const i = (y * width + x) * 4;
        const moved = differs(a, i, b, i);
        const lost = moved && (!matched(a, b, x, y) || !matched(b, a, x, y));
        inPlace += moved;
        unmatched += lost;
        const mark = lost ? [255, 0, 0] : moved ? [255, 220, 0] : [a.data[i] / 4, a.data[i + 1] / 4, a.data[i + 2] / 4];
        marks.data.set([...mark, 255], i);
      }
    context.putImageData(marks, 0, 0);
    return {size: [width, height], inPlace: inPlace / (width * height), unmatched: unmatched / (width * height),
            difference: canvas.toDataURL().split(",")[1]};
  }, {nativePng: nativePng.toString("base64"), pagePng: pagePng.toString("base64"), threshold: kThreshold});
}

run("picture", async ({address, profile, work, native}) => {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "emberpath-picture-"));
  const browser = await launch(profile);
  try {
    const judge = await browser.newPage();
    // The moment on a fresh page, played by the driver; its canvas once the frame is drawn.
    const pagePicture = async (play) => {
      const game = new GamePage(await browser.newPage(), address + "?driven");
      await game.load();
      // Every picture and text face loaded, so that the frame drawn is whole.
      await game.page.waitForFunction(() => Module.emberpathCanvas.pending === 0, null, {timeout: 60000});
      await play(game);
      const png = await game.page.evaluate(() => document.getElementById("canvas").toDataURL().split(",")[1]);
      check("no console error", game.errors.length === 0, game.errors);
      await game.page.close();
      return Buffer.from(png, "base64");
    };
    const holdToNative = async (name, nativeFile, pagePng) => {
      const nativePng = fs.readFileSync(nativeFile);
      const result = await compare(judge, nativePng, pagePng);
      const files = ["native", "page", "difference"].map((kind) => path.join(work, "picture-" + name + "-" + kind + ".png"));
      files.forEach((file) => fs.rmSync(file, {force: true}));
      const same = result.difference && result.inPlace <= kMostInPlace && result.unmatched <= kMostUnmatched;
      if (!same) {
        fs.writeFileSync(files[0], nativePng);
        fs.writeFileSync(files[1], pagePng);
        if (result.difference) fs.writeFileSync(files[2], Buffer.from(result.difference, "base64"));
      }
      const shares = result.difference ? {inPlace: (result.inPlace * 100).toFixed(3) + " %",
                                          unmatched: (result.unmatched * 100).toFixed(3) + " %"} : result;
      console.log(name + ": " + JSON.stringify(shares));
      check("the page's picture " + name + " is the window's (" + files[2] + " on failure)", same, shares);
    };

    // The menu three seconds in, as --screenshot plays it: frames of 1/60 s until that time.
    const menuFile = path.join(home, "menu.png");
    playNative(native, home, ["--screenshot", menuFile, "--after", "3", "--memory-prefs", "--seed", String(kSeed)]);
    const menu = await pagePicture(async (game) => {
      let played = {unscaledTime: 0};
      while (played.unscaledTime + 1e-9 < 3) played = await game.ask({cmd: "frames", count: 1});
      const scene = await game.ask({cmd: "scene"});
      check("the page is at the menu", scene.name === "Menu", scene);
    });
    await holdToNative("menu", menuFile, menu);

    // A run: Play tapped at three seconds, seven seconds later the hero fights the first enemy.
    const runFile = path.join(home, "run.png");
    const requests = [{cmd: "advance", seconds: 3}, {cmd: "tap", path: "Menu/Canvas/PlayButton"},
                      {cmd: "advance", seconds: 7}];
    const nativeAnswers = playNative(native, home, ["--driver", "--memory-prefs", "--seed", String(kSeed)],
                                     [...requests, {cmd: "screenshot", file: runFile}, {cmd: "quit"}]
                                         .map((request) => JSON.stringify(request) + "\n").join(""));
    check("the native driver takes the picture", fs.existsSync(runFile), nativeAnswers);
    const inRun = await pagePicture(async (game) => {
      for (const request of requests) {
        const answer = await game.ask(request);
        check("the page answers " + JSON.stringify(request), answer.ok, answer);
      }
      const enemies = await game.ask({cmd: "find", tag: "Enemy"});
      check("an enemy is there", enemies.ok && enemies.paths.length > 0, enemies);
    });
    await holdToNative("run", runFile, inRun);
  } finally {
    await browser.close();
    fs.rmSync(home, {recursive: true, force: true});
  }
});
