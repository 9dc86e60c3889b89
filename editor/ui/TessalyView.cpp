#include "editor/ui/TessalyView.h"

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
namespace {

// The editor's own number cell control.
constexpr std::uint16_t kNumEditControl = kNumEditControlId;

// What every cell of the node grid has unless its column or cell says otherwise: its text in
// the middle of its height (a node-level value in the middle of its node's rows), wrapped at
// the column's width, and a cell that grows with what is typed where its control can.
CGXStyle StandardStyle() {
    CGXStyle style;
    style.SetVerticalAlignment(fw::DT_VCENTER).SetWrapText(true).SetAutoSize(true);
    return style;
}

CGXStyle GreyStyle() {
    CGXStyle style;
    style.SetEnabled(false).SetInterior(CTessalyView::kGrey);
    return style;
}

}  // namespace

CTessalyView::CTessalyView() {
    greyLook_ = GreyStyle();
    whiteLook_.SetEnabled(true).SetInterior(kWhite);
    MapCommands();
}

CTessalyView::~CTessalyView() {
    if (CGXData* data = GetData(); data && data->GetRowSupplier() == this)
        data->SetRowSupplier(nullptr);
}

CTessalyDocument* CTessalyView::GetTessalyDocument() const {
    return dynamic_cast<CTessalyDocument*>(GetDocument());
}

CTessalyDoc* CTessalyView::Doc() const {
    CTessalyDocument* doc = GetTessalyDocument();
    return doc ? &doc->Doc() : nullptr;
}

xmldom::Node* CTessalyView::Keep(xmldom::Node node) {
    elements_.push_back(node);
    return &elements_.back();
}

// ---- Set-up ----------------------------------------------------------------------------------

void CTessalyView::OnInitialUpdate() {
    const bool first = !IsInitialized();
    if (first) {
        EnableGridToolTips(true);
        // The wheel scrolls and zooms, the wheel button pans.
        EnableIntelliMouse();
        // The grid's parameter object lives with the view: a new or opened document is shown
        // with the same settings and on the same printer.
        SetParam(nullptr);
    }
    CGXGridParam* param = GetParam();
    const bool oldLock = param->m_bLockUpdate;
    param->m_bLockUpdate = true;
    // The grid view binds the grid to the document, sets its scroll bars up and gives the view
    // the parameter object's printer.
    CGXGridView::OnInitialUpdate();
    EnableHints(false);
    param->EnableUndo(false);
    if (first) {
        param->EnableSelection(0x7A);
        param->EnableMoveCols(false);
        param->EnableMoveRows(false);
        param->EnableTrackRowHeight(0);
        // Header cells without a title stay blank: no column letters, no row numbers.
        param->m_bNumberedColHeaders = false;
        param->m_bNumberedRowHeaders = false;
        ChangeStandardStyle(StandardStyle(), gxOverride, 0);
        SetMergeCellsMode(10, false);
    }
    if (!menusBuilt_)
        BuildMenus();
    param->m_bLockUpdate = oldLock;
    if (!viewNames_.empty())
        SelectView(ID_VIEW_FIRST, false);
    RebuildGrid();
    param->EnableUndo(true);
    if (first)
        RegisterControl(kNumEditControl, std::make_unique<CNumEditControl>(this, kNumEditControl),
                        false, true);
    EnableHints(true);
}

// ---- Rows -------------------------------------------------------------------------------------

void CTessalyView::FillRows() {
    // Only the nodes' rows are laid out here; each node's cells are written when its rows are
    // first shown or read (SupplyRows), so that opening thousands of nodes costs what the
    // screen shows. Nor are the rows counted yet: a node's rows are counted when it is first
    // written or asked for; up to then they are those of its type in the template, which a
    // node made from the template has. A node that differs has the nodes after it laid out
    // again (CountNodesThrough).
    CTessalyDoc* doc = Doc();
    if (CErrorHandler* errors = CErrorHandler::GetInstance())
        errors->Sink().SetMessageText(LoadEditorString(IDS_DOCUMENT_LOADING));
    ResetTemplateEdits();
    rowsOfType_.clear();
    xmldom::Node node;
    while (doc->GetNextNode(node)) nodeRows_.push_back(NodeRows{0, 1, node});
    // The status of all nodes is stored in the document by batches of nodes, as they are laid
    // out (none of them is shown yet: their rows show it when written).
    constexpr size_t kBatch = 64;
    for (size_t begin = 0; begin < nodeRows_.size(); begin += kBatch) {
        const std::span<NodeRows> batch =
            std::span(nodeRows_).subspan(begin, std::min(kBatch, nodeRows_.size() - begin));
        ExpectNodeRows(batch);
        StoreStatusOfNodes(batch);
    }
    ROWCOL next = headerRows_ + 1;
    for (NodeRows& each : nodeRows_) {
        each.first = next;
        next += each.rows;
    }
    countedNodes_ = 0;
    nodeCount_ = static_cast<int>(nodeRows_.size()) + 1;
    lastRow_ = next - 1;
    SetRowCount(std::max(lastRow_, headerRows_), 0);
    if (CGXData* data = GetData(); data && lastRow_ > headerRows_) {
        data->SetRowSupplier(this);
        data->MarkRowsPending(headerRows_ + 1, lastRow_);
    }
    if (CErrorHandler* errors = CErrorHandler::GetInstance())
        errors->ShowReady();
}

