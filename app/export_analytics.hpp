#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace emberpath::app {

// Writes the analytics outbox of the store at `store` as JSON lines, one event a line, to `file`
// or to `out` when no file is given. The store is only read. nullopt when written, else what
// went wrong, for the user.
std::optional<std::string> ExportAnalytics(const std::filesystem::path& store,
                                           const std::optional<std::filesystem::path>& file,
                                           std::ostream& out);

}  // namespace emberpath::app
