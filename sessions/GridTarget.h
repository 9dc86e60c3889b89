// Sessions against a grid window with the library started as Tessaly starts it: one column for
// every cell control the factory makes, with bounds, a mask, choice lists, read-only cells,
// covered and merged cells, a frozen row and a hidden row.
#pragma once

#include "sessions/SessionRunner.h"

namespace sessions {

class GridTarget : public Target {
public:
    const char* Name() const override { return "grid"; }
    rc::Gen<Action> Actions(const std::vector<Action>& history) const override;
    std::string Run(const std::vector<Action>& actions,
                    const std::function<void(std::size_t)>& beforeStep) override;

    static int Rows();
    static int Cols();
};

}  // namespace sessions
