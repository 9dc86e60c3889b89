#include "grid/extras/CGXCurrencyEdit.h"

#include "framework/window/Message.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/WindowStyles.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXFlagScope.h"
#include "grid/core/GXNumberText.h"
#include "grid/extras/CGXBCurrencyEdit.h"
#include "grid/extras/CGXBPopupCalculator.h"
#include "grid/extras/GXExtrasSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

const CGXControlClassInfo CGXCurrencyEdit::kClassInfo{"CGXCurrencyEdit",
                                                      &CGXWindowCellControl::kClassInfo};

namespace {

std::string Attr(const CGXStyle& style, std::uint16_t id) {
    return style.GetUserAttribute(id).GetValue();
}

// A stored value in the C locale; none for an empty one or one that is not wholly a number
// ("12-3" is no amount, though its leading "12" would read as one).
std::optional<double> ReadStored(const std::string& text) {
    double v = 0;
    if (!GXParseDouble(text, v) || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace

fw::LRESULT CGXCurrencyCellWnd::WindowProc(fw::Message& msg) {
    switch (msg.id) {
        case fw::WM_KEYDOWN:
        case fw::WM_KEYUP:
        case fw::WM_CHAR:
        case fw::WM_SYSKEYDOWN:
        case fw::WM_SYSKEYUP:
        case fw::WM_SYSCHAR:
            if (!forwarding)
                if (fw::Window* grid = control_->Grid()->GridWnd())
                    return control_->Grid()->ProcessKeys(
                               grid, msg.id, static_cast<unsigned>(msg.wParam),
                               static_cast<unsigned>(msg.lParam & 0xFFFF),
                               static_cast<unsigned>((msg.lParam >> 16) & 0xFFFF))
                               ? 1
                               : 0;
            break;
        default:
            break;
    }
    return CGXBCurrencyEdit::WindowProc(msg);
}

fw::LRESULT CGXCurrencyCellWnd::DefWindowProc(fw::Message& msg) {
    // The calculator writes its answer with the user's decimal separator, which the cell's
    // format may group digits with ("4,5" would be read as 45): it is the calculator's number.
    if (const CGXBPopupCalculator* calc = Calculator(); calc && msg.id == kMsgSetText && msg.lParam)
        if (const std::optional<double> answer =
                calc->ReadDisplayText(reinterpret_cast<const char*>(msg.lParam)))
            return control_->OnWndSetAmount(*answer) ? 1 : 0;
    if (msg.id == kMsgSetText || msg.id == fw::WM_SETTEXT)
        return control_->OnWndSetText(reinterpret_cast<const char*>(msg.lParam)) ? 1 : 0;
    return CGXBCurrencyEdit::DefWindowProc(msg);
}

CGXCurrencyEdit::CGXCurrencyEdit(CGXGridCore* grid, unsigned controlId)
    : CGXWindowCellControl(grid, controlId, {0, 0, 0, 0}) {}

CGXCurrencyEdit::~CGXCurrencyEdit() = default;

void CGXCurrencyEdit::AddUserAttributes(CGXStylesMap& map) {
    CGXStyle attributes;
    attributes.SetControl(52535).SetUserAttribute(51023, "##AAAA#");
    map.AddUserAttribute(GX_IDS_UA_CURRENCY_ATTRIBUTES, &attributes);
    CGXStyle positive;
    positive.SetControl(52532).SetChoiceList("$1\n1$\n$ 1\n1 $\n(1$)");
    map.AddUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, &positive);
    CGXStyle negative;
    negative.SetControl(52532).SetChoiceList(
        "($1)\n-$1\n$-1\n$1-\n(1$)\n-1$\n1-$\n1$-\n-1 $\n-$ 1\n$ 1-");
    map.AddUserAttribute(GX_IDS_UA_CURRENCY_NEGATIVE, &negative);
    for (std::uint16_t id : {GX_IDS_UA_CURRENCY_DECIMALS, GX_IDS_UA_CURRENCY_FRACTION,
                             GX_IDS_UA_CURRENCY_SYMBOL, GX_IDS_UA_CURRENCY_SEPARATORS})
        map.AddUserAttribute(id);
}

CGXBCurrencyFormat CGXCurrencyEdit::LoadFormatFromStyle(const CGXStyle& style) {
    CGXBCurrencyFormat f(true);
    const auto has = [&](std::uint16_t id) { return style.GetIncludeUserAttribute(id); };
    if (has(GX_IDS_UA_CURRENCY_ATTRIBUTES)) {
        std::string a = Attr(style, GX_IDS_UA_CURRENCY_ATTRIBUTES);
        if (a.size() != 4)
            a = "11 1";
        f.leadingZero = a[0] != '0';
        f.decimalLine = a[1] != '0';
        f.SetPaddingChar(a[2]);
    }
    if (has(GX_IDS_UA_CURRENCY_POSITIVE))
        f.SetPositiveFormat(std::atoi(Attr(style, GX_IDS_UA_CURRENCY_POSITIVE).c_str()));
    if (has(GX_IDS_UA_CURRENCY_NEGATIVE))
        f.SetNegativeFormat(std::atoi(Attr(style, GX_IDS_UA_CURRENCY_NEGATIVE).c_str()));
    if (has(GX_IDS_UA_CURRENCY_DECIMALS))
        f.integerDigits = std::atoi(Attr(style, GX_IDS_UA_CURRENCY_DECIMALS).c_str());
    if (has(GX_IDS_UA_CURRENCY_FRACTION))
        f.fractionDigits =
            std::clamp(std::atoi(Attr(style, GX_IDS_UA_CURRENCY_FRACTION).c_str()), 0, 15);
    if (has(GX_IDS_UA_CURRENCY_SYMBOL)) {
        const std::string s = Attr(style, GX_IDS_UA_CURRENCY_SYMBOL);
        f.symbol = s.starts_with('0') ? std::string() : s;
    }
    if (has(GX_IDS_UA_CURRENCY_SEPARATORS)) {
        std::string s = Attr(style, GX_IDS_UA_CURRENCY_SEPARATORS);
        if (s.size() != 2)
            s = ",.";
        f.thousandsSeparator = s[0] == '0' ? 0 : s[0];
        f.decimalSeparator = s[1];
    }
    return f;
}

std::string CGXCurrencyEdit::StoredText(double value, const CGXBCurrencyFormat& format) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(format.fractionDigits, 0, 15), value);
    return buf;
}

