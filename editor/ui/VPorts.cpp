/*
 * Edits the configuration's vPort table in a grid dialog: OnInitDialog finds the document's vPorts
 * element, and SetupGrid builds the columns, two header rows and one row per vPort, with each cell
 * holding its vPort's leaf element at the same position. Add, Delete and Reset change only the
 * grid: added rows carry no leaf, deleted rows are hidden, and resets are grouped in one
 * transaction. Nothing reaches the document until OK, where OnSaveTable removes the hidden vPorts,
 * clears the ports that named them, writes the changed leaves, appends copies of a model vPort for
 * added rows, and then copies each named vPort's range into its ports. Printing hides the Reset
 * column and prints page by page, and a progress dialog's Cancel clears a shared flag that is read
 * between pages.
 */
#include "editor/ui/VPorts.h"

#include <algorithm>
#include <mutex>
#include <string>

#include <QCoreApplication>
#include <QPrinter>
#include <QPushButton>

#include "editor/document/EditorStrings.h"
#include "editor/document/TessalyDoc.h"
#include "editor/ui/GridWnd.h"
#include "editor/ui/NodeGridRules.h"
#include "editor/ui/NumEditControl.h"
#include "editor/ui/TessalyDocument.h"
#include "editor/ui/TessalyResources.h"
#include "framework/app/Application.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/Button.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/printing/Printing.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXPushbutton.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStyle.h"

