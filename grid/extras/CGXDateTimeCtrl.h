// Date-time cells (control ids 52543 with the pop-up calendar button, 52544 without): the cell
// stores an OLE date ("%.13g": days since 30 December 1899, the time as the fraction); every cell
// shows it field by field in the cell's format ("DateTime: Date format type" and "DateTime:
// Custom date format", the user's locale otherwise) through a hidden captive date-time window.
// The current cell, once editing starts, shows the date-time window over the cell and gives it
// the keyboard: digits and letters fill the field, Up and Down change it, Left and Right move
// between fields (at the first or the last they stay: only Tab, Enter, Escape, the page keys
// and the function keys leave the window for the grid), Tab moves between the fields when
// tab-between-fields is on, F4 and Alt+Down open the calendar, Delete empties the cell; Tab,
// Enter, Escape and the page keys go to the grid. Every change the window makes (keys, its spin
// gadget, a date picked in the calendar) marks the cell modified, so that it is stored.
// A text given as a whole (pasted, set, or typed into the grid's own editing) is read as a date
// in the user's locale, or else cut into fields at blanks, line ends and the separators (",")
// that are handed in order to the cell format's fields.
// Lives beside the stand-alone date-time control and reaches the factory through
// GXRegisterExtrasCellControls.
#pragma once

#include "grid/controls/CGXControlFactory.h"
#include "grid/extras/CGXBDateTimeCtrl.h"
#include "grid/extras/CGXWindowCellControl.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGXStylesMap;

inline constexpr std::uint16_t GX_IDS_UA_DATENOEDIT = 51034;
inline constexpr std::uint16_t GX_IDS_UA_DATEMIN = 51035;
inline constexpr std::uint16_t GX_IDS_UA_DATEMAX = 51036;
inline constexpr std::uint16_t GX_IDS_UA_DATEVALIDMODE = 51037;
inline constexpr std::uint16_t GX_IDS_UA_DATEFORMATTYPE = 51038;
inline constexpr std::uint16_t GX_IDS_UA_CUSTOMFORMAT = 51039;
inline constexpr std::uint16_t GX_IDS_UA_FASTINPUT = 51044;
inline constexpr std::uint16_t GX_IDS_UA_FORCENUMERIC = 52571;

class CGXDateTimeCtrl;

// The date-time window of the active cell: changes it makes reach its control, and the keys it
// gets while it has the focus go through the control (the grid's keys to the grid).
class CGXDateTimeCellWnd : public CGXBDateTimeCtrl {
public:
    explicit CGXDateTimeCellWnd(CGXDateTimeCtrl* control) : control_(control) {}
    // Before a change: refused for a read-only cell, else the cell counts as modified.
    bool OnValidate(double value) override;
    // After a change: the control hears of it (OnModifyCell) and the cell is redrawn.
    void NotifyChanged() override;
    // "DateTime: Fast Input": typing a field's last digit moves on to the next field.
    bool GetAutoAdvance() const override { return fastInput_; }
    // The window's own handling of a message (what a key the control passes on gets).
    fw::LRESULT Default(fw::Message& msg) { return CGXBDateTimeCtrl::WindowProc(msg); }
    // Makes the first (last) editable field the current one.
    void SelectFirstField();
    void SelectLastField();
    // Commits digits still being typed into the current field.
    void CommitTyping();
    // TRUE while the current field shows digits typed but not yet committed (it waits for
    // the next digit).
    bool IsTyping() const;
    // The name and the digits of a current field whose typed digits the window would refuse
    // (a day 0, a year 5); empty when none wait or they would be taken.
    std::string RefusedTyping() const;
    bool fastInput_ = true;

protected:
    fw::LRESULT WindowProc(fw::Message& msg) override;
    // Digits the window would refuse stay typed when the focus goes (to the grid the user
    // clicked, say): the cell tells of them as it is left, instead of dropping them unseen.
    void OnKillFocus(fw::Window* next) override;
    // The same when a modal box cancels the window's modes: a pressed button is released.
    void OnCancelMode() override;
    // The focus coming back (after the box that told of them, the Tab that left still down)
    // finds the digits in their field.
    void OnSetFocus(fw::Window* old) override;

private:
    CGXDateTimeCtrl* control_;
};

