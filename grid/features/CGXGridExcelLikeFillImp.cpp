#include "grid/features/CGXGridExcelLikeFillImp.h"

#include "framework/drawing/DeviceContext.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRangeList.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXGridCellBlocks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

constexpr unsigned kFillValues = 0x01, kFillStyles = 0x02;

// The selected cell range that holds the cell, the one added last first; null when the cell
// lies in no range or its range is not a cell range.
const CGXRange* CellRangeAt(const CGXGridParam& p, ROWCOL row, ROWCOL col) {
    const CGXRange* found = nullptr;
    for (const CGXRange& r : p.m_SelRects) {
        CGXRange cells(r);
        cells.ResolveToCells(1, 1, GX_MAXROWCOL, GX_MAXROWCOL);
        if (cells.ContainsCell(row, col))
            found = &r;
    }
    return found && found->IsCells() ? found : nullptr;
}

// The text the cell shows for its value, as it stands: the clipboard's copy of it turns a line
// break into a blank and a tab into a backslash and a "t", which a filled cell must not take
// for its value.
std::string ShownText(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    return GXShownText(grid, row, col, grid->LookupStyleRowCol(row, col));
}

// The value a fill of values stores: the text the source cell shows (a list's choice text, a
// formatted amount), turned by the new cell's control into the value it stores, as a paste of
// the same text is. Without that a list cell would hold its choice's text for a key.
// A text the control does not convert is stored as it stands; one it refuses (out of its range,
// say) gives nothing, so that no cell holds what its control could not produce.
// A password shows only its mask, which would become the new cell's password: a password cell
// filled from one takes the password itself, masked in its turn. A number shown in its cell's
// number format (a time of day, an amount) is filled as the number: its formatted text would be
// stored as a text that only reads like one.
std::optional<std::string> FilledValue(CGXGridCore* grid, ROWCOL row, ROWCOL col, ROWCOL srcRow,
                                       ROWCOL srcCol) {
    std::string text = ShownText(grid, srcRow, srcCol);
    const CGXStyle& source = grid->LookupStyleRowCol(srcRow, srcCol);
    if (GXIsPasswordCell(grid, source) && GXIsPasswordCell(grid, grid->LookupStyleRowCol(row, col)))
        text = source.GetValue();
    else if (source.GetValueType() == GX_VT_NUMBER && text == GXFormatText(source))
        text = source.GetValue();
    std::unique_ptr<CGXStyle> cell = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, cell.get());
    std::string value;
    CGXControl* control = grid->GetRegisteredControl(cell->GetControl());
    const CGXControl::TextValue how =
        control ? control->ControlTextToValue(row, col, text, *cell, value)
                : CGXControl::TextValue::Nothing;
    grid->RecycleStyle(std::move(cell));
    if (how == CGXControl::TextValue::Refused)
        return std::nullopt;
    return how == CGXControl::TextValue::Store ? value : text;
}

}  // namespace

bool CGXGridExcelLikeFillImp::OnFillButtonDown(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    const CGXGridParam* p = grid->GetParam();
    if (!p || row == 0 || col == 0)
        return false;
    // A cell scrolled out above or left of the visible area cannot start a fill.
    if ((row > grid->GetFrozenRows() && row < grid->GetTopRow()) ||
        (col > grid->GetFrozenCols() && col < grid->GetLeftCol()))
        return false;
    const CGXRange* source = CellRangeAt(*p, row, col);
    if (!source || !grid->CanStartFill(*source))
        return false;
    // An edit its cell refuses is told and stays open: no fill starts from under it, or the
    // fill would tell its own news in a second box and copy what the cell held before the edit.
    if (!grid->TransferCurrentCell(true, GX_CCUPDATENOW, true))
        return false;
    m_bFilling = grid->m_bFilling = true;
    m_source = *source;
    m_target = CGXRange();
    m_frame = {};
    return true;
}

