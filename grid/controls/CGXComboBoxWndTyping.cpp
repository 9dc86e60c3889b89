// Typing into a combo box's edit part: characters, the caret and selection keys, the clipboard,
// find and replace, and the edit part's own text and selection.
#include "grid/controls/CGXComboBoxWnd.h"

#include "framework/window/VirtualKeys.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXGridCombo.h"
#include "grid/controls/GXComboText.h"
#include "grid/controls/GXUtf8Chars.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXChoiceList.h"
#include "grid/core/GXFindMatch.h"

#include <strings.h>
#include <algorithm>

void CGXComboBoxWnd::TypeText(unsigned key, bool starting) {
    if (key == 8) {
        m_edit.Backspace();  // a whole character, all of its bytes
    } else {
        // The first character typed into a cell that is not being edited replaces its text.
        if (starting)
            m_edit.SetText(std::string());
        m_edit.ReplaceSel(GXUtf8Encode(key));
    }
    TakeEditedText();
}

void CGXComboBoxWnd::TakeEditedText() {
    m_text = m_edit.GetText();
    m_bTextTyped = true;
    m_nSel = FindValue(m_text);
    m_bModified = true;
}

bool CGXComboBoxWnd::BeyondLimit(std::size_t chars, bool starting) const {
    if (m_nLimitText <= 0)
        return false;
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    const int kept = starting ? 0 : m_edit.GetLength() - (end - start);
    return static_cast<std::size_t>(kept) + chars > static_cast<std::size_t>(m_nLimitText);
}

void CGXComboBoxWnd::ShowText(const std::string& text) {
    m_text = text;
    m_edit.SetText(text);
}

bool CGXComboBoxWnd::EditPartKey(unsigned key) {
    const bool shift = fw::IsKeyDown(fw::VK_SHIFT);
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    const int caret = m_edit.GetCaret();
    const int anchor = caret == start ? end : start;
    const auto move = [&](int to) {
        m_edit.SetSel(shift ? anchor : to, to);
        Refresh();
        return true;
    };
    switch (key) {
        case fw::VK_LEFT:
            return move(shift || start == end ? std::max(caret - 1, 0) : start);
        case fw::VK_RIGHT:
            return move(shift || start == end ? std::min(caret + 1, m_edit.GetLength()) : end);
        case fw::VK_HOME:
            return move(0);
        case fw::VK_END:
            return move(m_edit.GetLength());
        case fw::VK_DELETE:
            if (IsReadOnly())
                return true;
            m_edit.Delete();
            TakeEditedText();
            OnModifyCell();
            Refresh();
            return true;
        default:
            return false;
    }
}

void CGXComboBoxWnd::GetSelectedText(std::string& text) {
    if (!m_bActive) {
        GetCurrentText(text);
        return;
    }
    if (m_nIndexBase >= 0 && !m_bValueIsIndex) {
        text = m_nSel < 0 ? std::string() : std::to_string(m_nIndexBase + m_nSel);
        return;
    }
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    if (start == end)
        m_edit.SetSel(start, -1);
    text = m_edit.GetSelText();
    if (start == end)
        m_edit.SetSel(start, start);
}

bool CGXComboBoxWnd::Paste() {
    if (!m_bInit || !m_bActive || IsReadOnly())
        return false;
    const std::optional<std::string> pasted = ClipboardLine();
    if (!pasted)
        return false;
    const std::string& line = *pasted;
    if (!ValidatePasteText(line) || BeyondLimit(GXUtf8CharCount(line), false))
        return true;
    ReplaceSel(line);
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    m_edit.SetSel(end, end);
    return true;
}

void CGXComboBoxWnd::ReplaceSel(const std::string& text) {
    if (!m_bActive) {
        CGXStatic::ReplaceSel(text);
        return;
    }
    if (IsReadOnly())
        return;
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    if (m_bDropDownList) {
        // The list holds its lines only: the replaced text selects the line it names, and a
        // text that names none leaves the choice (and its selection) as it was.
        CGXComboEditPart edited = m_edit;
        edited.ReplaceSel(text);
        const int line = LineOfText(edited.GetText());
        if (line < 0)
            return;
        m_nSel = line;
        ShowText(TextOfLine(line));
        m_bModified = true;
        OnModifyCell();
    } else {
        m_edit.ReplaceSel(text);
        TakeEditedText();
        OnModifyCell();
    }
    // The new text is selected: searching again goes on behind it.
    m_edit.SetSel(start, start + static_cast<int>(GXUtf8CharCount(text)));
    if (m_pList)
        m_pList->SetCurSel(m_nSel);
    Refresh();
}

