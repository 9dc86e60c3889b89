// Cell styles in the grid core: what a cell shows is its own style over its row's, its column's
// and the table's, with the base styles, header texts and the standard style below them.
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "framework/window/Window.h"
#include "grid/core/CGXAbstractFeatures.h"
#include "grid/core/CGXColumnStyleCache.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/CGXUserAttribute.h"
#include "grid/core/GXFlagScope.h"
#include "grid/core/GXLibraryState.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>

bool CGXGridCore::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType type,
                                 int styleType) {
    CGXData* data = GetData();
    return data && data->GetStyleAt(row, col, style, type, styleType);
}

std::string CGXGridCore::GetColumnLetters(ROWCOL col) {
    std::string letters;
    while (col != 0 && letters.size() < 9) {
        letters.push_back(static_cast<char>('A' + (col - 1) % 26));
        col = (col - 1) / 26;
    }
    std::reverse(letters.begin(), letters.end());
    return letters;
}

namespace {

// While a column style cache is open: the column's and the table's styles with the standard
// style, merged once per column, when they can stand for those steps of composing `style` (a
// plain style naming no base style, over column styles naming none either).
const CGXStyle* MergedColumnStyles(CGXGridCore& grid, ROWCOL col, const CGXStyle& style,
                                   const CGXStyle* standard) {
    CGXColumnStyleCache* cache = CGXColumnStyleCache::Of(&grid);
    if (!cache || typeid(style) != typeid(CGXStyle) || style.GetIncludeBaseStyle())
        return nullptr;
    CGXColumnStyleCache::Entry& entry = cache->At(col);
    if (!entry.known) {
        entry.known = true;
        std::unique_ptr<CGXStyle> merged = grid.CreateStyle();
        grid.GetStyleRowCol(0, col, *merged, gxApplyNew, gxRowColStyle);
        grid.GetStyleRowCol(0, 0, *merged, gxApplyNew, gxRowColStyle);
        const CGXStyle& made = *merged;
        if (typeid(made) != typeid(CGXStyle) || made.GetIncludeBaseStyle())
            return nullptr;
        if (standard)
            merged->ChangeStyle(*standard, gxApplyNew);
        entry.style = std::move(merged);
    }
    return entry.style.get();
}

}  // namespace

void CGXGridCore::ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle* style, bool applyStandard) {
    GetStyleRowCol(row, col, *style, gxCopy, 0);
    ComposeOverCellStyle(row, col, style, applyStandard);
}

void CGXGridCore::ComposeOverCellStyle(ROWCOL row, ROWCOL col, CGXStyle* style,
                                       bool applyStandard) {
    if (m_bValueOnly && style->GetIncludeValue())
        return;
    const ROWCOL headerRows = GetHeaderRows(), headerCols = GetHeaderCols();
    // Row 0's "row style" would be the table's; the table's style reaches only the cells
    // beyond the headers (step below), so a header row never shows it.
    if (col > headerCols && row != 0)
        GetStyleRowCol(row, 0, *style, gxApplyNew, gxRowColStyle);
    if (const CGXStyle* merged = row > headerRows && col > headerCols && applyStandard
                                     ? MergedColumnStyles(*this, col, *style, m_pStyleStandard)
                                     : nullptr) {
        // A body cell: no header style or text applies, and with no base style named the
        // remaining steps only fill in what is missing, so the column's steps merged once
        // stand for them.
        style->ChangeStyle(*merged, gxApplyNew);
    } else {
        if (row > headerRows) {
            GetStyleRowCol(0, col, *style, gxApplyNew, gxRowColStyle);
            if (col > headerCols)
                GetStyleRowCol(0, 0, *style, gxApplyNew, gxRowColStyle);
        }
        if (CGXStylesMap* map = GetStylesMap())
            style->LoadBaseStyle(*map);
        if (row <= headerRows && m_pStyleColHeader)
            style->ChangeStyle(*m_pStyleColHeader, gxApplyNew);
        if (col <= headerCols && m_pStyleRowHeader)
            style->ChangeStyle(*m_pStyleRowHeader, gxApplyNew);
        if (!style->GetIncludeValue() && (row == 0) != (col == 0) && m_pParam) {
            if (row == 0 && m_pParam->m_bNumberedColHeaders)
                style->SetValue(GetColumnLetters(col));
            else if (col == 0 && m_pParam->m_bNumberedRowHeaders)
                style->SetValue(static_cast<std::uint32_t>(row));
        }
        if (applyStandard && m_pStyleStandard)
            style->ChangeStyle(*m_pStyleStandard, gxApplyNew);
    }
    if (m_pParam && m_pParam->m_bMarkCells && m_pParam->m_MarkedCells.ContainsCell(row, col))
        style->SetInterior(
            CGXBrush().SetStyle(fw::BS_PATTERN).SetPattern(17).SetColor(fw::Rgb(0xC0, 0xC0, 0xC0)));
    if (IsCurrentCell(row, col) && style->GetIncludeControl()) {
        CGXControl* control = GetRegisteredControl(style->GetControl());
        if (control && control->IsActive())
            return;
    }
    ApplyNegativeColor(*style);
}