bool CGXCurrencyEdit::FitsFormat(double value, const CGXBCurrencyFormat& format) {
    if (format.integerDigits < 0 || value == 0)
        return true;
    const double integer = std::floor(std::fabs(value));
    int digits = integer < 1 ? 1 : static_cast<int>(std::floor(std::log10(integer))) + 1;
    return digits <= std::max(format.integerDigits, 1);
}

fw::Window* CGXCurrencyEdit::CellWindow() const {
    return m_pWnd.get();
}

fw::Window* CGXCurrencyEdit::GetWnd() const {
    return m_pWnd.get();
}

bool CGXCurrencyEdit::HasCalculatorButton(const CGXStyle& style) {
    if (!style.GetIncludeUserAttribute(GX_IDS_UA_CURRENCY_ATTRIBUTES))
        return false;
    std::string a = Attr(style, GX_IDS_UA_CURRENCY_ATTRIBUTES);
    if (a.size() != 4)
        a = "11 1";
    return a[3] != '0';
}

void CGXCurrencyEdit::LoadWindowFormat(const CGXStyle& style) {
    GXFlagScope loading(m_bInitInProgress, true);
    m_pWnd->SetFormat(LoadFormatFromStyle(style));
    const bool button = HasCalculatorButton(style);
    if (button != m_pWnd->HasButton()) {
        if (button)
            m_pWnd->SetBitmap(kGXCalculatorBitmapId);
        else
            m_pWnd->SetBitmap(0u);
    }
}

bool CGXCurrencyEdit::OnWndSetText(const char* text) {
    if (!m_bInit || !m_pWnd)
        return false;
    if (IsReadOnly())
        return true;  // refused, as a read-only cell refuses every change
    const std::string s = text ? text : "";
    const CGXBCurrencyFormat& f = m_pWnd->GetFormatRef();
    // A plain number is taken as it stands; a typed text is read by the cell's format.
    double value = 0;
    char* end = nullptr;
    const double plain = std::strtod(s.c_str(), &end);
    if (!s.empty() && end && *end == '\0' && std::isfinite(plain)) {
        value = plain;
    } else {
        double magnitude = 0;
        bool negative = false;
        if (!f.ParseText(s, magnitude, negative))
            return false;
        value = negative ? -magnitude : magnitude;
    }
    return OnWndSetAmount(value);
}

