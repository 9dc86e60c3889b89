// Date-time cells: stored values, display texts in a fixed format and in the locale's short
// date, and editing with real keys in a grid: digits fill the fields, Up changes the field,
// Left and Right move between fields, Enter stores, Escape discards.
#define GRID_SOURCE_DIR ""
#define GRID_BUILD_DIR EXTRAS_BUILD_DIR
#include "framework/base/Color.h"
#include "framework/persist/Clipboard.h"
#include "grid/controls/tests/ControlFixture.h"
#include "grid/core/CGXSysColorCache.h"
#include "grid/extras/CGXBDateTimeCtrl.h"
#include "grid/extras/CGXBPopupCalendar.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/extras/GXExtrasCellControls.h"
#include "grid/extras/tests/ExtrasTestSupport.h"
#include "grid/features/GXFeatureInstall.h"

#include <QTest>

namespace {

TEST(DateTimeCellValue, StoredFormAndParsing) {
    EXPECT_EQ(CGXDateTimeCtrl::StoredText(45292), "45292");
    EXPECT_EQ(CGXDateTimeCtrl::StoredText(45292.5), "45292.5");
    EXPECT_EQ(CGXDateTimeCtrl::StoredText(1.0 / 3), "0.3333333333333");
    EXPECT_EQ(CGXDateTimeCtrl::ParseValue("45292.25"), 45292.25);
    EXPECT_FALSE(CGXDateTimeCtrl::ParseValue(""));
    EXPECT_FALSE(CGXDateTimeCtrl::ParseValue("abc"));
    EXPECT_FALSE(CGXDateTimeCtrl::ParseValue("3000000"));  // past 9999-12-31
    EXPECT_FALSE(CGXDateTimeCtrl::ParseValue("nan"));
}

class DateTimeCell : public gxtest::ControlFixture {
protected:
    // As Tessaly starts the library: every feature installed.
    void InitLibrary() override { GXInitWithFeatures(); }
    void SetUp() override {
        GXRegisterExtrasCellControls();
        gxtest::ControlFixture::SetUp();
        Core().SetRowCount(3);
        Core().SetColCount(3);
        Core().SetColWidth(1, 3, 120);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
            .SetValue(std::string("45292"))  // 2024-01-01
            .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
            .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy");
        Core().SetStyleRange(CGXRange(1, 1, 2, 1), &s);
        Paint();
    }
    CGXDateTimeCtrl& Control() {
        return static_cast<CGXDateTimeCtrl&>(
            *Core().GetRegisteredControl(GX_IDS_CTRL_DATETIMENOCAL));
    }
    // Cell (1, 1) takes `style` (a date-time control with its calendar); a click into it and
    // F4 open the calendar, as a user does.
    CGXDateTimeCtrl& OpenCalendar(const CGXStyle& style) {
        Core().SetStyleRange(CGXRange(1, 1), &style);
        Paint();
        auto& control =
            static_cast<CGXDateTimeCtrl&>(*Core().GetRegisteredControl(GX_IDS_CTRL_DATETIME));
        const fw::Rect cell = Cell(1, 1);
        Click({cell.left + 10, (cell.top + cell.bottom) / 2});
        Key(Qt::Key_F4);
        extras_test::Drain();
        return control;
    }
    std::pair<ROWCOL, ROWCOL> Current() {
        ROWCOL r = 0, c = 0;
        Core().GetCurrentCell(r, c);
        return {r, c};
    }
    extras_test::LocaleScope c_{QLocale::c()};
};

TEST_F(DateTimeCell, DisplayTextFollowsTheFormat) {
    std::string text;
    ASSERT_TRUE(Control().GetControlText(text, 1, 1, nullptr, *Style(1, 1)));
    EXPECT_EQ(text, "01.01.2024");
    CGXStyle shortDate = *Style(1, 1);
    shortDate.SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "1");
    ASSERT_TRUE(Control().GetControlText(text, 1, 1, nullptr, shortDate));
    EXPECT_NE(text.find("24"), std::string::npos) << text;
    EXPECT_FALSE(Control().GetControlText(text, 3, 1, nullptr, *Style(3, 1)));
}

