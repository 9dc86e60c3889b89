// Reading a node and its properties from the rows the grid shows, and inserting new nodes.
#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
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

// ---- Reading rows -----------------------------------------------------------------------------

int CTessalyView::NodeIndexOfRow(ROWCOL row) {
    if (row <= headerRows_ || row > lastRow_)
        return -1;
    // A pending row's header would carry its node's index: no need to write the row for it.
    if (RowPending(row))
        return CountedNodeIndex(row);
    const CGXStyle* header = StoredCell(row, 0);
    if (!header || !header->GetIncludeItemDataPtr())
        return -1;
    return static_cast<int>(header->GetUserAttribute(GX_IDS_UA_NODE_INDEX).GetLongValue());
}

xmldom::Node CTessalyView::NodeOfRow(ROWCOL row) {
    if (row <= headerRows_ || row > lastRow_)
        return {};
    if (RowPending(row)) {
        const int index = CountedNodeIndex(row);
        return index < 0 ? xmldom::Node() : nodeRows_[static_cast<size_t>(index)].node;
    }
    const CGXStyle* header = StoredCell(row, 0);
    if (!header || !header->GetIncludeItemDataPtr() || !header->GetItemDataPtr())
        return {};
    return *static_cast<xmldom::Node*>(header->GetItemDataPtr());
}

xmldom::Node CTessalyView::ElementOfCell(ROWCOL row, ROWCOL col) {
    const CGXStyle* cell = StoredCell(row, col);
    if (!cell || !cell->GetIncludeItemDataPtr() || !cell->GetItemDataPtr())
        return {};
    return *static_cast<xmldom::Node*>(cell->GetItemDataPtr());
}

const CGXStyle* CTessalyView::StoredCell(ROWCOL row, ROWCOL col) const {
    // The view keeps the plain cell store, whose stored style is what a lookup would copy.
    const CGXData* data = GetData();
    return data ? data->StoredCellStyle(row, col) : nullptr;
}

const CTessalyView::ColumnEntry* CTessalyView::EntryForColumn(ROWCOL col) const {
    if (col >= entryOfColumn_.size() || entryOfColumn_[col] < 0)
        return nullptr;
    return &columns_[entryOfColumn_[col]];
}

const CTessalyView::ColumnEntry* CTessalyView::EntryForPath(std::string_view path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &columns_[it->second];
}

int CTessalyView::PortColumn(PortRole role, bool input) const {
    const auto& map = portColumns_[input ? 0 : 1];
    auto it = map.find(static_cast<int>(role));
    return it == map.end() ? -1 : it->second;
}

// ---- Insert -----------------------------------------------------------------------------------

void CTessalyView::InsertNode(unsigned commandId) {
    CTessalyDoc* doc = Doc();
    const size_t i = commandId - ID_INSERT_FIRST;
    if (!doc || i >= typeNames_.size())
        return;
    // An open edit is stored first, as leaving the cell would store it; one its column
    // refuses is told once and thrown away, not stored past the check by the rows' rewrite.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && !TransferCurrentCell(true))
        ResetCurrentCell();
    std::string name = typeNames_[i];
    std::replace(name.begin(), name.end(), ' ', '_');
    xmldom::Node added;
    if (!doc->AddNode(name, &added))
        return;
    CGXGridParam* param = GetParam();
    param->EnableUndo(false);
    const bool oldLock = param->m_bLockUpdate;
    param->m_bLockUpdate = true;
    storingEnabled_ = false;
    // The new node goes after the last node's rows: every node's rows are counted.
    // The other nodes' merges stay as they are: the new rows come below all of theirs.
    CountAllNodes();
    const ROWCOL first = lastRow_ + 1;
    if (GetRowCount() <= lastRow_ + 10)
        SetRowCount(lastRow_ + 20, 0);
    const int index = static_cast<int>(nodeRows_.size());
    if (!cacheTemplateEdits_)
        ResetTemplateEdits();
    const ROWCOL rows = CountNodeRows(added, pathSteps_);
    nodeRows_.push_back(NodeRows{first, rows, added});
    countedNodes_ = nodeRows_.size();
    if (!rowsAfterSort_.empty()) {
        std::vector<ROWCOL> run;
        for (ROWCOL r = first; r < first + rows; ++r) run.push_back(r);
        rowsAfterSort_.push_back(std::move(run));
    }
    ++nodeCount_;
    lastRow_ = first + rows - 1;
    SetRowCount(lastRow_, 0);
    // Its rows are written as a node's rows are when the grid is rebuilt: the cells of
    // properties its type has not are grey and take no typing, which they could not store.
    WriteNodeRows(index);
    RefreshAllNodes();
    storingEnabled_ = true;
    param->m_bLockUpdate = oldLock;
    FitWrittenRows();
    Redraw(GX_INVALIDATE);
    ScrollCellInView(lastRow_, 1);
    param->EnableUndo(true);
}

}  // namespace tessaly
