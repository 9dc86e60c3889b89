// Keys typed into masked and password cells of a grid started as a program starts it: Delete
// and Backspace take the character they point at and move the rest up over the literals,
// typing inserts or overwrites at the caret, and Enter stores the typed characters alone;
// password cells stay masked wherever they are drawn or copied, however often one is edited.
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXMaskControl.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace mask_and_password_keys {

class MaskAndPasswordKeys : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid(); }
    // Keys written as one character each: H Home, E End, > Right, D Delete,
    // B Backspace, I Insert, S Shift+Right (selects one more character); any other character
    // is typed.
    void Press(const std::string& keys) {
        static const std::map<char, std::pair<Qt::Key, Qt::KeyboardModifiers>> named = {
            {'H', {Qt::Key_Home, Qt::NoModifier}},      {'E', {Qt::Key_End, Qt::NoModifier}},
            {'>', {Qt::Key_Right, Qt::NoModifier}},     {'D', {Qt::Key_Delete, Qt::NoModifier}},
            {'B', {Qt::Key_Backspace, Qt::NoModifier}}, {'I', {Qt::Key_Insert, Qt::NoModifier}},
            {'S', {Qt::Key_Right, Qt::ShiftModifier}},
        };
        for (const char k : keys) {
            if (auto it = named.find(k); it != named.end())
                Key(it->second.first, it->second.second);
            else
                TypeText(std::string(1, k));
        }
    }
};

CGXStyle Masked(const char* mask) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_MASKEDIT).SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, mask);
    return s;
}

// Under "###-##" the positions 0 to 2 and 4 to 5 take digits and 3 shows the hyphen; Home
// opens the cell with the caret on position 0 and Right steps over the hyphen. Delete takes
// the character at the caret, Backspace the one before it (the one before the hyphen when the
// caret stands behind it), either of them the selected characters, and what follows moves up input
// position by input position, the freed tail showing prompts. A typed digit is inserted at the
// caret and pushes the rest on over the hyphen; after Insert it overwrites the digit at the caret
// instead.
TEST_F(MaskAndPasswordKeys, DeleteBackspaceAndTypingInAMaskedCell) {
    struct Case {
        const char* value;
        const char* keys;
        const char* editing;
        const char* stored;
    };
    const Case cases[] = {
        {"12345", "HD", "234-5_", "2345"},
        {"12345", "H>D", "134-5_", "1345"},
        {"12345", "H>>>D", "123-5_", "1235"},
        {"12345", "H>>>>D", "123-4_", "1234"},
        {"12345", "H>>>B", "124-5_", "1245"},
        {"12345", "H>>>>B", "123-5_", "1235"},
        {"12345", "EB", "123-4_", "1234"},
        {"12345", "HB", "123-45", "12345"},  // nothing before the first input position
        {"12345", "HSSB", "345-__", "345"},  // a selection: its characters go
        {"12345", "H>SSD", "145-__", "145"},
        {"1234", "H>9", "192-34", "19234"},
        {"1234", "H>>>9", "123-94", "12394"},
        {"12345", "HI>9I", "193-45", "19345"},  // overwrite, then insert mode again
        {"12345", "H>>>I9I", "123-95", "12395"},
        // Overwriting goes on behind the character it wrote, over the hyphen as well.
        {"12345", "HI>98I", "198-45", "19845"},
        {"12345", "H>>I98I", "129-85", "12985"},
        {"12", "E3", "123-__", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.keys);
        Put(2, 1, Masked("###-##"), c.value);
        wnd_->SetCurrentCell(2, 1);
        Press(c.keys);
        EXPECT_EQ(Editing(), c.editing);
        Key(Qt::Key_Return);
        EXPECT_EQ(Stored(2, 1), c.stored);
        EXPECT_EQ(Shown(2, 1), c.editing);
        wnd_->SetCurrentCell(4, 2);
    }
}

