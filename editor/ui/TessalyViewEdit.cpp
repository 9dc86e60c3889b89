// The node grid's write-through: every stored cell value goes into the document at once, and
// the rules of NodeGridRules keep the row consistent.
#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/document/EditorStrings.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/IPAddress.h"
#include "editor/document/TessalyDoc.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/TessalyView.h"

#include "framework/app/Application.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/Clipboard.h"
#include "framework/persist/StringTable.h"
#include "framework/window/VirtualKeys.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRangeList.h"
#include "grid/core/GXFlagScope.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXGridCellBlocks.h"
#include "grid/features/CGXGridClipboard.h"
#include "grid/features/CGXGridSortImp.h"

namespace tessaly {
namespace {

std::string Formatted(unsigned id, const std::string& text) {
    std::string pattern = fw::LoadString(id);
    if (size_t at = pattern.find("%s"); at != std::string::npos)
        pattern.replace(at, 2, text);
    return pattern;
}

const char* WhyRefused(CellTextError error) {
    switch (error) {
        case CellTextError::NotANumber:
            return "it is not a whole number";
        case CellTextError::OutOfRange:
            return "it is out of range";
        case CellTextError::BadAddress:
            return "it is not an IP address";
        case CellTextError::TooLong:
            return "it is too long";
        case CellTextError::NotInList:
            return "it is not one of the column's choices";
        case CellTextError::NotAFlag:
            return "it is not 0 or 1";
        case CellTextError::None:
            break;
    }
    return "";
}

}  // namespace

// One user action that stores into many cells tells the user once what it refused: the
// refusals of the column rules and the warnings are gathered while it runs and shown in one box
// when it ends. Inside another, it leaves the gathering to that one.
class CTessalyView::OneReport {
public:
    explicit OneReport(CTessalyView& view) : view_(view) {
        if (!view_.report_)
            view_.report_ = this;
    }
    ~OneReport() {
        if (view_.report_ != this)
            return;
        view_.report_ = nullptr;
        if (!refused_.Empty())
            CErrorHandler::GetInstance()->ReportText(
                CErrorHandler::TYPE_ERROR, __FILE__, __LINE__,
                refused_.Message() + (warnings_.empty() ? "" : "\n" + warnings_));
        else if (!warnings_.empty())
            fw::AppMessageBox(warnings_, fw::MB_OK | fw::MB_ICONEXCLAMATION);
    }
    OneReport(const OneReport&) = delete;
    OneReport& operator=(const OneReport&) = delete;

    RefusedValues& Refused() { return refused_; }
    void Warn(const std::string& text) {
        if (warnings_.find(text) == std::string::npos)
            warnings_ += (warnings_.empty() ? "" : "\n") + text;
    }

private:
    CTessalyView& view_;
    RefusedValues refused_;
    std::string warnings_;
};

void CTessalyView::ReportInvalid(const std::string& text) {
    CErrorHandler::GetInstance()->ReportText(CErrorHandler::TYPE_ERROR, __FILE__, __LINE__,
                                             Formatted(IDS_VALUE_INVALID, text));
}

bool CTessalyView::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                    GXModifyType type, int styleType) {
    // A refusal told to the user is a warning shown, as the grid's own are: the click or double
    // click that set off the store ends there and does not try the cell again, whether or not
    // the box took the focus from the grid.
    CErrorHandler* errors = CErrorHandler::GetInstance();
    const unsigned toldBefore = errors->ErrorsShown();
    const bool stored = StoreCellStyle(row, col, style, type, styleType);
    if (!stored && errors->ErrorsShown() != toldBefore)
        m_bWarningShown = true;
    return stored;
}

