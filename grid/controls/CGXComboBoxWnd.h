// The combo-window cells: the cell shows its choice and, while it is the current cell, a
// drop-down button; opening it (a click, F4 or Alt+Down) drops the choices below the cell in
// the library's frameless pop-up, which leaves the keyboard with the grid: the list keys are
// handed on to it. A click on a line or Enter chooses it, Escape closes the list and discards
// the edit, a click outside or the focus leaving closes it keeping the choice. The choice
// reaches the grid when the control is stored (the current cell moves on).
//
// CGXComboBoxWnd takes every line of the cell's choice list as a choice: control ids 52528
// ("MFC ComboBox", where typed characters also make a text of their own) and 52529 ("MFC
// DropDownList", where typing selects the next line that begins with the character). The value
// is the chosen line's text, or with an index base its index plus the base.
// CGXTabbedComboBoxWnd (CGXTabbedComboBoxWnd.h) shows lines of tabbed columns.
#pragma once

#include "grid/controls/CGXControl.h"

#include <memory>
#include <string>
#include <vector>

class CGXGridCombo;
class CGXComboListBox;

inline constexpr unsigned GX_IDS_CTRL_CBS_DROPDOWN = 52528;
inline constexpr unsigned GX_IDS_CTRL_CBS_DROPDOWNLIST = 52529;
// The grid window's timer that blinks the caret of an edited combo-window cell.
inline constexpr unsigned GX_CARETBLINK_TIMER = 994;

// The edit part of an editable combo-window cell: its text with a caret and a selection,
// counted in characters. Typed text replaces the selection; Backspace and Delete take the
// selection, else the character before or after the caret.
class CGXComboEditPart {
public:
    // The text, all of it selected.
    void SetText(const std::string& text);
    std::string GetText() const;
    int GetLength() const { return static_cast<int>(chars_.size()); }
    // The selection, start not after end; an empty one is the caret.
    void GetSel(int& start, int& end) const;
    // Selects from `anchor` to `caret` (-1: the end of the text); the caret stays at `caret`.
    void SetSel(int anchor, int caret);
    int GetCaret() const { return caret_; }
    std::string GetSelText() const;
    // The text takes the selection's place, the caret behind it.
    void ReplaceSel(const std::string& text);
    void Backspace();
    void Delete();

private:
    std::vector<std::string> chars_;
    int anchor_ = 0;
    int caret_ = 0;
};

class CGXComboBoxWnd : public CGXStatic {
public:
    static const CGXControlClassInfo kClassInfo;
    static constexpr int kButtonWidth = 16;
    static constexpr int kMaxDroppedRows = 8;

    // `dropDownList`: the choice must be a line; else typed text is a value too. An index base
    // of -1 stores the line's text; otherwise `valueIsIndex` stores the index plus the base.
    CGXComboBoxWnd(CGXGridCore* grid, bool dropDownList, int indexBase = -1,
                   bool valueIsIndex = false);
    ~CGXComboBoxWnd() override;
    const CGXControlClassInfo& GetControlClass() const override { return kClassInfo; }

    void Init(ROWCOL row, ROWCOL col) override;
    void Reset() override;
    // Ending the edit stops the caret's blink and drops a composition not committed.
    void SetActive(bool active) override;
    bool IsActive() override { return m_bActive; }
    void SetModify(bool modified) override { m_bModified = modified; }
    bool GetModify() override { return m_bModified; }
    bool Store() override;
    bool OnValidate() override;
    // The caret's blink; other timers go to the children.
    bool OnTimer(unsigned id) override;
    // While the editable style is edited (a composition on a cell not yet edited starts the
    // edit, as typing does) the composed text is shown in the selection's place, underlined,
    // with the input method's caret; the text itself changes only with what is committed.
    bool OnGridImeComposition(const std::string& preedit, int cursor) override;