namespace tessaly {
namespace {

// Resource ids of the messages this dialog loads with LoadEditorString.
enum : unsigned {
    IDS_VALUE_OUT_OF_RANGE = 20001,
    IDS_FACTORY_NOT_DELETED = 20011,
    IDS_SELECT_TO_DELETE = 20012,
    IDS_DELETE_USER_VPORT = 30006,
    IDS_CHANGES_LOST = 30007,
    IDS_RESET_FACTORY = 30010,
};

// User attribute that OnAddVPort puts on an added row's ID cell, holding the new vPort number as
// text.
constexpr std::uint16_t kUaNodeIndex = 10001;

// Client size in classic-dialog-font pixels; PlaceControls scales it with FontPixelsX/Y and adds
// the window frame.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;

// Header text for a template name, e.g. "EDMX_Start" is shown as "EDMX Start".
std::string Blanks(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// Depth-first and in document order. An element is descended when its first child is not text, and
// is taken as a leaf when it is empty or begins with text. The leaf's position in the list is the
// grid column that FillRows and WriteRow give it.
void CollectLeaves(xmldom::Node parent, std::vector<xmldom::Node>& leaves) {
    for (xmldom::Node child = parent.FirstChildElement(); child;
         child = child.NextSiblingElement()) {
        if (child.FirstChild() && !child.FirstChild().IsText())
            CollectLeaves(child, leaves);
        else
            leaves.push_back(child);
    }
}

// Every element of that name below `root`, in document order.
void CollectNamed(xmldom::Node root, std::string_view name, std::vector<xmldom::Node>& found) {
    // Pre-order search that keeps descending below a match, so a "vPort" nested inside another is
    // found too.
    for (xmldom::Node child = root.FirstChildElement(); child; child = child.NextSiblingElement()) {
        if (child.Name() == name)
            found.push_back(child);
        CollectNamed(child, name, found);
    }
}

}  // namespace

// Leaf i becomes grid column i in FillRows, and WriteRow writes column i back into leaf i.
std::vector<xmldom::Node> VPortLeaves(xmldom::Node vPort) {
    std::vector<xmldom::Node> leaves;
    CollectLeaves(vPort, leaves);
    return leaves;
}

// The template's size is in dialog units; PlaceControls later sets the real pixel size once the
// window exists.
CVPorts::CVPorts(fw::Window* parent) : fw::Dialog(parent) {
    SetTemplate("Edit vPort Table", 400, 260);
    MapCommand(IDC_VPORT_ADD, [this] { OnAddVPort(); });
    MapCommand(IDC_VPORT_DELETE, [this] { OnDeleteVPort(); });
    MapCommand(IDC_VPORT_SAVE, [this] { OnSaveTable(); });
    MapCommand(IDC_VPORT_RESET, [this] { OnResetFactory(); });
    MapCommand(IDC_VPORT_PRINT, [this] { OnPrintTable(); });
}

CVPorts::~CVPorts() = default;

void CVPorts::CreateControls() {
    // The grid and the buttons get placeholder rectangles here; PlaceControls moves every one of
    // these ids, so an id added here must also be placed there.
    auto grid = std::make_unique<CGridWnd>();
    grid->Create(this, MapDialogRect({0, 0, 400, 230}), IDC_VPORT_GRID,
                 fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP | fw::WS_VSCROLL | fw::WS_HSCROLL);
    grid->SetWindowText("vPorts");
    grid_ = AddWindow(std::move(grid));
    const std::pair<unsigned, const char*> buttons[] = {
        {IDC_VPORT_RESET, "&Reset 1-64"}, {IDC_VPORT_PRINT, "&Print..."},
        {IDC_VPORT_ADD, "&Add vPort"},    {IDC_VPORT_DELETE, "&Delete vPort"},
        {IDC_VPORT_SAVE, "&OK"},          {fw::IDCANCEL, "&Cancel"},
    };
    for (const auto& [id, text] : buttons) Add<fw::Button>(id, text, {0, 235, 60, 250});
}

bool CVPorts::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    PlaceControls();
    // With no active document, or one without a vPorts element, the dialog opens with only Cancel
    // enabled.
    CTessalyDocument* document = ActiveTessalyDocument();
    doc_ = document ? &document->Doc() : nullptr;
    vPorts_ = doc_ ? doc_->GetVPortsElement() : xmldom::Node{};
    if (!doc_ || !vPorts_) {
        // Nothing to edit: only Cancel is offered.
        for (unsigned id :
             {IDC_VPORT_ADD, IDC_VPORT_DELETE, IDC_VPORT_SAVE, IDC_VPORT_RESET, IDC_VPORT_PRINT})
            GetDlgItem(id)->EnableWindow(false);
        grid_->EnableWindow(false);
        return false;
    }
    // The grid is given the document before SetupGrid fills it.
    grid_->m_pDoc = doc_;
    SetupGrid();
    // The grid takes the focus first: its current cell shows the user where the keys go.
    if (grid_->GetRowCount() >= grid_->FirstDataRow())
        grid_->SetCurrentCell(grid_->FirstDataRow(), kVPortStart);
    return true;
}

void CVPorts::PlaceControls() {
    // The sizes are those of the classic dialog font; a larger desktop font makes them larger,
    // so the buttons' texts still fit.
    const auto x = [this](int px) { return FontPixelsX(px); };
    const auto y = [this](int px) { return FontPixelsY(px); };
    const fw::Rect frame = GetWindowRect();
    const fw::Rect client = GetClientRect();
    // Frame size minus client size is the border and caption, added back so that the client area,
    // not the window, gets the scaled size; e.g. a 640-pixel client with 8 pixels of borders makes
    // a 648-pixel window.
    const int extraW = frame.Width() - client.Width();
    const int extraH = frame.Height() - client.Height();
    MoveWindow(
        {frame.left, frame.top, frame.left + x(kWidth) + extraW, frame.top + y(kHeight) + extraH});
    const fw::Rect c = GetClientRect();
    // Buttons are 25 high and sit 30 above the bottom, which leaves 5 below them; the right-hand
    // ones step by 105 for 100-wide buttons, giving 5-pixel gaps, and Cancel ends 5 from the right
    // edge.
    const int top = c.bottom - y(30);
    const std::pair<unsigned, int> lefts[] = {
        {fw::IDCANCEL, c.right - x(105)},     {IDC_VPORT_SAVE, c.right - x(210)},
        {IDC_VPORT_DELETE, c.right - x(315)}, {IDC_VPORT_ADD, c.right - x(420)},
        {IDC_VPORT_RESET, c.left + x(5)},     {IDC_VPORT_PRINT, c.left + x(110)},
    };
    for (const auto& [id, left] : lefts)
        GetDlgItem(id)->MoveWindow({left, top, left + x(kButtonWidth), top + y(kButtonHeight)});
    // The grid stops 35 above the bottom, 5 above the buttons' top.
    grid_->MoveWindow({c.left, c.top, c.right, c.bottom - y(35)});
}

void CVPorts::SetupGrid() {
    // A null param makes Initialize start from a fresh parameter object; undo stays off until the
    // end, so building the table is no undo step.
    grid_->SetParam(nullptr);
    grid_->Initialize();
    CGXGridParam* param = grid_->GetParam();
    param->EnableUndo(false);
    grid_->SetColCount(8);
    param->EnableSelection(0x1B);
    param->EnableMoveCols(false);
    param->EnableMoveRows(false);
    param->EnableTrackRowHeight(0);
    param->EnableTrackColWidth(0);
    param->m_bNumberedColHeaders = false;
    param->m_bNumberedRowHeaders = false;
    CGXStyle standard;
    standard.SetWrapText(false).SetVerticalAlignment(fw::DT_VCENTER);
    grid_->ChangeStandardStyle(standard, gxOverride);
    grid_->SetMergeCellsMode(10);

    CGXStyle table;
    // Every cell starts disabled and grey; FillRows and OnAddVPort enable and colour the cells
    // that can be edited.
    table.SetEnabled(false).SetInterior(CGridWnd::kGrey);
    grid_->SetStyleRange(CGXRange().SetTable(), &table);
    grid_->SetFrozenRows(1, 1);
    grid_->m_nHeaderLevels = 1;
    CGXStyle centred;
    centred.SetHorizontalAlignment(fw::DT_CENTER);
    CGXStyle right;
    right.SetHorizontalAlignment(fw::DT_RIGHT);
    // Columns from 0 through Reset: the doubling checkbox and Reset are centred, and the numbers
    // are right-aligned.
    for (ROWCOL col = 0; col <= kVPortReset; ++col) {
        grid_->SetStyleRange(CGXRange().SetCols(col, col),
                             col == kVPortDd || col == kVPortReset ? &centred : &right);
    }

    // Loaded before SetupColumn, which copies it into each numeric column's validation message.
    validMessage_ = LoadEditorString(IDS_VALUE_OUT_OF_RANGE);
    grid_->RegisterControl(kNumEditControlId,
                           std::make_unique<CNumEditControl>(grid_, kNumEditControlId));
    // Each entry holds the template name, grid column, header level, read-only flag, type,
    // minimum, maximum and maximum length. Level-1 entries form the second header row under
    // "Dimmer_Doubling". The first entry's maximum is also the highest number OnAddVPort will
    // give, so vPort_ID must stay first.
    columns_ = {
        {"vPort_ID", kVPortId, 0, true, PROPERTY_UI4, 1, 32767, 0},
        {"EDMX_Start", kVPortStart, 0, false, PROPERTY_UI4, 1, 32767, 0},
        {"EDMX_Channels", kVPortChannels, 0, false, PROPERTY_UI2, 1, 512, 0},
        {"EDMX_End", kVPortEnd, 0, true, PROPERTY_UI4, 1, 32767, 0},
        {"Dimmer_Doubling", kVPortDd, 0, true, PROPERTY_NONE, 0, 0, 0},
        {"Enabled", kVPortDd, 1, false, PROPERTY_BOOLEAN, 0, 1, 0},
        // The doubled range is 256 addresses: its start leaves room for them.
        {"EDMX_Start", kVPortDdStart, 1, false, PROPERTY_UI4, 257,
         static_cast<int32_t>(CGridWnd::kTopDdStart), 0},
        {"EDMX_End", kVPortDdEnd, 1, false, PROPERTY_UI4, 512, 32767, 0},
        {"Affected_DMX_Ports", kVPortAffected, 0, true, PROPERTY_UI4, 0, 32767, 0},
        {"Reset", kVPortReset, 0, false, PROPERTY_NONE, 0, 0, 0},
    };
    // Dimmer_Doubling only heads the Enabled column that shares its column, and Reset gets its
    // pushbuttons per row in FillRows.
    for (const VPortColumnInfo& column : columns_) {
        if (column.name != "Dimmer_Doubling" && column.name != "Reset")
            SetupColumn(column);
    }
    // SetupHeaders sets the row count to the header levels, which would drop any data rows, so it
    // must run before FillRows appends them.
    SetupHeaders();
    FillRows();
    // Hidden but still stored: WriteRow writes columns up to and including Affected.
    grid_->HideCols(kVPortAffected, kVPortAffected);
    // Widths are fitted before the header blocks are made, each header text measured in its
    // own column, so every column is wide enough for its header.
    grid_->ResizeColWidthsToFit(CGXRange().SetTable());
    CoverHeaders();
    // The Dimmer Doubling header spans three columns now: its first one needs only the room
    // of its own cells.
    grid_->ResizeColWidthsToFit(CGXRange(1, kVPortDd, grid_->GetRowCount(), kVPortDd));
    param->EnableUndo(true);
}

// Numeric types, the range PROPERTY_UI1 to PROPERTY_I4 in enum order, get the number editor with
// spin and validation bounds from the entry; e.g. EDMX_Channels accepts 1 to 512. A read-only
// numeric column keeps the table's disabled style.
void CVPorts::SetupColumn(const VPortColumnInfo& column) {
    CGXStyle style;
    const PropertyType type = column.type;
    if (type >= PROPERTY_UI1 && type <= PROPERTY_I4) {
        if (column.readOnly)
            return;
        style.SetControl(kNumEditControlId)
            .SetUserAttribute(GX_IDS_UA_SPINBOUND_MIN, column.minimum)
            .SetUserAttribute(GX_IDS_UA_SPINBOUND_MAX, column.maximum)
            .SetUserAttribute(GX_IDS_UA_SPINSTART, 1)
            .SetUserAttribute(GX_IDS_UA_VALID_MIN, column.minimum)
            .SetUserAttribute(GX_IDS_UA_VALID_MAX, column.maximum)
            .SetUserAttribute(GX_IDS_UA_VALID_MSG, validMessage_);
    } else if (type == PROPERTY_BOOLEAN) {
        style.SetControl(GX_IDS_CTRL_CHECKBOX3D);
    } else if (type == PROPERTY_STRING || (type >= PROPERTY_IPV4 && type <= PROPERTY_VERNUMSTR)) {
        style.SetMaxLength(static_cast<std::uint16_t>(column.maxLength));
    } else {
        return;
    }
    grid_->SetStyleRange(CGXRange().SetCols(column.column, column.column), &style);
}

// levels ends at the deepest header level, 1 here, so rows 0 and 1 are headers and data starts at
// row 2.
void CVPorts::SetupHeaders() {
    ROWCOL levels = 0;
    for (const VPortColumnInfo& column : columns_) {
        if (column.level > levels)
            levels = column.level;
        CGXStyle header;
        header.SetValue(Blanks(column.name)).SetHorizontalAlignment(fw::DT_CENTER);
        grid_->SetStyleRange(CGXRange(column.level, column.column), &header);
    }
    grid_->m_nHeaderLevels = levels;
    grid_->SetRowCount(levels);
}

void CVPorts::CoverHeaders() {
    // One header block spans row 0 from the doubling checkbox column to the doubling end column;
    // each other column's single-level header covers rows 0 and 1.
    grid_->SetCoveredCellsRowCol(0, kVPortDd, 0, kVPortDdEnd);
    for (ROWCOL col :
         {kVPortId, kVPortStart, kVPortChannels, kVPortEnd, kVPortAffected, kVPortReset})
        grid_->SetCoveredCellsRowCol(0, col, 1, col);
}

// GetNextVPort advances from a null node through every vPort, and each one appends a row.
void CVPorts::FillRows() {
    largestVPort_ = 0;
    for (xmldom::Node vPort; doc_->GetNextVPort(vPort);) {
        const ROWCOL row = grid_->GetRowCount() + 1;
        grid_->SetRowCount(row);
        const std::vector<xmldom::Node> leaves = VPortLeaves(vPort);
        unsigned number = 0;
        // Leaves past the Reset column are not shown.
        for (size_t col = 0; col < leaves.size() && col < kVPortReset; ++col) {
            const xmldom::Node leaf = leaves[col];
            // An element that is empty, or whose first child is not text, shows as an empty cell.
            const std::string value =
                leaf.FirstChild() && leaf.FirstChild().IsText() ? leaf.Text() : std::string();
            if (col == kVPortId) {
                // strtoul gives 0 for an ID that is not numeric; largestVPort_ keeps the highest
                // ID for OnAddVPort.
                number = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
                largestVPort_ = std::max(largestVPort_, number);
            }
            // The ID is never editable; other cells are editable unless the document marks the
            // leaf read-only.
            const bool enabled = col != kVPortId && !doc_->IsReadOnly(leaf);
            // Each row is coloured by its own vPort's kind.
            const COLORREF color = col == kVPortId ? CGridWnd::kGrey
                                   : enabled       ? CGridWnd::EditableColor(number)
                                                   : CGridWnd::DisabledColor(number);
            CGXStyle style;
            // The leaf kept as item data is how OnSaveTable finds the element to write; rows added
            // later have none.
            style.SetValue(value).SetEnabled(enabled).SetInterior(color).SetItemDataPtr(
                grid_->Keep(leaf));
            grid_->SetStyleRange(CGXRange(row, static_cast<ROWCOL>(col)), &style);
        }
        // Only factory vPorts, numbered 1 to kLastFactoryVPort, get a Reset button.
        if (number >= 1 && number <= CGridWnd::kLastFactoryVPort) {
            CGXStyle button;
            button.SetControl(GX_IDS_CTRL_PUSHBTN)
                .SetChoiceList("Reset")
                .SetEnabled(true)
                .SetInterior(CGridWnd::kGrey);
            grid_->SetStyleRange(CGXRange(row, kVPortReset), &button);
        }
    }
    // rows_ records the row count right after filling.
    rows_ = grid_->GetRowCount();
}

void CVPorts::OnAddVPort() {
    // A vPort numbered past its column's maximum is one no port's vPort cell can name and
    // the vPort_ID's own rule refuses: the table stops there.
    const int32_t highest = columns_.empty() ? 0 : columns_.front().maximum;
    if (largestVPort_ >= static_cast<unsigned>(highest)) {
        fw::AppMessageBox(
            "No vPort can be added: the vPort numbers end at " + std::to_string(highest) + ".",
            fw::MB_ICONEXCLAMATION);
        return;
    }
    CGXGridParam* param = grid_->GetParam();
    param->EnableUndo(false);
    const ROWCOL row = grid_->GetRowCount() + 1;
    grid_->SetRowCount(row);
    const unsigned number = ++largestVPort_;
    CGXStyle id;
    id.SetValue(std::to_string(number))
        .SetUserAttribute(kUaNodeIndex, std::to_string(number))
        .SetInterior(CGridWnd::kGrey);
    // This row has no item data, which is how OnSaveTable tells an added vPort from a stored one.
    grid_->SetStyleRange(CGXRange(row, kVPortId), &id);
    const COLORREF editable = CGridWnd::EditableColor(number);
    const COLORREF disabled = CGridWnd::DisabledColor(number);
    // Defaults are a 512-channel range starting at 1 with doubling off; the ends, the doubled
    // range and Affected are shown but not editable.
    grid_->SetCell(row, kVPortStart, "1", true, editable);
    grid_->SetCell(row, kVPortChannels, "512", true, editable);
    grid_->SetCell(row, kVPortDd, "0", true, editable);
    grid_->SetCell(row, kVPortEnd, "512", false, disabled);
    grid_->SetCell(row, kVPortDdStart, "257", false, disabled);
    grid_->SetCell(row, kVPortDdEnd, "512", false, disabled);
    grid_->SetCell(row, kVPortAffected, "0", false, disabled);
    grid_->SetCurrentCell(row, kVPortStart);
    param->EnableUndo(true);
    // Marking the grid modified makes OK write the table and Cancel ask first.
    grid_->m_bModified = true;
}

void CVPorts::OnDeleteVPort() {
    std::vector<ROWCOL> rows;
    grid_->GetSelectedRows(rows, true, false);
    // Header rows in the selection are dropped, so selecting only headers counts as selecting
    // nothing.
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [this](ROWCOL r) { return !grid_->IsDataRow(r); }),
        rows.end());
    if (rows.empty()) {
        fw::AppMessageBox(LoadEditorString(IDS_SELECT_TO_DELETE), fw::MB_ICONEXCLAMATION);
        return;
    }
    for (ROWCOL row : rows) {
        const unsigned number = grid_->VPortNumber(row);
        // A user vPort is only hidden, with removal done at save. No keeps it, and Cancel stops
        // the remaining rows. For a factory vPort the refusal is shown, OK goes on to the next row
        // and Cancel stops.
        if (number > CGridWnd::kLastFactoryVPort) {
            const int answer = fw::AppMessageBox(
                FormatText(LoadEditorString(IDS_DELETE_USER_VPORT).c_str(), number),
                fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2);
            if (answer == fw::IDCANCEL)
                break;
            if (answer == fw::IDYES) {
                grid_->HideRows(row, row);
                grid_->m_bModified = true;
            }
        } else if (fw::AppMessageBox(
                       FormatText(LoadEditorString(IDS_FACTORY_NOT_DELETED).c_str(), number),
                       fw::MB_OKCANCEL | fw::MB_ICONSTOP) == fw::IDCANCEL) {
            break;
        }
    }
    grid_->SetSelection(nullptr);
}

