// What makes the page behave as an app on a phone, around the game's program: one pointer (the
// mouse or a finger) plays, the browser's back gesture is the game's Back, the first tap of a
// finger asks for fullscreen, a page left pauses the run, and a new build of the site is taken
// when the switch loses nothing. index.html calls emberpathApp.start(Module) once the game runs;
// the offline copy (the service worker) is looked after from the start.
"use strict";
window.emberpathApp = (function () {
  let game = null;  // the program, once the game has started

  // A tap is given on release, on the control it was pressed on (web_main.cpp). One pointer plays
  // at a time: a second finger while one is down, or the mouse then, is let be altogether, so
  // that it neither taps nor ends the first one's press.
  function playWithOnePointer(canvas) {
    let playing = null;  // the pointerId of the press under way
    const at = (event) => {
      const box = canvas.getBoundingClientRect();
      return [event.clientX - box.left, event.clientY - box.top];
    };
    canvas.addEventListener("pointerdown", (event) => {
      if (playing !== null || (event.pointerType === "mouse" && event.button !== 0)) return;
      playing = event.pointerId;
      // Its release comes here even when it is let go off the canvas (and then taps nothing).
      canvas.setPointerCapture(event.pointerId);
      game._emberpath_pointer_down(...at(event));
    });
    canvas.addEventListener("pointerup", (event) => {
      if (event.pointerId !== playing) return;
      playing = null;
      game._emberpath_pointer_up(...at(event));
      if (event.pointerType === "touch") fullscreenOnce();
    });
    canvas.addEventListener("pointercancel", (event) => {
      if (event.pointerId !== playing) return;
      playing = null;
      game._emberpath_pointer_cancel();
    });
  }

  // A phone's first tap takes the whole screen, upright. Asked on a finger's release, which is what
  // lets a page go fullscreen (a touch's press does not). A browser that has no fullscreen or says
  // no leaves the game in the page as it is, quietly.
  let fullscreenAsked = false;
  function fullscreenOnce() {
    if (fullscreenAsked) return;
    fullscreenAsked = true;
    const root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({navigationUI: "hide"})
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("portrait"))
      .catch(() => {});
  }

  // The browser's back gesture or button is the game's Back (Esc in the window), and the page
  // stays: it stands one history entry ahead of where it was opened, and each step back onto that
  // entry is answered with Back and the step taken again. A reload finds itself there already.
  function backIsBack() {
    const ahead = (state) => state !== null && typeof state === "object" && state.emberpath === "ahead";
    if (!ahead(history.state)) history.pushState({emberpath: "ahead"}, "");
    window.addEventListener("popstate", (event) => {
      if (ahead(event.state)) return;  // forward onto the entry ahead
      history.pushState({emberpath: "ahead"}, "");
      game._emberpath_back();
    });
  }

  // Leaving the page pauses the run as the window's focus loss does; a hidden page and a lost
  // focus already do (web_main.cpp), and most browsers hide a page before they leave it. Each pause
  // is a tap on the pause control, so one given again would land on whatever the first opened.
  // Back in front, the run stays paused until the player goes on, and the site is asked whether it
  // has a new build.
  function pauseWhenLeft() {
    window.addEventListener("pagehide", () => { if (!document.hidden) game._emberpath_pause(); });
    document.addEventListener("visibilitychange", () => { if (!document.hidden) lookForNewBuild(); });
  }

  // The offline copy: sw.js keeps the build's files. A new build's worker waits while a page of
  // the old one is open; this page lets it take over when that loses nothing (at the menu, not in a
  // run) and reloads once it controls the page.
  let registration = null;
  // A browser (or a test) may have no workers at all: navigator.serviceWorker is then missing.
  let controlled = Boolean(navigator.serviceWorker) && navigator.serviceWorker.controller !== null;
  let reloadWanted = false;
  let waitingForRest = null;

  function atRest() { return game !== null && game._emberpath_at_rest() !== 0; }

  // Tries the switch now, then every half second until the game is at rest.
  function switchWhenAtRest() {
    if (waitingForRest !== null) return;
    const tryNow = () => {
      if (!atRest()) return false;
      if (reloadWanted) location.reload();
      else if (registration && registration.waiting && registration.active)
        registration.waiting.postMessage("emberpath-update");
      return true;
    };
    if (tryNow()) return;
    waitingForRest = setInterval(() => {
      if (!tryNow()) return;
      clearInterval(waitingForRest);
      waitingForRest = null;
    }, 500);
  }

  function watchForWaitingWorker() {
    const installing = registration.installing;
    if (installing)
      installing.addEventListener("statechange", () => { if (installing.state === "installed") watchForWaitingWorker(); });
    if (registration.waiting && registration.active) switchWhenAtRest();
  }

  function lookForNewBuild() {
    if (registration) registration.update().catch(() => {});  // offline: the build on hand plays
  }

  function keepOfflineCopy() {
    if (!navigator.serviceWorker) return;
    navigator.serviceWorker.register("sw.js").then((registered) => {
      if (!registered) return;  // workers turned off: register answers with nothing
      registration = registered;
      registration.addEventListener("updatefound", watchForWaitingWorker);
      watchForWaitingWorker();
    }, (error) => console.warn("no offline copy: " + error));
    // The first worker taking an uncontrolled page over is no new build; any later one is.
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (!controlled) {
        controlled = true;
        return;
      }
      reloadWanted = true;
      switchWhenAtRest();
    });
  }

  keepOfflineCopy();
  return {
    start(module) {
      game = module;
      playWithOnePointer(module.canvas);
      backIsBack();
      pauseWhenLeft();
      if (registration) watchForWaitingWorker();
    },
  };
})();
