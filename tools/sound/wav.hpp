#pragma once
#include <filesystem>
#include <vector>

namespace emberpath::sound {

// Writes mono 16-bit PCM. Samples are clamped to [-1, 1]; throws std::runtime_error when the
// file cannot be written.
void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int rate);

}  // namespace emberpath::sound
