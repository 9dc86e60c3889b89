/*
 * A calculator control that works in double precision with the user's decimal separator. Create
 * chooses the separator, keeps or resets a preset value, builds the buttons and fonts on first
 * use, lays the buttons out row by row and sizes the window to fit them. Mouse presses, typed
 * characters and virtual keys all end in HandleButton, which sends each button id to digit entry,
 * separator, backspace, clear or an operator step. Entry edits text_; an operator parses text_
 * into an operand, combines it with accumulator_ under pending_, and FormatDisplay writes the
 * result back to text_, or sets kError when it cannot fit.
 */
#include "grid/extras/CGXBCalculator.h"

#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PaintContext.h"
#include "framework/window/VirtualKeys.h"
#include "grid/extras/GXExtrasSupport.h"
#include "grid/extras/GXLocaleInfo.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Text colour of the operator and clear buttons; the digit and separator buttons use the next
// constant.
constexpr fw::ColorRef kNavy = 0x800000;
constexpr fw::ColorRef kMaroon = 0x000080;

// The Enter button's picture: a small bent arrow, drawn once instead of a bitmap resource.
fw::Bitmap MakeEnterBitmap() {
    // The picture is baked onto the button-face colour, so WindowProc rebuilds it when system
    // colours change; ink forms a vertical stroke at x 9 (y 1 to 4), a horizontal stroke along y 4
    // (x 2 to 9), and two diagonals from x 3 to 5 that make the arrowhead at its left end.
    fw::Bitmap bmp = fw::Bitmap::Create(11, 8, fw::GetSysColor(fw::COLOR_BTNFACE));
    QImage* img = bmp.Image();
    const QRgb ink = fw::ToPixel(0);
    for (int y = 1; y <= 4; ++y) img->setPixel(9, y, ink);
    for (int x = 2; x <= 9; ++x) img->setPixel(x, 4, ink);
    for (int d = 1; d <= 3; ++d) {
        img->setPixel(2 + d, 4 - d, ink);
        img->setPixel(2 + d, 4 + d, ink);
    }
    return bmp;
}

// One code point becomes its UTF-8 bytes, which OnChar lower-cases and looks up in each button's
// keys.
std::string ToUtf8(char32_t c) {
    return QString::fromUcs4(&c, 1).toStdString();
}

// printf with any precision into a string that grows as needed.
std::string PrintFixed(double x, int decimals) {
    char fmt[16];
    // For decimals 3 this builds "%.3lf"; sixteen bytes hold the format for any int.
    std::snprintf(fmt, sizeof fmt, "%%.%dlf", decimals);
    // A first pass with no buffer returns the length needed, without the terminator; zero or less
    // means formatting failed and an empty string is returned.
    const int n = std::snprintf(nullptr, 0, fmt, x);
    if (n <= 0)
        return {};
    // One extra byte for the terminator snprintf writes; the resize below drops it.
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), fmt, x);
    s.resize(static_cast<std::size_t>(n));
    return s;
}

}  // namespace

// newRow becomes kNewRow, which makes Layout start a new row with this button.
CGXBCalcBtn::CGXBCalcBtn(int id_, std::string caption_, std::string keys_, unsigned vk,
                         int columns_, bool newRow, fw::ColorRef color)
    : id(id_),
      caption(std::move(caption_)),
      keys(std::move(keys_)),
      virtualKey(vk),
      columns(columns_),
      flags(newRow ? unsigned{kNewRow} : 0u),
      textColor(color) {}

