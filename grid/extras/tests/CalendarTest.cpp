// The month calendar and its pop-up, worked by real key and mouse events.
#include "grid/extras/CGXBCalendar.h"
#include "grid/extras/CGXBPopupCalendar.h"
#include "grid/extras/GXExtrasSupport.h"
#include "grid/extras/tests/ExtrasTestSupport.h"
#include "testsupport/DoubleClick.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

using extras_test::Drain;
using extras_test::LocaleScope;
using extras_test::OwnerWindow;

// The middle of a box in integer pixels, where mouse events are sent so they land inside it.
QPoint Centre(const fw::Rect& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Each test starts with US English names, a visible owner window and a calendar created as its
// child with a known current date.
class CalendarTest : public ::testing::Test {
protected:
    LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    OwnerWindow owner;
    CGXBCalendar cal;
    void SetUp() override {
        ASSERT_TRUE(owner.Create(nullptr, {0, 0, 300, 260}, 0, fw::WS_VISIBLE));
        cal.SetCurrentDate(QDate(2026, 12, 10));
        ASSERT_TRUE(cal.Create(fw::WS_VISIBLE, {0, 0, 280, 240}, &owner, 5));
        // Drain lets the messages caused by creation arrive; seen is then cleared so each test
        // counts only what its own steps send.
        Drain();
        owner.seen.clear();
    }
};

// The grid holds 42 boxes, six weeks of seven, so box 41 is 41 days after the first visible date;
// box 0 falls in the previous month and box 1 is the month's first day.
TEST_F(CalendarTest, FillsSixWeeksFromTheFirstDayOfTheWeek) {
    // December 2026 begins on a Tuesday; the grid starts on Monday 30 November.
    EXPECT_EQ(cal.GetFirstVisibleDate(), QDate(2026, 11, 30));
    EXPECT_TRUE(cal.Box(0).otherMonth);
    EXPECT_FALSE(cal.Box(1).otherMonth);
    EXPECT_EQ(cal.Box(41).date, QDate(2027, 1, 10));
    EXPECT_EQ(cal.DayBar().names[0], "Mon");
    EXPECT_EQ(cal.Title().text, "December 2026");
    // 1 puts Sunday first, the same numbering GetDayName uses, where 1 is "Sun"; the grid then
    // starts one day earlier.
    cal.SetFirstDayOfWeek(1);
    EXPECT_EQ(cal.DayBar().names[0], "Sun");
    EXPECT_EQ(cal.GetFirstVisibleDate(), QDate(2026, 11, 29));
}

// When the month's first day is the first weekday, a whole week of the previous month comes before
// it and box 7 holds the 1st, so box 0 is never in the shown month.
TEST_F(CalendarTest, AMonthStartingOnTheFirstWeekdayShowsThePreviousWeekFirst) {
    // June 2026 begins on a Monday: the whole first row belongs to May.
    ASSERT_TRUE(cal.SetCurrentDate(QDate(2026, 6, 15)));
    EXPECT_EQ(cal.GetFirstVisibleDate(), QDate(2026, 5, 25));
    EXPECT_TRUE(cal.Box(0).otherMonth);
    EXPECT_TRUE(cal.Box(6).otherMonth);
    EXPECT_EQ(cal.Box(7).date, QDate(2026, 6, 1));
    EXPECT_FALSE(cal.Box(7).otherMonth);
    // UpdateWindow paints now, so the backing image holds the drawn month when it is saved.
    cal.UpdateWindow();
    ASSERT_TRUE(extras_test::SaveShot(cal.BackingImage().copy(), "calendar_june2026"));
    // With Sunday first, November 2026 (a Sunday) likewise starts on 25 October.
    cal.SetFirstDayOfWeek(1);
    ASSERT_TRUE(cal.SetCurrentDate(QDate(2026, 11, 3)));
    EXPECT_EQ(cal.GetFirstVisibleDate(), QDate(2026, 10, 25));
}

TEST_F(CalendarTest, NamesComeFromTheLocale) {
    // Day numbers run from 1 (Sunday) to 7 and months from 1 to 12; a number out of range returns
    // false and leaves the output string untouched, which the "unchanged" rows check.
    struct Case {
        bool month;
        int number;
        bool full;
        bool found;
        const char* name;
    } cases[] = {
        {false, 1, false, true, "Sun"},        {false, 7, true, true, "Saturday"},
        {true, 9, true, true, "September"},    {true, 2, false, true, "Feb"},
        {false, 0, false, false, "unchanged"}, {true, 13, true, false, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        std::string name = "unchanged";
        const bool found = c.month ? CGXBCalendar::GetMonthName(c.number, name, c.full)
                                   : CGXBCalendar::GetDayName(c.number, name, c.full);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(name, c.name);
    }
}

// Pressing on a day and dragging selects the day under the pointer; with choose-on-release the
// release chooses it, and a release outside the calendar goes back to the day first pressed.
TEST_F(CalendarTest, DraggingSelectsAndTheReleaseChooses) {
    // Drag-select makes a move with the button held change the selection; choose-on-release makes
    // the release send kMsgChosen.
    cal.SetBehaviour(cal.GetBehaviour() | CGXBCalendar::kDragSelect |
                     CGXBCalendar::kChooseOnRelease);
    const QPoint from = Centre(cal.Box(cal.BoxOf(QDate(2026, 12, 8))).rect);
    const QPoint to = Centre(cal.Box(cal.BoxOf(QDate(2026, 12, 17))).rect);
    QTest::mousePress(&cal, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2026, 12, 8));
    QTest::mouseMove(&cal, to);
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2026, 12, 17));
    QTest::mouseRelease(&cal, Qt::LeftButton, Qt::NoModifier, to);
    Drain();
    EXPECT_EQ(owner.Of(CGXBCalendar::kMsgChosen).size(), 1u);
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2026, 12, 17));

    // Choosing hides the calendar, as the Enter test shows, so it is shown again before the second
    // drag.
    cal.ShowWindow(fw::SW_SHOW);
    owner.seen.clear();
    QTest::mousePress(&cal, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&cal, to);
    // A release outside the calendar puts the selection back on the day first pressed and still
    // sends one kMsgChosen, counted afresh because seen was cleared.
    QTest::mouseRelease(&cal, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    Drain();
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2026, 12, 8));
    EXPECT_EQ(owner.Of(CGXBCalendar::kMsgChosen).size(), 1u);
}

