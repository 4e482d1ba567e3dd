#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "check/ContentCheck.h"

namespace check {

// A place in the content: the file (relative to the content folder) and a JSON pointer into it.
struct Where {
    std::string file;
    std::string place;
};

// "/list/12": a table's 13th row; "/list/12/content": its column.
std::string RowAt(std::size_t row);
std::string ColAt(std::size_t row, std::string_view column);
std::string Quote(const std::string& text);

// The findings of one check, gathered in any order.
class Findings {
public:
    void Add(Level level, const Where& where, std::string what);
    void FileRead() { ++report_.files; }

    // Sorted by file, place (numbers by value), level, text; the same finding twice is one.
    Report Finish();

private:
    Report report_;
};

}  // namespace check