// The negative-number colour is kept as the decimal text of a colour word (GX_IDS_UA_NEGATIVE-
// COLOR); a text that is not a number leaves the text colour alone.
void CGXGridCore::ApplyNegativeColor(CGXStyle& style) {
    if (!style.GetIncludeValue() || !style.GetIncludeUserAttribute(GX_IDS_UA_NEGATIVECOLOR))
        return;
    const std::string& value = style.GetValue();
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || !(number < 0))
        return;
    const std::string colorText = style.GetUserAttribute(GX_IDS_UA_NEGATIVECOLOR).GetValue();
    char* colorEnd = nullptr;
    const unsigned long color = std::strtoul(colorText.c_str(), &colorEnd, 10);
    if (colorEnd == colorText.c_str() || *colorEnd != '\0' || color > 0xFFFFFFFFul)
        return;
    style.SetTextColor(static_cast<COLORREF>(color));
}

namespace {

// A store with no style or one that replaces the cell's whole style can remove the value too.
bool TouchesValue(const CGXStyle* style, GXModifyType type) {
    return !style || type == gxCopy || style->GetIncludeValue();
}

}  // namespace

bool CGXGridCore::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                                   int styleType) {
    if (IsLockReadOnly() || !GetData())
        return false;
    if (m_pGivenBlockStyle && style && m_pGivenBlockStyle->get() == style)
        return StoreOwnedStyleRowCol(
            row, col, std::move(*std::exchange(m_pGivenBlockStyle, nullptr)), type, styleType);
    // Inside a change open already (a range operation's), which ends as one, a cell's store
    // opens none of its own: a paste of many cells is one change.
    std::optional<CellStoreChange> change;
    if (GetData()->m_nChangeDepth == 0)
        change.emplace(this);
    return AfterStore(row, col, styleType,
                      GetData()->StoreStyleAt(row, col, style, type, styleType),
                      TouchesValue(style, type));
}

bool CGXGridCore::StoreOwnedStyleRowCol(ROWCOL row, ROWCOL col, std::unique_ptr<CGXStyle> style,
                                        GXModifyType type, int styleType) {
    if (IsLockReadOnly() || !GetData())
        return false;
    const bool value = TouchesValue(style.get(), type);
    std::optional<CellStoreChange> change;
    if (GetData()->m_nChangeDepth == 0)
        change.emplace(this);
    return AfterStore(row, col, styleType,
                      GetData()->StoreOwnedStyleAt(row, col, std::move(style), type, styleType),
                      value);
}

bool CGXGridCore::AfterStore(ROWCOL row, ROWCOL col, int styleType, bool stored, bool value) {
    if (styleType == gxRowColStyle)
        if (CGXColumnStyleCache* cache = CGXColumnStyleCache::Of(this))
            cache->Clear();
    // Outside a range operation the one cell tells the cell store (and drops its cached
    // composition; a row, column or table style drops every one).
    // Inside one the range freed the caches as it began, but a lookup made since (the control
    // of a cell asked how it stores) would keep the cell's old composition: it goes too.
    if (stored && !m_bInStyleChange)
        NotifyCellStoreRange(CGXRange(row, col));
    else if (stored && row != 0 && col != 0 && styleType != gxRowColStyle)
        FreeCachedStyles(row, col, row, col);
    if (IsCurrentCell(row, col)) {
        m_pCurrentCellStyle.reset();
        if (stored && value)
            ReloadCurrentCellControl(row, col);
    }
    return stored;
}

