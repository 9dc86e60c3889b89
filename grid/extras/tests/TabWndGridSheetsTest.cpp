// Real grids as the sheets of a tab window: a click on a tab switches sheets, the shared scroll
// bars show the shown grid's range and position and move it, each grid's position comes back
// with its sheet, a view becomes its frame's active view, and a sizable frame gets a size box.
#include "grid/extras/CGXTabWnd.h"
#include "grid/extras/tests/ExtrasTestSupport.h"

#include "framework/docview/Document.h"
#include "framework/docview/FrameWnd.h"
#include "framework/window/Cursor.h"
#include "framework/window/SystemMetrics.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/core/CGXGridView.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "testsupport/DoubleClick.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

using extras_test::Drain;

// The part of a scroll bar a user presses: the thumb or the page area below or right of it.
QRect BarPart(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

void SetGridFont(CGXGridCore& grid) {
    CGXStyle font;
    font.SetFont(CGXFont().SetFaceName("DejaVu Sans").SetSize(9));
    grid.ChangeStandardStyle(font, gxOverride, 0);
}

class TabWndGrids : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithControlFactory();
        tab_ = std::make_unique<CGXTabWnd>();
        ASSERT_TRUE(tab_->Create(nullptr, {0, 0, 420, 260},
                                 fw::WS_VISIBLE | fw::WS_HSCROLL | fw::WS_VSCROLL, 3));
        rows_ = &AddGrid("Rows", 500, 30);
        few_ = &AddGrid("Few", 60, 4);
        Drain();
    }
    void TearDown() override {
        grids_.clear();
        tab_.reset();
        GXTerminateLibrary();
    }
    CGXGridWnd& AddGrid(const std::string& label, ROWCOL rows, ROWCOL cols) {
        auto grid = std::make_unique<CGXGridWnd>();
        grid->Create(tab_.get(), {0, 0, 10, 10}, 100 + static_cast<unsigned>(grids_.size()),
                     fw::WS_CHILD | fw::WS_VISIBLE);
        grid->Initialize();
        SetGridFont(*grid);
        grid->SetRowCount(rows, 0);
        grid->SetColCount(cols, 0);
        tab_->AttachSheet(grid.get(), label);
        grids_.push_back(std::move(grid));
        return *grids_.back();
    }
    void ClickTab(int index) {
        CGXTabBeam& b = tab_->Beam();
        const int x = b.GetTabX(index) + b.Margin() + b.GetTab(index).width / 2;
        QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(x, b.BeamHeight() / 2));
        Drain();
    }
    QScrollBar* VBar() { return tab_->VertBar().Bar(); }
    QScrollBar* HBar() { return tab_->HorzBar().Bar(); }

    std::unique_ptr<CGXTabWnd> tab_;
    std::vector<std::unique_ptr<CGXGridWnd>> grids_;
    CGXGridWnd* rows_ = nullptr;
    CGXGridWnd* few_ = nullptr;
};

TEST_F(TabWndGrids, ClickingATabSwitchesBetweenGridSheets) {
    ASSERT_EQ(tab_->GetActiveSheet(), rows_);
    EXPECT_TRUE(rows_->isVisible());
    EXPECT_FALSE(few_->isVisible());
    // A grid answers "may the sheet change" with TRUE while its current cell is valid.
    ClickTab(1);
    EXPECT_EQ(tab_->GetActiveSheet(), few_);
    EXPECT_EQ(tab_->Beam().GetCurrentTab(), 1);
    EXPECT_TRUE(few_->isVisible());
    EXPECT_FALSE(rows_->isVisible());
    ClickTab(0);
    EXPECT_EQ(tab_->GetActiveSheet(), rows_);
    EXPECT_TRUE(rows_->isVisible());
}

// A double click on the current tab of a grid sheet opens the label editor (the grid lets its
// label be edited); Enter gives the tab the new label.
TEST_F(TabWndGrids, AGridSheetsLabelCanBeEdited) {
    CGXTabBeam& b = tab_->Beam();
    const QPoint at(b.GetTabX(0) + b.Margin() + b.GetTab(0).width / 2, b.BeamHeight() / 2);
    ixo::testsupport::DoubleClick(&b, at);
    Drain();
    ASSERT_NE(tab_->LabelPopup(), nullptr);
    QTest::keyClicks(tab_->LabelPopup()->Inner(), "Nodes");
    QTest::keyClick(tab_->LabelPopup()->Inner(), Qt::Key_Return);
    Drain();
    EXPECT_EQ(b.GetTab(0).label, "Nodes");
}