TEST_F(DateTimeCell, FieldsAndKeysAndStore) {
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_Left);                                           // not editing: the grid moves
    EXPECT_EQ(Current(), std::make_pair(ROWCOL(1), ROWCOL(1)));  // already at the left edge
    Type("15");
    ASSERT_TRUE(Control().IsActive());
    ASSERT_TRUE(Control().GetWindow()->IsWindowVisible());
    std::string shown;
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "15.01.2024");
    if (Control().GetWindow()->IsFirstField())
        Key(Qt::Key_Right);
    Key(Qt::Key_Up);  // the month
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "15.02.2024");
    EXPECT_EQ(Value(1, 1), "45292");  // not stored yet
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "45337");  // 2024-02-15
    EXPECT_FALSE(Control().GetWindow()->IsWindowVisible());

    Core().SetCurrentCell(2, 1);
    Type("2");
    Key(Qt::Key_Escape);
    Core().SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 1), "45292");
}

}  // namespace

namespace {

// A date given as a whole text: in the user's locale, or as fields for the cell's format.
TEST_F(DateTimeCell, DateTextsBecomeStoredDates) {
    struct Case {
        QLocale locale;
        const char* text;
        const char* stored;  // null: refused
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {us, "12/25/2026", "46381"},  // short date, four-digit year
        {us, "Friday, December 25, 2026", "46381"},
        {de, "25.12.2026", "46381"},
        {us, "25 12 2026", "46381"},  // fields of the cell's dd.MM.yyyy, in order
        {us, "1,2", "45323"},         // fields the text lacks keep the cell's: 2024
        {us, "31 2 2024", nullptr},   // no 31 February
        {us, " , ", nullptr},         // no field at all
        {us, "", ""},
    };
    for (const Case& c : cases) {
        extras_test::LocaleScope scope(c.locale);
        std::string text = c.text;
        const bool ok = Control().ConvertControlTextToValue(text, 1, 1, nullptr);
        if (!c.stored) {
            EXPECT_FALSE(ok) << c.text;
            continue;
        }
        ASSERT_TRUE(ok) << c.text;
        EXPECT_EQ(text, c.stored) << c.text;
    }
    // Two year digits are read as the system's date type reads them: 00 to 29 in the 2000s,
    // 30 to 99 in the 1900s.
    extras_test::LocaleScope scope(us);
    for (const auto& [typed, stored] : {std::pair{"12/25/26", "46381"}, {"12/31/30", "11323"}}) {
        std::string text = typed;
        ASSERT_TRUE(Control().ConvertControlTextToValue(text, 1, 1, nullptr)) << typed;
        EXPECT_EQ(text, stored) << typed;
    }
}

// A date typed field by field into a cell whose picture has a two-digit year: the year lands in
// the century the system's date type gives it, and a day the month lacks is lowered to the
// month's last day.
TEST_F(DateTimeCell, TwoDigitYearsTypedIntoACell) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        extras_test::LocaleScope scope(locale);
        const struct {
            const char* keys;
            const char* stored;
        } cases[] = {
            {"251226", "46381"},  // 2026-12-25
            {"311230", "11323"},  // 1930-12-31
            {"311229", "47483"},  // 2029-12-31
            {"290224", "45351"},  // 2024-02-29, a leap day
            {"290223", "44985"},  // 29 February of 2023 is lowered to the 28th
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.keys);
            CGXStyle s;
            s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
                .SetValue(std::string("45292"))  // 2024-01-01
                .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
                .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yy");
            Core().SetStyleRange(CGXRange(3, 1), &s);
            Core().SetCurrentCell(3, 1);
            Paint();
            Type(c.keys);
            Key(Qt::Key_Return);
            EXPECT_EQ(Value(3, 1), c.stored);
        }
    }
}