// Two nested 3-D frames, with light and dark edges swapped when kPressed is set; the content then
// moves one pixel down and right, so the button looks pushed in.
void CGXBCalcBtn::Draw(fw::DeviceContext& dc, const fw::LogFont& font,
                       const fw::Bitmap& bitmap) const {
    fw::Rect r = rect;
    const bool down = (flags & kPressed) != 0;
    dc.FillSolidRect(r, fw::GetSysColor(fw::COLOR_BTNFACE));
    if (down) {
        dc.Draw3dRect(r, fw::GetSysColor(fw::COLOR_3DDKSHADOW),
                      fw::GetSysColor(fw::COLOR_BTNHIGHLIGHT));
        r.Inflate(-1, -1);
        dc.Draw3dRect(r, fw::GetSysColor(fw::COLOR_BTNSHADOW), fw::GetSysColor(fw::COLOR_3DLIGHT));
    } else {
        dc.Draw3dRect(r, fw::GetSysColor(fw::COLOR_BTNHIGHLIGHT),
                      fw::GetSysColor(fw::COLOR_3DDKSHADOW));
        r.Inflate(-1, -1);
        dc.Draw3dRect(r, fw::GetSysColor(fw::COLOR_3DLIGHT), fw::GetSysColor(fw::COLOR_BTNSHADOW));
    }
    // One more inset keeps the picture and caption off the two frame lines.
    r.Inflate(-1, -1);
    if (down)
        r.Offset(1, 1);
    if (hasBitmap && !bitmap.IsNull()) {
        fw::DeviceContext mem;
        mem.CreateCompatibleDC(&dc);
        mem.SelectBitmap(bitmap);
        // With no caption the bitmap is centred; with one it sits 5 pixels from the left, beside
        // the centred caption.
        const int x = caption.empty() ? r.left + (r.Width() - bitmap.Width()) / 2 : r.left + 5;
        const int y = r.top + (r.Height() - bitmap.Height()) / 2;
        dc.BitBlt(x, y, bitmap.Width(), bitmap.Height(), &mem, 0, 0, fw::SRCCOPY);
    }
    if (!caption.empty()) {
        // The previous font goes back afterwards, so the caller's context is left as it was.
        const fw::LogFont old = dc.SelectFont(font);
        dc.SetBkMode(fw::TRANSPARENT);
        dc.SetTextColor(textColor);
        dc.DrawText(caption, r, fw::DT_CENTER | fw::DT_VCENTER | fw::DT_SINGLELINE);
        dc.SelectFont(old);
    }
}

// SetOwnerFont must come before the first Create, because CreateFonts derives both fonts from
// ownerFont_ only once.
CGXBCalculator::CGXBCalculator() : ownerFont_(fw::DefaultGuiFont()) {}

CGXBCalculator::~CGXBCalculator() = default;

std::string CGXBCalculator::GetDecimalSeparator() {
    return GXLocaleDecimalSeparator();
}

// Order matters: Layout places buttons in vector order and starts a row at each kNewRow. The
// result is C CE <- %, then 7 8 9 /, 4 5 6 *, 1 2 3 -, then 0 (two columns) separator +, and a
// four-column Enter row; OnChar takes the first button whose keys match.
void CGXBCalculator::CreateButtons() {
    buttons_.clear();
    auto add = [this](int id, std::string caption, std::string keys, unsigned vk, int cols,
                      bool row, fw::ColorRef color) {
        buttons_.push_back(std::make_unique<CGXBCalcBtn>(id, std::move(caption), std::move(keys),
                                                         vk, cols, row, color));
    };
    add(kIdClear, "C", "c", 0, 1, true, kNavy);
    add(kIdClearEntry, "CE", "e", 0, 1, false, kNavy);
    add(kIdBackspace, "<-", "\b", fw::VK_DELETE, 1, false, kNavy);
    add(kIdPercent, "%", "%", 0, 1, false, kNavy);
    // Each digit row ends with its operator: 7 8 9 /, 4 5 6 * and 1 2 3 -.
    const int rows[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    const char* ops[3] = {"/", "*", "-"};
    const int opIds[3] = {kIdDivide, kIdMultiply, kIdSubtract};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::string digit(1, static_cast<char>('0' + rows[r][c]));
            // The first digit of each row (c == 0) opens a new row.
            add(kIdDigit0 + rows[r][c], digit, digit, 0, 1, c == 0, kMaroon);
        }
        add(opIds[r], ops[r], ops[r], 0, 1, false, kNavy);
    }
    // Two columns for 0 make the bottom row 2 + 1 + 1 = 4 columns wide, like the others.
    add(kIdDigit0, "0", "0", 0, 2, true, kMaroon);
    // separator_ must already be set, which Create does first; the key is lower-cased to match
    // OnChar's lower-cased input.
    std::string lowered = QString::fromStdString(separator_).toLower().toStdString();
    add(kIdSeparator, separator_, lowered, 0, 1, false, kMaroon);
    add(kIdAdd, "+", "+", 0, 1, false, kNavy);
    // The last button answers to "=" and Enter, spans all four columns, and is the only one given
    // the Enter bitmap.
    add(kIdEquals, GXExtrasText(20124), "=", fw::VK_RETURN, 4, true, 0);
    buttons_.back()->hasBitmap = true;
}

