// A grid saved to an archive and opened again in a new window, driven by the keys a user
// presses: what the user sees and where the keys go must be what they were when it was saved.
#include "KeyedGridFixture.h"

#include "framework/persist/Archive.h"

#include <cstdint>
#include <vector>

namespace {

class GridArchiveTest : public KeyedGridFixture {
protected:
    // The grid's parameters as a document saves them.
    std::vector<std::uint8_t> Save() {
        std::vector<std::uint8_t> bytes;
        fw::Archive ar(fw::StoreTo{bytes});
        Param().Serialize(ar);
        return bytes;
    }
    // A second grid window opened on the saved parameters, holding the keyboard.
    std::unique_ptr<CGXGridWnd> Reopen(const std::vector<std::uint8_t>& bytes) {
        auto param = std::make_unique<CGXGridParam>();
        fw::Archive ar(fw::LoadFrom{bytes});
        param->Serialize(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        auto wnd = std::make_unique<CGXGridWnd>();
        wnd->SetParam(param.release(), true);
        wnd->Create(nullptr, {0, 0, 420, 300}, 0, fw::WS_VISIBLE);
        wnd->activateWindow();
        QApplication::setActiveWindow(wnd.get());
        wnd->Initialize();
        wnd->SetFocus();
        QCoreApplication::processEvents();
        return wnd;
    }
    // Where the current cell goes from (row, col) with each key, as "row,col" texts.
    static std::vector<std::string> Walk(CGXGridWnd& grid, ROWCOL row, ROWCOL col,
                                         std::initializer_list<Qt::Key> keys) {
        grid.SetCurrentCell(row, col);
        std::vector<std::string> out;
        for (Qt::Key key : keys) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &grid, key);
            QCoreApplication::processEvents();
            ROWCOL r = 0, c = 0;
            grid.GetCurrentCell(r, c);
            out.push_back(std::to_string(r) + "," + std::to_string(c));
        }
        return out;
    }
};

// A covered block is one cell to the arrow keys: from column 1 the right arrow lands on the
// block's top-left cell and the next one jumps past its right edge. The reopened grid must walk
// the same way (it finds its covered cells only through the pool rebuilt when it is loaded).
TEST_F(GridArchiveTest, AReopenedGridKeepsItsCoveredCells) {
    ASSERT_TRUE(Grid().SetCoveredCellsRowCol(2, 2, 3, 4, 0));
    Grid().SetValueRange(CGXRange(2, 2), std::string("Gateway"), gxOverride, 0);
    const std::vector<std::string> expected{"2,2", "2,5"};
    ASSERT_EQ(Walk(Grid(), 2, 1, {Qt::Key_Right, Qt::Key_Right}), expected) << "as saved";

    std::unique_ptr<CGXGridWnd> reopened = Reopen(Save());
    EXPECT_EQ(Walk(*reopened, 2, 1, {Qt::Key_Right, Qt::Key_Right}), expected);
    CGXRange covered;
    ASSERT_NE(reopened->GetCoveredCellsRowCol(3, 3, covered), nullptr);
    EXPECT_EQ(covered, CGXRange(2, 2, 3, 4));
    EXPECT_EQ(reopened->GetValueRowCol(2, 2), "Gateway");
    reopened.reset();
}

}  // namespace
