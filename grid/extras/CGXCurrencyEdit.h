// Currency cells (control id 52545): the cell stores a plain decimal number with the format's
// fractional digits ("1234.50"); every cell shows it formatted as money by the cell's format (the
// user's locale with the "Currency: ..." user attributes on top). The current cell, once
// editing starts, shows the currency edit window over the cell; the grid keeps the keyboard and
// hands the edit's keys on to it, so Tab, Enter and the arrows at the text's ends still move
// in the grid. Space flips the sign. The number of decimals limits how many integer digits an
// amount may have: a longer amount is refused when the cell is left (with a warning), never cut.
// Character 4 of "Currency: Attributes" gives the window its calculator button: F2 or Alt+Down
// opens the calculator, whose result becomes the cell's amount.
//
// The control lives beside the stand-alone currency edit (grid/extras) and reaches the factory
// through GXRegisterExtrasCellControls.
#pragma once

#include "grid/controls/CGXControlFactory.h"
#include "grid/extras/CGXBCurrencyEdit.h"
#include "grid/extras/CGXBCurrencyFormat.h"
#include "grid/extras/CGXWindowCellControl.h"

#include <memory>
#include <optional>

class CGXStylesMap;

inline constexpr std::uint16_t GX_IDS_UA_CURRENCY_SEPARATORS = 51045;
inline constexpr std::uint16_t GX_IDS_UA_CURRENCY_ATTRIBUTES = 51046;
inline constexpr std::uint16_t GX_IDS_UA_CURRENCY_POSITIVE = 51047;
inline constexpr std::uint16_t GX_IDS_UA_CURRENCY_NEGATIVE = 51048;
inline constexpr std::uint16_t GX_IDS_UA_CURRENCY_DECIMALS = 51049;
inline constexpr std::uint16_t GX_IDS_UA_CURRENCY_FRACTION = 51050;
inline constexpr std::uint16_t GX_IDS_UA_CURRENCY_SYMBOL = 51054;

class CGXCurrencyEdit;

// The currency window of the active cell: a text set into it (the calculator's result, message
// 2019, or WM_SETTEXT) must be an amount and marks the cell modified; a read-only cell refuses it.
class CGXCurrencyCellWnd : public CGXBCurrencyEdit {
public:
    static constexpr fw::UINT kMsgSetText = 2019;
    explicit CGXCurrencyCellWnd(CGXCurrencyEdit* control) : control_(control) {}
    bool forwarding = false;  // the control hands the window a key: the window types it
    // The cell's amount with its sign as stored, a zero's too ("-0.00" shows as negative).
    using CGXBCurrencyEdit::SetAmount;

protected:
    // Keys that reach the window (it has the focus after a click) go the grid's way first, as
    // keys of the grid window: the grid's own keys move or end the edit, the rest come back.
    fw::LRESULT WindowProc(fw::Message& msg) override;
    fw::LRESULT DefWindowProc(fw::Message& msg) override;

private:
    CGXCurrencyEdit* control_;
};

class CGXCurrencyEdit : public CGXWindowCellControl {
public:
    static const CGXControlClassInfo kClassInfo;
    explicit CGXCurrencyEdit(CGXGridCore* grid, unsigned controlId = GX_IDS_CTRL_CURRENCY);
    ~CGXCurrencyEdit() override;
    const CGXControlClassInfo& GetControlClass() const override { return kClassInfo; }

    static void AddUserAttributes(CGXStylesMap& map);
    // The format of a cell: the user's locale, then each present attribute.
    static CGXBCurrencyFormat LoadFormatFromStyle(const CGXStyle& style);
    // The stored form of an amount: "%.<fraction digits>f" in the C locale.
    static std::string StoredText(double value, const CGXBCurrencyFormat& format);
    // FALSE when the amount has more integer digits than the format's number of decimals.
    static bool FitsFormat(double value, const CGXBCurrencyFormat& format);

