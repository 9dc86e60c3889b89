/*
 * The tabbed combo-window cell reads its tabbed attributes from the cell style and turns the
 * choice list into lines of tab-separated fields, with the title line kept apart. FillList builds
 * the state the other methods share: the lines, the drawn items with the text field first, the
 * column edges and the row heights. Drawing, the header and the value and text look-ups by index
 * all read that state. GetControlText and ConvertControlTextToValue instead search the style's own
 * choice list, so they work for cells the control is not bound to. Typed text is completed through
 * CGXTabbedCBEditWnd::Complete, and StoreStyleRowCol resets the control so the next fill starts
 * afresh.
 */
#include "grid/controls/CGXTabbedComboBoxWnd.h"

#include "framework/window/Messages.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXGridCombo.h"
#include "grid/controls/GXComboText.h"
#include "grid/controls/GXTabbedRow.h"
#include "grid/controls/GXUtf8Chars.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXChoiceList.h"
#include "grid/core/GXColor.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

const CGXControlClassInfo CGXTabbedComboBoxWnd::kClassInfo{"CGXTabbedComboBoxWnd",
                                                           &CGXComboBoxWnd::kClassInfo};

namespace {}  // namespace

CGXTabbedComboBoxWnd::CGXTabbedComboBoxWnd(CGXGridCore* grid, bool dropDownList)
    : CGXComboBoxWnd(grid, dropDownList) {}

// The five text attributes are registered plain; only show-all and titles get the check-box style.
void CGXTabbedComboBoxWnd::AddUserAttributes(CGXStylesMap& map) {
    for (std::uint16_t id :
         {GX_IDS_UA_TABLIST_KEYCOL, GX_IDS_UA_TABLIST_TEXTCOL, GX_IDS_UA_TABLIST_SORTCOL,
          GX_IDS_UA_TABLIST_UNIQUEID, GX_IDS_UA_TABLIST_COLWIDTHS})
        map.AddUserAttribute(id);
    const CGXStyle check = GXCheckAttributeStyle();
    map.AddUserAttribute(GX_IDS_UA_TABLIST_SHOWALLCOLS, &check);
    map.AddUserAttribute(GX_IDS_UA_TABLIST_TITLES, &check);
}

// Show-all counts any nonzero number as on, while titles must be exactly 1, so a value of 2 turns
// show-all on but titles off.
void CGXTabbedComboBoxWnd::ReadAttributes(const CGXStyle& style) {
    m_nKeyCol = GXAttrInt(style, GX_IDS_UA_TABLIST_KEYCOL, 0);
    m_nTextCol = GXAttrInt(style, GX_IDS_UA_TABLIST_TEXTCOL, 0);
    m_bShowAll = GXAttrInt(style, GX_IDS_UA_TABLIST_SHOWALLCOLS, 1) != 0;
    m_bTitles = GXAttrInt(style, GX_IDS_UA_TABLIST_TITLES, 0) == 1;
    m_widthsText = style.GetUserAttribute(GX_IDS_UA_TABLIST_COLWIDTHS).GetValue();
    m_nSortCol = GXAttrInt(style, GX_IDS_UA_TABLIST_SORTCOL, -1);
}

bool CGXTabbedComboBoxWnd::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                            GXModifyType type, int styleType) {
    // The modified flag is read before the base class stores the style, so the reset decision
    // below uses the edit state as it stood when the store began.
    const bool modified = GetModify();
    if (!CGXComboBoxWnd::StoreStyleRowCol(row, col, style, type, styleType))
        return false;
    // Only an override or apply-new store on the current cell, with the control bound to that
    // cell, can reset it; every other store is left to the base class.
    if (!style || !m_pGrid->IsCurrentCell(row, col) || !IsInitFor(row, col) ||
        (type != gxOverride && type != gxApplyNew))
        return true;
    bool listChanged = style->GetIncludeChoiceList();
    // The ids 51028 to 51033 run key, text, show-all, titles, widths and sort, so each one resets
    // the control; the unique id 51055 lies outside this range and does not.
    for (std::uint16_t id = GX_IDS_UA_TABLIST_KEYCOL; id <= GX_IDS_UA_TABLIST_SORTCOL; ++id)
        listChanged = listChanged || style->GetIncludeUserAttribute(id);
    // The next Init reads the columns again, refills the list and selects the value.
    if (listChanged || (style->GetIncludeValue() && !modified))
        Reset();
    return true;
}

// --- the choices -------------------------------------------------------------------------------

