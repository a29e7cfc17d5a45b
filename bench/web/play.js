// Play through the page's driver as the benches need it: a hero strong enough to keep fighting (as
// bench/active_play.hpp stores him), and the run's windows answered as the auto player does
// (relics closed, the shop left, ad offers declined), so that play goes on by itself.
"use strict";

// The controls that would hold play up; a tap on one that is not showing is refused and harmless.
const kWindowTaps = ["Game/Canvas/RelicWindow/Card/CloseButton", "Game/Canvas/ShopPanel/LeaveButton",
                     "Game/Canvas/StageAdWindow/Card/DeclineButton", "Game/Canvas/RessurectWindow/Card/DeclineButton"];

// The top health and damage levels, set before the menu reads them.
async function storeStrongHero(game) {
  for (const stat of ["Health", "Damage"]) {
    await game.ask({cmd: "prefs.set", key: stat + "Value", int: 0});
    await game.ask({cmd: "prefs.set", key: stat + "Lvl", int: 20});
  }
}

// One step of play: answers what is showing, then plays `seconds` at once (undrawn).
async function step(game, seconds) {
  const scene = await game.ask({cmd: "scene"});
  if (scene.name === "Menu") await game.ask({cmd: "tap", path: "Menu/Canvas/PlayButton"});
  if (scene.name === "Game") for (const path of kWindowTaps) await game.ask({cmd: "tap", path});
  if (seconds > 0) await game.ask({cmd: "advance", seconds});
}

// The hero stands in a fight with a boss that still has health.
async function inBossFight(game) {
  const scene = await game.ask({cmd: "scene"});
  if (scene.name !== "Game") return false;
  const foe = await game.ask({cmd: "get", component: "PlayerBehavior", field: "Enemy"});
  if (!foe.ok || typeof foe.value !== "string") return false;
  const type = await game.ask({cmd: "get", component: "EnemyBehavior", path: foe.value, field: "enemyType"});
  const health = await game.ask({cmd: "get", component: "EnemyBehavior", path: foe.value, field: "currentHealth"});
  return type.value === "Boss" && health.value > 0;
}

// Plays on, a second at a time, until a boss fight begins (false after `maxSeconds` of play).
async function reachBossFight(game, maxSeconds = 3600) {
  for (let played = 0; played < maxSeconds; ++played) {
    if (await inBossFight(game)) return true;
    await step(game, 1);
  }
  return false;
}

module.exports = {storeStrongHero, step, inBossFight, reachBossFight};