// What was typed is stored when the user leaves the cell by a key or a click, not only by
// Enter: the typed characters alone, without the literals and the prompts.
TEST_F(MaskAndPasswordKeys, AMaskedEditIsStoredOnLeavingTheCell) {
    struct Case {
        const char* how;
        Qt::Key key;
    };
    for (const Case& c : {Case{"Tab", Qt::Key_Tab}, Case{"Up", Qt::Key_Up},
                          Case{"Down", Qt::Key_Down}, Case{"click", Qt::Key_unknown}}) {
        SCOPED_TRACE(c.how);
        Put(2, 1, Masked("(##) #"), "");
        wnd_->SetCurrentCell(2, 1);
        TypeText("471");  // the 1 goes over ") " to the last input position
        EXPECT_EQ(Editing(), "(47) 1");
        if (c.key != Qt::Key_unknown) {
            Key(c.key);
        } else {
            const fw::Rect r = wnd_->CalcRectFromRowCol(4, 2);
            QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            QApplication::processEvents();
        }
        EXPECT_FALSE(wnd_->IsCurrentCell(2, 1));
        EXPECT_EQ(Stored(2, 1), "471");
        EXPECT_EQ(Shown(2, 1), "(47) 1");
        wnd_->SetCurrentCell(4, 2);
    }
}

// Typed letters are stored in the case their position asks for, an escaped placeholder is a
// literal that is shown and never stored, and a prompt of the cell's own marks the empty
// positions.
TEST_F(MaskAndPasswordKeys, CaseLiteralsAndPromptOfTypedCharacters) {
    CGXStyle s = Masked("UL\\#A#");
    s.SetUserAttribute(GX_IDS_UA_INPUTPROMPT, "*");
    Put(2, 1, s, "");
    wnd_->SetCurrentCell(2, 1);
    TypeText("aBc");  // "a" and "B" to U and L; "c" to A
    EXPECT_EQ(Editing(), "Ab#c*");
    TypeText("x");  // no letter under #
    EXPECT_EQ(Editing(), "Ab#c*");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 1), "Abc");
    EXPECT_EQ(Shown(2, 1), "Ab#c*");
}

// Left at the first position and Right behind the last character leave the cell for its
// neighbour, and what was typed is stored; inside the text they only move the caret.
TEST_F(MaskAndPasswordKeys, LeftAtTheStartAndRightAtTheEndLeaveTheCell) {
    struct Case {
        const char* keys;
        Qt::Key leave;
        ROWCOL col;
        const char* stored;
    };
    const Case cases[] = {
        {"H9<", Qt::Key_Left, 1, "91234"},  // "912-34": one Left to position 0, then out
        {"E5", Qt::Key_Right, 3, "12345"},  // "123-45" with the caret behind the 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Put(2, 2, Masked("###-##"), "1234");
        wnd_->SetCurrentCell(2, 2);
        for (const char k : std::string(c.keys)) {
            if (k == '<')
                Key(Qt::Key_Left);
            else
                Press(std::string(1, k));
        }
        EXPECT_TRUE(wnd_->IsCurrentCell(2, 2));
        Key(c.leave);
        EXPECT_TRUE(wnd_->IsCurrentCell(2, c.col));
        EXPECT_EQ(Stored(2, 2), c.stored);
        wnd_->SetCurrentCell(4, 2);
    }
}

// A typed character moves the ones behind it on without checking them again, so a digit can
// come to stand under "?": such an entry keeps the cell current, silently, and is not stored;
// Escape gives the cell its value back.
TEST_F(MaskAndPasswordKeys, AnEntryTheMaskRefusesKeepsTheCellCurrent) {
    started_grid::Boxes boxes;
    Put(2, 1, Masked("#?"), "5");
    wnd_->SetCurrentCell(2, 1);
    Press("H2");
    EXPECT_EQ(Editing(), "25");  // the 5 now under "?"
    Key(Qt::Key_Return);
    EXPECT_TRUE(wnd_->IsCurrentCell(2, 1));
    Key(Qt::Key_Down);
    EXPECT_TRUE(wnd_->IsCurrentCell(2, 1));
    EXPECT_EQ(Stored(2, 1), "5");
    EXPECT_TRUE(boxes.texts.empty());
    Key(Qt::Key_Escape);
    Key(Qt::Key_Down);
    EXPECT_TRUE(wnd_->IsCurrentCell(3, 1));
    EXPECT_EQ(Stored(2, 1), "5");
}

