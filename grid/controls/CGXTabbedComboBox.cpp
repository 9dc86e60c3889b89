/*
 * A combo box whose choice list holds tab-separated lines: the cell's value is one field of a line
 * (the key column), and the cell shows another field (the text column). GetControlText maps a
 * value to its text, and GetValue and ConvertControlTextToValue map a text back to its key. When
 * the style gives a unique id of at least 1, these lookups go through the grid parameter's shared
 * choice maps; otherwise they scan the list each time. Init calls ReadAttributes to cache the
 * column and display attributes. FillListBox uses them to measure the columns and fill the
 * drop-down list, DrawListRow draws each row against those column edges, and typed text is
 * completed by AutoComplete.
 */
#include "grid/controls/CGXTabbedComboBox.h"

#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/controls/GXComboText.h"
#include "grid/controls/GXTabbedRow.h"
#include "grid/core/CGXDIB.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXChoiceList.h"
#include "grid/core/GXChoiceMaps.h"
#include "grid/core/GXColor.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>

const CGXControlClassInfo CGXTabbedComboBox::kClassInfo{"CGXTabbedComboBox",
                                                        &CGXComboBox::kClassInfo};

namespace {

bool Titles(const CGXStyle& style) {
    // Only the value 1 turns titles on; in that case the list's first line is the title row and is
    // not a choice.
    return GXAttrInt(style, GX_IDS_UA_TABLIST_TITLES, 0) == 1;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // The lengths are compared first, so this is true only for whole strings that differ at most
    // in case, as strncasecmp compares them.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The shared map of a kind for a cell's list. A map built from another list than the cell's
// now holds is dropped and built again: the list may have changed in a style that did not
// pass through the current cell (another cell, a row, a column or a base style), and the
// cells must show the new texts.
CGXChoiceMap* SharedMap(CGXGridParam& param, int id, CGXChoiceMaps::Kind kind,
                        const std::string& list, int column, bool titles) {
    // BuiltFrom compares the list, the column and the titles flag; once a stale map is dropped,
    // Get builds a new one from the current list.
    if (const CGXChoiceMap* built = param.m_choiceMaps.Find(id, kind);
        built && !built->BuiltFrom(list, column, titles))
        param.m_choiceMaps.Drop(id);
    return param.m_choiceMaps.Get(id, kind, list, column, titles);
}

// The whole choice line whose key (or text) column holds `field`: through the grid's shared
// maps when the list has a unique id, else by reading the list.
bool LineOf(CGXGridCore& grid, const CGXStyle& style, const std::string& field,
            CGXChoiceMaps::Kind kind, std::string& line) {
    // A style without a choice list has no lines, so the lookup fails.
    if (!style.GetIncludeChoiceList())
        return false;
    // A key lookup searches the key column and a text lookup the text column; both default to
    // column 0.
    const int column = GXAttrInt(
        style, kind == CGXChoiceMaps::KeyMap ? GX_IDS_UA_TABLIST_KEYCOL : GX_IDS_UA_TABLIST_TEXTCOL,
        0);
    const int id = GXAttrInt(style, GX_IDS_UA_TABLIST_UNIQUEID, 0);
    if (CGXGridParam* param = grid.GetParam(); param && id >= 1) {
        const CGXChoiceMap* map =
            SharedMap(*param, id, kind, style.GetChoiceList(), column, Titles(style));
        // The map returns the whole line that holds the field, or null when no line holds it.
        const std::string* found = map->Find(field);
        if (found)
            line = *found;
        return found != nullptr;
    }
    return GXFindChoiceIndex(style.GetChoiceList(), field, column, true, Titles(style), &line) >= 0;
}

}  // namespace

CGXTabbedComboBox::CGXTabbedComboBox(CGXGridCore* grid, unsigned id, unsigned listBoxId)
    : CGXComboBox(grid, id, listBoxId, GXComboNoTextFit) {}

void CGXTabbedComboBox::ReadAttributes(const CGXStyle& style) {
    m_nKeyCol = GXAttrInt(style, GX_IDS_UA_TABLIST_KEYCOL, 0);
    m_nTextCol = GXAttrInt(style, GX_IDS_UA_TABLIST_TEXTCOL, 0);
    m_bShowAll = GXAttrInt(style, GX_IDS_UA_TABLIST_SHOWALLCOLS, 1) != 0;
    m_bTitles = Titles(style);
    m_widthsText = style.GetUserAttribute(GX_IDS_UA_TABLIST_COLWIDTHS).GetValue();
    m_nSortCol = GXAttrInt(style, GX_IDS_UA_TABLIST_SORTCOL, -1);
}

// --- keys and texts ------------------------------------------------------------------------------

bool CGXTabbedComboBox::LineOfKey(const CGXStyle& style, const std::string& key,
                                  std::string& line) {
    return LineOf(*m_pGrid, style, key, CGXChoiceMaps::KeyMap, line);
}

bool CGXTabbedComboBox::LineOfText(const CGXStyle& style, const std::string& text,
                                   std::string& line) {
    return LineOf(*m_pGrid, style, text, CGXChoiceMaps::TextMap, line);
}

bool CGXTabbedComboBox::GetControlText(std::string& text, ROWCOL, ROWCOL,
                                       const std::string* valueText, const CGXStyle& style) {
    text.clear();
    // An explicit value text takes precedence over the style's value; a style without a value is
    // looked up as the empty string.
    const std::string value =
        valueText ? *valueText : (style.GetIncludeValue() ? style.GetValue() : std::string());
    std::string line;
    // When the value names no line, the text stays cleared and the call returns false.
    if (!LineOfKey(style, value, line))
        return false;
    text = GXGetTabField(line, GXAttrInt(style, GX_IDS_UA_TABLIST_TEXTCOL, 0));
    return true;
}

bool CGXTabbedComboBox::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                                  const CGXStyle* style) {
    // An empty text stays empty and counts as a valid value.
    if (text.empty())
        return true;
    std::unique_ptr<CGXStyle> made;
    // StyleOrComposed may create a composed style; it is handed back to the grid once the lookup
    // is done, whether or not it succeeded.
    style = StyleOrComposed(row, col, style, made);
    std::string line;
    const bool found = LineOfText(*style, text, line);
    // On failure the text is left as typed and the caller is told that it names no choice.
    if (found)
        text = GXGetTabField(line, GXAttrInt(*style, GX_IDS_UA_TABLIST_KEYCOL, 0));
    if (made)
        m_pGrid->RecycleStyle(std::move(made));
    return found;
}