std::vector<ROWCOL> CTessalyView::CountRowsOfNodes(const std::vector<xmldom::Node>& nodes) {
    // Counting only reads the document and the column entries, so a large configuration is
    // counted by several threads side by side, each with its own tree of paths.
    std::vector<ROWCOL> rows(nodes.size(), 1);
    constexpr size_t kNodesPerWorker = 250;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min({cores, size_t{8}, nodes.size() / kNodesPerWorker + 1});
    auto count = [&](size_t worker, PathSteps& steps) {
        const size_t end = (worker + 1) * nodes.size() / workers;
        for (size_t i = worker * nodes.size() / workers; i < end; ++i)
            rows[i] = CountNodeRows(nodes[i], steps);
    };
    std::vector<std::thread> threads;
    size_t started = 1;
    try {
        for (; started < workers; ++started)
            threads.emplace_back([&count, worker = started] {
                PathSteps steps(1);
                count(worker, steps);
            });
    } catch (const std::system_error&) {
        // No thread to be had: the shares of those that did not start are counted here.
    }
    count(0, pathSteps_);
    for (size_t worker = started; worker < workers; ++worker) count(worker, pathSteps_);
    for (std::thread& thread : threads) thread.join();
    return rows;
}

void CTessalyView::SupplyRows(ROWCOL row) {
    // A node shown is most often shown with the nodes below it, as far as the screen reaches:
    // the pending ones among them are written together, and their rows fitted in one pass
    // that measures each text once. Nodes beyond the screen wait until they are shown.
    // The rows below the frozen header ones share what the header leaves of the grid's height,
    // each as high as node rows were fitted to (rows that fit lower than that are written by
    // the next read of a pending row).
    const int gridHeight = GetGridRect().Height();
    const int height = std::max(gridHeight - CalcSumOfRowHeights(0, GetFrozenRows()), 0);
    const int rowHeight =
        fittedRowHeight_ > 0 ? fittedRowHeight_ : std::max(1, GetDefaultRowHeight());
    const ROWCOL screenRows =
        gridHeight > 0 ? static_cast<ROWCOL>((height + rowHeight - 1) / rowHeight) : 40;
    constexpr size_t kMostNodes = 64;
    auto reach = [&](size_t from) {
        size_t end = from;
        for (ROWCOL rows = 0; end < nodeRows_.size() && end - from < kMostNodes &&
                              (end == from || rows < screenRows);
             ++end)
            rows += nodeRows_[end].rows;
        return end;
    };
    int index = NodeIndexByRows(row);
    // Whatever returns, the places counted here are not kept for a later supply.
    struct DropPlaces {
        CTessalyView* view;
        ~DropPlaces() { view->placesCounted_ = view->recordFrom_ = view->recordTo_ = 0; }
    } drop{this};
    if (index >= 0) {
        // Counting may lay out the rows again: the node at the row is then found anew (the
        // nodes are the same, in the same order).
        recordFrom_ = static_cast<size_t>(index);
        recordTo_ = reach(recordFrom_);
        CountNodesThrough(recordTo_ - 1);
        index = NodeIndexByRows(row);
    }
    CGXData* data = GetData();
    if (index < 0 || !data)
        return;
    const size_t begin = static_cast<size_t>(index);
    const size_t end = reach(begin);
    std::vector<size_t> written;
    for (size_t i = begin; i < end; ++i) {
        const NodeRows& node = nodeRows_[i];
        if (i == static_cast<size_t>(index) || data->IsRowPending(node.first)) {
            data->MarkRowsSupplied(node.first, node.first + node.rows - 1);
            written.push_back(i);
        }
    }
    // Written as the rebuild writes: no undo, no write-through, no painting until the caller
    // (most often the painting itself) goes on.
    CGXGridParam* param = GetParam();
    const bool undo = param->IsEnableUndo();
    param->EnableUndo(false);
    GXFlagScope locked(param->m_bLockUpdate, true);
    GXFlagScope storing(storingEnabled_, false);
    {
        // One change of the cell store for all the cells written, not one per cell.
        CellStoreChange change(this);
        for (const size_t i : written) WriteNodeRows(static_cast<int>(i));
    }
    for (size_t k = 0; k < written.size();) {
        size_t run = k;
        while (run + 1 < written.size() && written[run + 1] == written[run] + 1) ++run;
        const NodeRows& last = nodeRows_[written[run]];
        ResizeRowHeightsToFit(
            CGXRange().SetRows(nodeRows_[written[k]].first, last.first + last.rows - 1), 0);
        k = run + 1;
    }
    for (const size_t i : written)
        for (ROWCOL r = nodeRows_[i].first; r < nodeRows_[i].first + nodeRows_[i].rows; ++r)
            if (const int h = CGXGridCore::GetRowHeight(r); h > 0)
                fittedRowHeight_ = fittedRowHeight_ > 0 ? std::min(fittedRowHeight_, h) : h;
    param->EnableUndo(undo);
}