bool CGXCurrencyEdit::OnWndSetAmount(double value) {
    if (!m_bInit || !m_pWnd)
        return false;
    if (IsReadOnly())
        return true;  // refused, as a read-only cell refuses every change
    m_pWnd->SetValue(value);
    if (!m_bInitInProgress) {
        m_bModified = true;
        OnModifyCell();
    }
    m_pWnd->Invalidate(false);
    return true;
}

bool CGXCurrencyEdit::CreateWindows() {
    if (m_pWnd)
        return true;
    if (!m_pGrid->GridWnd())
        return false;
    auto wnd = std::make_unique<CGXCurrencyCellWnd>(this);
    if (!wnd->Create(fw::WS_CHILD, {0, 0, 0, 0}, m_pGrid->GridWnd(), m_nControlId))
        return false;
    m_pWnd = std::move(wnd);
    return true;
}

void CGXCurrencyEdit::Init(ROWCOL row, ROWCOL col) {
    m_bInitInProgress = true;
    CGXStatic::Init(row, col);
    FreeStyle(false);
    const CGXStyle& style = GetStyle();
    if (CreateWindows()) {
        LoadWindowFormat(style);
        SetValue(ShownValue(nullptr, style));
        const unsigned h =
            style.GetIncludeHorizontalAlignment() ? style.GetHorizontalAlignment() : fw::DT_LEFT;
        m_pWnd->SetAlignment(h == fw::DT_CENTER ? 1 : h == fw::DT_RIGHT ? 2 : 0);
        m_pWnd->SetSel(0, 0);
        const CGXGridParam* param = m_pGrid->GetParam();
        if (param && (param->m_nActivateCell & 0x04) && OnStartEditing())
            SetActive(true);
    }
    m_bInitInProgress = false;
    m_bModified = false;
}

std::string CGXCurrencyEdit::WindowValue() const {
    CGXBCurrencyFormat f;
    m_pWnd->GetFormat(f);
    // The amount as it stands: the number of decimals never rescales the integer part.
    return StoredText(m_pWnd->GetValue(), f);
}

std::string CGXCurrencyEdit::WindowText() const {
    return m_pWnd->GetWindowText();
}

void CGXCurrencyEdit::SetValue(const std::string& value) {
    if (!m_pWnd)
        return;
    GXFlagScope loading(m_bInitInProgress, true);
    // A zero keeps the sign the user gave it, so that the cell shows what it stores.
    const double v = ReadStored(value).value_or(0);
    m_pWnd->SetAmount(std::fabs(v), std::signbit(v), true);
}

void CGXCurrencyEdit::SetCurrentText(const std::string& text) {
    if (!m_bInit || !m_pWnd || !StartEditing() || !ValidateText(text))
        return;
    if (OnWndSetText(text.c_str()))
        Refresh();
}

bool CGXCurrencyEdit::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
    if (!m_pWnd || fw::WindowHandle{static_cast<fw::WPARAM>(lParam)} != m_pWnd->Handle())
        return CGXWindowCellControl::OnCommand(wParam, lParam);
    if (fw::HIWORD(wParam) == fw::EN_CHANGE && m_bActive && !m_bInitInProgress) {
        m_bModified = true;
        OnModifyCell();
    }
    return true;
}

bool CGXCurrencyEdit::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                       GXModifyType type, int styleType) {
    bool reformat = false;
    if (!StoreCellStyle(row, col, style, type, styleType, reformat))
        return false;
    // Only a style stored over the bound cell's window can change its format; a removed style
    // (undo of the cell's first value, a paste of cells without styles) comes as none.
    if (!reformat)
        return true;
    bool format = false;
    for (std::uint16_t id :
         {GX_IDS_UA_CURRENCY_SEPARATORS, GX_IDS_UA_CURRENCY_ATTRIBUTES, GX_IDS_UA_CURRENCY_POSITIVE,
          GX_IDS_UA_CURRENCY_NEGATIVE, GX_IDS_UA_CURRENCY_DECIMALS, GX_IDS_UA_CURRENCY_FRACTION,
          GX_IDS_UA_CURRENCY_SYMBOL})
        format = format || style->GetIncludeUserAttribute(id);
    if (format)
        LoadWindowFormat(GetStyle());
    return true;
}

