// SPDX-License-Identifier: GPL-3.0-or-later
// Parameters of a drawn picture, read from its text source: one "key value..." per line.
// Numbers, points, rectangles, colours and texts are read by key; a missing key, a bad value
// or a key that the drawing never asks for is an error naming the file and line.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

class Params {
public:
    static Params load(const std::string& path);

    double number(const std::string& key) const;
    std::vector<double> numbers(const std::string& key, std::size_t count) const;  // count 0: any
    QPointF point(const std::string& key) const;                 // x y
    std::vector<QPointF> points(const std::string& key) const;   // x y x y ...
    QRectF rect(const std::string& key) const;                   // left top width height
    QColor colour(const std::string& key) const;                 // #rrggbb or #rrggbbaa
    QString text(const std::string& key) const;                  // the rest of the line

    // Throws for the first key that no drawing asked for: a typo or a leftover.
    void checkAllUsed() const;

    const std::string& file() const { return m_file; }

private:
    struct Entry {
        int line = 0;
        std::string rest;
        std::vector<std::string> words;
    };
    const Entry& find(const std::string& key) const;

    std::string m_file;
    std::map<std::string, Entry> m_entries;
    mutable std::set<std::string> m_used;
};
