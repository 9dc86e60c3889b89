#include "sessions/GridTarget.h"
#include "sessions/ActionGen.h"
#include "sessions/Input.h"
#include "sessions/SessionRunner.h"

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
#include "grid/extras/CGXBCurrencyEdit.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/formula/EngineState.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/GXLibraryStartup.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cctype>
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
constexpr int kOwnStyleRows = 2;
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

// Invariants left out of a local run (IXO_SESSIONS_SKIP=idle,left,values,boxes,undo,escape), to
// look past a fault that is known and not fixed yet; CI runs them all.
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

// The formula-sheet block: a grid of its own whose cell store computes. Inputs as a user types
// them; B6 refers to itself (a cycle) and A4/0 is an error.
constexpr int kFormulaRows = 6;
constexpr int kFormulaCols = 4;
const char* const kFormulaInputs[kFormulaRows][kFormulaCols] = {
    {"1", "=A1*2", "=SUM(A1:A4)", "'text"},
    {"2", "=A2+B1", "=C1/A1", "=NA()"},
    {"3", "=B2*B2", "=C2-1", ""},
    {"4", "=A4/0", "=SUM(B1:B4)", "-2.5"},
    {"", "=A5", "=D4*2", "x"},
    {"5", "=B6", "", "=A1+A2+A3"},
};
// The long column a find runs down: "needle" near its end.
constexpr ROWCOL kLongRows = 3000;
// A long operation looks at the clock once per step; this is how far the clock moves each time.
constexpr std::uint64_t kTickStep = 100;
// A find that ran this long on that clock with Escape waiting has not heard it.
constexpr std::uint64_t kEscapeHeardWithin = 10000;

std::string Trimmed(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}
bool WholeNumber(const std::string& s, double& v) {
    const std::string t = Trimmed(s);
    if (t.empty())
        return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end && *end == '\0';
}
std::string FormulaKey(const std::string& s) {
    std::string out;
    // The engine writes a range "A1..B3", and an equality "==" however it was typed.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const char before = out.empty() ? '\0' : out.back();
        if (c == ':')
            out += "..";
        else if (c == '=' && i > 0 && before != '=' && before != '<' && before != '>' &&
                 before != '!' && (i + 1 >= s.size() || s[i + 1] != '='))
            out += "==";
        else if (c != ' ')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}
// Whether a formula cell that holds `stored` (its editing text) holds what was typed as `typed`:
// a number as a number, a formula as a formula (references in capitals, ranges with ".."), other
// text as a text (the editing text starts with "'").
bool SameInput(const std::string& typed, const std::string& stored) {
    double a = 0, b = 0;
    if (typed == stored || stored == "'" + typed || (Trimmed(typed).empty() && stored.empty()))
        return true;
    if (WholeNumber(typed, a) && WholeNumber(stored, b))
        return a == b || std::fabs(a - b) <= 1e-12 * std::fabs(a);
    if (FormulaKey(typed) == "#N/A")
        return stored == "=NA()";
    return !typed.empty() && typed[0] == '=' && FormulaKey(typed) == FormulaKey(stored);
}