    bool GetValue(std::string& value) override;
    void SetValue(const std::string& value) override;
    void GetCurrentText(std::string& text) override;
    // Edits the cell: the editable style takes the text, the drop-down list selects its line.
    void SetCurrentText(const std::string& text) override;
    // An empty text leaves a drop-down list's cell as it is (it has no empty choice).
    TextValue ControlTextToValue(ROWCOL row, ROWCOL col, const std::string& text,
                                 const CGXStyle& style, std::string& value) override;
    bool GetControlText(std::string& text, ROWCOL row, ROWCOL col, const std::string* valueText,
                        const CGXStyle& style) override;
    bool ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                   const CGXStyle* style) override;
    bool ValidateText(const std::string& text) override;

    // A choice keeps to its own cell: it never runs over empty neighbours.
    bool CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, bool) override { return false; }
    fw::Rect GetCellRect(ROWCOL row, ROWCOL col, const fw::Rect* rect = nullptr,
                         const CGXStyle* style = nullptr) override;
    fw::Size AddBorders(fw::Size size, const CGXStyle& style) override;
    // The static text's size, or one line (and a pixel) high and as wide as the widest choice
    // with the button, the larger in each dimension.
    fw::Size CalcSize(fw::DeviceContext& dc, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      const CGXStyle* standardStyle, bool heightOnly) override;
    void Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
              const CGXStyle& style, const CGXStyle* standardStyle) override;

    // A click on the button drops the list down; one elsewhere in the cell, when the grid's
    // activation flags let clicks edit the cell (a double click: the double-click flag while
    // the cell is not yet edited), edits it and drops a drop-down list's lines down.
    bool LButtonUp(unsigned flags, fw::Point point, unsigned hit) override;
    bool LButtonDblClk(unsigned flags, fw::Point point) override;
    // End and Home on the cell not yet edited edit it with the caret behind or before the text.
    bool OnGridKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    // While the editable style is edited the arrow keys move in its edit part: Left at its
    // start, Right at its end (or any arrow with the list closed in the drop-down list style)
    // and Up, Down and the page keys go to the grid unless the arrow keys are kept.
    bool ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) override;
    // A key-down while the cell is current: F4 opens or closes the list, the open list takes
    // the keys that move in it, Enter and Escape; see ProcessKeys for the closed list.
    virtual bool FilterKeyDown(unsigned key, unsigned repeat, unsigned flags);
    // The edit part's selection (to the end of the text without one), or with an index base
    // that stores texts the chosen line's number; a cell not being edited: the shown text.
    void GetSelectedText(std::string& text) override;
    // While edited, the text takes the edit part's selection's place and is selected; else the
    // cell's text is the text.
    void ReplaceSel(const std::string& text) override;
    // While edited, the clipboard's text takes the edit part's selection's place as typed text
    // would (one line), the caret behind it; the grid's paste would store it over the typing.
    bool Paste() override;
    // The edited cell is searched from the caret (from the selection's end when searching
    // again) and a match is selected; another cell is searched in the text it shows and, when
    // a match is shown, becomes the edited current cell with the match selected.
    bool FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col, bool repeat,
                  bool select) override;
    // Every match in the cell's text (the edited text in the edited cell) is replaced and the
    // result stored as the cell's value through the grid.
    bool ReplaceAll(const std::string& find, const std::string& replacement, bool matchCase,
                    ROWCOL row, ROWCOL col) override;
    const CGXComboEditPart& GetEditPart() const { return m_edit; }

    // The arrow and page keys stay in the cell being edited.
    bool m_bKeepArrowKeys = false;
    // A click on the cell drops the list down.
    bool m_bDropOnButton = true;
    // Every cell shows the button; and every cell's text makes room for it unless only the
    // current cell's does.
    bool m_bButtonInEveryCell = false;
    bool m_bButtonOnlyInCurrentCell = true;
    // Fitting a cell's height leaves the text margin above and below the text.
    bool m_bFullHeightEdit = false;
    // The button is only as high as the text (and aligned as the text is), not the cell.
    bool m_bSizeButtonToText = false;
    // The margin around the text: 3 with the library's new look, else 2.
    int m_nTextMargin = 2;
    void OnGridScroll(unsigned message, fw::WPARAM, fw::LPARAM) override;

    void ShowDropDown(bool show);
    bool IsDropDownVisible() const;
    CGXGridCombo* GetDropDown() const { return m_pPopup.get(); }
    CGXComboListBox* GetList() const { return m_pList; }
    int GetCurSel() const { return m_nSel; }
    const std::vector<std::string>& GetItems() const { return m_items; }