TEST_F(DateTimeCell, TimeTextsAndNamedFields) {
    extras_test::LocaleScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    CGXStyle s = *Style(1, 1);
    s.SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "d MMMM yyyy h:mm tt");
    std::string text = "3 mar 2024 2 30 pm";  // fields: month by its name, PM by its letters
    ASSERT_TRUE(Control().ConvertControlTextToValue(text, 1, 1, &s));
    EXPECT_EQ(text, "45354.60416667");
    // The twelve o'clock hour is the hour 0 of its half: 12 AM is past midnight, 12 PM noon.
    for (const auto& [typed, stored] : {std::pair{"3 mar 2024 12 30 am", "45354.02083333"},
                                        {"3 mar 2024 12 30 pm", "45354.52083333"}}) {
        text = typed;
        ASSERT_TRUE(Control().ConvertControlTextToValue(text, 1, 1, &s)) << typed;
        EXPECT_EQ(text, stored) << typed;
    }
    text = "14:30";  // a time alone: 30 December 1899
    ASSERT_TRUE(Control().ConvertControlTextToValue(text, 1, 1, &s));
    EXPECT_EQ(text, "0.6041666666667");
    text = "3 Smarch 2024";
    EXPECT_FALSE(Control().ConvertControlTextToValue(text, 1, 1, &s));
    // With the numbers-only attribute a date text is not read as a date but as the fields of
    // the cell's picture, parted by its marks.
    s.SetUserAttribute(GX_IDS_UA_FORCENUMERIC, "1")
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy");
    text = "25.12.2026";
    ASSERT_TRUE(Control().ConvertControlTextToValue(text, 1, 1, &s));
    EXPECT_EQ(text, "46381");
    text = "12/25/2026";  // one field, and no day: not the 12th of the cell's month
    EXPECT_FALSE(Control().ConvertControlTextToValue(text, 1, 1, &s));
}

// A text pasted into a cell is taken field by field only when every field reads whole as its
// field: a field with other characters in it, or a number its field cannot hold, refuses the
// text and the cell keeps its date, never a date the user did not give.
TEST_F(DateTimeCell, APastedFieldThatIsNoValueOfItsFieldIsRefused) {
    extras_test::LocaleScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    CGXStyle s;
    s.SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "d MMMM yyyy h:mm tt");
    Core().SetStyleRange(CGXRange(2, 1), &s);
    const char* const refused[] = {
        "3 mar 2024 13 30",     // no 13 o'clock on a twelve-hour dial
        "3 mar 2024 2 3O pm",   // a letter O among the minute's digits
        "3 mar 2024 2x 30 pm",  // the hour
        "3x mar 2024",          // the day
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Core().SetControlTextRowCol(2, 1, text, GX_UPDATENOW, nullptr));
        EXPECT_EQ(Value(2, 1), "45292");
    }
    // Pasted with the keyboard into the cell, as a user does.
    {
        fw::Clipboard clip;
        ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText("3 mar 2024 2 3O pm"));
    }
    Core().SetCurrentCell(2, 1);
    Paint();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Value(2, 1), "45292");
    // A date pasted as a cell of the picture dd.MM.yyyy shows it is that date, not the day
    // alone in the cell's month (the C locale reads no such date text of its own).
    {
        extras_test::LocaleScope c(QLocale::c());
        EXPECT_TRUE(Core().SetControlTextRowCol(1, 1, "20.03.2025", GX_UPDATENOW, nullptr));
        EXPECT_EQ(Value(1, 1), "45736");
    }
    // The fields read whole are taken as before.
    EXPECT_TRUE(Core().SetControlTextRowCol(2, 1, "3 mar 2024 2 30 pm", GX_UPDATENOW, nullptr));
    EXPECT_EQ(Value(2, 1), "45354.60416667");
}

// Typing a date as text into the grid: the grid's set-text, and the control's current text
// stored with a real Enter.
TEST_F(DateTimeCell, SetTextOfACellAndCurrentTextStoredWithEnter) {
    extras_test::LocaleScope de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(Core().SetControlTextRowCol(2, 1, "24.12.2026", GX_UPDATENOW, nullptr));
    EXPECT_EQ(Value(2, 1), "46380");
    EXPECT_FALSE(Core().SetControlTextRowCol(2, 1, "kein Datum", GX_UPDATENOW, nullptr));
    EXPECT_EQ(Value(2, 1), "46380");

    Core().SetCurrentCell(1, 1);
    Paint();
    Control().SetCurrentText("31.12.2025");
    EXPECT_TRUE(Control().IsActive());
    EXPECT_TRUE(Control().GetModify());
    std::string shown;
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "31.12.2025");
    EXPECT_EQ(Value(1, 1), "45292");
    QTest::keyClick(wnd_.get(), Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "46022");
}