TEST_F(CalendarTest, DateLimits) {
    // The accepted range runs from year 100's second month to year 9999's eleventh month; each
    // refused date beeps once and leaves the current date as it was.
    struct Case {
        QDate date;
        bool accepted;
    } cases[] = {
        {QDate(100, 1, 31), false},  {QDate(100, 2, 1), true}, {QDate(9999, 11, 30), true},
        {QDate(9999, 12, 1), false}, {QDate(99, 6, 1), false}, {QDate(5000, 6, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        // Resetting before each case gives a refused case a known date to compare with.
        ASSERT_TRUE(cal.SetCurrentDate(QDate(2000, 6, 1)));
        const unsigned before = GXExtrasBeepCount();
        EXPECT_EQ(cal.SetCurrentDate(c.date), c.accepted);
        EXPECT_EQ(cal.GetCurrentDate(), c.accepted ? c.date : QDate(2000, 6, 1));
        EXPECT_EQ(GXExtrasBeepCount() - before, c.accepted ? 0u : 1u);
    }
    // Navigation stops at the limits with a beep.
    ASSERT_TRUE(cal.SetCurrentDate(QDate(100, 2, 10)));
    // At the lowest month a backward step fails and the date stays; at the highest month both the
    // month and the year step fail.
    EXPECT_FALSE(cal.PrevMonth(false));
    EXPECT_EQ(cal.GetCurrentDate(), QDate(100, 2, 10));
    ASSERT_TRUE(cal.SetCurrentDate(QDate(9999, 11, 10)));
    EXPECT_FALSE(cal.NextMonth(false));
    EXPECT_FALSE(cal.NextYear(false));
}

// From the 31st of a 31-day month, a step either way lands on the 28th of a non-leap February.
TEST_F(CalendarTest, MonthStepsNeverSkipAMonth) {
    ASSERT_TRUE(cal.SetCurrentDate(QDate(2027, 1, 31)));
    ASSERT_TRUE(cal.NextMonth(false));
    EXPECT_EQ(cal.GetCurrentDate(), QDate(2027, 2, 28));
    ASSERT_TRUE(cal.SetCurrentDate(QDate(2027, 3, 31)));
    ASSERT_TRUE(cal.PrevMonth(false));
    EXPECT_EQ(cal.GetCurrentDate(), QDate(2027, 2, 28));
}

// A departure from stepping by the distance from the month's start to the next month's start:
// from 31 January that distance (31 days) lands on 3 March and the view would skip February.
// A month step goes to the same day of the next (or previous) calendar month, lowered to its
// last day, whether Page Down moves the selection or the title's ">" and "<" move the view.
TEST_F(CalendarTest, AMonthStepFromTheEndOfAMonthGoesToTheNextCalendarMonth) {
    ASSERT_TRUE(cal.SetCurrentDate(QDate(2024, 1, 31)));
    // End selects the shown month's last day.
    QTest::keyClick(&cal, Qt::Key_End);  // 31 January selected
    ASSERT_EQ(cal.GetSelectedDate(), QDate(2024, 1, 31));
    // Page Down moves selection and current date to the same day of the next month, lowered to its
    // end: the 31st becomes the 29th of a leap-year February.
    QTest::keyClick(&cal, Qt::Key_PageDown);
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2024, 2, 29));
    EXPECT_EQ(cal.GetCurrentDate(), QDate(2024, 2, 29));
    // Page Up from the 29th stays on the 29th; the earlier lowering is not undone.
    QTest::keyClick(&cal, Qt::Key_PageUp);
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2024, 1, 29));

    struct Case {
        QDate from;
        int button;  // 1 "<", 2 ">"
        QDate shown;
    };
    for (const Case& c : {Case{QDate(2027, 1, 31), 2, QDate(2027, 2, 28)},
                          Case{QDate(2027, 3, 31), 1, QDate(2027, 2, 28)}}) {
        ASSERT_TRUE(cal.SetCurrentDate(c.from));
        // The title's buttons are indexed 0 "<<", 1 "<", 2 ">", 3 ">>".
        const fw::Rect button = cal.Title().buttons[static_cast<std::size_t>(c.button)];
        QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, Centre(button));
        Drain();
        EXPECT_EQ(cal.GetCurrentDate(), c.shown) << c.from.toString().toStdString();
    }
}