void CGXTabbedComboBox::SetValue(const std::string& value) {
    if (!m_bInit)
        return;
    std::string text;
    // A value that names no line clears the edit text. Once the list has been filled, its
    // selection follows the new text.
    GetControlText(text, m_nRow, m_nCol, &value, GetStyle());
    SetEditText(text);
    if (m_bListFilled && GetListBox())
        GetListBox()->SetCurSel(SelectionFor(GetListBox()));
}

bool CGXTabbedComboBox::GetValue(std::string& value) {
    if (!m_bInit)
        return false;
    const std::string text = GetWindowText();
    // An empty edit text is the empty value; a text that names no line leaves `value` untouched
    // and returns false.
    if (text.empty()) {
        value.clear();
        return true;
    }
    std::string line;
    if (!LineOfText(GetStyle(), text, line))
        return false;
    value = GXGetTabField(line, m_nKeyCol);
    return true;
}

bool CGXTabbedComboBox::ValidateText(const std::string& text) {
    // An empty text is always accepted, and any text is refused when the style has no choice list.
    if (text.empty() || !m_bInit)
        return true;
    const CGXStyle& style = GetStyle();
    if (!style.GetIncludeChoiceList())
        return false;
    const int id = GXAttrInt(style, GX_IDS_UA_TABLIST_UNIQUEID, 0);
    CGXGridParam* param = m_pGrid->GetParam();
    // Without a shared map the list is scanned directly, using the text column and the titles
    // flag.
    if (!param || id < 1)
        return GXFindChoiceIndex(style.GetChoiceList(), text, m_nTextCol, false, m_bTitles) >= 0;
    CGXChoiceMap* map =
        SharedMap(*param, id, CGXChoiceMaps::TextMap, style.GetChoiceList(), m_nTextCol, m_bTitles);
    if (map->Find(text))
        return true;
    // In list order: a whole text in another case is an alias of its choice; a text that only
    // begins a choice is valid while typing but names none.
    bool prefix = false;
    // For example, with a choice "Apple", typing "ap" is valid only as a prefix, while "APPLE" is
    // matched in full and recorded as an alias.
    for (const std::string& shown : map->ListKeys()) {
        if (EqualNoCase(shown, text)) {
            // The alias points the typed spelling at the same line, so a later LineOfText with
            // that spelling, as used by GetValue, finds the choice.
            map->AddAlias(text, *map->Find(shown));
            return true;
        }
        prefix = prefix || GXStartsWithNoCase(shown, text);
    }
    return prefix;
}

