// The tabbed drop-down list cell: key and text columns, choosing by mouse and by keys in the
// frameless pop-up, Escape and clicks outside, the value the grid stores ("Port" listed after
// "Port A" stays "Port"), titles, widths, typing, and how cell and list look.
#include "framework/drawing/DeviceContext.h"
#include "grid/controls/CGXGridCombo.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/controls/GXTabbedRow.h"
#include "grid/controls/tests/TabbedCellFixture.h"
#include "grid/controls/tests/TestBitmaps.h"
#include "grid/core/GXBitmapResources.h"

#include <QTest>

namespace {

using TabbedListFixture =
    gxtest::TabbedCellFixture<CGXTabbedComboBoxWnd, GX_IDS_CTRL_TABBED_DROPDOWNLIST>;
using gxtest::kTabbedPorts;

class TabbedList : public TabbedListFixture {
protected:
    void SetUp() override { SetUpRows(6); }
    CGXTabbedComboBoxWnd* Control() { return Ctrl(); }
    void Open(ROWCOL row, ROWCOL col) {
        const fw::Rect c = Cell(row, col);
        Click({c.left + 10, c.top + 5});
        ASSERT_TRUE(Control()->IsDropDownVisible());
    }
    // Clicks line `index` of the open list.
    void ClickLine(int index) {
        CGXComboListBox* list = Control()->GetList();
        const fw::Rect r = list->ItemRect(index);
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 10, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(wnd_.get(), key, mods);
        QCoreApplication::processEvents();
    }
};

// A line whose shown column names a bitmap of the pool is as high as the bitmap, and so is
// every line of the dropped list; without one (or with measuring turned off) a line is one line
// of text and two pixels.
TEST_F(TabbedList, ALineNamingABitmapIsAsHighAsTheBitmap) {
    const std::vector<std::uint8_t> file = gxtest::BitmapFile(8, 30, 0x0000FF);
    ASSERT_TRUE(GXRegisterBitmapResource(GXResourceName::Id(7003),
                                         std::span<const std::uint8_t>(file).subspan(14)));
    Put(2, 1, "1\tPort A\r\n2\t#BMP(7003)", "1");
    fw::DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    Core().LoadFont(&dc, *Style(2, 1));
    const int line = dc.GetTextMetrics().height + 2;
    for (const bool measure : {true, false}) {
        Control()->m_bNoMeasureItems = !measure;
        Core().SetCurrentCell(2, 1);
        Open(2, 1);
        CGXComboListBox* list = Control()->GetList();
        EXPECT_EQ(Control()->MeasureItem(0), line);
        EXPECT_EQ(Control()->MeasureItem(1), measure ? 30 : line);
        EXPECT_EQ(list->ItemRect(0).Height(), measure ? 30 : line);
        Key(Qt::Key_Escape);
        Core().SetCurrentCell(4, 2);
    }
}

// A new choice list stored into the current cell is the one its list offers: choosing its
// second line stores that line's key (the lines of the old list stored the old line's key).
TEST_F(TabbedList, ANewChoiceListForTheCurrentCellIsTheOneOffered) {
    Core().SetCurrentCell(1, 1);
    CGXStyle colours;
    colours.SetChoiceList("7\tRed\r\n8\tGreen");
    Core().SetStyleRange(CGXRange(1, 1), &colours);
    Open(1, 1);
    EXPECT_EQ(Control()->GetList()->GetCount(), 2);
    ClickLine(1);
    Core().SetCurrentCell(2, 1);
    EXPECT_EQ(Value(1, 1), "8");
}

// What is stored into the current cell while it is not edited shows at once: another text,
// key or sort column, titles, widths or value; the list is filled and the value selected
// anew (the cell holds the ports with key 3, "Universe").
struct StoredChange {
    const char* name;
    std::uint16_t attribute;  // 0: none
    const char* text;
    const char* value;  // nullptr: none stored
    const char* shown;
    int selected;
    std::size_t lines;
    std::vector<int> edges;  // empty: not checked
};

void PrintTo(const StoredChange& change, std::ostream* os) {
    *os << change.name;
}

class TabbedListStores : public TabbedList, public ::testing::WithParamInterface<StoredChange> {};

TEST_P(TabbedListStores, AStyleStoredForTheCurrentCellShowsAtOnce) {
    const StoredChange& change = GetParam();
    Core().SetCurrentCell(1, 1);
    Paint();
    CGXStyle s;
    if (change.attribute)
        s.SetUserAttribute(change.attribute, change.text);
    if (change.value)
        s.SetValue(std::string(change.value));
    Core().SetStyleRange(CGXRange(1, 1), &s);
    Paint();
    std::string shown;
    Control()->GetCurrentText(shown);
    EXPECT_EQ(shown, change.shown);
    EXPECT_EQ(Control()->GetCurSel(), change.selected);
    EXPECT_EQ(Control()->GetItems().size(), change.lines);
    if (!change.edges.empty()) {
        EXPECT_EQ(Control()->GetColumnEdges(), change.edges);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TabbedListStores,
    ::testing::Values(
        StoredChange{"TextColumn", GX_IDS_UA_TABLIST_TEXTCOL, "2", nullptr, "third", 2, 3, {}},
        StoredChange{"KeyColumnAndValue", GX_IDS_UA_TABLIST_KEYCOL, "1", "Port", "Port", 1, 3, {}},
        StoredChange{"Titles", GX_IDS_UA_TABLIST_TITLES, "1", nullptr, "Universe", 1, 2, {}},
        StoredChange{"SortColumnAndValue", GX_IDS_UA_TABLIST_SORTCOL, "1", "2", "Port", 0, 3, {}},
        StoredChange{"Widths",
                     GX_IDS_UA_TABLIST_COLWIDTHS,
                     "50 60 70",
                     nullptr,
                     "Universe",
                     2,
                     3,
                     {50, 110, 180}},
        StoredChange{"Value", 0, "", "1", "Port A", 0, 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabbedList, ShowsTheTextColumnOfTheStoredKey) {
    ExpectKeysAndTexts();
}

TEST_F(TabbedList, ChoosingPortListedAfterPortAStoresPort) {
    Open(1, 1);
    CGXTabbedComboBoxWnd* c = Control();
    EXPECT_EQ(c->GetList()->GetCount(), 3);
    EXPECT_EQ(c->GetList()->GetCurSel(), 2);             // the stored "3"
    EXPECT_EQ(QApplication::focusWidget(), wnd_.get());  // the grid keeps the keys
    ClickLine(1);
    EXPECT_FALSE(c->IsDropDownVisible());
    std::string value;
    ASSERT_TRUE(c->GetValue(value));
    EXPECT_EQ(value, "2");
    Core().SetCurrentCell(2, 1);  // leaving the cell stores the choice
    EXPECT_EQ(Value(1, 1), "2");
    std::string shown;
    c->GetControlText(shown, 1, 1, nullptr, *Style(1, 1));
    EXPECT_EQ(shown, "Port");
}

// The key is the last field: choosing by mouse and by a typed letter and pasting a text store
// its line's key, never the first field or the text itself.
TEST_F(TabbedList, AKeyInTheLastFieldIsWhatIsStored) {
    PutKeysLast(2, 1, "13");
    PutKeysLast(3, 1, "13");
    Open(2, 1);
    ClickLine(1);  // "Port"
    Core().SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), "12");
    QTest::keyClick(wnd_.get(), 'p');  // after "Universe": "Port A", from the start
    Core().SetCurrentCell(5, 1);
    EXPECT_EQ(Value(3, 1), "11");
    ExpectKeysLastShownAndPasted();
}

// Shown first and keyed second, other columns hidden, one line per name (the way Tessaly lists
// a property's named values): choosing a name by keys or pasting it stores its number.
TEST_F(TabbedList, ANameShownBeforeItsNumberStoresTheNumber) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_TABBED_DROPDOWNLIST)
        .SetChoiceList("Input\t0\nOutput\t1\n")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "1")
        .SetUserAttribute(GX_IDS_UA_TABLIST_SHOWALLCOLS, "0")
        .SetValue(std::string("0"));
    Core().SetStyleRange(CGXRange(2, 1, 3, 1), &s);
    std::string shown;
    EXPECT_TRUE(Control()->GetControlText(shown, 2, 1, nullptr, *Style(2, 1)));
    EXPECT_EQ(shown, "Input");
    Core().SetCurrentCell(2, 1);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Control()->IsDropDownVisible());
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    Core().SetCurrentCell(4, 1);
    EXPECT_EQ(Value(2, 1), "1");
    EXPECT_TRUE(Core().SetControlTextRowCol(3, 1, "Output", GX_UPDATENOW, nullptr));
    EXPECT_EQ(Value(3, 1), "1");
}

