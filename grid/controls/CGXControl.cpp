/*
 * Implements the base behaviour of a grid cell control and the static-text control built on it.
 * Init binds a control to one cell (m_nRow, m_nCol, m_bInit) and Reset unbinds it. While bound,
 * the control copies the cell's style into m_pStyle on the first GetStyle call, and FreeStyle
 * drops that copy. Mouse and key input go first to the control's owned children, which
 * OnInitChildren places over a cell; the child that took the last press is kept as m_pActiveChild.
 * The input then goes to the grid's per-cell handlers. Text written through the control is checked
 * against the valid range, the read-only state and the length limit before the grid stores it, and
 * free helpers count UTF-8 characters and UTF-16 units and search newline-separated choice lists.
 */
#include "grid/controls/CGXControl.h"

#include <optional>

#include "framework/persist/Clipboard.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXCellTip.h"
#include "grid/controls/CGXChild.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/GXDrawHelpers.h"
#include "grid/core/GXFlagScope.h"
#include "grid/core/GXLibraryState.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

// Each class info links to its base's info. IsKindOfControlClass walks this chain, so a CGXStatic
// also counts as a kind of CGXControl.
const CGXControlClassInfo CGXControl::kClassInfo{"CGXControl", nullptr};
const CGXControlClassInfo CGXStatic::kClassInfo{"CGXStatic", &CGXControl::kClassInfo};

CGXControl::~CGXControl() = default;

// --- children ------------------------------------------------------------------------------------

CGXChild* CGXControl::AddChild(std::unique_ptr<CGXChild> child) {
    // The control owns each child. The returned raw pointer stays valid until RemoveChild hands
    // ownership back or the control is destroyed.
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

// Hands ownership of the matching child back to the caller, or returns null when the child is not
// one of this control's. Clearing m_pActiveChild keeps later button-up, timer and key routing from
// reaching an object the control no longer holds.
std::unique_ptr<CGXChild> CGXControl::RemoveChild(CGXChild* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() != child)
            continue;
        std::unique_ptr<CGXChild> taken = std::move(*it);
        // Erasing invalidates the iterator, so the loop returns straight after it.
        m_children.erase(it);
        if (m_pActiveChild == child)
            m_pActiveChild = nullptr;
        return taken;
    }
    return nullptr;
}

// A negative or too large index yields null instead of touching the vector.
CGXChild* CGXControl::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

// Only a bound control reports the press, and it reports it for the bound cell, whichever child
// was pressed.
void CGXControl::OnClickedButton(CGXChild*) {
    if (m_bInit)
        m_pGrid->OnClickedButtonRowCol(m_nRow, m_nCol);
}

// The children are placed on the cell being drawn, which need not be the bound cell, using the
// inner rectangle inside the borders. They show focus only for the current cell of a focused grid,
// and never while printing.
void CGXControl::DrawChildren(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                              const CGXStyle& style) {
    if (m_children.empty())
        return;
    const fw::Rect inner = GetCellRect(row, col, &rect, &style);
    OnInitChildren(row, col, inner);
    const bool focus =
        m_pGrid->IsCurrentCell(row, col) && m_pGrid->m_bGridHasFocus && !m_pGrid->IsPrinting();
    for (auto& child : m_children) child->Draw(dc, focus, style);
    // The children keep the bound cell's places: a press or a refresh finds them there.
    if (m_bInit && !IsInitFor(row, col))
        InitChildrenForMouse();
}

// Moves the children back to the bound cell and returns its inner rectangle. An unbound control
// returns an empty rectangle and leaves the children where they are. Every mouse handler calls
// this first, because drawing other cells moves the children.
fw::Rect CGXControl::InitChildrenForMouse() {
    if (!m_bInit)
        return {};
    const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
    OnInitChildren(m_nRow, m_nCol, inner);
    return inner;
}

// Takes a pointer to a CGXChild press handler, so the left, middle and right presses share one
// routine. The first child hit becomes the active child, which later gets the matching button-up,
// the mouse moves and the timers. The result is that child's own answer, and a press outside every
// child returns false and leaves the active child unchanged.
bool CGXControl::ButtonDownToChild(bool (CGXChild::*down)(unsigned, fw::Point), unsigned flags,
                                   fw::Point point) {
    if (m_children.empty())
        return false;
    InitChildrenForMouse();
    for (auto& child : m_children) {
        if (child->HitTest(point)) {
            m_pActiveChild = child.get();
            return (child.get()->*down)(flags, point);
        }
    }
    return false;
}

// Unlike a press, a double click goes on to later children when a hit child declines it. The last
// hit child stays active even if none handled the double click.
bool CGXControl::DblClkToChildren(bool (CGXChild::*dbl)(unsigned, fw::Point), unsigned flags,
                                  fw::Point point) {
    if (m_children.empty())
        return false;
    InitChildrenForMouse();
    for (auto& child : m_children) {
        if (!child->HitTest(point))
            continue;
        m_pActiveChild = child.get();
        if ((child.get()->*dbl)(flags, point))
            return true;
    }
    return false;
}

// Moves go only to the child that took the last press, as during a drag. With no active child the
// move is not handled here.
bool CGXControl::MouseMove(unsigned flags, fw::Point point) {
    if (!m_pActiveChild)
        return false;
    InitChildrenForMouse();
    return m_pActiveChild->MouseMove(flags, point);
}

bool CGXControl::LButtonDown(unsigned flags, fw::Point point, unsigned) {
    return ButtonDownToChild(&CGXChild::LButtonDown, flags, point);
}

bool CGXControl::LButtonUp(unsigned flags, fw::Point point, unsigned) {
    const fw::Rect inner = InitChildrenForMouse();
    // The children are repositioned first, so the active child and the Contains test both see the
    // bound cell's rectangle. The grid's click handler is written first in the OR below so it is
    // never short-circuited: a child and the cell click can both react, and either one makes the
    // release handled.
    bool handled = m_pActiveChild && m_pActiveChild->LButtonUp(flags, point);
    // The core leaves the click of a bound cell to its control.
    if (m_bInit && inner.Contains(point))
        handled = m_pGrid->OnCellClicked(m_nRow, m_nCol, flags, point) || handled;
    return handled;
}

bool CGXControl::LButtonDblClk(unsigned flags, fw::Point point) {
    const bool handled = DblClkToChildren(&CGXChild::LButtonDblClk, flags, point);
    // The grid's double-click handler is evaluated first, so a child's handling never suppresses
    // it. An unbound control reports only the children's result.
    return (m_bInit && m_pGrid->OnCellDblClicked(m_nRow, m_nCol, flags, point)) || handled;
}