// Both fonts are copies of ownerFont_, bold for buttons and normal for the display; a nonzero
// displayHeight_ (the height of "T" plus 4) is what tells Create the fonts exist.
void CGXBCalculator::CreateFonts() {
    buttonFont_ = ownerFont_;
    buttonFont_.weight = fw::FW_BOLD;
    displayFont_ = ownerFont_;
    displayFont_.weight = fw::FW_NORMAL;
    QImage probe(1, 1, QImage::Format_ARGB32);
    fw::DeviceContext dc(&probe);
    dc.SelectFont(displayFont_);
    displayHeight_ = dc.GetTextExtent("T").cy + 4;
    enterBitmap_ = MakeEnterBitmap();
}

// The button size comes from the average letter width: 52 letters, rounded to nearest by the +26.
// For example, avg 7 gives a width of 28, and height 13 with leading 3 gives 14 * 16 / 8 = 28.
void CGXBCalculator::Layout() {
    QImage probe(1, 1, QImage::Format_ARGB32);
    fw::DeviceContext dc(&probe);
    dc.SelectFont(buttonFont_);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int avg = (dc.GetTextExtent(letters).cx + 26) / 52;
    const fw::TextMetrics tm = dc.GetTextMetrics();
    buttonWidth_ = 16 * avg / 4;
    buttonHeight_ = 14 * (tm.height + tm.externalLeading) / 8;

    // The display-line style leaves room above the display for the raised line Draw puts 4 to 2
    // pixels above it; with marginV_ 1 the display starts at y 8 instead of 1.
    const int top = (calcStyle_ & kStyleDisplayLine) ? 2 * marginV_ + 6 : marginV_;
    displayRect_ = {marginLeft_, top, marginLeft_, top + displayHeight_};
    int x = marginLeft_;
    int y = top + displayHeight_ + rowGap_;
    int widest = 0;
    int lowest = y;
    bool first = true;
    // A kNewRow button returns x to the margin and moves y down one button height plus rowGap_;
    // any other button follows its neighbour after columnGap_. The first button does neither.
    for (auto& b : buttons_) {
        if ((b->flags & CGXBCalcBtn::kNewRow) && !first) {
            x = marginLeft_;
            y += buttonHeight_ + rowGap_;
        } else if (!first) {
            x += columnGap_;
        }
        first = false;
        b->rect = {x, y, x + b->columns * buttonWidth_, y + buttonHeight_};
        x = b->rect.right;
        widest = std::max(widest, b->rect.right);
        lowest = std::max(lowest, b->rect.bottom);
    }
    displayRect_.right = widest;
    // The client area repeats the left margin on the right and adds marginV_ below the lowest row.
    clientSize_ = {widest + marginLeft_, lowest + marginV_};

    dc.SelectFont(displayFont_);
    const int sepWidth = dc.GetTextExtent(separator_).cx;
    const int zeroWidth = std::max(1, dc.GetTextExtent("0").cx);
    // This is how many zeros fit beside the separator with 4 pixels to spare, less one. For width
    // 112, separator 4 and zero 7: (112 - 4 - 4) / 7 - 1 = 13. zeroWidth is at least 1, so the
    // division never fails.
    capacity_ = (displayRect_.Width() - sepWidth - 4) / zeroWidth - 1;
    // maxDecimals_ only shrinks here; a later Layout with a wider display does not raise it again.
    maxDecimals_ = std::min(maxDecimals_, capacity_);
}

// Only the top-left of rect is used; the size comes from Layout, plus 4 when the calculator draws
// its own border.
bool CGXBCalculator::Create(unsigned exStyle, unsigned style, unsigned calcStyle,
                            const fw::Rect& rect, QWidget* owner, unsigned id) {
    calcStyle_ = calcStyle;
    // The locale's separator is used unless one is already set; "." is the last resort when both
    // are empty.
    if (separator_.empty())
        separator_ = GetDecimalSeparator();
    if (separator_.empty())
        separator_ = ".";
    // Reset clears kValueBeforeWindow, so the flag and the value from an earlier SetValue are read
    // first, then restored and formatted.
    const bool keepValue = (state_ & kValueBeforeWindow) != 0;
    const double kept = accumulator_;
    Reset();
    if (keepValue) {
        accumulator_ = kept;
        FormatDisplay();
    }
    // With its own border the window drops the system border styles; Draw draws a raised edge, and
    // the content is shifted 2 pixels inside it below.
    if (calcStyle_ & kStyleOwnBorder)
        style &= ~fw::WS_BORDER, exStyle &= ~fw::WS_EX_CLIENTEDGE;
    // Buttons and fonts are built on the first Create only; a second Create reuses them and only
    // lays them out again.
    if (buttons_.empty())
        CreateButtons();
    if (displayHeight_ == 0)
        CreateFonts();
    Layout();
    const int frame = (calcStyle_ & kStyleOwnBorder) ? 4 : 0;
    fw::Rect r{rect.left, rect.top, rect.left + clientSize_.cx + frame,
               rect.top + clientSize_.cy + frame};
    if (frame) {
        for (auto& b : buttons_) b->rect.Offset(2, 2);
        displayRect_.Offset(2, 2);
    }
    // The class-style hook returns 0 here; derived classes can change it.
    SetClassStyle(GetCalcClassStyle());
    return fw::Window::Create(owner, r, id, style, exStyle);
}