TEST_F(TabWndGrids, SharedBarsShowAndMoveTheShownGrid) {
    // Inside the tab window the grid keeps no bars of its own.
    EXPECT_EQ(rows_->GetScrollBarCtrl(true), &tab_->VertBar());
    EXPECT_EQ(rows_->GetScrollBarCtrl(false), &tab_->HorzBar());
    EXPECT_FALSE(rows_->IsScrollBarVisible(fw::SB_VERT));
    ASSERT_TRUE(VBar()->isEnabled());
    EXPECT_EQ(VBar()->value(), 1);

    // A click on the page area below the thumb pages the grid down, and the bar follows it.
    const QRect below = BarPart(VBar(), QStyle::SC_ScrollBarAddPage);
    QTest::mouseClick(VBar(), Qt::LeftButton, Qt::NoModifier, below.center());
    Drain();
    const ROWCOL paged = rows_->GetTopRow();
    EXPECT_GT(paged, 5u);
    EXPECT_EQ(VBar()->value(), static_cast<int>(paged));

    // Dragging the thumb down puts the grid where the thumb was let go.
    const QRect thumb = BarPart(VBar(), QStyle::SC_ScrollBarSlider);
    QTest::mousePress(VBar(), Qt::LeftButton, Qt::NoModifier, thumb.center());
    QTest::mouseMove(VBar(), thumb.center() + QPoint(0, 60));
    QTest::mouseRelease(VBar(), Qt::LeftButton, Qt::NoModifier, thumb.center() + QPoint(0, 60));
    Drain();
    const ROWCOL dragged = rows_->GetTopRow();
    EXPECT_GT(dragged, paged + 50);
    EXPECT_EQ(VBar()->value(), static_cast<int>(dragged));

    // Scrolling the grid with its own keys moves the bar too.
    QTest::keyClick(rows_, Qt::Key_End, Qt::ControlModifier);
    Drain();
    EXPECT_GT(rows_->GetTopRow(), 480u);
    EXPECT_EQ(VBar()->value(), static_cast<int>(rows_->GetTopRow()));
    QTest::keyClick(rows_, Qt::Key_Home, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(rows_->GetTopRow(), 1u);
    EXPECT_EQ(VBar()->value(), 1);

    // The horizontal bar serves the columns the same way.
    QTest::mouseClick(HBar(), Qt::LeftButton, Qt::NoModifier,
                      BarPart(HBar(), QStyle::SC_ScrollBarAddPage).center());
    Drain();
    EXPECT_GT(rows_->GetLeftCol(), 1u);
    EXPECT_EQ(HBar()->value(), static_cast<int>(rows_->GetLeftCol()));
}

TEST_F(TabWndGrids, EachGridGetsItsPositionBackWithItsSheet) {
    QTest::keyClick(rows_, Qt::Key_End, Qt::ControlModifier);
    Drain();
    const ROWCOL far = rows_->GetTopRow();
    ASSERT_GT(far, 400u);
    ClickTab(1);
    // The other grid, at its first row, shows its own smaller range.
    EXPECT_EQ(VBar()->value(), 1);
    EXPECT_EQ(VBar()->maximum(), static_cast<int>(few_->GetRowCount()) - VBar()->pageStep() + 1);
    QTest::mouseClick(VBar(), Qt::LeftButton, Qt::NoModifier,
                      BarPart(VBar(), QStyle::SC_ScrollBarAddPage).center());
    Drain();
    const ROWCOL fewTop = few_->GetTopRow();
    EXPECT_GT(fewTop, 1u);
    EXPECT_EQ(rows_->GetTopRow(), far);  // the hidden grid did not move
    ClickTab(0);
    EXPECT_EQ(rows_->GetTopRow(), far);
    EXPECT_EQ(VBar()->value(), static_cast<int>(far));
    ClickTab(1);
    EXPECT_EQ(VBar()->value(), static_cast<int>(fewTop));

    tab_->UpdateWindow();
    tab_->Beam().UpdateWindow();
    few_->UpdateWindow();
    ASSERT_TRUE(extras_test::SaveShot(tab_->grab().toImage(), "tabwnd_grids"));
}

TEST_F(TabWndGrids, SplitterShowsItsSizingCursor) {
    const fw::Rect s = tab_->SplitterRect();
    const QPoint on((s.left + s.right) / 2, (s.top + s.bottom) / 2);
    QTest::mouseMove(tab_.get(), on);
    Drain();
    EXPECT_EQ(fw::GetCursor().id, fw::IDC_SIZEWE);  // no cursor resource 30980 registered
    QTest::mouseMove(tab_.get(), QPoint(s.left - 40, 10));
    Drain();
    EXPECT_NE(fw::GetCursor().id, fw::IDC_SIZEWE);
}

// The desktop's scroll bars grow by 8 pixels.
class WiderBars : public QProxyStyle {
public:
    explicit WiderBars(const QString& base) : QProxyStyle(base) {}
    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
        const int v = QProxyStyle::pixelMetric(m, o, w);
        return m == PM_ScrollBarExtent ? v + 8 : v;
    }
};

