// The one-to-one and range patch dialogs typed into with real keys: their defaults, every
// refused value with its message and the field that gets the focus, the confirmation, and
// the EDMX address form both share.
#include <QLineEdit>
#include <QTimer>

#include "editor/ui/EdmxAddress.h"
#include "editor/ui/OneToOnePatchDlg.h"
#include "editor/ui/RangePatchDlg.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/dialogs/MessageBox.h"

namespace tessaly::test {
namespace {

// The parser takes a decimal address or a universe/channel pair, universes 1 to 64 and channels 1
// to 512, read as (universe − 1) × 512 + channel: "2/1" gives 513 and "64/512" gives 32768.
// Decimal text is not capped at 32767, since "40000" parses; the dialogs below refuse such values
// themselves.
TEST(EdmxAddress, DecimalOrUniverseSlashChannel) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", 1},
        {"0", 0},
        {"32767", 32767},
        {"40000", 40000},
        {"2/1", 513},
        {"1/512", 512},
        {"64/512", 32768},
        {"65/1", std::nullopt},
        {"1/513", std::nullopt},
        {"2/0", std::nullopt},
        {"0/5", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"1/2/3", std::nullopt},
        {"12a", std::nullopt},
        {"-5", std::nullopt},
        {"99999999999", std::nullopt},
    };
    // Streaming the text into each expectation names the failing case.
    for (const auto& [text, address] : cases) EXPECT_EQ(ParseEdmxAddress(text), address) << text;
}

class PatchParameters : public TessalyFixture {
protected:
    void SetUp() override { Start(); }
    // Dialog items are containers, so the QLineEdit that takes the keys is reached through the
    // item's focus proxy.
    QLineEdit* Line(fw::Dialog& dlg, unsigned id) {
        return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->focusProxy());
    }
    // Replaces the field's text by typing, then presses Enter; returns the boxes shown.
    std::vector<fw::MessageBoxRequest> TypeAndEnter(fw::Dialog& dlg, unsigned id, const char* text,
                                                    int answer = fw::IDCANCEL) {
        // Selecting all and deleting first makes the typed text replace the field's old value
        // instead of joining it.
        Line(dlg, id)->selectAll();
        QTest::keyClick(Line(dlg, id), Qt::Key_Delete);
        QTest::keyClicks(Line(dlg, id), text);
        // The answers are set before Return so that any box raised by Enter is answered at once;
        // the default Cancel turns down a confirmation and leaves the dialog open for the next
        // case.
        fw::ScopedMessageBoxAnswers boxes({answer});
        QTest::keyClick(Line(dlg, id), Qt::Key_Return);
        return boxes.asked;
    }
};

TEST_F(PatchParameters, OneToOneRefusesStartsWithoutRoomAndAsksFirst) {
    COneToOnePatchDlg dlg(&Frame());
    // A zero-delay timer runs the lambda inside DoModal's own event loop, once the dialog is
    // shown; an ASSERT there ends only the lambda.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(ShownDialog<COneToOnePatchDlg>(), nullptr);
        QLineEdit* edmx = Line(dlg, IDC_ONE_TO_ONE_EDMX);
        EXPECT_EQ(edmx->text(), "1");
        EXPECT_EQ(edmx->selectedText(), "1");
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ONE_TO_ONE_APPEND), fw::BST_UNCHECKED);
        // "32257" parses, but its 512 channels would end on 32768, one past the last address, so
        // it gets the range message rather than the invalid one.
        for (const char* bad : {"0", "2/0", "65/1", "32257"}) {
            const auto asked = TypeAndEnter(dlg, IDC_ONE_TO_ONE_EDMX, bad);
            ASSERT_EQ(asked.size(), 1u) << bad;
            EXPECT_EQ(asked[0].text, std::string(bad) == "32257"
                                         ? "DMX value range is beyond EDMX range.  Please enter "
                                           "lower EDMX Start Address."
                                         : "EDMX value is invalid.")
                << bad;
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.focusWidget(), edmx);
            // After a refusal the bad text is left selected, so the next keys replace it.
            EXPECT_EQ(edmx->selectedText().toStdString(), bad);
        }
        // The last start with room: asked first; Cancel keeps the dialog open.
        auto asked = TypeAndEnter(dlg, IDC_ONE_TO_ONE_EDMX, "63/1", fw::IDCANCEL);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, "Are you sure you want to do this One to One patch?");
        EXPECT_EQ(asked[0].caption, "warning");
        EXPECT_EQ(asked[0].type, fw::MB_OKCANCEL | fw::MB_ICONEXCLAMATION);
        EXPECT_TRUE(dlg.isVisible());
        // This click turns on the append box, which m_bAppend confirms after the dialog closes.
        QTest::mouseClick(dlg.GetDlgItem(IDC_ONE_TO_ONE_APPEND)->focusProxy(), Qt::LeftButton);
        Screenshot(dlg, "tessaly-one-to-one");
        // 32256 + 511 = 32767, the last address, so this start is accepted, and OK on the
        // confirmation closes the dialog.
        TypeAndEnter(dlg, IDC_ONE_TO_ONE_EDMX, "32256", fw::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.m_nEdmxStart, 32256);
    EXPECT_TRUE(dlg.m_bAppend);
}