// Handles hovering over any cell, not only the bound one. The children are placed on the hovered
// cell's rectangle, and the first hit child that accepts the move stops the search. The grid's
// hover handler always runs, because it comes first in the OR.
bool CGXControl::MouseMoveOver(ROWCOL row, ROWCOL col, unsigned flags, fw::Point point) {
    bool handled = false;
    if (!m_children.empty()) {
        OnInitChildren(row, col, GetCellRect(row, col));
        for (auto& child : m_children)
            if (child->HitTest(point) && child->MouseMoveOver(row, col, flags, point)) {
                handled = true;
                break;
            }
        // The children go back to the bound cell's places.
        if (m_bInit && !IsInitFor(row, col))
            InitChildrenForMouse();
    }
    return m_pGrid->OnCellMouseMoveOver(row, col, flags, point) || handled;
}

bool CGXControl::MButtonDown(unsigned flags, fw::Point point, unsigned) {
    return ButtonDownToChild(&CGXChild::MButtonDown, flags, point);
}

// Follows the same sequence as LButtonUp, with the grid's middle-button click handler.
bool CGXControl::MButtonUp(unsigned flags, fw::Point point, unsigned) {
    const fw::Rect inner = InitChildrenForMouse();
    bool handled = m_pActiveChild && m_pActiveChild->MButtonUp(flags, point);
    if (m_bInit && inner.Contains(point))
        handled = m_pGrid->OnCellMClicked(m_nRow, m_nCol, flags, point) || handled;
    return handled;
}

bool CGXControl::MButtonDblClk(unsigned flags, fw::Point point) {
    const bool handled = DblClkToChildren(&CGXChild::MButtonDblClk, flags, point);
    return (m_bInit && m_pGrid->OnCellMDblClicked(m_nRow, m_nCol, flags, point)) || handled;
}

bool CGXControl::RButtonDown(unsigned flags, fw::Point point, unsigned) {
    return ButtonDownToChild(&CGXChild::RButtonDown, flags, point);
}

// Follows the same sequence as LButtonUp, with the grid's right-button click handler.
bool CGXControl::RButtonUp(unsigned flags, fw::Point point, unsigned) {
    const fw::Rect inner = InitChildrenForMouse();
    bool handled = m_pActiveChild && m_pActiveChild->RButtonUp(flags, point);
    if (m_bInit && inner.Contains(point))
        handled = m_pGrid->OnCellRClicked(m_nRow, m_nCol, flags, point) || handled;
    return handled;
}

bool CGXControl::RButtonDblClk(unsigned flags, fw::Point point) {
    const bool handled = DblClkToChildren(&CGXChild::RButtonDblClk, flags, point);
    return (m_bInit && m_pGrid->OnCellRDblClicked(m_nRow, m_nCol, flags, point)) || handled;
}

// Routes keys through OnGridKeyMessage, so the active child sees them first.
bool CGXControl::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    return OnGridKeyMessage(message, key, repeat, flags);
}

// If the active child handles the key, dispatch ends there. Otherwise the message kind picks the
// matching OnGrid handler, and any other message kind is reported as not handled.
bool CGXControl::OnGridKeyMessage(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    if (m_pActiveChild && m_pActiveChild->OnKeyMessage(message, key, repeat, flags))
        return true;
    switch (message) {
        case fw::WM_KEYDOWN:
            return OnGridKeyDown(key, repeat, flags);
        case fw::WM_KEYUP:
            return OnGridKeyUp(key, repeat, flags);
        case fw::WM_CHAR: {
            std::string text;
            // GXCollectDbcsChar keeps its state across WM_CHAR messages in m_bDbcsPending and
            // m_nDbcsLead. When it reports that it took the key, the collected text goes to
            // OnGridCharText. When it declines, the key goes to OnGridChar as a single character.
            if (GXCollectDbcsChar(key, text, m_bDbcsPending, m_nDbcsLead)) {
                if (m_bDbcsPending)
                    return true;  // a lead byte waits for its trail byte
                // A collected text that is empty is not handled.
                return !text.empty() && OnGridCharText(text, repeat, flags);
            }
            return OnGridChar(key, repeat, flags);
        }
        case fw::WM_DEADCHAR:
            return OnGridDeadChar(key, repeat, flags);
        case fw::WM_SYSKEYDOWN:
            return OnGridSysKeyDown(key, repeat, flags);
        case fw::WM_SYSKEYUP:
            return OnGridSysKeyUp(key, repeat, flags);
        case fw::WM_SYSCHAR:
            return OnGridSysChar(key, repeat, flags);
        case fw::WM_SYSDEADCHAR:
            return OnGridSysDeadChar(key, repeat, flags);
        default:
            return false;
    }
}

// Only horizontal and vertical scroll messages are acted on. For an active, bound control, the
// cell's span is tested against the frozen columns and rows. Example: with frozenCols 3 and a span
// from column 2 to 5, both 3 >= 2 and 3 < 5 hold, so a frozen edge runs through the span.
fw::LRESULT CGXControl::OnGridWindowMessage(fw::Message& msg) {
    if (msg.id != fw::WM_HSCROLL && msg.id != fw::WM_VSCROLL)
        return msg.id;
    CGXRange span;
    // GetSpannedCellRange fills span for the bound cell. If that lookup fails, the handler ends
    // here.
    if (!IsActive() || !m_bInit || !m_pGrid->GetSpannedCellRange(m_nRow, m_nCol, span))
        return 0;
    const ROWCOL frozenCols = m_pGrid->GetFrozenCols();
    const ROWCOL frozenRows = m_pGrid->GetFrozenRows();
    const bool colEdge = frozenCols >= span.left && frozenCols < span.right;
    const bool rowEdge = frozenRows >= span.top && frozenRows < span.bottom;
    if (!colEdge && !rowEdge)
        return static_cast<fw::LRESULT>(frozenRows);
    // A frozen edge runs through the edited span: scrolling would tear the window apart.
    if (GetModify())
        Store();
    // Deactivating after the store ends in-place editing. Refresh then hides the control and
    // invalidates the cell's area.
    SetActive(false);
    return Refresh() ? 1 : 0;
}

// Every child is told to cancel its mode, and the message is reported as not handled.
bool CGXControl::OnCancelMode() {
    for (auto& child : m_children) child->OnCancelMode();
    return false;
}