void CTessalyView::WriteNodeRows(int index) {
    const NodeRows node = nodeRows_[static_cast<size_t>(index)];
    {
        // A placed cell that is not editable takes the grey itself and the node's cells left
        // empty get it afterwards: the same cells, one store each.
        GXFlagScope grey(greyUnderCells_, true);
        // The node's rows were counted when the grid was rebuilt: a node that has since grown
        // more properties in a column than rows is cut to its rows rather than written over
        // the next node's.
        placeLimit_ = node.rows;
        const ROWCOL rows = FillNode(node.node, index, node.first);
        placeLimit_ = 0;
        const ROWCOL last = node.first + std::min(rows, node.rows) - 1;
        GreyEmptyCells(node.first, last);
        for (ROWCOL r = node.first; r <= last; ++r) ColourPortRow(r);
        // The node's further rows take its merged columns and the grey of the rest.
        for (ROWCOL r = node.first + 1; r <= last; ++r) CompleteNodeRow(r);
        placedEdits_.clear();
    }
    // The rows are fitted next (SupplyRows), which brings the spans of all their cells up to
    // date in one pass.
    MergeNode(index, true);
    bool online = false;
    std::string text;
    StatusOfNode(node.node, online, text);
    for (ROWCOL r = node.first; r < node.first + node.rows; ++r)
        StoreStatusCells(r, index, online, text);
}

bool CTessalyView::RowPending(ROWCOL row) const {
    const CGXData* data = GetData();
    return data && data->IsRowPending(row);
}

int CTessalyView::NodeIndexByRows(ROWCOL row) const {
    auto after = std::upper_bound(nodeRows_.begin(), nodeRows_.end(), row,
                                  [](ROWCOL r, const NodeRows& n) { return r < n.first; });
    if (after == nodeRows_.begin())
        return -1;
    const NodeRows& node = *(after - 1);
    return row < node.first + node.rows ? static_cast<int>(after - 1 - nodeRows_.begin()) : -1;
}

int CTessalyView::GetRowHeight(ROWCOL row) {
    if (const CGXData* data = GetData(); data && !(estimatingHeights_ && data->IsRowPending(row)))
        data->SupplyRow(row);
    return CGXGridCore::GetRowHeight(row);
}

void CTessalyView::UpdateScrollbars(bool redraw, bool onlyWhenChanged) {
    GXFlagScope estimating(estimatingHeights_, true);
    CGXGridCore::UpdateScrollbars(redraw, onlyWhenChanged);
}

CGXRange* CTessalyView::GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) {
    // A pending node's merges are made with its cells.
    if (const CGXData* data = GetData())
        data->SupplyRow(row);
    return CGXGridCore::GetCoveredCellsRowCol(row, col, range);
}

void CTessalyView::FitWrittenRows() {
    const ROWCOL count = GetRowCount();
    const CGXData* data = GetData();
    if (!data || !data->HasPendingRows()) {
        ResizeRowHeightsToFit(CGXRange().SetTable(), 0);
        return;
    }
    for (ROWCOL row = 0; row <= count;) {
        if (data->IsRowPending(row)) {
            ++row;
            continue;
        }
        ROWCOL end = row;
        while (end < count && !data->IsRowPending(end + 1)) ++end;
        ResizeRowHeightsToFit(CGXRange().SetRows(row, end), 0);
        row = end + 1;
    }
}

void CTessalyView::WriteRowHeader(ROWCOL row, int index, xmldom::Node node) {
    auto style = std::make_unique<CGXStyle>();
    style->SetValue(static_cast<std::int32_t>(index))
        .SetUserAttributes(&NodeAttributes(index))
        .SetItemDataPtr(Keep(node));
    StoreOwnedStyleRowCol(row, 0, std::move(style), gxOverride, 0);
}

const CGXUserAttributeMap& CTessalyView::NodeAttributes(int index) {
    // Every cell of a node carries the same index: one attribute, shared by their maps.
    if (nodeAttributesIndex_ != index || nodeAttributes_.IsEmpty()) {
        nodeAttributes_.RemoveAll();
        nodeAttributes_.SetAttributePtr(GX_IDS_UA_NODE_INDEX,
                                        std::make_unique<CGXUserAttribute>(index));
        nodeAttributesIndex_ = index;
    }
    return nodeAttributes_;
}

template <typename Place>
void CTessalyView::WalkProperties(xmldom::Node element, uint32_t step, PathSteps& steps,
                                  std::vector<ROWCOL>& used, Place& place) const {
    // One pass over the children: the elements are walked, and the first text is the
    // element's own property. A leaf element, or an element's text, is one property cell.
    // Every element of every node passes here: the document's own nodes are read directly.
    if (steps[step].depth > deepestPath_)
        return;
    const pugi::xml_node first = element.Raw().first_child();
    pugi::xml_node text;
    for (pugi::xml_node child = first; child; child = child.next_sibling()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_element)
            WalkProperties(xmldom::Node(child), ChildStep(steps, step, child.name()), steps, used,
                           place);
        else if (type == pugi::node_pcdata && !text)
            text = child;
    }
    const xmldom::Node property = first ? xmldom::Node(text) : element;
    if (!property)
        return;
    const ColumnEntry* entry = steps[step].entry;
    if (!entry || entry->column == 0 || entry->column >= used.size())
        return;
    // The first of the node's rows whose cell in the column is still empty.
    place(element, property, *entry, used[entry->column]++);
}