class GridSession {
public:
    GridSession() {
        QLocale::setDefault(QLocale::c());
        GXTerminateLibrary();
        GXInitWithControlFactory(0, 0, 0);
        formula::GXResetEngineState();
        formula::GXGetEngineState().UseDefaultWorksheetFunctions();
        hook_ = fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) -> std::optional<int> {
            ++boxes_;
            lastBox_ = r.text;
            return r.DefaultAnswer();
        });
        // One window holds the grids and the currency edit, as a program's form does: a
        // click moves the focus between them.
        frame_ = std::make_unique<fw::Window>();
        frame_->Create(nullptr, {0, 0, 80 + kColWidth * kCols, FormulaTop() + 200}, 0,
                       fw::WS_VISIBLE);
        frame_->activateWindow();
        QApplication::setActiveWindow(frame_.get());
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(frame_.get(), {0, 0, 60 + kColWidth * kCols, 40 + 22 * (kRows + 1)}, 1,
                     fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP);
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
            // The first rows' cells name their control themselves, as a program that styles
            // cells one by one does: a copy of them carries the control along.
            wnd_->SetStyleRange(CGXRange(1, c, kOwnStyleRows, c), &s, gxOverride, 0, 0);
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
        // A double click on a column header sorts the rows by that column.
        wnd_->GetParam()->m_bSortRowsByColHeader = true;
        wnd_->GetParam()->EnableUndo(true);
        wnd_->SetCurrentCell(1, 1);
        MakeFormulaBlock();
        MakeCurrencyEdit();
        wnd_->SetFocus();
        other_ = std::make_unique<QLineEdit>();
        other_->setGeometry(0, 600, 200, 30);
        other_->show();
        // Shown, the other window became the active one: the user starts in the form.
        QCoreApplication::processEvents();
        frame_->activateWindow();
        QApplication::setActiveWindow(frame_.get());
        wnd_->SetFocus();
        QCoreApplication::processEvents();
        // Long operations look at a clock that moves a fixed step per look: what counts is how
        // many looks an operation takes, not how fast the machine is.
        GXGetLibraryState().m_longOperation.tickCount = [this] { return now_ += kTickStep; };
        first_ = Dump();
    }
    ~GridSession() { fw::SetMessageBoxHook(hook_); }

    // The action, then the invariants that hold after each action; "" when they hold.
    std::string Do(const Action& a) {
        const Before before[2] = {Snapshot(wnd_.get()), Snapshot(formula_.get())};
        boxes_ = 0;
        longFindTicks_ = 0;
        Perform(a);
        QCoreApplication::processEvents();
        Trace(a);
        // A double click is two clicks: a refused edit is told of at each (a real box would
        // take the second click). A find the user stopped asks first and then says that it
        // found nothing.
        const int allowed =
            a.kind == ActionKind::DoubleClick || a.kind == ActionKind::LongFind ? 2 : 1;
        if (boxes_ > allowed && !Skipped("boxes"))
            return "[several message boxes for one action] " + std::to_string(boxes_) +
                   " boxes, last \"" + lastBox_ + "\"";
        if (longFindTicks_ > kEscapeHeardWithin && boxes_ == 0 && !Skipped("escape"))
            return "[Escape during a long find is not heard] the find ran " +
                   std::to_string(longFindTicks_ / 1000) + " s on the clock and asked nothing";
        for (const Before& b : before)
            if (std::string f = LeftCellCheck(a, b); !f.empty() && !Skipped("left"))
                return f;
        if (std::string f = StoredValuesCheck(); !f.empty() && !Skipped("values"))
            return f;
        if (std::string f = CurrencyEditCheck(); !f.empty() && !Skipped("values"))
            return f;
        if (Skipped("idle"))
            return {};
        if (std::string f = IdleControlCheck(wnd_.get()); !f.empty())
            return f;
        return IdleControlCheck(formula_.get());
    }

    // Undoing every step gives the first cell stores, redoing all the last.
    std::string End() {
        if (CGXControl* c = wnd_->GetCurrentCellControl(); c && c->GetModify())
            Perform(*FromLine("key Escape"));
        // An edit Escape leaves open (an open drop-down list takes the key) is thrown away by
        // the first Undo, which is no step of the session.
        for (CGXGridWnd* g : {wnd_.get(), formula_.get()})
            if (CGXControl* c = g->GetCurrentCellControl(); c && c->GetModify())
                g->Undo();
        QCoreApplication::processEvents();
        const std::string last = Dump();
        // Steps undone during the session stay undone: redo gives back only what this undid.
        int undone[2] = {0, 0};
        int i = 0;
        for (CGXGridWnd* g : {wnd_.get(), formula_.get()}) {
            while (undone[i] < 2000 && g->Undo()) {
                ++undone[i];
                QCoreApplication::processEvents();
            }
            ++i;
        }
        if (std::string now = Dump(); now != first_ && !Skipped("undo"))
            return "[undo of every step does not give the first state]\n" + Diff(first_, now);
        i = 0;
        for (CGXGridWnd* g : {wnd_.get(), formula_.get()}) {
            for (int k = 0; k < undone[i] && g->Redo(); ++k) QCoreApplication::processEvents();
            ++i;
        }
        if (std::string now = Dump(); now != last && !Skipped("undo"))
            return "[redo of every step does not give the last state]\n" + Diff(last, now);
        return {};
    }