// Timers go to the active child only.
bool CGXControl::OnTimer(unsigned id) {
    return m_pActiveChild && m_pActiveChild->OnTimer(id);
}

bool CGXControl::OnSysColorChange() {
    for (auto& child : m_children) child->OnSysColorChange();
    return false;
}

bool CGXControl::OnSettingsChange() {
    for (auto& child : m_children) child->OnWinIniChange();
    return false;
}

// Walks the class chain from this control's class up to the root. It matches either the same info
// object or an equal name, so a distinct info object that carries the same name also counts.
bool CGXControl::IsKindOfControlClass(const CGXControlClassInfo& info) const {
    for (const CGXControlClassInfo* c = &GetControlClass(); c; c = c->base)
        if (c == &info || std::strcmp(c->name, info.name) == 0)
            return true;
    return false;
}

// --- binding -------------------------------------------------------------------------------------

void CGXControl::Init(ROWCOL row, ROWCOL col) {
    // Binds the control to a cell. It starts inactive and unmodified, and the cached style is
    // dropped without telling the grid, so the next GetStyle reads the new cell. The children are
    // placed on the new cell and the grid is told. When bit 0x04 of the param's m_nActivateCell is
    // set and OnStartEditing agrees, the control becomes active at once.
    m_nRow = row;
    m_nCol = col;
    m_bInit = true;
    SetActive(false);
    SetModify(false);
    FreeStyle(false);
    // A button pressed in the cell bound before is not this cell's: keys must not reach it.
    SetActiveChild(nullptr);
    OnInitChildren(row, col, GetCellRect(row, col));
    m_pGrid->OnInitCurrentCell(row, col);
    if (m_pGrid->GetParam() && (m_pGrid->GetParam()->m_nActivateCell & 0x04) && OnStartEditing())
        SetActive(true);
}

void CGXControl::Reset() {
    // The edited flag is read, and the row saved, before the state is cleared and m_nRow becomes
    // GX_INVALID, because both are needed below. FreeStyle(true) also makes the grid drop its
    // current-cell style.
    const bool edited = m_bInit && (GetModify() || IsActive());
    const ROWCOL row = m_nRow;
    Hide();
    SetModify(false);
    SetActive(false);
    FreeStyle(true);
    m_bInit = false;
    m_nRow = m_nCol = GX_INVALID;
    // The row floats what the cell holds now, no longer the edited text.
    if (edited && row != GX_INVALID) {
        // The whole row, from column 1 to GetColCount, is covered: its spans are delayed first and
        // then recomputed.
        const CGXRange line(row, 1, row, m_pGrid->GetColCount());
        m_pGrid->DelaySpans(line);
        m_pGrid->UpdateSpannedCells(line);
    }
}

// Recomputes the floating spans over the bound row and returns UpdateSpannedCells' result. It
// returns false without doing anything when the control is unbound, when the grid has no
// float-cells implementation, or when there are no columns.
bool CGXControl::EvalFloatCells() {
    if (!m_bInit || !m_pGrid->GetFloatCellsImp() || m_pGrid->GetColCount() == 0)
        return false;
    const CGXRange line(m_nRow, 1, m_nRow, m_pGrid->GetColCount());
    m_pGrid->DelaySpans(line);
    return m_pGrid->UpdateSpannedCells(line);
}

// Creates m_pStyle from Clone on first use, and later calls return the same object until
// FreeStyle. SetValue edits this object, so the returned reference shows edits that are not stored
// yet.
const CGXStyle& CGXControl::GetStyle() {
    if (!m_pStyle)
        m_pStyle = m_pGrid->LookupStyleRowCol(m_nRow, m_nCol).Clone();
    return *m_pStyle;
}

// With notify set, the grid also drops its own current-cell style. Init passes false and Reset
// passes true.
void CGXControl::FreeStyle(bool notify) {
    m_pStyle.reset();
    if (notify)
        m_pGrid->DropCurrentCellStyle();
}

fw::Window* CGXControl::GetGridWnd() const {
    return m_pGrid->GridWnd();
}

// Returns the font that was selected before, for the caller to restore, and the result is always
// engaged. A style without a font of its own falls back to the grid's standard style.
std::optional<fw::LogFont> CGXControl::SelectStyleFont(fw::DeviceContext& dc,
                                                       const CGXStyle& style) {
    const fw::LogFont before = dc.GetCurrentFont();
    const CGXStyle* source = &style;
    if (!style.GetIncludeFont())
        source = &m_pGrid->GetStandardStyle();
    m_pGrid->LoadFont(&dc, *source);
    return before;
}

// Forwards the focus loss to the grid window only when focus moves to a different window and
// m_bNoFocusChange is clear. HideCellWindow and TakeFocusFromGrid set that flag. The new window's
// handle travels in WPARAM.
void CGXControl::NotifyGridKillFocus(fw::Window* newFocus) {
    fw::Window* grid = m_pGrid->GridWnd();
    if (newFocus && grid && newFocus != grid && !m_pGrid->m_bNoFocusChange)
        grid->SendMessage(fw::WM_KILLFOCUS, static_cast<fw::WPARAM>(newFocus->Handle().value));
}

// Appends a rectangle covered by the control's window to the grid's list.
void CGXControl::AddCoveredWindowRect(const fw::Rect& rect) {
    m_pGrid->m_coveredWindowRects.push_back(rect);
}

// The base control never floats.
bool CGXControl::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, bool) {
    return false;
}

// Returns true when having value text matches floats: text with floats true, or no text with
// floats false.
bool CGXStatic::CanFloatCell(ROWCOL row, ROWCOL col, const CGXStyle& style, bool floats) {
    return HasValueText(row, col, style) == floats;
}

// A value that is included but empty counts as no text.
bool CGXControl::HasValueText(ROWCOL, ROWCOL, const CGXStyle& style) {
    return style.GetIncludeValue() && !style.GetValue().empty();
}

void CGXControl::GetValueText(ROWCOL, ROWCOL, const CGXStyle& style, std::string& text) {
    text = style.GetIncludeValue() ? style.GetValue() : std::string();
}

// Puts the control's value into style only when this control is bound to that very cell and the
// cell is current. It returns false in every case, including after it sets the value.
bool CGXControl::ComposeCurrentValue(ROWCOL row, ROWCOL col, CGXStyle& style) {
    std::string text;
    if (m_bInit && IsInitFor(row, col) && m_pGrid->IsCurrentCell(row, col) && GetValue(text))
        style.SetValue(text);
    return false;
}