class CGXDateTimeCtrl : public CGXWindowCellControl {
public:
    static const CGXControlClassInfo kClassInfo;
    CGXDateTimeCtrl(CGXGridCore* grid, unsigned controlId);
    ~CGXDateTimeCtrl() override;
    const CGXControlClassInfo& GetControlClass() const override { return kClassInfo; }

    static void AddUserAttributes(CGXStylesMap& map);
    // Gives a window the cell's format; TRUE when the format shows a date.
    static bool ApplyFormat(CGXBDateTimeCtrl& wnd, const CGXStyle& style);
    // A stored value as an OLE date: a number ("%.13g" or any decimal) and nothing else, or none.
    static std::optional<double> ParseValue(const std::string& value);
    static std::string StoredText(double date);
    // A date, a time or both written in the user's locale's short or long form (a year may have
    // two or four digits); none when the text is no such date.
    std::optional<double> ParseDateText(const std::string& text);
    // A cell's value as a date: a date text (unless the style forces numbers), else a number.
    std::optional<double> DateOfValue(const std::string& value, const CGXStyle& style);
    // The pieces of a text between blanks, line ends, the separator characters and `more`.
    std::vector<std::string> SplitInput(const std::string& text,
                                        const std::string& more = std::string()) const;

    void Init(ROWCOL row, ROWCOL col) override;
    // An empty or unreadable value shows today (at 00:00) in a format with a date, else
    // 30 December 1899 00:00.
    void SetValue(const std::string& value) override;
    // Digits still being typed into a field count before the cell is checked; digits the
    // field cannot take (a day 0, a year 5) keep the cell as it is, typed, and the user is told.
    bool OnValidate() override;
    // A field that waits for its next digit already shows the one typed: the cell counts as
    // modified, so that leaving it stores what it shows.
    bool GetModify() override;
    // Commits digits still being typed, then stores as every window cell does.
    bool Store() override;
    // Makes sure an editable field is the current one.
    bool OnStartEditing() override;
    // Five pixels more than a static cell for the window's own frame.
    fw::Size AddBorders(fw::Size size, const CGXStyle& style) override;
    // The width of all the fields in the cell's format (or the height of the tallest).
    fw::Size CalcSize(fw::DeviceContext& dc, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      const CGXStyle* standardStyle, bool heightOnly) override;
    // A new value of an unmodified current cell rebinds it; a new format is applied at once.
    bool StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                          int styleType) override;
    // The OLE date number of a value that reads as a date ("%f").
    void GetValueText(ROWCOL row, ROWCOL col, const CGXStyle& style, std::string& text) override;
    // Inactive: the click is replayed in the window (the field under it becomes current, a spin
    // or calendar button works at once) when the grid lets a click activate the cell.
    bool LButtonUp(unsigned flags, fw::Point point, unsigned hit) override;
    bool LButtonDblClk(unsigned flags, fw::Point point) override;
    // The whole bound current cell as the grid copies cells (the text it shows), also while
    // one of its fields is being edited; FALSE for any other cell.
    bool Copy() override;
    // The text becomes the cell's value through the grid (a date text or fields of the cell's
    // format); an empty text (a cut) empties the edited cell as Delete does, so that a field
    // typed before is not stored over it when the edit ends.
    void ReplaceSel(const std::string& text) override;
    // A pasted text that holds no field (empty, or only blanks, line ends and separators) is
    // no date: the paste changes nothing and the fields typed so far stay in the window.
    bool ValidatePasteText(const std::string& text) override;
    // The selected field's text; FALSE while inactive or without a field.
    void GetSelectedText(std::string& text) override;
    // Looks for a field that matches the text (a number field by its number, a name field by
    // the start of its name), from the field after the last match in the same cell; with
    // `select` the field is selected in the window (another cell becomes current first).
    bool FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col, bool repeat,
                  bool select) override;
    // Replaces whole fields, never parts of one: a number field whose number is the text, a
    // name field whose name is the text (any case unless asked). The date that results is the
    // cell's new value (the window's, while it edits the cell); a date that does not exist
    // (31 February) leaves the cell as it was.
    bool ReplaceAll(const std::string& find, const std::string& replacement, bool matchCase,
                    ROWCOL row, ROWCOL col) override;
    // The window of the active cell shows the window's focus; the keys below are its handlers.
    fw::LRESULT OnWndKeyDown(unsigned key, unsigned repeat, unsigned flags);
    fw::LRESULT OnWndChar(unsigned ch, unsigned repeat, unsigned flags);
    fw::LRESULT OnWndOtherKey(fw::Message& msg);
    void OnWndChanged();
    bool OnWndBeforeChange();
    // While bound: activates the control and shows the date the text gives (an empty text gives
    // 30 December 1899 00:00); a text that gives no date changes nothing.
    void SetCurrentText(const std::string& text) override;
    // A date text, or fields for the cell's format, as the stored number; FALSE when neither.
    bool ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                   const CGXStyle* style) override;
    // A value the cell holds is a date text it parses or a date number, wholly.
    bool HoldsValue(const std::string& value, ROWCOL row, ROWCOL col,
                    const CGXStyle& style) override;
    bool GetControlText(std::string& text, ROWCOL row, ROWCOL col, const std::string* valueText,
                        const CGXStyle& style) override;
    void Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
              const CGXStyle& style, const CGXStyle* standardStyle) override;
    bool ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) override;

    CGXBDateTimeCtrl* GetWindow() const { return m_pWnd.get(); }
    fw::Window* GetWnd() const override;
    const std::type_info* GetWndRuntimeClass() const override {
        return &typeid(CGXDateTimeCellWnd);
    }

    std::string m_sSeparators = ",";   // besides blanks and line ends, between typed fields
    bool m_bStoreAsNumber = true;      // FALSE: the value is stored as the date's text
    bool m_bTabBetweenFields = false;  // Tab moves between the fields before it leaves the cell
    bool m_bAlwaysShowSpin = false;    // kept for cells drawn without the window
    bool m_bAlwaysShowButton = false;