TEST_F(TabWndGrids, SettingChangeLaysTheWindowOutAgain) {
    const int before = tab_->BottomRowHeight();
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new WiderBars(style));
    tab_->SendMessage(fw::WM_WININICHANGE);
    Drain();
    EXPECT_EQ(tab_->BottomRowHeight(), before + 8);
    EXPECT_EQ(tab_->Beam().BeamHeight(), before + 8 - 2);
    EXPECT_EQ(tab_->Beam().geometry().top(), tab_->GetClientRect().bottom - (before + 8) - 1);
    EXPECT_EQ(tab_->VertBar().geometry().width(), fw::GetSystemMetrics(fw::SM_CXVSCROLL) + 2);
    QApplication::setStyle(QStyleFactory::create(style));
    tab_->SendMessage(fw::WM_WININICHANGE);
    EXPECT_EQ(tab_->BottomRowHeight(), before);
}

// Grid views as sheets of a tab window inside a sizable frame.
TEST(TabWndGridViews, TheShownViewIsTheFramesActiveViewAndTheFrameGetsASizeBox) {
    GXTerminateLibrary();
    GXInitWithControlFactory();
    fw::Document doc;
    {
        fw::FrameWnd frame;
        ASSERT_TRUE(frame.LoadFrame("Sheets", fw::WS_OVERLAPPEDWINDOW));
        frame.MoveWindow({0, 0, 460, 320});
        frame.ShowWindow(fw::SW_SHOW);
        CGXTabWnd tab;
        const fw::Rect c = frame.GetClientRect();
        ASSERT_TRUE(tab.Create(&frame, c,
                               fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_HSCROLL | fw::WS_VSCROLL, 7));
        std::vector<std::unique_ptr<CGXGridView>> views;
        for (const char* label : {"One", "Two"}) {
            auto v = std::make_unique<CGXGridView>();
            v->Create(&tab, {0, 0, 10, 10}, 0, fw::WS_CHILD | fw::WS_VISIBLE);
            v->SetDocument(&doc);
            v->OnInitialUpdate();
            v->SetRowCount(200, 0);
            tab.AttachSheet(v.get(), label);
            views.push_back(std::move(v));
        }
        // A view in a container shares its bars rather than showing its own.
        EXPECT_EQ(views[0]->GetScrollBarMode(fw::SB_VERT), gxnShared | gxnEnhanced);
        ASSERT_NE(tab.SizeBox(), nullptr);
        EXPECT_EQ(tab.SizeBox()->GetDlgCtrlID(), CGXTabWnd::kIdSizeBox);
        EXPECT_TRUE(tab.SizeBox()->IsWindowEnabled());  // the tab window fills the corner
        const fw::Rect box = tab.SizeBox()->GetWindowRect();
        EXPECT_EQ(tab.ScreenToClient(box).left, tab.VertBar().geometry().left());

        CGXTabBeam& b = tab.Beam();
        const int x = b.GetTabX(1) + b.Margin() + b.GetTab(1).width / 2;
        QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(x, b.BeamHeight() / 2));
        Drain();
        EXPECT_EQ(tab.GetActiveSheet(), views[1].get());
        EXPECT_EQ(frame.GetActiveView(), views[1].get());

        // Away from the frame's corner the box cannot size the frame.
        tab.MoveWindow({0, 0, c.right - 30, c.bottom - 30});
        Drain();
        EXPECT_FALSE(tab.SizeBox()->IsWindowEnabled());
        for (auto& v : views) v->SetDocument(nullptr);
        views.clear();
    }
    GXTerminateLibrary();
}

}  // namespace
