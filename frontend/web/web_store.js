// The player's progress across visits of the page (docs/web.md, "The store"), the page's half of
// web_store.cpp; emcc puts it at the head of emberpath.js (--pre-js).
//
// One tab at a time holds the store: the Web Lock "emberpath-store", which the browser lets go
// of when the tab closes or crashes. Holding it, the page loads the latest copy of the store from
// IndexedDB into its memory (/store/prefs.db) before the game starts; the game then hands over
// copies of it, each written in one transaction together with the switch of "head" to it, under
// the key the head did not name: a copy that does not complete leaves the head on the last one.
//
// A page on its way out (pagehide) cannot wait for its transaction, and the browser drops it when
// the page goes first: that copy is also parked in localStorage, which is written at once, and the
// next page takes whichever of the two is newer. The first copy IndexedDB holds that is newer than
// the parked one removes it.
//
// IndexedDB "emberpath", object store "store":
//   "head"                          {copy: "copy-a" or "copy-b", generation: 1, 2..., saved: Date.now()}
//   "copy-a", "copy-b"              the database file's bytes (Uint8Array)
//   "prefs.db.corrupt-YYYYMMDD-..." a copy the game could not read, kept as it set it aside
// localStorage "emberpath-store": {generation, bytes: the copy in base64}, a page's last copy
Module.emberpathStore = (function () {
  const kDatabase = "emberpath", kObjects = "store", kLock = "emberpath-store";
  const kFolder = "/store", kFile = "/store/prefs.db", kParked = "emberpath-store";
  let database = null;  // null: nothing is kept (no IndexedDB, or it failed)
  let lastCopy = null;  // the key the latest copy went to
  let generation = 0;  // the latest copy's
  let latest = null;  // {generation, bytes, written} of the latest copy
  let playing = false;
  let letGo = () => {};  // lets go of the lock
  let written = Promise.resolve();  // settles when the latest copy has been written, or has failed

  function done(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function openDatabase() {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kObjects);
    return done(request);
  }

  // The bytes of what a key holds; a value of another kind is taken as a damaged file, which
  // the game sets aside.
  function asBytes(value) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    if (value === undefined) return new Uint8Array(0);
    return new TextEncoder().encode(typeof value === "string" ? value : JSON.stringify(value) || String(value));
  }

  function toBase64(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  // The copy a page parked as it went, or null (none, or one that cannot be read).
  function parked() {
    try {
      const copy = JSON.parse(localStorage.getItem(kParked));
      if (!copy || !Number.isInteger(copy.generation)) return null;
      return {generation: copy.generation, bytes: Uint8Array.from(atob(copy.bytes), (c) => c.charCodeAt(0))};
    } catch (error) {
      return null;
    }
  }

  function park(copy) {
    try {
      localStorage.setItem(kParked, JSON.stringify({generation: copy.generation, bytes: toBase64(copy.bytes)}));
    } catch (error) {
      console.info("emberpath: the last copy of the store could not be parked: " + error);
    }
  }

  function unpark(upTo) {
    const copy = parked();
    try {
      if (copy === null || copy.generation <= upTo) localStorage.removeItem(kParked);
    } catch (error) {}
  }

  // The store's bytes, or null when this browser has none yet.
  async function loadCopy() {
    const objects = database.transaction(kObjects, "readonly").objectStore(kObjects);
    const head = await done(objects.get("head"));
    let bytes = null;
    if (head && (head.copy === "copy-a" || head.copy === "copy-b")) {
      lastCopy = head.copy;
      generation = Number.isInteger(head.generation) ? head.generation : 0;
      bytes = asBytes(await done(objects.get(head.copy)));
    } else if (head !== undefined) {
      bytes = asBytes(head);
    }
    const last = parked();
    if (last && last.generation > generation) {
      generation = last.generation;
      return last.bytes;
    }
    return bytes;
  }

  // A short line over the game, gone by itself; it takes no tap from the game.
  function notice(text) {
    const line = document.createElement("div");
    line.className = "emberpath-notice";
    line.textContent = text;
    line.style.cssText = "position:fixed;left:0;right:0;top:0;padding:0.6em 1em;background:#3A2848;" +
      "color:#f0e6d2;font:15px EmberpathSans,sans-serif;text-align:center;pointer-events:none;z-index:2";
    document.body.appendChild(line);
    setTimeout(() => line.remove(), 12000);
  }

  // The whole page, while another tab plays.
  function busy(shown) {
    let panel = document.getElementById("emberpath-busy");
    if (!shown) {
      if (panel) panel.remove();
      return;
    }
    panel = document.createElement("div");
    panel.id = "emberpath-busy";
    panel.textContent = "Emberpath is already open in another tab or window.\n" +
      "Your progress is kept by one of them at a time: close the other one to play here.";
    panel.style.cssText = "position:fixed;inset:0;display:flex;align-items:center;justify-content:center;" +
      "padding:2em;color:#f0e6d2;background:#3A2848;font:18px EmberpathSans,sans-serif;text-align:center;" +
      "white-space:pre-line;z-index:3";
    document.body.appendChild(panel);
  }

  // Resolves once this tab holds the store's lock, which it then keeps until it is closed or left.
  function holdStore() {
    if (!navigator.locks) {
      console.info("emberpath: this browser has no Web Locks: two tabs of the game would not know of each other");
      return Promise.resolve();
    }
    return new Promise((resolve) => {
      const hold = () => {
        resolve();
        return new Promise((release) => { letGo = release; });
      };
      navigator.locks.request(kLock, {ifAvailable: true}, (lock) => {
        if (lock) return hold();
        busy(true);
        navigator.locks.request(kLock, () => {
          busy(false);
          return hold();
        });
        return null;
      });
    });
  }

  async function load() {
    await holdStore();
    FS.mkdir(kFolder);
    try {
      database = await openDatabase();
    } catch (error) {
      console.info("emberpath: no IndexedDB (" + error + "): progress is kept only until the page closes");
      notice("This browser does not let the page keep your progress: it is lost when the page closes.");
      return;
    }
    try {
      const bytes = await loadCopy();
      if (bytes) FS.writeFile(kFile, bytes);
    } catch (error) {
      // A fresh store's copies would take the place of progress that is only out of reach now.
      database = null;
      console.warn("emberpath: the store could not be read from IndexedDB: " + error);
      notice("Your saved progress could not be read from this browser's storage: this visit does not save.");
    }
  }

  // Resolves when the transaction is written, or has failed.
  function put(entries) {
    if (!database) return Promise.resolve(false);
    const transaction = database.transaction(kObjects, "readwrite");
    const objects = transaction.objectStore(kObjects);
    // (No destructuring here: this emscripten's minifier drops it from a for-of.)
    for (const entry of entries) objects.put(entry[1], entry[0]);
    written = new Promise((settled) => {
      transaction.oncomplete = () => settled(true);
      transaction.onabort = () => {
        console.warn("emberpath: a copy of the store was not kept: " + transaction.error);
        settled(false);
      };
    });
    // At once, not after the requests' round trips: the page may be on its way out.
    if (transaction.commit) transaction.commit();
    return written;
  }

  function keepNow() {
    if (playing) Module["_emberpath_keep_store_now"]();
  }
  document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") keepNow(); });
  // A page left for another may be kept in the browser's back-forward cache, lock and all: it lets
  // go of the lock once its last copy is written (the next page's reading waits for the lock, and
  // IndexedDB does not order the transactions of two pages). Coming back from the cache it takes
  // the lock again and plays on, the same visit, when the store is as it left it; when another
  // page has held it and written a copy since, or holds it now, it starts over, as a page of its
  // own.
  window.addEventListener("pagehide", () => {
    keepNow();
    if (database && latest && !latest.written) park(latest);
    written.then(() => letGo());
  });
  window.addEventListener("pageshow", (event) => {
    if (!event.persisted || !navigator.locks) return;
    const startOver = () => {
      location.reload();
      return null;
    };
    navigator.locks.request(kLock, {ifAvailable: true}, async (lock) => {
      if (!lock) return startOver();
      try {
        const head = database ? await done(database.transaction(kObjects, "readonly").objectStore(kObjects).get("head")) : null;
        const last = parked();
        const written = head && Number.isInteger(head.generation) ? head.generation : 0;
        if (written > generation || (last && last.generation > generation)) return startOver();
      } catch (error) {
        return startOver();
      }
      return new Promise((release) => { letGo = release; });
    });
  });

  Module.preRun = [].concat(Module.preRun || [], () => {
    addRunDependency("emberpath-store");
    load().catch((error) => {
      database = null;  // a fresh store's copies must not take the place of the one not loaded
      console.warn("emberpath: the store was not loaded: " + error);
    })
      .finally(() => removeRunDependency("emberpath-store"));
  });

  return {
    keep(bytes) {
      lastCopy = lastCopy === "copy-a" ? "copy-b" : "copy-a";
      const copy = latest = {generation: ++generation, bytes, written: false};
      put([[lastCopy, bytes], ["head", {copy: lastCopy, generation: copy.generation, saved: Date.now()}]]).then((held) => {
        if (!held) return;
        copy.written = true;
        unpark(copy.generation);
      });
    },
    keepAside(name, bytes) {
      put([[name, bytes]]);
      notice("Your saved progress in this browser was damaged and could not be read. It is kept aside as " +
             name + ", and the game starts afresh.");
    },
    playing() { playing = true; },
  };
})();