CGXRange CGXGridExcelLikeFillImp::TargetFor(CGXGridCore* grid, const CGXRange& s,
                                            const fw::Rect& rect, fw::Point pt, ROWCOL row,
                                            ROWCOL col) {
    // How far the point lies outside the block on each side (0 when it does not).
    const int left = std::max(0, rect.left - pt.x), right = std::max(0, pt.x - rect.right + 1);
    const int up = std::max(0, rect.top - pt.y), down = std::max(0, pt.y - rect.bottom + 1);
    const int horz = std::max(left, right), vert = std::max(up, down);
    row = std::clamp<ROWCOL>(row, 1, std::max<ROWCOL>(grid->GetRowCount(), 1));
    col = std::clamp<ROWCOL>(col, 1, std::max<ROWCOL>(grid->GetColCount(), 1));
    const fw::Rect cell = grid->CalcRectFromRowCol(row, col);
    const bool lowerHalf = pt.y >= (cell.top + cell.bottom) / 2;
    const bool rightHalf = pt.x >= (cell.left + cell.right) / 2;
    if (horz == 0 && vert == 0) {
        // Inside: the block shrinks along the dimension where more is cut off.
        const ROWCOL rowsCut = s.bottom - std::clamp(row, s.top, s.bottom);
        const ROWCOL colsCut = s.right - std::clamp(col, s.left, s.right);
        if (rowsCut == 0 && colsCut == 0)
            return s;
        return rowsCut >= colsCut ? CGXRange(s.top, s.left, s.bottom - rowsCut, s.right)
                                  : CGXRange(s.top, s.left, s.bottom, s.right - colsCut);
    }
    if (vert >= horz) {
        if (up > 0) {
            const ROWCOL top = std::min(lowerHalf ? row + 1 : row, s.top);
            return CGXRange(top, s.left, s.bottom, s.right);
        }
        const ROWCOL bottom = std::max(lowerHalf || row == 0 ? row : row - 1, s.bottom);
        return CGXRange(s.top, s.left, bottom, s.right);
    }
    if (left > 0) {
        const ROWCOL leftCol = std::min(rightHalf ? col + 1 : col, s.left);
        return CGXRange(s.top, leftCol, s.bottom, s.right);
    }
    const ROWCOL rightCol = std::max(rightHalf ? col : col - 1, s.right);
    return CGXRange(s.top, s.left, s.bottom, rightCol);
}

void CGXGridExcelLikeFillImp::OnFillMouseMove(CGXGridCore* grid, fw::Point pt, ROWCOL row,
                                              ROWCOL col) {
    if (!m_bFilling)
        return;
    const fw::Rect rect =
        grid->CalcClientRectFromRange(m_source.top, m_source.left, m_source.bottom, m_source.right);
    const CGXRange target = TargetFor(grid, m_source, rect, pt, row, col);
    DrawFillFrame(grid, &target);
}

void CGXGridExcelLikeFillImp::XorFrame(CGXGridCore* grid, const fw::Rect& rect) {
    fw::DeviceContext* dc = grid->AcquireGridDC();
    if (!dc)
        return;
    fw::Rect inner = rect;
    inner.Inflate(-1, -1);
    dc->DrawFocusRect(rect);
    dc->DrawFocusRect(inner);
    grid->ReleaseGridDC();
}

void CGXGridExcelLikeFillImp::DrawFillFrame(CGXGridCore* grid, const CGXRange* range) {
    if (range && m_target.IsValid() && *range == m_target)
        return;
    if (!m_frame.IsEmpty())
        XorFrame(grid, m_frame);
    m_frame = {};
    m_target = CGXRange();
    if (!range || !grid->CanFillTo(*range))
        return;
    m_target = *range;
    fw::Rect rect =
        grid->CalcClientRectFromRange(range->top, range->left, range->bottom, range->right);
    // The frame sits on the grid lines around the cells.
    rect.left -= 1;
    rect.top -= 1;
    rect = fw::Intersect(rect, grid->GetGridRect());
    if (rect.IsEmpty())
        return;
    m_frame = rect;
    XorFrame(grid, m_frame);
}

void CGXGridExcelLikeFillImp::OnFillButtonUp(CGXGridCore* grid) {
    if (!m_bFilling)
        return;
    const CGXRange target = m_target, source = m_source;
    DrawFillFrame(grid, nullptr);
    m_bFilling = grid->m_bFilling = false;
    if (!target.IsValid() || target == source)
        return;
    grid->SetSelection(nullptr);
    grid->DoFill(target, source);
    SelectFilledRange(grid, target);
}

void CGXGridExcelLikeFillImp::CancelFill(CGXGridCore* grid) {
    DrawFillFrame(grid, nullptr);
    m_bFilling = grid->m_bFilling = false;
}

void CGXGridExcelLikeFillImp::SelectFilledRange(CGXGridCore* grid, const CGXRange& range) {
    grid->SelectRange(range, true, true);
}

