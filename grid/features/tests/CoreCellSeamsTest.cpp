// The current cell and the window messages of a grid window at their seams with the features
// and the library: which headers a move redraws, how the selection shows on the current cell,
// which grid the library knows as active, what the other views and the display features are
// told, size locks, thumb tracking, a drop-down list when the grid goes, and scrolling to a cell
// whose covering shows in the frozen rows.
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/RuntimeClass.h"
#include "grid/controls/CGXComboBox.h"
#include "grid/core/CGXGridHint.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridUpdateHintImp.h"
#include "grid/features/tests/LayoutWndFixture.h"

#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Records the hints the grid sends to the other views.
class RecordingHints : public CGXGridUpdateHintImp {
public:
    std::vector<int> sent;
    std::vector<const void*> objects;
    long OnHint(CGXGridCore*, const CGXGridHint*) override { return 0; }
    bool SendHint(CGXGridCore*, CGXGridHint& hint) override {
        sent.push_back(hint.id);
        objects.push_back(hint.object);
        return true;
    }
};

class CountingDisplayFeature : public CGXAbstractGridDisplayFeature {
public:
    std::vector<CGXGridCore*> told;
    bool OnDisplayGrid(CGXGridCore* grid) override {
        told.push_back(grid);
        return true;
    }
};

// A grid window that notes the cells it draws and its paints.
class RecordingGridWnd : public CGXGridWnd {
public:
    std::vector<std::pair<ROWCOL, ROWCOL>> drawn;
    std::vector<fw::Rect> clipBoxes;  // of the paints
    int paints = 0;
    void DrawItem(fw::DeviceContext* dc, ROWCOL row, ROWCOL col, const fw::Rect& rect,
                  const CGXStyle& style) override {
        drawn.emplace_back(row, col);
        CGXGridWnd::DrawItem(dc, row, col, rect, style);
    }
    void OnGridDraw(fw::DeviceContext* dc) override {
        ++paints;
        fw::Rect box;
        dc->GetClipBox(box);
        clipBoxes.push_back(box);
        CGXGridWnd::OnGridDraw(dc);
    }
    // Whether the current cell's drop-down list was still open once the grid had handled its
    // destruction (before the window goes away and takes its children along).
    bool OnGridDestroy() override {
        const bool result = CGXGridWnd::OnGridDestroy();
        auto* combo = dynamic_cast<CGXComboBox*>(GetCurrentCellControl());
        dropDownAfterDestroy = combo && combo->IsDropDownVisible();
        return result;
    }
    bool dropDownAfterDestroy = false;
};

class CoreCellSeamsTest : public LayoutWndFixture {
protected:
    // Puts a recording grid window with these window styles in place of the fixture's.
    RecordingGridWnd& UseRecordingGrid(fw::DWORD style = fw::WS_VISIBLE) {
        wnd_.reset();
        auto wnd = std::make_unique<RecordingGridWnd>();
        RecordingGridWnd& r = *wnd;
        wnd->Create(nullptr, {0, 0, 400, 240}, 0, style);
        wnd->Initialize();
        SetTestStandardFont(*wnd);
        wnd->SetRowCount(12, 0);
        wnd->SetColCount(6, 0);
        wnd_ = std::move(wnd);
        Paint();
        return r;
    }
    void Click(ROWCOL row, ROWCOL col) {
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, CenterOf(row, col));
    }
    RecordingHints& InstallHints() {
        auto* hints =
            static_cast<RecordingHints*>(wnd_->AddOwnedObject(std::make_unique<RecordingHints>()));
        wnd_->SetFeatureSlot(11, hints);
        return *hints;
    }
};

