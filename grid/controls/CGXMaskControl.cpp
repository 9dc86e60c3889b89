#include "grid/controls/CGXMaskControl.h"

#include "framework/window/VirtualKeys.h"
#include "grid/controls/GXUtf8Chars.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXFindMatch.h"
#include "grid/core/GXFlagScope.h"
#include "grid/core/GXLibraryState.h"

#include <algorithm>
#include <optional>
#include <vector>

const CGXControlClassInfo CGXMaskControl::kClassInfo{"CGXMaskControl", &CGXEditControl::kClassInfo};

namespace {

std::string Attr(const CGXStyle& style, std::uint16_t id) {
    return style.GetIncludeUserAttribute(id) ? style.GetUserAttribute(id).GetValue()
                                             : std::string();
}

// A cell without a mask may hold a value longer than its maximum length (put there by the
// program or read from a file). It is loaded whole, and the limit it is edited under is its own
// length: typing cannot make it longer, and no edit takes away characters the user did not
// delete.
void LoadValue(CGXMaskData& mask, const std::string& value) {
    if (!mask.HasNoMask()) {
        mask.SetInputText(value, -1, false);
        return;
    }
    const int limit = mask.GetMaxLength();
    mask.SetMaxLength(CGXMaskData::kNoLimit);
    mask.SetInputText(value, -1, false);
    mask.SetMaxLength(std::max(limit, mask.GetDataCount()));
}

}  // namespace

CGXMaskControl::CGXMaskControl(CGXGridCore* grid, unsigned controlId, CGXMaskDataClass maskClass)
    : CGXEditControl(grid, controlId) {
    SetMaskDataClass(maskClass ? std::move(maskClass)
                               : [] { return std::make_unique<CGXMaskData>(); });
}

void CGXMaskControl::SetMaskDataClass(CGXMaskDataClass maskClass) {
    if (!maskClass)
        return;
    m_maskClass = std::move(maskClass);
    m_pEditMask = m_maskClass();
    m_pFormatMask = m_maskClass();
}

void CGXMaskControl::AddUserAttributes(CGXStylesMap& map) {
    map.AddUserAttribute(GX_IDS_UA_INPUTMASKVALUE);
    CGXStyle prompt;
    prompt.SetMaxLength(1);
    map.AddUserAttribute(GX_IDS_UA_INPUTPROMPT, &prompt);
}

void CGXMaskControl::InitMaskData(CGXMaskData& mask, const CGXStyle& style) {
    mask.RemoveAll();
    mask.SetPrompt(Attr(style, GX_IDS_UA_INPUTPROMPT), false);
    mask.SetMask(Attr(style, GX_IDS_UA_INPUTMASKVALUE));
    mask.SetMaxLength(CGXMaskData::kNoLimit);
    if (style.GetIncludeMaxLength() && style.GetMaxLength() != 0)
        mask.SetMaxLength(static_cast<int>(style.GetMaxLength()));
}

void CGXMaskControl::SetValue(const std::string& text) {
    if (!m_pWnd || !m_bInit)
        return;
    InitMaskData(*m_pEditMask, GetStyle());
    LoadValue(*m_pEditMask, text);
    std::string shown;
    m_pEditMask->GetDisplayText(shown);
    m_pWnd->SetWindowText(shown);
}

bool CGXMaskControl::GetValue(std::string& text) {
    if (!m_bInit)
        return false;
    m_pEditMask->GetInputText(text, 0, -1, true);
    return true;
}

void CGXMaskControl::GetCurrentText(std::string& text) {
    text.clear();
    if (m_bInit)
        m_pEditMask->GetDisplayText(text);
}

bool CGXMaskControl::GetControlText(std::string& text, ROWCOL, ROWCOL, const std::string* valueText,
                                    const CGXStyle& style) {
    text.clear();
    InitMaskData(*m_pFormatMask, style);
    const std::string value = valueText                 ? *valueText
                              : style.GetIncludeValue() ? style.GetValue()
                                                        : std::string();
    if (value.empty())
        return true;
    if (m_pFormatMask->HasNoMask()) {
        LoadValue(*m_pFormatMask, value);
    } else if (m_pFormatMask->SetInputText(value, -1, false) == -1) {
        return false;
    }
    m_pFormatMask->GetDisplayText(text);
    return true;
}

