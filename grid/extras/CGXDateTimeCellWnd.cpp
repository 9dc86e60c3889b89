// The window a date-time cell edits in while it is the current cell: what it does when it
// gains or loses the focus, and typing it holds that is not yet a date.
#include "grid/extras/CGXDateTimeCtrl.h"

#include "framework/window/Message.h"
#include "framework/window/VirtualKeys.h"
#include "grid/extras/CGXBDateTimeCtrl.h"

// The value the window proposes is ignored. The control alone decides, and it answers false on an
// unbound, inactive or read-only cell, marking the cell modified otherwise.
bool CGXDateTimeCellWnd::OnValidate(double) {
    return control_->OnWndBeforeChange();
}

// Each change the window has made goes to the control, which tells the grid of it only when
// OnWndBeforeChange marked the cell modified.
void CGXDateTimeCellWnd::NotifyChanged() {
    control_->OnWndChanged();
}

// Each pass sends a Left-arrow key down through the window's default handling until the first
// field is selected. The gadget count caps the passes, so a picture where no field reports itself
// first still ends.
void CGXDateTimeCellWnd::SelectFirstField() {
    fw::Message key{fw::WM_KEYDOWN, fw::VK_HOME, 0, {}};
    for (int i = 0; i < static_cast<int>(Gadgets().size()) && !IsFirstField(); ++i) {
        key.wParam = fw::VK_LEFT;
        Default(key);
    }
}

// The mirror of SelectFirstField: Right-arrow key downs until the last field is selected, at most
// one per gadget.
void CGXDateTimeCellWnd::SelectLastField() {
    fw::Message key{fw::WM_KEYDOWN, fw::VK_RIGHT, 0, {}};
    for (int i = 0; i < static_cast<int>(Gadgets().size()) && !IsLastField(); ++i) Default(key);
}

namespace {

// Null when nothing is selected, the index is out of range, or the selected gadget is not a number
// field.
CGXBDTNumericGadget* CurrentNumericGadget(const CGXBDateTimeCtrl& wnd) {
    const int current = wnd.CurrentGadget();
    if (current < 0 || current >= static_cast<int>(wnd.Gadgets().size()))
        return nullptr;
    return dynamic_cast<CGXBDTNumericGadget*>(
        wnd.Gadgets()[static_cast<std::size_t>(current)].get());
}

}  // namespace

// Nothing happens unless the selected number field holds typed digits.
void CGXDateTimeCellWnd::CommitTyping() {
    if (CGXBDTNumericGadget* n = CurrentNumericGadget(*this); n && n->IsTyping())
        n->Commit();
}

bool CGXDateTimeCellWnd::IsTyping() const {
    const CGXBDTNumericGadget* n = CurrentNumericGadget(*this);
    return n && n->IsTyping();
}

// Empty unless the selected number field holds typed digits it does not accept. The result has the
// form name, blank, number, as in "month 13". OnValidate puts it in its warning, and the focus
// handlers below treat a non-empty result as digits to keep.
std::string CGXDateTimeCellWnd::RefusedTyping() const {
    const CGXBDTNumericGadget* n = CurrentNumericGadget(*this);
    if (!n || !n->IsTyping() || n->TypedAccepted())
        return {};
    // A gadget id not listed below keeps the generic name.
    const char* name = "field";
    switch (n->id) {
        case kHour12:
        case kHour24:
            name = "hour";
            break;
        case kMinute:
            name = "minute";
            break;
        case kSecond:
            name = "second";
            break;
        case kDay:
            name = "day";
            break;
        case kMonth:
            name = "month";
            break;
        case kYear2:
        case kYear4:
            name = "year";
            break;
        default:
            break;
    }
    return std::string(name) + " " + std::to_string(n->TypedValue());
}

// Focus loss normally goes through the date-time control's own handling. Only while refused digits
// are pending is that skipped for the plain window's handling.
void CGXDateTimeCellWnd::OnKillFocus(fw::Window* next) {
    CGXBDTNumericGadget* n = CurrentNumericGadget(*this);
    if (!n || RefusedTyping().empty()) {
        CGXBDateTimeCtrl::OnKillFocus(next);
        return;
    }
    fw::Window::OnKillFocus(next);
    n->CGXBDTGadget::Activate(false);  // unselected, its digits kept
}

// On regaining the focus with refused digits pending, the field is reactivated and the window
// repainted without erasing, bypassing the control's focus handling.
void CGXDateTimeCellWnd::OnSetFocus(fw::Window* old) {
    CGXBDTNumericGadget* n = CurrentNumericGadget(*this);
    if (!n || RefusedTyping().empty()) {
        CGXBDateTimeCtrl::OnSetFocus(old);
        return;
    }
    fw::Window::OnSetFocus(old);
    n->CGXBDTGadget::Activate(true);
    Invalidate(false);
}

// While refused digits are pending, only gadgets carrying the kMouse flag get the cancel.
void CGXDateTimeCellWnd::OnCancelMode() {
    if (RefusedTyping().empty()) {
        CGXBDateTimeCtrl::OnCancelMode();
        return;
    }
    for (const auto& g : Gadgets())
        if (g->flags & CGXBDTGadget::kMouse)
            g->OnCancelMode();
}

// Every key message goes to the control instead of the window. Key downs and characters go with
// the repeat count from lParam's low word and the key flags from its high word; the other key
// messages are passed whole.
fw::LRESULT CGXDateTimeCellWnd::WindowProc(fw::Message& msg) {
    const unsigned key = static_cast<unsigned>(msg.wParam);
    const unsigned repeat = static_cast<unsigned>(msg.lParam & 0xFFFF);
    const unsigned flags = static_cast<unsigned>((msg.lParam >> 16) & 0xFFFF);
    switch (msg.id) {
        case fw::WM_KEYDOWN:
            return control_->OnWndKeyDown(key, repeat, flags);
        case fw::WM_CHAR:
            return control_->OnWndChar(key, repeat, flags);
        case fw::WM_KEYUP:
        case fw::WM_SYSKEYDOWN:
        case fw::WM_SYSKEYUP:
        case fw::WM_SYSCHAR:
            return control_->OnWndOtherKey(msg);
        default:
            return Default(msg);
    }
}