template <typename Place>
void CTessalyView::WalkNode(xmldom::Node node, PathSteps& steps, Place& place) const {
    std::vector<ROWCOL> used(entryOfColumn_.size(), 0);
    for (xmldom::Node child = node.FirstChildElement(); child; child = child.NextSiblingElement())
        WalkProperties(child, ChildStep(steps, 0, child.Raw().name()), steps, used, place);
}

uint32_t CTessalyView::ChildStep(PathSteps& steps, uint32_t step, const char* name) const {
    // Nodes of a kind list their properties in the same order, so the child met after the
    // last one is most often the next in the list: one name compared.
    {
        const PathStep& parent = steps[step];
        const size_t count = parent.children.size();
        for (size_t k = 0, i = parent.next; k < count; ++k, ++i) {
            if (i >= count)
                i = 0;
            const uint32_t child = parent.children[i];
            if (std::strcmp(steps[child].name.c_str(), name) == 0) {
                steps[step].next = static_cast<uint32_t>(i + 1);
                return child;
            }
        }
    }
    // A path met for the first time: its column is looked up once.
    PathStep added;
    added.name = name;
    added.depth = steps[step].depth + 1;
    added.path = steps[step].path + "." + added.name;
    added.entry = EntryForPath(added.path);
    const auto index = static_cast<uint32_t>(steps.size());
    steps.push_back(std::move(added));
    PathStep& parent = steps[step];
    parent.children.push_back(index);
    parent.next = static_cast<uint32_t>(parent.children.size());
    return index;
}

void CTessalyView::ExpectNodeRows(std::span<NodeRows> nodes) {
    // A node made from the template has the groups of its type: its type's rows are worked
    // out once, from the template, and a node of that type needs only its name read. A node
    // of another name has its own groups read.
    for (const NodeRows& node : nodes) __builtin_prefetch(node.node.Raw().name());
    std::vector<xmldom::Node> others;
    std::vector<size_t> places;
    for (size_t k = 0; k < nodes.size(); ++k) {
        if (const ROWCOL rows = RowsOfType(nodes[k].node.Raw().name()); rows != 0) {
            nodes[k].rows = rows;
        } else {
            others.push_back(nodes[k].node);
            places.push_back(k);
        }
    }
    if (others.empty())
        return;
    std::vector<ROWCOL> rows(others.size(), 1);
    ScanGroups(others, rows.data());
    for (size_t k = 0; k < places.size(); ++k) nodes[places[k]].rows = rows[k];
}

ROWCOL CTessalyView::RowsOfType(const char* name) {
    for (const auto& [type, rows] : rowsOfType_)
        if (std::strcmp(type.c_str(), name) == 0)
            return rows;
    ROWCOL rows = 0;
    const xmldom::Node type = Doc()->GetTemplateNodesElement().ChildElement(name);
    if (type && rowsOfType_.size() < 64)
        ScanGroups(std::span(&type, 1), &rows);
    if (rowsOfType_.size() < 64)
        rowsOfType_.emplace_back(name, rows);
    return rows;
}

void CTessalyView::ScanGroups(std::span<const xmldom::Node> nodes, ROWCOL* rows) {
    // A node has few groups, most of them once: the counts of the repeated ones are kept by
    // step in a short list. The nodes' elements are far apart in memory and not read since
    // the document was loaded: a batch of nodes is walked side by side, each element asked
    // for a round before it is read, so that the waits for memory overlap.
    struct Cursor {
        pugi::xml_node child;
        std::pair<uint32_t, ROWCOL> seen[8];
        size_t kinds = 0;
        ROWCOL rows = 1;
        bool unusual = false;  // more kinds of groups than the list holds
    };
    auto fetch = [](pugi::xml_node node) {
        if (node)
            __builtin_prefetch(node.internal_object());
    };
    constexpr size_t kBatch = 32;
    for (size_t begin = 0; begin < nodes.size(); begin += kBatch) {
        const size_t count = std::min(kBatch, nodes.size() - begin);
        Cursor cursors[kBatch];
        for (size_t k = 0; k < count; ++k) {
            cursors[k].child = nodes[begin + k].Raw().first_child();
            fetch(cursors[k].child);
        }
        for (bool more = true; more;) {
            more = false;
            for (size_t k = 0; k < count; ++k)
                if (cursors[k].child)
                    __builtin_prefetch(cursors[k].child.name());
            for (size_t k = 0; k < count; ++k) {
                Cursor& cursor = cursors[k];
                if (!cursor.child)
                    continue;
                if (cursor.child.type() == pugi::node_element && !cursor.unusual) {
                    const uint32_t step = ChildStep(pathSteps_, 0, cursor.child.name());
                    if (StepHasColumn(step)) {
                        size_t kind = 0;
                        while (kind < cursor.kinds && cursor.seen[kind].first != step) ++kind;
                        if (kind == std::size(cursor.seen)) {
                            cursor.unusual = true;
                        } else {
                            if (kind == cursor.kinds)
                                cursor.seen[cursor.kinds++] = {step, 0};
                            cursor.rows = std::max(cursor.rows, ++cursor.seen[kind].second);
                        }
                    }
                }
                cursor.child = cursor.child.next_sibling();
                fetch(cursor.child);
                more = more || cursor.child;
            }
        }
        for (size_t k = 0; k < count; ++k)
            rows[begin + k] =
                cursors[k].unusual ? CountNodeRows(nodes[begin + k], pathSteps_) : cursors[k].rows;
    }
}