bool CGXMaskControl::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                               const CGXStyle* style) {
    std::unique_ptr<CGXStyle> composed;
    if (!style) {
        composed = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, composed.get());
        style = composed.get();
    }
    InitMaskData(*m_pFormatMask, *style);
    bool stored =
        m_pFormatMask->SetDisplayText(text, -1, false) != -1 && m_pFormatMask->CheckContents();
    // As input characters, the text must get at least its first character in, as typing it
    // into the cell would: a text of which the mask takes nothing is refused, and the cell
    // keeps its value rather than being emptied.
    if (!stored) {
        const int after = m_pFormatMask->SetInputText(text, -1, false);
        stored = after != -1 && (after > 0 || text.empty());
    }
    if (!stored)
        return false;
    m_pFormatMask->GetInputText(text, 0, -1, true);
    return true;
}

// The value a masked cell stores is the input characters of its mask, in their places: a
// value the mask cuts at a refused character, or one with a literal inside, is not one the cell
// could have stored, even though it shows the part the mask takes.
bool CGXMaskControl::HoldsValue(const std::string& value, ROWCOL, ROWCOL, const CGXStyle& style) {
    if (value.empty())
        return true;
    InitMaskData(*m_pFormatMask, style);
    if (m_pFormatMask->SetInputText(value, -1, false) == -1)
        return false;
    std::string held;
    m_pFormatMask->GetInputText(held, 0, -1, true);
    return held == value;
}

bool CGXMaskControl::OnValidate() {
    if (m_bActive && GetModify() && !m_pEditMask->CheckContents())
        return false;
    return CGXEditControl::OnValidate();
}

bool CGXMaskControl::IsWritable() {
    return m_bInit && !IsReadOnly();
}

void CGXMaskControl::AfterChange(int caret) {
    std::string shown;
    m_pEditMask->GetDisplayText(shown);
    m_pWnd->SetWindowText(shown);
    SetCaret(caret);
    SetModify(true);
    OnModifyCell();
    Relayout();
}

fw::DWORD CGXMaskControl::CalcEditStyle() {
    fw::DWORD style = CGXEditControl::CalcEditStyle();
    if (!m_pWnd || !(style & (fw::ES_CENTER | fw::ES_RIGHT)))
        return style;
    fw::DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectFont(m_pWnd->GetFont());
    const int width = dc.GetTextExtent(GetWindowText()).cx;
    if (width > m_pWnd->GetClientRect().Width() - dc.GetTextMetrics().maxCharWidth)
        style &= ~(fw::ES_CENTER | fw::ES_RIGHT);
    return style;
}

void CGXMaskControl::Relayout() {
    if (!m_pWnd || !m_bActive || m_bRelayout)
        return;
    GXFlagScope guard(m_bRelayout, true);
    const fw::DWORD align = CalcEditStyle() & (fw::ES_CENTER | fw::ES_RIGHT);
    if ((m_pWnd->GetStyle() & (fw::ES_CENTER | fw::ES_RIGHT)) != align)
        m_pWnd->SetAlignment(align);
}

void CGXMaskControl::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                          const CGXStyle& style, const CGXStyle* standardStyle) {
    CGXEditControl::Draw(dc, rect, row, col, style, standardStyle);
    if (IsInitFor(row, col) && m_bActive && !m_pGrid->IsPrinting())
        Relayout();
}

fw::LRESULT CGXMaskControl::OnEditKeyUp(unsigned key, unsigned repeat, unsigned flags) {
    const fw::LRESULT taken = CGXEditControl::OnEditKeyUp(key, repeat, flags);
    if (!taken)
        Relayout();
    return taken;
}

bool CGXMaskControl::OnGridCharText(const std::string& text, unsigned repeat, unsigned flags) {
    if (!m_pWnd || !IsWritable())
        return false;
    if (m_bActive)
        return OnEditChar(GXUtf8Decode(text), repeat, flags) != 0;
    const int first = m_pEditMask->NextInputPos(-1);
    std::string ch = text;
    if (first < 0 || !m_pEditMask->AcceptsChar(first, ch) || !OnStartEditing())
        return false;
    // Typing into a cell that is not being edited replaces its value.
    SetActive(true);
    m_pEditMask->FillWithPrompts();
    int next = first + 1;
    m_pEditMask->InsertChar(first, ch, next);
    AfterChange(next);
    Refresh();
    return true;
}

