/*
 * Turns float samples into a RIFF file in one forward pass: the sizes in the header are worked out
 * from the sample count, so nothing has to be patched afterwards.
 */
#include "tools/sound/wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace emberpath::sound {

namespace {

// WAV is little-endian whatever the machine is.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    // Lowest byte first: 44100 (0xAC44) in 4 bytes goes out as 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int rate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // This size leaves out the 8 bytes of the tag and itself: 44 header bytes less 8 is 36.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);                                      // fmt chunk size
    Put(out, 1, 2);                                       // PCM
    Put(out, 1, 2);                                       // mono
    Put(out, static_cast<std::uint32_t>(rate), 4);
    Put(out, static_cast<std::uint32_t>(rate) * 2, 4);   // bytes per second
    Put(out, 2, 2);                                       // block align
    Put(out, 16, 2);                                      // bits per sample
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (float sample : samples) {
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        // Negatives go out as two's complement: -0.5 rounds to -16384, bytes 00 C0.
        Put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)) & 0xFFFF, 2);
    }
    // Stream errors stay set, so a put that failed earlier still shows here.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace emberpath::sound