void CGXTabbedComboBoxWnd::FillList(const CGXStyle& style) {
    ReadAttributes(style);
    m_title.clear();
    m_lines.clear();
    m_items.clear();
    if (style.GetIncludeChoiceList() && !style.GetChoiceList().empty()) {
        std::string list = style.GetChoiceList(), line;
        // The list is sorted as a copy, so the style's stored choice list keeps its own order.
        if (m_nSortCol >= 0)
            GXSortChoiceList(list, m_nSortCol, m_bTitles);
        bool first = true;
        while (!list.empty()) {
            // A negative return marks the last line, which is still added before the loop stops.
            const int more = GXExtractLine(list, line);
            if (first && m_bTitles)
                m_title = line;
            else
                m_lines.push_back(line);
            first = false;
            if (more < 0)
                break;
        }
    }
    // A column keeps -1 when no measured line has a field there; every other column takes the
    // widest of the title and all lines.
    std::vector<int> widths(kMaxColumns, -1);
    GXMeasureDC m;
    m_pGrid->LoadFont(&m.dc, style);
    auto measure = [&](const std::string& line) {
        std::vector<int> w(kMaxColumns, 0);
        GXMeasureTabbedColumns(m.dc, line, kMaxColumns, w);
        // Only real fields widen a column, capped at kMaxColumns: "a\tb\tc" updates columns 0 to
        // 2.
        const std::size_t fields =
            std::min<std::size_t>(GXSplitTabFields(line).size(), kMaxColumns);
        for (std::size_t i = 0; i < fields; ++i) widths[i] = std::max(widths[i], w[i]);
    };
    if (m_bTitles && !m_title.empty())
        measure(m_title);
    for (const std::string& line : m_lines) {
        measure(line);
        // With text column 1, the line "7\tPort" becomes the item "Port\t7\tPort", so field 0 of
        // every item is its shown text. With text column 0 the line already starts with it.
        m_items.push_back(m_nTextCol > 0 ? GXGetTabField(line, m_nTextCol) + "\t" + line : line);
    }
    m_edges = GXTabbedColumnEdges(widths, m_widthsText, m_bShowAll, m_nTextCol);
    // The widest right edge plus a vertical scroll bar's width keeps the last column clear of the
    // bar.
    const int right = m_edges.empty() ? 0 : m_edges.back();
    m_nTotalWidth = right + fw::GetSystemMetrics(fw::SM_CXVSCROLL);
    m_nLineHeight = m.dc.GetTextMetrics().height + 2;
    m_nItemHeight = m_nLineHeight;
    // Every row is made as high as the tallest item, so the list rows are uniform.
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        m_nItemHeight = std::max(m_nItemHeight, MeasureItem(i));
}

int CGXTabbedComboBoxWnd::CompareItem(int, int) const {
    // Always -1: the list keeps the order of insertion, which FillList has already sorted.
    return -1;
}

int CGXTabbedComboBoxWnd::MeasureItem(int index) const {
    int height = m_nLineHeight;
    // An index outside the items, or measuring turned off, gives one plain text line.
    if (m_bNoMeasureItems || index < 0 || index >= static_cast<int>(m_items.size()))
        return height;
    const std::string& item = m_items[static_cast<std::size_t>(index)];
    GXMeasureTabbedRowHeight(item.empty() ? m_sEmptyItem : item, height, !m_bShowAll, m_nTextCol,
                             kMaxColumns);
    return height;
}

std::string CGXTabbedComboBoxWnd::ValueOfLine(int index) const {
    // Indices count choice lines only, because the title line never enters m_lines; an index
    // outside them gives an empty string.
    if (index < 0 || index >= static_cast<int>(m_lines.size()))
        return {};
    return GXGetTabField(m_lines[static_cast<std::size_t>(index)], m_nKeyCol);
}

std::string CGXTabbedComboBoxWnd::TextOfLine(int index) const {
    if (index < 0 || index >= static_cast<int>(m_lines.size()))
        return {};
    return GXGetTabField(m_lines[static_cast<std::size_t>(index)], m_nTextCol);
}

int CGXTabbedComboBoxWnd::FindValue(const std::string& value) const {
    // Keys are compared with exact case, and for a repeated key the first line wins.
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (GXGetTabField(m_lines[i], m_nKeyCol) == value)
            return static_cast<int>(i);
    return -1;
}

