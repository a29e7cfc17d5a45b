#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace emberpath::app {

// Writes the analytics outbox of the store at `store` as JSON lines, one event a line, to `file`
// or to `out` when no file is given, and then how many to `told` ("0 events", "1 event", ...), so
// that an empty outbox is told from an export that wrote nothing. The store is only read. nullopt
// when written, else what went wrong, for the user.
std::optional<std::string> ExportAnalytics(const std::filesystem::path& store,
                                           const std::optional<std::filesystem::path>& file,
                                           std::ostream& out, std::ostream& told);

}  // namespace emberpath::app