// Stores through the grid and then brings the bound control into line. A store to another cell
// succeeds without touching the control. When the current cell is stored but the control is not
// bound to it, Init binds the control if the grid still names it. For the bound cell, the cached
// style is read again.
bool CGXControl::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                                  int styleType) {
    // A new style that sets read-only is stored all the same: refusing it would silently drop
    // the program's change of the current cell.
    if (m_pGrid->QueryReadOnly())
        return false;
    if (!m_pGrid->StoreStyleRowCol(row, col, style, type, styleType))
        return false;
    if (!m_pGrid->IsCurrentCell(row, col))
        return true;
    if (!IsInitFor(row, col)) {
        // Bound now unless the store gave the cell another control, which the grid bound.
        if (m_pGrid->GetCurrentCellControl() == this)
            Init(row, col);
        return true;
    }
    // Dropping and re-reading the cached style makes the control see what was just stored.
    FreeStyle(false);
    GetStyle();
    const bool modified = GetModify();
    if (style && style->GetIncludeControl()) {
        // Another control may edit the cell now: the grid looks it up afresh.
        std::string typed;
        // The typed text is read before the grid forgets this control, because GetCurrentText
        // reads this control's cached style.
        if (modified)
            GetCurrentText(typed);
        // The grid drops its current-cell control and style, so GetCurrentCellControl looks up the
        // control the new style names.
        m_pGrid->ForgetCurrentCellControl();
        m_pGrid->DropCurrentCellStyle();
        CGXControl* now = m_pGrid->GetCurrentCellControl();
        // The typed text is handed over only when a different control now edits the cell, the user
        // had typed, and the store is not a gxCopy. Reset unbinds this control before the new one
        // binds the cell.
        if (now && now != this && modified && type != gxCopy) {
            // What the user typed goes on in the new control, as it outlasts any other change
            // of the cell's style; left in this one, which the cell no longer names, it was
            // neither shown nor stored. A cell made read-only with it takes no typing.
            Reset();
            now->Init(row, col);
            if (!now->IsReadOnly()) {
                now->SetActive(true);
                now->SetCurrentText(typed);
                now->SetModify(true);
            }
            now->Refresh();
            return true;
        }
    } else if (style && style->GetIncludeValue()) {
        // What the cell holds now, read as binding the cell reads it: the store may keep
        // another form of the value handed in (a number's plain form, a formula as the sheet
        // writes it back), and the control must not show the other one.
        std::string value = m_pGrid->GetValueRowCol(row, col);
        // When the grid has data, GetExpressionAt may overwrite value with the expression held at
        // the cell.
        if (CGXData* data = m_pGrid->GetData())
            data->GetExpressionAt(row, col, value);
        SetValue(value);
    }
    Refresh();
    // The modified flag read before the refresh is put back, except that a gxCopy store leaves the
    // control unmodified.
    SetModify(type == gxCopy ? false : modified);
    return true;
}

// Sets the bound current cell's text through the grid, passing the cached style. It does nothing
// when the control is unbound or its cell is not current. Cut calls it with an empty text.
void CGXControl::ReplaceSel(const std::string& text) {
    if (m_bInit && m_pGrid->IsCurrentCell(m_nRow, m_nCol))
        m_pGrid->SetControlTextRowCol(m_nRow, m_nCol, text, GX_UPDATENOW, m_pStyle.get());
}

// Search and replace are handed to the grid's find-replace implementation. Without one, both
// return false.
bool CGXControl::FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col,
                          bool repeat, bool select) {
    CGXAbstractGridFindReplaceImp* f = m_pGrid->GetFindReplaceImp();
    return f && f->FindText(m_pGrid, this, find, matchCase, row, col, repeat, select);
}

bool CGXControl::ReplaceAll(const std::string& find, const std::string& replacement, bool matchCase,
                            ROWCOL row, ROWCOL col) {
    CGXAbstractGridFindReplaceImp* f = m_pGrid->GetFindReplaceImp();
    return f && f->ReplaceAll(m_pGrid, this, find, replacement, matchCase, row, col);
}

// Parses text, min and max with atof, so a text that does not start with a number reads as 0, and
// an empty bound leaves that side open. Example: min "1", max "10" and text "12" give 12 > 10, so
// the grid gets the GX_IDS_UA_VALID_MSG text as its warning and true is returned. An empty text is
// never refused.
bool CGXControl::RefusedByValidRange(const std::string& text, const CGXStyle& style) {
    if (text.empty())
        return false;
    const std::string min = style.GetUserAttribute(GX_IDS_UA_VALID_MIN).GetValue();
    const std::string max = style.GetUserAttribute(GX_IDS_UA_VALID_MAX).GetValue();
    const double value = std::atof(text.c_str());
    if ((min.empty() || value >= std::atof(min.c_str())) &&
        (max.empty() || value <= std::atof(max.c_str())))
        return false;
    m_pGrid->SetWarningText(style.GetUserAttribute(GX_IDS_UA_VALID_MSG).GetValue());
    return true;
}

// A text that is no number is left to the control and the grid's own rules, which say better
// why they refuse it.
bool CGXControl::RefusesNumberOutsideValidRange(const std::string& text, const CGXStyle& style) {
    // A cell without a valid range takes any number: its text need not be read as one.
    if (!style.GetIncludeUserAttribute(GX_IDS_UA_VALID_MIN) &&
        !style.GetIncludeUserAttribute(GX_IDS_UA_VALID_MAX))
        return false;
    // strtod only tests whether the text begins with a number. If end stays at the start, nothing
    // was parsed and the range check is skipped.
    char* end = nullptr;
    static_cast<void>(std::strtod(text.c_str(), &end));
    return end != text.c_str() && RefusedByValidRange(text, style);
}

// Only an active, modified control checks its text: first the valid range against the cell's
// looked-up style, then the control's own ValidateText. Either refusal returns false before the
// grid's OnValidateCell is asked.
bool CGXControl::OnValidate() {
    if (IsActive() && GetModify()) {
        std::string text;
        GetCurrentText(text);
        if (RefusedByValidRange(text, m_pGrid->LookupStyleRowCol(m_nRow, m_nCol)))
            return false;
        if (!ValidateText(text))
            return false;
    }
    return m_pGrid->OnValidateCell(m_nRow, m_nCol);
}

// Editing starts only when the control is bound and the grid agrees. The cell is then scrolled
// into view with an immediate update.
bool CGXControl::OnStartEditing() {
    if (!m_bInit || !m_pGrid->OnStartEditing(m_nRow, m_nCol))
        return false;
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
    return true;
}

