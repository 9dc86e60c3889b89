// CTessalyView: the editor's one view, a grid of the whole configuration. One column per
// template property (the template's Properties tree, titles in the header rows), one or more
// rows per configured node (a node gets a row per port), which template view's columns are
// shown, which nodes are on line (columns 1 and 2), the View and Insert menus made from the
// template, the node commands, and the write-through of every edit into the document with the
// rules that keep a port row's EDMX range consistent (NodeGridRules).
//
// The view is the grid library's grid view: its message routing, drawing, Edit commands, print
// device and printing are the grid view's, with the editor's own set-up, commands and printing
// title on top.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/document/TessalyDoc.h"
#include "editor/ui/NodeGridRules.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridView.h"
#include "grid/core/CGXUserAttributeMap.h"
#include "platform/VavMacAddress.h"
#include "xmldom/Node.h"

class CIPAddress;
class CTessalyDoc;

namespace tessaly {

class CTessalyDocument;

// User attribute of every property cell and row header: the node's index in the document.
inline constexpr std::uint16_t GX_IDS_UA_NODE_INDEX = 10001;
// User attribute of a cell whose shown text is a conversion of the document's value (seconds
// of a time_ms value, an address in its own form): the document's text itself, so that undo
// and redo, which put back the cell as it was, put back exactly what the document held.
inline constexpr std::uint16_t GX_IDS_UA_DOCUMENT_VALUE = 10002;

class CTessalyView : public CGXGridView, private CGXRowSupplier {
    Q_OBJECT

public:
    static constexpr size_t kMaxColumns = 100;
    static constexpr COLORREF kWhite = 0xFFFFFF;
    static constexpr COLORREF kGrey = 0xC0C0C0;

    struct ColumnEntry {
        std::string path;  // ".Group.Property"
        ROWCOL column = 0;
        int depth = 0;
        bool visible = true;
        bool merged = false;
        bool readOnly = false;
        ColumnRule rule;  // type, bounds, length, enumeration
        PortRole role = PortRole::None;
        bool inputPort = false;
        bool outputPort = false;
    };

    CTessalyView();
    ~CTessalyView() override;

    CTessalyDocument* GetTessalyDocument() const;
    CTessalyDoc* Doc() const;

    void OnInitialUpdate() override;
    // Rebuilds columns and rows from the document.
    void RebuildGrid();
    // Before a command that rebuilds the grid or opens a dialog: stores the open edit (one its
    // column's rule refuses is told and thrown away) and makes the first cell current.
    bool CommitCellEdit();
    // One node's state (its hardware address) or, with none, every node's.
    void RefreshNodeStatus(std::unique_ptr<VavMacAddress> mac, bool online);
    void SelectView(unsigned commandId, bool fromMenu = true);
    void InsertNode(unsigned commandId);

    // The node of the first or next selected node row (one per run of its rows); false at the
    // end, with index -1 and a null element.
    bool GetNextSelectedNode(bool first, int& index, xmldom::Node& element);
    // Every node GetNextSelectedNode gives, in order.
    std::vector<xmldom::Node> SelectedNodes();