void CVPorts::OnResetFactory() {
    if (fw::AppMessageBox(LoadEditorString(IDS_RESET_FACTORY),
                          fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2) != fw::IDYES)
        return;
    grid_->BeginTrans("Reset");
    // The factory vPorts by their numbers: a list that holds a user-defined vPort among or
    // before them still has each of them reset.
    for (ROWCOL row = grid_->FirstDataRow(); row <= grid_->GetRowCount(); ++row) {
        const unsigned number = grid_->VPortNumber(row);
        if (number >= 1 && number <= CGridWnd::kLastFactoryVPort)
            grid_->ResetRow(row);
    }
    grid_->CommitTrans();
    grid_->m_bModified = true;
}

void CVPorts::OnCancel() {
    // Closing without changes asks nothing; any answer other than OK keeps the dialog open.
    if (grid_->m_bModified &&
        fw::AppMessageBox(LoadEditorString(IDS_CHANGES_LOST),
                          fw::MB_OKCANCEL | fw::MB_ICONEXCLAMATION | fw::MB_DEFBUTTON2) != fw::IDOK)
        return;
    EndDialog(fw::IDCANCEL);
}

// ---- Writing the table back ----------------------------------------------------------------

void CVPorts::WriteRow(ROWCOL row, const std::vector<xmldom::Node>& leaves, unsigned first) {
    // Starts at first: kVPortStart for a stored vPort, whose ID stays, or kVPortId for a new copy,
    // which takes the new number.
    for (unsigned col = first; col <= kVPortAffected && col < leaves.size(); ++col) {
        const xmldom::Node leaf = leaves[col];
        std::string value = grid_->GetValueRowCol(row, col);
        // A number typed with leading zeros ("01") goes in as the number it is.
        if (col >= kVPortStart && col <= kVPortDdEnd && value.size() > 1 && value[0] == '0' &&
            value.find_first_not_of("0123456789") == std::string::npos)
            value.erase(0, std::min(value.find_first_not_of('0'), value.size() - 1));
        // Only what differs is written, so an unchanged vPort stays byte for byte.
        if (leaf.Text() != value)
            doc_->SetNodeText(leaf, value);
        CGXStyle style;
        grid_->ComposeStyleRowCol(row, col, &style);
        // The "edit" attribute records whether the cell is editable as "Y" or "N", and like the
        // text it is written only when it differs.
        const char* edit = style.GetEnabled() ? "Y" : "N";
        if (leaf.Attribute("edit") != std::optional<std::string_view>(edit))
            doc_->SetAttribute(leaf, "edit", edit);
    }
}

