#pragma once
#include <memory>

#include "engine/prefs.hpp"
#include "engine/world.hpp"

// The player's progress in the page: the game's own SQLite store, in a file of the page's memory
// that web_store.js fills from the browser's IndexedDB before the game starts, and copies of it
// handed back to web_store.js to keep there (docs/web.md, "The store").
namespace emberpath::frontend {

// The store web_store.js loaded (a fresh one when it found none), opened as natively at the
// default place: a copy that is not a store of this game is set aside under its native name, and
// the page keeps it so and says so. For LaunchOptions::openPrefs.
std::unique_ptr<ember::Prefs> OpenPageStore();

// From here on the page keeps copies of the world's store: after a frame (AfterFrameKeepStore),
// and at once when web_store.js asks (the page hidden or left).
void KeepPageStore(ember::World& world);

// After the frame's commit: a copy when something was committed since the last copy and that
// copy is a second old or more (`now` in seconds).
void AfterFrameKeepStore(double now);

}  // namespace emberpath::frontend