// Every store of a cell passes here, whoever makes it (a typed value, clearing, cutting,
// pasting, undo): a control that is not holding the user's typing is bound to the cell afresh,
// so that what it shows and an edit started on it begin from the value the cell now holds.
// When the store gave the cell another control, that control is bound instead.
void CGXGridCore::ReloadCurrentCellControl(ROWCOL row, ROWCOL col) {
    CGXControl* bound = m_pCurrentCellControl;
    if (m_bReloadingCurrentCell || !bound || !bound->IsInitFor(row, col) || bound->GetModify())
        return;
    GXFlagScope reloading(m_bReloadingCurrentCell, true);
    std::unique_ptr<CGXStyle> style = CreateStyle();
    ComposeStyleRowCol(row, col, style.get());
    CGXControl* control = GetRegisteredControl(style->GetControl());
    RecycleStyle(std::move(style));
    if (!control)
        return;
    // The control the cell no longer uses lets the cell go: left bound, it would take the cell
    // as its own again once the cell's style named it anew (rows sorted under the current cell),
    // and show and edit what the cell held back then.
    if (control != bound)
        bound->Reset();
    m_pCurrentCellControl = control;
    control->Init(row, col);
    control->Refresh();
}

bool CGXGridCore::IsTooLargeForUndo(const CGXRange& range, ROWCOL rowCount, ROWCOL colCount) {
    CGXRange r = range;
    r.ResolveToCells(0, 0, rowCount, colCount);
    if (r.bottom < r.top || r.right < r.left)
        return false;
    const std::uint64_t rows = static_cast<std::uint64_t>(r.bottom) - r.top + 1;
    const std::uint64_t cols = static_cast<std::uint64_t>(r.right) - r.left + 1;
    return rows > 0x7FFF || cols > 0x7FFF || rows * cols > 0x7FFFFFFEull;
}

std::vector<std::unique_ptr<CGXStyle>> CGXGridCore::CopyStyleRange(const CGXRange& range,
                                                                   int styleType,
                                                                   CGXLongOperation* op,
                                                                   bool* aborted) {
    std::vector<std::unique_ptr<CGXStyle>> out;
    if (aborted)
        *aborted = false;
    CGXRange r = range;
    r.ResolveToCells(0, 0, GetRowCount(), GetColCount());
    for (ROWCOL row = r.top; row <= r.bottom && row != GX_INVALID; ++row) {
        for (ROWCOL col = r.left; col <= r.right && col != GX_INVALID; ++col) {
            std::unique_ptr<CGXStyle> s = CreateStyle();
            if (GetStyleRowCol(row, col, *s, gxCopy, styleType)) {
                out.push_back(std::move(s));
            } else {
                RecycleStyle(std::move(s));
                out.push_back(nullptr);
            }
        }
        bool abort = false;
        if (op && op->CheckProgressCanAbort(abort) && abort) {
            if (aborted)
                *aborted = true;
            out.clear();
            return out;
        }
    }
    return out;
}

void CGXGridCore::UpdateStyleRange(const CGXRange& range, const CGXStyle* style, GXModifyType type,
                                   int styleType, unsigned flags, bool createHint) {
    if (auto* f = HintSender(createHint))
        f->HintStyleRange(this, range, style, static_cast<int>(type), styleType, flags);
    if (UpdatesLocked() || !GridWndIsVisible())
        return;
    CGXRange r = range;
    r.ResolveToCells(0, 0, GetRowCount(), GetColCount());
    RedrawRowCol(r.top, r.left, r.bottom, r.right, flags, false);
}