bool CTessalyView::StoreCellStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                                  int styleType) {
    CTessalyDoc* doc = Doc();
    // A pasted style brings a cell's look and value, never the cell's tie to its element: that
    // tie is the view's own, and one read back from the clipboard points nowhere. What undo,
    // redo or a roll-back puts back is the cell's own style with its own tie (a row header's tie
    // to its node among them: without it the row would belong to no node).
    CGXStyle unbound;
    if (storingEnabled_ && !restoring_ && style && style->GetIncludeItemDataPtr() &&
        (type == gxCopy || pasting_)) {
        unbound = *style;
        unbound.SetItemDataPtr(nullptr).SetIncludeItemDataPtr(false);
        style = &unbound;
    }
    // What undo, redo or a roll-back puts back is what the cell held: it is no paste.
    const bool pasted = !restoring_ && (type == gxCopy || (pasting_ && !inDependentUpdate_));
    // A pasted cell without a value (copied from a cell without a style, or one no element
    // stands behind) has nothing for the document: stored as it comes, it would take this
    // cell's look and its tie to its element, and what the cell took afterwards would be
    // stored nowhere. A cell no element stands behind keeps its look too: the pasted look of
    // an editable cell would open it to typing that has no place in the configuration.
    if (storingEnabled_ && pasted && col != 0 && row > headerRows_ &&
        (!style || !style->GetIncludeValue()))
        return true;
    // Whole rows are a node: pasted onto a node, they fill that node's rows and no more. A node
    // of more ports than the selected one has rows beyond it, and those are the next node's.
    if (storingEnabled_ && pasted && pasteWholeRows_ && (row < pasteTop_ || row > pasteBottom_))
        return false;
    if (!storingEnabled_ || col == 0 || row <= headerRows_ || !doc || !style)
        return CGXGridCore::StoreStyleRowCol(row, col, style, type, styleType);
    if (pasted && !pasteWholeRows_ && IsColHidden(col))
        return false;
    CGXStyle current;
    GetStyleRowCol(row, col, current);
    auto* element = current.GetIncludeItemDataPtr()
                        ? static_cast<xmldom::Node*>(current.GetItemDataPtr())
                        : nullptr;
    // A value pasted where no element stands behind the cell (a node's status, a property its
    // node does not have) has no place in the configuration: the cell keeps what it shows.
    if (pasted && style->GetIncludeValue() && (!element || !*element))
        return false;
    if (!style->GetIncludeValue() || !element || !*element)
        return CGXGridCore::StoreStyleRowCol(row, col, style, type, styleType);
    // Replace All replaces once in each element: the node's further rows already show it.
    const bool replacing = replacedElements_ && !inDependentUpdate_ && !restoring_;
    if (replacing && replacedElements_->contains(element->Raw().internal_object()))
        return true;

    const ColumnEntry* entry = EntryForColumn(col);
    std::string text = style->GetValue();
    // What the user cannot type into is not pasted, cleared or replaced over either (the
    // rules' own writes into their cells go through, and so does a refused paste's roll-back
    // putting back what the rules wrote into a read-only EDMX end).
    if (!restoring_ && (pasted || (report_ && !inDependentUpdate_)) &&
        (doc->IsReadOnly(*element) || (current.GetIncludeEnabled() && !current.GetEnabled())))
        return false;
    if (entry && !inDependentUpdate_ && !restoring_ &&
        !TextWithinColumnBounds(entry->rule, pasted, element, text))
        return false;
    if (entry && entry->role == PortRole::DimmerDoubling && !inDependentUpdate_ && !restoring_ &&
        !DoublingFitsRow(row, *entry, text, element))
        return false;
    const uint32_t propertyType = entry ? entry->rule.type : 0;
    std::optional<DocumentText> converted = DocumentTextOfCell(*style, entry, pasted, text);
    std::string cellText = text;
    if (!converted && propertyType == PROPERTY_IPV4) {
        ReportInvalid(text);
    } else if (converted) {
        if (!doc->SetNodeText(*element, converted->document)) {
            // The document refused the value (it reported why): the cell keeps the old one,
            // so the grid never shows an edit that is not in the configuration.
            return false;
        }
        if (replacing)
            replacedElements_->insert(element->Raw().internal_object());
        cellText = converted->cell;
        if (KeepsDocumentValue(propertyType))
            current.SetUserAttribute(GX_IDS_UA_DOCUMENT_VALUE, converted->document);
        if (!inDependentUpdate_ && entry && entry->path == ".Node_Properties.IP_Address")
            WarnSharedAddress(*element, cellText);
        if (!inDependentUpdate_ && entry)
            cellText = StoreWithItsRules(row, col, current, *entry, cellText, converted->document,
                                         styleType);
    }
    current.SetValue(cellText);
    return CGXGridCore::StoreStyleRowCol(row, col, &current, gxOverride, styleType);
}

bool CTessalyView::TextWithinColumnBounds(const ColumnRule& rule, bool pasted,
                                          const xmldom::Node* element, std::string& text) {
    // Whatever the user does (types, pastes, clears), the value meets the column's bounds: the
    // document never holds what the typing could not have given it. An address typed wrong is
    // the exception the rules name: shown in the cell, reported, not written; one action over
    // many cells (a Delete over a column of addresses) refuses it like any other value, so that
    // no cell shows what the configuration does not hold. The rules' own writes and what undo
    // puts back are the document's values already.
    if (!pasted && !report_ && rule.type == PROPERTY_IPV4)
        return true;
    const CellTextError error = CheckCellText(rule, text);
    if (error != CellTextError::None && report_) {
        report_->Refused().Add(WhyRefused(error), text, element);
        return false;
    }
    if (error != CellTextError::None) {
        const std::string what = pasted         ? "The pasted value (" + text + ")"
                                 : text.empty() ? std::string("An empty value")
                                                : "The value (" + text + ")";
        CErrorHandler::GetInstance()->ReportText(
            CErrorHandler::TYPE_ERROR, __FILE__, __LINE__,
            what + " was not stored: " + WhyRefused(error) + ".");
        return false;
    }
    // A number pasted with a sign or blanks ("+100", "100 ") is kept as the number it reads
    // as, in the form typing gives, never as the text around it: the rules and the node read
    // the document's text as plain digits.
    text = StoredCellText(rule, text);
    return true;
}