TEST_F(CoreCellSeamsTest, AMoveAlongARowRedrawsOnlyTheColumnHeaders) {
    RecordingGridWnd& grid = UseRecordingGrid();
    grid.GetProperties()->SetMarkRowHeader(true);
    grid.GetProperties()->SetMarkColHeader(true);
    Click(3, 2);
    Paint();
    auto drew = [&grid](ROWCOL row, ROWCOL col) {
        return std::find(grid.drawn.begin(), grid.drawn.end(), std::pair{row, col}) !=
               grid.drawn.end();
    };
    grid.drawn.clear();
    QTest::keyClick(wnd_.get(), Qt::Key_Right);
    Paint();
    // The row header of row 3 shows the same mark before and after: it is left alone.
    EXPECT_TRUE(drew(0, 2) && drew(0, 3));
    EXPECT_FALSE(drew(3, 0));
    grid.drawn.clear();
    QTest::keyClick(wnd_.get(), Qt::Key_Down);
    Paint();
    EXPECT_TRUE(drew(3, 0) && drew(4, 0));
    EXPECT_FALSE(drew(0, 3));
}

TEST_F(CoreCellSeamsTest, ASelectionThatDoesNotFollowTheCurrentCellLeavesItAsItIs) {
    ASSERT_FALSE(wnd_->GetParam()->m_bSyncCurrentCell);
    Click(3, 2);
    const QImage plain = Paint();
    wnd_->SelectRange(CGXRange(2, 2, 4, 3));
    const QImage selected = Paint();
    const fw::Rect cell = wnd_->CalcRectFromRowCol(3, 2);
    const QRect r(cell.left, cell.top, cell.Width(), cell.Height());
    EXPECT_EQ(CountDiffering(plain.copy(r), selected.copy(r), 8), 0);
    // The other selected cells are inverted.
    const fw::Rect other = wnd_->CalcRectFromRowCol(2, 3);
    const QRect o(other.left, other.top, other.Width(), other.Height());
    EXPECT_GT(CountDiffering(plain.copy(o), selected.copy(o), 8), o.width() * o.height() / 2);
}

TEST_F(CoreCellSeamsTest, TheLibraryKnowsTheGridActivatedLastAndTellsItsDisplayFeatures) {
    CountingDisplayFeature display;
    GXGetLibraryState().m_apDisplayFeatures[1] = &display;
    auto second = std::make_unique<CGXGridWnd>();
    second->Create(nullptr, {0, 300, 200, 400}, 0, fw::WS_VISIBLE);
    second->Initialize();
    second->SetRowCount(3, 0);
    second->SetColCount(3, 0);
    wnd_->activateWindow();
    QApplication::setActiveWindow(wnd_.get());
    wnd_->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(GXGetLibraryState().m_pActiveGrid, wnd_.get());
    second->activateWindow();
    QApplication::setActiveWindow(second.get());
    second->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(GXGetLibraryState().m_pActiveGrid, static_cast<CGXGridCore*>(second.get()));
    ASSERT_FALSE(display.told.empty());
    EXPECT_EQ(display.told.back(), static_cast<CGXGridCore*>(second.get()));
    // Setting up a current cell tells them too.
    display.told.clear();
    second->SetCurrentCell(2, 2);
    EXPECT_FALSE(display.told.empty());
    second.reset();
    EXPECT_EQ(GXGetLibraryState().m_pActiveGrid, nullptr);
    GXGetLibraryState().m_apDisplayFeatures[1] = nullptr;
}

TEST_F(CoreCellSeamsTest, AReadOnlyChangeTellsTheOtherViews) {
    RecordingHints& hints = InstallHints();
    Click(2, 2);
    hints.sent.clear();
    ASSERT_TRUE(wnd_->ChangeReadOnly(true));
    EXPECT_EQ(hints.sent, std::vector<int>{21});
}