namespace {

// Visits the places a range operation stores into, in the order the saved styles keep: one per
// row (column) for whole rows (columns), the table's one place, or every cell row by row.
template <typename Visit, typename RowDone>
void ForEachStorePlace(const CGXRange& range, Visit visit, RowDone rowDone) {
    if (range.IsRows()) {
        for (ROWCOL row = range.top; row <= range.bottom && row != GX_INVALID; ++row) {
            visit(row, ROWCOL(0));
            if (!rowDone())
                return;
        }
    } else if (range.IsCols()) {
        for (ROWCOL col = range.left; col <= range.right && col != GX_INVALID; ++col) {
            visit(ROWCOL(0), col);
            if (!rowDone())
                return;
        }
    } else if (range.IsTable()) {
        visit(ROWCOL(0), ROWCOL(0));
    } else {
        for (ROWCOL row = range.top; row <= range.bottom && row != GX_INVALID; ++row) {
            for (ROWCOL col = range.left; col <= range.right && col != GX_INVALID; ++col)
                visit(row, col);
            if (!rowDone())
                return;
        }
    }
}

// Whether a block of values can be stored a row at a time: cells of the body (the one-pass
// store does what the plain store of each cell does, and a row or column style, a header cell, a
// read-only lock or a cell store's own rules are left to the store of each cell), by a grid
// that stores cells plainly, with no control that keeps its own rules for every cell.
bool StoresBlockInOnePass(CGXGridCore& grid, const CGXRange& range, GXModifyType type,
                          int styleType, bool everyCell) {
    return range.IsCells() && type != gxExclude && styleType != gxRowColStyle && !everyCell &&
           range.top > 0 && range.left > 0 && range.top <= range.bottom &&
           range.left <= range.right && GXIsRealRowCol(range.bottom) &&
           GXIsRealRowCol(range.right) && grid.StoresCellsPlainly() && !grid.IsLockReadOnly();
}

// Stores a block of values row by row: each row's styles go into the cell store at once, as the
// plain store of each cell would put them (the styles are given up, their places taken by those
// kept), and the cached compositions of the block go once. The current cell's row goes cell by
// cell (`storeAt`), so that the current cell's control stores it. Stops when `rowDone` says so;
// TRUE when a row stored a style.
template <typename StoreAt, typename RowDone>
bool StoreBlockRows(CGXGridCore& grid, const CGXRange& range, GXModifyType type, int styleType,
                    std::vector<std::unique_ptr<CGXStyle>>& styles, StoreAt storeAt,
                    RowDone rowDone) {
    CGXData& data = *grid.GetData();
    const ROWCOL width = range.GetWidth();
    bool any = false;
    for (ROWCOL row = range.top; row <= range.bottom; ++row) {
        const std::size_t first = std::size_t(row - range.top) * width;
        if (grid.IsCurrentCell(row, GX_INVALID, true)) {
            for (ROWCOL col = range.left; col <= range.right; ++col)
                storeAt(row, col, first + (col - range.left));
        } else if (first < styles.size()) {
            const std::size_t n = std::min<std::size_t>(width, styles.size() - first);
            const std::span<std::unique_ptr<CGXStyle>> cells(styles.data() + first, n);
            any = data.StoreOwnedRow(row, range.left, cells, type, styleType) != 0 || any;
        }
        if (!rowDone())
            break;
    }
    if (any)
        grid.FreeCachedStyles(range.top, range.left, range.bottom, range.right);
    return any;
}

bool ConfirmTooLargeForUndo() {
    std::string text = fw::LoadString(20082);
    if (text.empty())
        text = "Operation is too large for the undo buffer. Do you want to continue?";
    return fw::AppMessageBox(text, fw::MB_OKCANCEL | fw::MB_ICONQUESTION) == fw::IDOK;
}

}  // namespace

// As the cell store's own check (CGXData::StoresCellsPlainly): GCC's bound pointer to a member
// function is the function the grid's class calls; other compilers take no shortcut.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
bool CGXGridCore::StoresCellsPlainly() {
    using Store = bool (*)(CGXGridCore*, ROWCOL, ROWCOL, const CGXStyle*, GXModifyType, int);
    const CGXData* data = GetData();
    return data && data->StoresCellsPlainly() &&
           reinterpret_cast<Store>(this->*(&CGXGridCore::StoreStyleRowCol)) ==
               reinterpret_cast<Store>(&CGXGridCore::StoreStyleRowCol);
}

