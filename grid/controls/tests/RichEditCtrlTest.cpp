// Rich-text cells in a real grid with real keys: typing into a cell replaces its value with an
// escaped document, editing keeps the formats of the runs and stores on Enter (Escape keeps the
// value), a character ValidateText refuses is dropped, the maximum length counts characters,
// the row grows with AutoSize and shrinks no lower than it began, and inactive cells draw the
// document.
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/controls/GXRichText.h"
#include "grid/controls/tests/ControlFixture.h"
#include "testsupport/DoubleClick.h"

#include <QTest>

namespace {

using gxtest::ControlFixture;

constexpr const char* kBold = "{\\rtf1{\\b Bold} plain}";

// A cell control that refuses digits.
class NoDigits : public CGXRichEditCtrl {
public:
    using CGXRichEditCtrl::CGXRichEditCtrl;
    bool ValidateText(const std::string& text) override {
        return text.find_first_of("0123456789") == std::string::npos;
    }
    void OnInvalidChar(const std::string& c) override { refused += c; }
    std::string refused;
};
constexpr unsigned kNoDigits = 40001;

class RichCell : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        Core().RegisterControl(kNoDigits, std::make_unique<NoDigits>(&Core()));
        Core().SetRowCount(5);
        Core().SetColCount(2);
        Core().SetColWidth(1, 2, 150);
        Core().SetRowHeight(1, 5, 22);
        Put(1, 1, GX_IDS_CTRL_RICHEDIT, kBold);
        Put(2, 1, GX_IDS_CTRL_RICHEDIT, "");
        Put(3, 1, kNoDigits, "");
        Paint();
    }
    void Put(ROWCOL row, ROWCOL col, unsigned control, const char* value) {
        CGXStyle s;
        s.SetControl(static_cast<std::uint16_t>(control)).SetValue(std::string(value));
        Core().SetStyleRange(CGXRange(row, col), &s);
    }
    CGXRichEditCtrl& Control(unsigned id = GX_IDS_CTRL_RICHEDIT) {
        return static_cast<CGXRichEditCtrl&>(*Core().GetRegisteredControl(id));
    }
};

TEST_F(RichCell, TypingIntoACellReplacesItsValueWithAnEscapedDocument) {
    Core().SetCurrentCell(2, 1);
    Paint();
    Type("a{b}\\c");
    EXPECT_TRUE(Control().IsActive());
    std::string shown;
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "a{b}\\c");
    Key(Qt::Key_Return);
    EXPECT_FALSE(Control().IsActive());
    const std::string value = Value(2, 1);
    EXPECT_EQ(GXRichPlainText(value), "a{b}\\c") << value;
    EXPECT_NE(value.find("a\\{b\\}\\\\c"), std::string::npos) << value;
    std::string text;
    EXPECT_TRUE(Control().GetControlText(text, 2, 1, nullptr, *Style(2, 1)));
    EXPECT_EQ(text, "a{b}\\c");
    const std::string empty;
    EXPECT_FALSE(Control().GetControlText(text, 2, 1, &empty, *Style(2, 1)));
    EXPECT_EQ(text, "");
}

TEST_F(RichCell, EditingKeepsTheRunsFormatsAndEscapeKeepsTheValue) {
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    Type(" more");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Value(1, 1), kBold);

    Key(Qt::Key_End);
    Type("!");
    Key(Qt::Key_Return);
    const GXRichDocument doc = GXReadRichText(Value(1, 1));
    EXPECT_EQ(doc.PlainText(), "Bold plain!");
    ASSERT_FALSE(doc.paragraphs.empty());
    ASSERT_FALSE(doc.paragraphs[0].runs.empty());
    EXPECT_EQ(doc.paragraphs[0].runs[0].text, "Bold");
    EXPECT_TRUE(doc.paragraphs[0].runs[0].format.bold);
    EXPECT_FALSE(doc.paragraphs[0].runs.back().format.bold);
}

// Editing and storing a cell keeps every format its runs had, not only bold: italic,
// underline, strike-out, face, size and colour.
TEST_F(RichCell, EditingKeepsEveryFormatOfARun) {
    Put(4, 1, GX_IDS_CTRL_RICHEDIT,
        "{\\rtf1{\\fonttbl{\\f0 Courier New;}}{\\colortbl;\\red0\\green128\\blue0;}"
        "{\\i\\ul\\strike\\f0\\fs28\\cf1 Big} small}");
    Core().SetCurrentCell(4, 1);
    Paint();
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    Type("!");
    Key(Qt::Key_Return);
    const GXRichDocument doc = GXReadRichText(Value(4, 1));
    ASSERT_FALSE(doc.paragraphs.empty());
    ASSERT_FALSE(doc.paragraphs[0].runs.empty());
    EXPECT_EQ(doc.PlainText(), "Big small!");
    const GXRichRun& big = doc.paragraphs[0].runs[0];
    EXPECT_EQ(big.text, "Big") << Value(4, 1);
    EXPECT_TRUE(big.format.italic);
    EXPECT_TRUE(big.format.underline);
    EXPECT_TRUE(big.format.strikeOut);
    EXPECT_EQ(big.format.face, "Courier New");
    EXPECT_EQ(big.format.sizeTwips, 280);  // 14 points
    EXPECT_EQ(big.format.color, 0x008000u);
}

