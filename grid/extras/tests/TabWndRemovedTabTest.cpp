// Removing tabs from a tab window: the window goes on showing a sheet that still has its tab,
// and a removed sheet may go away without the window reaching it again.
#include "grid/extras/CGXTabWnd.h"
#include "grid/extras/tests/ExtrasTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using extras_test::Drain;

// A sheet that, like a grid, lets the active sheet change (1938 answered with TRUE).
class RemovableSheet : public fw::Window {
protected:
    fw::LRESULT WindowProc(fw::Message& msg) override {
        if (msg.id == CGXTabWnd::kMsgMayChangeSheet)
            return 1;
        return fw::Window::WindowProc(msg);
    }
};

class TabWndRemovedTabTest : public ::testing::Test {
protected:
    CGXTabWnd tab;
    std::vector<std::unique_ptr<RemovableSheet>> sheets;
    void SetUp() override {
        ASSERT_TRUE(tab.Create(nullptr, {0, 0, 400, 240},
                               fw::WS_VISIBLE | fw::WS_HSCROLL | fw::WS_VSCROLL, 3));
        for (const char* label : {"Alpha", "Beta", "Gamma \xF0\x9F\x8E\xAD"}) {
            sheets.push_back(std::make_unique<RemovableSheet>());
            sheets.back()->Create(&tab, {0, 0, 10, 10}, 0, fw::WS_CHILD | fw::WS_VISIBLE);
            tab.AttachSheet(sheets.back().get(), label);
        }
        Drain();
    }
    // Removes the sheet's tab, then the sheet itself, as a program that closes a sheet does.
    void Remove(RemovableSheet* sheet) {
        tab.Beam().DeleteTab(tab.Beam().FindTab(sheet));
        Drain();
        std::erase_if(sheets, [&](const auto& s) { return s.get() == sheet; });
    }
    void Resize(int width, int height) {
        tab.resize(width, height);
        Drain();
    }
};

// The current tab removed, the first tab is current: the window shows that tab's sheet, and
// resizing or choosing sheets afterwards never reaches the removed one.
TEST_F(TabWndRemovedTabTest, RemovingTheShownSheetsTabShowsTheFirstTabsSheet) {
    RemovableSheet* alpha = sheets[0].get();
    RemovableSheet* beta = sheets[1].get();
    RemovableSheet* gamma = sheets[2].get();
    ASSERT_TRUE(tab.ActivateSheet(gamma));
    ASSERT_EQ(tab.Beam().GetCurrentTab(), 2);

    Remove(gamma);
    EXPECT_EQ(tab.Beam().GetCount(), 2);
    EXPECT_EQ(tab.Beam().GetCurrentTab(), 0);
    EXPECT_EQ(tab.GetActiveSheet(), alpha);
    EXPECT_TRUE(alpha->isVisible());
    EXPECT_FALSE(beta->isVisible());

    Resize(420, 260);
    EXPECT_TRUE(tab.ActivateSheet(beta));
    EXPECT_TRUE(beta->isVisible());
    EXPECT_FALSE(alpha->isVisible());
}

// With every tab removed the window shows no sheet, and goes on without the sheets it had.
TEST_F(TabWndRemovedTabTest, RemovingEveryTabLeavesNoSheetShown) {
    ASSERT_TRUE(tab.ActivateSheet(sheets[1].get()));
    while (!sheets.empty()) Remove(sheets.back().get());
    EXPECT_EQ(tab.Beam().GetCount(), 0);
    EXPECT_EQ(tab.Beam().GetCurrentTab(), -1);
    EXPECT_EQ(tab.GetActiveSheet(), nullptr);
    Resize(380, 220);
    EXPECT_EQ(tab.GetActiveSheet(), nullptr);
}

}  // namespace
