#include "engine/json_text.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace ember {

namespace {

// The library's reasons end with the text they stumbled on ("last read: '...'"), which can be
// the whole rest of the input: that quote is cut to kMaxQuote, and any reason to kMaxReason.
constexpr std::size_t kMaxQuote = 40;
constexpr std::size_t kMaxReason = 200;

struct Position {
    std::size_t line = 1, column = 1;
};

Position PositionOf(std::string_view text, std::size_t offset) {
    Position at;
    for (std::size_t i = 0; i < std::min(offset, text.size()); ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

// Where the first [ or { that opens a level deeper than maxDepth is, if any. Brackets inside
// strings do not count; text that is not JSON gives some answer, and the parser says the rest.
std::optional<std::size_t> TooDeepAt(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

struct DuplicateKey {
    std::size_t offset;
    std::string key;
};

// The first key that an object of valid JSON text holds twice, if any: the library would keep the
// last one silently, and the earlier value, which its writer meant just as much, would be lost.
std::optional<DuplicateKey> DuplicateKeyIn(std::string_view text) {
    std::vector<std::optional<std::set<std::string>>> open;  // a set of keys per open object
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') open.emplace_back(std::set<std::string>{});
        else if (c == '[') open.emplace_back(std::nullopt);
        else if ((c == '}' || c == ']') && !open.empty()) open.pop_back();
        else if (c == '"') {
            const std::size_t begin = i;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            const std::string_view token = text.substr(begin, i + 1 - begin);
            std::size_t next = i + 1;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r'))
                ++next;
            if (open.empty() || !open.back() || next >= text.size() || text[next] != ':') continue;
            std::string key = token.find('\\') == std::string_view::npos
                                  ? std::string(token.substr(1, token.size() - 2))
                                  : nlohmann::json::parse(token).get<std::string>();
            if (!open.back()->insert(key).second) return DuplicateKey{begin, std::move(key)};
        }
    }
    return std::nullopt;
}

// The library's message without its tag and position: "[json.exception.parse_error.101] parse
// error at line 1, column 2: syntax error ..." gives "syntax error ...".
std::string ReasonOf(const nlohmann::json::exception& error) {
    std::string reason = error.what();
    if (const auto tag = reason.find("] "); reason.starts_with("[") && tag != std::string::npos)
        reason.erase(0, tag + 2);
    if (reason.starts_with("parse error"))
        if (const auto colon = reason.find(": "); colon != std::string::npos) reason.erase(0, colon + 2);
    for (const std::string_view quoteStart : {"last read: '", "overflow parsing '"})
        if (const auto at = reason.find(quoteStart); at != std::string::npos) {
            const std::size_t begin = at + quoteStart.size();
            std::string_view quote = std::string_view(reason).substr(begin);
            if (quote.ends_with('\'')) quote.remove_suffix(1);
            reason = reason.substr(0, begin) + Prefix(quote, kMaxQuote) + "'";
        }
    return Prefix(reason, kMaxReason);
}

std::string Where(std::size_t line, std::size_t column) {
    if (line == 0) return "";
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

}  // namespace

JsonTextError::JsonTextError(std::size_t line, std::size_t column, const std::string& reason)
    : std::runtime_error(Where(line, column) + reason), line(line), column(column) {}

nlohmann::json ParseJsonText(std::string_view text, std::size_t maxDepth, DuplicateKeys duplicates) {
    if (const auto at = TooDeepAt(text, maxDepth)) {
        const Position position = PositionOf(text, *at);
        throw JsonTextError(position.line, position.column,
                            "nested deeper than " + std::to_string(maxDepth) + " levels of lists and objects");
    }
    try {
        nlohmann::json value = nlohmann::json::parse(text);
        if (const auto duplicate = duplicates == DuplicateKeys::Refuse ? DuplicateKeyIn(text) : std::nullopt) {
            const Position position = PositionOf(text, duplicate->offset);
            JsonTextError error(position.line, position.column,
                                "the key '" + Prefix(duplicate->key, kMaxQuote) + "' is given twice in one object");
            error.duplicateKey = std::move(duplicate->key);
            throw error;
        }
        return value;
    } catch (const nlohmann::json::parse_error& error) {
        // byte counts from 1 and points at the last character read.
        const Position position = PositionOf(text, error.byte == 0 ? 0 : error.byte - 1);
        throw JsonTextError(position.line, position.column, ReasonOf(error));
    } catch (const nlohmann::json::exception& error) {  // a number too large for a double
        throw JsonTextError(0, 0, ReasonOf(error));
    }
}

std::string Prefix(std::string_view text, std::size_t maxChars) {
    if (text.size() <= maxChars) return std::string(text);
    return std::string(text.substr(0, maxChars)) + "...";
}

std::string JsonPrefix(const nlohmann::json& value, std::size_t maxChars) {
    return Prefix(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), maxChars);
}

}  // namespace ember