bool CGXTabbedComboBox::OnValidate() {
    std::string value;
    // Only an active, modified cell is checked; an unmodified cell goes straight to the base
    // validation.
    if (IsActive() && GetModify() && !GetValue(value))
        return false;  // the text names no choice: the cell stays, without a message
    return CGXComboBox::OnValidate();
}

// --- binding and drawing -------------------------------------------------------------------------

void CGXTabbedComboBox::Init(ROWCOL row, ROWCOL col) {
    CGXComboBox::Init(row, col);
    const CGXStyle& style = GetStyle();
    // The attributes are cached for this binding before the value is set.
    ReadAttributes(style);
    SetValue(style.GetIncludeValue() ? style.GetValue() : std::string());
    SetModify(false);
    // Clearing the flag lets the next FillListBox fill the list for this cell again.
    m_bListFilled = false;
}

bool CGXTabbedComboBox::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                         GXModifyType type, int styleType) {
    // The old id is read before the base class stores the style, because that store may replace
    // it.
    const bool current = m_pGrid->IsCurrentCell(row, col);
    // The id the cell had: the new style may name another one.
    const int oldId =
        current ? GXAttrInt(m_pGrid->LookupStyleRowCol(row, col), GX_IDS_UA_TABLIST_UNIQUEID, 0)
                : 0;
    const bool modified = GetModify();
    if (!CGXComboBox::StoreStyleRowCol(row, col, style, type, styleType))
        return false;
    // The maps and the binding are refreshed only for the current cell, and only when it is given
    // a whole style to override or apply.
    if (!current || !style || (type != gxOverride && type != gxApplyNew))
        return true;
    bool listChanged = style->GetIncludeChoiceList();
    // Setting the list, any user attribute whose id lies from the key column to the sort column,
    // or the unique id marks the list as changed.
    for (std::uint16_t id = GX_IDS_UA_TABLIST_KEYCOL; id <= GX_IDS_UA_TABLIST_SORTCOL; ++id)
        listChanged = listChanged || style->GetIncludeUserAttribute(id);
    listChanged = listChanged || style->GetIncludeUserAttribute(GX_IDS_UA_TABLIST_UNIQUEID);
    if (listChanged) {
        // The maps under the id the cell now uses are dropped, and those under the old id as well
        // when the id changed; Reset then rebinds the cell to the new list.
        const int id = style->GetIncludeUserAttribute(GX_IDS_UA_TABLIST_UNIQUEID)
                           ? GXAttrInt(*style, GX_IDS_UA_TABLIST_UNIQUEID, 0)
                           : oldId;
        if (CGXGridParam* param = m_pGrid->GetParam(); param && id >= 1)
            param->m_choiceMaps.Drop(id);
        if (oldId >= 1 && oldId != id)
            if (CGXGridParam* param = m_pGrid->GetParam())
                param->m_choiceMaps.Drop(oldId);
        Reset();
    } else if (style->GetIncludeValue() && !modified) {
        Reset();
    }
    return true;
}

fw::Size CGXTabbedComboBox::CalcSize(fw::DeviceContext& dc, ROWCOL row, ROWCOL col,
                                     const CGXStyle& style, const CGXStyle* standardStyle,
                                     bool heightOnly) {
    // Without a button or a choice list, the base combo box sizes the cell.
    if (!GetButton() || !style.GetIncludeChoiceList())
        return CGXComboBox::CalcSize(dc, row, col, style, standardStyle, heightOnly);
    const std::optional<fw::LogFont> old = m_pGrid->LoadFont(&dc, style, standardStyle);
    const fw::TextMetrics tm = dc.GetTextMetrics();
    const int textCol = GXAttrInt(style, GX_IDS_UA_TABLIST_TEXTCOL, 0);
    int width = 0;
    int height = tm.height + tm.externalLeading + 1;
    std::string list = style.GetChoiceList(), line;
    bool first = true;
    // GXExtractLine returns -1 for the last line; that line is still measured before the loop
    // ends.
    while (!list.empty()) {
        const bool more = GXExtractLine(list, line) != -1;
        // The title line is no choice.
        if (!(first && Titles(style))) {
            const std::string text = GXGetTabField(line, textCol);
            const fw::Dib* bitmap =
                text.starts_with("#BMP") ? GXGetDIBPool().LookupDIB(text) : nullptr;
            if (bitmap) {
                width = std::max(width, bitmap->Width());
                height = std::max(height, bitmap->Height());
            } else {
                width = std::max(width, dc.GetTextExtent(text).cx);
            }
        }
        first = false;
        if (!more)
            break;
    }
    if (old)
        dc.SelectFont(*old);
    return AddBorders({width, height}, style);
}