void CGXCurrencyEdit::GetValueText(ROWCOL, ROWCOL, const CGXStyle& style, std::string& text) {
    text = ShownValue(nullptr, style);
}

bool CGXCurrencyEdit::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    if (!m_pWnd || !m_bInit)
        return CGXControl::LButtonUp(flags, point, hit);
    const CGXGridParam* param = m_pGrid->GetParam();
    const unsigned activate = param ? param->m_nActivateCell : 0;
    const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
    if (!m_bActive && inner.Contains(point) && (activate & 0x07) && StartEditing()) {
        // The caret goes where the click was, in the window laid over the cell.
        m_pWnd->MoveWindow(inner, false);
        const fw::LPARAM l = fw::MAKELPARAM(point.x - inner.left, point.y - inner.top);
        GXFlagScope noFocus(m_pGrid->m_bNoFocusChange, true);
        m_pWnd->SendMessage(fw::WM_LBUTTONDOWN, fw::MK_LBUTTON, l);
        m_pWnd->SendMessage(fw::WM_LBUTTONUP, 0, l);
        Refresh();
    }
    CGXControl::LButtonUp(flags, point, hit);
    return true;
}

bool CGXCurrencyEdit::LButtonDblClk(unsigned flags, fw::Point point) {
    const CGXGridParam* param = m_pGrid->GetParam();
    if (m_pWnd && m_bInit && !m_bActive && param && (param->m_nActivateCell & 0x08))
        StartEditing();
    return CGXControl::LButtonDblClk(flags, point);
}

bool CGXCurrencyEdit::OnValidate() {
    if (m_bInit && m_pWnd && m_bModified) {
        CGXBCurrencyFormat f;
        m_pWnd->GetFormat(f);
        if (!FitsFormat(m_pWnd->GetValue(), f)) {
            m_pGrid->SetWarningText("The amount has more than " +
                                    std::to_string(std::max(f.integerDigits, 1)) +
                                    " digits before the decimal separator.");
            return false;
        }
    }
    if (IsActive() && GetModify()) {
        // The valid range bounds the amount the cell stores, not the text shown for it: a
        // shown amount that begins with its symbol reads as 0.
        std::string amount, text;
        GetValue(amount);
        GetCurrentText(text);
        if (RefusedByValidRange(amount, m_pGrid->LookupStyleRowCol(m_nRow, m_nCol)) ||
            !ValidateText(text))
            return false;
        return m_pGrid->OnValidateCell(m_nRow, m_nCol);
    }
    return CGXStatic::OnValidate();
}

bool CGXCurrencyEdit::GetControlText(std::string& text, ROWCOL, ROWCOL,
                                     const std::string* valueText, const CGXStyle& style) {
    text.clear();
    const std::optional<double> v = ReadStored(ShownValue(valueText, style));
    if (!v)
        return false;
    text = LoadFormatFromStyle(style).FormatValue(std::fabs(*v), std::signbit(*v));
    return !text.empty();
}

// The cell stores a plain decimal number; one written otherwise (with an exponent) is held as
// the amount it reads back as.
bool CGXCurrencyEdit::HoldsValue(const std::string& value, ROWCOL, ROWCOL, const CGXStyle&) {
    return value.empty() ||
           (value.find_first_of("eE") == std::string::npos && ReadStored(value).has_value());
}

bool CGXCurrencyEdit::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                                const CGXStyle* style) {
    if (text.empty())
        return true;
    std::unique_ptr<CGXStyle> composed;
    if (!style) {
        composed = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, composed.get());
        style = composed.get();
    }
    const CGXBCurrencyFormat f = LoadFormatFromStyle(*style);
    double magnitude = 0;
    bool negative = false;
    if (!f.ParseText(text, magnitude, negative))
        return false;
    text = StoredText(negative ? -magnitude : magnitude, f);
    return true;
}

