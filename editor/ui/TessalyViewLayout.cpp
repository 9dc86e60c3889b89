// The node grid's layout: rebuilt from the configuration, its columns made from the template's
// properties, their headers and widths.
#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>
#include "editor/document/EditorStrings.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/IPAddress.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/TessalyDoc.h"
#include "editor/ui/MainFrm.h"
#include "editor/ui/NumEditControl.h"
#include "editor/ui/TessalyDocument.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/TessalyView.h"
#include "editor/ui/TessalyViewNames.h"
#include "framework/app/Application.h"
#include "framework/drawing/PaintContext.h"
#include "framework/persist/StringTable.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXFlagScope.h"
#include "platform/Logger.h"
#include "xmldom/Path.h"

namespace tessaly {

// ---- Rebuilding -------------------------------------------------------------------------------

void CTessalyView::RebuildGrid() {
    if (!IsInitialized() || !Doc())
        return;
    fw::WaitCursor wait;
    CGXGridParam* param = GetParam();
    const bool oldLock = param->m_bLockUpdate;
    param->m_bLockUpdate = true;
    param->EnableUndo(false);
    storingEnabled_ = false;
    rebuilding_ = true;
    refreshDeferred_ = false;

    UnmergeNodeCells();
    ResetCurrentCell();
    if (CGXData* data = GetData())
        data->SetRowSupplier(nullptr);
    nodeRows_.clear();
    rowsAfterSort_.clear();
    elements_.clear();
    SetRowCount(0);
    // The header's rows alone until the nodes are laid out: the column styles and titles
    // stored meanwhile work their spans out over these rows only, not over empty rows that
    // FillRows makes node rows (pending, their spans worked out as they are written).
    SetRowCount(2);
    SetColCount(100);
    lastRow_ = 0;
    lastCol_ = 100;
    // The title rows are header rows before the columns are measured for their titles: a
    // header row's titles are drawn in the header font.
    SetFrozenRows(2, 2);
    BuildColumns();
    // No rows are greyed ahead of the nodes: FillRows sets the grid to the nodes' rows, and
    // each node's rows take their grey (or white) as they are written, cell by cell.
    FillRows();
    ApplyColumnVisibility();
    rebuilding_ = false;
    // Every node's status was stored as its rows were laid out (none is shown yet); a
    // refresh asked for meanwhile is done now.
    if (refreshDeferred_)
        RefreshAllNodes();
    else
        ++fullRefreshes_;

    FitWrittenRows();
    param->m_bLockUpdate = oldLock;
    Redraw(GX_INVALIDATE);
    ForgetUndoSteps();
    param->EnableUndo(true);
    storingEnabled_ = true;
}

void CTessalyView::ForgetUndoSteps() {
    if (CGXGridParam* param = GetParam()) {
        param->GetUndoList().clear();
        param->EmptyRedoList();
    }
}

void CTessalyView::GreyEmptyCells(ROWCOL from, ROWCOL to) {
    // The cells are empty: the store keeps each copy as it is, rather than copying it again.
    const CGXData* data = GetData();
    const ROWCOL lastCol = std::max<ROWCOL>(lastCol_, 1);
    for (ROWCOL row = from; row <= to; ++row)
        for (ROWCOL col = 1; col <= lastCol; ++col)
            if (!data || !data->StoredCellStyle(row, col))
                StoreOwnedStyleRowCol(row, col, std::make_unique<CGXStyle>(greyLook_), gxOverride,
                                      0);
}

// ---- Columns ----------------------------------------------------------------------------------

void CTessalyView::BuildColumns() {
    CTessalyDoc* doc = Doc();
    pathSteps_.assign(1, PathStep{});  // the node itself: its children's paths are ".name"
    rangeMessage_ = LoadEditorString(IDS_OUT_OF_RANGE);
    // The walk over the template's properties reads the template, the address mode (which
    // makes some properties read-only) and the range message, and nothing else: what it made
    // for the same three is made again as it was.
    ColumnsMade& made = columnsMade_;
    if (made.templateId != 0 && made.templateId == doc->TemplateId() &&
        made.networkAddressMode == doc->IsNetworkAddressMode() &&
        made.rangeMessage == rangeMessage_) {
        columns_ = made.columns;
        byPath_ = made.byPath;
        entryOfColumn_ = made.entryOfColumn;
        for (int kind = 0; kind < 2; ++kind) {
            portColumns_[kind] = made.portColumns[kind];
            firstPortCol_[kind] = made.firstPortCol[kind];
            lastPortCol_[kind] = made.lastPortCol[kind];
        }
        directionCol_ = made.directionCol;
        colCount_ = made.colCount;
        headerRows_ = made.headerRows;
        for (const CGXStyle& style : made.rowHeaderStyles)
            SetStyleRange(CGXRange().SetCols(0, 0), &style, gxOverride, 0, 0);
        columnStyles_.clear();
        for (const std::unique_ptr<CGXStyle>& style : made.columnStyles)
            columnStyles_.push_back(style ? std::make_unique<CGXStyle>(*style) : nullptr);
    } else {
        columns_.clear();
        byPath_.clear();
        entryOfColumn_.assign(kMaxColumns + 1, -1);
        portColumns_[0].clear();
        portColumns_[1].clear();
        firstPortCol_[0] = firstPortCol_[1] = lastPortCol_[0] = lastPortCol_[1] = -1;
        directionCol_ = -1;
        colCount_ = 0;
        headerRows_ = 0;
        columnStyles_.clear();
        rowHeaderStyles_.clear();
        xmldom::Node group;
        while (doc->GetNextPropertyGroup(group)) {
            if (AddColumns(group, "", 0) && !view_names::HasElementChildren(group))
                ++colCount_;
        }
        made.templateId = doc->TemplateId();
        made.networkAddressMode = doc->IsNetworkAddressMode();
        made.rangeMessage = rangeMessage_;
        made.columns = columns_;
        made.byPath = byPath_;
        made.entryOfColumn = entryOfColumn_;
        for (int kind = 0; kind < 2; ++kind) {
            made.portColumns[kind] = portColumns_[kind];
            made.firstPortCol[kind] = firstPortCol_[kind];
            made.lastPortCol[kind] = lastPortCol_[kind];
        }
        made.directionCol = directionCol_;
        made.colCount = colCount_;
        made.headerRows = headerRows_;
        made.rowHeaderStyles = rowHeaderStyles_;
        made.columnStyles.clear();
        for (const std::unique_ptr<CGXStyle>& style : columnStyles_)
            made.columnStyles.push_back(style ? std::make_unique<CGXStyle>(*style) : nullptr);
    }
    deepestPath_ = 0;
    for (const ColumnEntry& entry : columns_)
        deepestPath_ = std::max(
            deepestPath_, static_cast<int>(std::count(entry.path.begin(), entry.path.end(), '.')));
    // A template of deeper groups has more header rows than the two the rebuild starts with.
    if (GetRowCount() < headerRows_)
        SetRowCount(headerRows_);
    StoreColumnStyles();
    WriteHeader();
    // The column that shows each grid column, and the input ports' AIP column (the last
    // one named so).
    gridEntries_.clear();
    aipCol_ = -1;
    for (const ColumnEntry& entry : columns_) {
        if (entry.column != 0 && entryOfColumn_[entry.column] >= 0 &&
            &columns_[entryOfColumn_[entry.column]] == &entry)
            gridEntries_.push_back(&entry);
        if (entry.inputPort && entry.path.ends_with(".AIP"))
            aipCol_ = static_cast<int>(entry.column);
    }
}

bool CTessalyView::AddColumns(xmldom::Node element, const std::string& prefix, int depth) {
    CTessalyDoc* doc = Doc();
    const std::string path = prefix + "." + std::string(element.Name());
    bool made = false;
    if (!doc->IsHidden(element)) {
        MakeEntry(path, depth, element);
        made = true;
    }
    for (xmldom::Node child = element.FirstChildElement(); child;
         child = child.NextSiblingElement()) {
        if (AddColumns(child, path, depth + 1) && !view_names::HasElementChildren(child))
            ++colCount_;
    }
    return made;
}

void CTessalyView::MakeEntry(const std::string& path, int depth, xmldom::Node element) {
    CTessalyDoc* doc = Doc();
    size_t slot = columns_.size();
    if (auto it = byPath_.find(path); it != byPath_.end()) {
        slot = it->second;
    } else if (columns_.size() >= kMaxColumns || colCount_ > kMaxColumns) {
        if (!overflowLogged_) {
            overflowLogged_ = true;
            VAV_LOG(LOG_WARN,
                    "the template has more properties than the grid's %zu columns; "
                    "%s and those after it are not shown",
                    kMaxColumns, path.c_str());
        }
        return;
    } else {
        columns_.emplace_back();
        byPath_[path] = slot;
    }
    ColumnEntry& entry = columns_[slot];
    entry.path = path;
    entry.column = colCount_;
    entry.depth = depth;
    entry.merged = doc->IsMergeable(element);
    entry.readOnly = doc->IsReadOnly(element);
    PropertyType type = PROPERTY_NONE;
    doc->GetPropertyType(element, type);
    entry.rule.type = type;
    doc->GetPropertyMin(element, entry.rule.minimum);
    doc->GetPropertyMax(element, entry.rule.maximum);
    int32_t maxLen = 40;
    doc->GetPropertyMaxLen(element, maxLen);
    entry.rule.maxLength = static_cast<uint16_t>(std::clamp(maxLen, 0, 65535));
    entry.rule.enumItems.clear();
    std::string enumName;
    if (doc->GetEnumName(element, enumName) && !enumName.empty()) {
        std::string item;
        int32_t value = 0;
        for (bool more = doc->GetNextEnumItem(true, enumName, item, value); more;
             more = doc->GetNextEnumItem(false, enumName, item, value))
            entry.rule.enumItems.emplace_back(item, static_cast<uint32_t>(value));
    }
    entryOfColumn_[std::min<size_t>(entry.column, kMaxColumns)] = static_cast<int>(slot);
    headerRows_ = std::max<ROWCOL>(headerRows_, depth);

    CGXStyle columnStyle;
    if (entry.merged)
        columnStyle.SetMergeCell(3);
    if (entry.readOnly)
        columnStyle.SetEnabled(false).SetInterior(kGrey);
    if (!columnStyle.IsEmpty())
        AddColumnStyle(entry.column, columnStyle);
    SetColumnControl(entry, element);

    // Port roles.
    entry.inputPort = path.find("DMX_Input_Port_Properties") != std::string::npos;
    entry.outputPort = path.find("DMX_Output_Port_Properties") != std::string::npos;
    for (int kind = 0; kind < 2; ++kind) {
        if ((kind == 0 && !entry.inputPort) || (kind == 1 && !entry.outputPort))
            continue;
        const int col = static_cast<int>(entry.column);
        if (firstPortCol_[kind] < 0)
            firstPortCol_[kind] = col;
        lastPortCol_[kind] = std::max(lastPortCol_[kind], col);
        entry.role = PortRoleOf(view_names::LastSegment(path), kind == 0);
        if (entry.role != PortRole::None)
            portColumns_[kind][static_cast<int>(entry.role)] = col;
    }
    if (path == ".DMX_Port_Properties.Input_Output")
        directionCol_ = static_cast<int>(entry.column);
}

void CTessalyView::SetColumnControl(const ColumnEntry& entry, xmldom::Node) {
    CGXStyle style;
    const uint32_t type = entry.rule.type;
    if (!entry.rule.enumItems.empty()) {
        std::string choices;
        for (const auto& [name, value] : entry.rule.enumItems)
            choices += name + "\t" + std::to_string(value) + "\n";
        style.SetControl(GX_IDS_CTRL_TABBED_DROPDOWNLIST)
            .SetChoiceList(choices)
            .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "0")
            .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "1")
            .SetUserAttribute(GX_IDS_UA_TABLIST_SHOWALLCOLS, "0");
    } else if (((type >= PROPERTY_UI1 && type <= PROPERTY_I4) || type == PROPERTY_TIME_MS) &&
               !entry.readOnly) {
        int32_t low = entry.rule.minimum;
        int32_t high = entry.rule.maximum;
        if (type == PROPERTY_TIME_MS) {
            low /= 1000;
            high = high < 0 ? high : high / 1000;
        }
        style.SetControl(static_cast<std::uint16_t>(kNumEditControlId))
            .SetUserAttribute(GX_IDS_UA_SPINBOUND_MIN, low)
            .SetUserAttribute(GX_IDS_UA_SPINBOUND_MAX, high)
            .SetUserAttribute(GX_IDS_UA_SPINSTART, 1)
            .SetUserAttribute(GX_IDS_UA_VALID_MIN, low)
            .SetUserAttribute(GX_IDS_UA_VALID_MAX, high)
            .SetUserAttribute(GX_IDS_UA_VALID_MSG, rangeMessage_);
    } else if (type == PROPERTY_BOOLEAN) {
        style.SetControl(GX_IDS_CTRL_CHECKBOX3D);
    } else if (type == PROPERTY_STRING) {
        CGXFont font;
        font.SetSize(7);
        style.SetMaxLength(entry.rule.maxLength).SetFont(font);
    } else if (type >= PROPERTY_IPV4 && type <= PROPERTY_VERNUMSTR) {
        style.SetMaxLength(entry.rule.maxLength);
    } else {
        return;
    }
    AddColumnStyle(entry.column, style);
}