protected:
    fw::Window* CellWindow() const override;
    std::string WindowValue() const override;
    std::string WindowText() const override;

private:
    // A date as the cell stores it: its number, or its long text while numbers are not stored.
    std::string StoredForm(double date) const;
    bool CreateWindows();
    // The style's range of allowed dates and its validation mode, given to `wnd`.
    void ApplyRange(CGXBDateTimeCtrl& wnd, const CGXStyle& style);
    // The value of a range attribute: a date text or a number; `fallback` when empty or 0.
    double RangeDate(const CGXStyle& style, std::uint16_t id, double fallback);
    // Whether a cell of this style allows `date`: the window's own range check with the
    // style's minimum, maximum and validation mode.
    bool AllowsDate(double date, const CGXStyle& style);
    // Empties the cell (Delete): deactivated, unmodified, stored empty.
    bool ClearCell();
    // Activates the control (when editing may start) and makes the window current on the cell.
    bool ActivateWindow();
    // Lays the window out over the bound cell (for a click replayed in it).
    void PlaceWindow();
    // Hands a key to the window as if it had typed it.
    fw::LRESULT SendToWindow(unsigned message, unsigned key, unsigned repeat, unsigned flags);
    // The date a text gives for a cell of this style: a date text, else its fields.
    std::optional<double> DateFromText(const std::string& text, const CGXStyle& style);
    std::optional<double> DateFromFields(const std::vector<std::string>& fields,
                                         const CGXStyle& style);

    std::unique_ptr<CGXDateTimeCellWnd> m_pWnd;
    std::unique_ptr<CGXBDateTimeCtrl> m_pCaptive;  // formats inactive cells
    bool m_bForceNumber = false;                   // "Force DateTime input as number"
    bool m_bDatePart = false;                      // the bound cell's format shows a date
    // Where the last search matched: its cell, its text and the field to go on from.
    ROWCOL m_nFindRow = GX_INVALID;
    ROWCOL m_nFindCol = GX_INVALID;
    std::string m_sFindText;
    int m_nFindNext = 0;
    // The first field at or after `from` of the window that matches; -1 when none.
    static int FindField(const CGXBDateTimeCtrl& wnd, const std::string& find, bool matchCase,
                         int from);
};