CGXControl::TextValue CGXCurrencyEdit::ControlTextToValue(ROWCOL row, ROWCOL col,
                                                          const std::string& text,
                                                          const CGXStyle& style,
                                                          std::string& value) {
    std::string amount = text;
    if (!text.empty() && ConvertControlTextToValue(amount, row, col, &style) &&
        RefusesNumberOutsideValidRange(amount, style))
        return TextValue::Refused;
    // The text itself is not read as a number again: its grouping would cut "1,000" to 1.
    return TextInRangeToValue(row, col, text, style, value);
}

bool CGXCurrencyEdit::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    if (!m_bInit || !m_pWnd)
        return false;
    if (message == fw::WM_SYSKEYDOWN) {
        if (key == fw::VK_UP && m_bActive) {
            TakeFocusFromGrid(*m_pWnd);
            return true;
        }
        // Alt+Down activates the cell and opens the calculator of a cell that has its button.
        if (key != fw::VK_DOWN || !StartEditing())
            return false;
        if (m_pWnd->HasButton())
            m_pWnd->ShowCalculator();
        return true;
    }
    const bool keyDown = message == fw::WM_KEYDOWN;
    if (keyDown) {
        switch (key) {
            case fw::VK_TAB:
            case fw::VK_RETURN:
            case fw::VK_ESCAPE:
            case fw::VK_PRIOR:
            case fw::VK_NEXT:
            case fw::VK_UP:
            case fw::VK_DOWN:
                return false;  // the grid moves
            case fw::VK_LEFT:
            case fw::VK_RIGHT: {
                if (!m_bActive)
                    return false;
                const int caret = m_pWnd->GetCaret();
                const int end = static_cast<int>(m_pWnd->GetWindowText().size());
                if ((key == fw::VK_LEFT && caret <= 0) || (key == fw::VK_RIGHT && caret >= end))
                    return false;
                break;
            }
            case fw::VK_DELETE:
                // Not being edited, Delete is the grid's: it clears the cells selected (the
                // current one when none) and Shift+Delete cuts them. Only the open window
                // deletes within the amount.
                if (!m_bActive)
                    return false;
                break;
            case fw::VK_F1 + 1:  // F2 opens the calculator
            case fw::VK_HOME:
            case fw::VK_END:
            case fw::VK_BACK:
                break;
            case fw::VK_INSERT:
                // Shift+Insert is the grid's paste, as Ctrl+V is: a block copied goes into its
                // cells, and only a cell being edited takes the text into its amount. Not being
                // edited, Ctrl+Insert is the grid's copy as Ctrl+C is.
                if (!m_bActive || fw::IsKeyDown(fw::VK_SHIFT))
                    return false;
                break;
            case fw::VK_SPACE:
                break;
            default:
                return false;  // characters come as WM_CHAR
        }
    } else if (message == fw::WM_CHAR) {
        // Control characters are the grid's: Ctrl+C, Ctrl+V and Ctrl+X copy, paste and cut
        // through the grid, which asks this control (Copy, Paste, Cut), and Enter, Tab and
        // Escape move or end the edit. Backspace was typed by its key-down already.
        if (key < 32 && key != '\b')
            return false;
    } else {
        return false;
    }
    const bool wasActive = m_bActive;
    if (!StartEditing())
        return false;
    const std::string before = m_pWnd->GetWindowText();
    const bool wasNegative = m_pWnd->IsNegative();
    if (key == ' ') {
        if (keyDown)
            m_pWnd->ToggleSign();  // Space flips the sign; its character types nothing
    } else {
        GXFlagScope forwarding(m_pWnd->forwarding, true);
        m_pWnd->SendMessage(message, key, (repeat & 0xFFFF) | (flags << 16));
    }
    if (m_pWnd->GetWindowText() != before || m_pWnd->IsNegative() != wasNegative) {
        m_bModified = true;
        OnModifyCell();
    }
    // The window already over the cell repaints itself: hiding it to redraw the cell would
    // take its focus and with it the selection a key has just made (Shift+End, say).
    if (wasActive && m_pWnd->IsWindowVisible())
        m_pWnd->Invalidate(false);
    else
        Refresh();
    return true;
}