// F4 in a date-time cell with the calendar opens it: the pop-up calendar takes the keys, and the
// day chosen with Enter becomes the cell's date, stored when the user presses Enter in the grid.
TEST_F(DateTimeCell, TheCalendarsDayBecomesTheCellsDate) {
    CGXStyle withCalendar;
    withCalendar.SetControl(GX_IDS_CTRL_DATETIME);
    CGXDateTimeCtrl& control = OpenCalendar(withCalendar);
    ASSERT_TRUE(control.IsActive());
    CGXBPopupCalendar* calendar = control.GetWindow()->Calendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->IsWindowVisible());
    ASSERT_EQ(QApplication::focusWidget(), calendar);
    Key(Qt::Key_Right);  // 2 January
    Key(Qt::Key_Return);
    extras_test::Drain();
    EXPECT_TRUE(control.IsActive());
    std::string shown;
    control.GetCurrentText(shown);
    EXPECT_EQ(shown, "02.01.2024");
    // The keyboard is back with the calendar's owner: the cell's window or the grid.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == control.GetWindow() || focus == wnd_.get());
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "45293");
}

// A day picked in the calendar of a cell that shows a time too changes the date only: the time
// of day the cell held stays (29 February 2024 10:30 becomes 1 March 2024 10:30).
TEST_F(DateTimeCell, TheCalendarsDayKeepsTheTimeOfDay) {
    CGXStyle withCalendar;
    withCalendar.SetControl(GX_IDS_CTRL_DATETIME)
        .SetValue(std::string("45351.4375"))
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy HH:mm");
    CGXDateTimeCtrl& control = OpenCalendar(withCalendar);
    CGXBPopupCalendar* calendar = control.GetWindow()->Calendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), calendar);
    Key(Qt::Key_Right);  // 1 March
    Key(Qt::Key_Return);
    extras_test::Drain();
    std::string shown;
    control.GetCurrentText(shown);
    EXPECT_EQ(shown, "01.03.2024 10:30");
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "45352.4375");
}

}  // namespace

namespace {

std::string Stored(int y, int m, int d) {
    return CGXDateTimeCtrl::StoredText(*GXOleDateFromParts(GXOleDateParts{y, m, d, 0, 0, 0, 7}));
}

// Changes made with the mouse count: the window's spin gadget and a date picked in its
// calendar (opened with Alt+Down) mark the cell modified, and Enter stores them.
TEST_F(DateTimeCell, SpinClicksAndCalendarPicksAreStored) {
    CGXStyle calendar;
    calendar.SetControl(GX_IDS_CTRL_DATETIME);
    Core().SetStyleRange(CGXRange(2, 1), &calendar, gxOverride);
    Core().SetCurrentCell(1, 1);
    Paint();
    QTest::keyClick(wnd_.get(), Qt::Key_F2);
    ASSERT_TRUE(Control().IsActive());
    Paint();
    CGXBDateTimeCtrl* wnd = Control().GetWindow();
    ASSERT_TRUE(wnd->IsWindowVisible());
    const CGXBDTGadget* spin = nullptr;
    for (const auto& g : wnd->Gadgets())
        if (g->id == CGXBDateTimeCtrl::kSpin)
            spin = g.get();
    ASSERT_NE(spin, nullptr);
    QTest::mouseClick(wnd, Qt::LeftButton, Qt::NoModifier,
                      QPoint(spin->rect.left + 4, spin->rect.top + 2));
    EXPECT_TRUE(Control().GetModify());
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), Stored(2024, 1, 2));

    Core().SetCurrentCell(2, 1);
    Paint();
    CGXDateTimeCtrl& withCalendar =
        static_cast<CGXDateTimeCtrl&>(*Core().GetRegisteredControl(GX_IDS_CTRL_DATETIME));
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(withCalendar.IsActive());
    ASSERT_NE(withCalendar.GetWindow()->Calendar(), nullptr);
    QTest::keyClick(withCalendar.GetWindow()->Calendar(), Qt::Key_Right);
    QTest::keyClick(withCalendar.GetWindow()->Calendar(), Qt::Key_Return);
    gxtest::PumpUntil([&] { return withCalendar.GetWindow()->Calendar() == nullptr; }, 2000);
    EXPECT_TRUE(withCalendar.GetModify());
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(2, 1), Stored(2024, 1, 2));
}

