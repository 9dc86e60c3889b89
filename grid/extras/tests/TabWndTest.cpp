// The tab window with real sheets: adding, activating, renaming in place, scrolling the beam,
// deleting tabs, the splitter and resizing.
#include "grid/extras/CGXTabWnd.h"
#include "grid/extras/tests/ExtrasTestSupport.h"

#include "framework/dialogs/Dialog.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/window/Messages.h"
#include "grid/core/GXLibraryState.h"
#include "testsupport/DoubleClick.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

namespace {

using extras_test::Drain;

// A sheet that records what the tab window tells it and can refuse a change. Like a grid, it
// answers "may the active sheet change" (1938) with TRUE to allow it and 0 to refuse; the
// message table of the tab window's description reads the other way round, which would keep a
// grid from ever being left.
class Sheet : public fw::Window {
public:
    std::vector<std::pair<fw::UINT, fw::WPARAM>> seen;
    fw::LRESULT mayLeave = 1;
    fw::LRESULT allowLabelEdit = 1;
    std::vector<fw::UINT> scrolls;

protected:
    fw::LRESULT WindowProc(fw::Message& msg) override {
        if (msg.id >= 1930 && msg.id <= 1999)
            seen.emplace_back(msg.id, msg.wParam);
        if (msg.id == CGXTabWnd::kMsgMayChangeSheet)
            return msg.wParam == 0 ? mayLeave : 1;
        if (msg.id == CGXTabWnd::kMsgMayEditLabel)
            return allowLabelEdit;
        if (msg.id == fw::WM_VSCROLL || msg.id == fw::WM_HSCROLL)
            scrolls.push_back(msg.id);
        return fw::Window::WindowProc(msg);
    }
};

class TabWndTest : public ::testing::Test {
protected:
    CGXTabWnd tab;
    std::vector<std::unique_ptr<Sheet>> sheets;
    void SetUp() override {
        ASSERT_TRUE(tab.Create(nullptr, {0, 0, 400, 240},
                               fw::WS_VISIBLE | fw::WS_HSCROLL | fw::WS_VSCROLL, 3));
    }
    Sheet& Add(const std::string& label) {
        sheets.push_back(std::make_unique<Sheet>());
        Sheet& s = *sheets.back();
        s.Create(&tab, {0, 0, 10, 10}, 0, fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_VSCROLL);
        tab.AttachSheet(&s, label);
        return s;
    }
    QPoint TabPoint(int index) {
        CGXTabBeam& b = tab.Beam();
        const int x = b.GetTabX(index) + b.Margin() + b.GetTab(index).width / 2;
        return QPoint(x, b.BeamHeight() / 2);
    }
};

TEST_F(TabWndTest, AddingSheetsAndClickingTabs) {
    Sheet& a = Add("Alpha");
    Sheet& b = Add("Beta");
    EXPECT_EQ(tab.GetActiveSheet(), &a);
    EXPECT_TRUE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    ASSERT_FALSE(b.seen.empty());
    EXPECT_EQ(b.seen[0], std::make_pair(CGXTabWnd::kMsgSheetAdded, fw::WPARAM{1}));
    // The sheet fills the sheet area (inset by one pixel, then placed one pixel outside).
    const fw::Rect area = tab.SheetArea();
    EXPECT_EQ(a.geometry(), QRect(area.left, area.top, area.Width(), area.Height()));

    QTest::mouseClick(&tab.Beam(), Qt::LeftButton, Qt::NoModifier, TabPoint(1));
    Drain();
    EXPECT_EQ(tab.GetActiveSheet(), &b);
    EXPECT_EQ(tab.Beam().GetCurrentTab(), 1);
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(b.isVisible());

    // A sheet that refuses to be left (answers 0) keeps its tab current.
    b.mayLeave = 0;
    QTest::mouseClick(&tab.Beam(), Qt::LeftButton, Qt::NoModifier, TabPoint(0));
    Drain();
    EXPECT_EQ(tab.GetActiveSheet(), &b);
    EXPECT_EQ(tab.Beam().GetCurrentTab(), 1);
}

// The label editor shows the label in the font the beam draws its tabs with.
TEST_F(TabWndTest, TheLabelEditorTakesTheBeamsFont) {
    Add("Alpha");
    Add("Beta");
    ixo::testsupport::DoubleClick(&tab.Beam(), TabPoint(0));
    Drain();
    ASSERT_NE(tab.LabelPopup(), nullptr);
    const auto* given =
        reinterpret_cast<const fw::LogFont*>(tab.LabelPopup()->SendMessage(fw::WM_GETFONT));
    ASSERT_NE(given, nullptr);
    EXPECT_TRUE(*given == tab.Beam().NormalFont());
    QImage scratch(1, 1, QImage::Format_RGB32);
    fw::DeviceContext dc(&scratch);
    dc.SelectFont(tab.Beam().NormalFont());
    EXPECT_EQ(tab.LabelPopup()->Inner()->font(), dc.RealizedFont());
    // The beam with the editor over the first tab, three times as large, to look at.
    const QImage shot = tab.grab().toImage();
    const int beamTop = tab.Beam().pos().y() - 12;
    shot.copy(0, beamTop, 240, shot.height() - beamTop)
        .scaled(720, 3 * (shot.height() - beamTop))
        .save(QString(EXTRAS_BUILD_DIR) + "/grid_extras_tab_label_editor.png");
}

TEST_F(TabWndTest, RenamingInPlace) {
    Sheet& a = Add("Alpha");
    Add("Beta");
    ixo::testsupport::DoubleClick(&tab.Beam(), TabPoint(0));
    Drain();
    ASSERT_NE(tab.LabelPopup(), nullptr);
    EXPECT_EQ(tab.LabelPopup()->GetWindowText(), "Alpha");
    QTest::keyClicks(tab.LabelPopup()->Inner(), "Gamma");
    QTest::keyClick(tab.LabelPopup()->Inner(), Qt::Key_Escape);  // keeps the old label
    Drain();
    EXPECT_EQ(tab.LabelPopup(), nullptr);
    EXPECT_EQ(*tab.GetSheetLabel(&a), "Alpha");

    ixo::testsupport::DoubleClick(&tab.Beam(), TabPoint(0));
    Drain();
    ASSERT_NE(tab.LabelPopup(), nullptr);
    const int oldWidth = tab.Beam().GetTab(0).width;
    QTest::keyClicks(tab.LabelPopup()->Inner(), "Gamma Delta");
    QTest::keyClick(tab.LabelPopup()->Inner(), Qt::Key_Return);
    Drain();
    EXPECT_EQ(tab.LabelPopup(), nullptr);
    EXPECT_EQ(*tab.GetSheetLabel(&a), "Gamma Delta");
    EXPECT_GT(tab.Beam().GetTab(0).width, oldWidth);
    bool told = false;
    for (const auto& [id, w] : a.seen) told |= id == CGXTabWnd::kMsgLabelChanged && w == 0;
    EXPECT_TRUE(told);

    // A sheet may refuse label editing.
    a.allowLabelEdit = 0;
    ixo::testsupport::DoubleClick(&tab.Beam(), TabPoint(0));
    Drain();
    EXPECT_EQ(tab.LabelPopup(), nullptr);
}

TEST_F(TabWndTest, ScrollButtonsAndDeletion) {
    Add("Only");
    CGXTabBeam& beam = tab.Beam();
    // With one tab both arrows are grey and pressing them does nothing.
    for (int kind = 0; kind < 4; ++kind) EXPECT_FALSE(beam.IsButtonEnabled(kind)) << kind;
    beam.UpdateWindow();
    EXPECT_EQ(beam.ArrowColor(0), 6316128u);
    QTest::mouseClick(&beam, Qt::LeftButton, Qt::NoModifier, QPoint(beam.BeamHeight() * 3 / 2, 5));
    EXPECT_EQ(beam.GetFirstVisibleTab(), 0);

    for (int i = 1; i < 12; ++i) Add("Sheet number " + std::to_string(i));
    ASSERT_TRUE(beam.IsButtonEnabled(CGXTabBeam::kNext));
    EXPECT_FALSE(beam.IsButtonEnabled(CGXTabBeam::kPrevious));
    QTest::mouseClick(&beam, Qt::LeftButton, Qt::NoModifier, QPoint(beam.BeamHeight() * 3 / 2, 5));
    EXPECT_EQ(beam.GetFirstVisibleTab(), 1);
    EXPECT_TRUE(beam.IsButtonEnabled(CGXTabBeam::kPrevious));
    QTest::mouseClick(&beam, Qt::LeftButton, Qt::NoModifier, QPoint(beam.BeamHeight() / 2, 5));
    EXPECT_EQ(beam.GetFirstVisibleTab(), 0);
    beam.ScrollTabs(CGXTabBeam::kLast);
    EXPECT_GT(beam.GetFirstVisibleTab(), 0);
    EXPECT_FALSE(beam.IsButtonEnabled(CGXTabBeam::kNext));  // the last tab is wholly visible

    // Deleting keeps the current index on its tab.
    beam.SetCurrentTab(5);
    beam.DeleteTab(2);  // before the current one
    EXPECT_EQ(beam.GetCurrentTab(), 4);
    beam.DeleteTab(8);  // after it
    EXPECT_EQ(beam.GetCurrentTab(), 4);
    beam.DeleteTab(4);  // the current one: the first becomes current
    EXPECT_EQ(beam.GetCurrentTab(), 0);
    EXPECT_EQ(beam.GetFirstVisibleTab(), 0);
    while (beam.GetCount() > 0) beam.DeleteTab(beam.GetCount() - 1);
    EXPECT_EQ(beam.GetCurrentTab(), -1);
}

// Once the tabs are scrolled, a click on a tab shows that tab's sheet. The point is worked out
// from the tab geometry: the first visible tab starts right of the buttons, each tab takes its
// width and a margin.
TEST_F(TabWndTest, AClickAfterScrollingTheTabsShowsTheClickedSheet) {
    for (int i = 0; i < 8; ++i) Add("Sheet " + std::to_string(i));
    CGXTabBeam& beam = tab.Beam();
    const QPoint next(beam.BeamHeight() * 3 / 2, 5);
    QTest::mouseClick(&beam, Qt::LeftButton, Qt::NoModifier, next);
    QTest::mouseClick(&beam, Qt::LeftButton, Qt::NoModifier, next);
    ASSERT_EQ(beam.GetFirstVisibleTab(), 2);
    const int m = beam.Margin();
    int left = 2 * beam.BeamHeight() + 1;  // two buttons as wide as the beam is high
    for (int i = 2; i < 3; ++i) left += beam.GetTab(i).width + m;
    QTest::mouseClick(&beam, Qt::LeftButton, Qt::NoModifier,
                      QPoint(left + m + beam.GetTab(3).width / 2, beam.BeamHeight() / 2));
    Drain();
    EXPECT_EQ(beam.GetCurrentTab(), 3);
    EXPECT_EQ(tab.GetActiveSheet(), sheets[3].get());
    EXPECT_TRUE(sheets[3]->isVisible());
}

TEST_F(TabWndTest, SplitterLimitsAndResizeKeepsTheShare) {
    Add("One");
    Add("Two");
    const int buttons = tab.Beam().ButtonAreaWidth();
    const int y = tab.GetClientRect().bottom - tab.BottomRowHeight() / 2;
    auto drag = [&](int to) {
        const fw::Rect s = tab.SplitterRect();
        QTest::mousePress(&tab, Qt::LeftButton, Qt::NoModifier, QPoint(s.left + 2, y));
        QTest::mouseMove(&tab, QPoint(to, y));
        QTest::mouseRelease(&tab, Qt::LeftButton, Qt::NoModifier, QPoint(to, y));
    };
    EXPECT_EQ(tab.BeamWidth(), 200);
    drag(buttons + 10);  // narrower than the buttons and 20 pixels: refused
    EXPECT_EQ(tab.BeamWidth(), 200);
    drag(400 - tab.BottomRowHeight());  // leaves less than two rows for the bar: refused
    EXPECT_EQ(tab.BeamWidth(), 200);
    drag(150);
    EXPECT_EQ(tab.BeamWidth(), 150);
    EXPECT_EQ(tab.Beam().geometry().width(), 152);  // one pixel past each side
    EXPECT_EQ(tab.HorzBar().geometry().left(), 155);
    // Doubling the width doubles the beam beyond (buttons - 20).
    tab.resize(800, 240);
    Drain();
    const int e = buttons - 20;
    EXPECT_EQ(tab.BeamWidth(), 800 * (150 - e) / 400 + e);
}

// Every child lies one pixel outside the rectangle the layout gives it: the beam from 0 for
// the beam width in the bottom row, the horizontal bar right of the splitter to the vertical
// bar, the vertical bar down the right edge above the bottom row, the sheet in the sheet area.
TEST_F(TabWndTest, EachChildLiesOnePixelOutsideItsRectangle) {
    Sheet& sheet = Add("Alpha");
    const int w = 400, h = 240;
    const int row = fw::GetSystemMetrics(fw::SM_CYHSCROLL) + 2;
    const int bar = fw::GetSystemMetrics(fw::SM_CXVSCROLL);
    const int beam = w / 2, splitter = 6;
    auto outside = [](int left, int top, int right, int bottom) {
        return QRect(left - 1, top - 1, right - left + 2, bottom - top + 2);
    };
    EXPECT_EQ(tab.Beam().geometry(), outside(0, h - row, beam, h));
    EXPECT_EQ(tab.HorzBar().geometry(), outside(beam + splitter, h - row, w - bar, h));
    EXPECT_EQ(tab.VertBar().geometry(), outside(w - bar, 0, w, h - row));
    EXPECT_EQ(sheet.geometry(), QRect(0, 0, w - bar, h - row));
}

// A tab window laid out before it was created creates itself: a child with both scroll bars
// and its own control id, in its place, with its beam and bars.
TEST(TabWndLayout, LaidOutBeforeItWasCreatedItCreatesItself) {
    fw::Window parent;
    ASSERT_TRUE(parent.Create(nullptr, {0, 0, 300, 200}, 0, fw::WS_VISIBLE));
    CGXTabWnd tab;
    tab.setParent(&parent);
    tab.setGeometry(10, 20, 280, 160);
    tab.SetDlgCtrlID(41);
    tab.RecalcLayout();
    ASSERT_TRUE(tab.IsCreated());
    EXPECT_EQ(tab.GetDlgCtrlID(), 41u);
    EXPECT_EQ(tab.parentWidget(), &parent);
    EXPECT_EQ(tab.geometry(), QRect(10, 20, 280, 160));
    EXPECT_TRUE(tab.GetStyle() & fw::WS_CHILD);
    EXPECT_FALSE(tab.HorzBar().isHidden());
    EXPECT_FALSE(tab.VertBar().isHidden());
    EXPECT_EQ(tab.BeamWidth(), 140);
    fw::Window sheet;
    sheet.Create(&tab, {0, 0, 10, 10}, 0, fw::WS_CHILD | fw::WS_VISIBLE);
    tab.AttachSheet(&sheet, "One");
    EXPECT_EQ(tab.GetActiveSheet(), &sheet);
}

TEST_F(TabWndTest, SharedScrollBarsFollowTheActiveSheet) {
    Sheet& a = Add("A");
    Sheet& b = Add("B");
    a.SetScrollInfo(fw::SB_VERT, fw::ScrollInfo{fw::SIF_ALL, 0, 0, 0, 0, 0});
    tab.SaveScrollState(&a);
    fw::ScrollInfo info;
    info.min = 0;
    info.max = 99;
    info.page = 10;
    info.pos = 30;
    b.SetScrollInfo(fw::SB_VERT, info);
    tab.SaveScrollState(&b);
    ASSERT_TRUE(tab.ActivateSheet(&b));
    EXPECT_EQ(tab.VertBar().Bar()->value(), 30);
    EXPECT_TRUE(tab.VertBar().Bar()->isEnabled());
    // The user clicks the shared bar's lower arrow: the sheet is told to scroll a line.
    QScrollBar* bar = tab.VertBar().Bar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(bar->width() / 2, bar->height() - 3));
    ASSERT_FALSE(b.scrolls.empty());
    EXPECT_EQ(b.scrolls.back(), fw::WM_VSCROLL);
    ASSERT_TRUE(tab.ActivateSheet(&a));
    EXPECT_FALSE(tab.VertBar().Bar()->isEnabled());  // a has nothing to scroll
    tab.UpdateWindow();
    tab.Beam().UpdateWindow();
    ASSERT_TRUE(extras_test::SaveShot(tab.grab().toImage(), "tabwnd"));
}

