// Clear Configuration over all the nodes on line, stopped by a key press while it runs: the nodes
// it never reached keep their configuration and are not rebooted either (a node may be running a
// show); the user is told what was done.
#include <QApplication>
#include <QKeyEvent>

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/controls/StatusBar.h"
#include "framework/dialogs/MessageBox.h"

namespace tessaly::test {
namespace {

class ClearConfigurationCancel : public TessalyFixture {
protected:
    nodesim::NodeModel::Counters Counters(SimNode& node) { return node.model.GetCounters(); }
};

TEST_F(ClearConfigurationCancel, AKeyPressStopsTheCommandAndNoNodeItDidNotClearIsRebooted) {
    Start();
    std::vector<SimNode*> sims;
    for (int n : {2, 3, 4}) {
        SimNode& sim = AddSimNode(n);
        AddDocNode(sim);
        sims.push_back(&sim);
    }
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetSelection(nullptr);

    // The key is pressed as the command starts: the walk sees it after its first node.
    QApplication::postEvent(&View(),
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    {
        fw::ScopedMessageBoxAnswers answers({fw::IDYES, fw::IDYES, fw::IDYES});
        Frame().ExecuteCommand(ID_NET_CLEAR_CONFIG);
        QApplication::processEvents();
        ASSERT_EQ(answers.asked.size(), 1u);
    }

    int cleared = 0;
    for (SimNode* sim : sims) {
        const auto counters = Counters(*sim);
        cleared += counters.clears;
        if (counters.clears == 0) {
            EXPECT_EQ(counters.reboots, 0) << "a node the clear never reached was rebooted";
        }
    }
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(Frame().GetStatusBar()->GetPaneText(0),
              "Configuration cleared on 1 node. Cancelled: no node was rebooted.");
}

}  // namespace
}  // namespace tessaly::test