// An unmodified control reports false without asking the grid.
bool CGXControl::OnModifyCell() {
    return GetModify() && m_pGrid->OnModifyCell(m_nRow, m_nCol);
}

// When the grid allows the cancel, the row's floating spans are recomputed from the cell's stored
// content.
bool CGXControl::OnCancelEditing() {
    if (!m_pGrid->OnCancelEditing(m_nRow, m_nCol))
        return false;
    EvalFloatCells();
    return true;
}

void CGXControl::OnCanceledEditing() {
    m_pGrid->OnCanceledEditing(m_nRow, m_nCol);
    EvalFloatCells();
}

bool CGXControl::OnEndEditing() {
    return m_pGrid->OnEndEditing(m_nRow, m_nCol);
}

bool CGXControl::OnLeftCell(ROWCOL newRow, ROWCOL newCol) {
    return m_pGrid->OnLeftCell(m_nRow, m_nCol, newRow, newCol);
}

bool CGXControl::OnDeleteCell() {
    return m_pGrid->OnDeleteCell(m_nRow, m_nCol);
}

// Recomputes floating only when there are edits or an active editor. It then hides the control and
// invalidates the cell's whole span, and returns false only when the control is unbound.
bool CGXControl::Refresh() {
    if (!m_bInit)
        return false;
    if (GetModify() || IsActive())
        EvalFloatCells();
    Hide();
    if (fw::Window* wnd = m_pGrid->GridWnd()) {
        // A covered or merged cell shows (and frames) its whole span.
        const fw::Rect r = m_pGrid->CalcRectFromRowColEx(m_nRow, m_nCol);
        if (!r.IsEmpty())
            wnd->InvalidateRect(r);
    }
    return true;
}

// --- clipboard -----------------------------------------------------------------------------------

bool CGXControl::Copy() {
    // An inactive control copies the whole cell through the grid, and only when it is bound to the
    // current cell. An active control copies its selected text as plain text, and an empty
    // selection returns false. The clipboard is emptied before the text is set, and a failure at
    // any step returns false.
    if (!IsActive()) {
        ROWCOL row, col;
        return m_bInit && m_pGrid->GetCurrentCell(row, col) && row == m_nRow && col == m_nCol &&
               m_pGrid->CopyRange(CGXRange(m_nRow, m_nCol));
    }
    std::string text;
    GetSelectedText(text);
    if (text.empty())
        return false;
    fw::Clipboard clip;
    return clip.IsOpen() && clip.Empty() && clip.SetText(text);
}

bool CGXControl::Cut() {
    // When inactive, the grid cuts the cell and also clears its styles if m_bClearStylesOnCut is
    // set. When active, the selection is copied first, so a failed copy leaves the text untouched.
    if (!IsActive()) {
        ROWCOL row, col;
        return m_bInit && m_pGrid->GetCurrentCell(row, col) && row == m_nRow && col == m_nCol &&
               m_pGrid->CutRange(CGXRange(m_nRow, m_nCol), m_pGrid->m_bClearStylesOnCut);
    }
    // The edited text's selection goes to the clipboard and out of the text.
    if (!Copy())
        return false;
    ReplaceSel(std::string());
    return true;
}

bool CGXControl::Paste() {
    return false;  // only a control with a window of its own takes a text
}

// Cutting is allowed on a bound cell unless its style sets read-only. Unlike IsReadOnly, this test
// does not consult the grid-wide read-only state.
bool CGXControl::CanCut() {
    if (!m_bInit)
        return false;
    const CGXStyle& style = GetStyle();
    return !(style.GetIncludeReadOnly() && style.GetReadOnly());
}

// An active, writable control accepts a paste when the clipboard offers CF_TEXT or CF_OEMTEXT. It
// declines when the grid pastes directly and the clipboard holds the library's style format. A
// zero format value skips that test.
bool CGXControl::CanPaste() {
    const CGXGridParam* param = m_pGrid->GetParam();
    if (!m_bInit || !IsActive() || IsReadOnly())
        return false;
    const unsigned styles = GXGetLibraryState().m_nClipboardFormat;
    if (param && param->m_bDirectCutPaste && styles && fw::Clipboard::IsFormatAvailable(styles))
        return false;
    return fw::Clipboard::IsFormatAvailable(fw::CF_TEXT) ||
           fw::Clipboard::IsFormatAvailable(fw::CF_OEMTEXT);
}

unsigned CGXControl::NeedCellTip(ROWCOL row, ROWCOL col, const CGXStyle& style) {
    // Without an attached cell tip, no tip is needed (0). GetCellTipKind below returns a fixed
    // kind in that case.
    return m_pCellTip ? m_pCellTip->NeedTip(row, col, style) : 0;
}

unsigned CGXControl::GetCellTipKind(ROWCOL row, ROWCOL col, const CGXStyle& style) {
    return m_pCellTip ? m_pCellTip->GetTipKind(row, col, style) : 0x7FFFFFFFu;
}

void CGXControl::InitCellTip(ROWCOL row, ROWCOL col, const CGXStyle& style, CGXCellTipWnd* wnd) {
    if (m_pCellTip)
        m_pCellTip->InitTipWnd(row, col, style, wnd);
}

// Attaches a static-text tip once. A tip that is already present is kept.
void CGXControl::AttachCellTips() {
    if (!m_pCellTip)
        m_pCellTip.reset(new CGXCellTipStatic(this));  // NOLINT: held with its own deleter
}

void CGXCellTipDeleter::operator()(CGXCellTipBase* tip) const {
    delete tip;
}

bool CGXControl::IsReadOnly() {
    // Reading the style here fills m_pStyle for a bound control. The grid-wide read-only state
    // takes priority over the style. An unbound control with no cached style reports false unless
    // the grid is read-only.
    if (m_bInit)
        GetStyle();
    if (m_pGrid->QueryReadOnly())
        return true;
    return m_pStyle && m_pStyle->GetIncludeReadOnly() && m_pStyle->GetReadOnly();
}

// --- geometry and drawing
// ---------------------------------------------------------------------------