std::vector<xmldom::Node> CVPorts::PortVPortElements() const {
    std::vector<xmldom::Node> found;
    // The ports' vPort references: every "vPort" element anywhere under the nodes element.
    CollectNamed(doc_->GetNodesElement(), "vPort", found);
    return found;
}

void CVPorts::ClearPortsOf(const std::string& number) {
    for (xmldom::Node element : PortVPortElements()) {
        if (element.Text() == number)
            doc_->SetNodeText(element, "0");
    }
}

bool CVPorts::WritePorts() {
    struct Field {
        const char* name;
        PortRole role;
        ROWCOL col;
    };
    // The port's own copies of its vPort's range, computed ends included.
    constexpr Field kFields[] = {
        {"EDMX_Start", PortRole::EdmxStart, kVPortStart},
        {"EDMX_Channels", PortRole::EdmxChannels, kVPortChannels},
        {"EDMX_End", PortRole::EdmxEnd, kVPortEnd},
        {"DD", PortRole::DimmerDoubling, kVPortDd},
        {"DD_EDMX_Start", PortRole::DdEdmxStart, kVPortDdStart},
        {"DD_EDMX_End", PortRole::DdEdmxEnd, kVPortDdEnd},
    };
    bool written = false;
    for (xmldom::Node element : PortVPortElements()) {
        const std::string number = element.Text();
        if (number == "0")
            continue;
        ROWCOL row = grid_->FirstDataRow();
        while (row <= grid_->GetRowCount() && grid_->GetValueRowCol(row, kVPortId) != number) ++row;
        if (row > grid_->GetRowCount())
            continue;
        // The port takes what choosing the vPort in its row of the node grid gives it.
        const xmldom::Node port = element.Parent();
        // Only the range fields a port has are taken, with that child's own bounds; each returned
        // write pairs with the child at the same position.
        std::vector<VPortField> fields;
        std::vector<xmldom::Node> children;
        for (const Field& field : kFields) {
            const xmldom::Node child = port.ChildElement(field.name);
            if (!child)
                continue;
            VPortField taken{field.role, grid_->GetValueRowCol(row, field.col)};
            doc_->GetPropertyMin(child, taken.minimum);
            doc_->GetPropertyMax(child, taken.maximum);
            fields.push_back(std::move(taken));
            children.push_back(child);
        }
        const std::vector<RoleWrite> writes = PortRangeFromVPort(fields);
        for (std::size_t i = 0; i < writes.size(); ++i) {
            // Unchanged children are left as they are, and the return value tells whether any port
            // changed.
            if (children[i].Text() != writes[i].text) {
                doc_->SetNodeText(children[i], writes[i].text);
                written = true;
            }
        }
    }
    return written;
}

