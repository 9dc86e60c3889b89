// Masked-edit cells (control id 52535): the edit control with an input mask ("Maskedit: Input
// Mask", prompt "Maskedit: Prompt Char"). The cell stores only the typed characters; the edit
// window and every other cell show the literals and a prompt in each empty position. Typed
// characters go where the mask allows (insert or overwrite, Insert toggles), Backspace and Delete
// move the rest up, Home, End and the arrows move between input positions. A partly invalid
// content keeps the cell current. Without a mask the cell is free input up to MaxLength.
#pragma once

#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/controls/CGXMaskData.h"

class CGXStylesMap;

inline constexpr unsigned GX_IDS_CTRL_MASKEDIT = 52535;
inline constexpr std::uint16_t GX_IDS_UA_INPUTMASKVALUE = 51023;
inline constexpr std::uint16_t GX_IDS_UA_INPUTPROMPT = 51024;

class CGXMaskControl : public CGXEditControl {
public:
    static const CGXControlClassInfo kClassInfo;
    CGXMaskControl(CGXGridCore* grid, unsigned controlId = GX_IDS_CTRL_MASKEDIT,
                   CGXMaskDataClass maskClass = nullptr);
    const CGXControlClassInfo& GetControlClass() const override { return kClassInfo; }
    // The cell's text never runs on over its neighbours.
    bool CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, bool) override { return false; }

    static void AddUserAttributes(CGXStylesMap& map);
    void SetMaskDataClass(CGXMaskDataClass maskClass);
    virtual void InitMaskData(CGXMaskData& mask, const CGXStyle& style);
    CGXMaskData& EditMask() { return *m_pEditMask; }

    void SetValue(const std::string& text) override;
    bool GetValue(std::string& text) override;
    void GetCurrentText(std::string& text) override;
    bool GetControlText(std::string& text, ROWCOL row, ROWCOL col, const std::string* valueText,
                        const CGXStyle& style) override;
    bool ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                   const CGXStyle* style) override;
    bool HoldsValue(const std::string& value, ROWCOL row, ROWCOL col,
                    const CGXStyle& style) override;
    bool OnValidate() override;
    bool OnGridCharText(const std::string& text, unsigned repeat, unsigned flags) override;
    bool OnGridKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    // Pasted, cut and replaced text goes through the mask, so what the window shows is what
    // the cell stores.
    void ReplaceSel(const std::string& text) override;
    // Replaces in what the cell shows, from the last match to the first: the replacement goes
    // in as a display text, else as typed characters; one that fits neither leaves its match
    // as it was (a literal is never typed over). The cell then stores the typed characters.
    bool ReplaceAll(const std::string& find, const std::string& replacement, bool matchCase,
                    ROWCOL row, ROWCOL col) override;
    // The text goes in as a display text (with the literals), as typing would.
    void SetCurrentText(const std::string& text) override;

    // The clipboard carries the typed characters in the "GX_MASKDATA" format next to the text
    // shown: copied while editing, the selected positions' characters (the whole cell's value
    // otherwise, the grid copying the cell as well); pasted, they go in as typed characters
    // alone, a plain text first as a display text.
    static fw::ClipFormat MaskDataFormat();
    bool Copy() override;
    bool Paste() override;
    // Also when only "GX_MASKDATA" is on the clipboard.
    bool CanPaste() override;
    // A click puts the caret on the nearest input position, never past the end of the input.
    bool LButtonUp(unsigned flags, fw::Point point, unsigned hit) override;
    bool LButtonDblClk(unsigned flags, fw::Point point) override;
    // The cell's alignment, but left-aligned while the text shown is wider than the window
    // less one character (the caret stays in sight).
    fw::DWORD CalcEditStyle() override;
    // The active cell's window is laid out again after the cell is drawn.
    void Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
              const CGXStyle& style, const CGXStyle* standardStyle) override;
    fw::LRESULT OnEditKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
    fw::LRESULT OnEditKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    fw::LRESULT OnEditChar(unsigned ch, unsigned repeat, unsigned flags) override;
    // A press inside the selection keeps it and hands the cell to the grid's selected-text
    // click (no text dragging here); a release that leaves no selection puts the caret on the
    // nearest input position.
    fw::LRESULT OnEditMouse(unsigned message, unsigned flags, fw::Point point) override;

private:
    // Gives the window the alignment CalcEditStyle asks for when it has another.
    void Relayout();
    // Rewrites the window from the mask, places the caret and reports the change.
    void AfterChange(int caret);
    bool IsWritable();
    // The mask's data as a display text, and back (restores a failed insertion).
    static std::string Snapshot(CGXMaskData& mask);
    static void Restore(CGXMaskData& mask, const std::string& shown);

    // Moves the caret of the edited cell to the nearest input position.
    void CaretToInputPos();
    // Another grid's styles on the clipboard are pasted by the grid, not into the cell.
    bool GridStylesOnClipboard() const;

    CGXMaskDataClass m_maskClass;
    std::unique_ptr<CGXMaskData> m_pEditMask;
    std::unique_ptr<CGXMaskData> m_pFormatMask;
    bool m_bInsertMode = true;
    bool m_bRelayout = false;  // the re-layout is running
    bool m_bRawPaste = false;  // "GX_MASKDATA" is being pasted: typed characters alone
};
