// Fitting the heights of node rows from what the view knows of the cells it writes.
//
// A node row's height is the tallest of its shown cells, each measured by its control. The
// view writes into a cell only its value, its node index and document text (user attributes),
// its property (item data), whether it is enabled and its interior: nothing that changes how
// high a cell is drawn. All other looks (font, wrapping, borders, control, choice list) come
// from the cell's column and the standard style, so two cells of one column differ in height
// only by their texts, and a text that is one line in the column's font needs the height of
// any other one-line text (or of an empty cell). Such cells are told to the fit as alike: it
// measures one per column and gives the others its height. Cells whose text may take more
// lines (a line break, a text that might be wider than the column, a bitmap's name) and cells
// with anything else stored are measured as before.
#include <algorithm>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "editor/ui/NumEditControl.h"
#include "editor/ui/TessalyView.h"
#include "framework/drawing/PaintContext.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/controls/CGXHeader.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/controls/CGXTabbedComboBox.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/core/CGXDIB.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXUserAttribute.h"

namespace tessaly {

namespace {

// Whether a stored cell holds only what the view writes into a node's cells, none of which
// changes the cell's height.
bool OnlyValueAndLooks(const CGXStyle& cell) {
    constexpr std::uint32_t kAllowed = (1u << GX_VALUE) | (1u << GX_INTERIOR) | (1u << GX_ENABLED) |
                                       (1u << GX_ITEMDATA) | (1u << GX_USERATTRIBUTES) |
                                       (1u << GX_TEXTCOLOR);
    if ((cell.GetIncludeMask() & ~kAllowed) != 0)
        return false;
    if (!cell.GetIncludeUserAttributes())
        return true;
    const CGXUserAttributeMap* map = cell.GetUserAttributeMap();
    for (int i = 0; map && i < map->GetCount(); ++i) {
        const std::uint16_t id = map->GetAt(i).m_nId;
        if (id != GX_IDS_UA_NODE_INDEX && id != GX_IDS_UA_DOCUMENT_VALUE)
            return false;
    }
    return true;
}

// The controls whose height does not depend on the cell's text: a check box is as high as its
// label (the column's), a tabbed drop-down list as its font and the choices of its list.
bool HeightWithoutText(const CGXControl& control, const CGXStyle& style) {
    const std::type_info& type = typeid(control);
    return type == typeid(CGXCheckBox) || type == typeid(CGXTabbedComboBoxWnd) ||
           (type == typeid(CGXTabbedComboBox) && style.GetIncludeChoiceList());
}

// The controls that size the cell's value as it stands (no format, no choice text), through
// the grid's size feature.
bool SizesTheValue(const CGXControl& control, const CGXStyle& style) {
    const std::type_info& type = typeid(control);
    const bool plain = type == typeid(CGXEditControl) || type == typeid(CGXSpinEdit) ||
                       type == typeid(CNumEditControl) || type == typeid(CGXStatic) ||
                       type == typeid(CGXHeader);
    return plain && !(style.GetIncludeFormat() && (style.GetFormat() & 0x1F) != 0);
}

// Plain printable ASCII: each character at most the font's widest one.
bool PrintableAscii(std::string_view text) {
    for (const char c : text)
        if (c < 0x20 || c >= 0x7F)
            return false;
    return true;
}

}  // namespace

void CTessalyView::LearnFitColumns(const CGXRange& rows) {
    const ROWCOL cols = GetColCount();
    fitColumns_.assign(static_cast<size_t>(cols) + 1, FitColumn{});
    fw::Window* wnd = GridWnd();
    if (!wnd)
        return;
    // Texts are as wide as the zoom makes them.
    if (GetZoom() != fitFontsZoom_) {
        fitFonts_.clear();
        fitFontsZoom_ = GetZoom();
    }
    // One context for all columns, prepared as the fit prepares its own, so that a font's
    // widest character is the one the fit measures with. Made when a font is first met.
    std::optional<fw::ClientContext> context;
    auto fontOf = [&](const CGXStyle& style) {
        std::optional<std::uint64_t> record;
        if (style.GetIncludeFont())
            record = (std::uint64_t{style.GetFont().Word0()} << 32) | style.GetFont().Word1();
        for (size_t i = 0; i < fitFonts_.size(); ++i)
            if (fitFonts_[i].record == record)
                return i;
        if (!context) {
            context.emplace(*wnd);
            OnGridPrepareDC(&*context);
        }
        const std::optional<fw::LogFont> old = LoadFont(&*context, style);
        FitFont font;
        font.record = record;
        font.style = style.Clone();
        font.widest = context->GetTextMetrics().maxCharWidth;
        if (old)
            context->SelectFont(*old);
        fitFonts_.push_back(std::move(font));
        return fitFonts_.size() - 1;
    };
    for (ROWCOL col = 0; col <= cols; ++col) {
        // The column's looks, composed at a node row of the range whose cell holds no look of
        // its own.
        const ROWCOL last = std::min(rows.bottom, lastRow_);
        ROWCOL row = std::max(rows.top, headerRows_ + 1);
        for (; row <= last; ++row) {
            const CGXStyle* cell = StoredCell(row, col);
            if (!cell || OnlyValueAndLooks(*cell))
                break;
        }
        if (row > last)
            continue;
        FitColumn& kind = fitColumns_[col];
        CGXStyle style;
        ComposeStyleRowCol(row, col, &style);
        CGXControl* control = GetRegisteredControl(style.GetControl());
        if (!control)
            continue;
        if (HeightWithoutText(*control, style)) {
            kind.alike = kind.anyText = true;
            continue;
        }
        if (!SizesTheValue(*control, style))
            continue;
        // A cell without a value of its own shows no text: its column, the table and the
        // standard style give none either (or an empty one).
        CGXStyle column, table;
        GetStyleRowCol(0, col, column, gxCopy, gxRowColStyle);
        GetStyleRowCol(0, 0, table, gxCopy, gxRowColStyle);
        const auto givesText = [](const CGXStyle& style) {
            return style.GetIncludeValue() && !style.GetValue().empty();
        };
        if (givesText(column) || givesText(table) || givesText(GetStandardStyle()))
            continue;
        // The text rectangle of the cell (or of a block as wide) the fit wraps the text in.
        const fw::Rect cell{0, 0, CalcSumOfColWidths(col, col), CalcSumOfRowHeights(row, row)};
        kind.inner = control->GetCellRect(row, col, &cell, &style).Width();
        kind.font = fontOf(style);
        // What the size feature takes for one line unmeasured: no more characters than the
        // text rectangle holds of the font's widest, each a pixel wider.
        const int widest = fitFonts_[kind.font].widest;
        kind.shortText =
            widest > 0 && kind.inner > 0 ? static_cast<size_t>(kind.inner / (widest + 1)) : 0;
        kind.alike = true;
    }
}

int CTessalyView::FitTextWidth(size_t index, std::string_view text) {
    FitFont& font = fitFonts_[index];
    if (auto known = font.widths.find(text); known != font.widths.end())
        return known->second;
    // Measured as the fit measures a one-line text: in the font, on a context prepared as
    // its own.
    fw::ClientContext context(*GridWnd());
    OnGridPrepareDC(&context);
    const std::optional<fw::LogFont> old = LoadFont(&context, *font.style);
    const int width = context.GetTextExtent(text).cx;
    if (old)
        context.SelectFont(*old);
    // A column of texts all different (addresses, names) does not grow the memory for ever.
    constexpr size_t kMostTexts = 4096;
    if (font.widths.size() >= kMostTexts)
        font.widths.clear();
    font.widths.emplace(std::string(text), width);
    return width;
}

std::optional<std::size_t> CTessalyView::RowFitHeightClass(ROWCOL row, ROWCOL col) {
    // Node rows only, in a column the view made (or the row headers), not the cell being
    // edited (its text is the editor's).
    if (row <= headerRows_ || row > lastRow_ || col > GetColCount())
        return std::nullopt;
    if (col != 0 && (col >= entryOfColumn_.size() || entryOfColumn_[col] < 0))
        return std::nullopt;
    if (IsCurrentCell(row, col) || IsCurrentCell(row, col, true))
        return std::nullopt;
    const CGXStyle* cell = StoredCell(row, col);
    if (cell && !OnlyValueAndLooks(*cell))
        return std::nullopt;
    if (col >= fitColumns_.size())
        return std::nullopt;
    const FitColumn& kind = fitColumns_[col];
    if (!kind.alike)
        return std::nullopt;
    if (kind.anyText)
        return col;
    const std::string_view text =
        cell && cell->GetIncludeValue() ? std::string_view(cell->GetValue()) : std::string_view();
    // One line: a short plain text, as the size feature takes it unmeasured, or a text without
    // line breaks no wider than the text rectangle, as it measures it.
    if (text.size() > kind.shortText || !PrintableAscii(text)) {
        if (text.find_first_of("\r\n") != std::string_view::npos ||
            FitTextWidth(kind.font, text) > kind.inner)
            return std::nullopt;
    }
    // A text that names a bitmap is sized as the bitmap.
    if (GXGetDIBPool().LookupDIB(text))
        return std::nullopt;
    return col;
}

void CTessalyView::UpdateSpansBeforeFit(const CGXRange& range) {
    // Cells merge only down a column here (merging along a row is off) and no text floats:
    // a column none of whose cells can merge has no spans to work out. Such a column is one
    // the view made without the merge setting, whose cells carry none of their own, while the
    // standard style's setting does not merge down a column.
    // Each fit starts here: what is known of the columns is learnt for it, at the widths the
    // columns have now.
    LearnFitColumns(range);
    const CGXGridParam* param = GetParam();
    const CGXStyle& standard = GetStandardStyle();
    if (!param || !(param->m_wMergeMode & 8) || param->m_wFloatMode != 0 ||
        (standard.GetIncludeMergeCell() && (standard.GetMergeCell() & 2) != 0)) {
        UpdateSpannedCellsWithin(range);
        return;
    }
    CGXRange cells = range;
    cells.ResolveToCells(0, 0, GetRowCount(), GetColCount());
    auto canMerge = [&](ROWCOL col) {
        if (col == 0 || col >= entryOfColumn_.size() || entryOfColumn_[col] < 0 ||
            columns_[static_cast<size_t>(entryOfColumn_[col])].merged)
            return true;
        for (ROWCOL row = cells.top; row <= cells.bottom && row != GX_INVALID; ++row)
            if (const CGXStyle* cell = StoredCell(row, col); cell && cell->GetIncludeMergeCell())
                return true;
        return false;
    };
    for (ROWCOL col = cells.left; col <= cells.right && col != GX_INVALID;) {
        if (!canMerge(col)) {
            ++col;
            continue;
        }
        ROWCOL end = col;
        while (end < cells.right && canMerge(end + 1)) ++end;
        UpdateSpannedCellsWithin(CGXRange(cells.top, col, cells.bottom, end));
        col = end + 1;
    }
}

}  // namespace tessaly