// A click edits the cell only when the grid's activation flags let clicks edit (a double
// click: the double-click flag), and the caret lands where the user clicked: before the first
// character at the left edge, behind the last at the right.
TEST_F(RichCell, AClickPutsTheCaretWhereTheUserClicked) {
    const fw::Rect c = Cell(1, 1);
    struct Case {
        unsigned flags;
        bool twice;
        int x;
        const char* result;
    };
    const Case cases[] = {
        {0x0, false, 3, "not edited"}, {0x1, false, 3, "0-0"}, {0x2, false, c.Width() - 5, "10-10"},
        {0x0, true, 3, "not edited"},  {0x8, true, 3, "0-0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.flags) + (k.twice ? " double " : " ") + std::to_string(k.x));
        Core().GetParam()->m_nActivateCell = k.flags;
        Core().SetCurrentCell(1, 1);
        Paint();
        const fw::Point at{c.left + k.x, (c.top + c.bottom) / 2};
        if (k.twice)
            ixo::testsupport::DoubleClick(wnd_.get(), At(at));
        else
            Click(at);
        QCoreApplication::processEvents();
        int start = -1, end = -1;
        if (Control().IsActive())
            Control().GetWindow()->GetSel(start, end);
        const std::string result =
            Control().IsActive() ? std::to_string(start) + "-" + std::to_string(end) : "not edited";
        EXPECT_EQ(result, k.result);
        Core().SetCurrentCell(4, 2);
    }
}

// Copying the selection of an edited cell puts its document, with the formats, on the
// clipboard next to its text; pasting it into another cell keeps the bold run, and pasting
// into the middle of a text keeps the text around it. Cutting takes the selection out.
TEST_F(RichCell, CopyCutAndPasteKeepTheFormats) {
    Core().SetCurrentCell(1, 1);
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    for (int i = 0; i < 8; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);  // "ld plain"
    Key(Qt::Key_C, Qt::ControlModifier);
    {
        const fw::Clipboard clip;
        EXPECT_EQ(clip.GetText().value_or(""), "ld plain");
        EXPECT_TRUE(clip.GetData(CGXRichEditCtrl::RichTextFormat()).has_value());
    }
    Core().SetCurrentCell(2, 1);
    Key(Qt::Key_End);
    Key(Qt::Key_V, Qt::ControlModifier);
    Core().SetCurrentCell(4, 1);
    const auto runs = [&](ROWCOL row) {
        std::string out;
        for (const GXRichParagraph& p : GXReadRichText(Value(row, 1)).paragraphs)
            for (const GXRichRun& run : p.runs) out += (run.format.bold ? "[b]" : "[ ]") + run.text;
        return out;
    };
    EXPECT_EQ(runs(2), "[b]ld[ ] plain");

    Put(2, 1, GX_IDS_CTRL_RICHEDIT, "{\\rtf1 one two}");
    Core().SetCurrentCell(2, 1);
    Key(Qt::Key_End);
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Left);  // before " two"
    Key(Qt::Key_V, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);  // " tw"
    Key(Qt::Key_X, Qt::ControlModifier);
    Core().SetCurrentCell(4, 1);
    EXPECT_EQ(runs(2), "[ ]one[b]ld[ ] plaino");
}

// A typed character that the control refuses is told (OnInvalidChar) and typed all the same,
// as the rich-text cell's rule has it; the cell's validation then refuses the text, so Enter
// keeps the cell and stores nothing until the character is taken out again.
TEST_F(RichCell, ARefusedCharacterIsToldAndTypedAllTheSame) {
    Core().SetCurrentCell(3, 1);
    Paint();
    Type("ab1c");
    auto& control = static_cast<NoDigits&>(Control(kNoDigits));
    std::string shown;
    control.GetCurrentText(shown);
    EXPECT_EQ(shown, "ab1c");
    EXPECT_EQ(control.refused, "1c");  // "c" too: the text it makes still holds the digit
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(3, 1), "");
    ROWCOL row = 0, col = 0;
    Core().GetCurrentCell(row, col);
    EXPECT_EQ(row, 3u);
    Key(Qt::Key_Left);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(GXRichPlainText(Value(3, 1)), "abc");
}

