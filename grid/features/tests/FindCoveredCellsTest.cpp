#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/features/tests/FeatureFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>

namespace {

// Find Next pressed again and again in the dialog, over a column where some cells are hidden.
class FindCoveredCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithFeatures();
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 400, 300}, 0, fw::WS_VISIBLE);
        wnd_->Initialize();
        wnd_->SetRowCount(12, 0);
        wnd_->SetColCount(4, 0);
    }
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        wnd_.reset();
        GXTerminateLibrary();
    }
    void Set(ROWCOL row, ROWCOL col, const std::string& text) {
        wnd_->SetValueRange(CGXRange(row, col), text, gxOverride, 0);
    }
    std::string Stored(ROWCOL row) { return wnd_->GetValueRowCol(row, 2); }
    std::string Current() {
        ROWCOL r = 0, c = 0;
        wnd_->GetCurrentCell(r, c);
        return std::to_string(r) + "," + std::to_string(c);
    }
    // The current cell after each press of Find Next (the dialog opened on the current cell,
    // searching for `text` in the given direction); "-" after a press that found nothing.
    std::string Presses(const std::string& text, bool down, int presses) {
        CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
        // A dialog made anew takes the direction from the settings.
        s.dialog.reset();
        s.down = down;
        wnd_->ShowFindReplaceDialog(true);
        EXPECT_NE(s.dialog, nullptr);
        if (!s.dialog)
            return {};
        QCoreApplication::processEvents();
        s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, text);
        std::string seen;
        fw::ScopedMessageBoxAnswers notFound(std::vector<int>(presses, fw::IDOK));
        for (int i = 0; i < presses; ++i) {
            const std::size_t told = notFound.asked.size();
            s.dialog->PressFindNext();
            seen += (i ? " " : "") + (notFound.asked.size() > told ? std::string("-") : Current());
        }
        return seen;
    }
    std::unique_ptr<CGXGridWnd> wnd_;
};

// A cell behind a covering shows nothing of its own: its text is not what the search finds.
// Made current, it would give its place to the covering's first cell, and the next press would
// search from there and find the same hidden cell again, never getting past it.
TEST_F(FindCoveredCellsTest, FindNextPassesCellsHiddenByACovering) {
    Set(3, 2, "fader");
    Set(4, 2, "lamp 4");  // hidden behind the covering of rows 3 to 5
    Set(5, 2, "lamp 5");  // hidden too
    Set(7, 2, "lamp 7");
    Set(9, 1, "fader");
    Set(9, 2, "lamp 9");  // hidden behind the covering that starts in column 1
    Set(11, 2, "lamp 11");
    ASSERT_TRUE(wnd_->SetCoveredCellsRowCol(3, 2, 5, 2));
    ASSERT_TRUE(wnd_->SetCoveredCellsRowCol(9, 1, 9, 3));
    wnd_->SetCurrentCell(1, 2);
    EXPECT_EQ(Presses("lamp", true, 3), "7,2 11,2 -");
    EXPECT_EQ(Presses("lamp", false, 2), "7,2 -");
}

// The covering's own first cell is searched as any other: its text is the one shown.
TEST_F(FindCoveredCellsTest, TheFirstCellOfACoveringIsFound) {
    Set(3, 2, "lamp 3");
    Set(4, 2, "lamp 4");
    ASSERT_TRUE(wnd_->SetCoveredCellsRowCol(3, 2, 4, 3));
    wnd_->SetCurrentCell(1, 2);
    EXPECT_EQ(Presses("lamp", true, 2), "3,2 -");
}

// Replace All sees what Find sees: a text behind a covering is not replaced out of sight, and
// where only such texts match, the text is not found, as Find Next says.
TEST_F(FindCoveredCellsTest, ReplaceAllLeavesCellsHiddenByACovering) {
    Set(3, 2, "fader");
    Set(4, 2, "lamp 4");
    Set(7, 2, "lamp 7");
    ASSERT_TRUE(wnd_->SetCoveredCellsRowCol(3, 2, 5, 2));
    wnd_->SetCurrentCell(1, 2);
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    wnd_->ShowFindReplaceDialog(false);
    ASSERT_NE(s.dialog, nullptr);
    s.dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "spot");
    const auto replaceAll = [&](const std::string& find) {
        s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, find);
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        s.dialog->PressReplaceAll();
        return told.asked.size();
    };
    EXPECT_EQ(replaceAll("lamp"), 0u);
    EXPECT_EQ(Stored(3) + "|" + Stored(4) + "|" + Stored(7), "fader|lamp 4|spot 7");
    EXPECT_EQ(replaceAll("lamp"), 1u);  // "Cannot find"
    EXPECT_EQ(Stored(4), "lamp 4");
}

// A hidden row shows nothing either: Find Next made its cell current, the selection vanished
// from view and typing went into a cell no one could see.
TEST_F(FindCoveredCellsTest, FindNextPassesHiddenRows) {
    Set(4, 2, "lamp 4");
    Set(7, 2, "lamp 7");
    wnd_->HideRows(4, 4);
    wnd_->SetCurrentCell(1, 2);
    EXPECT_EQ(Presses("lamp", true, 2), "7,2 -");
    EXPECT_EQ(Presses("lamp", false, 1), "-");
    EXPECT_EQ(Current(), "7,2");
}

}  // namespace
