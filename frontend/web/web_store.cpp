#include "frontend/web/web_store.hpp"

#include <emscripten.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "engine/sqlite_prefs.hpp"

namespace {

namespace fs = std::filesystem;

// Where web_store.js writes the copy it loaded; the store's -wal, -shm and -lock files and the
// stores set aside go beside it, in the page's memory only.
constexpr const char* kStoreFile = "/store/prefs.db";
constexpr double kCopyEvery = 1.0;  // seconds
constexpr std::uint64_t kNoCopyYet = std::numeric_limits<std::uint64_t>::max();

ember::World* g_world = nullptr;
std::uint64_t g_copiedCommits = 0;  // the store's Commits() at the last copy
double g_copiedAt = 0.0;

}  // namespace

// The JavaScript half, web_store.js: each copy goes to IndexedDB in one transaction.
EM_JS(void, emberpath_keep_store_copy, (const unsigned char* bytes, int size),
      { Module.emberpathStore.keep(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, emberpath_keep_store_aside, (const char* name, const unsigned char* bytes, int size),
      { Module.emberpathStore.keepAside(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, emberpath_store_kept, (), { Module.emberpathStore.playing(); });

namespace emberpath::frontend {

namespace {

ember::SqlitePrefs* Store() {
    return g_world ? dynamic_cast<ember::SqlitePrefs*>(&g_world->prefs()) : nullptr;
}

void Copy(ember::SqlitePrefs& store, double now) {
    const std::vector<unsigned char> image = store.CommittedImage();
    if (image.empty()) return;
    emberpath_keep_store_copy(image.data(), static_cast<int>(image.size()));
    g_copiedCommits = store.Commits();
    g_copiedAt = now;
}

// The stores SqlitePrefs set aside (prefs.db.corrupt-...) go to IndexedDB under their names,
// and leave the page's memory.
bool HandOverStoresSetAside() {
    const fs::path folder = fs::path(kStoreFile).parent_path();
    const std::string prefix = fs::path(kStoreFile).filename().string() + ".corrupt-";
    bool any = false;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        emberpath_keep_store_aside(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
        any = true;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
    return any;
}

}  // namespace

std::unique_ptr<ember::Prefs> OpenPageStore() {
    std::error_code ec;
    fs::create_directories(fs::path(kStoreFile).parent_path(), ec);
    auto store = ember::SqlitePrefs::Open(kStoreFile);
    // The damaged copy in IndexedDB is replaced by the fresh store at the first chance.
    if (HandOverStoresSetAside()) g_copiedCommits = kNoCopyYet;
    return store;
}

void KeepPageStore(ember::World& world) {
    g_world = &world;
    g_copiedAt = emscripten_get_now() / 1000.0;
    emberpath_store_kept();
}

void AfterFrameKeepStore(double now) {
    ember::SqlitePrefs* store = Store();
    if (store && store->Commits() != g_copiedCommits && now - g_copiedAt >= kCopyEvery) Copy(*store, now);
}

}  // namespace emberpath::frontend

// web_store.js's call when the page is hidden or left: what the game holds goes to the store,
// and a copy of it to IndexedDB, whenever the last copy was taken.
extern "C" EMSCRIPTEN_KEEPALIVE void emberpath_keep_store_now() {
    ember::SqlitePrefs* store = emberpath::frontend::Store();
    if (!store) return;
    store->Commit();
    if (store->Commits() != g_copiedCommits) emberpath::frontend::Copy(*store, emscripten_get_now() / 1000.0);
}