TEST_F(RichCell, TheMaximumLengthCountsCharacters) {
    CGXStyle limit;
    limit.SetMaxLength(3);
    Core().SetStyleRange(CGXRange(2, 1), &limit, gxApplyNew);
    ASSERT_TRUE(Core().SetControlTextRowCol(2, 1, "\xc3\xa9t\xc3\xa9s", GX_UPDATENOW, nullptr));
    EXPECT_EQ(GXRichPlainText(Value(2, 1)), "\xc3\xa9t\xc3\xa9");
    std::string text = "{}";
    ASSERT_TRUE(Control().ConvertControlTextToValue(text, 2, 1, nullptr));
    EXPECT_EQ(text, GXWrapPlainText("{}"));
}

TEST_F(RichCell, TheRowGrowsWithAutoSizeAndShrinksNoLowerThanItBegan) {
    CGXStyle grow;
    grow.SetAutoSize(true).SetAllowEnter(true);
    Core().SetStyleRange(CGXRange(2, 1), &grow, gxApplyNew);
    Core().SetCurrentCell(2, 1);
    Paint();
    Type("one");
    for (const char* line : {"two", "three", "four"}) {
        Key(Qt::Key_Return);
        Type(line);
    }
    Paint();
    const int grown = Core().GetRowHeight(2);
    EXPECT_GT(grown, 2 * 22);  // four lines need more than two rows
    EXPECT_LE(grown, wnd_->GetClientRect().bottom);
    const QImage shot = wnd_->grab().toImage();
    shot.save(QString(GRID_BUILD_DIR) + "/grid_controls_richedit_grown.png");
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Type("x");
    EXPECT_EQ(Core().GetRowHeight(2), 22);
    Key(Qt::Key_Return, Qt::ControlModifier);
}

TEST_F(RichCell, InactiveCellsDrawTheDocument) {
    Put(4, 1, GX_IDS_CTRL_RICHEDIT, "{\\rtf1\\qc{\\b\\cf1 Centred} {\\i red}}");
    Put(4, 2, GX_IDS_CTRL_RICHEDIT, "{\\rtf1 x}");
    Core().SetColWidth(2, 2, 1);  // too narrow: only the background
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_End);
    const QImage shot = RepaintAll();
    wnd_->grab().toImage().save(QString(GRID_BUILD_DIR) + "/grid_controls_richedit.png");
    const auto ink = [&](const fw::Rect& r) {
        int n = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x) n += qGray(shot.pixel(x, y)) < 120;
        return n;
    };
    EXPECT_GT(ink(Cell(4, 1)), 20);
    const fw::Rect c = Cell(4, 1);
    const fw::Rect leftHalf{c.left, c.top, c.left + c.Width() / 4, c.bottom};
    EXPECT_EQ(ink(leftHalf), 0) << "the text is centred";
    EXPECT_EQ(ink(Cell(2, 1)), 0) << "an empty value draws nothing";
}

// The cell's alignment and text colour are the document's defaults: a paragraph that keeps
// the default alignment and a run in the automatic colour show them, while editing (and so
// in what is stored after an edit) and when the cell is only drawn; a paragraph or run with
// its own alignment or colour keeps it.
TEST_F(RichCell, TheCellsAlignmentAndColourAreTheDocumentsDefaults) {
    struct Case {
        const char* value;
        fw::RichAlign align;
        std::uint32_t color;
    };
    const Case cases[] = {
        {"{\\rtf1 plain}", fw::RichAlign::Center, 0x0000FF},
        {"{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}\\pard\\qr\\cf1 own}", fw::RichAlign::Right,
         0x008000},
    };
    // Given to the column: a font, alignment or colour given to the cell itself goes into its
    // document instead.
    CGXStyle column;
    column.SetHorizontalAlignment(fw::DT_CENTER).SetTextColor(fw::Rgb(255, 0, 0));
    Core().SetStyleRange(CGXRange().SetCols(1, 1), &column);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Put(4, 1, GX_IDS_CTRL_RICHEDIT, c.value);
        Core().SetCurrentCell(4, 1);
        Paint();
        Key(Qt::Key_End);
        ASSERT_TRUE(Control().IsActive());
        auto* wnd = dynamic_cast<fw::RichEdit*>(Control().GetWnd());
        ASSERT_NE(wnd, nullptr);
        const std::vector<fw::RichParagraph> shown = wnd->GetContent();
        ASSERT_FALSE(shown.empty());
        ASSERT_FALSE(shown[0].runs.empty());
        EXPECT_EQ(shown[0].align, c.align);
        EXPECT_EQ(shown[0].runs[0].format.color, c.color);
        Type("!");
        Key(Qt::Key_Return);
        const GXRichDocument stored = GXReadRichText(Value(4, 1));
        ASSERT_FALSE(stored.paragraphs.empty());
        ASSERT_FALSE(stored.paragraphs[0].runs.empty());
        EXPECT_EQ(stored.paragraphs[0].runs[0].format.color, c.color) << Value(4, 1);
    }
    // Drawn without being edited: red ink, centred.
    Put(4, 1, GX_IDS_CTRL_RICHEDIT, "{\\rtf1 plain}");
    Core().SetCurrentCell(1, 1);
    const QImage shot = RepaintAll();
    wnd_->grab().toImage().save(QString(GRID_BUILD_DIR) + "/grid_controls_richedit_defaults.png");
    const fw::Rect cell = Cell(4, 1);
    int red = 0, redLeft = 0;
    for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
        for (int x = cell.left + 1; x < cell.right - 1; ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100) {
                ++red;
                redLeft += x < cell.left + cell.Width() / 4;
            }
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(redLeft, 0) << "centred";
}