TEST_F(CoreCellSeamsTest, ASizeLockKeepsWhatIsOnScreenUntilItIsLifted) {
    RecordingGridWnd& grid = UseRecordingGrid();
    int lock = 0;
    grid.SendMessage(WM_GX_LOCKRESIZE, reinterpret_cast<fw::WPARAM>(&lock), 0);
    grid.paints = 0;
    grid.MoveWindow({0, 0, 380, 220}, false);
    Paint();
    EXPECT_EQ(grid.paints, 0);
    grid.SendMessage(WM_GX_LOCKRESIZE, 0, 0);
    fw::Rect dirty;
    ASSERT_TRUE(grid.GetUpdateRect(&dirty));
    EXPECT_EQ(dirty, grid.GetClientRect());
    // Without a lock a size change has the window painted again (a smaller window uncovers
    // nothing, so only the grid asks for that paint).
    Paint();
    grid.paints = 0;
    grid.MoveWindow({0, 0, 360, 200}, false);
    Paint();
    EXPECT_GT(grid.paints, 0);
}

TEST_F(CoreCellSeamsTest, AGrowingWindowPaintsOnlyWhatItUncoversUntilItsSizeIsForgotten) {
    RecordingGridWnd& grid = UseRecordingGrid();
    grid.m_bPartialSizeRedraw = true;
    Paint();
    // How many pixels the paints bring that making the window 10 pixels wider causes.
    auto widen = [&grid] {
        grid.clipBoxes.clear();
        const fw::Rect client = grid.GetClientRect();
        grid.MoveWindow({0, 0, client.Width() + 10, client.Height()}, false);
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && grid.GetUpdateRect(nullptr); ++i) grid.UpdateWindow();
        int painted = 0;
        for (const fw::Rect& box : grid.clipBoxes) painted += box.Width() * box.Height();
        return painted;
    };
    widen();  // the first change after the window was placed counts as a move
    const int height = grid.GetClientRect().Height();
    // Only the strip it uncovers (and the column of pixels before it) is painted.
    EXPECT_EQ(widen(), 11 * height);
    // Hidden and shown again, the grid forgets its size: the next change paints it all.
    grid.hide();
    grid.show();
    Paint();
    EXPECT_GE(widen(), grid.GetClientRect().Width() * height);
    EXPECT_EQ(widen(), 11 * height);
}

TEST_F(CoreCellSeamsTest, WithoutThumbTrackingTheGridWaitsForTheThumbToBeLetGo) {
    RecordingGridWnd& grid = UseRecordingGrid(fw::WS_VISIBLE | fw::WS_VSCROLL);
    grid.SetRowCount(200, 0);
    Paint();
    auto thumbTo = [&grid](ROWCOL row) {
        fw::ScrollInfo si;
        si.mask = fw::SIF_POS;
        si.pos = static_cast<int>(row) / grid.GetScrollUnit(fw::SB_VERT);
        grid.SetScrollInfo(fw::SB_VERT, si);
    };
    grid.GetParam()->m_bTrackThumb = false;
    thumbTo(40);
    grid.SendMessage(fw::WM_VSCROLL, fw::MAKEWPARAM(fw::SB_THUMBTRACK, 0));
    EXPECT_EQ(grid.GetTopRow(), 1u);
    grid.SendMessage(fw::WM_VSCROLL, fw::MAKEWPARAM(fw::SB_THUMBPOSITION, 0));
    EXPECT_EQ(grid.GetTopRow(), 40u);
    grid.SendMessage(fw::WM_VSCROLL, fw::MAKEWPARAM(fw::SB_ENDSCROLL, 0));
    // With it, the grid follows the thumb as it moves.
    grid.GetParam()->m_bTrackThumb = true;
    thumbTo(80);
    grid.SendMessage(fw::WM_VSCROLL, fw::MAKEWPARAM(fw::SB_THUMBTRACK, 0));
    EXPECT_EQ(grid.GetTopRow(), 80u);
}

TEST_F(CoreCellSeamsTest, AnOpenDropDownListClosesWithTheGrid) {
    RecordingGridWnd& grid = UseRecordingGrid();
    CGXStyle combo;
    combo.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_COMBOBOX))
        .SetChoiceList("one\r\ntwo\r\nthree")
        .SetValue(std::string("two"));
    wnd_->SetStyleRange(CGXRange(2, 2), &combo);
    wnd_->SetColWidth(2, 2, 120);
    Paint();
    const fw::Rect cell = wnd_->CalcRectFromRowCol(2, 2);
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left + 10, (cell.top + cell.bottom) / 2));
    Paint();
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.right - 8, (cell.top + cell.bottom) / 2));
    QCoreApplication::processEvents();
    auto* control = dynamic_cast<CGXComboBox*>(wnd_->GetRegisteredControl(GX_IDS_CTRL_COMBOBOX));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsDropDownVisible());
    wnd_->DestroyWindow();
    EXPECT_FALSE(grid.dropDownAfterDestroy);
    EXPECT_FALSE(control->IsDropDownVisible());
}