bool CGXGridCore::ReadsCellsPlainly() {
    using Get = bool (*)(CGXGridCore*, ROWCOL, ROWCOL, CGXStyle&, GXModifyType, int);
    const CGXData* data = GetData();
    return data && data->ReadsCellsPlainly() &&
           reinterpret_cast<Get>(this->*(&CGXGridCore::GetStyleRowCol)) ==
               reinterpret_cast<Get>(&CGXGridCore::GetStyleRowCol);
}
#pragma GCC diagnostic pop
#else
bool CGXGridCore::StoresCellsPlainly() {
    return false;
}

bool CGXGridCore::ReadsCellsPlainly() {
    return false;
}
#endif

std::unique_ptr<CGXCommand> CGXAbstractCommandFactory::CreateSetStyleRangeCmd(
    const CGXRange&, int, std::vector<std::unique_ptr<CGXStyle>>) {
    return nullptr;
}

// Saves the stored styles of every place the range operation will store into (null where none);
// FALSE when the user aborts or declines to go on without undo, `record` off when going on
// without it.
bool CGXGridCore::SaveStylesForUndo(const CGXRange& range, int styleType, CGXLongOperation& op,
                                    bool& record, std::vector<std::unique_ptr<CGXStyle>>& saved) {
    if (!record)
        return true;
    if (IsTooLargeForUndo(range, GetRowCount(), GetColCount())) {
        record = false;
        return ConfirmTooLargeForUndo();
    }
    bool aborted = false;
    // A place with nothing stored leaves the style it was read into empty: that one is read
    // into again, so that a store over empty cells makes no style for each of them.
    std::unique_ptr<CGXStyle> next;
    try {
        if (range.IsCells() && styleType != gxRowColStyle && ReadsCellsPlainly())
            return SaveCellStylesForUndo(range, op, saved);
        ForEachStorePlace(
            range,
            [&](ROWCOL row, ROWCOL col) {
                if (!next)
                    next = CreateStyle();
                if (GetStyleRowCol(row, col, *next, gxCopy, styleType))
                    saved.push_back(std::move(next));
                else
                    saved.push_back(nullptr);
            },
            [&] {
                bool abort = false;
                aborted = op.CheckProgressCanAbort(abort) && abort;
                return !aborted;
            });
    } catch (const std::bad_alloc&) {
        saved.clear();
        record = false;
        return ConfirmTooLargeForUndo();
    }
    if (next)
        RecycleStyle(std::move(next));
    return !aborted;
}

// The same for a block of cells that the grid and its cell store read plainly: each row's cells
// are reached once, and a copy is made only of the styles stored.
bool CGXGridCore::SaveCellStylesForUndo(const CGXRange& range, CGXLongOperation& op,
                                        std::vector<std::unique_ptr<CGXStyle>>& saved) {
    const CGXData& data = *GetData();
    if (range.bottom >= range.top && range.right >= range.left)
        saved.reserve(std::size_t(range.GetHeight()) * range.GetWidth());
    for (ROWCOL row = range.top; row <= range.bottom && row != GX_INVALID; ++row) {
        const CGXData::CellRow cells = data.StoredCellRow(row);
        for (ROWCOL col = range.left; col <= range.right && col != GX_INVALID; ++col) {
            const CGXStyle* stored = cells.At(col);
            if (!stored) {
                saved.push_back(nullptr);
                continue;
            }
            std::unique_ptr<CGXStyle> copy = CreateStyle();
            *copy = *stored;
            saved.push_back(std::move(copy));
        }
        bool abort = false;
        if (op.CheckProgressCanAbort(abort) && abort)
            return false;
    }
    return true;
}