void CGXCurrencyEdit::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                           const CGXStyle& style, const CGXStyle* standardStyle) {
    if (DrawsWindowFor(row, col)) {
        // The window edits in the cell's font, as the other cells show their amounts.
        const CGXStyle* fontStyle = style.GetIncludeFont() ? &style : standardStyle;
        if (fontStyle && fontStyle->GetIncludeFont())
            m_pWnd->SetFont(fontStyle->GetFont().GetLogFontZoomed(m_pGrid->GetZoom()));
        DrawActiveCell(dc, rect, GetCellRect(row, col, &rect, &style), row, col, style,
                       standardStyle);
        // The window takes the keyboard the grid had, keeping the caret where the click or
        // the key put it (the window selects everything when it gains the focus by itself).
        int start = 0, end = 0;
        m_pWnd->GetSel(start, end);
        const int caret = m_pWnd->GetCaret();
        if (fw::Window::GetFocus() != m_pWnd.get()) {
            TakeFocusFromGrid(*m_pWnd);
            if (fw::Window::GetFocus() == m_pWnd.get()) {
                m_pWnd->SetSel(start, end);
                if (start < 0 || start == end)
                    m_pWnd->SetSel(caret, caret);
            }
        }
        AddCoveredWindowRect(GetCellRect(row, col, &rect, &style));
        return;
    }
    CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
}

// --- find and replace ----------------------------------------------------------------------------

namespace {

// Where `find` occurs in `text` from `from` on (ASCII letters compared without case unless
// `matchCase`); npos when nowhere.
std::size_t FindFrom(const std::string& text, const std::string& find, std::size_t from,
                     bool matchCase) {
    const auto fold = [&](char c) {
        return matchCase ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    for (std::size_t i = from; i + find.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < find.size() && fold(text[i + k]) == fold(find[k])) ++k;
        if (k == find.size())
            return i;
    }
    return std::string::npos;
}

}  // namespace

std::optional<long long> CGXCurrencyEdit::WholeAmountOfText(const std::string& text, ROWCOL row,
                                                            ROWCOL col) {
    std::unique_ptr<CGXStyle> composed = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, composed.get());
    const CGXBCurrencyFormat f = LoadFormatFromStyle(*composed);
    m_pGrid->RecycleStyle(std::move(composed));
    double magnitude = 0;
    bool negative = false;
    if (text.empty() || !f.ParseText(text, magnitude, negative))
        return std::nullopt;
    const auto whole = static_cast<long long>(std::trunc(magnitude));
    return negative ? -whole : whole;
}

std::optional<long long> CGXCurrencyEdit::WholeAmountOfCell(ROWCOL row, ROWCOL col) {
    std::optional<double> v;
    if (m_pWnd && m_bActive && IsInitFor(row, col)) {
        v = m_pWnd->GetValue();
    } else {
        std::unique_ptr<CGXStyle> composed = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, composed.get());
        v = ReadStored(ShownValue(nullptr, *composed));
        m_pGrid->RecycleStyle(std::move(composed));
    }
    if (!v)
        return std::nullopt;
    return static_cast<long long>(std::trunc(*v));
}