// A masked cell without a mask takes any characters, as many as its maximum length allows.
TEST_F(MaskAndPasswordKeys, WithoutAMaskTheMaximumLengthLimitsTyping) {
    CGXStyle s = Masked("");
    s.SetMaxLength(4);
    Put(2, 1, s, "");
    wnd_->SetCurrentCell(2, 1);
    TypeText("ab-def");
    EXPECT_EQ(Editing(), "ab-d");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 1), "ab-d");
    EXPECT_EQ(Shown(2, 1), "ab-d");
}

// The bytes of the mask's own clipboard format "GX_MASKDATA", as another program reads them:
// the typed characters (a space for an empty position inside them) and a terminating zero.
// Copying a cell that is not being edited puts its whole value there, trailing blanks trimmed;
// copying while editing the selected positions' characters, literals left out.
TEST_F(MaskAndPasswordKeys, TheMaskDataFormatCarriesTheTypedCharacters) {
    const fw::ClipFormat format = fw::RegisterClipboardFormat("GX_MASKDATA");
    const auto bytes = [format] {
        const auto data = fw::Clipboard().GetData(format);
        return data ? *data : std::vector<std::uint8_t>{};
    };
    const auto zeroEnded = [](const std::string& s) {
        std::vector<std::uint8_t> v(s.begin(), s.end());
        v.push_back(0);
        return v;
    };
    Put(2, 1, Masked("###-##"), "1 3");  // shown "1_3-__"
    wnd_->SetCurrentCell(2, 1);
    PutOnClipboard("before");
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(bytes(), zeroEnded("1 3"));

    Put(2, 1, Masked("###-##"), "12345");
    wnd_->SetCurrentCell(4, 2);
    wnd_->SetCurrentCell(2, 1);
    Press("H>SSS");  // positions 1 to 3: "23-"
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(bytes(), zeroEnded("23"));
}

// A character outside the basic plane (two units in the editor's text) takes one position
// of the mask like any other: typing goes on in the next position, End goes behind the last
// character and Backspace takes that one.
TEST_F(MaskAndPasswordKeys, ACharacterOutsideTheBasicPlaneTakesOnePosition) {
    const std::string smile = "\xF0\x9F\x98\x80";
    Put(2, 1, Masked("&&&&"), "");
    wnd_->SetCurrentCell(2, 1);
    TypeText(smile + "ab");
    EXPECT_EQ(Editing(), smile + "ab_");
    Press("HEB");
    EXPECT_EQ(Editing(), smile + "a__");
    Press("c");
    EXPECT_EQ(Editing(), smile + "ac_");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 1), smile + "ac");
}

CGXStyle Password() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_PASSWORD);
    return s;
}

// Editing a password cell hides nothing less afterwards: the edited cell and the others are
// still drawn and copied as mask characters only, one per character, while the cells keep
// their clear texts.
TEST_F(MaskAndPasswordKeys, PasswordCellsStayMaskedAfterOneIsEdited) {
    Put(1, 1, Password(), "abc");
    Put(2, 1, Password(), "s3cret");
    wnd_->SetCurrentCell(1, 1);
    Key(Qt::Key_End);
    TypeText("d");
    Key(Qt::Key_Return);
    wnd_->SetCurrentCell(1, 1);  // the cell current again, not edited
    EXPECT_EQ(Stored(1, 1), "abcd");
    EXPECT_EQ(Stored(2, 1), "s3cret");
    EXPECT_EQ(Shown(1, 1), "****");
    EXPECT_EQ(Shown(2, 1), "******");

    // A text copy of both cells carries the mask characters only.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    const std::string copied = fw::Clipboard().GetText().value_or("");
    EXPECT_EQ(copied.find("abc"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("s3cret"), std::string::npos) << copied;
    EXPECT_NE(copied.find("****"), std::string::npos) << copied;
}

}  // namespace mask_and_password_keys
