// Keys arrive as a key-down phase and a character phase with the codes programs expect.
#include "framework/tests/RecordingWindow.h"
#include "framework/window/KeyTranslator.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QTest>

namespace fw {
namespace {

using test::RecordingWindow;
using test::Seen;

// One row of the translation table: the Qt key, modifiers and text that go in, then the virtual
// key, the system flag, the character phase and the extended bit that must come out.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    unsigned vk;
    bool system;
    std::u32string chars;
    bool extended;
};

TEST(KeyTranslator, CodesAndCharacterPhase) {
    // Rows with empty text but a non-empty character phase (back tab, ctrl enter, ctrl z, alt
    // backspace) show that the character is worked out from the key and modifiers rather than
    // copied from the text. The delete row shows that text can also yield no character. The umlaut
    // row shows that a key with virtual key 0 still gets its character.
    const KeyCase cases[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, "a", 'A', false, U"a", false},
        {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", 'A', false, U"A", false},
        {"digit", Qt::Key_7, Qt::NoModifier, "7", '7', false, U"7", false},
        {"shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, "!", '1', false, U"!", false},
        {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", VK_TAB, false, U"\t", false},
        {"back tab", Qt::Key_Backtab, Qt::ShiftModifier, "", VK_TAB, false, U"\t", false},
        {"enter", Qt::Key_Return, Qt::NoModifier, "\r", VK_RETURN, false, U"\r", false},
        {"ctrl enter", Qt::Key_Return, Qt::ControlModifier, "", VK_RETURN, false, U"\n", false},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", VK_RETURN, false, U"\r", true},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", VK_BACK, false, U"\b", false},
        {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", VK_ESCAPE, false, U"\x1b", false},
        {"delete has no character", Qt::Key_Delete, Qt::NoModifier, "\x7f", VK_DELETE, false, U"",
         true},
        {"left", Qt::Key_Left, Qt::NoModifier, "", VK_LEFT, false, U"", true},
        {"shift right", Qt::Key_Right, Qt::ShiftModifier, "", VK_RIGHT, false, U"", true},
        {"ctrl down", Qt::Key_Down, Qt::ControlModifier, "", VK_DOWN, false, U"", true},
        {"page down", Qt::Key_PageDown, Qt::NoModifier, "", VK_NEXT, false, U"", true},
        {"f2", Qt::Key_F2, Qt::NoModifier, "", VkFunction(2), false, U"", false},
        {"f10 is a system key", Qt::Key_F10, Qt::NoModifier, "", VkFunction(10), true, U"", false},
        {"ctrl c", Qt::Key_C, Qt::ControlModifier, "\x03", 'C', false, U"\x03", false},
        {"ctrl z without text", Qt::Key_Z, Qt::ControlModifier, "", 'Z', false, U"\x1a", false},
        {"alt x", Qt::Key_X, Qt::AltModifier, "x", 'X', true, U"x", false},
        {"alt backspace", Qt::Key_Backspace, Qt::AltModifier, "", VK_BACK, true, U"\b", false},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, "5", VK_NUMPAD0 + 5, false, U"5", false},
        {"umlaut", Qt::Key_Adiaeresis, Qt::NoModifier, QString(QChar(0xE4)), 0, false, U"\u00e4",
         false},
    };
    for (const KeyCase& c : cases) {
        // Puts the row's name on any failure reported from this iteration.
        SCOPED_TRACE(c.name);
        // The braces give key, modifiers, text, repeat, release and scan code, as the calls in the
        // next test show. Here every stroke is a first press with scan code 0.
        const KeyStroke k = TranslateKey({c.key, c.mods, c.text, false, false, 0});
        EXPECT_EQ(k.vk, c.vk);
        EXPECT_EQ(k.system, c.system);
        EXPECT_EQ(k.chars, c.chars);
        // The lParam follows the Win32 keystroke layout. Bit 24 is the extended-key flag, the low
        // 16 bits hold a repeat count of 1, and bit 29 is set exactly when Alt is among the
        // modifiers.
        EXPECT_EQ((k.lParam >> 24) & 1, c.extended ? 1 : 0);
        EXPECT_EQ(k.lParam & 0xFFFF, 1);
        EXPECT_EQ((k.lParam >> 29) & 1, (c.mods & Qt::AltModifier) ? 1 : 0);
    }
}

TEST(KeyTranslator, RepeatAndReleaseBits) {
    const KeyStroke repeat = TranslateKey({Qt::Key_Down, Qt::NoModifier, "", true, false, 0});
    EXPECT_EQ((repeat.lParam >> 30) & 3, 1);  // was down before, still going down
    const KeyStroke up = TranslateKey({Qt::Key_Down, Qt::NoModifier, "", false, true, 0});
    // A release sets both bit 30 and bit 31, so the two-bit field reads 3, and it carries no
    // character.
    EXPECT_EQ((up.lParam >> 30) & 3, 3);
    EXPECT_TRUE(up.chars.empty());
    // The scan code of the platform (evdev numbering plus 8) lands in bits 16..23.
    const KeyStroke a = TranslateKey({Qt::Key_A, Qt::NoModifier, "a", false, false, 38});
    // Scan code 38 minus 8 gives 30.
    EXPECT_EQ((a.lParam >> 16) & 0xFF, 30);
}

class KeyWindowTest : public ::testing::Test {
protected:
    // Records only the six key message ids, so the exact counts below hold. Asking for Tab with
    // DLGC_WANTTAB makes Tab reach the window instead of going to focus navigation.
    void SetUp() override {
        w.only = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR};
        w.dlgCode = DLGC_WANTTAB;
        w.Create(nullptr, {0, 0, 200, 100}, 0, WS_VISIBLE);
    }
    // The key messages of one press without the key-ups and without the modifier keys' own
    // messages (pressing Shift is a WM_KEYDOWN of VK_SHIFT, as it should be).
    std::vector<Seen> Downs() const {
        std::vector<Seen> out;
        for (const Seen& s : w.seen) {
            const bool modifier = (s.id == WM_KEYDOWN || s.id == WM_SYSKEYDOWN) &&
                                  (s.w == VK_SHIFT || s.w == VK_CONTROL || s.w == VK_MENU);
            // Key-ups of both kinds are dropped too, so one press leaves its key-down followed by
            // any character messages.
            if (s.id != WM_KEYUP && s.id != WM_SYSKEYUP && !modifier)
                out.push_back(s);
        }
        return out;
    }
    RecordingWindow w;
};

TEST_F(KeyWindowTest, TypedTextComesAsKeyDownThenCharacterThenKeyUp) {
    QTest::keyClicks(&w, "Ab");
    // Two letters make six messages: down, character and up for each. The key-down carries the
    // upper-case virtual key even for 'b', while the character keeps the case that was typed.
    ASSERT_EQ(w.seen.size(), 6u);
    EXPECT_EQ(w.seen[0].id, WM_KEYDOWN);
    EXPECT_EQ(w.seen[0].w, WPARAM('A'));
    EXPECT_EQ(w.seen[1].id, WM_CHAR);
    EXPECT_EQ(w.seen[1].w, WPARAM('A'));
    EXPECT_EQ(w.seen[2].id, WM_KEYUP);
    EXPECT_EQ(w.seen[3].w, WPARAM('B'));
    EXPECT_EQ(w.seen[4].id, WM_CHAR);
    EXPECT_EQ(w.seen[4].w, WPARAM('b'));
}

TEST_F(KeyWindowTest, TabEnterAndArrowsWithShiftAndCtrl) {
    // For each key: the expected virtual key, the characters that must follow it, and whether
    // Shift and Ctrl must read as down while the key-down is handled.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        unsigned vk;
        std::vector<WPARAM> chars;
        bool shift, ctrl;
    };
    const Step steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, VK_TAB, {9}, false, false},
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN, {13}, false, false},
        {Qt::Key_Left, Qt::ShiftModifier, VK_LEFT, {}, true, false},
        {Qt::Key_Right, Qt::ControlModifier, VK_RIGHT, {}, false, true},
        {Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, VK_DOWN, {}, true, true},
        {Qt::Key_Up, Qt::NoModifier, VK_UP, {}, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.vk);
        // Cleared for each step so Downs sees only this step's press.
        w.seen.clear();
        bool shiftSeen = false, ctrlSeen = false;
        // Samples the modifier state during the key-down itself. Returning false leaves the
        // message untaken, so its character still follows.
        w.answer = [&](Message& m, LRESULT&) {
            if (m.id == WM_KEYDOWN) {
                shiftSeen = IsKeyDown(VK_SHIFT);
                ctrlSeen = IsKeyDown(VK_CONTROL);
            }
            return false;
        };
        QTest::keyClick(&w, s.key, s.mods);
        const auto downs = Downs();
        // One key-down plus one character per expected value: Tab gives 9, Enter gives 13, and the
        // arrows give none.
        ASSERT_EQ(downs.size(), 1 + s.chars.size());
        EXPECT_EQ(downs[0].id, WM_KEYDOWN);
        EXPECT_EQ(downs[0].w, s.vk);
        for (std::size_t i = 0; i < s.chars.size(); ++i) {
            EXPECT_EQ(downs[1 + i].id, WM_CHAR);
            EXPECT_EQ(downs[1 + i].w, s.chars[i]);
        }
        EXPECT_EQ(shiftSeen, s.shift);
        EXPECT_EQ(ctrlSeen, s.ctrl);
    }
}

