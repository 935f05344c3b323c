/*
 * Splits CSV text into rows at line ends and commas, with no quoting, for tests that convert the
 * fields themselves.
 */
#pragma once
// Rows of a reference table as text fields, the header row dropped.

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> ParseCsv(const char* text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    bool header = true;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        // An empty field between commas is kept, but one after a trailing comma is not: "a,,b,"
        // gives three fields.
        while (std::getline(cells, cell, ','))
            fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}
