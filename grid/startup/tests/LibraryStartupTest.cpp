// After the one start-up call a program makes, the stand-alone controls are there as a user
// meets them: a dialog names the tab window by its class, grids are its sheets, one of them
// computes through a formula sheet made from its run-time class, and a click on a tab shows the
// other sheet, where typed formulas compute.
#include "grid/startup/GXLibraryStartup.h"

#include "framework/dialogs/Dialog.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXTabWnd.h"
#include "grid/formulasheet/CGXFormulaSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

void Drain() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class SheetsDialog : public fw::Dialog {
public:
    SheetsDialog() { SetTemplate("Sheets", 420, 260); }
    CGXTabWnd* tab = nullptr;

protected:
    void CreateControls() override {
        tab = dynamic_cast<CGXTabWnd*>(AddByClass(
            "CGXTabWnd", 1001, {5, 5, 415, 255}, fw::WS_HSCROLL | fw::WS_VSCROLL | fw::WS_VISIBLE));
    }
};

class LibraryStartup : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithControlFactory(1536, 0, 0);  // as the editor starts the library
        ASSERT_TRUE(dialog_.CreateModeless());
        ASSERT_NE(dialog_.tab, nullptr);
        dialog_.ShowWindow(fw::SW_SHOW);
        dialog_.activateWindow();
        QApplication::setActiveWindow(&dialog_);
    }
    void TearDown() override {
        grids_.clear();
        dialog_.DestroyWindow();
        GXTerminateLibrary();
    }
    CGXGridWnd& AddSheet(const char* label, const fw::RuntimeClass* dataClass) {
        auto grid = std::make_unique<CGXGridWnd>();
        grid->Create(dialog_.tab, {0, 0, 10, 10}, 100 + static_cast<unsigned>(grids_.size()),
                     fw::WS_CHILD | fw::WS_VISIBLE);
        if (dataClass)
            grid->SetDataClass(*dataClass);
        grid->Initialize();
        grid->SetRowCount(40, 0);
        grid->SetColCount(6, 0);
        dialog_.tab->AttachSheet(grid.get(), label);
        grids_.push_back(std::move(grid));
        return *grids_.back();
    }
    void ClickTab(int index) {
        CGXTabBeam& b = dialog_.tab->Beam();
        const int x = b.GetTabX(index) + b.Margin() + b.GetTab(index).width / 2;
        QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(x, b.BeamHeight() / 2));
        Drain();
    }
    QWidget* Focus(QWidget* fallback) {
        QWidget* w = QApplication::focusWidget();
        return w ? w : fallback;
    }
    void Enter(CGXGridWnd& grid, ROWCOL row, ROWCOL col, const char* text) {
        const fw::Rect r = grid.CalcRectFromRowCol(row, col);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Drain();
        for (const char* p = text; *p; ++p) {
            QTest::keyClick(Focus(&grid), *p);
            Drain();
        }
        QTest::keyClick(Focus(&grid), Qt::Key_Return);
        Drain();
    }
    std::string Shown(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
        return grid.GetValueRowCol(row, col);
    }

    SheetsDialog dialog_;
    std::vector<std::unique_ptr<CGXGridWnd>> grids_;
};

TEST_F(LibraryStartup, ADialogsTabWindowShowsGridSheetsAndOneComputes) {
    CGXGridWnd& plain = AddSheet("Plain", nullptr);
    CGXGridWnd& sums = AddSheet("Sums", &CGXFormulaSheet::kClass);
    Drain();
    ASSERT_NE(dynamic_cast<CGXFormulaSheet*>(sums.GetParam()->GetData()), nullptr);
    EXPECT_EQ(dynamic_cast<CGXFormulaSheet*>(plain.GetParam()->GetData()), nullptr);
    EXPECT_EQ(dialog_.tab->GetActiveSheet(), &plain);

    ClickTab(1);
    ASSERT_EQ(dialog_.tab->GetActiveSheet(), &sums);
    EXPECT_TRUE(sums.isVisible());
    EXPECT_FALSE(plain.isVisible());
    Enter(sums, 1, 1, "21");
    Enter(sums, 1, 2, "=A1*2");
    EXPECT_EQ(Shown(sums, 1, 2), "42");
    // The shared bars belong to the sheet that is shown: the grid's rows are on the vertical one.
    EXPECT_TRUE(dialog_.tab->VertBar().Bar()->isEnabled());

    ClickTab(0);
    EXPECT_EQ(dialog_.tab->GetActiveSheet(), &plain);
    Enter(plain, 1, 2, "=A1*2");
    EXPECT_EQ(Shown(plain, 1, 2), "=A1*2");  // a plain grid keeps the text as typed
}

// A sheet whose grid starts on a parameter object that carries a sheet name shows that name on
// its tab; a sheet whose parameter object has none keeps the label it was attached with.
TEST_F(LibraryStartup, ASheetNamedInItsParametersLabelsItsTab) {
    const struct {
        const char* sheetName;
        const char* attachedAs;
        const char* shown;
    } cases[] = {
        {"Rack A", "Sheet 1", "Rack A"},
        {"", "Sheet 2", "Sheet 2"},
    };
    for (const auto& c : cases) {
        auto grid = std::make_unique<CGXGridWnd>();
        grid->Create(dialog_.tab, {0, 0, 10, 10}, 100 + static_cast<unsigned>(grids_.size()),
                     fw::WS_CHILD | fw::WS_VISIBLE);
        dialog_.tab->AttachSheet(grid.get(), c.attachedAs);
        auto* param = new CGXGridParam;
        param->m_sSheetName = c.sheetName;
        grid->SetParam(param, true);
        grid->Initialize();
        const std::string* label = dialog_.tab->GetSheetLabel(grid.get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(*label, c.shown) << c.attachedAs;
        grids_.push_back(std::move(grid));
    }
}

}  // namespace