    // ---- Grid operations the editor decides ------------------------------------------------
    bool StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style,
                          GXModifyType type = gxOverride, int styleType = 0) override;
    // A store the user makes and the cells the port rules write after it are one undo step;
    // the rules' writes are recorded in it, so that undo and redo put every cell back as it
    // was without running the rules again.
    bool SetStyleRange(const CGXRange& range, const CGXStyle* style, GXModifyType type = gxOverride,
                       int styleType = 0,
                       const std::vector<std::unique_ptr<CGXStyle>>* styles = nullptr,
                       unsigned flags = GX_UPDATENOW, int ctCmd = 0) override;
    void OnReplaceSel(const std::string& find, bool down, bool matchCase,
                      const std::string& replacement) override;
    bool OnValidateCell(ROWCOL row, ROWCOL col) override;
    bool OnCellClicked(ROWCOL row, ROWCOL col, unsigned flags, fw::Point pt) override;
    // A double click on a column's header cell sorts the nodes' rows by that column.
    bool OnCellDblClicked(ROWCOL row, ROWCOL col, unsigned flags, fw::Point pt) override;
    // An empty key sorts first: " " for text-like columns, "-2" for the others.
    void GetSortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& sortInfo, const CGXStyle& style,
                    std::string& key) override;
    // A hidden column is not the user's to open: it cannot be dragged or double-clicked open.
    bool CanResizeCol(ROWCOL col) override;
    // Undoing or redoing a sort moves the rows back or again, their node-level merges with
    // them.
    bool MoveDataRows(const CGXRange& range, const std::vector<ROWCOL>& order, unsigned flags,
                      int ctCmd) override;
    bool OnStartSelection(const CGXRange& range, bool, unsigned) override;
    bool OnDeleteCell(ROWCOL row, ROWCOL col) override;
    // Delete with whole node rows selected and no current cell (no cell to ask) deletes the
    // nodes as with a current cell.
    bool OnGridKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    bool Paste() override;
    bool PasteFromClipboard(const CGXRange& range) override;
    bool PasteTextFromBuffer(const char* text, std::size_t size, const CGXRange& target) override;
    bool CopyTextToClipboard(const CGXRangeList& list) override;
    bool WriteStylesToArchive(std::vector<std::uint8_t>& out, const CGXRangeList& list) override;
    // The node grid offers no Cut: what it took away would be stored as empty values, which
    // most properties cannot hold.
    bool CanCut() override { return false; }
    // Nor does the grid view's Cut command take anything away.
    bool Cut() override { return false; }
    // Undo, redo and a rolled-back transaction put back what the document held before: they
    // are not checked as a change the user makes is.
    bool Undo() override;
    bool Redo() override;
    // A refused edit is told with "press Esc to restore": the cell then has the keys, even when
    // the Find dialog beside the window had them as the user saved or left.
    bool StoreOpenEdit() override;
    void Rollback() override;
    // One action over many cells (Replace All, a paste, Delete over a selection) tells what
    // it refused once, with the count of cells, not once per cell.
    void OnReplaceAll(const std::string& find, const std::string& replacement,
                      bool matchCase) override;
    bool Clear(bool styles = false) override;
    // Inside such an action a cell's range warning joins what the action tells at its end.
    void ShowWarningText() override;
    // A node's rows are written and fitted when first shown or read (see SupplyRows).
    int GetRowHeight(ROWCOL row) override;
    // Sizes the scroll bars with the rows not written yet at the height they have now, so
    // that opening a large configuration does not write its last page of nodes to measure
    // them: the bars are sized again as those rows are written.
    void UpdateScrollbars(bool redraw = true, bool onlyWhenChanged = false) override;
    CGXRange* GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) override;
    // Fitting a node's rows needs no measure of most of its cells: the view writes no look
    // that changes a height, so a column's cells whose text is one short line are alike (see
    // TessalyViewHeights.cpp). Only the columns that can merge have their spans worked out;
    // what is known of the columns is learnt there, as each fit starts.
    std::optional<std::size_t> RowFitHeightClass(ROWCOL row, ROWCOL col) override;
    void UpdateSpansBeforeFit(const CGXRange& range) override;
    bool MoveCurrentCell(int direction, unsigned count = 1, bool moveFlag = true) override;

    // ---- Reading the grid (tests and the commands) ----------------------------------------
    const std::vector<ColumnEntry>& Columns() const { return columns_; }
    const ColumnEntry* EntryForColumn(ROWCOL col) const;
    const ColumnEntry* EntryForPath(std::string_view path) const;
    ROWCOL HeaderRows() const { return headerRows_; }
    ROWCOL LastRow() const { return lastRow_; }
    int NodeIndexOfRow(ROWCOL row);
    xmldom::Node NodeOfRow(ROWCOL row);
    xmldom::Node ElementOfCell(ROWCOL row, ROWCOL col);
    // The grid column of a port role (-1: none).
    int PortColumn(PortRole role, bool input) const;
    int DirectionColumn() const { return directionCol_; }
    const std::vector<std::string>& ViewNames() const { return viewNames_; }
    const std::vector<std::string>& NodeTypeNames() const { return typeNames_; }
    // Full node-status refreshes done so far, and those asked while rebuilding.
    int FullRefreshCount() const { return fullRefreshes_; }
    // Selects every row of the node at `row`, keeping the selection when `add`.
    void SelectNodeRows(ROWCOL row, bool add);
    // Sorts the nodes' rows by the column: ascending, or descending when the last sort was by
    // the same column ascending.
    void SortByColumn(ROWCOL col);

    bool OnCmdMsg(unsigned id, unsigned code, fw::CmdAction action, fw::CmdUI* ui) override;

    // Printing and print preview go through the grid view (the grid's print feature, on the
    // printer its parameter object keeps), titled "IxoKolt Configuration: <document>", without
    // the row headers.
    bool OnPreparePrinting(fw::PrintInfo& info) override;
    void OnBeginPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) override;
    void OnEndPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) override;

