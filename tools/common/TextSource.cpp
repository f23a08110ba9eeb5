// SPDX-License-Identifier: GPL-3.0-or-later
// Line reading and strict number parsing shared by all generators.
#include "TextSource.h"

#include "SourceError.h"

#include <charconv>
#include <fstream>

TextSource TextSource::load(const std::string& path)
{
    // Binary mode keeps '\r', so it is stripped below the same way on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path, 0, "cannot open file");
    TextSource source;
    source.file = path;
    std::string text;
    int number = 0;
    // Every line is kept and numbered, blank and comment lines too; a last line without a newline
    // still counts, and an empty file gives no lines.
    while (std::getline(in, text)) {
        ++number;
        // Only trailing '\r', spaces and tabs go; leading blanks stay.
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        source.lines.push_back({number, text});
    }
    return source;
}

std::vector<std::string> splitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    // Example: "  a\t\tb " gives {"a", "b"}; a blank string gives an empty list.
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

bool isCommentOrBlank(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    return first == std::string_view::npos || text[first] == '#';
}

double parseNumber(const std::string& word, const std::string& file, int line)
{
    double value = 0;
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    // from_chars rejects a leading '+', so one is skipped here; a lone "+" leaves nothing to parse
    // and fails.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Out-of-range values and trailing text such as "3px" both fail.
    if (ec != std::errc() || ptr != end || begin == end)
        throw SourceError(file, line, "'" + word + "' is not a number");
    return value;
}

int parseInt(const std::string& word, const std::string& file, int line)
{
    int value = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Unlike parseNumber, no '+' is allowed, and values beyond int's range fail.
    if (ec != std::errc() || ptr != word.data() + word.size() || word.empty())
        throw SourceError(file, line, "'" + word + "' is not a whole number");
    return value;
}