TEST_F(CalendarTest, KeysMoveTheSelection) {
    QTest::keyClick(&cal, Qt::Key_Home);  // the 1st of the month
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2026, 12, 1));
    // Left and Right move the selection one day, Up and Down one week; a move into the previous
    // month's days also makes that day current. Page Down moves a month and End goes to the
    // month's last day without changing the current date.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QDate selected;
        QDate current;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, QDate(2026, 12, 2), QDate(2026, 12, 10)},
        {Qt::Key_Down, Qt::NoModifier, QDate(2026, 12, 9), QDate(2026, 12, 10)},
        {Qt::Key_Up, Qt::NoModifier, QDate(2026, 12, 2), QDate(2026, 12, 10)},
        {Qt::Key_Left, Qt::NoModifier, QDate(2026, 12, 1), QDate(2026, 12, 10)},
        {Qt::Key_Left, Qt::NoModifier, QDate(2026, 11, 30), QDate(2026, 11, 30)},
        {Qt::Key_PageDown, Qt::NoModifier, QDate(2026, 12, 30), QDate(2026, 12, 30)},
        {Qt::Key_End, Qt::NoModifier, QDate(2026, 12, 31), QDate(2026, 12, 30)},
        // Ctrl moves the view only.
        {Qt::Key_Right, Qt::ControlModifier, QDate(), QDate(2027, 1, 30)},
        {Qt::Key_Up, Qt::ControlModifier, QDate(), QDate(2026, 1, 30)},
    };
    for (const Step& s : steps) {
        QTest::keyClick(&cal, s.key, s.mods);
        EXPECT_EQ(cal.GetCurrentDate(), s.current);
        if (s.selected.isValid()) {
            EXPECT_EQ(cal.GetSelectedDate(), s.selected);
        }
    }
    // The selection of 31 December is remembered: back in December it shows again.
    QTest::keyClick(&cal, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(&cal, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2026, 12, 31));
}