bool CTessalyView::DoublingFitsRow(ROWCOL row, const ColumnEntry& entry, const std::string& text,
                                   const xmldom::Node* element) {
    // The doubled range follows the port's own 256 channels; near the top of the EDMX space it
    // would end past 32767 (or start past what the doubled start may be). Cut to fit, it would
    // overlap the port's own range, so the doubling is refused and the port stays as it was.
    if (text != "1")
        return true;
    const int startCol = PortColumn(PortRole::EdmxStart, entry.inputPort);
    const int ddStartCol = PortColumn(PortRole::DdEdmxStart, entry.inputPort);
    if (startCol <= 0)
        return true;
    const uint32_t start = ReadUnsigned(GetValueRowCol(row, static_cast<ROWCOL>(startCol)));
    const ColumnEntry* ddStart =
        ddStartCol > 0 ? EntryForColumn(static_cast<ROWCOL>(ddStartCol)) : nullptr;
    const int64_t ddStartMaximum =
        ddStart && ddStart->rule.maximum >= ddStart->rule.minimum ? ddStart->rule.maximum : -1;
    if (DoublingFits(start, ddStartMaximum))
        return true;
    if (report_) {
        report_->Refused().Add(
            "dimmer doubling needs 512 EDMX addresses from the port's EDMX start, and the EDMX "
            "space ends at 32767",
            text, element);
    } else {
        CErrorHandler::GetInstance()->ReportText(
            CErrorHandler::TYPE_ERROR, __FILE__, __LINE__,
            FormatText(LoadEditorString(IDS_DOUBLING_DOES_NOT_FIT).c_str(), start));
    }
    return false;
}

std::optional<DocumentText> CTessalyView::DocumentTextOfCell(const CGXStyle& style,
                                                             const ColumnEntry* entry, bool pasted,
                                                             const std::string& text) const {
    const uint32_t propertyType = entry ? entry->rule.type : 0;
    std::optional<DocumentText> converted = ConvertForDocument(propertyType, text);
    const bool carries = style.GetIncludeUserAttribute(GX_IDS_UA_DOCUMENT_VALUE);
    // Undo, redo and a roll-back put back a cell as it was: where the shown text is a
    // conversion, the document's text kept with the cell is what goes back, not the shown
    // text converted again (1500 ms shows as 1 second, which would come back as 1000).
    if (restoring_ && KeepsDocumentValue(propertyType) && carries)
        return DocumentText{style.GetUserAttribute(GX_IDS_UA_DOCUMENT_VALUE).GetValue(), text};
    // So does a cell pasted from a copy made here (the grid's styles on the clipboard carry
    // the document's text beside the shown one): node 2's 1500 ms pasted onto node 0 is 1500
    // ms, not the 1 second shown read back as 1000.
    if (pasted && converted && entry && carries)
        if (std::optional<std::string> carried = CarriedDocumentText(
                entry->rule, text, style.GetUserAttribute(GX_IDS_UA_DOCUMENT_VALUE).GetValue()))
            converted->document = std::move(*carried);
    return converted;
}

std::string CTessalyView::StoreWithItsRules(ROWCOL row, ROWCOL col, CGXStyle& current,
                                            const ColumnEntry& entry, std::string cellText,
                                            const std::string& document, int styleType) {
    CGXGridParam* param = GetParam();
    const bool undo = param->IsEnableUndo();
    param->EnableUndo(false);
    current.SetValue(cellText);
    CGXGridCore::StoreStyleRowCol(row, col, &current, gxOverride, styleType);
    if (static_cast<int>(col) == directionCol_ || (entry.inputPort && entry.path.ends_with(".AIP")))
        ColourPortRow(row);
    // The rules run on the user's change only. Their writes go into the change's undo step
    // (when one is open), so undo and redo put every cell back from the record: run again on
    // cells put back one by one, the rules would meet values in another order than the user's
    // and end on others.
    if (!restoring_) {
        GXFlagScope recording(recordingRules_, param->m_nTransactionDepth > 0);
        storedCell_ = CGXRange(row, col);
        if (entry.inputPort || entry.outputPort) {
            inDependentUpdate_ = true;
            ApplyPortRules(row, col, entry, cellText);
            FillFromVPort(row, entry, cellText);
            inDependentUpdate_ = false;
            // The rules may rewrite the edited cell itself (an end typed by hand, a count cut
            // at the top of the EDMX space): the document holds their value, and so does the
            // cell, not the text as typed.
            cellText = GetValueRowCol(row, col);
        }
        if (entry.merged)
            CopyToNodeRows(row, col, cellText, document);
    }
    param->EnableUndo(undo);
    return cellText;
}