bool CGXMaskControl::OnGridKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    if (!m_pWnd || !m_bInit || fw::IsKeyDown(fw::VK_CONTROL))
        return false;
    switch (key) {
        case fw::VK_END:
        case fw::VK_HOME:
            if (!ActivateForEditing())
                return false;
            // The caret stays on input positions: past the last one a typed character has
            // nowhere to go.
            SetCaret(key == fw::VK_END ? m_pEditMask->InputEndPos(m_pEditMask->GetDataCount())
                                       : std::max(m_pEditMask->NextInputPos(-1), 0));
            FocusAndShow();
            return true;
        case fw::VK_DELETE:
            if (!CGXEditControl::OnGridKeyDown(key, repeat, flags))
                return false;
            // The base emptied the window; the mask must forget the old value as well, or
            // Enter would store it again.
            SetValue(std::string());
            SetModify(true);
            // The editor is empty now: what is typed next fills it from its first position.
            SetCaret(std::max(m_pEditMask->NextInputPos(-1), 0));
            return true;
        default:
            return false;
    }
}

std::string CGXMaskControl::Snapshot(CGXMaskData& mask) {
    std::string shown;
    mask.GetDisplayText(shown);
    return shown;
}

void CGXMaskControl::Restore(CGXMaskData& mask, const std::string& shown) {
    if (mask.SetDisplayText(shown, -1, false) == -1)
        mask.FillWithPrompts();
}

void CGXMaskControl::ReplaceSel(const std::string& text) {
    if (!m_bActive || !m_pWnd || !m_bInit) {
        CGXEditControl::ReplaceSel(text);
        return;
    }
    if (IsReadOnly())
        return;
    int start = 0, end = 0;
    GetSel(start, end);
    // Without a selection the text goes in at the caret, as typing would.
    const int target = m_pEditMask->NextInputPos(start - 1);
    if (target < 0 || (end > start && target >= end)) {
        m_pGrid->Beep();
        return;
    }
    if (end > start)
        m_pEditMask->RemoveRange(end, start);
    const std::string emptied = Snapshot(*m_pEditMask);
    // A display text (with literals) first, then the typed characters alone; characters from
    // "GX_MASKDATA" are typed characters only.
    int caret = m_bRawPaste ? -1 : m_pEditMask->SetDisplayText(text, target, true);
    if (caret == -1 || !m_pEditMask->CheckContents()) {
        Restore(*m_pEditMask, emptied);
        caret = m_pEditMask->SetInputText(text, target, true);
        if (caret == -1 || !m_pEditMask->CheckContents()) {
            Restore(*m_pEditMask, emptied);
            caret = target;
        }
    }
    AfterChange(caret);
}

bool CGXMaskControl::ReplaceAll(const std::string& find, const std::string& replacement,
                                bool matchCase, ROWCOL row, ROWCOL col) {
    if (find.empty())
        return false;
    const bool active = m_bActive && m_pWnd && IsInitFor(row, col);
    // Another cell is worked on in a mask of its own; the edited cell in the edit mask.
    std::unique_ptr<CGXMaskData> own;
    CGXMaskData* mask = m_pEditMask.get();
    if (!active) {
        own = m_maskClass();
        std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, style.get());
        InitMaskData(*own, *style);
        const std::string value = style->GetIncludeValue() ? style->GetValue() : std::string();
        m_pGrid->RecycleStyle(std::move(style));
        if (value.empty())
            return false;  // an empty cell shows nothing to find
        if (!own->HasNoMask() && own->SetInputText(value, -1, false) == -1)
            return false;
        // Whole, as the cell is edited: a replacement keeps what it does not replace.
        LoadValue(*own, value);
        mask = own.get();
    }
    // Each position holds one character, so a match's place in the text is its position.
    const std::u32string shown = GXFindCompared(Snapshot(*mask), matchCase);
    const std::u32string pattern = GXFindCompared(find, matchCase);
    std::vector<int> matches;
    for (std::size_t at = shown.find(pattern); at != std::u32string::npos;
         at = shown.find(pattern, at + pattern.size()))
        matches.push_back(static_cast<int>(at));
    if (matches.empty())
        return false;
    const int length = static_cast<int>(pattern.size());
    const int replacementChars = static_cast<int>(GXSplitUtf8Chars(replacement).size());
    // The replacement went in whole when its characters fill the positions from the match to
    // where storing stopped (as a display text every position, as typed characters the input
    // positions): the mask or the limit may stop it early, and a part of it is no replacement.
    const auto whole = [&](int from, int after, bool inputOnly) {
        if (after == -1 || !mask->CheckContents())
            return false;
        int stored = 0;
        for (int p = from; p < after; ++p)
            if (!inputOnly || !mask->IsLiteralPos(p))
                ++stored;
        return stored == replacementChars;
    };
    bool replaced = false;
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        const std::string before = Snapshot(*mask);
        mask->RemoveRange(*it + length, *it);
        const std::string emptied = Snapshot(*mask);
        bool fits = whole(*it, mask->SetDisplayText(replacement, *it, true), false);
        if (!fits) {
            Restore(*mask, emptied);
            fits = whole(*it, mask->SetInputText(replacement, *it, true), true);
        }
        if (fits)
            replaced = true;
        else
            Restore(*mask, before);
    }
    // No occurrence went in: the cell stays as it was, and nothing was replaced in it.
    if (!replaced)
        return false;
    std::string value;
    mask->GetInputText(value, 0, -1, true);
    if (active) {
        m_pWnd->SetWindowText(Snapshot(*mask));
        SetModify(true);
    }
    m_pGrid->SetValueRange(CGXRange(row, col), value, gxOverride, GX_UPDATENOW);
    return true;
}