// Reset drops any pending operation and entry; without a window the flag lets Create keep this
// value.
void CGXBCalculator::SetValue(double value) {
    Reset();
    accumulator_ = value;
    if (!IsCreated())
        state_ |= kValueBeforeWindow;
    FormatDisplay();
    if (IsCreated())
        Invalidate(false);
}

// Buttons, fonts and separator are untouched; only the arithmetic state returns to its start.
void CGXBCalculator::Reset() {
    state_ &= ~(kError | kValueBeforeWindow);
    accumulator_ = 0;
    pending_ = kNone;
    newEntry_ = true;
    text_.clear();
}

// The display always shows a separator: empty text gives "0." and "12" gives "12." (with "."); the
// error state shows the text from GXExtrasText(20125).
std::string CGXBCalculator::GetDisplayText() const {
    if (state_ & kError)
        return GXExtrasText(20125);
    if (text_.empty())
        return "0" + separator_;
    if (text_.find(separator_) == std::string::npos)
        return text_ + separator_;
    return text_;
}

// The text is rebuilt for strtod as an optional leading minus, digits and at most one "."; with
// "," as separator, "-12,5" reads -12.5 and "12," reads 12. A second separator, a space, no digits
// at all, or an infinite result give none.
std::optional<double> CGXBCalculator::ReadDisplayText(std::string_view text) const {
    const std::string sep = separator_.empty() ? std::string(".") : separator_;
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    std::string number(text.substr(0, i));
    std::size_t digits = 0;
    bool separated = false;
    while (i < text.size()) {
        if (text[i] >= '0' && text[i] <= '9') {
            number += text[i++];
            ++digits;
        } else if (!separated && text.substr(i, sep.size()) == sep) {
            number += '.';  // the run-time library's decimal point
            i += sep.size();
            separated = true;
        } else {
            return std::nullopt;
        }
    }
    const double value = digits == 0 ? 0 : std::strtod(number.c_str(), nullptr);
    if (digits == 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// This prints with up to maxDecimals_ decimals, trims trailing zeros and retries with fewer
// decimals until all digits fit. For 2/3 with capacity_ 13, the first pass gives
// "0.666666666666667" (c 1, b 15, 16 > 13); n becomes 12, and the second pass gives
// "0.666666666667" with 13 digits, which is stored.
void CGXBCalculator::FormatDisplay() {
    const std::string sep = separator_.empty() ? std::string(".") : separator_;
    int n = maxDecimals_;
    for (;;) {
        std::string s = PrintFixed(accumulator_, std::max(0, n));
        const std::size_t point = s.find('.');
        if (point != std::string::npos) {
            s.replace(point, 1, sep);
            const std::size_t after = point + sep.size();
            while (s.size() > after && s.back() == '0') s.pop_back();
        }
        // Values strictly between -1 and 1 may use 16 digits, others 15; capacity_ caps either.
        const int limit = (accumulator_ > -1 && accumulator_ < 1) ? 16 : 15;
        const int d = std::min(capacity_, limit);
        const std::size_t sepAt = s.find(sep);
        const std::size_t intEnd = sepAt == std::string::npos ? s.size() : sepAt;
        // c counts integer digits without the minus sign; b counts the decimals after the
        // separator.
        const int c = static_cast<int>(intEnd) - (s[0] == '-' ? 1 : 0);
        const int b =
            sepAt == std::string::npos ? 0 : static_cast<int>(s.size() - sepAt - sep.size());
        // The integer part alone cannot be shortened, so more than d or 13 integer digits is an
        // error. For example, 1e14 has 15 and sets kError, and text_ keeps its old content.
        if (d < c || c > 13) {
            state_ |= kError;
            return;
        }
        text_ = s;
        if (b + c <= d)
            return;
        // The next pass keeps d - c decimals (never negative, since c <= d); if printf's rounding
        // adds an integer digit, as 9.99 becoming 10, the next pass checks it again.
        n = d - c;
    }
}

// The first key after an operator or result starts a new entry; a 0 into an empty entry is
// dropped, so there are no leading zeros.
void CGXBCalculator::Digit(int digit) {
    if (newEntry_) {
        text_.clear();
        newEntry_ = false;
    }
    if (digit == 0 && text_.empty())
        return;
    std::size_t start = (!text_.empty() && text_[0] == '-') ? 1 : 0;
    const std::size_t sepAt = text_.find(separator_);
    int before = 0;
    int after = 0;
    for (std::size_t i = start; i < text_.size(); ++i) {
        if (text_[i] < '0' || text_[i] > '9')
            continue;
        if (sepAt != std::string::npos && i > sepAt)
            ++after;
        else
            ++before;
    }
    // Digits stop at maxDecimals_ decimals, or at 13 integer digits while there is no separator;
    // the extra key only beeps.
    if ((sepAt != std::string::npos && after >= maxDecimals_) ||
        (sepAt == std::string::npos && before > 12)) {
        GXExtrasBeep();
        return;
    }
    // rfind with position 0 tests whether the text starts with "0"; such text (for example "0,"
    // from Separator) is allowed 16 digits, others 15, capped by capacity_.
    const int room = std::min(capacity_, text_.rfind("0", 0) == 0 ? 16 : 15);
    if (before + after < room)
        text_ += static_cast<char>('0' + digit);
    else
        GXExtrasBeep();
}

// Each entry takes one separator; an empty entry becomes "0" plus the separator.
void CGXBCalculator::Separator() {
    if (newEntry_) {
        text_.clear();
        newEntry_ = false;
    }
    if (text_.find(separator_) != std::string::npos)
        return;
    if (text_.empty())
        text_ = "0";
    text_ += separator_;
}

// A computed result (newEntry_ set) cannot be backspaced into.
void CGXBCalculator::Backspace() {
    if (newEntry_ || text_.empty())
        return;
    // Drops the last character whole, also when the separator is more than one byte.
    const QString q = QString::fromStdString(text_);
    text_ = q.left(q.size() - 1).toStdString();
}

// The operand is whatever text_ holds, typed or the last formatted result; its separator is
// swapped for "." so strtod reads it, and empty text counts as 0.
void CGXBCalculator::Operator(int id) {
    double operand = 0;
    if (!text_.empty()) {
        std::string s = text_;
        const std::size_t at = s.find(separator_);
        if (at != std::string::npos)
            s.replace(at, separator_.size(), ".");
        char* end = nullptr;
        operand = std::strtod(s.c_str(), &end);
        if (end == s.c_str())
            return;
    }
    double result = 0;
    int next = kNone;
    // Percent only works under a pending multiply or divide, and both give operand * accumulator /
    // 100; for example 200 then * then 15 then % gives 30. Any other pending gives 0, and no
    // operation stays pending.
    if (id == kIdPercent) {
        result = (pending_ == kMultiply || pending_ == kDivide) ? operand * accumulator_ * 0.01 : 0;
    } else {
        switch (pending_) {
            case kMultiply:
                result = operand * accumulator_;
                break;
            case kAdd:
                result = operand + accumulator_;
                break;
            case kSubtract:
                result = accumulator_ - operand;
                break;
            case kDivide:
                // Division by zero sets kError and leaves accumulator_ and pending_ as they were;
                // HandleButton then only lets C and CE through.
                if (operand == 0) {
                    state_ |= kError;
                    return;
                }
                result = accumulator_ / operand;
                break;
            default:
                // With nothing pending, the operand simply becomes the accumulator, as for the
                // first number typed.
                result = operand;
        }
        // The operator ids 1 to 4 equal the Op values, so the id is stored directly as the next
        // pending operation; equals leaves none pending.
        next = id == kIdEquals ? kNone : id;
    }
    accumulator_ = result;
    pending_ = next;
    newEntry_ = true;
    FormatDisplay();
}

// A value set before the window exists keeps its text; otherwise the entry empties as well.
void CGXBCalculator::Clear() {
    const bool keepText = (state_ & kValueBeforeWindow) && !IsCreated();
    accumulator_ = 0;
    if (!keepText)
        text_.clear();
    state_ &= ~kError;
    pending_ = kNone;
    newEntry_ = true;
}

// In the error state CE acts as C; otherwise the accumulator and the pending operation survive.
void CGXBCalculator::ClearEntry() {
    if (state_ & kError) {
        Clear();
        return;
    }
    text_.clear();
    newEntry_ = true;
}

// Ids outside 1 to 20 are refused. In the error state every key but C and CE beeps yet counts as
// handled, and only the display area is repainted.
bool CGXBCalculator::HandleButton(int id) {
    if (id < kIdMultiply || id > kIdBackspace)
        return false;
    if ((state_ & kError) && id != kIdClear && id != kIdClearEntry) {
        GXExtrasBeep();
        return true;
    }
    if (id >= kIdDigit0 && id <= kIdDigit9)
        Digit(id - kIdDigit0);
    else if (id == kIdSeparator)
        Separator();
    else if (id == kIdBackspace)
        Backspace();
    else if (id == kIdClear)
        Clear();
    else if (id == kIdClearEntry)
        ClearEntry();
    else
        Operator(id);
    if (IsCreated())
        InvalidateRect(displayRect_, false);
    return true;
}

// --- drawing -------------------------------------------------------------------------------

void CGXBCalculator::Draw(fw::DeviceContext& dc) {
    // Painting order: face, the optional raised border, the optional line just above the display,
    // the sunken display (BF_ADJUST shrinks d inside the edge), the window-coloured fill, the
    // right-aligned text, then every button.
    const fw::Rect client = GetClientRect();
    dc.FillSolidRect(client, fw::GetSysColor(fw::COLOR_BTNFACE));
    fw::Rect frame = client;
    if (calcStyle_ & kStyleOwnBorder)
        dc.DrawEdge(frame, fw::EDGE_RAISED, fw::BF_RECT);
    if (calcStyle_ & kStyleDisplayLine) {
        fw::Rect line{client.left + 2, displayRect_.top - 4, client.right - 2,
                      displayRect_.top - 2};
        dc.DrawEdge(line, fw::BDR_RAISEDINNER, fw::BF_RECT);
    }
    fw::Rect d = displayRect_;
    dc.DrawEdge(d, fw::EDGE_SUNKEN, fw::BF_RECT | fw::BF_ADJUST);
    dc.FillSolidRect(d, fw::GetSysColor(fw::COLOR_WINDOW));
    d.Inflate(-2, 0);
    const fw::LogFont old = dc.SelectFont(displayFont_);
    dc.SetBkMode(fw::TRANSPARENT);
    dc.SetTextColor(fw::GetSysColor(fw::COLOR_WINDOWTEXT));
    dc.DrawText(GetDisplayText(), d, fw::DT_RIGHT | fw::DT_VCENTER | fw::DT_SINGLELINE);
    dc.SelectFont(old);
    for (const auto& b : buttons_) b->Draw(dc, buttonFont_, enterBitmap_);
}

void CGXBCalculator::OnPaint() {
    fw::PaintContext dc(*this);
    // Drawn whole into a memory bitmap first, then copied, so the buttons never flicker.
    const fw::Rect client = GetClientRect();
    // At least 1 by 1, so a zero-sized client still gets a bitmap.
    fw::Bitmap bmp = fw::Bitmap::Create(std::max(1, client.Width()), std::max(1, client.Height()));
    fw::DeviceContext mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectBitmap(bmp);
    Draw(mem);
    mem.Flush();
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, fw::SRCCOPY);
}

// The layout is fixed at Create, so a resize only repaints.
void CGXBCalculator::OnSize(UINT type, int cx, int cy) {
    fw::Window::OnSize(type, cx, cy);
    Invalidate(false);
}

// --- input -----------------------------------------------------------------------------------

CGXBCalcBtn* CGXBCalculator::ButtonAt(fw::Point p) {
    // The first button whose rectangle holds the point, or null.
    for (auto& b : buttons_)
        if (b->rect.Contains(p))
            return b.get();
    return nullptr;
}

void CGXBCalculator::InvalidateButton(const CGXBCalcBtn& b) {
    InvalidateRect(b.rect, false);
}

void CGXBCalculator::OnLButtonDown(UINT, fw::Point p) {
    // The press captures the mouse and records the button's index in pressed_, so moves and the
    // release are tracked against that button even outside it.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (!buttons_[i]->rect.Contains(p))
            continue;
        SetFocus();
        SetCapture();
        state_ |= kCaptured;
        pressed_ = static_cast<int>(i);
        buttons_[i]->flags |= CGXBCalcBtn::kPressed;
        InvalidateButton(*buttons_[i]);
        // The pressed look is painted at once rather than at the next paint.
        UpdateWindow();
        return;
    }
}