// Cells drawn without the window show the spin and the drop-down button when the control is
// asked to show them always, and in the current cell of the focused grid; the date stays shown
// beside them.
TEST_F(DateTimeCell, InactiveCellsShowTheGadgetsWhenAsked) {
    CGXStyle calendar;
    calendar.SetControl(GX_IDS_CTRL_DATETIME);
    Core().SetStyleRange(CGXRange(1, 1, 2, 1), &calendar, gxOverride);
    CGXDateTimeCtrl& ctrl =
        static_cast<CGXDateTimeCtrl&>(*Core().GetRegisteredControl(GX_IDS_CTRL_DATETIME));
    const QColor face = fw::ToQColor(CGXSysColorCache::Instance().clrBtnFace);
    // Button-face pixels in the right 40 pixels of the cell, and dark (text) pixels left of them.
    const auto look = [&](const QImage& img, ROWCOL row) {
        const fw::Rect r = Cell(row, 1);
        int faces = 0, dark = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (x >= r.right - 40)
                    faces += c == face;
                else
                    dark += c.lightness() < 100;
            }
        return std::pair{faces > 30, dark > 20};
    };
    Core().SetCurrentCell(3, 2);
    QImage img = RepaintAll();
    EXPECT_EQ(look(img, 1), std::pair(false, true));
    ctrl.m_bAlwaysShowButton = true;
    img = RepaintAll();
    EXPECT_EQ(look(img, 1), std::pair(true, true));
    EXPECT_EQ(look(img, 2), std::pair(true, true));
    ctrl.m_bAlwaysShowButton = false;
    ctrl.m_bAlwaysShowSpin = true;
    EXPECT_EQ(look(RepaintAll(), 2), std::pair(true, true));
    ctrl.m_bAlwaysShowSpin = false;
    // The current cell of the focused grid, not yet edited, shows them; the other cell does not.
    Core().SetCurrentCell(2, 1);
    ASSERT_FALSE(ctrl.IsActive());
    img = RepaintAll();
    EXPECT_EQ(look(img, 2), std::pair(true, true));
    EXPECT_EQ(look(img, 1), std::pair(false, true));
}

// Keys of an inactive cell: Home and End start editing at the first or last field, Delete
// empties the cell, letters choose a month by its name, Tab moves between the fields when the
// control is asked to.
TEST_F(DateTimeCell, KeysOfTheInactiveAndTheActiveCell) {
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    EXPECT_TRUE(Control().GetWindow()->IsLastField());
    Key(Qt::Key_Escape);
    Key(Qt::Key_Home);
    ASSERT_TRUE(Control().IsActive());
    EXPECT_TRUE(Control().GetWindow()->IsFirstField());
    Key(Qt::Key_Escape);

    CGXStyle named;
    named.SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "d MMMM yyyy");
    Core().SetStyleRange(CGXRange(2, 1), &named, gxOverride);
    Core().SetCurrentCell(2, 1);
    Paint();
    Control().m_bTabBetweenFields = true;
    Key(Qt::Key_Home);
    Key(Qt::Key_Tab);  // from the day to the month; the cell stays current
    EXPECT_EQ(Current(), std::make_pair(ROWCOL(2), ROWCOL(1)));
    Type("mar");
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(2, 1), Stored(2024, 3, 1));

    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_Delete);
    EXPECT_EQ(Value(1, 1), "");
}

// An empty cell shows today for a date format; the allowed range may be given as date texts;
// "DateTime: Fast Input" 0 keeps the field after its last digit.
TEST_F(DateTimeCell, TodayForEmptyCellsRangesAsDateTextsAndFastInput) {
    extras_test::LocaleScope de(QLocale(QLocale::German, QLocale::Germany));
    CGXStyle empty;
    empty.SetValue(std::string());
    Core().SetStyleRange(CGXRange(3, 1), &empty, gxApplyNew);
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
        .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy");
    Core().SetStyleRange(CGXRange(3, 1), &s, gxApplyNew);
    const QDate before = QDate::currentDate();
    Core().SetCurrentCell(3, 1);
    const std::optional<GXOleDateParts> today =
        GXOleDateToParts(Control().GetWindow()->GetDateTime());
    ASSERT_TRUE(today);
    const QDate shown(today->year, today->month, today->day);
    EXPECT_TRUE(shown == before || shown == QDate::currentDate()) << shown.toString().toStdString();

    CGXStyle range;
    range.SetUserAttribute(GX_IDS_UA_DATEMIN, "15.01.2024")
        .SetUserAttribute(GX_IDS_UA_DATEVALIDMODE, "2")
        .SetUserAttribute(GX_IDS_UA_FASTINPUT, "0");
    Core().SetStyleRange(CGXRange(1, 1), &range, gxApplyNew);
    Core().SetCurrentCell(1, 1);
    EXPECT_EQ(CGXDateTimeCtrl::StoredText(Control().GetWindow()->GetDateTime()),
              Stored(2024, 1, 15));  // the cell's 1 January lies before the minimum
    Key(Qt::Key_Home);
    Type("20");
    EXPECT_TRUE(Control().GetWindow()->IsFirstField());  // no fast input: still the day
}

