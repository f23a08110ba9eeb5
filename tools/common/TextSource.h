// SPDX-License-Identifier: GPL-3.0-or-later
// Reads an asset's text source into numbered lines, keeping the file name for error messages.
// Comments start with '#' at the beginning of a line; blank lines are kept so numbers stay right.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SourceLine {
    int number = 0;       // 1-based line number in the file
    std::string text;     // without the line ending and trailing blanks
};

struct TextSource {
    std::string file;
    std::vector<SourceLine> lines;

    // Throws SourceError when the file cannot be read.
    static TextSource load(const std::string& path);
};

// Splits on blanks (spaces and tabs); empty fields are dropped.
std::vector<std::string> splitWords(std::string_view text);

// True for blank lines and lines whose first non-blank character is '#'.
bool isCommentOrBlank(std::string_view text);

// Strict number parsing: the whole string must be a number. Throws SourceError on failure.
double parseNumber(const std::string& word, const std::string& file, int line);
int parseInt(const std::string& word, const std::string& file, int line);