fw::Rect CGXControl::GetCellRect(ROWCOL row, ROWCOL col, const fw::Rect* rect,
                                 const CGXStyle* style) {
    // Working the rectangle out may supply the row (Tessaly writes a node's cells when they
    // are first reached), which drops the looked-up styles a reference would hold: a style
    // handed in is kept by copy, one looked up here is looked up after.
    std::optional<CGXStyle> held;
    // A style is copied only when no rectangle was given, because only then does
    // CalcRectFromRowCol run after the caller looked the style up.
    if (!rect && style) {
        held.emplace(*style);
        style = &*held;
    }
    fw::Rect r = rect ? *rect : m_pGrid->CalcRectFromRowCol(row, col);
    if (!style)
        style = &m_pGrid->LookupStyleRowCol(row, col);
    m_pGrid->SubtractBorders(r, *style, true);
    // On the last frozen column, when vertical lines are shown and the style has no right border,
    // one pixel is taken off the right edge. Example: with frozen columns 2 and header columns 0,
    // column 2 loses one pixel.
    if (m_pGrid->GetDisplayVertLines() && col > m_pGrid->GetHeaderCols() &&
        col == m_pGrid->GetFrozenCols() && col != 0 && !style->HasBorder(gxBorderRight))
        r.right -= 1;
    // The same rule holds for the last frozen row and the bottom edge.
    if (m_pGrid->GetDisplayHorzLines() && row > m_pGrid->GetHeaderRows() &&
        row == m_pGrid->GetFrozenRows() && row != 0 && !style->HasBorder(gxBorderBottom))
        r.bottom -= 1;
    return r;
}

fw::Size CGXControl::AddBorders(fw::Size size, const CGXStyle& style) {
    return m_pGrid->AddBorders(size, style);
}

fw::Size CGXControl::CalcSize(fw::DeviceContext& dc, ROWCOL row, ROWCOL col, const CGXStyle& style,
                              const CGXStyle*, bool heightOnly) {
    // Measuring is left to the grid's calc-size implementation, and without one the size is empty.
    // The standard-style argument is not used here.
    CGXAbstractCalcSizeImp* imp = m_pGrid->GetCalcSizeImp();
    return imp ? imp->CalcSize(m_pGrid, this, dc, row, col, style, heightOnly) : fw::Size{};
}

void CGXControl::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                      const CGXStyle& style, const CGXStyle*) {
    // The base control draws only its children.
    DrawChildren(dc, rect, row, col, style);
}

void CGXControl::DrawFrame(fw::DeviceContext& dc, const fw::Rect& rect) {
    // Param settings can suppress the frame: m_bNoCurrentCellFrame, an m_nActivateCell of 4
    // together with a window of the control's own, an m_nHideCurrentCell other than 0 or 2, or
    // mode 2 while the grid lacks focus.
    const CGXGridParam* param = m_pGrid->GetParam();
    if (param) {
        // No frame when it is switched off, or when the control activates at once and its own
        // window shows the cell.
        if (param->m_bNoCurrentCellFrame || (param->m_nActivateCell == 4 && GetWnd()))
            return;
        const std::uint32_t mode = param->m_nHideCurrentCell;
        if (mode != 0 && mode != 2)
            return;
        if (mode == 2 && !m_pGrid->m_bGridHasFocus)
            return;
    }
    // The frame the user chose in the grid's properties ("Current Cell."); a text that names
    // none of the choices is drawn as "Invert Thin.".
    std::string choice;
    // The choice comes from the user property's style value. With no properties or no value it
    // stays empty, which gives the inverted thin frame.
    if (const CGXProperties* props = m_pGrid->GetProperties()) {
        const auto it = props->m_userProperties.find(GX_IDS_UA_CURRENTCELL);
        if (it != props->m_userProperties.end() && it->second.style &&
            it->second.style->GetIncludeValue())
            choice = it->second.style->GetValue();
    }
    if (choice == "No Border.")
        return;
    if (choice == "Thin Border." || choice == "Thick Border.") {
        // A thin border uses a solid pen of width 1 and a thick border width 2, and the grid draws
        // each of the four sides.
        const CGXPen pen(fw::PS_SOLID, choice == "Thin Border." ? 1 : 2, 0);
        for (int side : {gxBorderTop, gxBorderBottom, gxBorderLeft, gxBorderRight})
            m_pGrid->DrawCellBorder(pen, rect, side, &dc, nullptr);
        return;
    }
    // Bands along the edges, inverted (one pixel, two for "Invert Thick.").
    const int w = choice == "Invert Thick." ? 2 : 1;
    dc.InvertRect({rect.left, rect.top, rect.left + w, rect.bottom});
    dc.InvertRect({rect.right - w, rect.top, rect.right, rect.bottom});
    dc.InvertRect({rect.left + w, rect.top, rect.right - w, rect.top + w});
    dc.InvertRect({rect.left + w, rect.bottom - w, rect.right - w, rect.bottom});
}

void CGXControl::DrawBackground(fw::DeviceContext& dc, const fw::Rect& rect, const CGXStyle& style,
                                bool erase) {
    // Erasing fills the rectangle with the style's interior brush. The 3D frame is drawn either
    // way.
    if (erase)
        m_pGrid->DrawBrushRect(&dc, rect, style.GetInterior());
    Draw3dFrame(dc, rect, style);
}

void CGXControl::Draw3dFrame(fw::DeviceContext& dc, const fw::Rect& rect, const CGXStyle& style) {
    // Nothing is drawn when printing in black and white, when the style sets no 3D frame, or when
    // the frame kind is neither 1 nor 2. The frame lies one pixel outside the inset rectangle, and
    // its light and black colours swap between kinds 1 and 2.
    const CGXProperties* props = m_pGrid->GetProperties();
    if (m_pGrid->IsPrinting() && props && props->GetBlackWhite())
        return;
    if (!style.GetIncludeDraw3dFrame())
        return;
    const unsigned kind = style.GetDraw3dFrame();
    if (kind != 1 && kind != 2)
        return;
    fw::Rect r = m_pGrid->GetCellRectInset(rect, style, true);
    // The mask keeps only the low 24 bits of the system colour.
    const COLORREF light = GXGetSysColor(fw::COLOR_BTNHIGHLIGHT) & 0xFFFFFFu;
    const COLORREF dark = 0;
    CGXDrawingAndFormatting::GetInstance().DrawFrame(dc, r.left - 1, r.top - 1, r.right + 1,
                                                     r.bottom + 1, 1, kind == 1 ? light : dark,
                                                     kind == 1 ? dark : light);
}

// --- values and texts --------------------------------------------------------------------------

void CGXControl::GetCurrentText(std::string& text) {
    // A value in the cached style comes first, so edits made through SetValue are returned.
    // Otherwise a bound control reads the cell's display text through GetControlText, and an
    // unbound control gives an empty string.
    text.clear();
    if (m_pStyle && m_pStyle->GetIncludeValue()) {
        text = m_pStyle->GetValue();
        return;
    }
    if (m_bInit)
        GetControlText(text, m_nRow, m_nCol, nullptr, GetStyle());
}