// With the store-as-number flag cleared a date is stored as its long text (the date with its
// time of day), which the cell reads back as the same date: an edited one, and one pasted into
// a cell not being edited (the paste stores the form an edit stores, not the number).
TEST_F(DateTimeCell, StoredAsTextTheDateReadsBack) {
    Control().m_bStoreAsNumber = false;
    Core().SetCurrentCell(1, 1);
    Paint();
    Type("15");
    Key(Qt::Key_Return);
    {
        fw::Clipboard clip;
        ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText("20.01.2024"));
    }
    Core().SetCurrentCell(2, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    for (const auto& [row, day] : {std::pair<ROWCOL, const char*>{1, "15"}, {2, "20"}}) {
        SCOPED_TRACE(row);
        const std::string stored = Value(row, 1);
        EXPECT_NE(stored.find_first_not_of("0123456789.-"), std::string::npos) << stored;
        EXPECT_NE(stored.find("2024"), std::string::npos) << stored;
        EXPECT_NE(stored.find(day), std::string::npos) << stored;
        std::string shown;
        ASSERT_TRUE(Control().GetControlText(shown, row, 1, nullptr, *Style(row, 1)));
        EXPECT_EQ(shown, std::string(day) + ".01.2024");
    }
}

}  // namespace

namespace {

// An empty cell starts from the zero date, 30 December 1899 at 00:00, when its format shows no
// date (the Time type, or a custom picture of a time alone): a time typed into it is stored as
// the time of day alone. A picture that shows a date starts from today.
TEST_F(DateTimeCell, AnEmptyCellShowingNoDateStartsFromTheZeroDate) {
    const QDate before = QDate::currentDate();
    const struct {
        const char* name;
        const char* type;     // "DateTime: Date format type"; null: not given
        const char* picture;  // "DateTime: Custom date format "; null: not given
        const char* keys;
        bool today;  // the stored date is today's, else the zero date
    } cases[] = {
        {"Time", "0", nullptr, "123000", false},
        {"custom time", "3", "HH:mm", "1230", false},
        {"custom time without a type", nullptr, "HH:mm", "1230", false},
        {"custom time and date without a type", nullptr, "HH:mm dd.MM.yyyy", "1230", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_DATETIMENOCAL).SetValue(std::string());
        if (c.type)
            s.SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, c.type);
        if (c.picture)
            s.SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, c.picture);
        Core().SetStyleRange(CGXRange(3, 2), &s, gxCopy);
        Core().SetCurrentCell(3, 2);
        Paint();
        Type(c.keys);
        Key(Qt::Key_Return);
        const double time = (12 * 3600 + 30 * 60) / 86400.0;  // 12:30
        if (!c.today) {
            EXPECT_EQ(Value(3, 2), CGXDateTimeCtrl::StoredText(time));
            continue;
        }
        std::vector<std::string> days;
        for (const QDate& d : {before, QDate::currentDate()})
            days.push_back(CGXDateTimeCtrl::StoredText(
                *GXOleDateFromParts(GXOleDateParts{d.year(), d.month(), d.day(), 0, 0, 0, 1}) +
                time));
        EXPECT_TRUE(Value(3, 2) == days[0] || Value(3, 2) == days[1]) << Value(3, 2);
    }
}

}  // namespace

