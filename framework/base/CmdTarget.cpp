/*
 * Keeps one target's command handlers in four tables: exact (code, id) pairs, id ranges for code
 * 0, update handlers by id, and update ranges. HandleOwn answers from these tables alone. OnCmdMsg
 * is the hook that derived targets override to extend the route. QueryCommandState builds a CmdUI,
 * runs Update, and falls back to a Probe to decide whether the item is enabled.
 */
#include "framework/base/CmdTarget.h"

namespace fw {

void CmdTarget::MapControl(unsigned code, unsigned id, Handler handler) {
    // Mapping the same (code, id) again replaces the earlier handler.
    handlers_[{code, id}] = std::move(handler);
}

void CmdTarget::MapCommandRange(unsigned first, unsigned last, RangeHandler handler) {
    // Overlapping ranges are allowed; the loop in HandleOwn takes the first one registered.
    ranges_.push_back({first, last, std::move(handler)});
}

void CmdTarget::MapUpdate(unsigned id, UpdateHandler handler) {
    updates_[id] = std::move(handler);
}

void CmdTarget::MapUpdateRange(unsigned first, unsigned last, UpdateHandler handler) {
    updateRanges_.push_back({first, last, std::move(handler)});
}

bool CmdTarget::HandleOwn(unsigned id, unsigned code, CmdAction action, CmdUI* ui) {
    if (action == CmdAction::Update) {
        if (!ui)
            return false;
        // An exact id wins over any range that also covers it.
        if (auto it = updates_.find(id); it != updates_.end()) {
            it->second(*ui);
            return true;
        }
        for (const UpdateRange& r : updateRanges_) {
            if (id >= r.first && id <= r.last) {
                r.handler(*ui);
                return true;
            }
        }
        return false;
    }
    // Probe answers true here without running anything.
    if (auto it = handlers_.find({code, id}); it != handlers_.end()) {
        if (action == CmdAction::Execute) {
            Handler h = it->second;  // the handler may remap itself
            h();
        }
        return true;
    }
    // Ranges cover only code 0, so a control notification needs an exact MapControl.
    if (code != 0)
        return false;
    for (const Range& r : ranges_) {
        if (id >= r.first && id <= r.last) {
            if (action == CmdAction::Execute) {
                RangeHandler h = r.handler;
                h(id);
            }
            return true;
        }
    }
    return false;
}

bool CmdTarget::OnCmdMsg(unsigned id, unsigned code, CmdAction action, CmdUI* ui) {
    return HandleOwn(id, code, action, ui);
}

CmdUI CmdTarget::QueryCommandState(unsigned id, std::optional<std::string> itemText) {
    CmdUI ui(id);
    if (itemText)
        ui.SetItemText(std::move(*itemText));
    // The optional converts to false only when no handler touched it; an explicit Enable(false)
    // stays disabled.
    OnCmdMsg(id, 0, CmdAction::Update, &ui);
    // An item that no update handler enabled or disabled is enabled when a handler exists.
    if (!ui.enabled())
        ui.Enable(OnCmdMsg(id, 0, CmdAction::Probe, nullptr));
    return ui;
}

}  // namespace fw