TEST_F(TabbedList, KeysOpenMoveAndChoose) {
    Core().SetCurrentCell(1, 1);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Control()->IsDropDownVisible());
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Control()->IsDropDownVisible());
    Core().SetCurrentCell(2, 1);
    EXPECT_EQ(Value(1, 1), "2");
    // F4 opens as well; closed, the arrows are the grid's.
    Core().SetCurrentCell(1, 1);
    Key(Qt::Key_F4);
    EXPECT_TRUE(Control()->IsDropDownVisible());
    Key(Qt::Key_F4);
    EXPECT_FALSE(Control()->IsDropDownVisible());
    EXPECT_FALSE(Control()->ProcessKeys(fw::WM_KEYDOWN, fw::VK_DOWN, 1, 0));
}

TEST_F(TabbedList, EscapeClosesAndDiscardsTheChoice) {
    Open(1, 1);
    Key(Qt::Key_Home);
    EXPECT_EQ(Control()->GetList()->GetCurSel(), 0);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Control()->IsDropDownVisible());
    EXPECT_FALSE(Control()->GetModify());
    Core().SetCurrentCell(2, 1);
    EXPECT_EQ(Value(1, 1), "3");
}

TEST_F(TabbedList, AClickOutsideClosesKeepsTheChoiceAndReachesTheGrid) {
    Open(1, 1);
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);  // "Port"
    Open(1, 1);
    const fw::Rect other = Cell(4, 2);
    Click({other.left + 5, other.top + 5});
    EXPECT_FALSE(Control()->IsDropDownVisible());
    ROWCOL row, col;
    ASSERT_TRUE(Core().GetCurrentCell(row, col));
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(col, 2u);
    EXPECT_EQ(Value(1, 1), "2");
}