TEST_F(CalendarTest, EnterChoosesOrCancelsAndEscapeCancels) {
    // With no day selected, Enter sends kMsgCancelled and hides the window.
    QTest::keyClick(&cal, Qt::Key_Return);  // nothing selected: cancelled
    Drain();
    EXPECT_EQ(owner.Of(CGXBCalendar::kMsgCancelled).size(), 1u);
    EXPECT_TRUE(owner.Of(CGXBCalendar::kMsgChosen).empty());
    EXPECT_FALSE(cal.IsWindowVisible());
    cal.ShowWindow(fw::SW_SHOW);
    // Space selects the current date, so the following Enter sends kMsgChosen.
    QTest::keyClick(&cal, Qt::Key_Space);  // selects the current date
    QTest::keyClick(&cal, Qt::Key_Return);
    Drain();
    EXPECT_EQ(owner.Of(CGXBCalendar::kMsgChosen).size(), 1u);
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2026, 12, 10));
    const auto sel = owner.Of(CGXBCalendar::kMsgSelection);
    ASSERT_FALSE(sel.empty());
    // The selection message carries 1 in w and the chosen day's box index in l.
    EXPECT_EQ(sel.back().w, 1u);
    EXPECT_EQ(sel.back().l, cal.BoxOf(QDate(2026, 12, 10)));
    cal.ShowWindow(fw::SW_SHOW);
    QTest::keyClick(&cal, Qt::Key_Escape);
    Drain();
    EXPECT_EQ(owner.Of(CGXBCalendar::kMsgCancelled).size(), 2u);
}

TEST_F(CalendarTest, MouseTogglesSelectionAndHighlightAndNavigates) {
    const int box = cal.BoxOf(QDate(2026, 12, 17));
    // A second left click on the selected box clears the selection, so GetSelectedBox gives -1.
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, Centre(cal.Box(box).rect));
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2026, 12, 17));
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, Centre(cal.Box(box).rect));
    EXPECT_EQ(cal.GetSelectedBox(), -1);  // a second click toggles it off
    // A right click toggles a highlight on the day and tells the owner with one kMsgHighlight.
    QTest::mouseClick(&cal, Qt::RightButton, Qt::NoModifier, Centre(cal.Box(box).rect));
    EXPECT_TRUE(cal.IsHighlighted(QDate(2026, 12, 17)));
    Drain();
    ASSERT_EQ(owner.Of(CGXBCalendar::kMsgHighlight).size(), 1u);
    // The title's buttons: "<<" "<" ">" ">>".
    const auto& buttons = cal.Title().buttons;
    // Starting from month M, ">" gives M+1, "<<" a year back to M-11, ">>" M+1 again and "<" M;
    // the highlight set earlier is still on the box after the round trip.
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, Centre(buttons[2]));
    EXPECT_EQ(cal.GetCurrentDate(), QDate(2027, 1, 10));
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, Centre(buttons[0]));
    EXPECT_EQ(cal.GetCurrentDate(), QDate(2026, 1, 10));
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, Centre(buttons[3]));
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, Centre(buttons[1]));
    EXPECT_EQ(cal.GetCurrentDate(), QDate(2026, 12, 10));
    EXPECT_TRUE(cal.Box(cal.BoxOf(QDate(2026, 12, 17))).highlighted);
}