bool CGXTabbedComboBoxWnd::GetControlText(std::string& text, ROWCOL, ROWCOL,
                                          const std::string* valueText, const CGXStyle& style) {
    text.clear();
    if (!style.GetIncludeChoiceList())
        return false;
    // A passed value text comes first, then the style's value, else an empty value is looked up.
    const std::string value =
        valueText ? *valueText : (style.GetIncludeValue() ? style.GetValue() : std::string());
    const bool titles = GXAttrInt(style, GX_IDS_UA_TABLIST_TITLES, 0) == 1;
    std::string line;
    if (GXFindChoiceIndex(style.GetChoiceList(), value,
                          GXAttrInt(style, GX_IDS_UA_TABLIST_KEYCOL, 0), true, titles, &line) < 0)
        return false;
    text = GXGetTabField(line, GXAttrInt(style, GX_IDS_UA_TABLIST_TEXTCOL, 0));
    return true;
}

bool CGXTabbedComboBoxWnd::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                                     const CGXStyle* style) {
    // An empty text is accepted and stays empty without looking at the style.
    if (text.empty())
        return true;
    std::unique_ptr<CGXStyle> made;
    // When no style is given a composed one is owned by `made` and handed back to the grid once it
    // has been used.
    style = StyleOrComposed(row, col, style, made);
    bool found = false;
    if (style->GetIncludeChoiceList()) {
        std::string line;
        const bool titles = GXAttrInt(*style, GX_IDS_UA_TABLIST_TITLES, 0) == 1;
        if (GXFindChoiceIndex(style->GetChoiceList(), text,
                              GXAttrInt(*style, GX_IDS_UA_TABLIST_TEXTCOL, 0), true, titles,
                              &line) >= 0) {
            text = GXGetTabField(line, GXAttrInt(*style, GX_IDS_UA_TABLIST_KEYCOL, 0));
            found = true;
        }
    }
    if (made)
        m_pGrid->RecycleStyle(std::move(made));
    return found;
}

bool CGXTabbedComboBoxWnd::ValidateText(const std::string& text) {
    if (text.empty() || !m_bInit)
        return true;
    const CGXStyle& style = GetStyle();
    // A bound cell without a choice list refuses every non-empty text.
    return style.GetIncludeChoiceList() &&
           GXFindChoiceIndex(style.GetChoiceList(), text, m_nTextCol, false, m_bTitles) >= 0;
}

// --- the drop-down -----------------------------------------------------------------------------

void CGXTabbedComboBoxWnd::DrawListItem(fw::DeviceContext& dc, const fw::Rect& r, int index,
                                        bool selected) {
    const COLORREF bk =
        selected ? GXGetSysColor(fw::COLOR_HIGHLIGHT) & 0xFFFFFFu : m_pPopup->GetBkColor();
    const COLORREF text =
        selected ? GXGetSysColor(fw::COLOR_HIGHLIGHTTEXT) & 0xFFFFFFu : m_pPopup->GetTextColor();
    const std::string& item = m_items[static_cast<std::size_t>(index)];
    // With hidden columns a line shows its first field (the text) across the whole line.
    const std::string_view shown = m_bShowAll ? std::string_view(item) : GXSplitTabFields(item)[0];
    // The edge count gives how many columns are drawn, so a line with fewer fields still draws
    // every column.
    GXDrawTabbedRow(dc, r, shown, !m_bShowAll, m_nTextCol, static_cast<int>(m_edges.size()),
                    m_edges, kGridLineColor, bk, text);
}

int CGXTabbedComboBoxWnd::PrepareDropDown(const fw::LogFont& font, int textHeight) {
    // The header takes four pixels more than a text line, or nothing without titles; the height
    // returned is what the list reserves above its rows.
    const int titleHeight = m_bTitles ? textHeight + 4 : 0;
    if (CGXTabbedLBoxHeader* header = m_pPopup->ShowHeader(titleHeight)) {
        header->SetTitleFont(font);
        // The title line is a choice line without the prepended text: its fields line up with
        // the columns as they stand.
        header->SetTitles(m_title, 0, m_bShowAll ? m_edges : std::vector<int>{});
    }
    return titleHeight;
}

fw::Size CGXTabbedComboBoxWnd::CalcSize(fw::DeviceContext& dc, ROWCOL, ROWCOL,
                                        const CGXStyle& style, const CGXStyle* standardStyle,
                                        bool) {
    const std::optional<fw::LogFont> old = m_pGrid->LoadFont(&dc, style, standardStyle);
    const fw::TextMetrics tm = dc.GetTextMetrics();
    // One line of text: its height, the external leading and one more pixel.
    fw::Size size{0, tm.height + tm.externalLeading + 1};
    // The width comes only from a choice list the cell fills from; otherwise it stays 0 before the
    // borders are added.
    if (m_bFillFromChoiceList && style.GetIncludeChoiceList()) {
        const GXChoiceExtent e = GXMeasureChoiceList(
            dc, style.GetChoiceList(), GXAttrInt(style, GX_IDS_UA_TABLIST_TEXTCOL, 0),
            GXAttrInt(style, GX_IDS_UA_TABLIST_TITLES, 0) == 1);
        size.cx = e.width;
        size.cy = std::max(static_cast<int>(size.cy), e.tallest);
    }
    if (old)
        dc.SelectFont(*old);
    return AddBorders(size, style);
}