// While captured, the button looks pressed only while the pointer is over it; XOR flips the flag
// whenever the two differ.
void CGXBCalculator::OnMouseMove(UINT, fw::Point p) {
    if (!(state_ & kCaptured) || pressed_ < 0)
        return;
    CGXBCalcBtn& b = *buttons_[static_cast<std::size_t>(pressed_)];
    const bool over = b.rect.Contains(p);
    if (over != ((b.flags & CGXBCalcBtn::kPressed) != 0)) {
        b.flags ^= CGXBCalcBtn::kPressed;
        InvalidateButton(b);
    }
}

// Capture and the pressed look are cleared before acting; the button acts only when released over
// itself, so dragging off cancels it.
void CGXBCalculator::OnLButtonUp(UINT, fw::Point p) {
    if (!(state_ & kCaptured) || pressed_ < 0)
        return;
    CGXBCalcBtn& b = *buttons_[static_cast<std::size_t>(pressed_)];
    state_ &= ~kCaptured;
    pressed_ = -1;
    ReleaseCapture();
    b.flags &= ~CGXBCalcBtn::kPressed;
    InvalidateButton(b);
    if (b.rect.Contains(p))
        HandleButton(b.id);
}

// When capture is lost, the press is undone without acting.
void CGXBCalculator::OnCancelMode() {
    if (state_ & kCaptured) {
        state_ &= ~kCaptured;
        if (pressed_ >= 0) {
            buttons_[static_cast<std::size_t>(pressed_)]->flags &= ~CGXBCalcBtn::kPressed;
            InvalidateButton(*buttons_[static_cast<std::size_t>(pressed_)]);
        }
        pressed_ = -1;
        ReleaseCapture();
    }
}