void CTessalyView::AddColumnStyle(ROWCOL col, const CGXStyle& style) {
    // Column 0 (the row headers) takes its style at once; the others wait for the one store
    // of all columns.
    if (col == 0) {
        rowHeaderStyles_.push_back(style);
        SetStyleRange(CGXRange().SetCols(0, 0), &style, gxOverride, 0, 0);
        return;
    }
    if (columnStyles_.size() < col)
        columnStyles_.resize(col);
    std::unique_ptr<CGXStyle>& pending = columnStyles_[col - 1];
    if (!pending)
        pending = std::make_unique<CGXStyle>();
    // Stored one after the other, each over what the column had: the later one's attributes
    // win, as they do here.
    pending->ChangeStyle(style, gxOverride);
}

void CTessalyView::StoreColumnStyles() {
    // One range operation for the columns' styles rather than one or two per column: each
    // range operation frees the composed styles, tells every cell of its columns and works
    // their spans out, which for ~100 columns was a good part of a small configuration's open.
    // A column without a style of its own keeps what it has (no style given for it).
    if (columnStyles_.empty())
        return;
    const auto last = static_cast<ROWCOL>(columnStyles_.size());
    SetStyleRange(CGXRange().SetCols(1, last), nullptr, gxOverride, 0, &columnStyles_);
    columnStyles_.clear();
}