bool CTessalyView::SetStyleRange(const CGXRange& range, const CGXStyle* style, GXModifyType type,
                                 int styleType,
                                 const std::vector<std::unique_ptr<CGXStyle>>* styles,
                                 unsigned flags, int ctCmd) {
    CGXGridParam* param = GetParam();
    if (recordingRules_ && param) {
        // A cell the rules write: its old look and value go into the user's undo step. The
        // cells of the user's own store are left to that store's command, which puts back
        // what they held before the user's change.
        const auto own = [&](const CGXRange& r) {
            return r.ContainsCell(range.top, range.left) ||
                   r.ContainsCell(range.bottom, range.right);
        };
        if (!range.IsCells() || own(storedCell_) || (userStore_ && own(*userStore_)))
            return CGXGridCore::SetStyleRange(range, style, type, styleType, styles, flags, ctCmd);
        std::vector<std::unique_ptr<CGXStyle>> old = GXSaveCellStyles(this, range, 0);
        if (!CGXGridCore::SetStyleRange(range, style, type, styleType, styles, flags, ctCmd))
            return false;
        AddCommand(std::make_unique<CGXSetStyleRangeCmd>(range, 0, std::move(old)), 0);
        return true;
    }
    if (restoring_ || userStore_ || !param || !storingEnabled_)
        return CGXGridCore::SetStyleRange(range, style, type, styleType, styles, flags, ctCmd);
    // A store of the user's own (typing, a choice from a list): it and what the rules write
    // after it are one step. Inside a paste, a Delete or a Replace All that step is theirs.
    const bool step =
        param->m_nTransactionDepth == 0 && IsRecordingUndo(ctCmd) && BeginTrans(nullptr);
    CGXGridParam::CommandList& undo = param->GetUndoList();
    const CGXCommand* block = step ? undo.front().get() : nullptr;
    const CGXRange* outer = std::exchange(userStore_, &range);
    const bool stored =
        CGXGridCore::SetStyleRange(range, style, type, styleType, styles, flags, ctCmd);
    userStore_ = outer;
    if (step) {
        CommitTrans();
        UnwrapLoneCommand(block);
    }
    return stored;
}

void CTessalyView::OnReplaceSel(const std::string& find, bool down, bool matchCase,
                                const std::string& replacement) {
    // The replacement and what the rules write after it are one step.
    CGXGridParam* param = GetParam();
    const bool step = param && param->m_nTransactionDepth == 0 && BeginTrans(nullptr);
    const CGXCommand* block = step ? param->GetUndoList().front().get() : nullptr;
    CGXGridCore::OnReplaceSel(find, down, matchCase, replacement);
    if (step) {
        CommitTrans();
        UnwrapLoneCommand(block);
    }
}

void CTessalyView::UnwrapLoneCommand(const CGXCommand* block) {
    // A step of one command is that command itself, named and undone as before; a step of
    // several is named after them.
    CGXGridParam::CommandList& undo = GetParam()->GetUndoList();
    if (!block || undo.empty() || undo.front().get() != block)
        return;
    auto* group = dynamic_cast<CGXBlockCmd*>(undo.front().get());
    if (!group || group->m_commands.empty())
        return;
    if (group->m_commands.size() > 1) {
        // Named as the user's store is (the rules' commands are cell stores like it).
        group->m_sDescription = group->m_commands.back()->GetDescription();
        return;
    }
    std::unique_ptr<CGXCommand> lone = std::move(group->m_commands.front());
    undo.front() = std::move(lone);
}