fw::UINT CGXBCalculator::OnGetDlgCode() {
    return fw::DLGC_WANTCHARS | fw::DLGC_WANTARROWS;
}

// Paints the pressed look before the handler runs, then repaints the released look.
void CGXBCalculator::PressButton(CGXBCalcBtn& b) {
    b.flags |= CGXBCalcBtn::kPressed;
    InvalidateButton(b);
    UpdateWindow();
    HandleButton(b.id);
    b.flags &= ~CGXBCalcBtn::kPressed;
    InvalidateButton(b);
}

// The character is lower-cased and looked up in each button's keys in vector order, so "C" and "c"
// both press Clear.
bool CGXBCalculator::OnChar(UINT ch, UINT, UINT) {
    const std::string typed =
        QString::fromStdString(ToUtf8(static_cast<char32_t>(ch))).toLower().toStdString();
    if (typed.empty())
        return false;
    for (auto& b : buttons_) {
        if (b->keys.find(typed) != std::string::npos) {
            PressButton(*b);
            return true;
        }
    }
    return false;
}

// Outside a pop-up, Tab moves the dialog focus; otherwise the first button with a matching virtual
// key is pressed, which is Delete for backspace and Return for Enter.
bool CGXBCalculator::OnKeyDown(UINT vk, UINT, UINT) {
    if (vk == fw::VK_TAB && !IsPopup()) {
        // Tab leaves the calculator for the next control of the dialog (Shift: previous).
        focusNextPrevChild(!fw::IsKeyDown(fw::VK_SHIFT));
        return true;
    }
    for (auto& b : buttons_) {
        if (b->virtualKey != 0 && b->virtualKey == vk) {
            PressButton(*b);
            return true;
        }
    }
    return false;
}

// The Enter bitmap has the button face baked in, so it is rebuilt in the new colours.
fw::LRESULT CGXBCalculator::WindowProc(fw::Message& msg) {
    if (msg.id == fw::WM_SYSCOLORCHANGE) {
        enterBitmap_ = MakeEnterBitmap();
        Invalidate(false);
    }
    return fw::Window::WindowProc(msg);
}
