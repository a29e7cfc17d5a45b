#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ember {

// JSON text that could not be read: where (line and column from 1; 0 when the reader cannot
// tell) and why, in words for the person who wrote it.
class JsonTextError : public std::runtime_error {
public:
    JsonTextError(std::size_t line, std::size_t column, const std::string& reason);

    std::size_t line, column;
    std::string duplicateKey;  // the key an object holds twice, when that is what is wrong
};

// Parses JSON text that comes from outside the program (a file, a request). Arrays and objects
// nested deeper than maxDepth are refused before the parser sees them: the library writes values
// out recursively, so a value nested a hundred thousand deep would overflow the stack the first
// time an error message shows it. Throws JsonTextError, whose reason quotes little of the text.
// With DuplicateKeys::Refuse, an object that gives a key twice is refused too (the library would
// keep the last value silently): for files people write by hand.
enum class DuplicateKeys { KeepLast, Refuse };
nlohmann::json ParseJsonText(std::string_view text, std::size_t maxDepth, DuplicateKeys duplicates = DuplicateKeys::KeepLast);

// `text` cut to at most maxChars, with "..." when it was cut: how an error message echoes what it
// was given, so that a huge input cannot swell the message.
std::string Prefix(std::string_view text, std::size_t maxChars);
// A value as JSON text (bad UTF-8 replaced), cut the same way.
std::string JsonPrefix(const nlohmann::json& value, std::size_t maxChars);

}  // namespace ember
