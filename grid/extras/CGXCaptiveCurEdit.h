// The currency edit as a program places it in a dialog or window: the pop-up calculator's
// result (message 2019, its display text a `const char*` in lParam) becomes the amount. While
// the edit is read-only the result is ignored; with parsing of set texts switched off the
// message goes to default processing.
#pragma once

#include "grid/extras/CGXBCurrencyEdit.h"

class CGXCaptiveCurEdit : public CGXBCurrencyEdit {
    Q_OBJECT

public:
    ~CGXCaptiveCurEdit() override;

protected:
    LRESULT WindowProc(fw::Message& msg) override;
    // Takes the calculator's display text: parsed into amount and sign, formatted and shown; the
    // parent is told as after typing (EN_UPDATE, EN_CHANGE). FALSE when the text is refused.
    virtual bool OnCalculatorResult(const std::string& text);
};
