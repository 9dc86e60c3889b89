// The cell-control interface as the grid drives it, in a real grid window: every key message of
// the grid reaches the current cell's control by its kind, the grid's messages are offered to it
// before the grid handles them, and a style stored for the current cell goes through its control
// (which shows the new value).
#include "framework/app/Application.h"
#include "framework/window/Messages.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/WindowStyles.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/controls/tests/ControlFixture.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"

#include <vector>

namespace {

// A control that records what reaches it through the interface.
class ProbeControl : public CGXStatic {
public:
    explicit ProbeControl(CGXGridCore* grid) : CGXStatic(grid) {}
    std::vector<std::string> seen;
    unsigned eatMessage = 0;  // a message the probe takes before the grid

    bool OnGridKeyDown(unsigned key, unsigned, unsigned) override { return Note("KeyDown", key); }
    bool OnGridKeyUp(unsigned key, unsigned, unsigned) override { return Note("KeyUp", key); }
    bool OnGridChar(unsigned ch, unsigned, unsigned) override { return Note("Char", ch); }
    bool OnGridSysKeyDown(unsigned key, unsigned, unsigned) override {
        return Note("SysKeyDown", key);
    }
    bool OnGridSysKeyUp(unsigned key, unsigned, unsigned) override { return Note("SysKeyUp", key); }
    bool OnGridSysChar(unsigned ch, unsigned, unsigned) override { return Note("SysChar", ch); }
    bool OnGridPreTranslateMessage(fw::Message& msg) override {
        return eatMessage != 0 && msg.id == eatMessage;
    }
    bool MouseMoveOver(ROWCOL row, ROWCOL col, unsigned flags, fw::Point point) override {
        Note("MoveOver", static_cast<unsigned>(row * 100 + col));
        return CGXStatic::MouseMoveOver(row, col, flags, point);
    }

private:
    bool Note(const char* what, unsigned code) {
        seen.push_back(std::string(what) + " " + std::to_string(code));
        return false;
    }
};

class HoverGrid : public CGXGridWnd {
public:
    std::vector<std::pair<ROWCOL, ROWCOL>> hovered;
    bool OnCellMouseMoveOver(ROWCOL row, ROWCOL col, unsigned, fw::Point) override {
        hovered.push_back({row, col});
        return false;
    }
    std::vector<std::string> clicks;  // the grid's click hooks, with the cell
    bool OnCellMClicked(ROWCOL r, ROWCOL c, unsigned, fw::Point) override {
        return Note("M", r, c);
    }
    bool OnCellRClicked(ROWCOL r, ROWCOL c, unsigned, fw::Point) override {
        return Note("R", r, c);
    }
    bool OnCellMDblClicked(ROWCOL r, ROWCOL c, unsigned, fw::Point) override {
        return Note("M2", r, c);
    }
    bool OnCellRDblClicked(ROWCOL r, ROWCOL c, unsigned, fw::Point) override {
        return Note("R2", r, c);
    }

private:
    bool Note(const char* what, ROWCOL r, ROWCOL c) {
        clicks.push_back(std::string(what) + " " + std::to_string(r) + "," + std::to_string(c));
        return false;
    }
};

class ControlInterface : public gxtest::ControlFixtureT<HoverGrid> {
protected:
    void SetUp() override {
        gxtest::ControlFixtureT<HoverGrid>::SetUp();
        Core().SetRowCount(10, 0);
        Core().SetColCount(6, 0);
        auto probe = std::make_unique<ProbeControl>(&Core());
        probe_ = probe.get();
        Core().RegisterControl(kProbeId, std::move(probe));
        CGXStyle s;
        s.SetControl(kProbeId).SetValue(std::string("probe"));
        Core().SetStyleRange(CGXRange(1, 1, 2, 2), &s);
        Paint();
    }
    bool Saw(const std::string& what) const {
        return std::find(probe_->seen.begin(), probe_->seen.end(), what) != probe_->seen.end();
    }
    static constexpr std::uint16_t kProbeId = 61000;
    ProbeControl* probe_ = nullptr;
};

// Each kind of key message of the grid window reaches the current cell's control.
TEST_F(ControlInterface, EveryKeyMessageReachesTheCurrentCellsControl) {
    Core().SetCurrentCell(1, 1);
    Paint();
    probe_->seen.clear();
    QTest::keyClick(wnd_.get(), Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(wnd_.get(), Qt::Key_Q);
    for (const char* what : {"SysKeyDown 40", "SysKeyUp 40", "KeyDown 81", "Char 113", "KeyUp 81"})
        EXPECT_TRUE(Saw(what)) << what;
    // A message the control takes before the grid does not reach the grid: the key does not
    // move the current cell.
    probe_->eatMessage = fw::WM_KEYDOWN;
    QTest::keyClick(wnd_.get(), Qt::Key_Right);
    ROWCOL row = 0, col = 0;
    Core().GetCurrentCell(row, col);
    EXPECT_EQ(col, 1u);
    probe_->eatMessage = 0;
    QTest::keyClick(wnd_.get(), Qt::Key_Right);
    Core().GetCurrentCell(row, col);
    EXPECT_EQ(col, 2u);
}

// The pointer resting over a cell reaches that cell's control and then the grid's hook.
TEST_F(ControlInterface, TheMouseOverACellReachesItsControlAndTheGrid) {
    const fw::Rect cell = Cell(2, 2);
    QTest::mouseMove(wnd_.get(), QPoint(cell.left + 5, cell.top + 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Saw("MoveOver 202"));
    ASSERT_FALSE(Core().hovered.empty());
    EXPECT_EQ(Core().hovered.back(), std::make_pair(ROWCOL(2), ROWCOL(2)));
}

// Middle and right clicks and double-clicks on a cell reach the grid's hooks once each, whether
// the cell is the current one (its control reports them) or not (the grid does).
TEST_F(ControlInterface, MiddleAndRightClicksReachTheGridsHooksOnce) {
    Core().SetCurrentCell(1, 1);
    Paint();
    const struct { ROWCOL row, col; } cells[] = {{1, 1}, {2, 2}};
    for (const auto& cell : cells) {
        const fw::Rect r = Cell(cell.row, cell.col);
        const QPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const std::string at = " " + std::to_string(cell.row) + "," + std::to_string(cell.col);
        for (const auto& [button, name] : {std::pair{Qt::MiddleButton, std::string("M")},
                                           std::pair{Qt::RightButton, std::string("R")}}) {
            Core().clicks.clear();
            QTest::mouseClick(wnd_.get(), button, Qt::NoModifier, p);
            QCoreApplication::processEvents();
            EXPECT_EQ(Core().clicks, std::vector<std::string>{name + at}) << name + at;
            Core().clicks.clear();
            QTest::mouseDClick(wnd_.get(), button, Qt::NoModifier, p);
            QTest::mouseRelease(wnd_.get(), button, Qt::NoModifier, p);  // QTest leaves it down
            QCoreApplication::processEvents();
            EXPECT_EQ(std::count(Core().clicks.begin(), Core().clicks.end(), name + "2" + at), 1)
                << name + "2" + at;
        }
    }
}

// An edit control that records what the grid's pre-translation offers it and can take one kind
// of message.
class PreTranslateProbe : public CGXEditControl {
public:
    explicit PreTranslateProbe(CGXGridCore* grid) : CGXEditControl(grid, 61001) {}
    std::vector<unsigned> offered;
    unsigned eat = 0;
    bool OnGridPreTranslateMessage(fw::Message& msg) override {
        offered.push_back(msg.id);
        return eat != 0 && msg.id == eat;
    }
    long Count(unsigned id) const { return std::count(offered.begin(), offered.end(), id); }
};

// With the program's pre-translation (an application object), a key-down meant for the edit
// window over the current cell reaches the cell's control through the grid first, once, and the
// control can take it from the edit window; a key-down for the grid window itself is offered
// once too (not again by the window procedure).
TEST_F(ControlInterface, PreTranslationOffersKeysOfTheCellsWindowToItsControlOnce) {
    fw::Application app("grid");
    auto probe = std::make_unique<PreTranslateProbe>(&Core());
    PreTranslateProbe* edit = probe.get();
    Core().RegisterControl(61001, std::move(probe));
    CGXStyle s;
    s.SetControl(61001).SetValue(std::string("abc"));
    Core().SetStyleRange(CGXRange(4, 4), &s);
    Core().SetCurrentCell(4, 4);
    Paint();
    QTest::keyClick(wnd_.get(), Qt::Key_Right);  // the grid window has the keyboard
    ROWCOL row = 0, col = 0;
    Core().GetCurrentCell(row, col);
    ASSERT_EQ(col, 5u);
    EXPECT_EQ(edit->Count(fw::WM_KEYDOWN), 1);

    Core().SetCurrentCell(4, 4);
    QTest::keyClick(wnd_.get(), Qt::Key_End);  // starts editing: the edit window takes the keys
    Paint();
    ASSERT_TRUE(edit->IsActive());
    ASSERT_NE(Focus(), wnd_.get());
    edit->offered.clear();
    QTest::keyClick(Focus(), Qt::Key_X);
    EXPECT_EQ(edit->Count(fw::WM_KEYDOWN), 1);
    std::string text;
    edit->GetCurrentText(text);
    EXPECT_EQ(text, "abcx");
    edit->eat = fw::WM_KEYDOWN;
    QTest::keyClick(Focus(), Qt::Key_Y);
    edit->GetCurrentText(text);
    EXPECT_EQ(text, "abcx");
}

class EditedCell : public gxtest::ControlFixture {
protected:
    void SetUp() override {
        gxtest::ControlFixture::SetUp();
        Core().SetRowCount(10, 0);
        Core().SetColCount(6, 0);
        Core().SetValueRange(CGXRange(1, 1), std::string("old"), gxOverride);
        Core().SetCurrentCell(1, 1);
        Paint();
        edit_ = dynamic_cast<CGXEditControl*>(Core().GetRegisteredControl(GX_IDS_CTRL_EDIT));
        ASSERT_NE(edit_, nullptr);
    }
    CGXEditControl* edit_ = nullptr;
};

// A value stored for the current cell from elsewhere is what editing it starts from.
TEST_F(EditedCell, AValueStoredForTheCurrentCellIsWhatItsEditStartsFrom) {
    ASSERT_TRUE(edit_->IsInitFor(1, 1));
    Core().SetValueRange(CGXRange(1, 1), std::string("new"), gxOverride);
    Key(Qt::Key_End);
    ASSERT_TRUE(edit_->IsActive());
    EXPECT_EQ(edit_->GetWindowText(), "new");
    Type("er");
    EXPECT_EQ(Value(1, 1), "new");  // not stored yet
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "newer");
}

}  // namespace