private:
    void MakeFormulaBlock() {
        formula_ = std::make_unique<CGXGridWnd>();
        formula_->Create(frame_.get(),
                         {0, FormulaTop(), 60 + kColWidth * kFormulaCols,
                          FormulaTop() + 40 + 22 * (kFormulaRows + 1)},
                         2, fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP);
        formula_->SetParam(new CGXGridParam, true);
        formula_->SetDataClass(CGXFormulaSheet::kClass);
        formula_->Initialize();
        sheet_ = dynamic_cast<CGXFormulaSheet*>(formula_->GetParam()->GetData());
        CGXStyle font;
        font.SetFont(CGXFont().SetFaceName("DejaVu Sans").SetSize(9));
        formula_->ChangeStandardStyle(font, gxOverride, 0, 1);
        formula_->GetParam()->EnableUndo(false);
        formula_->SetRowCount(kFormulaRows, 0);
        formula_->SetColCount(kFormulaCols, 0);
        formula_->SetColWidth(1, kFormulaCols, kColWidth, nullptr, 0);
        for (int r = 0; r < kFormulaRows; ++r)
            for (int c = 0; c < kFormulaCols; ++c)
                if (*kFormulaInputs[r][c])
                    sheet_->SetFormulaInput(static_cast<ROWCOL>(r + 1), static_cast<ROWCOL>(c + 1),
                                            kFormulaInputs[r][c]);
        formula_->GetParam()->m_bSortRowsByColHeader = true;
        formula_->GetParam()->EnableUndo(true);
        formula_->Redraw();
    }
    static int FormulaTop() { return 40 + 22 * (kRows + 1) + 20; }

    // A currency edit of its own, as a form places one: the focus selects all of it.
    void MakeCurrencyEdit() {
        currency_ = std::make_unique<CGXBCurrencyEdit>();
        currency_->Create(fw::WS_VISIBLE | fw::WS_CHILD | fw::WS_TABSTOP,
                          {420, FormulaTop(), 620, FormulaTop() + 24}, frame_.get(), 3);
        currency_->SetValue(0);
    }

    // The long column a find runs down, made when first needed.
    void MakeLongColumn() {
        long_ = std::make_unique<CGXGridWnd>();
        long_->Create(frame_.get(), {700, FormulaTop(), 900, FormulaTop() + 120}, 4,
                      fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP);
        long_->SetParam(new CGXGridParam, true);
        long_->Initialize();
        long_->GetParam()->EnableUndo(false);
        long_->SetRowCount(kLongRows, 0);
        long_->SetColCount(1, 0);
        long_->SetValueRange(CGXRange(1, 1, kLongRows, 1), std::string("1"), gxOverride, 0);
        long_->SetValueRange(CGXRange(kLongRows - 10, 1), std::string("needle"), gxOverride, 0);
    }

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
            "%-28s cell %u,%u active %d modified %d text \"%s\" stored \"%s\" focus %s boxes %d "
            "currency \"%s\"\n",
            ToLine(a).c_str(), cur ? row : 0, cur ? col : 0, c && c->IsActive(),
            c && c->GetModify(), text.c_str(), cur ? wnd_->GetValueRowCol(row, col).c_str() : "",
            QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "-",
            boxes_, currency_->GetWindowText().c_str());
        // IXO_SESSIONS_TRACE_STORE=1: the whole cell store after each action too.
        if (const char* all = std::getenv("IXO_SESSIONS_TRACE_STORE"); all && *all == '1')
            std::fprintf(f, "%s", Dump().c_str());
        std::fflush(f);
    }

    struct Before {
        CGXGridWnd* grid = nullptr;
        bool editing = false;
        ROWCOL row = 0, col = 0;
        std::string shown;
        std::string stored;
    };

    // What a cell holds: its value, or in the formula block what editing it shows (a formula
    // cell's formula text).
    std::string Stored(CGXGridWnd* g, ROWCOL row, ROWCOL col) {
        return g == formula_.get() ? sheet_->GetFormulaText(row, col) : g->GetValueRowCol(row, col);
    }

    Before Snapshot(CGXGridWnd* g) {
        Before b;
        b.grid = g;
        CGXControl* c = g->GetCurrentCellControl();
        if (c && g->GetCurrentCell(b.row, b.col) && (c->GetModify() || c->IsActive())) {
            c->GetCurrentText(b.shown);
            b.stored = Stored(g, b.row, b.col);
            // An active edit holds typing when it says so, or when it shows other than the cell
            // holds (an empty cell's edit may show a blank amount or date; that is no typing).
            b.editing = c->GetModify() || (!b.stored.empty() && b.shown != b.stored &&
                                           b.shown != DisplayText(g, b.row, b.col));
        }
        return b;
    }

    // The column's kind by its header (the user can move columns).
    const Column* ColumnAt(CGXGridWnd* g, ROWCOL col) {
        if (g != wnd_.get() || col < 1 || col > g->GetColCount())
            return nullptr;
        const std::string name = g->GetValueRowCol(0, col);
        for (const Column& c : kColumns)
            if (name == c.name)
                return &c;
        return nullptr;
    }
    std::string ColName(CGXGridWnd* g, ROWCOL col) {
        if (g == formula_.get())
            return "formula " + std::string(1, static_cast<char>('A' + col - 1));
        const Column* c = ColumnAt(g, col);
        return c ? c->name : "header";
    }

    // The text a cell shows for its stored value, through its own control.
    std::string DisplayText(CGXGridWnd* g, ROWCOL row, ROWCOL col) {
        const std::unique_ptr<CGXStyle> s = g->CreateStyle();
        g->ComposeStyleRowCol(row, col, s.get());
        CGXControl* c = g->GetRegisteredControl(s->GetControl());
        std::string text;
        if (c)
            c->GetControlText(text, row, col, nullptr, *s);
        return text;
    }

    // An edit that ends by moving on, Enter or the focus going away is stored as it was shown.
    std::string LeftCellCheck(const Action& a, const Before& b) {
        if (!b.grid || !b.editing || Discards(a) || a.kind == ActionKind::Drag ||
            a.kind == ActionKind::ReplaceAll || a.kind == ActionKind::Menu || boxes_ > 0)
            return {};
        CGXGridWnd* g = b.grid;
        ROWCOL row = 0, col = 0;
        CGXControl* c = g->GetCurrentCellControl();
        // The edit goes on while its cell stays current with the edit open; losing the focus
        // ends it even so.
        const bool open = c && g->GetCurrentCell(row, col) && row == b.row && col == b.col &&
                          (c->GetModify() || c->IsActive());
        if (open && a.kind != ActionKind::FocusAway)
            return {};
        // An edit its cell refuses (outside the spin's range) cannot be stored as the focus goes:
        // it stays open as it was, and is told of when the user leaves the cell.
        if (open && a.kind == ActionKind::FocusAway && g == wnd_.get()) {
            std::string now, value = b.shown;
            c->GetCurrentText(now);
            const Column* kind = ColumnAt(g, b.col);
            if (now == b.shown && kind &&
                !(c->ConvertControlTextToValue(value, b.row, b.col, nullptr) && kind->valid(value)))
                return {};
        }
        // Sorting or moving rows may carry the edited cell elsewhere: its row is no longer
        // the one that was edited.
        if (a.kind == ActionKind::DoubleClick && a.row == 0)
            return {};
        const std::string stored = Stored(g, b.row, b.col);
        if (g == formula_.get()) {
            if (SameInput(b.shown, stored))
                return {};
            return "[left cell holds other than what was edited] column " + ColName(g, b.col) +
                   ": the edit showed \"" + b.shown + "\", the cell now holds \"" + stored + "\"";
        }
        const std::string shown = DisplayText(g, b.row, b.col);
        if (stored == b.shown || shown == b.shown)
            return {};
        // Delete that ends the edit empties the cell, as asked (a date-time cell's Delete).
        if (a.kind == ActionKind::Key && a.key == "Delete" && stored.empty())
            return {};
        // A control that turns the typed text into its value (a text-fit combo completes it
        // to a choice) stores what it makes of it.
        if (CGXControl* ctrl = g->GetControl(b.row, b.col)) {
            std::string value = b.shown;
            if (ctrl->ConvertControlTextToValue(value, b.row, b.col, nullptr) && value == stored)
                return {};
        }
        return "[left cell shows other than what was edited] column " + ColName(g, b.col) +
               ": the edit showed \"" + b.shown + "\", the cell now shows \"" + shown +
               "\" (stored \"" + stored + "\")";
    }

    // What a cell's value must be: its column's kind while the cell keeps the column's
    // control, else the first kind with the control a paste gave it.
    const Column* KindOf(ROWCOL row, ROWCOL col) {
        const std::unique_ptr<CGXStyle> s = wnd_->CreateStyle();
        wnd_->ComposeStyleRowCol(row, col, s.get());
        const Column* kind = ColumnAt(wnd_.get(), col);
        if (kind && kind->control == s->GetControl())
            return kind;
        for (const Column& c : kColumns)
            if (c.control == s->GetControl())
                return &c;
        return nullptr;
    }

    std::string StoredValuesCheck() {
        for (ROWCOL c = 1; c <= wnd_->GetColCount(); ++c) {
            for (ROWCOL r = 1; ColumnAt(wnd_.get(), c) && r <= wnd_->GetRowCount(); ++r) {
                const Column* kind = KindOf(r, c);
                const std::string v = wnd_->GetValueRowCol(r, c);
                if (kind && !kind->valid(v))
                    return "[stored value its control could not produce] column " +
                           ColName(wnd_.get(), c) + ": \"" + v + "\" in row " + std::to_string(r);
            }
        }
        return {};
    }

    // The stand-alone currency edit always shows an amount.
    std::string CurrencyEditCheck() {
        const std::string text = currency_->GetWindowText();
        double value = 0;
        bool negative = false;
        if (text.empty() || currency_->GetFormatRef().ParseText(text, value, negative))
            return {};
        return "[currency edit shows no amount] \"" + text + "\"";
    }

    // A current cell that is not being edited shows what is stored.
    std::string IdleControlCheck(CGXGridWnd* g) {
        ROWCOL row = 0, col = 0;
        CGXControl* c = g->GetCurrentCellControl();
        if (!c || !g->GetCurrentCell(row, col) || c->GetModify() || c->IsActive() || row == 0 ||
            col == 0)
            return {};
        std::string current;
        c->GetCurrentText(current);
        const std::string stored = Stored(g, row, col);
        if (current == stored || current == DisplayText(g, row, col) ||
            current == g->GetValueRowCol(row, col))
            return {};
        // The control's own reading of what it shows (an empty masked cell's editor shows the
        // mask's prompts, its drawn cell nothing).
        if (std::string value = current;
            c->ConvertControlTextToValue(value, row, col, nullptr) && value == stored)
            return {};
        return "[current cell's control shows other than stored] column " + ColName(g, col) +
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
                os << OneLine(wnd_->GetValueRowCol(r, c)) << '@' << s->GetControl() << '\t';
            }
            os << '\n';
        }
        os << "hidden rows:";
        for (ROWCOL r = 1; r <= wnd_->GetRowCount(); ++r)
            if (wnd_->IsRowHidden(r))
                os << ' ' << r;
        // A row's own height (-1: the default one), and the height it is drawn with.
        os << "\nrow heights:";
        for (ROWCOL r = 1; r <= wnd_->GetRowCount(); ++r)
            os << ' ' << wnd_->GetOwnRowHeight(r) << '/' << wnd_->GetRowHeight(r);
        os << "\nformula block " << formula_->GetRowCount() << "x" << formula_->GetColCount()
           << "\n";
        for (ROWCOL r = 1; r <= formula_->GetRowCount(); ++r) {
            for (ROWCOL c = 1; c <= formula_->GetColCount(); ++c)
                os << OneLine(Stored(formula_.get(), r, c)) << '\t';
            os << '\n';
        }
        return os.str();
    }
    // A value on one line of the dump (a scroll edit's value holds line breaks).
    static std::string OneLine(std::string v) {
        for (std::size_t i = 0; (i = v.find('\n', i)) != std::string::npos;) v.replace(i, 1, "\\n");
        return v;
    }
    static std::string Diff(const std::string& want, const std::string& got) {
        return FirstDifference(want, got, "row", 0);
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
    // The grid the user works in: the one holding the focus, else the first.
    CGXGridWnd* ActiveGrid() {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == formula_.get())
                return formula_.get();
        return wnd_.get();
    }
    // The widget under a point of a grid window, and the point in it.
    static std::pair<QWidget*, QPoint> At(CGXGridWnd* g, QPoint p) {
        QWidget* w = g->childAt(p);
        if (!w)
            return {g, p};
        return {w, w->mapFrom(g, p)};
    }
    // The grid an action's column lies in, and the column there: the columns after the first
    // grid's are the formula block's.
    std::pair<CGXGridWnd*, int> GridOf(int col) {
        if (col > kCols)
            return {formula_.get(), col - kCols};
        return {wnd_.get(), col};
    }
    bool CellPoint(CGXGridWnd* g, int row, int col, bool button, QPoint& p) {
        if (row < 0 || col < 0 || static_cast<ROWCOL>(row) > g->GetRowCount() ||
            static_cast<ROWCOL>(col) > g->GetColCount())
            return false;
        const fw::Rect r =
            g->CalcRectFromRowCol(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col));
        if (r.right - r.left < 4 || r.bottom - r.top < 4)
            return false;
        p = button ? QPoint(r.right - 6, (r.top + r.bottom) / 2)
                   : QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
    }

    // A program's Insert Row and Remove Rows commands: before the current row, and the selected
    // rows (the current row when none are).
    void RowCommand(const std::string& name) {
        CGXGridWnd* g = ActiveGrid();
        ROWCOL row = 0, col = 0;
        const bool current = g->GetCurrentCell(row, col) && row > 0;
        if (name == "InsertRow") {
            g->InsertRows(current ? row : 1, 1);
        } else if (name == "RemoveRows") {
            std::vector<ROWCOL> rows;
            g->GetSelectedRows(rows, true, false);
            if (rows.empty() && current)
                rows.push_back(row);
            std::sort(rows.begin(), rows.end());
            // From the bottom up, so that each run's numbers still hold.
            for (std::size_t i = rows.size(); i-- > 0;) {
                std::size_t j = i;
                while (j > 0 && rows[j - 1] + 1 == rows[j]) --j;
                g->RemoveRows(rows[j], rows[i]);
                i = j;
            }
        }
    }

    void Perform(const Action& a) {
        switch (a.kind) {
            case ActionKind::Type:
                SendText(a.text, [this] { return Focus(); });
                break;
            case ActionKind::Key:
                SendKey(a.key, Focus());
                break;
            case ActionKind::Click:
            case ActionKind::ClickButton:
            case ActionKind::DoubleClick: {
                auto [g, col] = GridOf(a.col);
                QPoint p;
                if (!CellPoint(g, a.row, col, a.kind == ActionKind::ClickButton, p))
                    break;
                auto [w, q] = At(g, p);
                if (a.kind == ActionKind::DoubleClick)
                    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, q);
                else
                    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, q);
                break;
            }
            case ActionKind::Drag: {
                auto [g, col] = GridOf(a.col);
                auto [g2, col2] = GridOf(a.col2);
                QPoint p, q;
                if (g != g2 || !CellPoint(g, a.row, col, false, p) ||
                    !CellPoint(g, a.row2, col2, false, q))
                    break;
                QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, p);
                QTest::mouseMove(g, (p + q) / 2);
                QTest::mouseMove(g, q);
                QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, q);
                break;
            }
            case ActionKind::Resize: {
                // The boundary above the row, grabbed just below it in the row header: it sizes
                // the row above, or, when that row is hidden, brings it back.
                if (a.row < 1 || static_cast<ROWCOL>(a.row) > wnd_->GetRowCount())
                    break;
                const fw::Rect r = wnd_->CalcRectFromRowCol(static_cast<ROWCOL>(a.row), 0);
                if (r.bottom - r.top < 4)
                    break;
                const QPoint p((r.left + r.right) / 2, r.top + 3);
                if (a.row2 == 0) {
                    QTest::mouseDClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, p);
                    break;
                }
                const QPoint q(p.x(), std::max(1, p.y() + a.row2));
                QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, p);
                QTest::mouseMove(wnd_.get(), (p + q) / 2);
                QTest::mouseMove(wnd_.get(), q);
                QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, q);
                break;
            }
            case ActionKind::OutsideText:
                QApplication::clipboard()->setText(QString::fromUtf8(a.text.c_str()));
                break;
            case ActionKind::FocusAway: {
                // Coming back, the focus returns where it was (the formula grid's editor, say),
                // as the window manager gives it back: moving it to the first grid would be a
                // second leaving of the edited cell. A window hidden meanwhile (the editor of a
                // cell whose edit ended as the focus went) gets no focus: reactivating passes
                // it to the next window that is shown, as Qt's own activation does, so keys
                // never go to a list or an edit the user cannot see.
                const QPointer<QWidget> had = QApplication::focusWidget();
                QApplication::setActiveWindow(other_.get());
                other_->setFocus();
                QCoreApplication::processEvents();
                QApplication::setActiveWindow(frame_.get());
                other_->clearFocus();
                const QWidget* now = QApplication::focusWidget();
                if (had && had->window() == frame_.get() && had->isVisible())
                    had->setFocus(Qt::ActiveWindowFocusReason);
                else if (!now || now->window() != frame_.get())
                    wnd_->SetFocus();
                break;
            }
            case ActionKind::Find:
                ActiveGrid()->OnFindNext(a.text, true, false);
                break;
            case ActionKind::ReplaceAll:
                ActiveGrid()->OnReplaceAll(a.text, a.text2, false);
                break;
            case ActionKind::Menu:
                RowCommand(a.text);
                break;
            case ActionKind::LongFind: {
                // Finding starts from a menu or a button: the click there, outside an open
                // drop-down list, closes the list first.
                QTest::mouseClick(frame_.get(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(680, FormulaTop() + 180));
                if (!long_)
                    MakeLongColumn();
                long_->SetCurrentCell(1, 1, GX_CCNOSETFOCUS);
                // The user presses Escape as soon as the search begins: it waits in the input
                // of the window that has the keyboard.
                QWidget* keys = Focus();
                QCoreApplication::postEvent(
                    keys, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::postEvent(
                    keys, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
                const std::uint64_t started = now_;
                long_->OnFindNext("needle", true, false);
                longFindTicks_ = now_ - started;
                break;
            }
            case ActionKind::Widget:
                // A click puts the caret where it points; Tab into the edit selects all of it.
                if (a.text == "currency")
                    QTest::mouseClick(currency_.get(), Qt::LeftButton, Qt::NoModifier,
                                      QPoint(20, currency_->height() / 2));
                else if (a.text == "currency-tab")
                    currency_->setFocus(Qt::TabFocusReason);
                break;
            case ActionKind::Exit:
                break;  // Tessaly's
        }
        QCoreApplication::processEvents();
    }

    std::unique_ptr<fw::Window> frame_;
    std::unique_ptr<CGXGridWnd> wnd_;
    std::unique_ptr<CGXGridWnd> formula_;
    CGXFormulaSheet* sheet_ = nullptr;
    std::unique_ptr<CGXGridWnd> long_;
    std::unique_ptr<CGXBCurrencyEdit> currency_;
    std::unique_ptr<QLineEdit> other_;
    fw::MessageBoxHook hook_;
    int boxes_ = 0;
    std::uint64_t now_ = 1000;
    std::uint64_t longFindTicks_ = 0;
    std::string lastBox_;
    std::string first_;
};

}  // namespace