namespace {

// Home opens the window of a read-only cell on its first field; the keys that would change the
// date (Delete, Up, a digit) leave it as it is, shown and stored.
TEST_F(DateTimeCell, AReadOnlyCellOpenedByHomeKeepsItsDate) {
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    Core().SetStyleRange(CGXRange(1, 1), &readOnly, gxOverride);
    for (const char* key : {"Delete", "Up", "7"}) {
        SCOPED_TRACE(key);
        Core().SetCurrentCell(1, 1);
        Paint();
        Key(Qt::Key_Home);
        ASSERT_TRUE(Control().IsActive());
        if (std::string(key) == "Delete")
            Key(Qt::Key_Delete);
        else if (std::string(key) == "Up")
            Key(Qt::Key_Up);
        else
            Type(key);
        std::string shown;
        Control().GetCurrentText(shown);
        EXPECT_EQ(shown, "01.01.2024");
        Key(Qt::Key_Return);
        EXPECT_EQ(Value(1, 1), "45292");
        Core().SetCurrentCell(3, 3);
    }
}

}  // namespace

namespace {

// "DateTime: Date format type" above 4 counts as 4, the short date and the time: the cell
// holding 1 January 2024 12:00 shows its time as well as its date.
TEST_F(DateTimeCell, AFormatTypeAbove4ShowsTheDateAndTheTime) {
    std::vector<std::string> texts;
    for (const char* type : {"1", "4", "7", "12"}) {
        SCOPED_TRACE(type);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
            .SetValue(std::string("45292.5"))
            .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, type);
        Core().SetStyleRange(CGXRange(3, 2), &s, gxCopy);
        std::string text;
        ASSERT_TRUE(Control().GetControlText(text, 3, 2, nullptr, *Style(3, 2)));
        texts.push_back(text);
    }
    EXPECT_EQ(texts[0].find("12:00:00"), std::string::npos) << texts[0];  // the date alone
    for (std::size_t i = 1; i < texts.size(); ++i) {
        EXPECT_NE(texts[i].find("12:00:00"), std::string::npos) << texts[i];
        EXPECT_EQ(texts[i].substr(0, texts[0].size()), texts[0]) << texts[i];
    }
}

}  // namespace

namespace {

// Alt+Down opens the calendar only of a cell whose control has the calendar button: in a cell
// without it, whether its window is open or not, nothing drops down.
TEST_F(DateTimeCell, AltDownOpensNoCalendarWithoutItsButton) {
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_Down, Qt::AltModifier);
    extras_test::Drain();
    EXPECT_EQ(Control().GetWindow()->Calendar(), nullptr);
    Key(Qt::Key_Home);
    ASSERT_TRUE(Control().IsActive());
    Key(Qt::Key_Down, Qt::AltModifier);
    extras_test::Drain();
    EXPECT_EQ(Control().GetWindow()->Calendar(), nullptr);
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "45292");
}

// Cells (1, 1) and (2, 1) allow 10 to 31 January 2024 (dates only), (1, 1) holding the 15th: a
// date pasted into it, while it is edited or not, is taken only inside that range, as a typed
// or spun date is.
TEST_F(DateTimeCell, APastedDateOutsideTheRangeIsNotTaken) {
    CGXStyle range;
    range.SetUserAttribute(GX_IDS_UA_DATEMIN, "45301")
        .SetUserAttribute(GX_IDS_UA_DATEMAX, "45322")
        .SetUserAttribute(GX_IDS_UA_DATEVALIDMODE, "2");
    Core().SetStyleRange(CGXRange(1, 1, 2, 1), &range);
    const struct {
        const char* pasted;
        bool editing;        // pasted into the open edit, else into the cell
        const char* stored;  // the OLE date stored
    } cases[] = {
        {"20.01.2024", true, "45311"},   // inside: taken
        {"20.02.2024", true, "45306"},   // after the maximum
        {"09.01.2024", true, "45306"},   // before the minimum
        {"20.01.2024", false, "45311"},  // inside: taken
        {"20.02.2024", false, "45306"}, {"31.12.2023", false, "45306"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pasted) + (c.editing ? " editing" : ""));
        CGXStyle start;
        start.SetValue(std::string("45306"));
        Core().SetStyleRange(CGXRange(1, 1), &start);
        Core().SetCurrentCell(1, 1);
        Paint();
        if (c.editing)
            Key(Qt::Key_Home);
        {
            fw::Clipboard clip;
            ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText(c.pasted));
        }
        Key(Qt::Key_V, Qt::ControlModifier);
        Key(Qt::Key_Return);
        Core().SetCurrentCell(2, 1);
        EXPECT_EQ(Value(1, 1), c.stored);
    }
}

}  // namespace