bool CTessalyView::StepHasColumn(uint32_t step) {
    PathStep& known = pathSteps_[step];
    if (known.hasColumn < 0) {
        const std::string& path = known.path;
        known.hasColumn = 0;
        for (const ColumnEntry& entry : columns_) {
            const std::string& column = entry.path;
            if (entry.column != 0 && entry.column < entryOfColumn_.size() &&
                column.starts_with(path) &&
                (column.size() == path.size() || column[path.size()] == '.')) {
                known.hasColumn = 1;
                break;
            }
        }
    }
    return known.hasColumn != 0;
}

void CTessalyView::CountNodesThrough(size_t index) {
    index = std::min(index, nodeRows_.size() - 1);
    // Many nodes at once (a move to the last row, a sort) are counted side by side.
    constexpr size_t kManyNodes = 256;
    if (index < nodeRows_.size() && index + 1 >= countedNodes_ + kManyNodes) {
        std::vector<xmldom::Node> nodes;
        for (size_t i = countedNodes_; i <= index; ++i) nodes.push_back(nodeRows_[i].node);
        const std::vector<ROWCOL> rows = CountRowsOfNodes(nodes);
        size_t same = 0;
        while (same < rows.size() && rows[same] == nodeRows_[countedNodes_ + same].rows) ++same;
        countedNodes_ += same;
        if (same < rows.size())
            CountRemainingNodes();
        return;
    }
    while (countedNodes_ <= index && countedNodes_ < nodeRows_.size()) {
        const NodeRows& node = nodeRows_[countedNodes_];
        if (CountNode(countedNodes_) != node.rows) {
            CountRemainingNodes();
            return;
        }
        ++countedNodes_;
    }
}

void CTessalyView::CountAllNodes() {
    if (!nodeRows_.empty())
        CountNodesThrough(nodeRows_.size() - 1);
}

void CTessalyView::CountRemainingNodes() {
    // One node is not as its groups say: rather than find the next such node as each is
    // shown, the rest are counted now and their rows laid out once. None of them is written
    // yet, so their rows hold nothing that would have to move.
    const size_t from = countedNodes_;
    if (from >= nodeRows_.size())
        return;
    std::vector<xmldom::Node> nodes;
    nodes.reserve(nodeRows_.size() - from);
    for (size_t i = from; i < nodeRows_.size(); ++i) nodes.push_back(nodeRows_[i].node);
    const std::vector<ROWCOL> rows = CountRowsOfNodes(nodes);
    countedNodes_ = nodeRows_.size();
    ROWCOL next = nodeRows_[from].first;
    for (size_t k = 0; k < rows.size(); ++k) {
        nodeRows_[from + k].first = next;
        nodeRows_[from + k].rows = rows[k];
        next += rows[k];
    }
    CGXGridParam* param = GetParam();
    const bool undo = param->IsEnableUndo();
    param->EnableUndo(false);
    {
        GXFlagScope locked(param->m_bLockUpdate, true);
        GXFlagScope storing(storingEnabled_, false);
        lastRow_ = next - 1;
        SetRowCount(std::max(lastRow_, headerRows_), 0);
        if (CGXData* data = GetData(); data && lastRow_ >= nodeRows_[from].first)
            data->MarkRowsPending(nodeRows_[from].first, lastRow_);
    }
    param->EnableUndo(undo);
    // The scroll bars follow the new count of rows.
    Redraw(GX_INVALIDATE);
}

bool CTessalyView::MoveCurrentCell(int direction, unsigned count, bool moveFlag) {
    // These moves go to the last row by the count of rows: every node's rows are counted
    // before, so that it is the last row of the last node.
    const bool toEnd = direction == GX_BOTTOM || direction == GX_BOTTOMRIGHT;
    if (toEnd)
        CountAllNodes();
    const bool moved = CGXGridView::MoveCurrentCell(direction, count, moveFlag);
    // A node-level cell spans its node's rows, so the move lands on the last node's first
    // row: the node's other rows are shown with it, as far as the window holds them.
    ROWCOL row = 0, col = 0;
    if (toEnd && GetCurrentCell(row, col)) {
        if (const int index = NodeIndexByRows(row); index >= 0) {
            const NodeRows& node = nodeRows_[static_cast<size_t>(index)];
            ScrollCellInView(node.first + node.rows - 1, col);
            ScrollCellInView(row, col);
        }
    }
    return moved;
}

int CTessalyView::CountedNodeIndex(ROWCOL row) {
    int index = NodeIndexByRows(row);
    if (index >= 0 && static_cast<size_t>(index) >= countedNodes_) {
        CountNodesThrough(static_cast<size_t>(index));
        index = NodeIndexByRows(row);
    }
    return index;
}

