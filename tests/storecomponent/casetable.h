#pragma once

#include "qtprinters.h"

#include <ostream>
#include <string>

// A row of a table of cases: its name names its test and is what gtest prints of it.
namespace casetable {

struct Row
{
    const char* name;
};

inline std::ostream& operator<<(std::ostream& os, const Row& row)
{
    return os << row.name;
}

inline constexpr auto byName = [](const auto& info) { return std::string(info.param.name); };

} // namespace casetable