    void Init(ROWCOL row, ROWCOL col) override;
    // Refuses an amount the format cannot show (too many integer digits).
    bool OnValidate() override;
    void SetValue(const std::string& value) override;
    bool GetControlText(std::string& text, ROWCOL row, ROWCOL col, const std::string* valueText,
                        const CGXStyle& style) override;
    bool ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                   const CGXStyle* style) override;
    // A text put in from outside meets the valid range as the amount it reads as, as typing
    // it does: the shown form ("$2,000.00") is no number until its symbol and grouping are off.
    TextValue ControlTextToValue(ROWCOL row, ROWCOL col, const std::string& text,
                                 const CGXStyle& style, std::string& value) override;
    bool HoldsValue(const std::string& value, ROWCOL row, ROWCOL col,
                    const CGXStyle& style) override;
    void Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
              const CGXStyle& style, const CGXStyle* standardStyle) override;
    bool ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) override;
    // Inactive: a click on the cell activates it (as the grid's activation options allow) with
    // the caret at the clicked character; a double click when the options allow it.
    bool LButtonUp(unsigned flags, fw::Point point, unsigned hit) override;
    bool LButtonDblClk(unsigned flags, fw::Point point) override;
    // Any change the window reports (EN_CHANGE) while active marks the cell modified.
    bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
    // While bound: activates the control and shows the text typed in; an amount it refuses
    // changes nothing.
    void SetCurrentText(const std::string& text) override;
    // A new value of an unmodified current cell rebinds it; a new format is loaded at once.
    bool StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                          int styleType) override;
    // The value as stored.
    void GetValueText(ROWCOL row, ROWCOL col, const CGXStyle& style, std::string& text) override;
    // Finds the text (a leading currency symbol left out) in the active window after its
    // selection, or in another cell's display text; with `select` a match is selected in the
    // window (another cell becomes the current cell and is activated first).
    bool FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col, bool repeat,
                  bool select) override;
    // Active: the window's text with its selection replaced, when that is an amount.
    void ReplaceSel(const std::string& text) override;
    // Replaces the text in the cell (the grid's find feature), or with the whole-amount search
    // on, puts the replacement as the new amount of a cell whose whole amount matches.
    bool ReplaceAll(const std::string& find, const std::string& replacement, bool matchCase,
                    ROWCOL row, ROWCOL col) override;
    // Active: the window's selected text; else the current text.
    void GetSelectedText(std::string& text) override;
    // The window's reaction to a text set into it (see CGXCurrencyCellWnd); FALSE: refused.
    bool OnWndSetText(const char* text);
    // The same for an amount given as a number (the calculator's answer).
    bool OnWndSetAmount(double value);
    // TRUE when the cell's format gives the window the calculator button.
    static bool HasCalculatorButton(const CGXStyle& style);

    CGXBCurrencyEdit* GetWindow() const { return m_pWnd.get(); }
    // Find and replace compare whole amounts ("12" finds $12.40, not $112.00) instead of texts.
    bool m_bWholeAmountSearch = false;
    fw::Window* GetWnd() const override;
    const std::type_info* GetWndRuntimeClass() const override {
        return &typeid(CGXCurrencyCellWnd);
    }

protected:
    fw::Window* CellWindow() const override;
    std::string WindowValue() const override;
    std::string WindowText() const override;

private:
    bool CreateWindows();
    // Loads the cell's format and calculator button into the window.
    void LoadWindowFormat(const CGXStyle& style);

    // Whole-amount search: the whole part of the amount the text reads as in the cell's format
    // (symbol, padding and grouping allowed); none when it is no amount.
    std::optional<long long> WholeAmountOfText(const std::string& text, ROWCOL row, ROWCOL col);
    // The whole part of the cell's amount (the window's while it edits the cell).
    std::optional<long long> WholeAmountOfCell(ROWCOL row, ROWCOL col);

    bool m_bInitInProgress = false;
    ROWCOL m_nLastWholeHitRow = GX_INVALID;  // a repeated search does not report it again
    std::unique_ptr<CGXCurrencyCellWnd> m_pWnd;
};
