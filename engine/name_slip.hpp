#pragma once
// Telling a misspelt name from another name, for messages that say "did you mean ...?".
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

// The edits from a written name to a known one when they look like a slip of the keyboard rather
// than another name: at most two, and at most one in every three letters, so that "x" is not
// taken for "y".
std::optional<std::size_t> SlipEdits(std::string_view written, std::string_view known);

// The one of `names` that `written` is the closest slip of, if any.
std::optional<std::string> NearestSlip(std::string_view written, const std::vector<std::string>& names);

}  // namespace ember