void CGXControl::SetCurrentText(const std::string& text) {
    // Writes through the grid for the bound cell. An unbound control does nothing.
    if (m_bInit)
        m_pGrid->SetControlTextRowCol(m_nRow, m_nCol, text, GX_UPDATENOW, m_pStyle.get());
}

bool CGXControl::GetValue(std::string& text) {
    // Returns false when the control is unbound or its style has no value, and text is then left
    // unchanged.
    if (!m_bInit)
        return false;
    const CGXStyle& style = GetStyle();
    if (!style.GetIncludeValue())
        return false;
    text = style.GetValue();
    return true;
}

void CGXControl::SetValue(const std::string& text) {
    // Changes only the cached style, which GetStyle creates first, not the stored cell. It then
    // recomputes floating for the row.
    if (!m_bInit)
        return;
    GetStyle();
    m_pStyle->SetValue(text);
    EvalFloatCells();
}

bool CGXControl::GetControlText(std::string& text, ROWCOL, ROWCOL, const std::string* valueText,
                                const CGXStyle& style) {
    // Formats with GXFormatText when the style sets a format whose low five bits are not all zero.
    // A given valueText is formatted in place of the style's value. Returns false only when there
    // is neither a valueText nor a style value.
    const bool formatted = style.GetIncludeFormat() && (style.GetFormat() & 0x1F) != 0;
    if (valueText) {
        text = formatted ? GXFormatText(style, valueText) : *valueText;
        return true;
    }
    if (!style.GetIncludeValue())
        return false;
    text = formatted ? GXFormatText(style) : style.GetValue();
    return true;
}

void CGXControl::GetValueText(ROWCOL, ROWCOL, const CGXSortInfo&, const CGXStyle& style,
                              std::string& text) {
    // The text used for sorting is the raw style value, unformatted.
    text = style.GetValue();
}

std::optional<std::string> CGXControl::ClipboardLine() {
    // Reads the clipboard text as one line: carriage returns are removed and line feeds become
    // spaces, so "a\r\nb" becomes "a b". When there is no text, the result is an empty optional.
    std::optional<std::string> text = fw::Clipboard::ReadText();
    if (text) {
        text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
        std::replace(text->begin(), text->end(), '\n', ' ');
    }
    return text;
}

const CGXStyle* CGXControl::StyleOrComposed(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                            std::unique_ptr<CGXStyle>& made) {
    // When no style is given, a new one is created and composed for the cell. made owns it so the
    // caller can recycle it.
    if (style)
        return style;
    made = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, made.get());
    return made.get();
}

bool CGXControl::SetControlText(ROWCOL row, ROWCOL col, const std::string& text, unsigned flags,
                                const CGXStyle* style) {
    std::unique_ptr<CGXStyle> made;
    style = StyleOrComposed(row, col, style, made);
    std::string value;
    // Nothing counts as success without a store, Store writes the value with gxOverride, and
    // Refused returns false. A composed style is handed back to the grid's recycler whatever the
    // result.
    const TextValue how = ControlTextToValue(row, col, text, *style, value);
    const bool result = how == TextValue::Nothing ||
                        (how == TextValue::Store &&
                         m_pGrid->SetValueRange(CGXRange(row, col), value, gxOverride, flags));
    if (made)
        m_pGrid->RecycleStyle(std::move(made));
    return result;
}

CGXControl::TextValue CGXControl::ControlTextToValue(ROWCOL row, ROWCOL col,
                                                     const std::string& text, const CGXStyle& style,
                                                     std::string& value) {
    // A number goes in only where typing it would be let out of the cell: the cell's valid
    // range holds for a pasted or replaced number too (its warning waits for the caller to show
    // it).
    if (RefusesNumberOutsideValidRange(text, style))
        return TextValue::Refused;
    return TextInRangeToValue(row, col, text, style, value);
}

CGXControl::TextValue CGXControl::TextInRangeToValue(ROWCOL row, ROWCOL col,
                                                     const std::string& text, const CGXStyle& style,
                                                     std::string& value) {
    // The conversion may rewrite value in place. A refused conversion, a read-only grid or a
    // read-only cell stops here.
    value = text;
    if (!ConvertControlTextToValue(value, row, col, &style))
        return TextValue::Refused;
    if (m_pGrid->QueryReadOnly() || (style.GetIncludeReadOnly() && style.GetReadOnly()))
        return TextValue::Refused;
    // The limit counts characters: a character is never cut in the middle. It limits what is
    // typed: the first characters go in where they are a value the control shows and reads
    // back as it stands; a list's line is not cut (its first characters are no line of the
    // list, which choosing the line from the list would not have given either).
    if (style.GetIncludeMaxLength() && style.GetMaxLength() != 0 &&
        GXCharCount(value) > style.GetMaxLength()) {
        // Example with max length 3 and value "abcde": cut is "abc". It is formatted for display
        // and converted back, and it replaces value only if that round trip gives "abc" again.
        // Otherwise the full value is stored.
        const std::string cut = GXLeftChars(value, style.GetMaxLength());
        std::string shown, back;
        if (GetControlText(shown, row, col, &cut, style)) {
            back = shown;
            if (ConvertControlTextToValue(back, row, col, &style) && back == cut)
                value = cut;
        }
    }
    return TextValue::Store;
}

std::size_t GXCharCount(std::string_view text) {
    // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
    // as one.
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string GXLeftChars(std::string_view text, std::size_t count) {
    // Returns the prefix that holds count characters, cutting only at a lead byte so no character
    // is split. With count 0 the result is empty, and a shorter text comes back whole.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars == count)
            return std::string(text.substr(0, i));
        ++chars;
    }
    return std::string(text);
}

int GXUtf16Length(std::string_view text) {
    // Lead bytes from 0xF0 upward start four-byte sequences, which take a surrogate pair in UTF-16
    // and so count 2. All other characters count 1.
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            n += c >= 0xF0 ? 2 : 1;
    return n;
}

