/*
 * Reads the outbox events of a SQLite store and writes them out as JSON, one event a line.
 * ReadStore comes first and hands back either the events or a reason in `error`; the target file
 * is opened after that, so a store that cannot be read leaves an existing file as it was. The
 * count goes to `told` once the written stream has been checked, which keeps it apart from the
 * JSON.
 */
#include "app/export_analytics.hpp"

#include <sqlite3.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/services/outbox.hpp"

namespace emberpath::app {

namespace {

namespace fs = std::filesystem;

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

// The rows, or the reason they cannot be read; the store is opened read-only, so an export
// never moves, mends or creates it.
std::vector<ember::OutboxEvent> ReadStore(const fs::path& store, std::string& error) {
    std::error_code ec;
    // The error code overload reports trouble without throwing. A missing path may set `ec` as
    // well, so not_found is tested ahead of it to get its own message.
    const fs::file_type type = fs::status(store, ec).type();
    if (type == fs::file_type::not_found) {
        error = "no store at " + store.string() + " (nothing was saved there yet)";
        return {};
    }
    if (type == fs::file_type::directory) {
        error = "store " + store.string() + " is a folder, not a file; give the path of a file";
        return {};
    }
    if (ec || type != fs::file_type::regular) {
        error = "store " + store.string() + " is not a regular file";
        return {};
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(store.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands back a handle even when opening fails, so it is owned before `rc` is
    // looked at and gets closed on the error path too.
    Connection db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK) {
        error = "store " + store.string() + " cannot be opened (" + sqlite3_errstr(rc) + ")";
        return {};
    }
    try {
        return ember::ReadOutbox(db.get());
    } catch (const std::runtime_error& failure) {
        error = "store " + store.string() + ": " + failure.what();
        return {};
    }
}

// An indent of -1 keeps an event on one line, and the replace handler puts U+FFFD for invalid
// UTF-8 where dump would otherwise throw halfway through the export.
void WriteLines(const std::vector<ember::OutboxEvent>& events, std::ostream& out) {
    for (const ember::OutboxEvent& event : events)
        out << ember::ToJson(event).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void TellCount(std::size_t count, std::ostream& told) {
    told << count << (count == 1 ? " event" : " events") << '\n';
}

}  // namespace

std::optional<std::string> ExportAnalytics(const fs::path& store, const std::optional<fs::path>& file,
                                           std::ostream& out, std::ostream& told) {
    std::string error;
    const std::vector<ember::OutboxEvent> events = ReadStore(store, error);
    // An empty vector is also what an empty outbox gives, so the text in `error` alone marks a
    // failure.
    if (!error.empty()) return error;
    if (!file) {
        WriteLines(events, out);
        // Flushed before the test, since a full disk or closed pipe may show only when the buffer
        // is written out.
        out.flush();
        if (!out) return std::string("cannot write to standard output");
        TellCount(events.size(), told);
        return std::nullopt;
    }
    std::error_code ec;
    if (fs::is_directory(*file, ec)) return file->string() + " is a folder; give the path of a file to write";
    std::ofstream written(*file, std::ios::binary | std::ios::trunc);
    if (!written) return "cannot write " + file->string() + " (" + std::generic_category().message(errno) + ")";
    WriteLines(events, written);
    // Closing writes out what is still buffered and sets the fail bit if that goes wrong, so the
    // stream is tested after it.
    written.close();
    if (!written) return "cannot write " + file->string();
    TellCount(events.size(), told);
    return std::nullopt;
}

}  // namespace emberpath::app