void CTessalyView::WriteHeader() {
    ROWCOL highest = 0;
    for (const ColumnEntry& entry : columns_) highest = std::max(highest, entry.column);
    SetColCount(highest);
    lastCol_ = highest;
    // The titles of a header row go into the grid in one store (each store of its own
    // recomposed the grid's cached styles and worked the row's spans out again). A title
    // written twice into one cell (two entries of one column and depth) keeps the later one,
    // as stores one after the other would.
    const ROWCOL width = std::max<ROWCOL>(highest, 1);
    std::vector<std::vector<std::unique_ptr<CGXStyle>>> titles(headerRows_ + 1);
    for (const ColumnEntry& entry : columns_) {
        if (entry.column == 0)
            continue;
        std::vector<std::unique_ptr<CGXStyle>>& row = titles[entry.depth];
        if (row.empty())
            row.resize(width);
        std::unique_ptr<CGXStyle>& cell = row[entry.column - 1];
        // A new style, not one the grid recycled: the cell keeps the style it is given, and a
        // recycled one carries the unused attributes of its past cell.
        if (!cell)
            cell = std::make_unique<CGXStyle>();
        cell->SetValue(view_names::Blanks(view_names::LastSegment(entry.path)));
    }
    // Which cells of the header hold a title (the styles go to the grid, which keeps them).
    std::vector<std::vector<bool>> titled(headerRows_ + 1);
    for (ROWCOL row = 0; row <= headerRows_; ++row) {
        titled[row].assign(width + 1, false);
        for (ROWCOL col = 1; col <= highest && col <= titles[row].size(); ++col)
            titled[row][col] = titles[row][col - 1] != nullptr;
        if (!titles[row].empty())
            SetStyleRange(CGXRange(row, 1, row, width), nullptr, gxOverride, gxValueStore,
                          &titles[row]);
    }
    // Each title is stretched over the empty titles to its right in its row.
    for (ROWCOL row = 0; row <= headerRows_; ++row) {
        for (ROWCOL col = 1; col <= highest;) {
            if (!titled[row][col]) {
                ++col;
                continue;
            }
            ROWCOL end = col;
            while (end + 1 <= highest && !titled[row][end + 1]) ++end;
            if (end > col && row < headerRows_) {
                SetCoveredCellsRowCol(row, col, row, end);
                // A group's title stands at the left of its columns, above its first ones: in
                // the middle of a span wider than the window (or the page) nobody would see it.
                CGXStyle left;
                left.SetHorizontalAlignment(fw::DT_LEFT);
                SetStyleRange(CGXRange(row, col), &left, gxOverride, 0);
            }
            col = end + 1;
        }
    }
    // Wide enough for a value of the column's kind (an address, a name) or its title. The
    // titles and choices of all columns are measured in one context of the grid window.
    fw::ClientContext dc(*this);
    OnGridPrepareDC(&dc);
    for (const ColumnEntry& entry : columns_) {
        if (entry.column == 0 || &columns_[entryOfColumn_[entry.column]] != &entry)
            continue;
        size_t chars = std::string(view_names::Blanks(view_names::LastSegment(entry.path))).size();
        const uint32_t type = entry.rule.type;
        if (type == PROPERTY_IPV4 || type == PROPERTY_MAC)
            chars = std::max<size_t>(chars, 17);
        else if (type == PROPERTY_STRING || type == PROPERTY_VERSTR || type == PROPERTY_VERNUMSTR)
            chars = std::max<size_t>(chars, std::min<size_t>(entry.rule.maxLength, 14));
        else if (!entry.rule.enumItems.empty())
            chars = std::max<size_t>(chars, 12);
        chars = std::clamp<size_t>(chars, 4, 24);
        const int width = std::max(static_cast<int>(chars + 1) * 7, MeasuredWidth(entry, dc));
        SetColWidth(entry.column, entry.column, width, nullptr, 0);
    }
}

int CTessalyView::MeasuredWidth(const ColumnEntry& entry, fw::DeviceContext& dc) {
    // The title and every enumeration name in their own fonts, so that no choice is clipped;
    // the control adds its button and borders.
    auto widest = [&](ROWCOL row, auto&& texts) {
        const CGXStyle& style = LookupStyleRowCol(row, entry.column);
        const std::optional<fw::LogFont> old = LoadFont(&dc, style);
        int width = 0;
        for (const std::string& text : texts) width = std::max(width, dc.GetTextExtent(text).cx);
        if (old)
            dc.SelectFont(*old);
        const fw::Size inner{width + 4, 0};
        CGXControl* control = GetControl(row, entry.column);
        return (control ? control->AddBorders(inner, style) : AddBorders(inner, style)).cx;
    };
    std::vector<std::string> names;
    for (const auto& [name, value] : entry.rule.enumItems) names.push_back(name);
    const ROWCOL body = headerRows_ + 1;
    return std::max(
        widest(entry.depth, std::vector{view_names::Blanks(view_names::LastSegment(entry.path))}),
        widest(body, names));
}

}  // namespace tessaly
