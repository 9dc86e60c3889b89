// Sessions against Tessaly's main window on a generated configuration: nodes of every node type
// of the template, typed into through the node grid and driven through the Edit menu.
#pragma once

#include "sessions/SessionRunner.h"

namespace sessions {

class TessalyTarget : public Target {
public:
    const char* Name() const override { return "tessaly"; }
    rc::Gen<Action> Actions(const std::vector<Action>& history) const override;
    std::string Run(const std::vector<Action>& actions,
                    const std::function<void(std::size_t)>& beforeStep) override;
};

}  // namespace sessions