fw::LRESULT CGXMaskControl::OnEditChar(unsigned ch, unsigned repeat, unsigned flags) {
    if (ch < 32 || ch == 127 || !IsWritable() || !m_bActive)
        return CGXEditControl::OnEditChar(ch, repeat, flags);
    int start = 0, end = 0;
    GetSel(start, end);
    const int target = m_pEditMask->NextInputPos(start - 1);
    if (target < 0 || (end > start && target >= end)) {
        m_pGrid->Beep();  // nowhere to type: the character is dropped, audibly
        return 1;
    }
    std::string text = GXUtf8Encode(ch);
    if (!m_pEditMask->AcceptsChar(target, text)) {
        OnInvalidChar(text);
        return 1;
    }
    int caret = target + 1;
    if (m_bInsertMode) {
        if (end > target)
            m_pEditMask->RemoveRange(end, target);
        if (!m_pEditMask->InsertChar(target, text, caret))
            return 1;  // the mask is full
    } else {
        if (end > target + 1)
            m_pEditMask->RemoveRange(end, target + 1);
        m_pEditMask->SetDisplayText(text, target, false);
    }
    AfterChange(caret);
    return 1;
}

fw::LRESULT CGXMaskControl::OnEditKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    if (fw::IsKeyDown(fw::VK_CONTROL))
        return CGXEditControl::OnEditKeyDown(key, repeat, flags);
    int start = 0, end = 0;
    GetSel(start, end);
    CGXMaskData& m = *m_pEditMask;
    const bool sel = end > start;
    switch (key) {
        case fw::VK_BACK: {
            if (!IsWritable())
                break;
            if (sel) {
                m.RemoveRange(end, start);
                AfterChange(std::max(m.NextInputPos(start - 1), start));
            } else if (const int p = m.PrevInputPos(start); p >= 0) {
                m.RemoveRange(start, p);
                AfterChange(p);
            }
            return 1;
        }
        case fw::VK_DELETE: {
            if (!IsWritable())
                break;
            if (sel && fw::IsKeyDown(fw::VK_SHIFT)) {
                Cut();  // the selected characters go to the clipboard
                return 1;
            }
            if (sel) {
                m.RemoveRange(end, start);
            } else {
                const int p = m.NextInputPos(start);
                if (p == -1)
                    m.RemoveRange(start + 1, start);
                else if (p > start && p <= m.GetDataCount())
                    m.RemoveRange(p, start);
            }
            AfterChange(start);
            return 1;
        }
        case fw::VK_HOME:
            if (!fw::IsKeyDown(fw::VK_SHIFT)) {
                SetCaret(std::max(m.NextInputPos(-1), 0));
                return 1;
            }
            break;
        case fw::VK_END:
            if (!fw::IsKeyDown(fw::VK_SHIFT)) {
                SetCaret(m.InputEndPos(m.GetDataCount()));
                return 1;
            }
            break;
        case fw::VK_LEFT:
            if (!fw::IsKeyDown(fw::VK_SHIFT) && (sel || start > 0)) {
                const int p = m.PrevInputPos(sel ? start + 1 : start);
                if (p >= 0)
                    SetCaret(p);
                return 1;
            }
            break;
        case fw::VK_RIGHT:
            if (!fw::IsKeyDown(fw::VK_SHIFT) && (sel || start < m.GetDataCount())) {
                const int p = m.NextInputPos(sel ? end - 1 : start);
                SetCaret(p >= 0 ? p : m.InputEndPos(m.GetDataCount()));
                return 1;
            }
            break;
        case fw::VK_INSERT:
            if (!fw::IsKeyDown(fw::VK_SHIFT))
                m_bInsertMode = !m_bInsertMode;
            break;
        default:
            break;
    }
    return CGXEditControl::OnEditKeyDown(key, repeat, flags);
}

