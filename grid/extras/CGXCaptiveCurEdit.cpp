#include "grid/extras/CGXCaptiveCurEdit.h"

#include "grid/extras/CGXBPopupCalculator.h"

#include <cmath>
#include <optional>

CGXCaptiveCurEdit::~CGXCaptiveCurEdit() = default;

fw::LRESULT CGXCaptiveCurEdit::WindowProc(fw::Message& msg) {
    if (msg.id == CGXBPopupCalculator::kMsgResult) {
        if (IsReadOnly())
            return 1;  // refused: the amount stays
        if (ParsesSetText()) {
            const char* text = reinterpret_cast<const char*>(msg.lParam);
            return OnCalculatorResult(text ? text : "") ? 1 : 0;
        }
        const fw::LRESULT result = CGXBCurrencyEdit::WindowProc(msg);
        if (IsRedrawOn())
            Invalidate(false);
        return result;
    }
    return CGXBCurrencyEdit::WindowProc(msg);
}

bool CGXCaptiveCurEdit::OnCalculatorResult(const std::string& text) {
    double magnitude = 0;
    bool negative = false;
    // The calculator writes the user's decimal separator, which this edit's format may group
    // digits with ("4,5" would be read as 45): its answer is read as the calculator's number.
    if (const std::optional<double> answer =
            Calculator() ? Calculator()->ReadDisplayText(text) : std::nullopt) {
        magnitude = std::fabs(*answer);
        negative = *answer < 0;
    } else {
        Format format;
        GetFormat(format);
        if (!format.ParseText(text, magnitude, negative))
            return false;
    }
    const std::string oldText = GetWindowText();
    const int oldCaret = GetCaret();
    SetAmount(magnitude, negative, true);
    AfterEdit(oldText, oldCaret);
    return true;
}
