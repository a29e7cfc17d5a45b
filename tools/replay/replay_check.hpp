#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "engine/world.hpp"
#include "tools/replay/replay_file.hpp"

// How a replay tells that it plays the recorded game: the recording's header holds what the game
// was made of (the build and the data files), and a "check" line every second of play holds a
// digest of what the session printed since the previous check and where the game stands.

namespace emberpath::tools {

// FNV-1a over 64 bits: cheap, and the same on every machine.
class Digest {
public:
    void Add(std::string_view bytes);
    std::string Hex() const;  // 16 lowercase hex digits

private:
    std::uint64_t _value = 0xcbf29ce484222325ull;
};

// This program's build: a digest of the sources it was built from, made at each build.
const std::string& BuildId();
// The data folder's files, every name (relative, in order) with its contents. Throws ReplayError
// when the folder or one of its files cannot be read.
std::string DataDigest(const std::filesystem::path& dataDir);
ReplayFingerprint FingerprintOf(const std::filesystem::path& dataDir);

// Whether the replay of a driver request answers as the recorded session did. "log" (the launch's
// lines about the settings file and the store), "analytics" (the store's event ids) and
// "screenshot" (no file is written) do not; their answers are left out of the checks.
bool AnswerReplays(const nlohmann::json& request);

// Where the game stands, as a check holds it: the scene and a digest of every stored key.
nlohmann::json CheckOf(const Digest& printed, ember::World& world);

// The check lines of a recording as it is made.
class Checkpoints {
public:
    static constexpr std::uint64_t kEveryFrames = 60;

    // What the session printed since the previous check: its headless lines, or the answers
    // that replay.
    Digest& printed() { return _printed; }
    // True once kEveryFrames were played since the previous check.
    bool Due(const ember::World& world) const { return world.time.frameCount >= _last + kEveryFrames; }
    // The check of this frame; what is printed from now on goes to the next one.
    nlohmann::json Take(ember::World& world);

private:
    Digest _printed;
    std::uint64_t _last = 0;
};

// Prints to another stream, or nowhere, and adds every byte printed to a digest.
class DigestingStream : public std::ostream {
public:
    DigestingStream(std::ostream& shown, Digest& digest);
    explicit DigestingStream(Digest& digest);

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(std::streambuf* shown, Digest& digest) : _shown(shown), _digest(digest) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override { return _shown ? _shown->pubsync() : 0; }

    private:
        std::streambuf* _shown;
        Digest& _digest;
    };
    Buffer _buffer;
};

}  // namespace emberpath::tools