TEST_F(TabbedList, TypingSelectsTheNextLineBeginningWithTheCharacter) {
    Core().SetCurrentCell(1, 1);
    QTest::keyClick(wnd_.get(), 'p');
    EXPECT_EQ(Control()->GetCurSel(), 0);  // after "Universe": from the start
    QTest::keyClick(wnd_.get(), 'p');
    EXPECT_EQ(Control()->GetCurSel(), 1);
    QTest::keyClick(wnd_.get(), '(');  // no line begins with it: nothing changes, no list
    EXPECT_EQ(Control()->GetCurSel(), 1);
    EXPECT_FALSE(Control()->IsDropDownVisible());
    Core().SetCurrentCell(2, 1);
    EXPECT_EQ(Value(1, 1), "2");
}

// The editable style completes what is typed from the lines' texts, selecting the completed
// part, and refuses a character that begins no line; a text cut back to a line's stores that
// line's key, and Escape brings back the stored value.
TEST_F(TabbedList, TheEditableStyleCompletesTypedText) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_TABBED_COMBOBOXWND)
        .SetChoiceList(kTabbedPorts)
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1")
        .SetValue(std::string("3"));
    Core().SetStyleRange(CGXRange(2, 1, 3, 1), &s);
    auto* c = static_cast<CGXTabbedComboBoxWnd*>(
        Core().GetRegisteredControl(GX_IDS_CTRL_TABBED_COMBOBOXWND));
    Core().SetCurrentCell(2, 1);
    QTest::keyClicks(wnd_.get(), "p");
    EXPECT_EQ(c->GetEditPart().GetText(), "Port A");
    std::string selected;
    c->GetSelectedText(selected);
    EXPECT_EQ(selected, "ort A");
    QTest::keyClicks(wnd_.get(), "x");  // begins no line: refused
    EXPECT_EQ(c->GetEditPart().GetText(), "Port A");
    QTest::keyClicks(wnd_.get(), "ort");
    Key(Qt::Key_Delete);  // the completed " A" goes
    EXPECT_EQ(c->GetEditPart().GetText(), "Port");
    Core().SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), "2");  // the key of "Port", not the text

    QTest::keyClicks(wnd_.get(), "p");  // over the stored "Universe"
    EXPECT_EQ(c->GetEditPart().GetText(), "Port A");
    Key(Qt::Key_Escape);
    Core().SetCurrentCell(2, 1);
    EXPECT_EQ(Value(3, 1), "3");
}

TEST_F(TabbedList, TitlesWidthsAndHiddenColumns) {
    CGXStyle s;
    s.SetUserAttribute(GX_IDS_UA_TABLIST_TITLES, "1")
        .SetUserAttribute(GX_IDS_UA_TABLIST_COLWIDTHS, "40, 0;80");
    Put(2, 1, "Key\tName\tNote\r\n1\tRed\tx\r\n2\tGreen\ty", "2", s);
    Open(2, 1);
    CGXTabbedComboBoxWnd* c = Control();
    EXPECT_EQ(c->GetList()->GetCount(), 2);  // the title line is no choice
    EXPECT_EQ(c->GetTitleText(), "Key\tName\tNote");
    ASSERT_NE(c->GetDropDown()->GetHeader(), nullptr);
    EXPECT_TRUE(c->GetDropDown()->GetHeader()->IsWindowVisible());
    EXPECT_EQ(c->GetColumnEdges(), (std::vector<int>{40, 40, 120}));
    EXPECT_EQ(c->GetItems()[0], "Red\t1\tRed\tx");
    Key(Qt::Key_Escape);

    CGXStyle hide;
    hide.SetUserAttribute(GX_IDS_UA_TABLIST_SHOWALLCOLS, "0");
    Put(3, 1, kTabbedPorts, "1", hide);
    Open(3, 1);
    const std::vector<int>& edges = c->GetColumnEdges();
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0], 0);  // only the text column keeps a width
    EXPECT_GT(edges[1], 0);
    EXPECT_EQ(edges[2], edges[1]);
}

