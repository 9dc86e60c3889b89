#include "sessions/GridTarget.h"
#include "sessions/ActionGen.h"
#include "sessions/Input.h"

#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXCheckListComboBox.h"
#include "grid/controls/CGXComboBox.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/controls/CGXHotSpotEdit.h"
#include "grid/controls/CGXListBox.h"
#include "grid/controls/CGXMaskControl.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/controls/CGXProgressCtrl.h"
#include "grid/controls/CGXPushbutton.h"
#include "grid/controls/CGXRadioButton.h"
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/controls/CGXTabbedComboBox.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/controls/CGXVScrollEdit.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/startup/GXLibraryStartup.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

namespace sessions {

namespace {

constexpr int kRows = 12;
constexpr int kReadOnlyRow = 5;
constexpr int kHiddenRow = 11;
constexpr int kEmptyRow = 3;
constexpr int kColWidth = 62;

using Valid = bool (*)(const std::string&);

bool AnyValue(const std::string&) {
    return true;
}
bool Number(const std::string& v, double lo, double hi) {
    if (v.empty())
        return true;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    return end && *end == '\0' && std::isfinite(d) && d >= lo && d <= hi;
}
bool AnyNumber(const std::string& v) {
    return Number(v, -1e300, 1e300);
}
bool Percent(const std::string& v) {
    return Number(v, 0, 100);
}
// A date number of the date-time control: days since 30 December 1899, within years 100..9999.
bool DateNumber(const std::string& v) {
    return Number(v, -657434, 2958465.99999);
}
// The spin cell's bounds: the control's range check reads a text of letters as 0.
bool SpinRange(const std::string& v) {
    return std::atof(v.c_str()) >= 0 && std::atof(v.c_str()) <= 50;
}
// The mask "##-##": the stored value is the typed digits alone, a space for an empty position.
bool FitsMask(const std::string& v) {
    if (v.size() > 4)
        return false;
    for (char c : v)
        if (c != ' ' && (c < '0' || c > '9'))
            return false;
    return true;
}
bool InList(const std::string& v, std::initializer_list<const char*> list) {
    if (v.empty())
        return true;
    for (const char* s : list)
        if (v == s)
            return true;
    return false;
}
bool Colour(const std::string& v) {
    return InList(v, {"red", "green", "blue"});
}
bool TabKey(const std::string& v) {
    return InList(v, {"1", "2", "3"});
}
bool Check(const std::string& v) {
    return InList(v, {"0", "1"});
}
bool TriState(const std::string& v) {
    return InList(v, {"0", "1", "2"});
}
bool Index3(const std::string& v) {
    return InList(v, {"0", "1", "2"});
}

struct Column {
    const char* name;
    unsigned control;
    const char* value;  // of every body cell at the start
    Valid valid;
    void (*extra)(CGXStyle&);
};

void NoExtra(CGXStyle&) {}
void Colours(CGXStyle& s) {
    s.SetChoiceList("red\ngreen\nblue");
}
void Tabbed(CGXStyle& s) {
    s.SetChoiceList("1\tone\n2\ttwo\n3\tthree")
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1");
}
void Spin(CGXStyle& s) {
    s.SetUserAttribute(GX_IDS_UA_SPINBOUND_MIN, "0")
        .SetUserAttribute(GX_IDS_UA_SPINBOUND_MAX, "50")
        .SetUserAttribute(GX_IDS_UA_VALID_MIN, "0")
        .SetUserAttribute(GX_IDS_UA_VALID_MAX, "50")
        .SetUserAttribute(GX_IDS_UA_VALID_MSG, "0 to 50");
}
void Mask(CGXStyle& s) {
    s.SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "##-##");
}
void Tri(CGXStyle& s) {
    s.SetTriState(true);
}
void Progress(CGXStyle& s) {
    s.SetUserAttribute(GX_IDS_UA_PROGRESS_LOWER, "0")
        .SetUserAttribute(GX_IDS_UA_PROGRESS_UPPER, "100");
}
void Money(CGXStyle& s) {
    s.SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0");
}
void MaxLen(CGXStyle& s) {
    s.SetMaxLength(8);
}

const Column kColumns[] = {
    {"edit", GX_IDS_CTRL_EDIT, "3.5", AnyValue, NoExtra},
    {"edit max 8", GX_IDS_CTRL_EDIT, "-7", AnyValue, MaxLen},
    {"static", GX_IDS_CTRL_STATIC, "label", AnyValue, NoExtra},
    {"spin", GX_IDS_CTRL_SPINEDIT, "5", SpinRange, Spin},
    {"combo", GX_IDS_CTRL_COMBOBOX, "green", AnyValue, Colours},
    {"combo zero-based", GX_IDS_CTRL_ZEROBASED, "1", AnyValue, Colours},
    {"combo one-based", GX_IDS_CTRL_ONEBASED, "2", AnyValue, Colours},
    {"combo text-fit", GX_IDS_CTRL_TEXTFIT, "blue", AnyValue, Colours},
    {"combo window", GX_IDS_CTRL_CBS_DROPDOWN, "red", AnyValue, Colours},
    {"drop-down list", GX_IDS_CTRL_CBS_DROPDOWNLIST, "green", Colour, Colours},
    {"tabbed combo", GX_IDS_CTRL_TABBED_COMBOBOX, "2", AnyValue, Tabbed},
    {"tabbed combo window", GX_IDS_CTRL_TABBED_COMBOBOXWND, "1", AnyValue, Tabbed},
    {"tabbed drop-down list", GX_IDS_CTRL_TABBED_DROPDOWNLIST, "3", TabKey, Tabbed},
    {"check box", GX_IDS_CTRL_CHECKBOX, "1", Check, NoExtra},
    {"check box tri-state", GX_IDS_CTRL_CHECKBOX3D, "2", TriState, Tri},
    {"radio buttons", GX_IDS_CTRL_RADIOBTN, "1", Index3, Colours},
    {"list box", GX_IDS_CTRL_LISTBOX, "green", AnyValue, Colours},
    {"scroll edit", GX_IDS_CTRL_SCROLLEDIT, "two\nlines", AnyValue, NoExtra},
    {"masked edit", GX_IDS_CTRL_MASKEDIT, "1234", FitsMask, Mask},
    {"rich text", GX_IDS_CTRL_RICHEDIT, "rich", AnyValue, NoExtra},
    {"password", GX_IDS_CTRL_PASSWORD, "secret", AnyValue, NoExtra},
    {"progress", GX_IDS_CTRL_PROGRESS, "40", Percent, Progress},
    {"currency", GX_IDS_CTRL_CURRENCY, "12.5", AnyNumber, Money},
    {"date-time", GX_IDS_CTRL_DATETIME, "44197", DateNumber, NoExtra},
    {"date-time no calendar", GX_IDS_CTRL_DATETIMENOCAL, "44197.5", DateNumber, NoExtra},
    {"check-list combo", GX_IDS_CTRL_CHECKLIST_COMBOBOX, "1", AnyValue, Colours},
    {"push button", GX_IDS_CTRL_PUSHBTN, "Push", AnyValue, NoExtra},
    {"hot spot", GX_IDS_CTRL_HOTSPOT, "spot", AnyValue, NoExtra},
    {"currency plain", GX_IDS_CTRL_CURRENCY, "7", AnyNumber, NoExtra},
};
constexpr int kCols = static_cast<int>(std::size(kColumns));

// Invariants left out of a local run (IXO_SESSIONS_SKIP=idle,left,values,boxes,undo), to look
// past a fault that is known and not fixed yet; CI runs them all.
bool Skipped(const char* name) {
    static const std::string skip = [] {
        const char* v = std::getenv("IXO_SESSIONS_SKIP");
        return "," + std::string(v ? v : "") + ",";
    }();
    return skip.find("," + std::string(name) + ",") != std::string::npos;
}

// Whether a key press ends an edit by throwing it away (what was shown is not to be stored).
bool Discards(const Action& a) {
    if (a.kind != ActionKind::Key)
        return false;
    return a.key == "Escape" || a.key == "Ctrl+Z" || a.key == "Alt+Backspace" ||
           a.key == "Ctrl+Y" || a.key == "Ctrl+Backspace" || a.key == "Ctrl+X" ||
           a.key == "Shift+Delete";
}

class GridSession {
public:
    GridSession() {
        QLocale::setDefault(QLocale::c());
        GXTerminateLibrary();
        GXInitWithControlFactory(0, 0, 0);
        hook_ = fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) -> std::optional<int> {
            ++boxes_;
            lastBox_ = r.text;
            return r.DefaultAnswer();
        });
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 60 + kColWidth * kCols, 40 + 22 * (kRows + 1)}, 0,
                     fw::WS_VISIBLE);
        wnd_->activateWindow();
        QApplication::setActiveWindow(wnd_.get());
        wnd_->Initialize();
        CGXStyle font;
        font.SetFont(CGXFont().SetFaceName("DejaVu Sans").SetSize(9));
        wnd_->ChangeStandardStyle(font, gxOverride, 0, 1);
        wnd_->GetParam()->EnableUndo(false);
        wnd_->SetRowCount(kRows, 0);
        wnd_->SetColCount(kCols, 0);
        wnd_->SetColWidth(1, kCols, kColWidth, nullptr, 0);
        for (int c = 1; c <= kCols; ++c) {
            const Column& col = kColumns[c - 1];
            CGXStyle s;
            s.SetControl(col.control);
            col.extra(s);
            wnd_->SetStyleRange(CGXRange().SetCols(c, c), &s, gxOverride, 0, 0);
            wnd_->SetStyleRange(CGXRange(0, c), &CGXStyle().SetValue(std::string(col.name)),
                                gxOverride, 0, 0);
            wnd_->SetValueRange(CGXRange(1, c, kRows, c), std::string(col.value), gxOverride, 0, 0);
            wnd_->SetValueRange(CGXRange(kEmptyRow, c), std::string(), gxOverride, 0, 0);
        }
        CGXStyle ro;
        ro.SetReadOnly(true);
        wnd_->SetStyleRange(CGXRange().SetRows(kReadOnlyRow, kReadOnlyRow), &ro, gxOverride, 0, 0);
        wnd_->SetFrozenRows(1, 0, 0);
        wnd_->SetCoveredCellsRowCol(9, 1, 10, 2, 0);
        wnd_->SetMergeCellsMode(2, false);
        wnd_->SetStyleRange(CGXRange(7, 1, 8, 3), &CGXStyle().SetMergeCell(3), gxOverride, 0, 0);
        wnd_->HideRows(kHiddenRow, kHiddenRow, true, nullptr, 0);
        wnd_->GetParam()->EnableMoveRows(true);
        wnd_->GetParam()->EnableUndo(true);
        wnd_->SetCurrentCell(1, 1);
        wnd_->SetFocus();
        other_ = std::make_unique<QLineEdit>();
        other_->setGeometry(0, 600, 200, 30);
        other_->show();
        // The offscreen platform makes a window active when it is shown, once events run: the
        // grid's window is made active after that, as the user's click on it would.
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(wnd_.get());
        wnd_->SetFocus();
        QCoreApplication::processEvents();
        first_ = Dump();
    }
    ~GridSession() { fw::SetMessageBoxHook(hook_); }

    // The action, then the invariants that hold after each action; "" when they hold.
    std::string Do(const Action& a) {
        Before before = Snapshot();
        boxes_ = 0;
        Perform(a);
        QCoreApplication::processEvents();
        Trace(a);
        // A double click is two clicks: a refused edit is told of at each (a real box would
        // take the second click).
        if (boxes_ > (a.kind == ActionKind::DoubleClick ? 2 : 1) && !Skipped("boxes"))
            return "[several message boxes for one action] " + std::to_string(boxes_) +
                   " boxes, last \"" + lastBox_ + "\"";
        if (std::string f = LeftCellCheck(a, before); !f.empty() && !Skipped("left"))
            return f;
        if (std::string f = StoredValuesCheck(); !f.empty() && !Skipped("values"))
            return f;
        return Skipped("idle") ? std::string() : IdleControlCheck();
    }

    // Undoing every step gives the first cell store, redoing all the last.
    std::string End() {
        if (CGXControl* c = wnd_->GetCurrentCellControl(); c && c->GetModify())
            Perform(*FromLine("key Escape"));
        // An edit Escape leaves open (an open drop-down list takes the key) is thrown away by
        // the first Undo, which is no step of the session.
        if (CGXControl* c = wnd_->GetCurrentCellControl(); c && c->GetModify())
            wnd_->Undo();
        QCoreApplication::processEvents();
        const std::string last = Dump();
        // Steps undone during the session stay undone: redo gives back only what this undid.
        int undone = 0;
        while (undone < 2000 && wnd_->Undo()) {
            ++undone;
            QCoreApplication::processEvents();
        }
        if (std::string now = Dump(); now != first_ && !Skipped("undo"))
            return "[undo of every step does not give the first state]\n" + Diff(first_, now);
        for (int i = 0; i < undone && wnd_->Redo(); ++i) QCoreApplication::processEvents();
        if (std::string now = Dump(); now != last && !Skipped("undo"))
            return "[redo of every step does not give the last state]\n" + Diff(last, now);
        return {};
    }

