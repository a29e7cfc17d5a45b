// The replay reader on a file of the input's making. Whatever the text, reading ends in a replay
// or a ReplayError; and a replay it accepts, written out again by the writer, reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/replay/replay_file.hpp"

namespace {

using emberpath::tools::Replay;

// This process's copy of a replay, gone when the process ends.
struct TempFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("emberpath-fuzz-replay-" + std::to_string(getpid()) + ".jsonl");
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

bool Same(const Replay& a, const Replay& b) {
    const auto& x = a.header;
    const auto& y = b.header;
    if (x.mode != y.mode || x.seed != y.seed || x.frameSeconds != y.frameSeconds || x.dataDir != y.dataDir ||
        x.clock != y.clock || x.settings != y.settings || x.prefs != y.prefs || x.seconds != y.seconds ||
        x.fingerprint != y.fingerprint)
        return false;
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (a.entries[i].frame != b.entries[i].frame || a.entries[i].kind != b.entries[i].kind ||
            a.entries[i].value != b.entries[i].value)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempFile file;
    Replay read;
    try {
        read = emberpath::tools::ParseReplay(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const emberpath::tools::ReplayError&) {
        return 0;
    }
    {
        emberpath::tools::ReplayWriter writer(file.path, read.header);
        for (const auto& entry : read.entries) writer.Add(entry.frame, entry.kind, entry.value);
    }
    if (!Same(read, emberpath::tools::ReadReplayFile(file.path))) std::abort();
    return 0;
}
