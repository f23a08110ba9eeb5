// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the key-value parameter files of drawn pictures.
#include "Params.h"

#include "Grid.h"
#include "SourceError.h"
#include "TextSource.h"

// Each line that is not a comment or blank becomes one entry: its first word is the key, the
// remaining words go into `words`, and `rest` keeps the raw text after the key. For example,
// "letter  D key" gives key "letter", words {"D", "key"} and rest "D key".
Params Params::load(const std::string& path)
{
    const TextSource source = TextSource::load(path);
    Params params;
    params.m_file = source.file;
    for (const SourceLine& line : source.lines) {
        if (isCommentOrBlank(line.text))
            continue;
        Entry entry;
        entry.line = line.number;
        entry.words = splitWords(line.text);
        const std::string key = entry.words.front();
        entry.words.erase(entry.words.begin());
        const auto start = line.text.find_first_not_of(" \t", line.text.find(key) + key.size());
        entry.rest = start == std::string::npos ? std::string() : line.text.substr(start);
        // `emplace` keeps the first entry for a key and reports false on a repeat, so a duplicate
        // key is an error at its second line.
        if (!params.m_entries.emplace(key, entry).second)
            throw SourceError(source.file, line.number, "'" + key + "' given twice");
    }
    return params;
}

const Params::Entry& Params::find(const std::string& key) const
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        throw SourceError(m_file, 0, "missing '" + key + "'");
    // Every successful lookup is recorded here; `checkAllUsed` depends on it. `m_used` is mutable
    // so the const getters can record lookups.
    m_used.insert(key);
    return found->second;
}

std::vector<double> Params::numbers(const std::string& key, std::size_t count) const
{
    const Entry& entry = find(key);
    // A count of 0 accepts any number of words, including none.
    if (count != 0 && entry.words.size() != count)
        throw SourceError(m_file, entry.line, "'" + key + "' takes " + std::to_string(count) + " numbers");
    std::vector<double> values;
    for (const std::string& word : entry.words)
        values.push_back(parseNumber(word, m_file, entry.line));
    return values;
}

double Params::number(const std::string& key) const
{
    return numbers(key, 1).front();
}

QPointF Params::point(const std::string& key) const
{
    const auto v = numbers(key, 2);
    return {v[0], v[1]};
}

std::vector<QPointF> Params::points(const std::string& key) const
{
    const auto v = numbers(key, 0);
    // The values must form at least one full pair. For example, "10 20 30 40" gives the points
    // (10,20) and (30,40).
    if (v.empty() || v.size() % 2 != 0)
        throw SourceError(m_file, find(key).line, "'" + key + "' takes pairs of numbers");
    std::vector<QPointF> result;
    for (std::size_t i = 0; i < v.size(); i += 2)
        result.emplace_back(v[i], v[i + 1]);
    return result;
}

QRectF Params::rect(const std::string& key) const
{
    const auto v = numbers(key, 4);
    return {v[0], v[1], v[2], v[3]};
}

QColor Params::colour(const std::string& key) const
{
    const Entry& entry = find(key);
    // Exactly one word is allowed; anything else goes to the same error as a word that
    // `parseColour` rejects.
    const auto rgba = entry.words.size() == 1 ? parseColour(entry.words.front()) : std::nullopt;
    if (!rgba)
        throw SourceError(m_file, entry.line, "'" + key + "' takes a colour (#rrggbb or #rrggbbaa)");
    return QColor::fromRgba(*rgba);
}

QString Params::text(const std::string& key) const
{
    return QString::fromStdString(find(key).rest);
}

// This is only meaningful after every getter has been called. `m_entries` is an ordered map, so
// the error names the alphabetically first unused key.
void Params::checkAllUsed() const
{
    for (const auto& [key, entry] : m_entries)
        if (!m_used.count(key))
            throw SourceError(m_file, entry.line, "unknown key '" + key + "'");
}
