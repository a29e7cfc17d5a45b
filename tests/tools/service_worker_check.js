// Runs the site's sw.js under node in a small stand-in for a browser's service worker global, with
// the site folder as the network, and prints what it did: node service_worker_check.js SITE.
// Exits non-zero on the first thing a player would meet going wrong offline.
"use strict";
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const site = process.argv[2];
const scope = "https://game.example/play/";
const handlers = {};
let online = true;
let fetched = 0;

function fail(message) {
  console.log("FAIL " + message);
  process.exit(1);
}

function urlOf(request) {
  return new URL(typeof request === "string" ? request : request.url, scope);
}

async function network(request) {
  if (!online) throw new TypeError("offline");
  fetched++;
  const url = urlOf(request);
  const file = path.join(site, decodeURIComponent(url.pathname.slice(new URL(scope).pathname.length)));
  if (!fs.existsSync(file) || !fs.statSync(file).isFile()) return new Response("not found", { status: 404 });
  return new Response(fs.readFileSync(file));
}

class FakeCache {
  constructor() { this.entries = new Map(); }
  async addAll(requests) {
    for (const request of requests) {
      const response = await network(request);
      if (!response.ok) throw new TypeError("addAll: " + urlOf(request) + " " + response.status);
      this.entries.set(urlOf(request).href, response);
    }
  }
  async match(request, options = {}) {
    const url = urlOf(request);
    if (options.ignoreSearch) url.search = "";
    const hit = this.entries.get(url.href);
    return hit ? hit.clone() : undefined;
  }
}

const stores = new Map();
const caches = {
  async open(name) {
    if (!stores.has(name)) stores.set(name, new FakeCache());
    return stores.get(name);
  },
  async keys() { return [...stores.keys()]; },
  async delete(name) { return stores.delete(name); },
};

class SiteRequest extends Request {
  constructor(input, init) { super(typeof input === "string" ? new URL(input, scope) : input, init); }
}

const self = {
  location: new URL("sw.js", scope),
  addEventListener(type, handler) { handlers[type] = handler; },
  skipWaiting: async () => {},
  clients: { claim: async () => {} },
};
const context = vm.createContext({ self, caches, fetch: network, Request: SiteRequest, Response, URL, Promise, console });
vm.runInContext(fs.readFileSync(path.join(site, "sw.js"), "utf8"), context);

async function fire(type, fields) {
  let pending = Promise.resolve();
  let answer;
  handlers[type]({ ...fields, waitUntil: (p) => { pending = p; }, respondWith: (p) => { answer = p; } });
  await pending;
  return answer;
}

(async () => {
  const cacheName = vm.runInContext("CACHE", context);
  const files = vm.runInContext("FILES", context);
  stores.set("emberpath-0000000000000000", new FakeCache());  // an older build's
  stores.set("another-app", new FakeCache());
  await fire("install", {});
  const cache = stores.get(cacheName);
  if (!cache) fail("no cache named " + cacheName + " after install");
  for (const file of files)
    if (!(await cache.match(file))) fail(file + " is not in the cache after install");
  await fire("activate", {});
  const names = [...stores.keys()].sort();
  if (names.join(" ") !== ["another-app", cacheName].sort().join(" ")) fail("caches after activate: " + names);

  online = false;
  const before = fetched;
  for (const file of files) {
    const answer = await fire("fetch", { request: { method: "GET", url: new URL(file + "?v=2", scope).href, mode: "cors" } });
    const body = Buffer.from(await (await answer).arrayBuffer());
    if (!body.equals(fs.readFileSync(path.join(site, file)))) fail(file + " offline is not the site's file");
  }
  const page = await fire("fetch", { request: { method: "GET", url: scope, mode: "navigate" } });
  const pageBody = Buffer.from(await (await page).arrayBuffer());
  if (!pageBody.equals(fs.readFileSync(path.join(site, "index.html")))) fail("the folder offline is not index.html");
  if (fetched !== before) fail("offline, the worker went to the network");
  console.log("offline: " + files.length + " files and the page from " + cacheName);
})().catch((error) => fail(String(error)));