int GridTarget::Rows() {
    return kRows;
}
int GridTarget::Cols() {
    return kCols + kFormulaCols;
}

rc::Gen<Action> GridTarget::Actions(const Action* last) const {
    using namespace rc;
    const auto texts = gen::element<std::string>("5", "-", "-5", "3.5", "x", "abc", "\xc3\xa9",
                                                 "12", "0", "-7", "1/2/2020", " ", "99", "1234",
                                                 ".", "-1.25", "=A1*2", "=SUM(A1:B3)", "=1+", "'x");
    const auto chars =
        gen::container<std::string>(gen::element('0', '1', '5', '9', '-', '.', 'a', 'x', ' ', '/'));
    // One digit alone, as a user types a day or an hour into a date's field, or a count.
    const auto digit = gen::map(gen::inRange('0', static_cast<char>('9' + 1)),
                                [](char c) { return std::string(1, c); });
    // An amount as a user types it into a money or number field: signs, digits and a point,
    // a sign typed again to turn it back.
    const auto amount =
        gen::resize(4, gen::container<std::string>(gen::element('-', '1', '5', '.')));
    const auto anyText = gen::oneOf(texts, gen::resize(6, chars), digit, amount);
    // An empty text on the clipboard too: a program may publish one.
    const auto clipText = gen::oneOf(anyText, gen::just(std::string()));
    const auto keys = gen::element<std::string>(
        "Return", "Tab", "Shift+Tab", "Left", "Right", "Up", "Down", "Home", "End", "PgUp",
        "PgDown", "Escape", "F2", "Delete", "Backspace", "Space", "Alt+Down", "Ctrl+C", "Ctrl+X",
        "Ctrl+V", "Shift+Insert", "Ctrl+Insert", "Shift+Delete", "Ctrl+Z", "Ctrl+Y",
        "Alt+Backspace", "Ctrl+Backspace", "Ctrl+A", "Shift+End", "Shift+Home", "Shift+Left",
        "Shift+Right");
    const int cols = kCols + kFormulaCols;
    const auto row = gen::inRange(0, kRows + 1);
    const auto bodyRow = gen::inRange(1, kRows + 1);
    const auto col = gen::inRange(0, cols + 1);
    const auto bodyCol = gen::inRange(1, cols + 1);
    const auto resize =
        gen::map(gen::pair(bodyRow, gen::element(-40, -25, -8, 0, 0, 6, 25)), [](auto p) {
            Action a = MakeAction(ActionKind::Resize);
            a.row = p.first;
            a.row2 = p.second;
            return a;
        });
    auto next = gen::weightedOneOf<Action>({
        {6, TextAction(ActionKind::Type, anyText)},
        {10, KeyAction(keys)},
        {5, CellAction(ActionKind::Click, bodyRow, bodyCol)},
        {1, CellAction(ActionKind::Click, row, col)},
        {1, CellAction(ActionKind::DoubleClick, row, col)},
        {2, CellAction(ActionKind::ClickButton, bodyRow, bodyCol)},
        {1, DragAction(row, col)},
        // A row header dragged onto another: the selected rows move there.
        {1, DragAction(bodyRow, gen::just(0))},
        {1, resize},
        {1, TextAction(ActionKind::OutsideText, clipText)},
        {1, gen::just(MakeAction(ActionKind::FocusAway))},
        {1, TextAction(ActionKind::Find, texts)},
        {1, ReplaceAllAction(texts)},
        {1, TextAction(ActionKind::Menu, gen::element<std::string>("InsertRow", "RemoveRows"))},
        {1, gen::just(MakeAction(ActionKind::LongFind))},
        {1, TextAction(ActionKind::Widget, gen::element<std::string>("currency", "currency-tab"))},
    });
    // A user who has just clicked a cell or gone into the currency edit often types into it;
    // one who has just typed often ends the edit there, with Enter, Tab, an arrow or Escape.
    if (last && (((last->kind == ActionKind::Click || last->kind == ActionKind::DoubleClick) &&
                  last->row > 0 && last->col > 0) ||
                 last->kind == ActionKind::Widget))
        next = gen::weightedOneOf<Action>({{3, next}, {1, TextAction(ActionKind::Type, anyText)}});
    else if (last && last->kind == ActionKind::Type)
        next = gen::weightedOneOf<Action>(
            {{3, next},
             {1, KeyAction(gen::element<std::string>("Return", "Tab", "Shift+Tab", "Down", "Up",
                                                     "Escape"))}});
    return LeavingOut(next);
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
