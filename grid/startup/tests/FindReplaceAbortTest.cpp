// Escape pressed while Find Next or Replace All runs through a long column, on a grid started
// as a program starts it: once the wait has passed the status line offers "Press ESC to
// cancel", the abort question comes, and its answer stops the search or the replacement (Retry
// also takes back what was replaced). The long operation's clock moves 100 ms per look.
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/startup/GXLibraryStartup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <string>
#include <vector>

namespace {

// The main frame's stand-in: keeps the status texts it is sent.
class StatusWindow : public fw::Window {
public:
    std::vector<std::string> texts;

protected:
    fw::LRESULT WindowProc(fw::Message& m) override {
        if (m.id == fw::WM_SETMESSAGESTRING && m.lParam)
            texts.emplace_back(reinterpret_cast<const char*>(m.lParam));
        return Window::WindowProc(m);
    }
};

class FindReplaceAbort : public ::testing::Test {
protected:
    static constexpr ROWCOL kRows = 3000;

    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithControlFactory(0, 0, 0);
        GXLongOperationState& s = GXGetLibraryState().m_longOperation;
        s.tickCount = [this] { return now_ += 100; };
        s.pStatusWindow = &status_;
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 400, 240}, 0, fw::WS_VISIBLE);
        wnd_->Initialize();
        wnd_->SetRowCount(kRows, 0);
        wnd_->SetColCount(1, 0);
        wnd_->SetValueRange(CGXRange(1, 1, kRows, 1), std::string("1"), gxOverride, 0);
        wnd_->SetValueRange(CGXRange(kRows - 10, 1), std::string("needle"), gxOverride, 0);
        wnd_->SetCurrentCell(1, 1);
        wnd_->GetParam()->GetUndoList().clear();
    }
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        wnd_.reset();
        GXTerminateLibrary();
    }
    // Opens the dialog as Edit > Find or Replace does and fills in its texts.
    fw::FindReplaceDialog& Dialog(bool findOnly, const char* find, const char* replace) {
        wnd_->ShowFindReplaceDialog(findOnly);
        fw::FindReplaceDialog& d = *CGXFindReplaceSettings::Get().dialog;
        d.SetDlgItemText(fw::IDC_FR_FINDWHAT, find);
        if (!findOnly)
            d.SetDlgItemText(fw::IDC_FR_REPLACEWITH, replace);
        return d;
    }
    // Escape waits in the grid window's input while the operation runs.
    void QueueEscape() {
        QCoreApplication::postEvent(
            wnd_.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(
            wnd_.get(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }
    ROWCOL CurrentRow() {
        ROWCOL r = 0, c = 0;
        wnd_->GetCurrentCell(r, c);
        return r;
    }
    ROWCOL Count(const char* value) {
        ROWCOL n = 0;
        for (ROWCOL r = 1; r <= kRows; ++r) n += wnd_->GetValueRowCol(r, 1) == value;
        return n;
    }
    bool HintShown() const {
        for (const std::string& t : status_.texts)
            if (t.find("Press ESC to cancel") != std::string::npos)
                return true;
        return false;
    }

    std::uint64_t now_ = 1000;
    StatusWindow status_;
    std::unique_ptr<CGXGridWnd> wnd_;
};

TEST_F(FindReplaceAbort, EscapeAsksAndTheAnswerStopsTheSearch) {
    fw::FindReplaceDialog& d = Dialog(true, "needle", "");
    QueueEscape();
    const std::uint64_t started = now_;
    fw::ScopedMessageBoxAnswers answers({fw::IDYES});
    QTest::mouseClick(d.GetDlgItem(fw::IDOK)->focusProxy(), Qt::LeftButton);
    ASSERT_GE(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text, "Do you want to abort the operation?");
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(CurrentRow(), 1u);  // stopped before the match near the end
    EXPECT_LT(now_ - started, 5000u);
}

TEST_F(FindReplaceAbort, EscapeDuringReplaceAllStopsOrTakesBack) {
    const struct {
        int answer;
        bool rolledBack;
    } cases[] = {{fw::IDABORT, false}, {fw::IDRETRY, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        wnd_->SetValueRange(CGXRange(1, 1, kRows - 11, 1), std::string("1"), gxOverride, 0);
        wnd_->SetCurrentCell(1, 1);
        fw::FindReplaceDialog& d = Dialog(false, "1", "7");
        QueueEscape();
        fw::ScopedMessageBoxAnswers answers({c.answer});
        QTest::mouseClick(d.GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].text, "Do you want to abort the operation?");
        EXPECT_EQ(answers.asked[0].type & 0xF, static_cast<unsigned>(fw::MB_ABORTRETRYIGNORE));
        EXPECT_TRUE(HintShown());
        const ROWCOL replaced = Count("7");
        if (c.rolledBack) {
            EXPECT_EQ(replaced, 0u);
        } else {
            EXPECT_GT(replaced, 0u);
            EXPECT_LT(replaced, kRows / 2);  // stopped early; what was replaced stays
        }
        CGXFindReplaceSettings::Get().dialog.reset();
    }
}

}  // namespace