bool CGXGridCore::SetStyleRange(const CGXRange& range, const CGXStyle* style, GXModifyType type,
                                int styleType, const std::vector<std::unique_ptr<CGXStyle>>* styles,
                                unsigned flags, int ctCmd) {
    if (!range.IsCells() && styleType == 0)
        styleType = gxRowColStyle;
    CellStoreChange change(this);
    CGXLongOperation op;
    op.SetStatusText(GXLibraryText(20141));
    bool record = IsRecordingUndo(ctCmd) && !IsLockReadOnly();
    std::vector<std::unique_ptr<CGXStyle>> saved;
    if (!SaveStylesForUndo(range, styleType, op, record, saved))
        return false;
    op.SetStatusText(GXLibraryText(ctCmd == 0 ? 20142 : 20143));
    FreeObjectCache();
    if (!m_bInStyleChange)
        NotifyCellStoreRange(range);
    const bool outer = !m_bInStyleChange;
    m_bInStyleChange = true;
    bool any = false;
    bool aborted = false;
    bool refused = false;
    // A block of values (an array stored with a type other than copy) is stored whole or not at
    // all: its first refused cell ends it, and its caller takes back what went in. Its caller
    // gives its styles up: a cell with nothing stored keeps the style it is given.
    const bool block = styles && type != gxCopy;
    // Cells of a control that keeps its own rules for stored styles go through it even when
    // they are not the current cell; other cells are not looked up.
    const bool everyCell = std::any_of(m_controls.begin(), m_controls.end(), [](const auto& c) {
        return c.second && c.second->StoresEveryCell();
    });
    // Stores the place's style (its entry of `styles`, the index-th).
    const auto storeAt = [&](ROWCOL row, ROWCOL col, std::size_t index) {
        if (refused)
            return;
        const CGXStyle* s = style;
        if (styles)
            s = index < styles->size() ? (*styles)[index].get() : nullptr;
        if (block && !s)
            return;
        const GXModifyType t = type;
        // A style stored for the current cell goes through its control, which keeps the
        // cell's editing in step with it.
        CGXControl* control = nullptr;
        if (row != 0 && col != 0) {
            if (IsCurrentCell(row, col, true)) {
                control = GetControl(row, col);
            } else if (everyCell) {
                // A style that names a control is stored by the rules of that control.
                control = s && s->GetIncludeControl() && t != gxExclude
                              ? GetRegisteredControl(s->GetControl())
                              : GetControl(row, col);
                if (control && !control->StoresEveryCell())
                    control = nullptr;
            }
        }
        bool stored = false;
        if (control) {
            stored = control->StoreStyleRowCol(row, col, s, t, styleType);
        } else {
            std::unique_ptr<CGXStyle>* given =
                block ? &const_cast<std::unique_ptr<CGXStyle>&>((*styles)[index]) : nullptr;
            std::unique_ptr<CGXStyle>* outerGiven = std::exchange(m_pGivenBlockStyle, given);
            stored = StoreStyleRowCol(row, col, s, t, styleType);
            m_pGivenBlockStyle = outerGiven;
        }
        if (stored)
            any = true;
        else
            refused = block;
    };
    // The user may stop a long store; what was stored so far stays (and can be undone).
    const auto rowDone = [&] {
        bool abort = false;
        aborted = op.CheckProgressCanAbort(abort) && abort;
        return !aborted && !refused;
    };
    if (block && StoresBlockInOnePass(*this, range, type, styleType, everyCell)) {
        // Not const: the caller gave its styles up (see `block`).
        auto& given = const_cast<std::vector<std::unique_ptr<CGXStyle>>&>(*styles);
        any = StoreBlockRows(*this, range, type, styleType, given, storeAt, rowDone) || any;
    } else {
        std::size_t index = 0;
        ForEachStorePlace(
            range, [&](ROWCOL row, ROWCOL col) { storeAt(row, col, index++); }, rowDone);
    }
    if (outer)
        m_bInStyleChange = false;
    if (!any)
        return false;
    ReevaluateSpans(range);
    UpdateStyleRange(range, style, type, styleType, flags, true);
    if (record)
        if (auto cmd =
                GetCommandFactory()->CreateSetStyleRangeCmd(range, styleType, std::move(saved)))
            AddCommand(std::move(cmd), ctCmd);
    return !aborted && !refused;
}

bool CGXGridCore::SetValueRange(const CGXRange& range, const std::string& value, GXModifyType type,
                                unsigned flags, int ctCmd) {
    if (!m_pStyleValue)
        m_pStyleValue = CreateStyle();
    m_pStyleValue->Free();
    m_pStyleValue->SetValue(value);
    // Cells take the text as typed input (a computing store reads formulas from it).
    return SetStyleRange(range, m_pStyleValue.get(), type, range.IsCells() ? gxValueStore : 0,
                         nullptr, flags, ctCmd);
}