TEST_F(CoreCellSeamsTest, ACoveringThatShowsInTheFrozenRowsNeedsNoScrolling) {
    wnd_->SetRowCount(60, 0);
    wnd_->SetFrozenRows(2, 0, GX_INVALIDATE, 1);
    wnd_->SetCoveredCellsRowCol(1, 2, 5, 2, GX_INVALIDATE, 1);
    wnd_->SetTopRow(20, GX_INVALIDATE);
    EXPECT_FALSE(wnd_->ScrollCellInView(4, 2));
    EXPECT_EQ(wnd_->GetTopRow(), 20u);
    // A covering wholly below the frozen rows is scrolled to.
    wnd_->SetCoveredCellsRowCol(8, 3, 9, 3, GX_INVALIDATE, 1);
    EXPECT_TRUE(wnd_->ScrollCellInView(8, 3));
    EXPECT_EQ(wnd_->GetTopRow(), 8u);
}

TEST_F(CoreCellSeamsTest, AChildsColourQueryGetsTheCurrentCellsColours) {
    constexpr fw::UINT kCtlColorEdit = 0x0133;
    QImage image(20, 20, QImage::Format_RGB32);
    fw::DeviceContext dc(&image);
    const auto query = [&] {
        return wnd_->SendMessage(kCtlColorEdit, reinterpret_cast<fw::WPARAM>(&dc),
                                 static_cast<fw::LPARAM>(wnd_->Handle().value));
    };
    // Without a current cell the child keeps its own colours.
    EXPECT_EQ(query(), 0);
    CGXStyle coloured;
    coloured.SetTextColor(0xFF0000u).SetInterior(0x00FFFFu);
    wnd_->SetStyleRange(CGXRange(3, 2), &coloured);
    Click(3, 2);
    EXPECT_NE(query(), 0);
    EXPECT_EQ(dc.GetTextColor(), 0xFF0000u);
    EXPECT_EQ(dc.GetBkColor(), 0x00FFFFu);
}

// The older way of painting: fills every cell of the context with one colour.
class FillingOldDrawing : public CGXAbstractGridOldDrawingImp {
public:
    int contexts = 0;
    void DrawBackground(CGXGridCore*, GX_DRAW_CONTEXT&) override {}
    bool DrawCells(CGXGridCore*, fw::DeviceContext*, GX_DRAW_CONTEXT& ctx) override {
        ++contexts;
        for (int r = 0; r < ctx.rowCount; ++r)
            for (int c = 0; c < ctx.colCount; ++c)
                ctx.dc->FillSolidRect(
                    fw::Rect{ctx.lefts[c], ctx.tops[r], ctx.lefts[c] + ctx.widths[c],
                             ctx.tops[r] + ctx.heights[r]},
                    0x00FF00u);
        return true;
    }
};