protected:
    // The edit part of the active editable cell in the text rectangle: its text, the selection
    // in the highlight colours and, while the grid has the focus, the caret.
    void DrawEditPart(fw::DeviceContext& dc, const fw::Rect& textRect, const CGXStyle& style,
                      const CGXStyle* standardStyle);
    // The choices of the style in list order and the strings the list shows.
    virtual void FillList(const CGXStyle& style);
    // The value a line stores and the text it shows.
    virtual std::string ValueOfLine(int index) const;
    virtual std::string TextOfLine(int index) const;
    // The line a value selects; -1 for none.
    virtual int FindValue(const std::string& value) const;
    // The line whose shown text is the text (any case); -1 for none.
    int LineOfText(const std::string& text) const;
    virtual void DrawListItem(fw::DeviceContext& dc, const fw::Rect& rect, int index,
                              bool selected);
    // Sets up the pop-up before it opens (the tabbed list shows its title bar); answers the
    // height above the lines.
    virtual int PrepareDropDown(const fw::LogFont& font, int textHeight);
    // The width the dropped list needs at least.
    virtual int ListWidth() const;
    enum class ClickAction { None, Edit, Drop };
    // What a click at the point does (`onButton`: on the drop-down button).
    virtual ClickAction ClickDoes(unsigned flags, bool onButton, bool doubleClick);
    void DoClick(ClickAction action);
    void Accept(int index);
    void CloseDropDown(bool keepChoice);
    fw::Rect ButtonRect(const fw::Rect& cell, const CGXStyle& style) const;
    void DrawButton(fw::DeviceContext& dc, const fw::Rect& button, bool pressed);
    void SelectByTyping(const std::string& typed);
    // A character typed into the editable style (Backspace: 8); `starting`: the cell was not
    // being edited, and the character replaces its text.
    virtual void TypeText(unsigned key, bool starting);
    bool StartEdit();
    // The shown text (a line's or a typed one) into the edit part, all of it selected.
    void ShowText(const std::string& text);
    // The edit part's text is now the cell's typed text (the line it names selected).
    void TakeEditedText();
    // TRUE when `chars` characters in the selection's place (the whole text when `starting`)
    // would make the text longer than the cell's maximum length.
    bool BeyondLimit(std::size_t chars, bool starting) const;
    // The caret of the edit part is shown and blinks from now on (when the desktop's carets
    // blink); stopping shows it steady until the edit part is drawn again.
    void RestartCaretBlink();
    void StopCaretBlink();
    // A key of the edited editable style's edit part; TRUE when it was taken.
    bool EditPartKey(unsigned key);

    bool m_bDropDownList;
    int m_nIndexBase;
    bool m_bValueIsIndex;
    bool m_bFillFromChoiceList = true;

    std::vector<std::string> m_lines;  // choice lines in list order
    std::vector<std::string> m_items;  // what the list shows for each
    int m_nItemHeight = 16;
    int m_nSel = -1;
    std::string m_text;          // the editable style's own text (typed or the chosen line's)
    CGXComboEditPart m_edit;     // m_text with the caret and the selection
    bool m_bTextTyped = false;   // m_text was typed rather than chosen
    int m_nLimitText = 0;        // the cell's maximum length in characters; 0: none
    std::string m_sComposition;  // the text an input method composes, not yet committed
    int m_nCompositionCursor = 0;
    bool m_bCaretShown = true;      // the blink's phase
    bool m_bCaretBlinking = false;  // the blink timer runs
    std::string m_sCaretDrawnFor;   // the text and caret last drawn: a change shows the caret
    bool m_bClosedByClick = false;

    std::unique_ptr<CGXGridCombo> m_pPopup;
    CGXComboListBox* m_pList = nullptr;  // owned by the pop-up
};
