// The page delivers its analytics outbox with the browser's fetch: a real emberpath-collector on
// a loopback port (another origin than the site's, so every batch is a CORS request with its
// preflight), its endpoints and keys in the site's settings.json. Every event the page's outbox
// held reaches the collector once; no console error; neither key in the page's log.
"use strict";
const {spawn} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {launch, check, GamePage, run, serve} = require("./harness");

const kKeys = {kavrin: "KAVRINPAGEKEY0123456789ABCDEFGHI", zentrovia: "ZENTROVIAPAGEKEY9876543210ZYXWVU"};

// The collector on a free port; resolves with it and its address.
function startCollector(binary, db) {
  return new Promise((resolve, reject) => {
    const args = ["--db", db, "--port", "0"];
    for (const [service, key] of Object.entries(kKeys)) args.push("--key", service + "=" + key);
    const collector = spawn(binary, args, {stdio: ["ignore", "pipe", "ignore"]});
    let out = "";
    collector.stdout.on("data", (chunk) => {
      out += chunk;
      const address = out.match(/http:\/\/127\.0\.0\.1:\d+/);
      if (address) resolve({collector, address: address[0]});
    });
    collector.on("exit", (code) => reject(new Error("emberpath-collector ended (" + code + ") before listening")));
  });
}

async function held(collector, service) {
  const answer = await fetch(collector + "/v1/events?service=" + service);
  return (await answer.json()).events.map((event) => event.id);
}

run("analytics", async ({profile, serveBinary, site, work, collector: collectorBinary}) => {
  if (!collectorBinary) throw new Error("no emberpath-collector given (run.sh's sixth argument)");
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "emberpath-site-"));
  fs.cpSync(site, copy, {recursive: true});
  const db = path.join(copy, "..", path.basename(copy) + "-events.db");
  const {collector, address: collectorAddress} = await startCollector(collectorBinary, db);
  fs.writeFileSync(path.join(copy, "settings.json"), JSON.stringify({
    kavrinEndpoint: collectorAddress, kavrinApiKey: kKeys.kavrin,
    zentroviaEndpoint: collectorAddress, zentroviaApiKey: kKeys.zentrovia,
  }));
  const {server, address} = await serve(serveBinary, copy);
  const browser = await launch(profile);
  try {
    const game = new GamePage(browser.pages()[0] || await browser.newPage(), address + "index.html?driven");
    const log = [];
    game.page.on("console", (message) => log.push(message.text()));
    await game.load();

    // Driven, the page plays only the driver's frames, and an answer comes back only between two
    // requests: every event is in the outbox at the end of the request that made it.
    const seen = new Map();
    const look = async () => {
      const outbox = await game.ask({cmd: "analytics"});
      for (const event of outbox.events) seen.set(event.id, event);
      return outbox.events.length;
    };
    // New stage records with the analytics gate open (as tests/e2e/analytics_test.cpp opens it):
    // each of stages 5 to 7 sends an event to both services, the later ones while the earlier
    // ones' batches are on their way.
    for (const request of [{cmd: "prefs.set", key: "WatchedAds", int: 30}, {cmd: "prefs.set", key: "StageRecord", int: 4},
                           {cmd: "advance", seconds: 2.5}, {cmd: "tap", path: "Menu/Canvas/PlayButton"},
                           {cmd: "advance", seconds: 1}]) {
      const answer = await game.ask(request);
      check(JSON.stringify(request), answer.ok, answer);
      await look();
    }
    const scene = await game.ask({cmd: "scene"});
    check("the run plays", scene.name === "Game", scene);
    for (let stage = 2; stage <= 7; ++stage) {
      await game.ask({cmd: "call", component: "GameManager", method: "UpdateCurrentStageText"});
      await game.ask({cmd: "frames", count: 1});
      await look();
      await game.page.waitForTimeout(50);
    }
    const names = (service) => [...seen.values()].filter((event) => event.service === service).map((event) => event.name);
    check("the page's outbox got both services' records",
          ["kavrin", "zentrovia"].every((service) =>
            JSON.stringify(names(service)) === JSON.stringify(["stage_level_5", "stage_level_6", "stage_level_7"])),
          [...seen.values()].map((event) => event.service + " " + event.name));

    // The answers come back as the page plays on: the outbox empties.
    let left = -1;
    for (let tries = 0; tries < 200 && left !== 0; ++tries) {
      await game.page.waitForTimeout(100);
      await game.ask({cmd: "advance", seconds: 0.1});
      left = await look();
    }
    check("the outbox is delivered", left === 0, left);
    for (const service of ["kavrin", "zentrovia"]) {
      const ids = await held(collectorAddress, service);
      const sent = [...seen.values()].filter((event) => event.service === service).map((event) => event.id);
      check(service + ": every event of the outbox is at the collector once, in order",
            JSON.stringify(ids) === JSON.stringify(sent), {held: ids, sent});
    }
    const stats = await (await fetch(collectorAddress + "/v1/stats")).json();
    check("every batch was taken at its first try", stats.duplicates === 0 &&
          Object.keys(stats.requests).every((status) => status === "200"), stats);
    const driverLog = (await game.ask({cmd: "log"})).lines.map((line) => line.text);
    log.push(...driverLog);
    check("the page's log says where the events go", log.some((line) => line.includes("events are delivered to")),
          log);
    check("neither key is in the page's log",
          !log.some((line) => line.includes(kKeys.kavrin) || line.includes(kKeys.zentrovia)));
    check("no console error", game.errors.length === 0, game.errors);
  } finally {
    await browser.close();
    server.kill("SIGTERM");
    collector.kill("SIGTERM");
    fs.rmSync(copy, {recursive: true, force: true});
    fs.rmSync(db, {force: true});
  }
});