std::size_t GXUtf8OffsetOfUnits(std::string_view text, int units) {
    // Walks whole characters until units UTF-16 units are used up, and returns the byte offset
    // reached. A count that ends inside a surrogate pair moves past the whole character: units 1
    // on a four-byte character gives offset 4.
    std::size_t i = 0;
    while (i < text.size() && units > 0) {
        units -= static_cast<unsigned char>(text[i]) >= 0xF0 ? 2 : 1;
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

namespace {
// Takes the first line off `list` (CR, LF or CR LF ends it); FALSE when the list had no break.
bool ExtractLine(std::string& list, std::string& line) {
    // Example: "a\r\nb" yields the line "a" and leaves "b". A lone CR or a lone LF also ends a
    // line.
    const std::size_t end = list.find_first_of("\r\n");
    if (end == std::string::npos) {
        line = list;
        list.clear();
        return false;
    }
    line = list.substr(0, end);
    std::size_t next = end + 1;
    if (list[end] == '\r' && next < list.size() && list[next] == '\n')
        ++next;
    list.erase(0, next);
    return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Compares byte by byte with std::tolower, so only single-byte characters are case-folded.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

bool CGXControl::GetChoiceListItem(std::string& text, const std::string& choiceList, int index) {
    // Returns the line at index, counting from 0. A list that ends in a break has no empty last
    // line, because the loop stops once list is empty. Example: "x\ny\n" with index 1 gives "y",
    // and with index 2 gives false.
    text.clear();
    if (choiceList.empty() || index < 0)
        return false;
    std::string list = choiceList, line;
    for (int i = 0;; ++i) {
        const bool more = ExtractLine(list, line);
        if (i == index) {
            text = line;
            return true;
        }
        if (!more || list.empty())
            return false;
    }
}

int CGXControl::FindStringInChoiceList(std::string& out, const std::string& text,
                                       const std::string& choiceList, bool exact) {
    // An exact, case-insensitive match returns at once. Otherwise, unless exact is set, the first
    // line that starts with text is used. Example: "ap" in "Apple\nApricot\nap" returns 2 with
    // "ap", while "apr" returns 1 with "Apricot". Empty text finds nothing.
    out.clear();
    if (text.empty())
        return -1;
    std::string list = choiceList, line, prefixLine;
    int prefixIndex = -1;
    for (int i = 0; !list.empty(); ++i) {
        const bool more = ExtractLine(list, line);
        if (EqualNoCase(line, text)) {
            out = line;
            return i;
        }
        if (!exact && prefixIndex < 0 && line.size() >= text.size() &&
            EqualNoCase(std::string_view(line).substr(0, text.size()), text)) {
            prefixIndex = i;
            prefixLine = line;
        }
        if (!more)
            break;
    }
    if (exact || prefixIndex < 0)
        return -1;
    out = prefixLine;
    return prefixIndex;
}

// --- the active cell's own window
// -----------------------------------------------------------------

void CGXControl::HideCellWindow(fw::Window& wnd) {
    // Focus goes back to the grid before the window is hidden. m_bNoFocusChange stays true while
    // noFocus lives, so NotifyGridKillFocus does not forward the switch.
    if (!wnd.IsWindowVisible())
        return;
    GXFlagScope noFocus(m_pGrid->m_bNoFocusChange, true);
    fw::Window* grid = m_pGrid->GridWnd();
    if (grid && fw::Window::GetFocus() == &wnd)
        grid->SetFocus();
    wnd.ShowWindow(fw::SW_HIDE);
}

void CGXControl::TakeFocusFromGrid(fw::Window& wnd) {
    // Focus moves to the control's window only when the grid holds it, and m_bNoFocusChange is set
    // during the switch.
    fw::Window* grid = m_pGrid->GridWnd();
    if (grid && fw::Window::GetFocus() == grid) {
        GXFlagScope noFocus(m_pGrid->m_bNoFocusChange, true);
        wnd.SetFocus();
    }
}

// --- static text ---------------------------------------------------------------------------------

int CGXStatic::TextMargin() {
    // Half the system frame width when that is 3 or more, else 2. Frames of 4 and 8 give margins
    // of 2 and 4.
    const int half = fw::GetSystemMetrics(fw::SM_CXFRAME) / 2;
    return half >= 3 ? half : 2;
}

fw::Rect CGXStatic::GetCellRect(ROWCOL row, ROWCOL col, const fw::Rect* rect,
                                const CGXStyle* style) {
    // The rectangle before the style: working it out may drop looked-up styles.
    fw::Rect cell;
    if (!rect) {
        cell = m_pGrid->CalcRectFromRowCol(row, col);
        rect = &cell;
    }
    if (!style)
        style = &m_pGrid->LookupStyleRowCol(row, col);
    // The base rectangle inside the borders is narrowed by the text margin: the full margin on the
    // left, and on the right the margin plus one for right-aligned text, half the margin
    // otherwise. Example with margin 3: the left edge moves in by 3, and the right edge by 4 for
    // right alignment, by 1 otherwise.
    fw::Rect r = CGXControl::GetCellRect(row, col, rect, style);
    const int m = TextMargin();
    r.left += m;
    r.right -= style->GetHorizontalAlignment() == fw::DT_RIGHT ? m + 1 : m / 2;
    return r;
}

fw::Size CGXStatic::AddBorders(fw::Size size, const CGXStyle& style) {
    // Widens by the margin on both sides plus one pixel before the grid adds borders. With margin
    // 3, cx grows by 7.
    size.cx += 2 * TextMargin() + 1;
    return m_pGrid->AddBorders(size, style);
}

void CGXStatic::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                     const CGXStyle& style, const CGXStyle* standardStyle) {
    // An inner rectangle with no area skips everything, including the 3D frame.
    const fw::Rect inner = GetCellRect(row, col, &rect, &style);
    if (inner.IsEmpty())
        return;
    Draw3dFrame(dc, rect, style);
    // Most cells of a large grid are empty: nothing to measure or draw.
    if (!style.GetIncludeValue() || style.GetValue().empty())
        return;
    // Font, text colour and background mode are set for the text and restored afterwards in
    // reverse order. Black-and-white printing forces black text. The shared DrawControlText lays
    // out the text.
    const std::optional<fw::LogFont> oldFont = m_pGrid->LoadFont(&dc, style, standardStyle);
    const CGXProperties* props = m_pGrid->GetProperties();
    const bool blackWhite = m_pGrid->IsPrinting() && props && props->GetBlackWhite();
    const COLORREF oldColor = dc.SetTextColor(blackWhite ? 0 : style.GetTextColor() & 0xFFFFFFu);
    const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
    CGXDrawingAndFormatting::GetInstance().DrawControlText(*this, dc, inner, row, col, style);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    if (oldFont)
        dc.SelectFont(*oldFont);
}
