// Sessions against a grid window with the library started as Tessaly starts it: one column for
// every cell control the factory makes, with bounds, a mask, choice lists, read-only cells,
// covered and merged cells, a frozen row and a hidden row.
#pragma once

#include "sessions/SessionRunner.h"

#include <optional>
#include <string>
#include <vector>

namespace sessions {

class GridTarget : public Target {
public:
    const char* Name() const override { return "grid"; }
    rc::Gen<Action> Actions(const std::vector<Action>& history) const override;
    std::string Run(const std::vector<Action>& actions,
                    const std::function<void(std::size_t)>& beforeStep) override;

    static int Rows();
    static int Cols();

    // A list of actions names the formula block's columns after the first grid's, so a column
    // added to the first grid moves the block. A kept list therefore carries the first grid's
    // column count it was made with, as this line; its actions are read back through
    // FollowColumns.
    static std::string ColumnsLine();
    // The actions of a list made with `madeWith` columns in the first grid, moved to reach the
    // same cells of the formula block in today's grid.
    static std::vector<Action> FollowColumns(std::vector<Action> actions, int madeWith);
    // The first grid's column count a kept list's ColumnsLine names; none without one.
    static std::optional<int> ColumnsOfList(const std::string& path);
};

}  // namespace sessions