TEST_F(PatchParameters, RangeChecksEachFieldInTurn) {
    CRangePatchDlg dlg(&Frame());
    QTimer::singleShot(0, [&] {
        ASSERT_NE(ShownDialog<CRangePatchDlg>(), nullptr);
        EXPECT_EQ(Line(dlg, IDC_RANGE_DMX_START)->selectedText(), "1");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_RANGE_DMX_END), "512");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_RANGE_EDMX), "1");
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RANGE_APPEND), fw::BST_CHECKED);
        struct Case {
            unsigned field;
            const char* text;
            const char* message;
            unsigned focus;
        };
        // The fields keep their values from one case to the next, so each case is checked against
        // the start, end and EDMX left by the cases before it; "32768" is refused as invalid even
        // with DMX 1 to 512, before any range check.
        const Case cases[] = {
            {IDC_RANGE_EDMX, "1/513", "EDMX value is invalid.", IDC_RANGE_EDMX},
            {IDC_RANGE_EDMX, "32768", "EDMX value is invalid.", IDC_RANGE_EDMX},
            {IDC_RANGE_EDMX, "1", nullptr, 0},
            {IDC_RANGE_DMX_START, "0", "DMX Start value is invalid.", IDC_RANGE_DMX_START},
            {IDC_RANGE_DMX_START, "20", nullptr, 0},
            {IDC_RANGE_DMX_END, "513", "DMX End valus is invalid.", IDC_RANGE_DMX_END},
            {IDC_RANGE_DMX_END, "10", "DMX End value cannot be less than DMX Start Value.",
             IDC_RANGE_DMX_END},
            {IDC_RANGE_DMX_END, "512", nullptr, 0},
            // DMX 20 to 512 from 32275 ends on 32767, the last address; one further is refused.
            {IDC_RANGE_EDMX, "32275", "Are you sure you want to do this range patch?", 0},
            {IDC_RANGE_EDMX, "32276",
             "DMX value range is beyond EDMX range.  Please enter lower EDMX Start Address.",
             IDC_RANGE_EDMX},
            {IDC_RANGE_EDMX, "32300",
             "DMX value range is beyond EDMX range.  Please enter lower EDMX Start Address.",
             IDC_RANGE_EDMX},
        };
        for (const Case& c : cases) {
            const auto asked = TypeAndEnter(dlg, c.field, c.text);
            // These cases set a valid value, or one that only asks for confirmation, for the cases
            // after them to build on.
            if (!c.message)
                continue;  // a value that stays for the next case (confirmation cancelled)
            ASSERT_FALSE(asked.empty()) << c.text;
            EXPECT_EQ(asked[0].text, c.message) << c.text;
            // A zero focus marks a confirmation, which moves no focus.
            if (c.focus) {  // a refusal puts the focus on the field to correct
                EXPECT_EQ(dlg.focusWidget(), Line(dlg, c.focus)) << c.text;
            }
        }
        Screenshot(dlg, "tessaly-range-patch");
        // 0 unpatches the range: accepted.
        const auto asked = TypeAndEnter(dlg, IDC_RANGE_EDMX, "0", fw::IDOK);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, "Are you sure you want to do this range patch?");
    });
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.m_nEdmxStart, 0);
    EXPECT_EQ(dlg.m_nDmxStart, 20);
    EXPECT_EQ(dlg.m_nDmxEnd, 512);
    EXPECT_TRUE(dlg.m_bAppend);
}

TEST_F(PatchParameters, EscapeCancels) {
    CRangePatchDlg dlg(&Frame());
    QTimer::singleShot(0, [&] {
        ASSERT_NE(ShownDialog<CRangePatchDlg>(), nullptr);
        // Escape in any field closes the dialog without checking the values.
        QTest::keyClick(Line(dlg, IDC_RANGE_EDMX), Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

}  // namespace
}  // namespace tessaly::test