bool CGXGridCore::SetControlTextRowCol(ROWCOL row, ROWCOL col, const std::string& text,
                                       unsigned flags, const CGXStyle* style) {
    std::unique_ptr<CGXStyle> made;
    if (!style) {
        made = CreateStyle();
        ComposeStyleRowCol(row, col, made.get());
        style = made.get();
    }
    // The cell's control turns the text into the value it stores (and applies its limits).
    CGXControl* control = GetRegisteredControl(style->GetControl());
    const bool result = control && control->SetControlText(row, col, text, flags, style);
    if (made)
        RecycleStyle(std::move(made));
    return result;
}

std::string CGXGridCore::GetValueRowCol(ROWCOL row, ROWCOL col) {
    return LookupStyleRowCol(row, col).GetValue();
}

std::string CGXGridCore::GetStoredValueRowCol(ROWCOL row, ROWCOL col) {
    if (!m_pStyleGetValue)
        m_pStyleGetValue = CreateStyle();
    m_pStyleGetValue->Free();
    GetStyleRowCol(row, col, *m_pStyleGetValue, gxCopy, 0);
    return m_pStyleGetValue->GetValue();
}

void CGXGridCore::ReCacheBaseStyles() {
    m_pStyleStandard = m_pStyleRowHeader = m_pStyleColHeader = nullptr;
    CGXStylesMap* map = GetStylesMap();
    if (!map)
        return;
    const CGXStyle* s = nullptr;
    if (map->LookupStyle(map->m_wStyleStandard, s))
        m_pStyleStandard = s;
    if (map->LookupStyle(map->m_wStyleRowHeader, s))
        m_pStyleRowHeader = s;
    if (map->LookupStyle(map->m_wStyleColHeader, s))
        m_pStyleColHeader = s;
}

const CGXStyle& CGXGridCore::GetStandardStyle() {
    if (!m_pStyleStandard)
        ReCacheBaseStyles();
    if (!m_pStyleStandard)
        throw CGXNotSupportedException("the grid has no styles map");
    return *m_pStyleStandard;
}

bool CGXGridCore::ChangeStylesMap(const CGXStylesMap& map, unsigned flags, int ctCmd) {
    if (!m_pParam || IsLockReadOnly())
        return false;
    // The command keeps a copy of the map that goes (none when the grid had none).
    std::unique_ptr<CGXCommand> undo;
    if (IsRecordingUndo(ctCmd))
        if (const CGXStylesMap* old = m_pParam->GetStylesMap())
            undo = GetCommandFactory()->CreateChangeStylesMapCmd(*old);
    m_pParam->SetStylesMap(new CGXStylesMap(map), true);
    m_pAppData->RegisterGridObject(m_pParam->GetStylesMap(), this);
    SetModifiedFlag(true);
    ReCacheBaseStyles();
    FreeObjectCache();
    ReevaluateSpans(CGXRange().SetTable());
    UpdateStylesMap(flags, true);
    if (undo)
        AddCommand(std::move(undo), ctCmd);
    return true;
}

// A new styles map holds new base-style objects: every view looks them up again.
void CGXGridCore::UpdateStylesMap(unsigned flags, bool createHint) {
    if (auto* f = HintSender(createHint))
        f->HintBaseStyles(this, flags);
    RedrawWithBaseStyles(flags);
}

void CGXGridCore::RedrawWithBaseStyles(unsigned flags) {
    ReCacheBaseStyles();
    FreeObjectCache();
    m_bFontMeasured = false;
    Redraw(flags, false);
}

bool CGXGridCore::ChangeProperties(const CGXProperties& properties, unsigned flags, int ctCmd) {
    CGXAbstractGridParamCopyOperatorImp* copier = GXGetLibraryState().m_pParamCopyOperatorImp;
    if (!m_pParam || !copier || IsLockReadOnly())
        return false;
    std::unique_ptr<CGXCommand> undo;
    if (IsRecordingUndo(ctCmd))
        if (const CGXProperties* old = m_pParam->GetProperties())
            undo = GetCommandFactory()->CreateChangePropertiesCmd(*old);
    auto copy = std::make_unique<CGXProperties>();
    copier->CopyProperties(*copy, properties);
    m_pParam->SetProperties(copy.release(), true);
    m_pAppData->RegisterGridObject(m_pParam->GetProperties(), this);
    SetModifiedFlag(true);
    FreeObjectCache();
    ReevaluateSpans(CGXRange().SetTable());
    UpdateProperties(flags, true);
    if (undo)
        AddCommand(std::move(undo), ctCmd);
    return true;
}