TEST_F(KeyWindowTest, AltGivesTheSystemVariants) {
    QTest::keyClick(&w, Qt::Key_X, Qt::AltModifier);
    const auto downs = Downs();
    ASSERT_GE(downs.size(), 1u);
    // With Alt held, the key-down arrives as the system variant and its lParam carries the Alt
    // flag, the same bit 29 checked in the translator test.
    EXPECT_EQ(downs[0].id, WM_SYSKEYDOWN);
    EXPECT_EQ(downs[0].w, WPARAM('X'));
    EXPECT_TRUE(HIWORD(static_cast<std::uintptr_t>(downs[0].l)) & KF_ALTDOWN);
    EXPECT_EQ(w.seen.front().w, WPARAM(VK_MENU));  // Alt itself goes down as a system key
    // Both X and Alt come up as system key-ups.
    EXPECT_EQ(w.Of(WM_SYSKEYUP).size(), 2u);
}

TEST_F(KeyWindowTest, KeyDownThatTakesTheKeySuppressesTheCharacter) {
    // Taking the Q key-down (result 1, return true) must stop its character. W is not taken, so
    // only its character arrives, while both key-downs are still recorded.
    w.answer = [](Message& m, LRESULT& r) {
        if (m.id == WM_KEYDOWN && m.wParam == 'Q') {
            r = 1;
            return true;
        }
        return false;
    };
    QTest::keyClicks(&w, "qw");
    EXPECT_EQ(w.Of(WM_KEYDOWN).size(), 2u);
    ASSERT_EQ(w.Of(WM_CHAR).size(), 1u);
    EXPECT_EQ(w.Of(WM_CHAR)[0].w, WPARAM('w'));
}