int CGXTabbedCBEditWnd::Complete(const std::vector<std::string>& texts, const std::string& typed,
                                 CGXComboEditPart& edit) {
    // The first text in list order that begins with the typed text, ignoring case, wins.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!GXStartsWithNoCase(texts[i], typed))
            continue;
        edit.SetText(texts[i]);
        // The typed length is counted in UTF-8 characters, not bytes: "Pö" counts 2 although it is
        // 3 bytes.
        edit.SetSel(-1, static_cast<int>(GXSplitUtf8Chars(typed).size()));
        return static_cast<int>(i);
    }
    return -1;
}

void CGXTabbedComboBoxWnd::TypeText(unsigned key, bool starting) {
    // Backspace (8) and the drop-down-list style keep the base typing.
    if (key == 8 || m_bDropDownList) {
        CGXComboBoxWnd::TypeText(key, starting);
        return;
    }
    // The character goes into a copy, so a refused character leaves the edit untouched.
    CGXComboEditPart typed = m_edit;
    if (starting)
        typed.SetText(std::string());
    typed.ReplaceSel(GXUtf8Encode(key));
    // What is typed up to the caret is what a line must begin with.
    typed.SetSel(0, typed.GetCaret());
    const std::string prefix = typed.GetSelText();
    std::vector<std::string> texts;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) texts.push_back(TextOfLine(i));
    CGXComboEditPart completed = m_edit;
    // The prefix is completed on a second copy, so a refusal leaves the edit exactly as it was.
    const int line = CGXTabbedCBEditWnd::Complete(texts, prefix, completed);
    if (line < 0)
        return;  // refused: the text stays as it was
    m_edit = completed;
    m_text = m_edit.GetText();
    m_nSel = line;
    // The completed line is now the selection, so GetValue reads the value through the base class
    // by that line.
    m_bTextTyped = false;
    m_bModified = true;
}

CGXComboBoxWnd::ClickAction CGXTabbedComboBoxWnd::ClickDoes(unsigned flags, bool onButton,
                                                            bool doubleClick) {
    if (doubleClick)
        return CGXComboBoxWnd::ClickDoes(flags, onButton, doubleClick);
    // A drop-down list drops on any click but a right-click; the editable style drops only from
    // its button.
    if (onButton || (m_bDropDownList && !(flags & fw::MK_RBUTTON)))
        return ClickAction::Drop;
    return ClickAction::None;
}

bool CGXTabbedComboBoxWnd::FilterKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    // Escape is handled here only while the control is active; every other key goes to the base
    // class.
    if (key != fw::VK_ESCAPE || !m_bActive)
        return CGXComboBoxWnd::FilterKeyDown(key, repeat, flags);
    if (IsDropDownVisible())
        ShowDropDown(false);
    // When the grid refuses the cancel, only the list is closed and the edit stays.
    if (OnCancelEditing()) {
        Init(m_nRow, m_nCol);  // the edit is discarded: the stored value again
        Refresh();
        OnCanceledEditing();
    }
    return true;
}

bool CGXTabbedComboBoxWnd::GetValue(std::string& value) {
    if (!m_bInit)
        return false;
    // Without typed text the value comes from the selected line through the base class.
    if (!m_bTextTyped)
        return CGXComboBoxWnd::GetValue(value);
    value.clear();
    if (m_text.empty())
        return true;
    int prefix = -1;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const std::string text = TextOfLine(i);
        // Equal lengths plus a case-free prefix mean equal texts: "port" takes "Port" even when
        // "Port A" is listed before it.
        if (text.size() == m_text.size() && GXStartsWithNoCase(text, m_text)) {
            value = ValueOfLine(i);
            return true;
        }
        if (prefix < 0 && GXStartsWithNoCase(text, m_text))
            prefix = i;
    }
    // When no text begins with the typed text, the result is FALSE and the value is left empty.
    if (prefix < 0)
        return false;
    value = ValueOfLine(prefix);
    return true;
}