void CGXMaskControl::SetCurrentText(const std::string& text) {
    if (!m_bInit || !m_pWnd || !ActivateForEditing() || !ValidateText(text))
        return;
    m_pEditMask->SetDisplayText(text, -1, false);
    m_pWnd->SetWindowText(Snapshot(*m_pEditMask));
    SetModify(true);
    OnModifyCell();
}

fw::ClipFormat CGXMaskControl::MaskDataFormat() {
    static const fw::ClipFormat format = fw::RegisterClipboardFormat("GX_MASKDATA");
    return format;
}

bool CGXMaskControl::GridStylesOnClipboard() const {
    const CGXGridParam* param = m_pGrid->GetParam();
    const unsigned styles = GXGetLibraryState().m_nClipboardFormat;
    return param && param->m_bDirectCutPaste && styles && fw::Clipboard::IsFormatAvailable(styles);
}

bool CGXMaskControl::Copy() {
    if (!m_bInit || !m_pGrid->IsCurrentCell(m_nRow, m_nCol))
        return false;
    std::string typed;
    if (m_bActive) {
        int start = 0, end = 0;
        GetSel(start, end);
        if (end > start)
            m_pEditMask->GetInputText(typed, start, end - 1, false);
    } else {
        m_pEditMask->GetInputText(typed, 0, -1, true);
        if (!CGXEditControl::Copy())  // the grid copies the cell
            return false;
    }
    std::string shown;
    if (m_bActive)
        GetSelection(shown);  // the whole text shown when nothing is selected
    fw::Clipboard clip;
    if (!clip.IsOpen())
        return false;
    if (m_bActive) {
        clip.Empty();
        clip.SetText(shown);
    }
    if (!typed.empty()) {
        std::vector<std::uint8_t> bytes(typed.begin(), typed.end());
        bytes.push_back(0);
        clip.SetData(MaskDataFormat(), bytes);
    }
    return true;
}

bool CGXMaskControl::Paste() {
    if (GridStylesOnClipboard() || !m_bInit || !m_bActive || IsReadOnly())
        return false;
    std::optional<std::string> text;
    bool raw = false;
    {
        fw::Clipboard clip;
        if (!clip.IsOpen())
            return false;
        if (const auto data = clip.GetData(MaskDataFormat())) {
            text.emplace(data->begin(), std::find(data->begin(), data->end(), 0));
            raw = true;
        } else {
            text = clip.GetText();
        }
    }
    if (!text)
        return false;
    GXFlagScope rawPaste(m_bRawPaste, raw);
    ReplaceSel(*text);
    return true;
}

bool CGXMaskControl::CanPaste() {
    if (m_bInit && m_bActive && !IsReadOnly() && !GridStylesOnClipboard() &&
        fw::Clipboard::IsFormatAvailable(MaskDataFormat()))
        return true;
    return CGXEditControl::CanPaste();
}

void CGXMaskControl::CaretToInputPos() {
    if (!m_bActive || !m_pWnd)
        return;
    int start = 0, end = 0;
    GetSel(start, end);
    if (end > start)
        return;
    const CGXMaskData& m = *m_pEditMask;
    int p = m.NextInputPos(start - 1);
    if (p < 0)
        p = m.PrevInputPos(start);
    p = std::min(std::max(p, 0), m.InputEndPos(m.GetDataCount()));
    if (p != start)
        SetCaret(p);
}

fw::LRESULT CGXMaskControl::OnEditMouse(unsigned message, unsigned, fw::Point point) {
    if (!m_pWnd)
        return 0;
    if (message == fw::WM_LBUTTONDOWN) {
        int start = 0, end = 0;
        m_pWnd->GetSel(start, end);
        const int at = m_pWnd->CharFromPos(point);
        if (!m_bActive || start >= end || at < start || at >= end)
            return 0;  // the window places the caret
        m_pWnd->SetSel(start, end);
        m_pGrid->OnSelectedTextClick(m_nRow, m_nCol);
        if (m_pWnd && m_bActive && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
            m_pWnd->SetSel(at, at);
            m_pWnd->SetFocus();
        }
        return 1;
    }
    if (message == fw::WM_LBUTTONUP)
        CaretToInputPos();
    return 0;
}

bool CGXMaskControl::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    const bool result = CGXEditControl::LButtonUp(flags, point, hit);
    CaretToInputPos();
    return result;
}

bool CGXMaskControl::LButtonDblClk(unsigned flags, fw::Point point) {
    const bool result = CGXEditControl::LButtonDblClk(flags, point);
    CaretToInputPos();
    return result;
}
