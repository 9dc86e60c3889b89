#include "sessions/GridTarget.h"
#include "sessions/ActionGen.h"
#include "sessions/GridSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace sessions {

int GridTarget::Rows() {
    return kRows;
}
int GridTarget::Cols() {
    return sessions::Cols() + kFormulaCols;
}

namespace {
constexpr std::string_view kColumnsLine = "# grid columns: ";
}

std::string GridTarget::ColumnsLine() {
    return std::string(kColumnsLine) + std::to_string(sessions::Cols());
}

std::vector<Action> GridTarget::FollowColumns(std::vector<Action> actions, int madeWith) {
    const int by = sessions::Cols() - madeWith;
    auto follow = [&](int& col) {
        if (col > madeWith)
            col += by;
    };
    for (Action& a : actions) {
        switch (a.kind) {
            case ActionKind::Drag:
                follow(a.col);
                follow(a.col2);
                break;
            case ActionKind::Click:
            case ActionKind::DoubleClick:
            case ActionKind::ClickButton:
            case ActionKind::RightClick:
            case ActionKind::Fill:
            case ActionKind::Wheel:
            case ActionKind::ColResize:
                follow(a.col);
                break;
            default:
                break;
        }
    }
    return actions;
}

std::optional<int> GridTarget::ColumnsOfList(const std::string& path) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(kColumnsLine, 0) == 0)
            return std::atoi(line.c_str() + kColumnsLine.size());
    return std::nullopt;
}

