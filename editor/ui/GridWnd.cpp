/*
 * A grid of vPort rows holding start, end, channel count, dimmer doubling and the doubled range;
 * editing one cell recomputes the cells that follow from it. Each edit runs in a transaction that
 * OnStartEditing begins and OnEndEditing commits when the cell changed, or rolls back when it did
 * not. The doubling toggle and Reset run their own transactions. m_bModified records that any data
 * cell changed. A cell may carry a pointer to an xmldom::Node, from which Reset restores the
 * values of vPorts past the factory ones.
 */
#include "editor/ui/GridWnd.h"

#include <algorithm>
#include <charconv>

#include "editor/document/EditorStrings.h"
#include "editor/document/PortRange.h"
#include "editor/ui/NumEditControl.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStyle.h"

namespace tessaly {
namespace {

// A cell's text as an EDMX number; 0 for anything else.
unsigned Number(const std::string& text) {
    // For example, "12a" and "70000" both give 0, as does an empty text.
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return 0;
    return value;
}

}  // namespace

CGridWnd::CGridWnd() = default;
CGridWnd::~CGridWnd() = default;

void CGridWnd::Initialize() {
    // Scrolls and pans with the wheel as the main view does.
    EnableIntelliMouse();
    CGXGridWnd::Initialize();
    InstallCommandFactory();
    InstallUserSelectRangeImp();
    InstallCoveredCellsImp();
    InstallHideCellsImp();
    InstallResizeToFitImp();
    InstallMergeCellsImp();
}

unsigned CGridWnd::CellNumber(ROWCOL row, ROWCOL col) {
    return Number(GetValueRowCol(row, col));
}

unsigned CGridWnd::VPortNumber(ROWCOL row) {
    return CellNumber(row, kVPortId);
}

// An empty Node when the cell's style carries no item data pointer.
xmldom::Node CGridWnd::Leaf(ROWCOL row, ROWCOL col) {
    CGXStyle style;
    if (!GetStyleRowCol(row, col, style) || !style.GetIncludeItemDataPtr() ||
        !style.GetItemDataPtr())
        return {};
    return *static_cast<xmldom::Node*>(style.GetItemDataPtr());
}

xmldom::Node* CGridWnd::Keep(xmldom::Node leaf) {
    leaves_.push_back(leaf);
    return &leaves_.back();
}

void CGridWnd::SetCell(ROWCOL row, ROWCOL col, const std::string& value, bool enabled,
                       COLORREF color) {
    CGXStyle style;
    style.SetValue(value).SetEnabled(enabled).SetInterior(color);
    SetStyleRange(CGXRange(row, col), &style);
}

void CGridWnd::SetNumber(ROWCOL row, ROWCOL col, unsigned value) {
    SetValueRange(CGXRange(row, col), std::to_string(value));
}

void CGridWnd::SetCellState(ROWCOL row, ROWCOL col, bool enabled, COLORREF color) {
    CGXStyle style;
    style.SetEnabled(enabled).SetInterior(color);
    SetStyleRange(CGXRange(row, col), &style);
}

// The edited cell is read from the control's text (typed but not yet stored); the other cells are
// read from what is stored.
void CGridWnd::UpdateDependentCells(ROWCOL row, ROWCOL col) {
    CGXControl* control = GetControl(row, col);
    if (!control || !IsDataRow(row))
        return;
    std::string text;
    control->GetCurrentText(text);
    const unsigned typed = Number(text);
    if (col == kVPortStart || col == kVPortChannels) {
        const unsigned start = col == kVPortStart ? typed : CellNumber(row, kVPortStart);
        const unsigned wanted = col == kVPortChannels ? typed : CellNumber(row, kVPortChannels);
        // A start out of range is refused when the edit ends; nothing follows it meanwhile.
        if (start < 1 || start > kTopAddress || wanted < 1)
            return;
        // For example, with start = kTopAddress - 99 and 512 channels wanted, channels becomes
        // 100, end becomes kTopAddress, and the channel cell is rewritten to 100.
        const unsigned channels = std::min(wanted, kTopAddress + 1 - start);
        SetNumber(row, kVPortEnd, start + channels - 1);
        if (col == kVPortStart || channels != wanted)
            SetNumber(row, kVPortChannels, channels);
    } else if (col == kVPortDdStart) {
        if (typed >= 1 && typed <= kTopDdStart)
            SetNumber(row, kVPortDdEnd, typed + 255);
    }
}

// Doubling is on when the cell's text is "1". With start 1: doubling gives 256 channels, end 256,
// doubled range from min(257, kTopDdStart) to 255 past it; without doubling it gives 512 channels
// and end 512. Only one of the channel count and the doubled start stays editable.
void CGridWnd::UpdateDimmerDoubling(ROWCOL row) {
    const unsigned vPort = VPortNumber(row);
    const unsigned start = std::max(1u, CellNumber(row, kVPortStart));
    const bool doubling = GetValueRowCol(row, kVPortDd) == "1";
    // The channels stop at the top of the EDMX range, and so does the doubled range.
    const unsigned channels = std::min(doubling ? 256u : 512u, kTopAddress + 1 - start);
    SetCellState(row, kVPortChannels, !doubling,
                 doubling ? DisabledColor(vPort) : EditableColor(vPort));
    SetCellState(row, kVPortDdStart, doubling,
                 doubling ? EditableColor(vPort) : DisabledColor(vPort));
    SetNumber(row, kVPortChannels, channels);
    SetNumber(row, kVPortEnd, start + channels - 1);
    if (doubling) {
        const unsigned ddStart = std::min(start + 256, kTopDdStart);
        SetNumber(row, kVPortDdStart, ddStart);
        SetNumber(row, kVPortDdEnd, ddStart + 255);
    }
}

bool CGridWnd::DoublingAllowed(ROWCOL row) {
    // Cut to fit, the doubled range would overlap the vPort's own 256 channels; refused, the
    // vPort keeps its range and the user is told why.
    const unsigned start = CellNumber(row, kVPortStart);
    // When DoublingFits refuses, the message shows the start and false is returned.
    if (DoublingFits(start, kTopDdStart))
        return true;
    fw::AppMessageBox(FormatText(LoadEditorString(IDS_DOUBLING_DOES_NOT_FIT).c_str(), start),
                      fw::MB_OK | fw::MB_ICONSTOP);
    return false;
}

void CGridWnd::ResetRow(ROWCOL row) {
    const unsigned n = VPortNumber(row);
    // Factory vPort n gets its fixed block: n = 2 gives 513 to 1024, 512 channels, doubling off,
    // and doubled range 769 to 1024.
    if (n >= 1 && n <= kLastFactoryVPort) {
        SetNumber(row, kVPortStart, n * 512 - 511);
        SetNumber(row, kVPortEnd, n * 512);
        SetNumber(row, kVPortChannels, 512);
        SetNumber(row, kVPortDd, 0);
        SetNumber(row, kVPortDdStart, n * 512 - 255);
        SetNumber(row, kVPortDdEnd, n * 512);
    } else {
        // Other vPorts take back the text of the node kept with each cell from start through
        // affected; cells without a node keep their value.
        for (ROWCOL col = kVPortStart; col <= kVPortAffected; ++col) {
            if (xmldom::Node leaf = Leaf(row, col))
                SetValueRange(CGXRange(row, col), leaf.Text());
        }
    }
    // Recomputes channels, end and the cell states from the restored start and doubling value.
    UpdateDimmerDoubling(row);
}

bool CGridWnd::OnStartEditing(ROWCOL row, ROWCOL col) {
    if (!IsDataRow(row))
        return true;
    // Space on the dimmer doubling check box starts its toggle here.
    if (col == kVPortDd && GetValueRowCol(row, col) != "1" && !DoublingAllowed(row))
        return false;
    m_bInTransaction = true;
    BeginTrans("New Trans");
    return true;
}

bool CGridWnd::OnModifyCell(ROWCOL row, ROWCOL col) {
    if (IsDataRow(row))
        UpdateDependentCells(row, col);
    return true;
}

bool CGridWnd::OnEndEditing(ROWCOL row, ROWCOL col) {
    if (!IsDataRow(row))
        return true;
    CGXControl* control = GetControl(row, col);
    const bool modified = control && control->GetModify();
    if (modified)
        m_bModified = true;
    if (m_bInTransaction) {
        // An edit that changed nothing is rolled back, so it leaves nothing in the transaction.
        if (modified)
            CommitTrans();
        else
            Rollback();
    }
    m_bInTransaction = false;
    return true;
}

bool CGridWnd::OnValidateCell(ROWCOL row, ROWCOL col) {
    CGXControl* control = IsDataRow(row) ? GetControl(row, col) : nullptr;
    if (control && control->GetModify()) {
        const CGXStyle& style = LookupStyleRowCol(row, col);
        std::string text;
        control->GetCurrentText(text);
        // For a number edit cell the text must be a non-empty run of digits: "", "-5" and "1 2"
        // are refused with the style's message.
        const bool whole = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (style.GetControl() == kNumEditControlId && !whole) {
            SetWarningText(style.GetUserAttribute(GX_IDS_UA_VALID_MSG).GetValue());
            return false;
        }
    }
    return CGXGridWnd::OnValidateCell(row, col);
}

void CGridWnd::OnCanceledEditing(ROWCOL row, ROWCOL col) {
    if (!IsDataRow(row))
        return;
    // Recomputes the dependent cells from the control's current text, then drops the transaction
    // begun by the edit.
    UpdateDependentCells(row, col);
    if (m_bInTransaction)
        Rollback();
    m_bInTransaction = false;
}

bool CGridWnd::OnCellMouseAction(ROWCOL pressedRow, ROWCOL pressedCol, ROWCOL row, ROWCOL col,
                                 fw::Point pt, unsigned flags, unsigned action) {
    if (IsDataRow(row) && col == kVPortDd) {
        CGXStyle style;
        ComposeStyleRowCol(row, col, &style);
        // A press toggles dimmer doubling, where the vPort allows it to change.
        const bool on = GetValueRowCol(row, col) == "1";
        // The change runs in one transaction: set the value, then OnClickedButtonRowCol updates
        // the row. Any other action in this column is swallowed by returning false.
        if ((action & GX_MABUTTONDOWN) && style.GetEnabled() && (on || DoublingAllowed(row))) {
            BeginTrans("OnClickedButtonRowCol");
            SetValueRange(CGXRange(row, col), on ? "0" : "1");
            OnClickedButtonRowCol(row, kVPortDd);
            CommitTrans();
        }
        return false;
    }
    return CGXGridWnd::OnCellMouseAction(pressedRow, pressedCol, row, col, pt, flags, action);
}

void CGridWnd::OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {
    if (!IsDataRow(row))
        return;
    if (col == kVPortDd) {
        UpdateDimmerDoubling(row);
        m_bModified = true;
    } else if (col == kVPortReset) {
        // Reset gets a transaction of its own, so it is one step in the grid's history.
        BeginTrans("Reset");
        ResetRow(row);
        CommitTrans();
        m_bModified = true;
    }
}

}  // namespace tessaly