// New properties change how the whole grid draws; the other views redraw.
void CGXGridCore::UpdateProperties(unsigned flags, bool createHint) {
    if (auto* f = HintSender(createHint))
        f->HintStylesMap(this, flags);
    RedrawWithBaseStyles(flags);
}

bool CGXGridCore::SetRangeName(const std::string& name, const CGXRange& range,
                               CGXOwnedObject* undoInfo, unsigned flags, int ctCmd) {
    CGXData* data = GetData();
    if (!data || IsLockReadOnly())
        return false;
    CGXRange old;
    const bool existed = data->GetRangeName(name, old);
    if (!data->SetRangeName(name, range, undoInfo))
        return false;
    SetModifiedFlag(true);
    FreeObjectCache();
    if (flags)
        Redraw(flags);
    if (IsRecordingUndo(ctCmd))
        if (auto undo = GetCommandFactory()->CreateSetRangeNameCmd(name, existed, old))
            AddCommand(std::move(undo), ctCmd);
    return true;
}

bool CGXGridCore::DeleteRangeName(const std::string& name, unsigned flags, int ctCmd) {
    CGXData* data = GetData();
    if (!data || IsLockReadOnly())
        return false;
    CGXRange range;
    data->GetRangeName(name, range);
    const bool record = IsRecordingUndo(ctCmd);
    std::unique_ptr<CGXOwnedObject> info;
    if (!data->DeleteRangeName(name, info, record))
        return false;
    SetModifiedFlag(true);
    FreeObjectCache();
    if (flags)
        Redraw(flags);
    if (record)
        if (auto undo = GetCommandFactory()->CreateDeleteRangeNameCmd(name, range, std::move(info)))
            AddCommand(std::move(undo), ctCmd);
    return true;
}

bool CGXGridCore::SetValueRowCol(ROWCOL row, ROWCOL col, const std::string& value, unsigned flags) {
    return SetValueRange(CGXRange(row, col), value, gxOverride, flags);
}

bool CGXGridCore::ChangeBaseStyle(std::uint16_t id, const CGXStyle& style, GXModifyType type,
                                  unsigned flags, int ctCmd) {
    CGXStylesMap* map = GetStylesMap();
    if (!m_pParam || !map || IsLockReadOnly())
        return false;
    CGXStyle* base = map->LookupStyle(id);
    if (!base)
        return false;
    std::unique_ptr<CGXCommand> undo;
    if (IsRecordingUndo(ctCmd)) {
        unsigned resourceId = 0;
        const std::string name = map->GetStyleName(id, resourceId).value_or(std::string());
        undo = GetCommandFactory()->CreateChangeBaseStyleCmd(id, *base, name);
    }
    base->ChangeStyle(style, type);
    SetModifiedFlag(true);
    FreeObjectCache();
    ReevaluateSpans(CGXRange().SetTable());
    UpdateBaseStyle(id, flags, true);
    if (undo)
        AddCommand(std::move(undo), ctCmd);
    return true;
}

void CGXGridCore::UpdateBaseStyle(std::uint16_t id, unsigned flags, bool createHint) {
    if (auto* f = HintSender(createHint))
        f->HintBaseStyle(this, id, flags);
    ReCacheBaseStyles();
    FreeObjectCache();
    UpdateFontMetrics();
    Redraw(flags, false);
}

bool CGXGridCore::ChangeStandardStyle(const CGXStyle& style, GXModifyType type, unsigned flags,
                                      int ctCmd) {
    CGXStylesMap* map = GetStylesMap();
    if (!map)
        return false;
    return ChangeBaseStyle(map->m_wStyleStandard, style, type, flags, ctCmd);
}