bool CGXGridExcelLikeFillImp::DoFill(CGXGridCore* grid, const CGXRange& target,
                                     const CGXRange& source) {
    const CGXGridParam* p = grid->GetParam();
    const unsigned options = p ? p->m_wExcelLikeFillFlags & (kFillValues | kFillStyles) : 0;
    if (target == source || options == 0 || !target.IsValid() || !source.IsValid())
        return false;
    // The whole fill, clearing or repeating, is undone as one step.
    const bool transaction = grid->BeginTrans(GXLibraryText(20178).c_str());
    const bool styles = (options & kFillStyles) != 0;
    if (target.bottom < source.bottom) {
        CGXRangeList cut;
        cut.AddTail(CGXRange(target.bottom + 1, target.left, source.bottom, target.right));
        grid->ClearCells(cut, styles);
    } else if (target.right < source.right) {
        CGXRangeList cut;
        cut.AddTail(CGXRange(target.top, target.right + 1, target.bottom, source.right));
        grid->ClearCells(cut, styles);
    } else {
        RepeatSource(grid, target, source, options);
    }
    if (transaction)
        grid->CommitTrans();
    return true;
}

void CGXGridExcelLikeFillImp::RepeatSource(CGXGridCore* grid, const CGXRange& target,
                                           const CGXRange& s, unsigned options) {
    const bool vertical = target.left == s.left && target.right == s.right;
    // The new rows (columns) and, for each, the source row (column) it takes: the source's
    // rows in turn from its top, starting again after its bottom.
    ROWCOL from, to;
    if (vertical) {
        from = target.bottom > s.bottom ? s.bottom + 1 : target.top;
        to = target.bottom > s.bottom ? target.bottom : s.top - 1;
    } else {
        from = target.right > s.right ? s.right + 1 : target.left;
        to = target.right > s.right ? target.right : s.left - 1;
    }
    if (from > to)
        return;
    const ROWCOL span = vertical ? s.GetHeight() : s.GetWidth();
    const ROWCOL cross0 = vertical ? s.left : s.top, cross1 = vertical ? s.right : s.bottom;
    const CGXRange done =
        vertical ? CGXRange(from, cross0, to, cross1) : CGXRange(cross0, from, cross1, to);
    // The cells' old styles go into the fill's transaction before they are overwritten.
    if (grid->IsRecordingUndo(0))
        grid->AddCommand(std::make_unique<CGXSetStyleRangeCmd>(
                             done, gxValueStore, GXSaveCellStyles(grid, done, gxValueStore)),
                         0);
    // A read-only cell takes no change from the user: the fill passes it by, as a clear does,
    // and says once how many it left.
    std::uint64_t left = 0;
    // A value a cell's control refuses is left out too, and why is told once.
    const std::string earlier = grid->GetWarningText();
    grid->SetWarningText({});
    bool refused = false;
    for (ROWCOL i = from; i <= to; ++i) {
        const ROWCOL src = (vertical ? s.top : s.left) + (i - from) % span;
        for (ROWCOL k = cross0; k <= cross1; ++k) {
            const ROWCOL srcRow = vertical ? src : k, srcCol = vertical ? k : src;
            const ROWCOL row = vertical ? i : k, col = vertical ? k : i;
            if (GXIsReadOnlyCell(grid, row, col)) {
                ++left;
                continue;
            }
            // A store that keeps cells as typed gets the copy as typed input (a number stays
            // a number, a formula moves its references along); another gets the shown text.
            std::string typed;
            const bool asTyped = grid->GetData() && grid->GetData()->GetCopiedExpressionAt(
                                                        srcRow, srcCol, row, col, typed);
            if (options & kFillStyles) {
                CGXStyle style;
                grid->GetStyleRowCol(srcRow, srcCol, style, gxCopy, 0);
                if (asTyped)
                    style.SetValue(typed);
                grid->SetStyleRange(CGXRange(row, col), &style, gxCopy, asTyped ? gxValueStore : 0,
                                    nullptr, 0, 1);
            } else {
                const std::optional<std::string> filled =
                    asTyped ? std::optional(typed) : FilledValue(grid, row, col, srcRow, srcCol);
                if (!filled) {
                    refused = true;
                    continue;
                }
                // Stored as a value, as typing stores it: a number filled is a number (shown
                // in the cell's number format), not a text that only reads like one.
                CGXStyle value;
                value.SetValue(*filled);
                grid->SetStyleRange(CGXRange(row, col), &value, gxOverride, gxValueStore, nullptr,
                                    0, 1);
            }
        }
    }
    grid->RedrawRowCol(done.top, done.left, done.bottom, done.right, GX_INVALIDATE);
    // One box for the whole fill, whatever it left out.
    if (left > 0)
        GXTellReadOnlyCellsLeft(grid, left, refused ? grid->GetWarningText() : std::string());
    else if (refused)
        grid->ShowWarningText();
    grid->SetWarningText(earlier);
}