bool CGXCurrencyEdit::FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col,
                               bool repeat, bool select) {
    if (m_bWholeAmountSearch) {
        // Each hit selects the whole amount, so going on from it in the same row would find it
        // again.
        if (repeat && row == m_nLastWholeHitRow)
            return false;
        const std::optional<long long> wanted = WholeAmountOfText(find, row, col);
        if (!wanted || WholeAmountOfCell(row, col) != wanted)
            return false;
        m_nLastWholeHitRow = row;
        if (select) {
            m_pGrid->ScrollCellInView(row, col, GX_UPDATENOW);
            const bool active = m_pWnd && m_bActive && IsInitFor(row, col);
            if (active || (m_pGrid->SetCurrentCell(row, col) && IsInitFor(row, col) && m_pWnd &&
                           StartEditing())) {
                m_pWnd->SetSel(0, -1);
                Refresh();
            }
        }
        return true;
    }
    std::unique_ptr<CGXStyle> composed = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, composed.get());
    // "$12" finds the amount 12 however the cell shows its symbol.
    const std::string symbol = LoadFormatFromStyle(*composed).symbol;
    std::string what = find;
    if (!symbol.empty() && what.starts_with(symbol))
        what.erase(0, symbol.size());
    if (what.empty()) {
        m_pGrid->RecycleStyle(std::move(composed));
        return false;
    }
    if (m_pWnd && m_bActive && IsInitFor(row, col)) {
        m_pGrid->RecycleStyle(std::move(composed));
        const std::string text = m_pWnd->GetWindowText();
        int start = 0, end = 0;
        m_pWnd->GetSel(start, end);
        const std::size_t from = start < 0
                                     ? static_cast<std::size_t>(std::max(m_pWnd->GetCaret(), 0))
                                     : static_cast<std::size_t>(std::max(start, end));
        const std::size_t at = FindFrom(text, what, std::min(from, text.size()), matchCase);
        if (at == std::string::npos)
            return false;
        if (select) {
            m_pGrid->ScrollCellInView(row, col, GX_UPDATENOW);
            m_pWnd->SetSel(static_cast<int>(at), static_cast<int>(at + what.size()));
        }
        return true;
    }
    std::string shown;
    const bool has = GetControlText(shown, row, col, nullptr, *composed);
    m_pGrid->RecycleStyle(std::move(composed));
    if (!has || FindFrom(shown, what, 0, matchCase) == std::string::npos)
        return false;
    if (select) {
        m_pGrid->ScrollCellInView(row, col, GX_UPDATENOW);
        if (m_pGrid->SetCurrentCell(row, col) && IsInitFor(row, col) && m_pWnd && StartEditing()) {
            m_pWnd->SetSel(0, 0);
            FindText(find, matchCase, row, col, false, true);
            Refresh();
        }
    }
    return true;
}

void CGXCurrencyEdit::ReplaceSel(const std::string& text) {
    if (!m_pWnd || !m_bActive || !m_bInit) {
        CGXWindowCellControl::ReplaceSel(text);
        return;
    }
    if (IsReadOnly())
        return;
    // The text goes into the amount as the window's own paste puts it there: only its digits,
    // unless it replaces the whole number (a lone "-" pasted into "$75.00" is no amount and
    // leaves it as it is); an empty text removes the selection, as a cut does.
    const std::string before = m_pWnd->GetWindowText();
    const bool wasNegative = m_pWnd->IsNegative();
    int start = 0, end = 0;
    m_pWnd->GetSel(start, end);
    if (text.empty()) {
        if (start >= 0 && start != end)
            m_pWnd->DeleteChars();
    } else if (const std::string prepared = m_pWnd->PreparePasteText(text); !prepared.empty()) {
        m_pWnd->InsertText(prepared);
    }
    if (m_pWnd->GetWindowText() != before || m_pWnd->IsNegative() != wasNegative) {
        m_bModified = true;
        OnModifyCell();
    }
    m_pWnd->Invalidate(false);
}

bool CGXCurrencyEdit::ReplaceAll(const std::string& find, const std::string& replacement,
                                 bool matchCase, ROWCOL row, ROWCOL col) {
    if (!m_bWholeAmountSearch)
        return CGXWindowCellControl::ReplaceAll(find, replacement, matchCase, row, col);
    const std::optional<long long> wanted = WholeAmountOfText(find, row, col);
    if (!wanted || WholeAmountOfCell(row, col) != wanted)
        return false;
    if (m_pWnd && m_bActive && IsInitFor(row, col)) {
        m_pWnd->SetSel(0, -1);
        const std::string before = m_pWnd->GetWindowText();
        ReplaceSel(replacement);
        return m_pWnd->GetWindowText() != before;
    }
    // The replacement is read in the cell's format; a text that is no amount changes nothing.
    std::string value = replacement;
    if (!ConvertControlTextToValue(value, row, col, nullptr))
        return false;
    return m_pGrid->SetValueRange(CGXRange(row, col), value, gxOverride, GX_INVALIDATE);
}

void CGXCurrencyEdit::GetSelectedText(std::string& text) {
    if (!m_pWnd || !m_bActive) {
        GetCurrentText(text);
        return;
    }
    int start = 0, end = 0;
    m_pWnd->GetSel(start, end);
    const std::string window = m_pWnd->GetWindowText();
    if (start < 0 || start == end) {
        text = window;
        return;
    }
    const std::size_t a = std::min<std::size_t>(std::min(start, end), window.size());
    const std::size_t b = std::min<std::size_t>(std::max(start, end), window.size());
    text = window.substr(a, b - a);
}