namespace {

// What a user types and another program puts on the clipboard. No text holds "?": one stored
// is a character lost on its way.
rc::Gen<std::string> TypedTexts() {
    using namespace rc;
    const auto texts = gen::element<std::string>(
        "5", "-", "-5", "3.5", "x", "abc", "\xc3\xa9", "12", "0", "-7", "1/2/2020", " ", "99",
        "1234", ".", "-1.25", "=A1*2", "=SUM(A1:B3)", "=1+", "'x", "\xf0\x9f\x98\x80",
        "a\xf0\x9f\x98\x80", "one", "gr", "$1,234.5", "(3)", "1234567", "abcdefg", "12345",
        "abc\xf0\x9f\x98\x80");
    const auto chars =
        gen::container<std::string>(gen::element('0', '1', '5', '9', '-', '.', 'a', 'x', ' ', '/'));
    // One digit alone, as a user types a day or an hour into a date's field, or a count.
    const auto digit = gen::map(gen::inRange('0', static_cast<char>('9' + 1)),
                                [](char c) { return std::string(1, c); });
    // An amount as a user types it into a money or number field: signs, digits and a point,
    // a sign typed again to turn it back.
    const auto amount =
        gen::resize(4, gen::container<std::string>(gen::element('-', '1', '5', '.')));
    return gen::oneOf(texts, gen::resize(6, chars), digit, amount);
}

// Texts longer than a limited edit takes, of letters of one to four bytes (the last one and
// two UTF-16 units): wherever the limit falls, what is kept must be whole characters.
rc::Gen<std::string> OverLimitTexts() {
    using namespace rc;
    const auto letter = gen::element<std::string>("a", "7", "\xc3\xa9", "\xe2\x82\xac",
                                                  "\xf0\x9f\x98\x80", "\xf0\x9d\x84\x9e");
    return gen::map(
        gen::pair(gen::inRange(3, 8), gen::container<std::vector<std::string>>(7, letter)),
        [](const std::pair<int, std::vector<std::string>>& p) {
            std::string out;
            for (std::size_t i = 0; i < static_cast<std::size_t>(p.first); ++i) out += p.second[i];
            return out;
        });
}

rc::Gen<std::string> ClipboardTexts() {
    using namespace rc;
    // Rows and cells as another program copies them: tabs between cells, line breaks between
    // rows; an empty text too.
    const auto blocks = gen::element<std::string>(
        "", "a\tb", "1\t2\r\n3\t4\r\n", "x\ny", "5\r\n", "\t", "red", "one", "two\tthree", "=A1+1",
        "=$A$1*2", "7\t=B1*2\n", "1234567\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80\t\xc3\xa9",
        "p\r\nq\r\nr", "1\t2\n3\t4\n5\t6\n", "\xc3\xa9\r\n\r\nend",
        // Longer than a limited edit takes, with letters of two and four bytes where it cuts.
        "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "abc\xf0\x9f\x98\x80x");
    return gen::weightedOneOf<std::string>({{2, TypedTexts()}, {2, blocks}, {1, OverLimitTexts()}});
}

rc::Gen<Action> ColResizeAction(rc::Gen<int> cols) {
    using namespace rc;
    return gen::map(gen::pair(cols, gen::element(-80, -30, -8, 0, 0, 10, 40)), [](auto p) {
        Action a = MakeAction(ActionKind::ColResize);
        a.col = p.first;
        a.row2 = p.second;
        return a;
    });
}

// A click with Shift or Ctrl held now and then: the selection grows or gains a range.
rc::Gen<Action> ModifiedClick(rc::Gen<int> rows, rc::Gen<int> cols) {
    using namespace rc;
    return gen::map(gen::pair(CellAction(ActionKind::Click, rows, cols),
                              gen::element<std::string>("Shift", "Ctrl")),
                    [](auto p) {
                        p.first.key = p.second;
                        return p.first;
                    });
}

rc::Gen<Action> FindAction() {
    using namespace rc;
    return gen::map(gen::pair(TextAction(ActionKind::Find, TypedTexts()),
                              gen::element<std::string>("", "", "up", "case", "up case")),
                    [](auto p) {
                        p.first.text2 = p.second;
                        return p.first;
                    });
}

rc::Gen<std::string> Keys() {
    using namespace rc;
    // The keys of editing and the clipboard come most; the others now and then.
    const auto editing =
        gen::element<std::string>("Return", "Tab", "Escape", "F2", "Delete", "Backspace", "Ctrl+C",
                                  "Ctrl+V", "Ctrl+X", "Ctrl+Z", "Shift+Insert", "Down", "Up");
    const auto others = gen::element<std::string>(
        "Shift+Tab", "Left", "Right", "Home", "End", "PgUp", "PgDown", "Space", "Alt+Down",
        "Ctrl+Insert", "Shift+Delete", "Ctrl+Y", "Alt+Backspace", "Ctrl+Backspace", "Ctrl+A",
        "Shift+End", "Shift+Home", "Shift+Left", "Shift+Right", "Shift+Up", "Shift+Down",
        "Ctrl+Home", "Ctrl+End", "Ctrl+Left", "Ctrl+Right", "Ctrl+Up", "Ctrl+Down");
    return gen::weightedOneOf<std::string>({{2, editing}, {1, others}});
}

}  // namespace

// The columns (numbered from 1) whose cells `holds`.
template <typename Holds>
std::vector<int> ColumnsWhose(Holds holds) {
    std::vector<int> out;
    const std::vector<Column>& columns = GridColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (holds(columns[i].cell))
            out.push_back(static_cast<int>(i) + 1);
    return out;
}

// The columns whose cells take a pasted text only in part or not at all: a maximum length, a
// list of lines, a valid range. A paste from another program lands there often.
std::vector<int> PasteTargetColumns() {
    return ColumnsWhose([](const model::Cell& c) {
        return c.maxLength > 0 || c.kind == model::Kind::ListBox ||
               c.kind == model::Kind::DropList || c.kind == model::Kind::CheckList ||
               c.kind == model::Kind::Ranged;
    });
}

// The columns whose cells keep a text only up to a maximum length.
std::vector<int> LimitedColumns() {
    return ColumnsWhose([](const model::Cell& c) { return c.maxLength > 0; });
}

// The text columns that take a pasted text only in part (a maximum length: where the cut falls
// in a character of several bytes) or a number only in their valid range: a text or a number
// another program gave lands there as often as in any list.
std::vector<int> CuttingOrRangedColumns() {
    return ColumnsWhose(
        [](const model::Cell& c) { return c.maxLength > 0 || c.kind == model::Kind::Ranged; });
}

bool SetsClipboard(const Action& a) {
    return a.kind == ActionKind::OutsideText || a.kind == ActionKind::ClipEmpty ||
           a.kind == ActionKind::ClipHtml || IsKey(a, {"Ctrl+C", "Ctrl+X"}) ||
           (a.kind == ActionKind::Menu && (a.text == "Copy" || a.text == "Cut"));
}

// The column the user works in: the one of the last cell action; 0 before any.
int HomeColumn(const std::vector<Action>& history) {
    for (auto it = history.rbegin(); it != history.rend(); ++it) switch (it->kind) {
            case ActionKind::Click:
            case ActionKind::DoubleClick:
            case ActionKind::ClickButton:
            case ActionKind::RightClick:
            case ActionKind::Fill:
                if (it->col > 0)
                    return it->col;
                break;
            default:
                break;
        }
    return 0;
}

namespace {

// A user stays in a column a while, or moves next to it: what is typed, copied and pasted
// there meets what is already there.
rc::Gen<int> BodyColumn(const std::vector<Action>& history, int cols) {
    using namespace rc;
    const int home = HomeColumn(history);
    return home == 0 ? gen::inRange(1, cols + 1)
                     : gen::weightedOneOf<int>(
                           {{3, gen::just(home)},
                            {1, gen::inRange(std::max(1, home - 1), std::min(cols, home + 1) + 1)},
                            {1, gen::inRange(1, cols + 1)}});
}

// A column of the first grid, mostly the one the user works in when that is one.
rc::Gen<int> MainColumn(const std::vector<Action>& history) {
    using namespace rc;
    const int home = HomeColumn(history);
    const auto any = gen::inRange(1, sessions::Cols() + 1);
    return home >= 1 && home <= sessions::Cols()
               ? gen::weightedOneOf<int>({{3, gen::just(home)}, {1, any}})
               : any;
}

// Any action a user takes, each with its weight.
rc::Gen<Action> AnyAction(const std::vector<Action>& history, int cols) {
    using namespace rc;
    const auto anyText = TypedTexts();
    const auto row = gen::inRange(0, kRows + 1);
    const auto bodyRow = gen::inRange(1, kRows + 1);
    const auto formulaRow = gen::inRange(1, kFormulaRows + 1);
    const auto col = gen::inRange(0, cols + 1);
    const auto bodyCol = BodyColumn(history, cols);
    const auto resize =
        gen::map(gen::pair(bodyRow, gen::element(-40, -25, -8, 0, 0, 6, 25)), [](auto p) {
            Action a = MakeAction(ActionKind::Resize);
            a.row = p.first;
            a.row2 = p.second;
            return a;
        });
    const auto menus = gen::element<std::string>(
        "InsertRow", "RemoveRows", "FreezeCols", "UnfreezeCols", "FreezeRows", "UnfreezeRows",
        "Print", "Preview", "Copy", "Cut", "Paste", "Undo", "Redo", "Clear");
    return gen::weightedOneOf<Action>({
        {6, TextAction(ActionKind::Type, anyText)},
        {10, KeyAction(Keys())},
        {6, CellAction(ActionKind::Click, bodyRow, bodyCol)},
        // The cells that take a text only in part, where a cut may lose or split a character.
        {1, CellAction(ActionKind::Click, bodyRow, gen::elementOf(PasteTargetColumns()))},
        {1, CellAction(ActionKind::Click, row, col)},
        {1, ModifiedClick(row, bodyCol)},
        {1, CellAction(ActionKind::DoubleClick, row, bodyCol)},
        // A column's header double-clicked: the rows are sorted by it, mostly the one the user
        // works in.
        {1, CellAction(ActionKind::DoubleClick, gen::just(0), MainColumn(history))},
        {2, CellAction(ActionKind::ClickButton, bodyRow, bodyCol)},
        {1, CellAction(ActionKind::RightClick, row, bodyCol)},
        {1, DragAction(row, bodyCol)},
        // A block of the first grid's cells selected by dragging over it (copied next, often).
        {1, DragAction(bodyRow, MainColumn(history), bodyRow, MainColumn(history))},
        // A row header dragged onto another: the selected rows move there. In the formula
        // block the references to them follow; a click there selects the row first.
        {1, DragAction(bodyRow, gen::just(0))},
        {1, DragAction(formulaRow, gen::just(kFormulaRowHeaders))},
        {1, CellAction(ActionKind::Click, formulaRow, gen::just(kFormulaRowHeaders))},
        // A cell of the formula block, whose inputs the formulas beside them follow.
        {1, CellAction(ActionKind::Click, formulaRow,
                       gen::inRange(sessions::Cols() + 1, sessions::Cols() + kFormulaCols + 1))},
        {1, CellAction(ActionKind::Fill, bodyRow, bodyCol)},
        {1, resize},
        {1, ColResizeAction(bodyCol)},
        {1, WheelAction(bodyRow, bodyCol)},
        {3, TextAction(ActionKind::OutsideText, ClipboardTexts())},
        {1, gen::just(MakeAction(ActionKind::ClipEmpty))},
        {1, TextAction(ActionKind::ClipHtml, gen::element<std::string>("<b>5</b>", "<p>x</p>"))},
        {1, gen::just(MakeAction(ActionKind::FocusAway))},
        {1, FindAction()},
        {1, ReplaceAllAction(anyText)},
        {2, TextAction(ActionKind::Menu, menus)},
        {1, gen::just(MakeAction(ActionKind::LongFind))},
        {1, TextAction(ActionKind::Widget, gen::element<std::string>("currency", "currency-tab"))},
    });
}

// What a user does next after the last action, more often than any action: one who has just
// clicked a cell or gone into the currency edit often types into it; one who has just typed
// often ends the edit there, with Enter, Tab, an arrow or Escape; one who has just put
// something on the clipboard often pastes it; one who has just pasted, moved or cleared cells
// often takes it back.
rc::Gen<Action> FollowingUp(const std::vector<Action>& history, int cols, rc::Gen<Action> next) {
    using namespace rc;
    const Action* last = &history.back();
    const auto anyText = TypedTexts();
    const auto bodyRow = gen::inRange(1, kRows + 1);
    const auto bodyCol = BodyColumn(history, cols);
    const bool undoable =
        IsKey(*last, {"Ctrl+V", "Shift+Insert", "Delete", "Ctrl+X", "Shift+Delete"}) ||
        last->kind == ActionKind::Drag ||
        (last->kind == ActionKind::Menu &&
         (last->text == "Paste" || last->text == "Clear" || last->text == "Cut"));
    // Having clicked where it goes, the user pastes it.
    const auto paste = gen::weightedOneOf<Action>(
        {{1, KeyAction(gen::element<std::string>("Ctrl+V", "Shift+Insert"))},
         {1, TextAction(ActionKind::Menu, gen::just(std::string("Paste")))}});
    const bool clickedAfterClip = history.size() >= 2 &&
                                  SetsClipboard(history[history.size() - 2]) &&
                                  last->kind == ActionKind::Click && last->key.empty();
    // Cells copied or cut in the formula block are often pasted elsewhere in it: a copy's
    // references move by as far as it goes, a cut's keep pointing where they did.
    const auto blockCol = gen::inRange(sessions::Cols() + 1, sessions::Cols() + kFormulaCols + 1);
    const auto blockRow = gen::inRange(1, kFormulaRows + 1);
    if (SetsClipboard(*last) && last->kind != ActionKind::OutsideText &&
        HomeColumn(history) > sessions::Cols())
        return gen::weightedOneOf<Action>(
            {{2, next}, {2, CellAction(ActionKind::Click, blockRow, blockCol)}, {1, paste}});
    if (SetsClipboard(*last))
        return gen::weightedOneOf<Action>(
            {{2, next},
             {1, CellAction(ActionKind::Click, bodyRow, bodyCol)},
             {1, CellAction(ActionKind::Click, bodyRow, gen::elementOf(PasteTargetColumns()))},
             {1, CellAction(ActionKind::Click, bodyRow, gen::elementOf(CuttingOrRangedColumns()))},
             {2, paste}});
    if (clickedAfterClip)
        return gen::weightedOneOf<Action>({{1, next}, {1, paste}});
    // A block of the main grid just selected by dragging over it is often copied or cut, to be
    // pasted elsewhere (above): every cell must come back with what it held.
    const auto inMain = [](int col) { return col > 0 && col <= sessions::Cols(); };
    if (last->kind == ActionKind::Drag && last->row > 0 && last->row2 > 0 && inMain(last->col) &&
        inMain(last->col2) && (last->row != last->row2 || last->col != last->col2))
        return gen::weightedOneOf<Action>(
            {{2, next},
             {2, KeyAction(gen::element<std::string>("Ctrl+C", "Ctrl+Insert", "Ctrl+X"))},
             {1, TextAction(ActionKind::Menu, gen::element<std::string>("Copy", "Cut"))}});
    // A formula with a quoted text is often edited again: Enter, back to its cell, F2, a
    // "!" joined to its end, Enter. The text's letters (of two, three and four bytes, a
    // combining mark) must come back whole for editing and stay so.
    const std::size_t n = history.size();
    const auto quoted = [](const Action& a) {
        return a.kind == ActionKind::Type && a.text.starts_with("=") &&
               a.text.find('"') != std::string::npos;
    };
    const auto blockCell = [](const Action& a) {
        return a.kind == ActionKind::Click && a.key.empty() && a.row > 0 &&
               a.col > sessions::Cols();
    };
    if (quoted(*last))
        return gen::weightedOneOf<Action>(
            {{1, next}, {2, KeyAction(gen::just(std::string("Return")))}});
    if (n >= 3 && IsKey(*last, {"Return"}) && quoted(history[n - 2]) && blockCell(history[n - 3]))
        return gen::weightedOneOf<Action>({{1, next}, {2, gen::just(history[n - 3])}});
    if (n >= 3 && blockCell(*last) && IsKey(history[n - 2], {"Return"}) && quoted(history[n - 3]))
        return gen::weightedOneOf<Action>(
            {{1, next}, {2, KeyAction(gen::just(std::string("F2")))}});
    // F2 opens the edit with its whole text selected: End goes to its end first.
    if (n >= 2 && IsKey(*last, {"F2"}) && blockCell(history[n - 2]))
        return gen::weightedOneOf<Action>(
            {{1, next}, {2, KeyAction(gen::just(std::string("End")))}});
    if (last->kind == ActionKind::Type && last->text == "&\"!\"")
        return gen::weightedOneOf<Action>(
            {{1, next}, {2, KeyAction(gen::just(std::string("Return")))}});
    if (n >= 3 && IsKey(*last, {"End"}) && IsKey(history[n - 2], {"F2"}) &&
        blockCell(history[n - 3]))
        return gen::weightedOneOf<Action>(
            {{1, next}, {2, TextAction(ActionKind::Type, gen::just(std::string("&\"!\"")))}});
    // In the formula block the user often clears or cuts a cell, inputs that formulas follow
    // among them, and then takes it back (undoable above).
    // A formula typed there is often one the block refuses, with the user moving on at once:
    // the refusal must leave what was typed in the cell's editor. The others use absolute
    // references, quoted texts of letters beyond ASCII, numbers of 12 to 15 digits.
    const auto refused = gen::element<std::string>("=1+", "=SUM(A1:", "=A1*", "=(2");
    const auto formulas = gen::element<std::string>(
        "=A1*2", "=B2+1", "=$A$1+B2", "=A$2*$B1-1", "=SUM($A$1:A3)", "=SUM(A$1:$B2)/2",
        "=-A1*123456.789012", "=C1/1.00000000000001", "=A2-123456789012345",
        "=\"Gr\xc3\xb6\xc3\x9f\x65\"", "=\"5 \xe2\x82\xac\"&D1", "=\"\xf0\x9f\x98\x80\"&\"x\"",
        "=\"e\xcc\x81\"", "=D1&\"\xc3\x9f\"", "=A1<B2", "=\"\xc3\xa4\"==D1");
    const auto numbers = gen::element<std::string>("123456789012345", "-1234567.89012345",
                                                   "0.000123456789012", "98765432109.876");
    if (last->kind == ActionKind::Click && last->row > 0 && last->col > sessions::Cols())
        return gen::weightedOneOf<Action>(
            {{3, next},
             {1, TextAction(ActionKind::Type, anyText)},
             {1, TextAction(ActionKind::Type, refused)},
             {2, TextAction(ActionKind::Type, formulas)},
             {1, TextAction(ActionKind::Type, numbers)},
             {1, KeyAction(gen::element<std::string>("Delete", "Ctrl+X", "Shift+Delete"))},
             // Copied, a formula goes elsewhere in the block with its references moved.
             {2, KeyAction(gen::just(std::string("Ctrl+C")))},
             {1, TextAction(ActionKind::Menu, gen::element<std::string>("Clear", "Cut"))}});
    // A row of the formula block selected by its header is often dragged by it to another
    // row: it moves there, into or out of the ranges that formulas sum.
    if (last->kind == ActionKind::Click && last->key.empty() && last->row > 0 &&
        last->col == kFormulaRowHeaders)
        return gen::weightedOneOf<Action>(
            {{2, next},
             {1, DragAction(gen::just(last->row), gen::just(kFormulaRowHeaders),
                            gen::inRange(1, kFormulaRows + 1), gen::just(kFormulaRowHeaders))},
             // Rows inserted or removed there shift the references below them; a sort by a
             // column moves the references to each row with it.
             {1,
              TextAction(ActionKind::Menu, gen::element<std::string>("InsertRow", "RemoveRows"))},
             {1, CellAction(ActionKind::DoubleClick, gen::just(0), blockCol)}});
    // In a limited cell the user often types on past its limit.
    const std::vector<int> limited = LimitedColumns();
    if ((last->kind == ActionKind::Click || last->kind == ActionKind::DoubleClick) &&
        std::find(limited.begin(), limited.end(), last->col) != limited.end())
        return gen::weightedOneOf<Action>({{2, next},
                                           {1, TextAction(ActionKind::Type, anyText)},
                                           {1, TextAction(ActionKind::Type, OverLimitTexts())}});
    if (((last->kind == ActionKind::Click || last->kind == ActionKind::DoubleClick) &&
         last->row > 0 && last->col > 0) ||
        last->kind == ActionKind::Widget)
        return gen::weightedOneOf<Action>({{3, next}, {1, TextAction(ActionKind::Type, anyText)}});
    // A column's rows just sorted by its header are often sorted again the other way.
    if (last->kind == ActionKind::DoubleClick && last->row == 0 && last->col >= 1 &&
        last->col <= sessions::Cols())
        return gen::weightedOneOf<Action>({{2, next}, {1, gen::just(*last)}});
    // Rows selected by dragging over their headers are often dragged on by one of them to
    // another row, which moves them; a block of cells selected by dragging is often filled on
    // by its fill handle, down, up or across.
    if (last->kind == ActionKind::Drag && last->col == 0 && last->col2 == 0 && last->row > 0 &&
        last->row2 > 0)
        return gen::weightedOneOf<Action>(
            {{2, next},
             {1, DragAction(gen::inRange(std::min(last->row, last->row2),
                                         std::max(last->row, last->row2) + 1),
                            gen::just(0), bodyRow, gen::just(0))}});
    if (last->kind == ActionKind::Drag && last->row > 0 && last->row2 > 0 && last->col > 0 &&
        last->col2 > 0 && last->col <= sessions::Cols() && last->col2 <= sessions::Cols())
        return gen::weightedOneOf<Action>(
            {{2, next},
             {1, CellAction(
                     ActionKind::Fill, bodyRow,
                     gen::inRange(
                         std::max(1, std::min(last->col, last->col2) - 1),
                         std::min(sessions::Cols(), std::max(last->col, last->col2) + 1) + 1))}});
    if (undoable)
        return gen::weightedOneOf<Action>(
            {{3, next},
             {1, KeyAction(gen::element<std::string>("Ctrl+Z", "Ctrl+Z", "Ctrl+Y"))},
             {1, TextAction(ActionKind::Menu, gen::just(std::string("Undo")))}});
    if (last->kind == ActionKind::Type)
        return gen::weightedOneOf<Action>(
            {{3, next},
             {1, KeyAction(gen::element<std::string>("Return", "Tab", "Shift+Tab", "Down", "Up",
                                                     "Escape", "Ctrl+V", "Ctrl+Z"))},
             {1, gen::just(MakeAction(ActionKind::FocusAway))}});
    return next;
}

}  // namespace

rc::Gen<Action> GridTarget::Actions(const std::vector<Action>& history) const {
    using namespace rc;
    // A session starts in a cell.
    if (history.empty())
        return LeavingOut(CellAction(
            ActionKind::Click, gen::inRange(1, kRows + 1),
            gen::weightedOneOf<int>({{2, gen::inRange(1, sessions::Cols() + 1)},
                                     {1, gen::inRange(sessions::Cols() + 1, Cols() + 1)}})));
    return LeavingOut(FollowingUp(history, Cols(), AnyAction(history, Cols())));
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
    std::string fault = s.End();
    // How many formula-block cells the sessions' own reader judged and how many went to a
    // fresh sheet, one line a session (IXO_SESSIONS_FORMULA_TALLY=file).
    if (const char* file = std::getenv("IXO_SESSIONS_FORMULA_TALLY"); file && *file)
        if (std::FILE* f = std::fopen(file, "a")) {
            const FormulaCheckTally& t = FormulaCheckCounts();
            std::fprintf(f, "%zu %zu %zu %zu\n", t.formulasRead, t.formulasAfresh, t.valuesRead,
                         t.valuesAfresh);
            std::fclose(f);
        }
    return fault;
}

}  // namespace sessions
