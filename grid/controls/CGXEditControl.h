// The edit cell control (control id 52512, and the factory's default): the current cell is
// edited in a real framework edit window that lies over the cell while the control is active;
// every other cell is drawn as static text. The window is created once, as a hidden child of
// the grid window, and reused for whichever cell the control is bound to.
//
// Keys that reach the edit window are the grid's first when they move or end the edit (Tab,
// Escape, page keys, function keys, Enter, and arrows at the text's ends); typed characters go
// through the control (OnKeyFilter), which checks the text that would result against the
// length limit (characters, not bytes) and ValidateText before it types them. Derived controls
// (spin, password, hot-spot and mask edits, the combo boxes) override the control side; the
// window side calls back into the control for each message it handles.
#pragma once

#include "framework/controls/Edit.h"
#include "grid/controls/CGXControl.h"

#include <memory>
#include <string>

inline constexpr unsigned GX_IDS_CTRL_EDIT_CONTROL = 52512;
// The user attribute that makes the edit window read right to left ("1").
inline constexpr unsigned GX_IDS_UA_RTLREADING = 52570;

class CGXEditControl;

// The window part of the edit control: a framework edit whose key, mouse and focus messages go
// to its control first.
class CGXEditWnd : public fw::Edit {
public:
    explicit CGXEditWnd(CGXEditControl* control) : control_(control) { RouteInnerMouse(true); }
    // The edit's own handling of a message (what a key nobody took gets).
    fw::LRESULT Default(fw::Message& msg) { return fw::Edit::WindowProc(msg); }

protected:
    fw::LRESULT WindowProc(fw::Message& msg) override;

private:
    CGXEditControl* control_;
};

class CGXEditControl : public CGXStatic {
public:
    static const CGXControlClassInfo kClassInfo;

    CGXEditControl(CGXGridCore* grid, unsigned id);
    ~CGXEditControl() override;
    const CGXControlClassInfo& GetControlClass() const override { return kClassInfo; }

    // The window part (null until the first Init).
    fw::Window* GetWnd() const override;
    const std::type_info* GetWndRuntimeClass() const override { return &typeid(CGXEditWnd); }
    CGXEditWnd* GetEditWnd() const { return m_pWnd.get(); }
    unsigned GetControlId() const { return m_nId; }

    // --- state and binding -----------------------------------------------------------------
    void SetActive(bool active) override;
    bool IsActive() override { return m_bActive; }
    // The edit window's modified flag (FALSE without a window).
    void SetModify(bool modified) override;
    bool GetModify() override;
    // Binds to the cell: creates the window on first use and loads the cell's text into it.
    void Init(ROWCOL row, ROWCOL col) override;
    // Writes a modified text as the cell's value; TRUE when there was nothing to store.
    bool Store() override;