TEST_F(CoreCellSeamsTest, AnOldDrawingFeatureDrawsTheCellsInsteadOfTheGrid) {
    RecordingGridWnd& grid = UseRecordingGrid();
    auto* old =
        static_cast<FillingOldDrawing*>(grid.AddOwnedObject(std::make_unique<FillingOldDrawing>()));
    grid.SetFeatureSlot(4, old);
    grid.drawn.clear();
    grid.Invalidate();
    const QImage image = Paint();
    EXPECT_GT(old->contexts, 0);
    EXPECT_TRUE(grid.drawn.empty());
    const fw::Rect cell = grid.CalcRectFromRowCol(3, 2);
    EXPECT_EQ(image.pixel((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2) & 0xFFFFFFu,
              0x00FF00u);
}

// A cell store that computes: a recalculation marks the cells whose values it changed.
class MarkingCellStore : public CGXData {
public:
    static const fw::RuntimeClass kClass;
    const fw::RuntimeClass& GetRuntimeClass() const override { return kClass; }
    bool GetUpdateFlag(ROWCOL row, ROWCOL col) override { return marked.count({row, col}) > 0; }
    void SetUpdateFlag(ROWCOL row, ROWCOL col, bool set) override {
        if (set)
            marked.insert({row, col});
        else
            marked.erase({row, col});
    }
    bool Recalc(bool) override { return true; }
    bool GetUpdateErrorText(std::string& text) override {
        text = error;
        return !error.empty();
    }
    void ResetUpdateError() override { error.clear(); }
    std::set<std::pair<ROWCOL, ROWCOL>> marked;
    std::string error;
};
const fw::RuntimeClass MarkingCellStore::kClass{
    "CoreCellSeamsMarkingCellStore", 1, &CGXData::kClass, &fw::CreateInstance<MarkingCellStore>};

TEST_F(CoreCellSeamsTest, ARecalculationRepaintsOnlyTheCellsItChanged) {
    wnd_.reset();
    auto wnd = std::make_unique<RecordingGridWnd>();
    RecordingGridWnd& grid = *wnd;
    wnd->Create(nullptr, {0, 0, 400, 240}, 0, fw::WS_VISIBLE);
    wnd->m_pDataClass = &MarkingCellStore::kClass;
    wnd->Initialize();
    SetTestStandardFont(*wnd);
    wnd->SetRowCount(12, 0);
    wnd->SetColCount(6, 0);
    wnd_ = std::move(wnd);
    auto* store = dynamic_cast<MarkingCellStore*>(grid.GetParam()->GetData());
    ASSERT_NE(store, nullptr);
    RecordingHints& hints = InstallHints();
    grid.SetValueRange(CGXRange(2, 2), "first", gxOverride, GX_INVALIDATE, 1);
    grid.SetValueRange(CGXRange(3, 3), "first", gxOverride, GX_INVALIDATE, 1);
    const QImage before = Paint();
    auto cellOf = [&grid](const QImage& image, ROWCOL row, ROWCOL col) {
        const fw::Rect r = grid.CalcRectFromRowCol(row, col);
        return image.copy(QRect(r.left, r.top, r.Width(), r.Height()));
    };

    // The computation changed both cells but marked only the first for redraw.
    grid.SetValueRange(CGXRange(2, 2), "second", gxOverride, 0, 1);
    grid.SetValueRange(CGXRange(3, 3), "second", gxOverride, 0, 1);
    store->marked = {{2, 2}};
    hints.sent.clear();
    EXPECT_TRUE(grid.Recalc(false, nullptr, true));
    const QImage after = Paint();
    EXPECT_GT(CountDiffering(cellOf(before, 2, 2), cellOf(after, 2, 2), 8), 0);
    EXPECT_EQ(CountDiffering(cellOf(before, 3, 3), cellOf(after, 3, 3), 8), 0);
    EXPECT_TRUE(store->marked.empty());
    EXPECT_EQ(hints.sent, std::vector<int>{36});
    // A later paint shows everything again.
    grid.Invalidate();
    EXPECT_GT(CountDiffering(cellOf(before, 3, 3), cellOf(Paint(), 3, 3), 8), 0);

    // A forced recalculation hands its error to the caller, or shows it.
    store->error = "Circular reference";
    std::string text;
    EXPECT_FALSE(grid.Recalc(true, &text, false));
    EXPECT_EQ(text, "Circular reference");
    EXPECT_TRUE(store->error.empty());
    store->error = "Circular reference";
    fw::ScopedMessageBoxAnswers answers({fw::IDOK});
    EXPECT_FALSE(grid.Recalc(true, nullptr, false));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text, "Circular reference");
}

}  // namespace
