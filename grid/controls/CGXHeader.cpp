/*
 * Draws header cells and picture cells of the grid. CGXHeader::Draw asks GetMarkHeaderState
 * whether the header looks pressed (flat); with header highlighting on, that answer is turned
 * round so the selection's headers stand raised and bold. It then paints the background, a 3D
 * frame on screen or grid lines on paper, and the text, which is either a pooled bitmap named by
 * the text, rotated text, or plain cell text. At the end it puts the device context's text colour
 * and font back. CGXDaoBitmap::Draw draws the picture in a user attribute only in a grid that
 * caches cell bitmaps, and falls back to static text elsewhere.
 */
#include "grid/controls/CGXHeader.h"

#include "grid/controls/CGXOleVarUserAttribute.h"
#include "grid/core/CGXDIB.h"
#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/GXColor.h"
#include "grid/core/GXDrawHelpers.h"

const CGXControlClassInfo CGXHeader::kClassInfo{"CGXHeader", &CGXStatic::kClassInfo};
const CGXControlClassInfo CGXDaoBitmap::kClassInfo{"CGXDaoBitmap", &CGXStatic::kClassInfo};

namespace {

// DrawText flags from the style: its alignment, no prefix handling, and word breaks when the style
// wraps, else a single line.
unsigned TextFormat(const CGXStyle& style) {
    unsigned format =
        style.GetHorizontalAlignment() | style.GetVerticalAlignment() | fw::DT_NOPREFIX;
    format |= style.GetWrapText() ? fw::DT_WORDBREAK : fw::DT_SINGLELINE;
    return format;
}

}  // namespace

void CGXHeader::DrawFrame(fw::DeviceContext& dc, const fw::Rect& rect) {
    dc.DrawFocusRect(rect);
}

// TRUE when the grid marks the header itself or, with highlighting on, the selection covers it as
// worked out below; without a grid, never.
bool CGXHeader::GetMarkHeaderState(ROWCOL row, ROWCOL col, unsigned) {
    if (!m_pGrid)
        return false;
    const CGXGridParam* param = m_pGrid->GetParam();
    if (m_pGrid->IsMarkedHeaderCell(row, col))
        return true;
    if (!param || !param->m_bHighlightHeaders)
        return false;
    // A row's header stands for the row and a column's header for the column: a whole row
    // selected marks its own row header, not the column headers it crosses (nor, through the
    // header column it also covers, every row header); likewise a whole column.
    const bool rowHeader = col <= m_pGrid->GetHeaderCols();
    const bool colHeader = row <= m_pGrid->GetHeaderRows();
    // Column ranges never count towards inRows and row ranges never towards inCols, while a table
    // range counts for both. Example: rows 3..5 selected and row 4 gives inRows only.
    bool inRows = false, inCols = false;
    for (const CGXRange& r : param->m_SelRects) {
        if (!r.IsValid())
            continue;
        inRows = inRows || (!r.IsCols() && (r.IsTable() || (row >= r.top && row <= r.bottom)));
        inCols = inCols || (!r.IsRows() && (r.IsTable() || (col >= r.left && col <= r.right)));
    }
    // The corner cell is both headers and needs a row and a column covered; a cell in neither
    // header takes either.
    if (rowHeader && colHeader)
        return inRows && inCols;
    if (rowHeader)
        return inRows;
    if (colHeader)
        return inCols;
    return inRows || inCols;
}