void CVPorts::OnSaveTable() {
    // A value still being typed is stored first; one that does not validate keeps the
    // dialog open.
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    // A failed transfer has already reported the invalid value; returning keeps the dialog and the
    // edit open.
    if (grid_->GetCurrentCell(currentRow, currentCol) && !grid_->TransferCurrentCell(true))
        return;
    if (!grid_->m_bModified) {
        EndDialog(fw::IDOK);
        return;
    }
    // An added vPort follows the first vPort that stays in the list; with none left (or none
    // there at all) it follows the template's vPort. The model is chosen before any vPort is
    // removed, so it is never one of those.
    xmldom::Node model;
    bool fromTemplate = false;
    bool added = false;
    // The model is the first visible stored vPort; hidden rows are skipped so the model is never a
    // vPort that is about to be removed.
    for (ROWCOL row = grid_->FirstDataRow(); row <= grid_->GetRowCount(); ++row) {
        const xmldom::Node idLeaf = grid_->Leaf(row, kVPortId);
        if (grid_->IsRowHidden(row))
            continue;
        if (!idLeaf)
            added = true;
        else if (!model)
            model = idLeaf.Parent();
    }
    if (added && !model) {
        model = doc_->GetTemplateVPortsElement().ChildElement("vPort");
        fromTemplate = true;
    }
    if (added && !model) {
        // Nothing to build the added vPorts from: the table stays open rather than closing as
        // if they were saved.
        fw::AppMessageBox(
            "The added vPorts cannot be saved: neither the configuration nor its template holds "
            "a vPort to build them from.",
            fw::MB_ICONSTOP);
        return;
    }
    fw::WaitCursor wait;
    for (ROWCOL row = grid_->FirstDataRow(); row <= grid_->GetRowCount(); ++row) {
        const xmldom::Node idLeaf = grid_->Leaf(row, kVPortId);
        const bool hidden = grid_->IsRowHidden(row);
        // A hidden stored vPort is removed and the ports naming it are cleared to "0"; this runs
        // before WritePorts, which then skips them.
        if (idLeaf && hidden) {
            const std::string number = idLeaf.Text();
            xmldom::Node vPort = idLeaf.Parent();
            vPort.Remove();
            ClearPortsOf(number);
            doc_->SetModifiedFlag(true);
        } else if (idLeaf) {
            WriteRow(row, VPortLeaves(idLeaf.Parent()), kVPortStart);
        } else if (!hidden && model) {
            // The copy keeps the model's whole structure, and WriteRow then overwrites its leaves
            // with the row's values.
            const xmldom::Node copy = vPorts_.AppendCopy(model);
            const std::vector<xmldom::Node> leaves = VPortLeaves(copy);
            // The template's bounds belong to the template, not to a configured vPort.
            if (fromTemplate) {
                for (xmldom::Node leaf : leaves) {
                    leaf.RemoveAttribute("min");
                    leaf.RemoveAttribute("max");
                }
            }
            WriteRow(row, leaves, kVPortId);
            doc_->SetModifiedFlag(true);
        }
    }
    // Ports are updated last, after every vPort's new range has been written.
    if (WritePorts())
        doc_->SetModifiedFlag(true);
    EndDialog(fw::IDOK);
}

}  // namespace tessaly