private:
    // IXO_SESSIONS_TRACE=file: what each action left (the current cell, its edit, the store).
    void Trace(const Action& a) {
        static FILE* f = [] {
            const char* p = std::getenv("IXO_SESSIONS_TRACE");
            return p && *p ? std::fopen(p, "a") : nullptr;
        }();
        if (!f)
            return;
        ROWCOL row = 0, col = 0;
        CGXControl* c = wnd_->GetCurrentCellControl();
        std::string text;
        const bool cur = wnd_->GetCurrentCell(row, col);
        if (c)
            c->GetCurrentText(text);
        std::fprintf(
            f,
            "%-28s cell %u,%u active %d modified %d text \"%s\" stored \"%s\" focus %s boxes %d\n",
            ToLine(a).c_str(), cur ? row : 0, cur ? col : 0, c && c->IsActive(),
            c && c->GetModify(), text.c_str(), cur ? wnd_->GetValueRowCol(row, col).c_str() : "",
            QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "-",
            boxes_);
        std::fflush(f);
    }

    struct Before {
        bool editing = false;
        ROWCOL row = 0, col = 0;
        std::string shown;
        std::string stored;
    };

    Before Snapshot() {
        Before b;
        CGXControl* c = wnd_->GetCurrentCellControl();
        if (c && wnd_->GetCurrentCell(b.row, b.col) && (c->GetModify() || c->IsActive())) {
            c->GetCurrentText(b.shown);
            b.stored = wnd_->GetValueRowCol(b.row, b.col);
            // An active edit holds typing when it says so, or when it shows other than the cell
            // holds (an empty cell's edit may show a blank amount or date; that is no typing).
            b.editing = c->GetModify() || (!b.stored.empty() && b.shown != b.stored &&
                                           b.shown != DisplayText(b.row, b.col));
        }
        return b;
    }

    // The column's kind by its header (the user can move columns).
    const Column* ColumnAt(ROWCOL col) {
        if (col < 1 || col > wnd_->GetColCount())
            return nullptr;
        const std::string name = wnd_->GetValueRowCol(0, col);
        for (const Column& c : kColumns)
            if (name == c.name)
                return &c;
        return nullptr;
    }
    std::string ColName(ROWCOL col) {
        const Column* c = ColumnAt(col);
        return c ? c->name : "header";
    }

    // The text a cell shows for its stored value, through its own control.
    std::string DisplayText(ROWCOL row, ROWCOL col) {
        const std::unique_ptr<CGXStyle> s = wnd_->CreateStyle();
        wnd_->ComposeStyleRowCol(row, col, s.get());
        CGXControl* c = wnd_->GetRegisteredControl(s->GetControl());
        std::string text;
        if (c)
            c->GetControlText(text, row, col, nullptr, *s);
        return text;
    }

    // An edit that ends by moving on, Enter or the focus going away is stored as it was shown.
    std::string LeftCellCheck(const Action& a, const Before& b) {
        if (!b.editing || Discards(a) || a.kind == ActionKind::Drag ||
            a.kind == ActionKind::ReplaceAll || boxes_ > 0)
            return {};
        ROWCOL row = 0, col = 0;
        CGXControl* c = wnd_->GetCurrentCellControl();
        // The edit goes on while its cell stays current with the edit open; losing the focus
        // ends it even so.
        const bool open = c && wnd_->GetCurrentCell(row, col) && row == b.row && col == b.col &&
                          (c->GetModify() || c->IsActive());
        if (open && a.kind != ActionKind::FocusAway)
            return {};
        // An edit its cell refuses (outside the spin's range) cannot be stored as the focus goes:
        // it stays open as it was, and is told of when the user leaves the cell.
        if (open && a.kind == ActionKind::FocusAway) {
            std::string now, value = b.shown;
            c->GetCurrentText(now);
            const Column* kind = ColumnAt(b.col);
            if (now == b.shown && kind &&
                !(c->ConvertControlTextToValue(value, b.row, b.col, nullptr) && kind->valid(value)))
                return {};
        }
        const std::string stored = wnd_->GetValueRowCol(b.row, b.col);
        const std::string shown = DisplayText(b.row, b.col);
        if (stored == b.shown || shown == b.shown)
            return {};
        // Delete that ends the edit empties the cell, as asked (a date-time cell's Delete).
        if (a.kind == ActionKind::Key && a.key == "Delete" && stored.empty())
            return {};
        // A control that turns the typed text into its value (a text-fit combo completes it
        // to a choice) stores what it makes of it.
        if (CGXControl* ctrl = wnd_->GetControl(b.row, b.col)) {
            std::string value = b.shown;
            if (ctrl->ConvertControlTextToValue(value, b.row, b.col, nullptr) && value == stored)
                return {};
        }
        return "[left cell shows other than what was edited] column " + ColName(b.col) +
               ": the edit showed \"" + b.shown + "\", the cell now shows \"" + shown +
               "\" (stored \"" + stored + "\")";
    }

    std::string StoredValuesCheck() {
        for (ROWCOL c = 1; c <= wnd_->GetColCount(); ++c) {
            const Column* kind = ColumnAt(c);
            for (ROWCOL r = 1; kind && r <= wnd_->GetRowCount(); ++r) {
                const std::string v = wnd_->GetValueRowCol(r, c);
                if (!kind->valid(v))
                    return "[stored value its control could not produce] column " + ColName(c) +
                           ": \"" + v + "\" in row " + std::to_string(r);
            }
        }
        return {};
    }

    // A current cell that is not being edited shows what is stored.
    std::string IdleControlCheck() {
        ROWCOL row = 0, col = 0;
        CGXControl* c = wnd_->GetCurrentCellControl();
        if (!c || !wnd_->GetCurrentCell(row, col) || c->GetModify() || c->IsActive() || row == 0 ||
            col == 0)
            return {};
        std::string current;
        c->GetCurrentText(current);
        const std::string stored = wnd_->GetValueRowCol(row, col);
        if (current == stored || current == DisplayText(row, col))
            return {};
        // The control's own reading of what it shows (an empty masked cell's editor shows the
        // mask's prompts, its drawn cell nothing).
        if (std::string value = current;
            c->ConvertControlTextToValue(value, row, col, nullptr) && value == stored)
            return {};
        return "[current cell's control shows other than stored] column " + ColName(col) +
               ": shows \"" + current + "\", stored \"" + stored + "\"";
    }

    std::string Dump() {
        std::ostringstream os;
        os << wnd_->GetRowCount() << "x" << wnd_->GetColCount() << "\n";
        for (ROWCOL r = 1; r <= wnd_->GetRowCount(); ++r) {
            for (ROWCOL c = 1; c <= wnd_->GetColCount(); ++c) {
                // The value and the control the cell is edited with (a paste of styles
                // changes both).
                const std::unique_ptr<CGXStyle> s = wnd_->CreateStyle();
                wnd_->ComposeStyleRowCol(r, c, s.get());
                os << wnd_->GetValueRowCol(r, c) << '@' << s->GetControl() << '\t';
            }
            os << '\n';
        }
        return os.str();
    }
    static std::string Diff(const std::string& want, const std::string& got) {
        std::istringstream a(want), b(got);
        std::string la, lb;
        for (int line = 0;; ++line) {
            const bool moreA = static_cast<bool>(std::getline(a, la));
            const bool moreB = static_cast<bool>(std::getline(b, lb));
            if (!moreA && !moreB)
                break;
            if (la != lb)
                return "row " + std::to_string(line) + ": want \"" + la + "\"\n   got \"" + lb +
                       "\"";
            la.clear();
            lb.clear();
        }
        return "(same lines)";
    }

    // Where the keyboard is: an open pop-up, the window with the focus, else the grid.
    QWidget* Focus() {
        if (QWidget* p = QApplication::activePopupWidget())
            return p;
        // The other window keeps Qt's focus on the offscreen platform once it had it; the
        // user is back in the grid.
        QWidget* w = QApplication::focusWidget();
        return w && w != other_.get() ? w : wnd_.get();
    }
    // The widget under a point of the grid window, and the point in it.
    std::pair<QWidget*, QPoint> At(QPoint p) {
        QWidget* w = wnd_->childAt(p);
        if (!w)
            return {wnd_.get(), p};
        return {w, w->mapFrom(wnd_.get(), p)};
    }
    bool CellPoint(int row, int col, bool button, QPoint& p) {
        const fw::Rect r =
            wnd_->CalcRectFromRowCol(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col));
        if (r.right - r.left < 4 || r.bottom - r.top < 4)
            return false;
        p = button ? QPoint(r.right - 6, (r.top + r.bottom) / 2)
                   : QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
    }

    void Perform(const Action& a) {
        switch (a.kind) {
            case ActionKind::Type:
                SendText(a.text, [this] { return Focus(); });
                break;
            case ActionKind::Key: {
                Qt::Key key{};
                Qt::KeyboardModifiers mods;
                if (ParseKey(a.key, key, mods))
                    QTest::keyClick(Focus(), key, mods);
                break;
            }
            case ActionKind::Click:
            case ActionKind::ClickButton:
            case ActionKind::DoubleClick: {
                QPoint p;
                if (!CellPoint(a.row, a.col, a.kind == ActionKind::ClickButton, p))
                    break;
                auto [w, q] = At(p);
                if (a.kind == ActionKind::DoubleClick)
                    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, q);
                else
                    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, q);
                break;
            }
            case ActionKind::Drag: {
                QPoint p, q;
                if (!CellPoint(a.row, a.col, false, p) || !CellPoint(a.row2, a.col2, false, q))
                    break;
                QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, p);
                QTest::mouseMove(wnd_.get(), (p + q) / 2);
                QTest::mouseMove(wnd_.get(), q);
                QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, q);
                break;
            }
            case ActionKind::OutsideText:
                QApplication::clipboard()->setText(QString::fromUtf8(a.text.c_str()));
                break;
            case ActionKind::FocusAway:
                QApplication::setActiveWindow(other_.get());
                other_->setFocus();
                QCoreApplication::processEvents();
                QApplication::setActiveWindow(wnd_.get());
                other_->clearFocus();
                wnd_->SetFocus();
                break;
            case ActionKind::Find:
                wnd_->OnFindNext(a.text, true, false);
                break;
            case ActionKind::ReplaceAll:
                wnd_->OnReplaceAll(a.text, a.text2, false);
                break;
            case ActionKind::Menu:
                break;  // the grid window has no menu
        }
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CGXGridWnd> wnd_;
    std::unique_ptr<QLineEdit> other_;
    fw::MessageBoxHook hook_;
    int boxes_ = 0;
    std::string lastBox_;
    std::string first_;
};

}  // namespace