void CGXHeader::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                     const CGXStyle& style, const CGXStyle* standardStyle) {
    const fw::Rect inner = GetCellRect(row, col, &rect, &style);
    // A cell of one pixel or less draws nothing, not even the base decoration.
    if (inner.Width() <= 1 || inner.Height() <= 1)
        return;
    bool flat = GetMarkHeaderState(row, col, 0);
    // Highlighting headers turns it round: the selection's headers stand out raised and bold.
    const CGXGridParam* param = m_pGrid->GetParam();
    const bool highlight = param && param->m_bHighlightHeaders;
    std::unique_ptr<CGXStyle> weighted;
    if (highlight) {
        flat = !flat;
        weighted = style.Clone();
        // Weight 400 is normal and 700 bold, so a raised header is bold.
        weighted->SetFont(CGXFont().SetWeight(flat ? 400 : 700), gxOverride);
    }
    // Holds the previously selected font when LoadFont changed it; it is put back at the end.
    const std::optional<fw::LogFont> oldFont =
        m_pGrid->LoadFont(&dc, weighted ? *weighted : style, standardStyle);
    const CGXProperties* props = m_pGrid->GetProperties();
    const bool blackWhite = m_pGrid->IsPrinting() && props && props->GetBlackWhite();
    // The mask keeps only the colour's red, green and blue bytes; black-and-white printing uses
    // black.
    const COLORREF oldText = dc.SetTextColor(blackWhite ? 0 : style.GetTextColor() & 0xFFFFFFu);
    DrawBackground(dc, rect, style, false);  // the grid filled the cell
    const fw::Rect frame = m_pGrid->GetCellRectInset(rect, style, true);
    // A style that draws its own 3D frame (1 or 2) suppresses the header's frame on screen and the
    // printed lines.
    const bool ownFrame = style.GetIncludeDraw3dFrame() &&
                          (style.GetDraw3dFrame() == 1 || style.GetDraw3dFrame() == 2);
    if (!ownFrame && props && props->Get3dButtons() && m_pGrid->IsPrinting()) {
        // On paper a header has no frame: where its border draws nothing it gets the printed
        // grid lines.
        const bool header = row <= m_pGrid->GetHeaderRows() || col <= m_pGrid->GetHeaderCols();
        const auto nullPen = [&](int side) {
            return style.HasBorder(side) && style.GetBorders(side).GetStyle() == fw::PS_NULL;
        };
        if (header && style.GetIncludeBorders()) {
            if (nullPen(gxBorderBottom) && props->GetPrintHorzLines())
                dc.FillSolidRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, 0);
            if (nullPen(gxBorderRight) && props->GetPrintVertLines())
                dc.FillSolidRect({rect.right - 1, rect.top, rect.right, rect.bottom}, 0);
        }
    } else if (!ownFrame && props && props->Get3dButtons()) {
        // Flat gets just dark bottom and right lines; raised gets a light top-left and dark
        // bottom-right edge one pixel short of the far sides. Highlighting uses grey instead of
        // black for the dark lines.
        const COLORREF light = GXGetSysColor(fw::COLOR_BTNHIGHLIGHT) & 0xFFFFFFu;
        const COLORREF dark = highlight ? 0x808080 : 0x000000;
        if (flat) {
            dc.FillSolidRect({frame.left, frame.bottom - 1, frame.right - 1, frame.bottom}, dark);
            dc.FillSolidRect({frame.right - 1, frame.top, frame.right, frame.bottom}, dark);
        } else {
            dc.Draw3dRect({frame.left, frame.top, frame.right - 1, frame.bottom - 1}, light, dark);
        }
        if (highlight) {
            dc.FillSolidRect({frame.left, frame.top, frame.left + 1, frame.bottom}, 0xFFFFFF);
            // A highlighted raised header gets a black outer bottom and right edge with the grey
            // line just inside it, for a deeper raise.
            if (!flat) {
                dc.FillSolidRect({frame.left, frame.bottom - 1, frame.right, frame.bottom}, 0);
                dc.FillSolidRect({frame.right - 1, frame.top, frame.right, frame.bottom}, 0);
                dc.FillSolidRect({frame.left, frame.bottom - 2, frame.right - 1, frame.bottom - 1},
                                 dark);
                dc.FillSolidRect({frame.right - 2, frame.top, frame.right - 1, frame.bottom - 1},
                                 dark);
            }
        }
    }
    std::string text;
    GetControlText(text, row, col, nullptr, style);
    if (!text.empty()) {
        const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
        auto& drawing = CGXDrawingAndFormatting::GetInstance();
        const unsigned format = TextFormat(style);
        // The 0x0F mask passes only the alignment bits to the pool; when the text names a bitmap
        // the pool draws it, and the text is not drawn as well.
        const bool bitmap = GXGetDIBPool().DrawDIB(dc, text, inner, format & 0x0F);
        if (bitmap) {
            // the pool drew the bitmap the text names
        } else if (style.GetIncludeFont() && style.GetFont().GetOrientation() != 0) {
            drawing.DrawRotatedText(dc, text, inner, style, format);
        } else {
            // The ellipsis kind comes from a user attribute of the cell.
            const int ellipsis =
                static_cast<int>(style.GetUserAttribute(GX_IDS_UA_ELLIPSISTYPE).GetLongValue());
            drawing.DrawCellText(dc, text, inner, format, nullptr, &inner, ellipsis);
        }
        dc.SetBkMode(oldMode);
    }
    // The base drawing comes after the text and before the colour and font are restored.
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    dc.SetTextColor(oldText);
    if (oldFont)
        dc.SelectFont(*oldFont);
}

void CGXDaoBitmap::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                        const CGXStyle& style, const CGXStyle* standardStyle) {
    // Both casts can fail: a grid that is not a bitmap cache, or an attribute that is not a
    // variant one, falls back to text.
    auto* cache = dynamic_cast<CGXBrowserBitmapCache*>(m_pGrid);
    const auto* picture =
        dynamic_cast<const CGXOleVarUserAttribute*>(&style.GetUserAttribute(GX_IDS_UA_DAOBITMAP));
    // Only a record-browsing grid keeps the decoded pictures; elsewhere the cell is text.
    if (!cache || !picture || !picture->GetVariant()) {
        CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    DrawBackground(dc, rect, style, false);  // the grid filled the cell
    // The background is already painted, so even a tiny cell shows its colour.
    if (rect.Width() <= 1 || rect.Height() <= 1)
        return;
    const fw::Rect inner = GetCellRect(row, col, &rect, &style);
    const unsigned alignment = style.GetHorizontalAlignment() | style.GetVerticalAlignment();
    // The cache's existing bitmap for the cell goes in; a bitmap returned as newly drawn is handed
    // to the cache for later draws.
    std::optional<fw::Dib> drawn = GXDrawVariantDIB(dc, *picture->GetVariant(), inner, alignment,
                                                    gxDibUnscaled, cache->GetCellBitmap(row, col));
    if (drawn)
        cache->TakeCellBitmap(row, col, std::move(*drawn));
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}
