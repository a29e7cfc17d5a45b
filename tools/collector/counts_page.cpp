/*
 * Builds one HTML page as a single string, from figures the caller has already read, so it touches
 * neither the store nor the network. CountsPage first merges the services that have a key with the
 * totals found in the store, then writes a table of services and, when there are counts, a second
 * table of events. Text that comes from the arguments goes through EscapeHtml on its way into the
 * page, while numbers are appended as they are.
 */
#include "tools/collector/counts_page.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace emberpath::collector {

// Works in one pass over the input, so an ampersand it has just written is not escaped again:
// `a<b&c` becomes `a&lt;b&amp;c`. Text that is already escaped does get escaped a second time, so
// call it once per value.
std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string CountsPage(const std::vector<std::string>& services,
                       const std::vector<ServiceTotal>& totals,
                       const std::vector<DayCount>& counts) {
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> byService;  // held, dropped
    // Indexing alone creates the entry with 0 and 0, which gives a silent service its row. The
    // totals then overwrite it, and add a row for a service that has stored data but no key.
    for (const std::string& service : services) byService[service];
    for (const ServiceTotal& total : totals) byService[total.service] = {total.held, total.dropped};

    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>Emberpath collector</title>"
        "<style>body{font-family:sans-serif}table{border-collapse:collapse;margin-bottom:1em}"
        "td,th{border:1px solid #999;padding:2px 8px}td.n{text-align:right}</style></head>\n"
        "<body><h1>Emberpath collector</h1>\n"
        "<table id=\"services\"><tr><th>Service</th><th>Events held</th><th>Dropped by the "
        "game</th></tr>\n";
    for (const auto& [service, total] : byService)
        page += "<tr><td>" + EscapeHtml(service) + "</td><td class=\"n\">" +
                std::to_string(total.first) + "</td><td class=\"n\">" +
                std::to_string(total.second) + "</td></tr>\n";
    page += "</table>\n";
    // The services table is already closed here, so this early return still has to end the body
    // and the document itself.
    if (counts.empty()) return page + "<p>No events yet.</p></body></html>\n";
    page +=
        "<table id=\"counts\"><tr><th>Service</th><th>Day</th><th>Event</th><th>Count</th></tr>\n";
    for (const DayCount& count : counts)
        page += "<tr><td>" + EscapeHtml(count.service) + "</td><td>" + EscapeHtml(count.day) +
                "</td><td>" + EscapeHtml(count.name) + "</td><td class=\"n\">" +
                std::to_string(count.count) + "</td></tr>\n";
    return page + "</table></body></html>\n";
}

}  // namespace emberpath::collector