int GridTarget::Rows() {
    return kRows;
}
int GridTarget::Cols() {
    return kCols;
}

rc::Gen<Action> GridTarget::Actions() const {
    using namespace rc;
    const auto texts =
        gen::element<std::string>("5", "-", "-5", "3.5", "x", "abc", "\xc3\xa9", "12", "0", "-7",
                                  "1/2/2020", " ", "99", "1234", ".", "-1.25");
    const auto chars =
        gen::container<std::string>(gen::element('0', '1', '5', '9', '-', '.', 'a', 'x', ' ', '/'));
    const auto anyText = gen::oneOf(texts, gen::resize(6, chars));
    const auto keys = gen::element<std::string>(
        "Return", "Tab", "Shift+Tab", "Left", "Right", "Up", "Down", "Home", "End", "PgUp",
        "PgDown", "Escape", "F2", "Delete", "Backspace", "Space", "Alt+Down", "Ctrl+C", "Ctrl+X",
        "Ctrl+V", "Shift+Insert", "Ctrl+Insert", "Shift+Delete", "Ctrl+Z", "Ctrl+Y",
        "Alt+Backspace", "Ctrl+Backspace", "Ctrl+A");
    const auto row = gen::inRange(0, kRows + 1);
    const auto bodyRow = gen::inRange(1, kRows + 1);
    const auto col = gen::inRange(0, kCols + 1);
    const auto bodyCol = gen::inRange(1, kCols + 1);
    return gen::weightedOneOf<Action>({
        {6, TextAction(ActionKind::Type, anyText)},
        {10, KeyAction(keys)},
        {5, CellAction(ActionKind::Click, bodyRow, bodyCol)},
        {1, CellAction(ActionKind::Click, row, col)},
        {1, CellAction(ActionKind::DoubleClick, row, col)},
        {2, CellAction(ActionKind::ClickButton, bodyRow, bodyCol)},
        {1, DragAction(row, col)},
        {1, TextAction(ActionKind::OutsideText, anyText)},
        {1, gen::just(MakeAction(ActionKind::FocusAway))},
        {1, TextAction(ActionKind::Find, texts)},
        {1, ReplaceAllAction(texts)},
    });
}

std::string GridTarget::Run(const std::vector<Action>& actions,
                            const std::function<void(std::size_t)>& beforeStep) {
    GridSession s;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        beforeStep(i);
        if (std::string f = s.Do(actions[i]); !f.empty())
            return f + "\n  after step " + std::to_string(i + 1) + " (" + ToLine(actions[i]) + ")";
    }
    beforeStep(actions.size());
    return s.End();
}

}  // namespace sessions
