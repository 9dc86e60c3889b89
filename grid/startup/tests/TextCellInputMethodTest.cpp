// Text that comes from an input method (the composed text shown while it is composed, then the
// committed text) in the text cells of a grid started as a program starts it: the edit cell,
// which edits in a window of its own over the cell, and the editable combo-window cells, which
// have no edit window of their own (unlike a platform combo box: their edit part is drawn in
// the grid window, which keeps the keyboard) and so take the input method's steps there.
// The input method's steps are sent to the widget with the keyboard focus, as the platform's
// input method sends them. Every text cell's caret blinks at the platform's rate.
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"
#include "testsupport/EventLoopWait.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace text_cell_input_method {

using ixo::testsupport::PumpUntil;

constexpr unsigned kTextCells[] = {GX_IDS_CTRL_EDIT, GX_IDS_CTRL_CBS_DROPDOWN,
                                   GX_IDS_CTRL_TABBED_COMBOBOXWND};
// The tabbed combo-window cell takes only text that begins one of its lines (and completes it
// to that line): these lines let it take every text the tests type.
constexpr const char* kChoices =
    "Alpha\nAlpha\u4f60\nAlpha\u4f60\u597d\nAlphax\nAlphaxy\n\u4f60pha\nXpha\nBeta";
constexpr unsigned kComboCells[] = {GX_IDS_CTRL_CBS_DROPDOWN, GX_IDS_CTRL_TABBED_COMBOBOXWND};

class TextCellInputMethod : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({6, 3, 160, {0, 0, 560, 240}}); }
    void TearDown() override {
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
        started_grid::StartedGrid::TearDown();
    }
    // Row 2, column 1 holds "Alpha" in a cell of the control (at most `maxLength` characters
    // when it is not 0); the cell is clicked and made current.
    void Start(unsigned id, int maxLength = 0) {
        wnd_->SetCurrentCell(4, 3);
        CGXStyle s;
        s.SetControl(static_cast<std::uint16_t>(id))
            .SetChoiceList(kChoices)
            .SetValue(std::string("Alpha"));
        if (maxLength)
            s.SetMaxLength(static_cast<std::uint16_t>(maxLength));
        wnd_->SetStyleRange(CGXRange(2, 1), &s);
        const fw::Rect r = wnd_->CalcRectFromRowCol(2, 1);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 20, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        wnd_->UpdateWindow();
    }
    // One step of an input method: the text being composed (its caret behind it) and the text
    // it commits with this step.
    void InputMethod(const QString& preedit, const QString& commit = {}) {
        QList<QInputMethodEvent::Attribute> attributes;
        if (!preedit.isEmpty())
            attributes.append({QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1});
        QInputMethodEvent e(preedit, attributes);
        e.setCommitString(commit);
        QApplication::sendEvent(Focus(), &e);
        QApplication::processEvents();
        wnd_->UpdateWindow();
    }
    // What the input method asks of the widget with the focus, in grid-window coordinates for
    // the caret's rectangle.
    QVariant Query(Qt::InputMethodQuery query) {
        QWidget* focus = Focus();
        QInputMethodQueryEvent e(query);
        QApplication::sendEvent(focus, &e);
        const QVariant v = e.value(query);
        if (query == Qt::ImCursorRectangle)
            return v.toRect().translated(focus->mapTo(wnd_.get(), QPoint(0, 0)));
        return v;
    }
    std::string Value() { return wnd_->GetValueRowCol(2, 1); }
    void Leave() { Key(Qt::Key_Return); }
    // The cell as the screen shows it (the edit cell's window included), without the combo
    // button's column at the right.
    QImage CellShot() {
        wnd_->UpdateWindow();
        const fw::Rect r = wnd_->CalcRectFromRowCol(2, 1);
        return wnd_->grab().toImage().copy(r.left, r.top, r.Width() - 20, r.Height());
    }
    static std::vector<int> DarkColumns(const QImage& shot) {
        std::vector<int> columns;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 1; y < shot.height() - 1; ++y)
                if (qGray(shot.pixel(x, y)) < 100) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
    static bool SameColumns(const QImage& a, const QImage& b, int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < a.height(); ++y)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return false;
        return true;
    }
    // The caret, held still while the shots are taken (a blink would look like a change).
    void HoldCaret() { QGuiApplication::styleHints()->setCursorFlashTime(0); }

    const int flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
};