TEST_F(KeyWindowTest, TabIsLeftToFocusNavigationUnlessTheWindowWantsIt) {
    // With no dialog code asking for keys, Tab never reaches the window. Asking for all keys lets
    // it through.
    w.dlgCode = 0;
    QTest::keyClick(&w, Qt::Key_Tab);
    EXPECT_TRUE(w.Of(WM_KEYDOWN).empty());
    w.dlgCode = DLGC_WANTALLKEYS;
    QTest::keyClick(&w, Qt::Key_Tab);
    EXPECT_EQ(w.Of(WM_KEYDOWN).size(), 1u);
}

// A window that draws its own text takes the input method: a composition comes as its start,
// each step (the composed text and the caret in it, in characters) and its end; what it commits
// comes as WM_IME_CHAR and then WM_CHAR, one whole character (a code point) at a time. The input
// method is told where the caret is. A window that did not ask gets nothing.
TEST(InputMethodWindow, CompositionStepsThenCommittedCharacters) {
    RecordingWindow w;
    w.only = {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR,
              WM_CHAR};
    std::vector<std::pair<std::string, int>> steps;  // preedit, cursor
    std::vector<std::string> results;
    // Copies each composition step out of the structure the message points to: the preedit, the
    // caret in characters and the committed result.
    w.answer = [&](Message& m, LRESULT&) {
        if (m.id == WM_IME_COMPOSITION) {
            const auto* c = reinterpret_cast<const ImeComposition*>(m.lParam);
            steps.emplace_back(c->preedit, c->cursor);
            results.push_back(c->result);
        }
        return false;
    };
    w.Create(nullptr, {0, 0, 200, 100}, 0, WS_VISIBLE);
    // Sends one input method event. A negative cursor adds no cursor attribute; a given one is
    // counted in UTF-16 units.
    const auto send = [&](const QString& preedit, int cursorUnits, const QString& commit) {
        QList<QInputMethodEvent::Attribute> attributes;
        if (cursorUnits >= 0)
            attributes.append({QInputMethodEvent::Cursor, cursorUnits, 1});
        QInputMethodEvent e(preedit, attributes);
        e.setCommitString(commit);
        QApplication::sendEvent(&w, &e);
    };
    send("ni", 2, "");
    EXPECT_TRUE(w.seen.empty());  // not asked for

    // Asking for the input method turns it on and places its caret, so the query must then report
    // it enabled.
    w.SetInputMethodEnabled(true);
    w.SetInputMethodCaret({30, 4, 31, 20});
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle);
    QApplication::sendEvent(&w, &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
    // The caret is given as left, top, right, bottom: 31 - 30 gives width 1 and 20 - 4 gives
    // height 16.
    EXPECT_EQ(query.value(Qt::ImCursorRectangle).toRect(), QRect(30, 4, 1, 16));

    // "😀" is two UTF-16 units: the caret behind it is one character in.
    send(QString::fromUtf8("\U0001F600n"), 2, "");
    // A commit with no preedit. Its text is three UTF-16 units but only two code points.
    send("", -1, QString::fromUtf8("\u4f60\U0001F600"));
    // The first step opens the composition, and the commit comes as one more step carrying the
    // result. Then comes one IME character and one character per code point, and the composition
    // ends.
    const std::vector<UINT> order{WM_IME_STARTCOMPOSITION,
                                  WM_IME_COMPOSITION,
                                  WM_IME_COMPOSITION,
                                  WM_IME_CHAR,
                                  WM_CHAR,
                                  WM_IME_CHAR,
                                  WM_CHAR,
                                  WM_IME_ENDCOMPOSITION};
    std::vector<UINT> seen;
    for (const Seen& s : w.seen) seen.push_back(s.id);
    EXPECT_EQ(seen, order);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], std::make_pair(std::string("\U0001F600n"), 1));
    EXPECT_EQ(results[0], "");
    EXPECT_EQ(steps[1].first, "");
    EXPECT_EQ(results[1], "\u4f60\U0001F600");
    const std::vector<Seen> chars = w.Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].w, WPARAM(0x4F60));
    // The second character arrives as its whole code point, not as two surrogate halves.
    EXPECT_EQ(chars[1].w, WPARAM(0x1F600));
}

}  // namespace
}  // namespace fw