ROWCOL CTessalyView::CountNodeRows(xmldom::Node node, PathSteps& steps) const {
    ROWCOL rows = 1;
    auto count = [&rows](xmldom::Node, xmldom::Node, const ColumnEntry&, ROWCOL slot) {
        rows = std::max(rows, slot + 1);
    };
    WalkNode(node, steps, count);
    return rows;
}

ROWCOL CTessalyView::CountNode(size_t index) {
    const xmldom::Node node = nodeRows_[index].node;
    if (index < recordFrom_ || index >= recordTo_)
        return CountNodeRows(node, pathSteps_);
    if (placesCounted_ == countedPlaces_.size())
        countedPlaces_.emplace_back();
    CountedPlaces& counted = countedPlaces_[placesCounted_++];
    counted.index = index;
    counted.node = node;
    counted.places.clear();
    ROWCOL rows = 1;
    auto record = [&](xmldom::Node element, xmldom::Node property, const ColumnEntry& entry,
                      ROWCOL slot) {
        rows = std::max(rows, slot + 1);
        counted.places.push_back(Placement{element, property, &entry, slot});
    };
    WalkNode(node, pathSteps_, record);
    return rows;
}

ROWCOL CTessalyView::FillNode(xmldom::Node node, int index, ROWCOL firstRow) {
    placedEdits_.clear();
    placedFirstRow_ = firstRow;
    placingDoc_ = Doc();
    WriteRowHeader(firstRow, index, node);
    ROWCOL rows = 1;
    // Counted just before in the same supply: the places as the walk gave them, in its order.
    for (size_t k = 0; k < placesCounted_; ++k) {
        const CountedPlaces& counted = countedPlaces_[k];
        if (counted.index != static_cast<size_t>(index) || counted.node != node)
            continue;
        for (const Placement& p : counted.places)
            PlaceCell(p.element, p.property, *p.entry, index, firstRow, p.slot, rows);
        return rows;
    }
    auto place = [&](xmldom::Node element, xmldom::Node property, const ColumnEntry& entry,
                     ROWCOL slot) {
        PlaceCell(element, property, entry, index, firstRow, slot, rows);
    };
    WalkNode(node, pathSteps_, place);
    return rows;
}

void CTessalyView::PlaceCell(xmldom::Node element, xmldom::Node property, const ColumnEntry& entry,
                             int index, ROWCOL firstRow, ROWCOL slot, ROWCOL& rows) {
    if (placeLimit_ != 0 && slot >= placeLimit_)
        return;
    CTessalyDoc* doc = placingDoc_;
    const ROWCOL row = firstRow + slot;
    if (slot >= rows) {
        rows = slot + 1;
        if (GetRowCount() < row)
            SetRowCount(row + 20, 0);
        WriteRowHeader(row, index, doc->SkipTextNode(element).Parent());
        // The row header names the node, not the port: the same element as the first row.
        CGXStyle first;
        GetStyleRowCol(firstRow, 0, first);
        CGXGridCore::StoreStyleRowCol(row, 0, &first, gxOverride, 0);
    }
    std::string value;
    doc->GetNodeValue(property, value);
    auto owned = std::make_unique<CGXStyle>();
    CGXStyle& style = *owned;
    style.SetUserAttributes(&NodeAttributes(index)).SetItemDataPtr(Keep(property));
    if (KeepsDocumentValue(entry.rule.type))
        style.SetUserAttribute(GX_IDS_UA_DOCUMENT_VALUE, value);
    if (entry.rule.type == PROPERTY_TIME_MS)
        value = MillisecondsToSecondsText(value);
    style.SetValue(std::move(value));
    std::optional<std::string> uncached;
    const std::optional<std::string>* edit = CachedTemplateEdit(element);
    if (edit) {
        const size_t place = slot * entryOfColumn_.size() + entry.column;
        if (placedEdits_.size() <= place)
            placedEdits_.resize(place + 1, nullptr);
        placedEdits_[place] = edit;
    } else {
        uncached = TemplateEdit(element);
        edit = &uncached;
    }
    if (*edit ? **edit != "N" : !entry.readOnly)
        style.SetEnabled(true).SetInterior(kWhite);
    else if (greyUnderCells_)
        style.SetEnabled(false).SetInterior(kGrey);  // the grey of its row, under the cell
    StoreOwnedStyleRowCol(row, entry.column, std::move(owned), gxOverride, 0);
}

std::optional<std::string> CTessalyView::TemplateEdit(xmldom::Node node) {
    if (const std::optional<std::string>* known = CachedTemplateEdit(node))
        return *known;
    std::string edit;
    if (Doc()->GetTemplateAttribute(node, "edit", edit))
        return edit;
    return std::nullopt;
}

const std::optional<std::string>* CTessalyView::CachedTemplateEdit(xmldom::Node node) {
    if (!cacheTemplateEdits_)
        return nullptr;
    const xmldom::Node element = xmldom::ElementOf(node);
    const xmldom::Node parent = element ? element.Parent() : xmldom::Node();
    if (!parent || !parent.IsElement())
        return nullptr;
    return &TemplateEditAt(node, element, parent);
}