private:
    // What the fitting of rows knows of a column's cells for a column width (TessalyViewHeights).
    struct FitColumn {
        bool alike = false;  // cells with a one-line text (any text, with `anyText`) are
        bool anyText = false;
        size_t shortText = 0;  // at most this many characters is one line unmeasured
        int inner = 0;         // the width of the text rectangle
        size_t font = 0;       // in fitFonts_
    };
    // Learnt anew as each fit starts (UpdateSpansBeforeFit), for the rows of its range.
    void LearnFitColumns(const CGXRange& rows);
    // The width of a text in a font of fitFonts_, as the fit measures it.
    int FitTextWidth(size_t font, std::string_view text);
    std::vector<FitColumn> fitColumns_;
    // The fonts the columns show their texts in (a style naming each), the widest character
    // of each and the widths of the texts measured in it, at the zoom they were measured at.
    // Finds string keys by any text, without making a string of it.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct FitFont {
        std::optional<std::uint64_t> record;
        std::unique_ptr<CGXStyle> style;
        int widest = 0;
        std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths;
    };
    std::vector<FitFont> fitFonts_;
    int fitFontsZoom_ = 0;

    struct PathStep;
    using PathSteps = std::vector<PathStep>;

    // Layout and filling (TessalyView.cpp).
    void BuildMenus();
    void BuildColumns();
    bool AddColumns(xmldom::Node element, const std::string& prefix, int depth);
    void MakeEntry(const std::string& path, int depth, xmldom::Node element);
    void SetColumnControl(const ColumnEntry& entry, xmldom::Node element);
    // A style for a column's cells, stored with the others once all columns are made.
    void AddColumnStyle(ROWCOL col, const CGXStyle& style);
    void StoreColumnStyles();
    void WriteHeader();
    int MeasuredWidth(const ColumnEntry& entry, fw::DeviceContext& dc);
    void FillRows();
    ROWCOL FillNode(xmldom::Node node, int index, ROWCOL firstRow);
    // The rows a node's cells take, found as FillNode places them, without placing them.
    ROWCOL CountNodeRows(xmldom::Node node, PathSteps& steps) const;
    // The rows of the node at `index`, its places kept for its write while a supply counts.
    ROWCOL CountNode(size_t index);
    struct NodeRows;
    std::vector<ROWCOL> CountRowsOfNodes(const std::vector<xmldom::Node>& nodes);
    // The rows each node takes when it has the groups of its type in the template (a node of
    // no such type: its own groups) and each group holds each property once.
    void ExpectNodeRows(std::span<NodeRows> nodes);
    // The rows of each node by its own groups: the most groups of one name. Reads the nodes'
    // own children only.
    void ScanGroups(std::span<const xmldom::Node> nodes, ROWCOL* rows);
    // The rows of a node of the template's node type of that name (0: no such type).
    ROWCOL RowsOfType(const char* name);
    // Whether a column shows the step's property or one below it.
    bool StepHasColumn(uint32_t step);
    // Counts the nodes up to the one with that index, in order. A node whose rows differ from
    // those expected has every node after it counted and laid out anew.
    void CountNodesThrough(size_t index);
    void CountAllNodes();
    void CountRemainingNodes();
    // The node whose rows hold `row`, counted (-1: none).
    int CountedNodeIndex(ROWCOL row);
    // Writes the pending node that holds `row`: its cells, looks, merges and status, and fits
    // its rows' heights.
    void SupplyRows(ROWCOL row) override;
    void WriteNodeRows(int index);
    // With `spansFollow` the merged spans of the node's rows are left to the fitting that
    // follows the writing of its rows, which works them out for all of its columns at once.
    void MergeNode(int index, bool spansFollow = false);
    // The rows of the node with that index: its run of rows, or after a sort wherever they
    // went.
    std::vector<ROWCOL> RowsOfNode(size_t index) const;
    // Each node's rows, read from the row headers after a sort.
    void RecordRowsAfterSort();
    // Writes every node still waiting to be shown.
    void SupplyAllRows();
    // Forgets the undo and redo steps: they name cells by place, and the places now hold
    // other nodes' cells.
    void ForgetUndoSteps();
    // Puts the single command of a just-closed step in the step's place.
    void UnwrapLoneCommand(const CGXCommand* block);
    // Fits the heights of the rows written so far (the pending ones are fitted when written).
    void FitWrittenRows();
    bool RowPending(ROWCOL row) const;
    // The node whose rows hold `row` (-1: none).
    int NodeIndexByRows(ROWCOL row) const;
    void StatusOfNode(xmldom::Node node, bool& online, std::string& text,
                      CIPAddress* address = nullptr);
    // Walks a node's properties in document order, giving each shown one with its column
    // entry and its place among the node's rows (the first row whose cell in the column is
    // still free, counted from the node's first row).
    template <typename Place>
    void WalkNode(xmldom::Node node, PathSteps& steps, Place& place) const;
    template <typename Place>
    void WalkProperties(xmldom::Node element, uint32_t step, PathSteps& steps,
                        std::vector<ROWCOL>& used, Place& place) const;
    // The place in the tree of property paths of an element named `name` under `step`.
    uint32_t ChildStep(PathSteps& steps, uint32_t step, const char* name) const;
    void PlaceCell(xmldom::Node element, xmldom::Node property, const ColumnEntry& entry, int index,
                   ROWCOL firstRow, ROWCOL slot, ROWCOL& rows);
    void WriteRowHeader(ROWCOL row, int index, xmldom::Node node);
    const CGXUserAttributeMap& NodeAttributes(int index);
    const CGXStyle* StoredCell(ROWCOL row, ROWCOL col) const;
    // Whether the cell is stored with the look's enabled state and interior.
    bool CellHasLook(ROWCOL row, ROWCOL col, const CGXStyle& look) const;
    // A further row of a node: its merged columns from the row above, its empty cells grey.
    void CompleteNodeRow(ROWCOL row);
    // The stored cell to change in place as a store over it would, or null where a store
    // must do it.
    CGXStyle* ChangeableCell(ROWCOL row, ROWCOL col);
    // Gives the cell the look's enabled state and interior, unless it has them already.
    void SetCellLook(ROWCOL row, ROWCOL col, const CGXStyle& look);
    std::optional<std::string> TemplateEdit(xmldom::Node element);
    // The remembered edit of the element (null when not remembered).
    const std::optional<std::string>* CachedTemplateEdit(xmldom::Node element);
    // The edit of the element of a cell; for a cell of the node just placed, as it was found.
    std::optional<std::string> TemplateEditOfCell(ROWCOL row, ROWCOL col, xmldom::Node element);
    size_t ParentNumber(xmldom::Node parent);
    const std::optional<std::string>& TemplateEditAt(xmldom::Node node, xmldom::Node element,
                                                     xmldom::Node parent);
    // Forgets the remembered edits (the document's elements change on a rebuild) and
    // remembers them from now on.
    void ResetTemplateEdits();
    void GreyEmptyCells(ROWCOL from, ROWCOL to);
    void ApplyColumnVisibility();
    void MergeNodeCells();
    void UnmergeNodeCells();
    void RefreshAllNodes();
    // Stores the status of nodes not shown yet in the document (their rows show it when
    // written).
    void StoreStatusOfNodes(std::span<const NodeRows> nodes);
    void SetStatusCells(ROWCOL row, int index, bool online, const std::string& address);
    // The same cells as a node's rows are written, stored as its other cells are.
    void StoreStatusCells(ROWCOL row, int index, bool online, const std::string& address);
    xmldom::Node* Keep(xmldom::Node node);

    // Editing rules (TessalyViewEdit.cpp).
    void ColourPortRow(ROWCOL row);
    void ColourPortCell(ROWCOL row, int col, PortColumnKind kind, bool output, bool aip);
    void ApplyPortRules(ROWCOL row, ROWCOL col, const ColumnEntry& entry, const std::string& text);
    void FillFromVPort(ROWCOL row, const ColumnEntry& entry, const std::string& text);
    // The value written on one row of a node-level column, shown on the node's other rows;
    // `document` is the document's text for the cells that keep it.
    void CopyToNodeRows(ROWCOL row, ROWCOL col, const std::string& text,
                        const std::string& document);
    void SetCellText(ROWCOL row, int col, const std::string& text);
    void ReportInvalid(const std::string& text);
    // StoreStyleRowCol's own work, the user's change checked and stored with its rules.
    bool StoreCellStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                        int styleType);
    // The steps of storing a cell the user changed (StoreStyleRowCol): whether `text` meets
    // the column's bounds (refused ones are reported; the kept text in the form typing gives);
    // the document's text for the cell; the store with the rules the change sets off, which
    // gives the text the cell ends on.
    bool TextWithinColumnBounds(const ColumnRule& rule, bool pasted, const xmldom::Node* element,
                                std::string& text);
    // Whether the port of the row can take dimmer doubling set to `text` (anything but "1"
    // always can); a doubling that cannot fit is reported and refused.
    bool DoublingFitsRow(ROWCOL row, const ColumnEntry& entry, const std::string& text,
                         const xmldom::Node* element);
    std::optional<DocumentText> DocumentTextOfCell(const CGXStyle& style, const ColumnEntry* entry,
                                                   bool pasted, const std::string& text) const;
    std::string StoreWithItsRules(ROWCOL row, ROWCOL col, CGXStyle& current,
                                  const ColumnEntry& entry, std::string cellText,
                                  const std::string& document, int styleType);
    // Warns when another node of the document already has the address `text`.
    void WarnSharedAddress(xmldom::Node property, const std::string& text);
    // Whether every column from left to right holds one value per node (merged columns).
    bool NodeLevelColumns(ROWCOL left, ROWCOL right) const;
    // The first row after the rows of the node at `row`.
    ROWCOL NextNodeRow(ROWCOL row);

    // Commands (TessalyViewCommands.cpp).
    void MapCommands();
    bool AskYesNo(unsigned textId, unsigned captionId = 0);
    // `done` begins the summary in the message bar ("Reboot sent to" 3 nodes), `unanswered`
    // the part on the nodes that did not confirm ("Reboot not confirmed by" 1 node).
    void RunOnSelection(unsigned selectedQuestion, unsigned allQuestion,
                        bool (CTessalyDoc::*operation)(xmldom::Node), bool rebuild,
                        const char* done, const char* unanswered = nullptr);
    void ReportNodeTally(const char* done, const char* unanswered = nullptr);
    static std::string NodeTallyText(const CTessalyDoc::NodeTally& tally, const char* done,
                                     const char* unanswered = nullptr);
    void OnDeleteNode();
    void OnClearConfiguration();
    void OnSarnKolt();
    void OnQuillon();

    std::vector<ColumnEntry> columns_;
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> byPath_;
    std::vector<int> entryOfColumn_;  // by grid column, -1 for none
    // While the columns are made: each column's style from column 1 on (null: none).
    std::vector<std::unique_ptr<CGXStyle>> columnStyles_;
    // The styles the row headers' column took while the columns were made, in order.
    std::vector<CGXStyle> rowHeaderStyles_;
    // What the walk over the template's properties made, for the next rebuild of the same
    // template in the same address mode (BuildColumns).
    struct ColumnsMade {
        std::uint64_t templateId = 0;  // 0: none made yet
        bool networkAddressMode = false;
        std::string rangeMessage;
        std::vector<ColumnEntry> columns;
        std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> byPath;
        std::vector<int> entryOfColumn;
        std::unordered_map<int, int> portColumns[2];
        int firstPortCol[2] = {-1, -1};
        int lastPortCol[2] = {-1, -1};
        int directionCol = -1;
        ROWCOL colCount = 0;
        ROWCOL headerRows = 0;
        std::vector<std::unique_ptr<CGXStyle>> columnStyles;
        std::vector<CGXStyle> rowHeaderStyles;
    };
    ColumnsMade columnsMade_;
    ROWCOL colCount_ = 0;
    ROWCOL lastCol_ = 100;
    ROWCOL headerRows_ = 0;
    ROWCOL lastRow_ = 0;
    int nodeCount_ = 0;
    std::string rangeMessage_;
    bool storingEnabled_ = false;
    bool estimatingHeights_ = false;  // inside UpdateScrollbars
    // The smallest height a node row was fitted to (0 before any, when the default row height
    // stands for it): how many rows a screen of nodes takes.
    int fittedRowHeight_ = 0;
    bool inDependentUpdate_ = false;
    bool pasteWholeRows_ = false;
    // While whole rows are pasted: the selected node's rows, the only rows the paste may write.
    ROWCOL pasteTop_ = 0;
    ROWCOL pasteBottom_ = 0;
    // Set while a paste runs: pasted text arrives as plain value stores, and is checked as a
    // paste all the same.
    bool pasting_ = false;
    // The styles the last copy here put on the clipboard (their hash and size) and the first
    // column they came from. Each column is one property for every node: pasted into the same
    // columns, the styles carry the document's values (1500 ms where the cell shows 1 second);
    // into other columns a stored value may mean nothing there (a list's key), and the text the
    // user saw is pasted instead.
    struct CopiedStyles {
        size_t hash = 0;
        size_t size = 0;
        ROWCOL left = 0;
    };
    std::optional<CopiedStyles> copiedStyles_;
    // While a column of one line per node is pasted: the rows of each node (by node index),
    // found once for the whole paste rather than by a walk over every row for each line.
    const std::unordered_map<int, std::vector<ROWCOL>>* rowsOfNodes_ = nullptr;
    bool restoring_ = false;  // undo, redo or a roll-back runs
    // While Replace All runs: the elements it replaced in. A node-level property stands on
    // each of its node's rows, and each row would replace again in what the first replaced.
    std::unordered_set<const void*>* replacedElements_ = nullptr;
    // While the rules run after a user's store: the cells that store covers (its own undo
    // command puts them back), and whether the rules' writes are recorded.
    const CGXRange* userStore_ = nullptr;
    CGXRange storedCell_;
    bool recordingRules_ = false;
    // Set while one user action runs over many cells (see OneReport).
    class OneReport;
    OneReport* report_ = nullptr;
    bool selectingNode_ = false;  // a node's rows are selected as one range
    bool menusBuilt_ = false;
    bool rebuilding_ = false;
    bool greyUnderCells_ = false;  // placed cells take the grey of their new rows
    bool refreshDeferred_ = false;
    bool overflowLogged_ = false;
    int fullRefreshes_ = 0;
    std::vector<std::string> viewNames_;
    std::vector<std::string> typeNames_;
    unsigned currentViewId_ = 0;
    // Port columns by role, for inputs [0] and outputs [1]; the first and last of each kind.
    std::unordered_map<int, int> portColumns_[2];
    int firstPortCol_[2] = {-1, -1};
    int lastPortCol_[2] = {-1, -1};
    int directionCol_ = -1;
    int aipCol_ = -1;
    // Each grid column's entry once (the columns of the grid, not of the template).
    std::vector<const ColumnEntry*> gridEntries_;
    CGXStyle greyLook_;   // read-only and grey
    CGXStyle whiteLook_;  // editable and white
    // The elements that cells refer to (their item data), stable until the next rebuild.
    std::deque<xmldom::Node> elements_;
    std::vector<CGXRange> merges_;
    // Each node's rows by node index, known before the rows are written: a configuration of
    // thousands of nodes opens with only the rows on screen written, the rest as they are
    // shown or read.
    struct NodeRows {
        ROWCOL first = 0;
        ROWCOL rows = 0;
        xmldom::Node node;
    };
    std::vector<NodeRows> nodeRows_;
    // The nodes before this one have their rows counted; the rows of the others are those
    // expected from their groups (ExpectNodeRows), and none of them is written yet.
    size_t countedNodes_ = 0;
    // The rows of the template's node types met while the rows are laid out, by type name.
    std::vector<std::pair<std::string, ROWCOL>> rowsOfType_;
    // After a sort, each node's rows by node index (empty until the grid is sorted).
    std::vector<std::vector<ROWCOL>> rowsAfterSort_;
    ROWCOL placeLimit_ = 0;  // while a counted node is written: its rows (0: no limit)
    // The places the count of a supply found for the nodes it is about to write, for their
    // write in the same supply: the walk is not made twice. Nothing between the two changes a
    // node or the columns, and they are dropped as the supply ends (a node written later walks
    // again). The lists are kept for the next supply to fill anew, at most one per node a
    // supply writes.
    struct Placement {
        xmldom::Node element, property;
        const ColumnEntry* entry;
        ROWCOL slot;
    };
    struct CountedPlaces {
        size_t index = 0;
        xmldom::Node node;
        std::vector<Placement> places;
    };
    std::vector<CountedPlaces> countedPlaces_;  // the first placesCounted_ hold this supply's
    size_t placesCounted_ = 0;
    size_t recordFrom_ = 0, recordTo_ = 0;  // the nodes whose places a count keeps
    CGXUserAttributeMap nodeAttributes_;    // the node index of the cells being placed
    int nodeAttributesIndex_ = -1;
    // The template's "edit" attribute by template place, kept while the document's template
    // stays: the same few properties repeat on every node. The parents of properties are numbered
    // by their template place; under each number, the edits by the property's step.
    using EditsByStep =
        std::unordered_map<std::string, std::optional<std::string>, TextHash, std::equal_to<>>;
    bool cacheTemplateEdits_ = false;
    const void* editsTemplate_ = nullptr;  // the template the edits by place were read from
    std::unordered_map<const void*, size_t> parentPathNumber_;
    // Template places by (the number of the parent's place + 1, or 0 at the root; step).
    std::map<std::pair<size_t, std::string>, size_t> placeNumbers_;
    std::deque<EditsByStep> editsUnder_;  // stays in place: cells keep pointers into it
    // The parent asked for last: a node's properties come mostly in runs under one parent.
    const void* lastParent_ = nullptr;
    size_t lastParentNumber_ = 0;
    // Nodes of a kind list their properties in the same order: under each parent's place, the
    // steps in the order last met, and how far into them the current parent has come. The
    // next property is most often the next step in the list, found by comparing one name.
    struct StepSeen {
        std::string step;
        const std::optional<std::string>* edit = nullptr;
    };
    std::deque<std::vector<StepSeen>> stepsUnder_;  // by place number, as editsUnder_
    size_t stepCursor_ = 0;
    // The property paths met in the nodes, as a tree of element names from the node down,
    // each with its column entry: an element's column follows from its parent's place and
    // its name, without a path made or looked up per element.
    struct PathStep {
        std::string name;
        std::string path;                    // ".Group.Property"
        const ColumnEntry* entry = nullptr;  // null: not shown
        int hasColumn = -1;                  // StepHasColumn, -1 until asked
        std::vector<uint32_t> children;
        uint32_t next = 0;  // the child expected next: the one after the last met
        int depth = 0;      // the node's children are 1 deep
    };
    // The most groups any column's path goes down (".Group.Property": 2). Nothing below it
    // has a column, so a node's walk stops there, however deep its file's elements go.
    int deepestPath_ = 0;
    PathSteps pathSteps_{1};
    // The edits of the cells of the node being filled, by row (from its first) and column.
    std::vector<const std::optional<std::string>*> placedEdits_;
    ROWCOL placedFirstRow_ = 0;
    CTessalyDoc* placingDoc_ = nullptr;  // the document of the node being placed
    std::vector<ROWCOL> selectedRows_;
    size_t selectedPos_ = 0;
};

}  // namespace tessaly