bool CGXComboBoxWnd::FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col,
                              bool repeat, bool select) {
    const std::u32string wanted = GXFindCompared(find, matchCase);
    if (wanted.empty())
        return false;
    if (!(m_bActive && IsInitFor(row, col))) {
        if (!CGXStatic::FindText(find, matchCase, row, col, repeat, select))
            return false;
        // The cell is the current one now: it is edited with the match selected.
        if (select && IsInitFor(row, col) && StartEdit()) {
            m_edit.SetSel(0, 0);
            FindText(find, matchCase, row, col, false, true);
            Refresh();
        }
        return true;
    }
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    const std::size_t from = static_cast<std::size_t>(repeat ? end : m_edit.GetCaret());
    const std::size_t at = GXFindCompared(m_edit.GetText(), matchCase).find(wanted, from);
    if (at == std::u32string::npos)
        return false;
    if (select) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
        m_edit.SetSel(static_cast<int>(at), static_cast<int>(at + wanted.size()));
        Refresh();
    }
    return true;
}

bool CGXComboBoxWnd::ReplaceAll(const std::string& find, const std::string& replacement,
                                bool matchCase, ROWCOL row, ROWCOL col) {
    // Another cell: its shown text, turned back into a value by this control.
    if (!(m_bActive && IsInitFor(row, col)))
        return CGXStatic::ReplaceAll(find, replacement, matchCase, row, col);
    // The edited cell: the text being edited, not the stored one, is what is replaced.
    const std::u32string wanted = GXFindCompared(find, matchCase);
    std::string shown;
    GetCurrentText(shown);
    const std::vector<std::string> chars = GXSplitUtf8Chars(shown);
    const std::u32string searched = GXFindCompared(shown, matchCase);
    std::string result;
    bool any = false;
    for (std::size_t i = 0; i < chars.size();) {
        if (!wanted.empty() && searched.compare(i, wanted.size(), wanted) == 0) {
            result += replacement;
            i += wanted.size();
            any = true;
        } else {
            result += chars[i++];
        }
    }
    if (!any || IsReadOnly())
        return false;
    CloseDropDown(false);
    SetActive(false);
    m_bModified = false;
    const bool stored = m_pGrid->SetControlTextRowCol(row, col, result, GX_INVALIDATE, nullptr);
    if (!stored && IsInitFor(row, col)) {
        // The cell refuses the replaced text (it names no line): the edit stays open as the
        // user left it, as a cell that refuses its replaced text stays as it was.
        SetActive(true);
        m_bModified = true;
        Refresh();
        return false;
    }
    if (IsInitFor(row, col))
        Init(row, col);
    Refresh();
    return stored;
}

// --- the edit part -------------------------------------------------------------------------------

void CGXComboEditPart::SetText(const std::string& text) {
    chars_ = GXSplitUtf8Chars(text);
    anchor_ = 0;
    caret_ = GetLength();
}

std::string CGXComboEditPart::GetText() const {
    std::string text;
    for (const std::string& c : chars_) text += c;
    return text;
}

void CGXComboEditPart::GetSel(int& start, int& end) const {
    start = std::min(anchor_, caret_);
    end = std::max(anchor_, caret_);
}

void CGXComboEditPart::SetSel(int anchor, int caret) {
    const int length = GetLength();
    anchor_ = anchor < 0 ? length : std::min(anchor, length);
    caret_ = caret < 0 ? length : std::min(caret, length);
}

std::string CGXComboEditPart::GetSelText() const {
    int start = 0, end = 0;
    GetSel(start, end);
    std::string text;
    for (int i = start; i < end; ++i) text += chars_[static_cast<std::size_t>(i)];
    return text;
}

void CGXComboEditPart::ReplaceSel(const std::string& text) {
    int start = 0, end = 0;
    GetSel(start, end);
    const std::vector<std::string> typed = GXSplitUtf8Chars(text);
    chars_.erase(chars_.begin() + start, chars_.begin() + end);
    chars_.insert(chars_.begin() + start, typed.begin(), typed.end());
    anchor_ = caret_ = start + static_cast<int>(typed.size());
}

void CGXComboEditPart::Backspace() {
    int start = 0, end = 0;
    GetSel(start, end);
    if (start == end && start > 0)
        --start;
    anchor_ = start;
    caret_ = end;
    ReplaceSel(std::string());
}

void CGXComboEditPart::Delete() {
    int start = 0, end = 0;
    GetSel(start, end);
    if (start == end && end < GetLength())
        ++end;
    anchor_ = start;
    caret_ = end;
    ReplaceSel(std::string());
}
