#include "engine/name_slip.hpp"

#include <algorithm>

namespace ember {

namespace {

// Edits (insert, delete, replace, swap of neighbours) that turn one name into the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::size_t> SlipEdits(std::string_view written, std::string_view known) {
    // Lengths far apart need more edits anyway; a huge name then costs nothing to rule out.
    if (std::max(written.size(), known.size()) - std::min(written.size(), known.size()) > 2) return std::nullopt;
    const std::size_t edits = EditDistance(written, known);
    if (edits <= 2 && 3 * edits <= std::max(written.size(), known.size())) return edits;
    return std::nullopt;
}

std::optional<std::string> NearestSlip(std::string_view written, const std::vector<std::string>& names) {
    std::optional<std::string> nearest;
    std::size_t best = 0;
    for (const std::string& name : names) {
        const auto edits = SlipEdits(written, name);
        if (edits && (!nearest || *edits < best)) nearest = name, best = *edits;
    }
    return nearest;
}

}  // namespace ember