void CTessalyView::WarnSharedAddress(xmldom::Node property, const std::string& text) {
    // Two nodes with one address cannot both be reached: the address is kept (the other
    // node may be the one to change), but the user is told at once.
    CTessalyDoc* doc = Doc();
    const uint32_t address = CIPAddress(text).GetValue();
    if (!doc || address == 0)
        return;
    auto holds = [&](xmldom::Node node) {
        for (xmldom::Node n = property; n; n = n.Parent())
            if (n == node)
                return true;
        return false;
    };
    for (xmldom::Node node; doc->GetNextNode(node);) {
        VavMacAddress mac;
        uint32_t ip = 0;
        if (holds(node) || !doc->GetNodeAddress(node, mac, ip) || ip != address)
            continue;
        std::string name;
        doc->GetNodeName(node, name);
        const std::string warning = "The address " + CIPAddress(address).GetText() +
                                    " is already the address of the node \"" + name +
                                    "\". Two nodes with one address cannot both be reached: "
                                    "give one of them another address.";
        if (report_)
            report_->Warn(warning);
        else
            fw::AppMessageBox(warning, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return;
    }
}

void CTessalyView::SetCellText(ROWCOL row, int col, const std::string& text) {
    if (col <= 0)
        return;
    SetValueRange(CGXRange(row, static_cast<ROWCOL>(col)), text, gxOverride, GX_INVALIDATE);
}

void CTessalyView::ApplyPortRules(ROWCOL row, ROWCOL, const ColumnEntry& entry,
                                  const std::string& text) {
    const bool input = entry.inputPort;
    auto read = [&](PortRole role) {
        const int col = PortColumn(role, input);
        return col > 0 ? ReadUnsigned(GetValueRowCol(row, static_cast<ROWCOL>(col))) : 0u;
    };
    PortValues values;
    values.edmxStart = read(PortRole::EdmxStart);
    values.channels = read(PortRole::EdmxChannels);
    const bool hasDmx = input && PortColumn(PortRole::DmxStart, true) > 0;
    values.dmxStart = hasDmx ? read(PortRole::DmxStart) : 0;
    for (const RoleWrite& write : ApplyPortRangeRule(entry.role, text, values, hasDmx))
        SetCellText(row, PortColumn(write.role, input), write.text);
}

void CTessalyView::FillFromVPort(ROWCOL row, const ColumnEntry& entry, const std::string& text) {
    CTessalyDoc* doc = Doc();
    if (entry.role != PortRole::VPort)
        return;
    xmldom::Node vPort = doc->FindVPort(text);
    if (!vPort)
        return;
    const bool input = entry.inputPort;
    if (input)
        SetCellText(row, PortColumn(PortRole::DmxStart, true), "1");
    struct {
        PortRole role;
        bool (CTessalyDoc::*get)(xmldom::Node, std::string&) const;
    } fields[] = {
        {PortRole::EdmxStart, &CTessalyDoc::GetVPortEdmxStart},
        {PortRole::EdmxChannels, &CTessalyDoc::GetVPortEdmxChannels},
        {PortRole::EdmxEnd, &CTessalyDoc::GetVPortEdmxEnd},
        {PortRole::DimmerDoubling, &CTessalyDoc::GetVPortDimmerDoubling},
        {PortRole::DdEdmxStart, &CTessalyDoc::GetVPortDdEdmxStart},
        {PortRole::DdEdmxEnd, &CTessalyDoc::GetVPortDdEdmxEnd},
    };
    std::vector<VPortField> taken;
    for (const auto& field : fields) {
        std::string value;
        if (!(doc->*field.get)(vPort, value))
            continue;
        const int col = PortColumn(field.role, input);
        const ColumnEntry* e = col > 0 ? EntryForColumn(static_cast<ROWCOL>(col)) : nullptr;
        taken.push_back({field.role, value, e ? e->rule.minimum : 0, e ? e->rule.maximum : -1});
    }
    for (const RoleWrite& write : PortRangeFromVPort(taken))
        SetCellText(row, PortColumn(write.role, input), write.text);
}

void CTessalyView::CopyToNodeRows(ROWCOL row, ROWCOL col, const std::string& text,
                                  const std::string& document) {
    const int index = NodeIndexOfRow(row);
    const ColumnEntry* entry = EntryForColumn(col);
    CGXStyle copy;
    copy.SetValue(text);
    if (entry && KeepsDocumentValue(entry->rule.type))
        copy.SetUserAttribute(GX_IDS_UA_DOCUMENT_VALUE, document);
    storingEnabled_ = false;
    auto copyTo = [&](ROWCOL r) {
        if (r != row)
            SetStyleRange(CGXRange(r, col), &copy, gxOverride, gxValueStore, nullptr,
                          GX_INVALIDATE);
    };
    if (rowsOfNodes_) {
        if (auto rows = rowsOfNodes_->find(index); rows != rowsOfNodes_->end())
            for (ROWCOL r : rows->second) copyTo(r);
    } else {
        for (ROWCOL r = headerRows_ + 1; r <= lastRow_; ++r)
            if (NodeIndexOfRow(r) == index)
                copyTo(r);
    }
    storingEnabled_ = true;
}

// ---- Port colouring ---------------------------------------------------------------------------

void CTessalyView::ColourPortCell(ROWCOL row, int col, PortColumnKind kind, bool output, bool aip) {
    if (col <= 0)
        return;
    xmldom::Node element = ElementOfCell(row, static_cast<ROWCOL>(col));
    // A property the template locks stays grey; a read-only column keeps its own look.
    bool enabled = false;
    if (!element || TemplateEditOfCell(row, static_cast<ROWCOL>(col), element) != "N") {
        const ColumnEntry* entry = EntryForColumn(static_cast<ROWCOL>(col));
        if (entry && entry->readOnly)
            return;
        enabled = PortCellApplies(kind, output, aip);
    }
    SetCellLook(row, static_cast<ROWCOL>(col), enabled ? whiteLook_ : greyLook_);
}

void CTessalyView::ColourPortRow(ROWCOL row) {
    CTessalyDoc* doc = Doc();
    const int aipCol = aipCol_;
    if (directionCol_ <= 0 || aipCol <= 0)
        return;
    xmldom::Node direction = ElementOfCell(row, static_cast<ROWCOL>(directionCol_));
    xmldom::Node aipElement = ElementOfCell(row, static_cast<ROWCOL>(aipCol));
    if (!direction || !aipElement)
        return;
    std::string text;
    doc->GetNodeText(direction, text);
    const bool output = ReadUnsigned(text) != 0;
    doc->GetNodeText(aipElement, text);
    const bool aip = ReadUnsigned(text) != 0;
    for (int col = firstPortCol_[0]; col >= 0 && col <= lastPortCol_[0]; ++col) {
        const ColumnEntry* entry = EntryForColumn(static_cast<ROWCOL>(col));
        PortColumnKind kind = PortColumnKind::OtherInput;
        if (col == aipCol)
            kind = PortColumnKind::AipCell;
        else if (entry && entry->role == PortRole::InputSetting)
            kind = PortColumnKind::InputSetting;
        ColourPortCell(row, col, kind, output, aip);
    }
    for (int col = firstPortCol_[1]; col >= 0 && col <= lastPortCol_[1]; ++col)
        ColourPortCell(row, col, PortColumnKind::Output, output, aip);
    RedrawRowCol(row, 1, row, GetColCount(), GX_INVALIDATE);
}

// ---- Validation, clicks, selection, paste -------------------------------------------------------

bool CTessalyView::OnValidateCell(ROWCOL row, ROWCOL col) {
    const ColumnEntry* entry = EntryForColumn(col);
    if (!entry || entry->rule.type != PROPERTY_IPV4)
        return CGXGridCore::OnValidateCell(row, col);
    CGXControl* control = GetControl(row, col);
    std::string text;
    if (control)
        control->GetCurrentText(text);
    if (control && !CIPAddress().SetText(text)) {
        ReportInvalid(text);
        // Told, as the grid's own warnings are: the click or double click that left the cell
        // ends here rather than trying the cell again.
        m_bWarningShown = true;
        return false;
    }
    return true;
}

bool CTessalyView::OnCellClicked(ROWCOL row, ROWCOL col, unsigned flags, fw::Point pt) {
    if (col != 0 || NodeIndexOfRow(row) < 0)
        return CGXGridCore::OnCellClicked(row, col, flags, pt);
    SelectNodeRows(row, (flags & fw::MK_CONTROL) != 0);
    return true;
}

void CTessalyView::SelectNodeRows(ROWCOL row, bool add) {
    const int index = NodeIndexOfRow(row);
    if (index < 0)
        return;
    if (!add)
        SetSelection(nullptr);
    GXFlagScope selecting(selectingNode_, true);
    for (ROWCOL r = headerRows_ + 1; r <= lastRow_;) {
        if (NodeIndexOfRow(r) != index) {
            ++r;
            continue;
        }
        ROWCOL end = r;
        while (end + 1 <= lastRow_ && NodeIndexOfRow(end + 1) == index) ++end;
        SelectRange(CGXRange().SetRows(r, end), true, true);
        r = end + 1;
    }
}

namespace {

// Columns sorted as text; the others are sorted as numbers.
bool SortsAsText(const CTessalyView::ColumnEntry* entry) {
    if (!entry)
        return false;
    switch (entry->rule.type) {
        case PROPERTY_STRING:
        case PROPERTY_IPV4:
        case PROPERTY_MAC:
        case PROPERTY_VERSTR:
        case PROPERTY_VERNUMSTR:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool CTessalyView::OnCellDblClicked(ROWCOL row, ROWCOL col, unsigned flags, fw::Point pt) {
    if (row > headerRows_ || col == 0 || lastRow_ <= headerRows_)
        return CGXGridCore::OnCellDblClicked(row, col, flags, pt);
    SortByColumn(col);
    return true;
}

void CTessalyView::SortByColumn(ROWCOL col) {
    CGXGridParam* param = GetParam();
    if (!param || col == 0 || lastRow_ <= headerRows_)
        return;
    CGXSortInfoArray keys;
    keys.SetSize(1);
    keys[0].nRC = col;
    keys[0].sortType = SortsAsText(EntryForColumn(col)) ? gxSortAlphanumeric : gxSortNumeric;
    keys[0].sortOrder = param->m_nLastSortCol == col && param->m_bLastSortAscending ? 1 : 0;
    CommitCellEdit();
    fw::WaitCursor wait;
    // Every node's rows are sorted, so every node's rows are written first.
    SupplyAllRows();
    const bool undo = param->IsEnableUndo();
    param->EnableUndo(false);
    UnmergeNodeCells();
    // The sort is one undo step: undoing it puts the rows back where the steps recorded
    // before it find their cells (an edit the sort committed among them).
    param->EnableUndo(undo);
    SortRows(CGXRange().SetRows(headerRows_ + 1, lastRow_), keys, GX_INVALIDATE);
    param->EnableUndo(false);
    RecordRowsAfterSort();
    MergeNodeCells();
    param->EnableUndo(undo);
    SelectRange(CGXRange().SetCols(col, col), true, true);
    Redraw(GX_INVALIDATE);
}

bool CTessalyView::MoveDataRows(const CGXRange& range, const std::vector<ROWCOL>& order,
                                unsigned flags, int ctCmd) {
    // Undoing or redoing a sort: the node-level cells are merged over each node's rows again
    // where the rows now stand. Only the rows move in the undo history, not the merges.
    CGXGridParam* param = GetParam();
    if (!param)
        return CGXGridCore::MoveDataRows(range, order, flags, ctCmd);
    SupplyAllRows();
    const bool undo = param->IsEnableUndo();
    param->EnableUndo(false);
    UnmergeNodeCells();
    param->EnableUndo(undo);
    const bool moved = CGXGridCore::MoveDataRows(range, order, flags, ctCmd);
    param->EnableUndo(false);
    RecordRowsAfterSort();
    MergeNodeCells();
    param->EnableUndo(undo);
    Redraw(GX_INVALIDATE);
    return moved;
}

void CTessalyView::GetSortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& sortInfo,
                              const CGXStyle& style, std::string& key) {
    CGXGridCore::GetSortKey(row, col, sortInfo, style, key);
    if (key.empty())
        key = SortsAsText(EntryForColumn(col)) ? " " : "-2";
}

bool CTessalyView::CanResizeCol(ROWCOL col) {
    return !IsColHidden(col) && CGXGridCore::CanResizeCol(col);
}

bool CTessalyView::OnStartSelection(const CGXRange& range, bool b, unsigned flags) {
    if (range.IsRows() && range.bottom > range.top && !selectingNode_)
        return false;  // nodes are selected one row header at a time
    return CGXGridCore::OnStartSelection(range, b, flags);
}

bool CTessalyView::OnDeleteCell(ROWCOL row, ROWCOL col) {
    std::vector<ROWCOL> rows;
    if (GetSelectedRows(rows, true, false) > 0) {
        ExecuteCommand(ID_EDIT_DELETE_NODE);
        return false;
    }
    return CGXGridCore::OnDeleteCell(row, col);
}

bool CTessalyView::OnGridKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    std::vector<ROWCOL> rows;
    if (key == fw::VK_DELETE && !fw::IsKeyDown(fw::VK_SHIFT) && !fw::IsKeyDown(fw::VK_CONTROL) &&
        !GetCurrentCell(row, col) && GetSelectedRows(rows, true, false) > 0) {
        ExecuteCommand(ID_EDIT_DELETE_NODE);
        return true;
    }
    return CGXGridCore::OnGridKeyDown(key, repeat, flags);
}

bool CTessalyView::Paste() {
    CGXRangeList ranges;
    if (!CopyRangeList(ranges, true) || ranges.GetCount() == 0)
        return false;
    if (ranges.GetCount() > 1) {
        CErrorHandler::GetInstance()->ReportText(CErrorHandler::TYPE_ERROR, __FILE__, __LINE__,
                                                 fw::LoadString(IDS_PASTE_MULTIPLE));
        return false;
    }
    OneReport report(*this);
    pasteWholeRows_ = ranges.GetHead().IsRows();
    pasteTop_ = ranges.GetHead().top;
    pasteBottom_ = ranges.GetHead().bottom;
    pasting_ = true;
    const bool result = CGXGridCore::Paste();
    pasting_ = false;
    pasteWholeRows_ = false;
    return result;
}

bool CTessalyView::NodeLevelColumns(ROWCOL left, ROWCOL right) const {
    if (left == 0 || right < left)
        return false;
    for (ROWCOL col = left; col <= right; ++col) {
        const ColumnEntry* entry = EntryForColumn(col);
        if (!entry || !entry->merged)
            return false;
    }
    return true;
}

ROWCOL CTessalyView::NextNodeRow(ROWCOL row) {
    const int node = NodeIndexOfRow(row);
    ROWCOL next = row + 1;
    while (next <= lastRow_ && NodeIndexOfRow(next) == node) ++next;
    return next;
}

bool CTessalyView::PasteTextFromBuffer(const char* text, std::size_t size, const CGXRange& target) {
    // A column of one value per node (a spreadsheet's column of names, say) pastes one line
    // into each node, from the target's node down, however many port rows a node has.
    std::vector<std::string_view> lines;
    std::string_view rest(text, size);
    if (const size_t end = rest.find('\0'); end != std::string_view::npos)
        rest = rest.substr(0, end);
    size_t width = 0;
    while (!rest.empty()) {
        size_t end = rest.find_first_of("\r\n");
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        if (rest.starts_with("\r\n"))
            rest.remove_prefix(2);
        else if (!rest.empty())
            rest.remove_prefix(1);
        width = std::max<size_t>(
            width, static_cast<size_t>(std::count(line.begin(), line.end(), '\t')) + 1);
        lines.push_back(line);
    }
    if (lines.size() < 2 || NodeIndexOfRow(target.top) < 0 ||
        !NodeLevelColumns(target.left, target.left + static_cast<ROWCOL>(width) - 1))
        return CGXGridCore::PasteTextFromBuffer(text, size, target);
    bool pasted = false;
    ROWCOL row = target.top;
    std::unordered_map<int, std::vector<ROWCOL>> rowsOfNodes;
    for (ROWCOL r = headerRows_ + 1; r <= lastRow_; ++r)
        if (const int node = NodeIndexOfRow(r); node >= 0)
            rowsOfNodes[node].push_back(r);
    const auto* outerRows = std::exchange(rowsOfNodes_, &rowsOfNodes);
    // Each line's paste would redraw its cells (a walk over every covered cell of the grid to
    // find their spans): the grid is drawn once, when all lines are in.
    CGXGridParam* param = GetParam();
    const bool locked = std::exchange(param->m_bLockUpdate, true);
    // One undo step for the whole paste, as for any other.
    BeginTrans(fw::LoadString(20154).c_str());
    for (std::string_view line : lines) {
        if (row > lastRow_)
            break;
        pasted = CGXGridCore::PasteTextFromBuffer(line.data(), line.size(),
                                                  CGXRange(row, target.left)) ||
                 pasted;
        row = NextNodeRow(row);
    }
    CommitTrans();
    param->m_bLockUpdate = locked;
    rowsOfNodes_ = outerRows;
    Redraw(GX_INVALIDATE);
    return pasted;
}

bool CTessalyView::CopyTextToClipboard(const CGXRangeList& list) {
    // Node-level columns copy one line per node, not one per port row.
    if (list.GetCount() != 1)
        return CGXGridCore::CopyTextToClipboard(list);
    const CGXRange& range = *list.begin();
    if (!range.IsCells() || !NodeLevelColumns(range.left, range.right) ||
        NodeIndexOfRow(range.top) < 0)
        return CGXGridCore::CopyTextToClipboard(list);
    CGXRangeList perNode;
    for (ROWCOL row = range.top; row <= range.bottom && row <= lastRow_; row = NextNodeRow(row))
        perNode.AddTail(CGXRange(row, range.left, row, range.right));
    return CGXGridCore::CopyTextToClipboard(perNode);
}

bool CTessalyView::Undo() {
    // A step puts back each of a node's rows: what it tells (an address another node holds)
    // is told once, as the action that made the step told it.
    OneReport report(*this);
    GXFlagScope restoring(restoring_, true);
    return CGXGridCore::Undo();
}

bool CTessalyView::StoreOpenEdit() {
    if (CGXGridView::StoreOpenEdit())
        return true;
    // At once, not when the window system gets round to it: the next key may already be Esc.
    // The refusal is told: the focus coming back through another window (a Find dialog open
    // beside) does not try to store the edit again.
    GXFlagScope told(m_bNoFocusChange, true);
    QWidget* top = window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    SetFocus();
    return false;
}

bool CTessalyView::Redo() {
    // An open edit is stored first, as the user's own store: checked against its column's
    // rule like any typed value (an emptied number is refused, never taken as 0). Only what
    // the redo list holds is put back as it was.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col)) {
        CGXControl* control = GetControl(row, col);
        if (control && control->IsActive() && !TransferCurrentCell(true))
            return false;
    }
    OneReport report(*this);  // told once, as Undo tells
    GXFlagScope restoring(restoring_, true);
    return CGXGridCore::Redo();
}

void CTessalyView::Rollback() {
    GXFlagScope restoring(restoring_, true);
    CGXGridCore::Rollback();
}

void CTessalyView::OnReplaceAll(const std::string& find, const std::string& replacement,
                                bool matchCase) {
    // One replacement goes into every node: a value the column refuses would otherwise open a
    // box per node, hundreds of them, before the user could do anything else.
    OneReport report(*this);
    std::unordered_set<const void*> replaced;
    replacedElements_ = &replaced;
    CGXGridCore::OnReplaceAll(find, replacement, matchCase);
    replacedElements_ = nullptr;
}

bool CTessalyView::Clear(bool styles) {
    // Delete over a selected column empties every node's cell in it: most columns refuse an
    // empty value, which is told once.
    OneReport report(*this);
    return CGXGridCore::Clear(styles);
}

void CTessalyView::ShowWarningText() {
    // A paste of a line into each node runs one grid paste per node, and each would show the
    // range warning of its own cell: the action tells it once, with what it refused.
    if (report_ && !GetWarningText().empty()) {
        report_->Warn(GetWarningText());
        SetWarningText({});
        return;
    }
    CGXGridCore::ShowWarningText();
}

namespace {

// The first column a copy or a paste of `range` starts at.
ROWCOL FirstColumnOf(CGXGridCore* grid, const CGXRange& range) {
    return range.IsRows() || range.IsTable() ? GXFirstDataCol(grid)
                                             : std::max(range.left, GXFirstDataCol(grid));
}

size_t StylesHash(const std::vector<std::uint8_t>& bytes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The hash of the grid's styles on the clipboard, and their size; none when there are none.
std::optional<std::pair<size_t, size_t>> ClipboardStyles() {
    const unsigned format = GXGetLibraryState().m_nClipboardFormat;
    fw::Clipboard clip;
    if (!format || !clip.IsOpen())
        return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> bytes = clip.GetData(format);
    if (!bytes)
        return std::nullopt;
    return std::pair{StylesHash(*bytes), bytes->size()};
}

}  // namespace

bool CTessalyView::WriteStylesToArchive(std::vector<std::uint8_t>& out, const CGXRangeList& list) {
    copiedStyles_.reset();
    if (!CGXGridCore::WriteStylesToArchive(out, list))
        return false;
    if (list.GetCount() == 1)
        copiedStyles_ =
            CopiedStyles{StylesHash(out), out.size(), FirstColumnOf(this, *list.begin())};
    return true;
}

bool CTessalyView::PasteFromClipboard(const CGXRange& range) {
    // Never past the grid's last row or column: the rows are the nodes'. The grid's styles
    // only where they came from a copy here of the same columns; elsewhere what the copied
    // cells showed, as a text from another program is pasted.
    const unsigned old = m_nClipboardFlags;
    m_nClipboardFlags |= GX_DNDTEXT | GX_DNDNOAPPENDROWS | GX_DNDNOAPPENDCOLS;
    const std::optional<std::pair<size_t, size_t>> styles =
        copiedStyles_ ? ClipboardStyles() : std::nullopt;
    if (!styles || styles->first != copiedStyles_->hash || styles->second != copiedStyles_->size ||
        FirstColumnOf(this, range) != copiedStyles_->left)
        m_nClipboardFlags &= ~GX_DNDSTYLES;
    const bool result = CGXGridCore::PasteFromClipboard(range);
    m_nClipboardFlags = old;
    return result;
}

}  // namespace tessaly