std::optional<std::string> CTessalyView::TemplateEditOfCell(ROWCOL row, ROWCOL col,
                                                            xmldom::Node node) {
    // The port colouring asks again for the cells just placed.
    if (cacheTemplateEdits_ && row >= placedFirstRow_ && col < entryOfColumn_.size()) {
        const size_t slot = (row - placedFirstRow_) * entryOfColumn_.size() + col;
        if (slot < placedEdits_.size() && placedEdits_[slot])
            return *placedEdits_[slot];
    }
    return TemplateEdit(node);
}

namespace {

// An element's step in its template path: its name, and its instance when it has one (no
// element name holds the separator).
std::string_view StepOf(xmldom::Node element, std::string& buffer) {
    std::string_view step = element.Name();
    // The first attribute of the name, found by the document's own search (one call, where a
    // walk over a property's several attributes from here costs a call for each step).
    const pugi::xml_attribute instance = element.Raw().attribute("instance");
    if (!instance)
        return step;
    buffer.assign(step).append(1, '\x1e').append(instance.value());
    return buffer;
}

}  // namespace

size_t CTessalyView::ParentNumber(xmldom::Node parent) {
    // A template place is the chain of steps from the root: an element's number follows from
    // its parent's number and its own step, each ancestor numbered once.
    auto known = parentPathNumber_.find(parent.Raw().internal_object());
    if (known != parentPathNumber_.end())
        return known->second;
    const xmldom::Node up = parent.Parent();
    const size_t upNumber = up && up.IsElement() ? ParentNumber(up) + 1 : 0;
    std::string buffer;
    const std::string_view step = StepOf(parent, buffer);
    auto [place, fresh] =
        placeNumbers_.try_emplace({upNumber, std::string(step)}, editsUnder_.size());
    if (fresh) {
        editsUnder_.emplace_back();
        stepsUnder_.emplace_back();
    }
    parentPathNumber_.emplace(parent.Raw().internal_object(), place->second);
    return place->second;
}

const std::optional<std::string>& CTessalyView::TemplateEditAt(xmldom::Node node,
                                                               xmldom::Node element,
                                                               xmldom::Node parent) {
    // The template place of an element follows from its parent's and its own step: the few
    // parents of a node's properties (the node, its port groups) are numbered by their place;
    // under each, a property is known by its step.
    const void* parentKey = parent.Raw().internal_object();
    if (parentKey != lastParent_) {
        lastParentNumber_ = ParentNumber(parent);
        lastParent_ = parentKey;
        stepCursor_ = 0;
    }
    std::string named;
    const std::string_view step = StepOf(element, named);
    std::vector<StepSeen>& seen = stepsUnder_[lastParentNumber_];
    if (stepCursor_ < seen.size() && seen[stepCursor_].step == step)
        return *seen[stepCursor_++].edit;
    auto& edits = editsUnder_[lastParentNumber_];
    auto it = edits.find(step);
    if (it == edits.end()) {
        std::optional<std::string> found;
        std::string edit;
        if (Doc()->GetTemplateAttribute(node, "edit", edit))
            found = std::move(edit);
        it = edits.emplace(std::string(step), std::move(found)).first;
    }
    // Learn the order of this parent's kind: the next parent of the same place likely follows it.
    if (stepCursor_ < seen.size())
        seen[stepCursor_] = StepSeen{std::string(step), &it->second};
    else
        seen.push_back(StepSeen{std::string(step), &it->second});
    ++stepCursor_;
    return it->second;
}

void CTessalyView::ResetTemplateEdits() {
    cacheTemplateEdits_ = true;
    placedEdits_.clear();
    lastParent_ = nullptr;
    parentPathNumber_.clear();
    stepCursor_ = 0;
    // The edits by template place are the template's, which a document keeps from its
    // creation on: they stay for the next configuration the same document opens.
    const void* templateNodes =
        Doc() ? Doc()->GetTemplateNodesElement().Raw().internal_object() : nullptr;
    if (templateNodes != editsTemplate_ || !templateNodes) {
        editsTemplate_ = templateNodes;
        placeNumbers_.clear();
        editsUnder_.clear();
        stepsUnder_.clear();
    }
}

bool CTessalyView::CellHasLook(ROWCOL row, ROWCOL col, const CGXStyle& look) const {
    // Storing the look over such a cell would change nothing in it.
    const CGXStyle* cell = StoredCell(row, col);
    return cell && cell->GetIncludeEnabled() && cell->GetEnabled() == look.GetEnabled() &&
           cell->GetIncludeInterior() && cell->GetInterior() == look.GetInterior();
}

void CTessalyView::CompleteNodeRow(ROWCOL row) {
    for (const ColumnEntry* entry : gridEntries_) {
        const ROWCOL col = entry->column;
        const CGXStyle* cell = StoredCell(row, col);
        if (cell && cell->GetIncludeItemDataPtr() && cell->GetItemDataPtr())
            continue;
        if (!entry->merged) {
            SetCellLook(row, col, greyLook_);
            continue;
        }
        // The cell above, with the node's own look for an editable column, over this one. The
        // style above is merged in place rather than copied first: over a cell already stored,
        // its attributes and then the look give the same cell as the copy with the look would.
        CGXStyle* changed = ChangeableCell(row, col);
        const CGXStyle* above = StoredCell(row - 1, col);
        if (changed && above) {
            changed->ChangeStyle(*above, gxOverride);
            if (!entry->readOnly)
                changed->SetEnabled(true).SetInterior(kWhite);
            AfterStore(row, col, 0, true, true);
            continue;
        }
        CGXStyle copied;
        GetStyleRowCol(row - 1, col, copied);
        if (!entry->readOnly)
            copied.SetEnabled(true).SetInterior(kWhite);
        CGXGridCore::StoreStyleRowCol(row, col, &copied, gxOverride, 0);
    }
}