// A font applied to the edited cell formats only the selection; applied to another cell it
// formats the whole document and no font is stored in the cell's style.
TEST_F(RichCell, AFontGoesIntoTheDocumentNotIntoTheStyle) {
    CGXStyle bold;
    bold.SetFont(CGXFont().SetWeight(fw::FW_BOLD)).SetHorizontalAlignment(fw::DT_RIGHT);
    Put(4, 1, GX_IDS_CTRL_RICHEDIT, "{\\rtf1 one two}");
    ASSERT_TRUE(Core().SetStyleRange(CGXRange(4, 1), &bold, gxApplyNew));
    GXRichDocument doc = GXReadRichText(Value(4, 1));
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_EQ(doc.paragraphs[0].align, GXRichAlign::Right);
    for (const GXRichRun& run : doc.paragraphs[0].runs) EXPECT_TRUE(run.format.bold) << run.text;
    EXPECT_LT(Style(4, 1)->GetFont().GetWeight(), 700);
    EXPECT_NE(Style(4, 1)->GetHorizontalAlignment(), fw::DT_RIGHT);

    Put(4, 1, GX_IDS_CTRL_RICHEDIT, "{\\rtf1 one two}");
    Core().SetCurrentCell(4, 1);
    Paint();
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(Core().SetStyleRange(CGXRange(4, 1), &bold, gxApplyNew));
    EXPECT_TRUE(Control().GetModify());
    Key(Qt::Key_Return);
    doc = GXReadRichText(Value(4, 1));
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    ASSERT_EQ(doc.paragraphs[0].runs.size(), 2u);
    EXPECT_FALSE(doc.paragraphs[0].runs[0].format.bold);
    EXPECT_EQ(doc.paragraphs[0].runs[1].text, "two");
    EXPECT_TRUE(doc.paragraphs[0].runs[1].format.bold);
}

// The formats are read back into a style: of the edited cell's selection, of another cell's
// whole document.
TEST_F(RichCell, FormatsAreReadBackIntoAStyle) {
    CGXStyle boldRight;
    boldRight.SetFont(CGXFont().SetWeight(fw::FW_BOLD)).SetHorizontalAlignment(fw::DT_RIGHT);
    Put(4, 1, GX_IDS_CTRL_RICHEDIT, "{\\rtf1 one two}");
    ASSERT_TRUE(Core().SetStyleRange(CGXRange(4, 1), &boldRight, gxApplyNew));
    std::unique_ptr<CGXStyle> other = Style(4, 1);
    ASSERT_TRUE(Control().ComposeCurrentValue(4, 1, *other));
    EXPECT_EQ(other->GetFont().GetWeight(), 700);
    EXPECT_EQ(other->GetHorizontalAlignment(), fw::DT_RIGHT);

    Core().SetCurrentCell(1, 1);  // "Bold" in bold, " plain" not
    Paint();
    Key(Qt::Key_Home);
    ASSERT_TRUE(Control().IsActive());
    struct Case {
        Qt::Key from;
        Qt::Key step;
        int weight;
    };
    for (const Case c :
         {Case{Qt::Key_Home, Qt::Key_Right, 700}, {Qt::Key_End, Qt::Key_Left, 400}}) {
        Key(c.from);
        Key(c.step, Qt::ShiftModifier);
        Key(c.step, Qt::ShiftModifier);
        std::unique_ptr<CGXStyle> edited = Style(1, 1);
        ASSERT_TRUE(Control().ComposeCurrentValue(1, 1, *edited));
        EXPECT_EQ(edited->GetFont().GetWeight(), c.weight);
        EXPECT_EQ(GXRichPlainText(edited->GetValue()), "Bold plain");  // the edited document
    }
}

}  // namespace