// A dialog description that names the tab window by its class.
class TabDialog : public fw::Dialog {
public:
    TabDialog() { SetTemplate("Sheets", 300, 200); }
    CGXTabWnd* tab = nullptr;

protected:
    void CreateControls() override {
        tab = dynamic_cast<CGXTabWnd*>(
            AddByClass("CGXTabWnd", 1001, {5, 5, 295, 195}, fw::WS_HSCROLL | fw::WS_VISIBLE));
    }
};

TEST(TabWndClass, DialogsMakeItByName) {
    EXPECT_EQ(GXRegisterTabWndClass(), "CGXTabWnd");
    EXPECT_EQ(GXRegisterTabBeamClass(), "CGXTabBeam");
    unsigned style = 0;
    ASSERT_TRUE(GXGetClassInfo("CGXTabWnd", &style));
    EXPECT_EQ(style, GX_CS_DBLCLKS | GX_CS_GLOBALCLASS);
    {
        TabDialog dlg;
        ASSERT_TRUE(dlg.CreateModeless());
        ASSERT_NE(dlg.tab, nullptr);
        // Its children exist, and its own style holds no scroll bars: they are shared children.
        EXPECT_EQ(dlg.tab->Beam().GetDlgCtrlID(), CGXTabWnd::kIdBeam);
        EXPECT_FALSE(dlg.tab->GetStyle() & fw::WS_HSCROLL);
        EXPECT_TRUE(dlg.tab->HorzBar().isVisibleTo(dlg.tab));
        EXPECT_FALSE(dlg.tab->VertBar().isVisibleTo(dlg.tab));
        dlg.DestroyWindow();
    }
    GXUnregisterTabWndClass();
    GXUnregisterTabBeamClass();
    EXPECT_FALSE(fw::IsDialogClassRegistered("CGXTabWnd"));
}

}  // namespace