    // --- drawing ---------------------------------------------------------------------------
    // The active current cell shows the window over the cell; other cells draw as static text.
    void Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
              const CGXStyle& style, const CGXStyle* standardStyle) override;
    // Hides the window and moves it out of the way (the focus stays with the grid).
    void Hide() override;

    // --- values ------------------------------------------------------------------------------
    void GetCurrentText(std::string& text) override;
    void SetCurrentText(const std::string& text) override;
    bool GetValue(std::string& text) override;
    void SetValue(const std::string& text) override;
    // While active: the selected part of the window's text (FALSE when nothing is selected, with
    // the whole text); else the current text and FALSE.
    virtual bool GetSelection(std::string& text);
    void GetSelectedText(std::string& text) override { GetSelection(text); }
    // Active: replaces the window's selection (modifying the cell); inactive: the text becomes
    // the cell's value.
    void ReplaceSel(const std::string& text) override;
    // Replaces every occurrence of `find` in the active window's text from the selection on (or
    // in the cell's display text) and stores the result; TRUE when something was replaced.
    bool ReplaceAll(const std::string& find, const std::string& replacement, bool matchCase,
                    ROWCOL row, ROWCOL col) override;
    // The bound active cell: searches the window's text from the selection on (past a match
    // already selected) and selects the match. Another cell: its display text; with `select` a
    // match makes it the current cell and is selected in the window.
    bool FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col, bool repeat,
                  bool select) override;
    // ValidateText of the text that pasting `text` over the selection would give.
    bool ValidatePasteText(const std::string& text) override;
    // A text floats when the cell has a value; an empty cell may be floated over.
    bool CanFloatCell(ROWCOL row, ROWCOL col, const CGXStyle& style, bool floats) override;
    // The clipboard on the window's selection while active (Copy: the base's, with the
    // window's selection as the selected text).
    bool Cut() override;
    bool Paste() override;

    // --- input from the grid (the control not yet active) ------------------------------------
    bool OnGridKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    bool OnGridChar(unsigned ch, unsigned repeat, unsigned flags) override;
    bool OnGridCharText(const std::string& text, unsigned repeat, unsigned flags) override;
    bool LButtonUp(unsigned flags, fw::Point point, unsigned hit) override;
    bool LButtonDblClk(unsigned flags, fw::Point point) override;
    // EN_CHANGE of the window: the cell is modified, its floating text follows the edit, or
    // (when no span changed) the cell grows to fit it.
    bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
    // Ending the edit works the cell's floating text out again.
    bool OnEndEditing() override;

    // --- the window side -----------------------------------------------------------------------
    // Asked for every character typed into the window: TRUE lets the window type it itself.
    virtual bool OnKeyFilter(unsigned ch, unsigned repeat, unsigned flags);
    // Creates the window (hidden) as a child of the grid window with the control id.
    virtual bool CreateEditWnd(fw::DWORD style, const fw::Rect* rect);
    // The window style for the bound cell: alignment and multi-line from the cell's style.
    virtual fw::DWORD CalcEditStyle();
    // The character index under a point of the grid window (-1 when none).
    int CalcCharFromPoint(fw::Point point);
    // Handlers of the window's messages; nonzero: taken (the window does nothing more).
    virtual fw::LRESULT OnEditKeyDown(unsigned key, unsigned repeat, unsigned flags);
    virtual fw::LRESULT OnEditKeyUp(unsigned key, unsigned repeat, unsigned flags);
    virtual fw::LRESULT OnEditChar(unsigned ch, unsigned repeat, unsigned flags);
    // The left button in the window (WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP; the point in
    // the window's client area). A press inside the selection of the active cell picks the
    // selected text up instead of placing the caret; moving it to another place of the text and
    // letting go moves it there (with Ctrl held: copies it); letting go where it was pressed
    // puts the caret at the point. Nonzero: taken (the window does not see it).
    virtual fw::LRESULT OnEditMouse(unsigned message, unsigned flags, fw::Point point);
    // The window's style changed while the cell is edited (WM_STYLECHANGED; `which` is
    // GWL_STYLE or GWL_EXSTYLE): right alignment set, or both alignment bits cleared, stores the
    // cell's horizontal alignment as right or left; right-to-left reading set or cleared stores
    // the "RTL Reading Value" attribute as "1" or "0". Changes the control makes itself while
    // drawing are not stored.
    virtual void OnEditStyleChanged(int which, fw::DWORD before, fw::DWORD after);
    // Keys the window side passes on (WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR): the grid first.
    virtual fw::LRESULT OnEditForwardKey(unsigned message, unsigned key, unsigned repeat,
                                         unsigned flags);

    // The window's selection and text, in characters.
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end);
    std::string GetWindowText() const;
    // Gives the window the cell's maximum length (none: no limit).
    void SetLimitFrom(const CGXStyle& style);

    bool m_bOption = false;         // derived controls read it
    bool m_bRedrawOnly = false;     // only the window's position needs refreshing
    bool m_bReplacing = false;      // ReplaceSel runs for typed text
    bool m_bRtlReading = false;     // the window reads right to left
    bool m_bStylingWnd = false;     // the control itself is changing the window's style
    bool m_bVertScrollBar = false;  // the window always has a vertical scroll bar
    int m_nLimitText = 0;           // the bound cell's maximum length in characters; 0: none
    int m_nLineHeight = 0;
    COLORREF m_rgbBackground = 0xFFFFFF;
    COLORREF m_rgbText = 0;
    unsigned m_nAlignment = 0;   // DT_ flags last given to the window
    std::string m_sPendingText;  // the text a typed character is about to insert
    bool m_bCaretToStart = false;
    // While the text is edited, the cell grows to fit it (its row's height with
    // m_bAutoSizeRows, else its column's width); no control of the library sets it.
    bool m_bAutoSize = false;
    bool m_bAutoSizeRows = false;
    // Dragging the selected text: armed by a press inside the selection, running once the mouse
    // moved beyond the drag distance; the selection it carries, in the window's units.
    bool m_bTextDragArmed = false;
    bool m_bTextDragging = false;
    fw::Point m_ptTextDrag{};
    int m_nTextDragStart = 0;
    int m_nTextDragEnd = 0;

protected:
    // Places the caret (and an empty selection) at a character index; -1: after the last.
    void SetCaret(int index);
    // The window's text with the selection replaced by `text`.
    std::string TextWithSelectionReplaced(const std::string& text) const;
    bool ActivateForEditing();
    // TRUE when the grid's selection holds more than the control's own cell.
    bool SelectionBeyondCell() const;
    // Takes the focus into the window and scrolls the cell into view (or refreshes it).
    void FocusAndShow();
    // Lets the dragged text go at a point of the window (Ctrl: a copy); nothing when the point
    // lies inside the dragged text, outside the window, or the result is refused.
    void DropText(fw::Point point, bool copy);

    unsigned m_nId;
    std::unique_ptr<CGXEditWnd> m_pWnd;
    fw::WindowHandle m_hWnd{};  // the window is gone with its parent when this no longer finds it
};
