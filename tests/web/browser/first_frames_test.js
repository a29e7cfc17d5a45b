// The first frames of a fresh page, as a player on a slow network meets them: while a picture is
// still on its way, the page shows no frame that needs it (before, the menu showed the sky's flat
// lower part where the ground was still loading); once it is there, the whole frame shows. A
// picture that cannot be loaded does not hold the page back: it is drawn magenta, as in the window.
"use strict";
const {launch, check, GamePage, run} = require("./harness");

const kGround = "**/assets/sprites/layer_ground.png";

// Whether the canvas shows one flat colour, as a whole and in its bottom band (where the ground
// stands), and whether it has the window's magenta of a missing picture.
function look(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const {data, width, height} = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    const flatFrom = (row) => {
      const first = row * width * 4;
      for (let i = first; i < data.length; ++i)
        if (data[i] !== data[first + i % 4]) return false;
      return true;
    };
    let magenta = false;
    for (let i = 0; i < data.length && !magenta; i += 4)
      magenta = data[i] === 255 && data[i + 1] === 0 && data[i + 2] === 255 && data[i + 3] === 255;
    return {flat: flatFrom(0), flatBottom: flatFrom(Math.floor(height * 0.94)), magenta};
  });
}

// What the canvas shows once `wanted` holds of it, or after ten seconds.
async function until(page, wanted) {
  for (let tries = 0; tries < 100; ++tries) {
    const seen = await look(page);
    if (wanted(seen)) return seen;
    await page.waitForTimeout(100);
  }
  return look(page);
}

run("first_frames", async ({address, profile}) => {
  // The pictures come from the network, where a test can hold them back, not from the worker.
  const browser = await launch(profile, {serviceWorkers: "block"});
  try {
    // The picture missing on the server: the menu shows all the same, the ground magenta. First,
    // while no page has the picture that the browser could keep.
    const missing = new GamePage(browser.pages()[0] || await browser.newPage(), address);
    await missing.page.route(kGround, (route) => route.fulfill({status: 404, body: "not found"}));
    await missing.load();
    await missing.reach("Menu");
    // Once the menu's fade-in is over, the magenta is the window's own.
    const magenta = await until(missing.page, (seen) => seen.magenta);
    check("a picture that cannot be loaded holds nothing back and shows magenta", !magenta.flat && magenta.magenta,
          magenta);
    await missing.page.close();

    const page = await browser.newPage();
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    await page.route(kGround, async (route) => {
      await released;
      await route.continue();
    });
    const game = new GamePage(page, address);
    await game.load();
    const menu = await game.reach("Menu");
    check("the game reaches the menu with the ground still loading", menu.name === "Menu", menu);
    for (let frame = 0; frame < 10; ++frame) {
      const seen = await look(page);
      check("no frame is shown while the ground it needs loads (" + frame + ")", seen.flat, seen);
      await page.waitForTimeout(100);
    }
    release();
    const shown = await until(page, (seen) => !seen.flat);
    check("once the ground is there, the menu shows", !shown.flat, shown);
    check("with the ground in front of the sky", !shown.flatBottom && !shown.magenta, shown);
  } finally {
    await browser.close();
  }
});
