/*
 * Reduces data files, printed lines and saved progress to 64-bit digests, so that a replay can be
 * compared with its recording by a few short texts. DataDigest joins the build id in the
 * fingerprint. During play a DigestingStream feeds what is printed into a Digest, and
 * Checkpoints::Take puts that digest, the scene and the prefs into a check, then starts the digest
 * afresh.
 */
#include "tools/replay/replay_check.hpp"

#include "build_id.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <type_traits>
#include <variant>
#include <vector>

namespace emberpath::tools {

void Digest::Add(std::string_view bytes) {
    // Unsigned, because a signed char 0xE9 would widen with its upper bits set and give another
    // digest than on a machine whose char is unsigned.
    for (const unsigned char byte : bytes) {
        _value ^= byte;
        _value *= 0x100000001b3ull;
    }
}

std::string Digest::Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(16, '0');
    // The lowest four bits go last: 0x2f puts f in hex[15] and 2 in hex[14], with zeros before
    // them.
    for (int i = 0; i < 16; ++i) hex[15 - i] = kDigits[(_value >> (4 * i)) & 0xf];
    return hex;
}

std::string DataDigest(const std::filesystem::path& dataDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    try {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dataDir))
            if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), dataDir).generic_string());
    } catch (const fs::filesystem_error& error) {
        throw ReplayError("the data folder " + dataDir.string() + " cannot be read: " + error.code().message());
    }
    // A directory is listed in no fixed order, and the digest depends on order.
    std::sort(names.begin(), names.end());
    Digest digest;
    for (const std::string& name : names) {
        std::ifstream in(dataDir / name, std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) throw ReplayError("the data file " + (dataDir / name).string() + " cannot be read");
        // Each length first, so that no two folders run together into the same bytes.
        digest.Add(std::to_string(name.size()) + ":" + name + std::to_string(contents.size()) + ":");
        digest.Add(contents);
    }
    return digest.Hex();
}

const std::string& BuildId() {
    static const std::string id = kSourcesId;
    return id;
}

ReplayFingerprint FingerprintOf(const std::filesystem::path& dataDir) { return {BuildId(), DataDigest(dataDir)}; }

bool AnswerReplays(const nlohmann::json& request) {
    // A request without "cmd" yields null, which equals none of the three names, so its answer
    // counts.
    const nlohmann::json cmd = request.value("cmd", nlohmann::json());
    return cmd != "log" && cmd != "analytics" && cmd != "screenshot";
}

nlohmann::json CheckOf(const Digest& printed, ember::World& world) {
    Digest prefs;
    for (const auto& [key, value] : world.prefs().Entries()) {
        prefs.Add(std::to_string(key.size()) + ":" + key);
        // The kind of value too: 5 and "5" are not the same progress.
        const std::string text = std::visit(
            [](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return "s" + v;
                else return "i" + std::to_string(v);
            },
            value);
        // A key "gold" holding 5 adds "4:gold" and then "2:i5"; holding "5" it adds "4:gold" and
        // "2:s5".
        prefs.Add(std::to_string(text.size()) + ":" + text);
    }
    return {{"lines", printed.Hex()}, {"scene", world.scenes.activeSceneName()}, {"prefs", prefs.Hex()}};
}

nlohmann::json Checkpoints::Take(ember::World& world) {
    nlohmann::json check = CheckOf(_printed, world);
    // Emptied in place, so streams that hold a reference to this digest go on feeding it.
    _printed = {};
    _last = world.time.frameCount;
    return check;
}

DigestingStream::DigestingStream(std::ostream& shown, Digest& digest)
    : std::ostream(nullptr), _buffer(shown.rdbuf(), digest) {
    // The base is built before _buffer exists, so it starts with no buffer and in a bad state;
    // setting the buffer here also clears that state.
    rdbuf(&_buffer);
}

DigestingStream::DigestingStream(Digest& digest) : std::ostream(nullptr), _buffer(nullptr, digest) { rdbuf(&_buffer); }

DigestingStream::Buffer::int_type DigestingStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    // The buffer has no put area, so each single character arrives here and longer texts through
    // xsputn; both must feed the digest.
    _digest.Add(std::string_view(&byte, 1));
    if (_shown && traits_type::eq_int_type(_shown->sputc(byte), traits_type::eof())) return traits_type::eof();
    return c;
}

std::streamsize DigestingStream::Buffer::xsputn(const char* text, std::streamsize count) {
    _digest.Add(std::string_view(text, static_cast<std::size_t>(count)));
    return _shown ? _shown->sputn(text, count) : count;
}

}  // namespace emberpath::tools