CGXStyle* CTessalyView::ChangeableCell(ROWCOL row, ROWCOL col) {
    // A cell stored with attributes takes a merge in place as a store would merge into it (an
    // empty one would be replaced whole, and a grid locked read-only takes no store at all).
    CGXData* data = GetData();
    CGXStyle* cell = data ? data->StoredCellStyleToChange(row, col) : nullptr;
    if (!cell || cell->GetIncludeMask() == 0 || IsLockReadOnly())
        return nullptr;
    return cell;
}

void CTessalyView::SetCellLook(ROWCOL row, ROWCOL col, const CGXStyle& look) {
    if (CellHasLook(row, col, look))
        return;
    if (CGXStyle* cell = ChangeableCell(row, col)) {
        cell->SetEnabled(look.GetEnabled()).SetInterior(look.GetInterior());
        AfterStore(row, col, 0, true, false);
        return;
    }
    CGXGridCore::StoreStyleRowCol(row, col, &look, gxOverride, 0);
}

void CTessalyView::ApplyColumnVisibility() {
    CTessalyDoc* doc = Doc();
    for (ColumnEntry& entry : columns_) {
        if (entry.column == 0 || &columns_[entryOfColumn_[entry.column]] != &entry)
            continue;
        entry.visible = static_cast<bool>(doc->FindViewItem(entry.path));
        HideCols(entry.column, entry.column, !entry.visible, nullptr, 0);
    }
    UnmergeNodeCells();
    MergeNodeCells();
    Redraw(GX_INVALIDATE);
}

void CTessalyView::MergeNodeCells() {
    if (!rowsAfterSort_.empty()) {
        // Sorted: each run of rows of one node, wherever the sort left it.
        for (ROWCOL row = headerRows_ + 1; row <= lastRow_;) {
            const int index = NodeIndexOfRow(row);
            ROWCOL end = row;
            while (index >= 0 && end < lastRow_ && NodeIndexOfRow(end + 1) == index) ++end;
            if (end > row) {
                for (const ColumnEntry* entry : gridEntries_) {
                    if (!entry->merged)
                        continue;
                    SetCoveredCellsRowCol(row, entry->column, end, entry->column, 0);
                    merges_.emplace_back(row, entry->column, end, entry->column);
                }
            }
            row = end + 1;
        }
        return;
    }
    // A pending node gets its merges when it is written.
    for (size_t i = 0; i < nodeRows_.size(); ++i)
        if (!RowPending(nodeRows_[i].first))
            MergeNode(static_cast<int>(i));
}

std::vector<ROWCOL> CTessalyView::RowsOfNode(size_t index) const {
    if (index < rowsAfterSort_.size())
        return rowsAfterSort_[index];
    std::vector<ROWCOL> rows;
    if (index < nodeRows_.size()) {
        const NodeRows& node = nodeRows_[index];
        for (ROWCOL row = node.first; row < node.first + node.rows; ++row) rows.push_back(row);
    }
    return rows;
}

void CTessalyView::RecordRowsAfterSort() {
    rowsAfterSort_.assign(nodeRows_.size(), {});
    for (ROWCOL row = headerRows_ + 1; row <= lastRow_; ++row) {
        const int index = NodeIndexOfRow(row);
        if (index >= 0 && static_cast<size_t>(index) < rowsAfterSort_.size())
            rowsAfterSort_[static_cast<size_t>(index)].push_back(row);
    }
}

void CTessalyView::SupplyAllRows() {
    const CGXData* data = GetData();
    if (!data || !data->HasPendingRows())
        return;
    CountAllNodes();
    for (const NodeRows& node : nodeRows_) data->SupplyRow(node.first);
}

void CTessalyView::MergeNode(int index, bool spansFollow) {
    const NodeRows& node = nodeRows_[static_cast<size_t>(index)];
    if (node.rows < 2)
        return;
    const ROWCOL last = node.first + node.rows - 1;
    for (const ColumnEntry& entry : columns_) {
        if (!entry.merged || entry.column == 0 || &columns_[entryOfColumn_[entry.column]] != &entry)
            continue;
        // Setting a covering works out the merged spans around it at once, a column at a time;
        // when the rows are fitted next, that is done there for every column together.
        if (spansFollow)
            StoreCoveredCellsRowCol(node.first, entry.column, last, entry.column, true);
        else
            SetCoveredCellsRowCol(node.first, entry.column, last, entry.column, 0);
        merges_.emplace_back(node.first, entry.column, last, entry.column);
    }
}

void CTessalyView::UnmergeNodeCells() {
    for (const CGXRange& r : merges_)
        StoreCoveredCellsRowCol(r.top, r.left, r.bottom, r.right, false);
    merges_.clear();
}

}  // namespace tessaly