void CGXTabbedComboBox::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                             const CGXStyle& style, const CGXStyle* standardStyle) {
    if (IsInitFor(row, col) && !m_pGrid->IsPrinting()) {
        // The colours of the bound cell are kept for drawing the list rows, with only the low 24
        // bits.
        m_rgbText = style.GetTextColor() & 0xFFFFFFu;
        m_rgbInterior = style.GetInterior().GetColorResolved() & 0xFFFFFFu;
        if (IsActive()) {
            GXMeasureDC m;
            m_pGrid->LoadFont(&m.dc, style);
            // The measured font height is used as the row height while the active cell is drawn by
            // the combo box.
            m_nRowHeight = m.dc.GetTextMetrics().height;
            CGXComboBox::Draw(dc, rect, row, col, style, standardStyle);
            return;
        }
    }
    std::string text;
    const fw::Dib* bitmap = nullptr;
    if (GetControlText(text, row, col, nullptr, style) && text.starts_with("#BMP"))
        bitmap = GXGetDIBPool().LookupDIB(text);
    // A text that is not a known bitmap is drawn by the combo box as usual.
    if (!bitmap) {
        CGXComboBox::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    DrawBackground(dc, rect, style, true);
    // The bitmap is aligned by the style's alignments, defaulting to left and top, within the
    // cell's text rectangle, and the button is drawn over it.
    const unsigned h =
        style.GetIncludeHorizontalAlignment() ? style.GetHorizontalAlignment() : fw::DT_LEFT;
    const unsigned v = style.GetIncludeVerticalAlignment() ? style.GetVerticalAlignment() : 0;
    GXGetDIBPool().DrawDIB(dc, text, CGXControl::GetCellRect(row, col, &rect, &style), h | v);
    DrawChildren(dc, rect, row, col, style);
}

// --- the list ------------------------------------------------------------------------------------

CGXComboListBox* CGXTabbedComboBox::CreateListBox(CGXGridCombo* popup, unsigned id) {
    // The list box is created once. The popup owns it and m_pListBox only points to it; accepting
    // a row calls OnComboAccept, and each row is drawn by DrawListRow.
    if (!GetListBox()) {
        auto list = std::make_unique<CGXTabbedComboLBox>(this);
        list->Create(popup, {0, 0, 1, 1}, id);
        m_pListBox = list.get();
        popup->SetListWnd(std::move(list));
        m_pListBox->onAccept = [this](int) { OnComboAccept(); };
        m_pListBox->SetDrawItemHook([this](fw::DeviceContext& dc, const fw::Rect& r, int index,
                                           bool selected) { DrawListRow(dc, r, index, selected); });
    }
    return m_pListBox;
}

void CGXTabbedComboBox::DrawListRow(fw::DeviceContext& dc, const fw::Rect& r, int index,
                                    bool selected) {
    // A selected row uses the system highlight colours; any other row uses the colours captured by
    // Draw.
    const COLORREF bk = selected ? GXGetSysColor(fw::COLOR_HIGHLIGHT) & 0xFFFFFFu : m_rgbInterior;
    const COLORREF text = selected ? GXGetSysColor(fw::COLOR_HIGHLIGHTTEXT) & 0xFFFFFFu : m_rgbText;
    const std::string& item = m_pListBox->GetText(index);
    // With hidden columns a row shows its first field (the text) across the whole row.
    const std::string_view shown = m_bShowAll ? std::string_view(item) : GXSplitTabFields(item)[0];
    GXDrawTabbedRow(dc, r, shown, !m_bShowAll, m_nTextCol, static_cast<int>(m_edges.size()),
                    m_edges, kGridLineColor, bk, text);
}

void CGXTabbedComboBox::FillListBox(CGXComboListBox* list) {
    const CGXStyle& style = GetStyle();
    const int id = GXAttrInt(style, GX_IDS_UA_TABLIST_UNIQUEID, 0);
    CGXGridParam* param = m_pGrid->GetParam();
    const int generation = param ? param->m_choiceMaps.Generation() : 0;
    // The list is rebuilt when there is no shared text map, when the id differs from the last
    // fill, or when the maps' generation has advanced; even then, only if it has not already been
    // filled for this binding.
    const bool refill = !param || !param->m_choiceMaps.Find(id, CGXChoiceMaps::TextMap) ||
                        id != m_nLastChoiceId || generation > m_nLastGeneration;
    m_nLastGeneration = generation;
    if (refill && !m_bListFilled) {
        list->ResetContent();
        m_title.clear();
        std::string choices = style.GetIncludeChoiceList() ? style.GetChoiceList() : "";
        // The sorted list is written back into the cached style and the sort column is set to -1,
        // so later fills do not sort it again.
        if (!choices.empty() && m_nSortCol >= 0) {
            // Sorted once per binding: the cached style keeps the sorted list.
            GXSortChoiceList(choices, m_nSortCol, m_bTitles);
            m_pStyle->SetChoiceList(choices);
            m_pStyle->SetUserAttribute(GX_IDS_UA_TABLIST_SORTCOL, "-1");
            m_nSortCol = -1;
        }
        // A width of -1 marks a column in which no line has a field.
        std::vector<int> widths(kMaxColumns, -1);
        GXMeasureDC m;
        m_pGrid->LoadFont(&m.dc, style);
        std::string line;
        bool first = true;
        while (!choices.empty()) {
            GXExtractLine(choices, line);
            std::vector<int> w(kMaxColumns, 0);
            GXMeasureTabbedColumns(m.dc, line, kMaxColumns, w);
            const std::size_t fields =
                std::min<std::size_t>(GXSplitTabFields(line).size(), kMaxColumns);
            for (std::size_t i = 0; i < fields; ++i) widths[i] = std::max(widths[i], w[i]);
            if (first && m_bTitles)
                m_title = line;
            else
                list->AddString(m_nTextCol > 0 ? GXGetTabField(line, m_nTextCol) + "\t" + line
                                               : line);
            first = false;
        }
        // The column edges come from the measured widths, the widths attribute, the show-all flag
        // and the text column; the total width adds room for a vertical scroll bar.
        m_edges = GXTabbedColumnEdges(widths, m_widthsText, m_bShowAll, m_nTextCol);
        m_nTotalWidth =
            (m_edges.empty() ? 0 : m_edges.back()) + fw::GetSystemMetrics(fw::SM_CXVSCROLL);
    }
    // The selection and the remembered id are updated on every call, even when the list is not
    // rebuilt.
    list->SetCurSel(SelectionFor(list));
    m_bListFilled = true;
    m_nLastChoiceId = id;
}

int CGXTabbedComboBox::SelectionFor(CGXComboListBox* list) {
    // A row's first field is its text, read as the cell reads a field: the whole text first,
    // then the first it begins.
    const std::string text = IsActive() ? GetWindowText() : [this] {
        std::string t;
        GetControlText(t, m_nRow, m_nCol, nullptr, GetStyle());
        return t;
    }();
    if (text.empty())
        return -1;
    // An exact match on a row's first field wins; otherwise the first row that begins with the
    // text, ignoring case, is chosen. When no row matches, there is no selection (-1).
    for (int i = 0; i < list->GetCount(); ++i)
        if (GXGetTabField(list->GetText(i), 0) == text)
            return i;
    for (int i = 0; i < list->GetCount(); ++i)
        if (GXStartsWithNoCase(list->GetText(i), text))
            return i;
    return -1;
}

int CGXTabbedComboBox::ListItemHeight(int textHeight) {
    // The height starts at the text height plus 2, and each row can raise it, for example when it
    // shows a bitmap.
    int height = textHeight + 2;
    if (CGXComboListBox* list = GetListBox())
        for (int i = 0; i < list->GetCount(); ++i)
            GXMeasureTabbedRowHeight(list->GetText(i), height, !m_bShowAll, m_nTextCol,
                                     kMaxColumns);
    return height;
}

int CGXTabbedComboBox::PrepareDropDown(const fw::LogFont& font, int textHeight) {
    int titleHeight = 0;
    // The title row takes the text height, raised for its fields, plus 4; without titles the
    // header height is 0.
    if (m_bTitles) {
        titleHeight = textHeight;
        GXMeasureTabbedRowHeight(m_title, titleHeight, false, 0, kMaxColumns);
        titleHeight += 4;
    }
    if (CGXTabbedLBoxHeader* header = GetDropDown()->ShowHeader(titleHeight)) {
        header->SetTitleFont(font);
        // The header gets column edges only when all columns are shown.
        header->SetTitles(m_title, 0, m_bShowAll ? m_edges : std::vector<int>{});
    }
    return titleHeight;
}

fw::Rect CGXTabbedComboBox::CalcDropDownRect(const fw::Rect& cell) {
    fw::Rect r = CGXComboBox::CalcDropDownRect(cell);
    // The drop-down is at least as wide as the cell, and wider when the columns need more room.
    r.right = std::max(cell.right, cell.left + m_nTotalWidth);
    return r;
}

void CGXTabbedComboBox::OnListBoxSelected(CGXComboListBox* list) {
    const int sel = list->GetCurSel();
    // When no row is selected, nothing changes.
    if (sel < 0)
        return;
    SetActive(true);
    // The row's text as every choice's field is read (cut to a field's length), so that the
    // cell finds the chosen line again when it stores the edit: an uncut long text named no
    // choice, and the cell could not be left.
    SetEditText(GXGetTabField(list->GetText(sel), 0));
    SetModify(true);
    Refresh();
}

// --- typing --------------------------------------------------------------------------------------

void CGXTabbedComboBox::AutoComplete() {
    // Completion needs an active, writable cell with auto-completion turned on.
    if (!m_bAutoComplete || !IsActive() || IsReadOnly())
        return;
    // What was typed: the text before a completed tail (the selection up to the end). The
    // window's positions count UTF-16 units.
    std::string typed = GetWindowText();
    int start = 0, end = 0;
    GetSel(start, end);
    // For example, after typing "app" the window shows "apple" with "le" selected, so start is 3
    // and end is 5, the full length. Only "app" counts as typed; a selection that does not reach
    // the end is part of the typed text.
    if (start < end && end == GXUtf16Length(typed))
        typed = typed.substr(0, GXUtf8OffsetOfUnits(typed, start));
    if (typed.empty())
        return;
    const CGXStyle& style = GetStyle();
    std::string line;
    if (!LineOfText(style, typed, line)) {
        const int id = GXAttrInt(style, GX_IDS_UA_TABLIST_UNIQUEID, 0);
        // A direct scan is tried only when there is no shared map, since a miss in the shared map
        // is final.
        if ((id >= 1 && m_pGrid->GetParam()) || !style.GetIncludeChoiceList() ||
            GXFindChoiceIndex(style.GetChoiceList(), typed, m_nTextCol, false, m_bTitles, &line) <
                0)
            return;
    }
    const int length = GXUtf16Length(typed);
    // The whole text of the matched choice is shown, with the completed part after the typed
    // length selected, so the next character types over it.
    SetCurrentText(GXGetTabField(line, m_nTextCol));
    SetSel(length, -1);
}

bool CGXTabbedComboBox::ProcessKeys(unsigned message, unsigned key, unsigned repeat,
                                    unsigned flags) {
    // The base class handles the key first; only printable characters then trigger completion.
    const bool handled = CGXComboBox::ProcessKeys(message, key, repeat, flags);
    if (message == fw::WM_CHAR && key >= 32 && !IsReadOnly())
        AutoComplete();
    return handled;
}

fw::LRESULT CGXTabbedComboBox::OnEditChar(unsigned ch, unsigned repeat, unsigned flags) {
    // The edit types the character over the completed tail (the selection), or refuses it
    // when the text would begin no choice; then the text is completed again.
    const fw::LRESULT r = CGXComboBox::OnEditChar(ch, repeat, flags);
    // Characters below 32, such as backspace, are not followed by completion, so deleting the
    // completed tail does not bring it back.
    if (ch >= 32 && !IsReadOnly())
        AutoComplete();
    return r;
}

void CGXTabbedComboBox::SetEditText(const std::string& text) {
    if (!m_pWnd)
        return;
    // Without an edit window nothing happens; the new text is shown entirely selected.
    m_pWnd->SetWindowText(text);
    SetSel(0, -1);
}