namespace tessaly {
namespace {

// Error messages use the stop icon unless another is given.
void PrintError(std::uint32_t id, unsigned icon = fw::MB_ICONSTOP) {
    fw::AppMessageBox(LoadEditorString(id), icon);
}

// Hides the Reset column for the printout and shows it again however the job ends; neither
// step is something the user can undo.
class TablePrintScope {
public:
    // Hiding happens on construction and showing on destruction, so every return path of
    // OnPrintTable shows Reset again; undo is turned off around both and then restored.
    explicit TablePrintScope(CGridWnd& grid) : grid_(grid) { Hide(true); }
    ~TablePrintScope() { Hide(false); }
    TablePrintScope(const TablePrintScope&) = delete;
    TablePrintScope& operator=(const TablePrintScope&) = delete;

private:
    void Hide(bool hide) {
        CGXGridParam* param = grid_.GetParam();
        const bool undo = param->IsEnableUndo();
        param->EnableUndo(false);
        grid_.HideCols(kVPortReset, kVPortReset, hide, nullptr, GX_UPDATENOW);
        param->EnableUndo(undo);
    }
    CGridWnd& grid_;
};

// Whether the vPort table's print job goes on: cleared by the progress dialog's Cancel, read
// between pages.
std::mutex g_printLock;
// Set true before the progress dialog opens, and cleared by its Cancel.
bool g_continuePrinting = false;

// The progress dialog's procedure: its Cancel (any command) stops the job.
bool VPortPrintDlgProc(fw::UINT message) {
    if (message == fw::WM_INITDIALOG)
        return true;
    if (message == fw::WM_COMMAND) {
        std::lock_guard guard(g_printLock);
        g_continuePrinting = false;
        return true;
    }
    return false;
}

// Between pages: runs the waiting messages (the progress dialog's Cancel among them) and
// answers whether to go on.
bool VPortPrintAbortProc() {
    // Cancel clicks are delivered only while events are processed here, so cancelling takes effect
    // at the next page boundary.
    QCoreApplication::processEvents();
    std::lock_guard guard(g_printLock);
    return g_continuePrinting;
}

// Prints the grid's pages into a started document; false when cancelled or a page failed
// (the message is shown and the document aborted).
bool PrintGridPages(CGridWnd& grid, fw::DeviceContext& dc, fw::PrintInfo& info) {
    // maxPage starts as kUnknownPages; the loop ends when the grid's print clears continuePrinting
    // after its last page.
    for (unsigned page = 1; page <= info.maxPage; ++page) {
        if (!VPortPrintAbortProc()) {
            dc.AbortDoc();
            PrintError(IDS_PRINTING_ABORTED, fw::MB_ICONEXCLAMATION);
            return false;
        }
        info.currentPage = page;
        grid.OnGridPrepareDC(&dc, true);
        // The printable area in device pixels, turned into logical units after the grid has
        // prepared the DC.
        info.drawRect =
            dc.DPtoLP(fw::Rect{0, 0, dc.GetDeviceCaps(fw::HORZRES), dc.GetDeviceCaps(fw::VERTRES)});
        info.drawRect.Normalize();
        if (dc.StartPage() <= 0) {
            PrintError(IDS_START_PAGE_FAILED);
            dc.AbortDoc();
            return false;
        }
        grid.OnGridPrint(&dc, &info);
        dc.EndPage();
        if (!info.continuePrinting)
            break;
    }
    return true;
}

}  // namespace

void CVPorts::OnPrintTable() {
    QPrinter printer(QPrinter::HighResolution);
    fw::PrintInfo info;
    if (!fw::RunPrintDialog(printer, info, this))
        return;
    // The whole table is printed, whatever range the dialog offered.
    info.printSelection = false;
    info.fromPage = info.minPage = 1;
    info.toPage = info.maxPage = fw::PrintInfo::kUnknownPages;
    // Created before the printer check, so even the early returns show the Reset column again.
    TablePrintScope hideReset(*grid_);
    if (!printer.isValid()) {
        PrintError(IDS_NO_PRINTER);
        return;
    }
    fw::DeviceContext dc(&printer);
    if (dc.StartDoc("Ixo Wov : vPort Table") <= 0) {
        PrintError(IDS_PRINTER_NOT_INITIALIZED);
        return;
    }
    if (!grid_->OnGridBeginPrinting(&dc, &info)) {
        dc.AbortDoc();
        PrintError(IDS_PRINTER_NOT_INITIALIZED);
        return;
    }
    bool printed = false;
    {
        {
            std::lock_guard guard(g_printLock);
            g_continuePrinting = true;
        }
        fw::PrintAbortDialog progress("Ixo Wov : vPort Table", this);
        progress.setWindowTitle(QStringLiteral("vPort Table"));
        progress.SetPage(1, "Printing, please wait...");
        VPortPrintDlgProc(fw::WM_INITDIALOG);
        QObject::connect(progress.CancelButton(), &QPushButton::clicked,
                         [] { VPortPrintDlgProc(fw::WM_COMMAND); });
        progress.show();
        printed = PrintGridPages(*grid_, dc, info);
    }
    // A cancelled or failed job has already been aborted, so only a completed one is ended.
    if (printed && dc.EndDoc() <= 0)
        PrintError(IDS_END_DOC_FAILED);
    // Reached on every path once OnGridBeginPrinting has succeeded, so the grid always finishes
    // its printing state.
    grid_->OnGridEndPrinting(&dc, &info);
}

}  // namespace tessaly