TEST_F(CalendarTest, DateFixedRefusesNavigation) {
    // kDateFixed makes both the month step and SetCurrentDate fail with a beep each, two in all,
    // and the date stays.
    cal.SetBehaviour(cal.GetBehaviour() | CGXBCalendar::kDateFixed);
    const unsigned before = GXExtrasBeepCount();
    EXPECT_FALSE(cal.NextMonth(false));
    EXPECT_FALSE(cal.SetCurrentDate(QDate(2026, 1, 1)));
    EXPECT_EQ(GXExtrasBeepCount() - before, 2u);
    EXPECT_EQ(cal.GetCurrentDate(), QDate(2026, 12, 10));
}

TEST(Calendar, GermanNames) {
    LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    OwnerWindow owner;
    ASSERT_TRUE(owner.Create(nullptr, {0, 0, 300, 260}, 0, fw::WS_VISIBLE));
    CGXBCalendar cal;
    cal.SetCurrentDate(QDate(2026, 3, 1));
    ASSERT_TRUE(cal.Create(fw::WS_VISIBLE, {0, 0, 280, 240}, &owner, 5));
    // The title uses the locale's month name.
    EXPECT_EQ(cal.Title().text, "März 2026");
    // Only the first two characters of the locale's day name are compared.
    EXPECT_EQ(cal.DayBar().names[0].substr(0, 2), "Mo");
}

TEST(PopupCalendar, PlacesItselfAndAnswersTheOwner) {
    LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    OwnerWindow owner;
    ASSERT_TRUE(owner.Create(nullptr, {50, 50, 350, 80}, 0, fw::WS_VISIBLE));
    CGXBPopupCalendar popup;
    popup.SetCurrentDate(QDate(2026, 2, 14));
    const fw::Rect anchor{60, 60, 200, 80};
    // The pop-up opens directly below the anchor, its left edge at the anchor's left and its top
    // at the anchor's bottom.
    ASSERT_TRUE(popup.CreatePopup(1, anchor, &owner));
    const fw::Rect r = popup.GetWindowRect();
    EXPECT_EQ(r.left, anchor.left);
    EXPECT_EQ(r.top, anchor.bottom);
    popup.UpdateWindow();
    ASSERT_TRUE(extras_test::SaveShot(popup.BackingImage().copy(), "calendar"));
    // A double click on an in-month day chooses it.
    const int box = popup.BoxOf(QDate(2026, 2, 20));
    // A double click on a day of the shown month selects it and sends one kMsgChosen.
    ixo::testsupport::DoubleClick(&popup, Centre(popup.Box(box).rect));
    Drain();
    EXPECT_EQ(owner.Of(CGXBCalendar::kMsgChosen).size(), 1u);
    EXPECT_EQ(popup.GetSelectedDate(), QDate(2026, 2, 20));
}

// The program losing the focus (it goes to no window) ends the pop-up like a click elsewhere:
// a selected day is chosen, else the pop-up is cancelled.
TEST(PopupCalendar, FocusGoingNowhereEndsIt) {
    LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    // Runs once with a day selected by Space and once with no selection.
    for (bool select : {true, false}) {
        SCOPED_TRACE(select);
        OwnerWindow owner;
        ASSERT_TRUE(owner.Create(nullptr, {50, 50, 350, 80}, 0, fw::WS_VISIBLE));
        CGXBPopupCalendar popup;
        popup.SetCurrentDate(QDate(2026, 2, 14));
        ASSERT_TRUE(popup.CreatePopup(1, {60, 60, 200, 80}, &owner));
        if (select)
            QTest::keyClick(&popup, Qt::Key_Space);
        // The pop-up is made the active window and given the focus, so clearFocus sends the focus
        // to no window.
        QApplication::setActiveWindow(&popup);
        popup.setFocus();
        ASSERT_TRUE(popup.hasFocus());
        popup.clearFocus();
        Drain();
        EXPECT_EQ(owner.Of(CGXBCalendar::kMsgChosen).size(), select ? 1u : 0u);
        EXPECT_EQ(owner.Of(CGXBCalendar::kMsgCancelled).size(), select ? 0u : 1u);
        // The pop-up ends hidden whether it chose or cancelled.
        EXPECT_FALSE(popup.IsWindowVisible());
    }
}

}  // namespace