TEST(TabbedRow, EdgesAreCheckedAgainstTheColumnCountAndFieldsFitTheirColumns) {
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        fw::DeviceContext dc(&image);
        const std::vector<int> edges = {50};  // fewer edges than the columns named
        GXDrawTabbedRow(dc, {0, 0, 200, 20}, "a\tb\tc\td", false, 0, 5, edges, 0x0000FF, 0xFFFFFF,
                        0x000000);
        dc.Flush();
    }
    EXPECT_EQ(image.pixel(48, 10) & 0xFFFFFF, 0xFF0000u);  // the one separator (red)
    int separators = 0;
    for (int x = 0; x < 200; ++x)
        if ((image.pixel(x, 0) & 0xFFFFFF) == 0xFF0000u)
            ++separators;
    EXPECT_EQ(separators, 1);
    // "c" and "d" have no column: nothing is drawn beyond the second one's text.
    int dark = 0;
    for (int x = 100; x < 200; ++x)
        for (int y = 0; y < 20; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    EXPECT_EQ(dark, 0);
}

TEST_F(TabbedList, GoldenCellAndOpenList) {
    CGXStyle s;
    s.SetUserAttribute(GX_IDS_UA_TABLIST_TITLES, "1");
    Put(2, 1, "Key\tName\tNote\r\n1\tRed\tx\r\n2\tGreen\ty\r\n3\tBlue\tz", "2", s);
    gxtest::ExpectGolden(RepaintAll(), "tabbed_inactive");
    Open(2, 1);
    gxtest::ExpectGolden(Paint(), "tabbed_active_cell");
    Control()->GetDropDown()->UpdateWindow();
    Control()->GetList()->UpdateWindow();
    Control()->GetDropDown()->GetHeader()->UpdateWindow();
    QImage popup(Control()->GetDropDown()->GetWindowRect().Width(),
                 Control()->GetDropDown()->GetWindowRect().Height(), QImage::Format_RGB32);
    popup.fill(Qt::black);
    Control()->GetDropDown()->render(&popup);
    gxtest::ExpectGolden(popup, "tabbed_list");
}

}  // namespace

namespace {

// The pop-up hands the hosted list's commands to its owner unchanged; a title bar without
// column widths shows one title across the whole bar.
TEST(GridCombo, ListCommandsReachTheOwnerAndATitleWithoutWidthsSpansTheBar) {
    class Owner : public fw::Window {
    public:
        fw::WPARAM w = 0;
        fw::LPARAM l = 0;

    protected:
        bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override {
            w = wParam;
            l = lParam;
            return true;
        }
    } owner;
    owner.Create(nullptr, {0, 0, 200, 100}, 0, fw::WS_VISIBLE);
    CGXGridCombo popup;
    ASSERT_TRUE(popup.Create(&owner));
    auto list = std::make_unique<CGXComboListBox>();
    list->Create(&popup, {0, 0, 1, 1}, 77);
    const fw::LPARAM from = static_cast<fw::LPARAM>(list->Handle().value);
    popup.SetListWnd(std::move(list));
    popup.SendMessage(fw::WM_COMMAND, (1u << 16) | 77u, from);
    EXPECT_EQ(owner.w, (1u << 16) | 77u);
    EXPECT_EQ(owner.l, from);

    CGXTabbedLBoxHeader* header = popup.ShowHeader(18);
    header->SetTitles("One\tTwo", 0, {});
    popup.Open({0, 0, 120, 60});
    header->UpdateWindow();
    const QImage image = header->BackingImage().copy();
    int dark = 0;  // the text of "One" lies in the middle, "Two" nowhere
    for (int x = 0; x < image.width(); ++x)
        for (int y = 2; y < image.height() - 2; ++y)
            if (qGray(image.pixel(x, y)) < 90)
                ++dark;
    EXPECT_GT(dark, 0);
    for (int y = 2; y < image.height() - 2; ++y)
        EXPECT_GT(qGray(image.pixel(image.width() - 4, y)), 90);  // no edge of a second cell
    popup.Close();
}

}  // namespace