// "Alpha", End, a composition shown at the caret while the stored value stays, then "你"
// committed and the cell left: "Alpha你" is stored, in an edit cell as in a combo-window cell.
TEST_F(TextCellInputMethod, ComposedTextIsShownAtTheCaretAndTheCommitIsStored) {
    HoldCaret();
    for (const unsigned id : kTextCells) {
        SCOPED_TRACE(id);
        Start(id);
        Key(Qt::Key_End);
        ASSERT_TRUE(Query(Qt::ImEnabled).toBool());
        const QImage before = CellShot();
        const std::vector<int> dark = DarkColumns(before);
        ASSERT_FALSE(dark.empty());
        const int textEnd = dark.back();  // the caret behind "Alpha"

        InputMethod("ni");
        const QImage composing = CellShot();
        const QString name = QString("%1/grid_startup_ime_preedit_%2.png").arg(STARTUP_BUILD_DIR);
        composing.scaled(composing.width() * 3, composing.height() * 3).save(name.arg(id));
        // "Alpha" is drawn as it was; "ni" stands behind it.
        EXPECT_TRUE(SameColumns(before, composing, 0, textEnd - 2));
        const std::vector<int> now = DarkColumns(composing);
        const auto behind =
            std::count_if(now.begin(), now.end(), [&](int x) { return x > textEnd + 1; });
        EXPECT_GE(behind, 6);
        // The input method places its candidates at the caret, behind the composed text.
        const QRect caret = Query(Qt::ImCursorRectangle).toRect();
        const fw::Rect cell = wnd_->CalcRectFromRowCol(2, 1);
        EXPECT_GE(caret.center().x(), cell.left + now.back() - 3);
        EXPECT_LE(caret.center().x(), cell.left + now.back() + 3);
        EXPECT_GE(caret.top(), cell.top - 1);
        EXPECT_LE(caret.bottom(), cell.bottom + 1);
        EXPECT_EQ(Value(), "Alpha");

        InputMethod("", QString::fromUtf8("\u4f60"));
        Leave();
        EXPECT_EQ(Value(), "Alpha\u4f60");
    }
}

// The steps of a composition in an editable combo-window cell, each case from "Alpha": a
// commit takes the selection's place; a composition given up leaves the text and its selection
// as they were; a composition on a cell not yet edited replaces its text, as typing does.
TEST_F(TextCellInputMethod, ACommitTakesTheSelectionAndACancelledCompositionLeavesTheText) {
    const auto selectAl = [this] {
        Key(Qt::Key_Home);
        Key(Qt::Key_Right, Qt::ShiftModifier);
        Key(Qt::Key_Right, Qt::ShiftModifier);
    };
    const auto end = [this] { Key(Qt::Key_End); };
    const auto nothing = [] {};
    struct Case {
        const char* what;
        std::function<void()> before;
        std::vector<std::pair<const char*, const char*>> steps;  // preedit, commit
        const char* typed;                                       // then typed
        const char* stored;
    };
    const Case cases[] = {
        {"commit over a selection", selectAl, {{"", "\u4f60"}}, "", "\u4f60pha"},
        {"composed over a selection", selectAl, {{"ni", ""}, {"", "\u4f60"}}, "", "\u4f60pha"},
        {"given up at the end", end, {{"ni", ""}, {"", ""}}, "", "Alpha"},
        {"given up over a selection", selectAl, {{"ni", ""}, {"", ""}}, "X", "Xpha"},
        {"on a cell not edited", nothing, {{"ni", ""}, {"", "\u4f60pha"}}, "", "\u4f60pha"},
        {"committed in two steps",
         end,
         {{"n", ""}, {"", "\u4f60"}, {"h", ""}, {"", "\u597d"}},
         "",
         "Alpha\u4f60\u597d"},
    };
    for (const unsigned id : kComboCells) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(id));
            Start(id);
            c.before();
            for (const auto& [preedit, commit] : c.steps)
                InputMethod(QString::fromUtf8(preedit), QString::fromUtf8(commit));
            for (const char* t = c.typed; *t; ++t) QTest::keyClick(Focus(), *t);
            Leave();
            EXPECT_EQ(Value(), c.stored);
        }
    }
}

// A cell's maximum length counts characters: with 6, "Alpha" takes one more, whether it is
// committed by an input method ("你好" gives "Alpha你") or typed ("xy" gives "Alphax"); a
// pasted text that would make it longer is refused whole.
TEST_F(TextCellInputMethod, TheMaximumLengthCountsCharacters) {
    {
        fw::Clipboard clip;
        ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText("xy"));
    }
    const std::function<void()> commit = [this] {
        InputMethod("", QString::fromUtf8("\u4f60\u597d"));
    };
    const std::function<void()> type = [this] { QTest::keyClicks(Focus(), "xy"); };
    const std::function<void()> paste = [this] { Key(Qt::Key_V, Qt::ControlModifier); };
    const std::pair<const std::function<void()>*, const char*> cases[] = {
        {&commit, "Alpha\u4f60"}, {&type, "Alphax"}, {&paste, "Alpha"}};
    for (const unsigned id : kTextCells) {
        for (const auto& [action, stored] : cases) {
            SCOPED_TRACE(std::to_string(id) + " " + stored);
            Start(id, 6);
            Key(Qt::Key_End);
            (*action)();
            Leave();
            EXPECT_EQ(Value(), stored);
        }
    }
}

// The caret of an edited text cell blinks: the cell is shown with it and without it in turn,
// and the two differ by a thin upright line only.
TEST_F(TextCellInputMethod, TheCaretBlinks) {
    QGuiApplication::styleHints()->setCursorFlashTime(60);
    for (const unsigned id : kTextCells) {
        SCOPED_TRACE(id);
        Start(id);
        Key(Qt::Key_End);
        const QImage first = CellShot();
        QImage other;
        bool back = false;
        ASSERT_TRUE(PumpUntil([&] {
            const QImage now = CellShot();
            if (other.isNull() && now != first)
                other = now;
            else if (!other.isNull() && now == first)
                back = true;
            return back;
        }));
        int left = first.width(), right = -1, top = first.height(), bottom = -1;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                if (first.pixel(x, y) != other.pixel(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_LE(right - left, 2);
        EXPECT_GE(bottom - top, 8);
        Leave();
    }
}

}  // namespace text_cell_input_method
