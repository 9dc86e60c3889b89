/*
 * Hosts a rich-text editor inside a grid cell. Cell values are serialized rich documents:
 * GXReadRichText and GXWriteRichText read and write them, and ToWindow and FromWindow convert them
 * to and from the window's paragraphs and runs. Two windows are used. m_pWnd, a CGXRichEditWnd, is
 * laid over the current cell while editing and sends its key and character messages back to this
 * control. m_pDrawWnd is hidden and renders inactive cells, measures heights, and applies
 * replacements or formats to other cells' documents. Because m_pDrawWnd is shared, Draw caches
 * what it last loaded in m_sDrawValue and m_bDrawValueSet, and every other user of that window
 * clears m_bDrawValueSet. m_bQuiet is raised around content changes made in code, so OnCommand and
 * GrowRow ignore the change notifications those changes cause.
 */
#include "grid/controls/CGXRichEditCtrl.h"

#include "framework/controls/ControlStyles.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/WindowStyles.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXFlagScope.h"

#include <QString>

#include <algorithm>

// Registers the control's class name with CGXControl's class info as its base.
const CGXControlClassInfo CGXRichEditCtrl::kClassInfo{"CGXRichEditCtrl", &CGXControl::kClassInfo};

namespace {

// The drawing window is created at this rectangle, far outside the grid, and kept hidden; it is
// only used for layout, measuring and Render into a device context.
constexpr fw::Rect kOffScreen{30000, 30000, 30100, 30100};

// Reads the Control key state at the moment of the call. Several key handlers use it to leave Ctrl
// combinations to the grid or to the edit window.
bool CtrlHeld() {
    return fw::IsKeyDown(fw::VK_CONTROL);
}

// Any alignment other than Center or Right maps to Left, so the conversion never fails.
fw::RichAlign ToWindowAlign(GXRichAlign a) {
    return a == GXRichAlign::Center  ? fw::RichAlign::Center
           : a == GXRichAlign::Right ? fw::RichAlign::Right
                                     : fw::RichAlign::Left;
}

// The reverse of ToWindowAlign, with the same fallback to Left.
GXRichAlign FromWindowAlign(fw::RichAlign a) {
    return a == fw::RichAlign::Center  ? GXRichAlign::Center
           : a == fw::RichAlign::Right ? GXRichAlign::Right
                                       : GXRichAlign::Left;
}

// Gives an empty string when the style carries no value, so callers treat "no value" and "empty
// value" the same way.
std::string ValueOf(const CGXStyle& style) {
    return style.GetIncludeValue() ? style.GetValue() : std::string();
}

// The text with the character's text put in place of the selection.
std::string WithSelectionReplaced(const fw::RichEdit& wnd, const std::string& insert) {
    const QString text = QString::fromStdString(wnd.GetWindowText());
    int start = 0, end = 0;
    wnd.GetSel(start, end);
    QString result = text;
    // Example: for window text "abcd" with selection 1..3 and insert "X", the characters "bc" are
    // replaced, giving "aXd".
    result.replace(start, end - start, QString::fromStdString(insert));
    return result.toStdString();
}

// Replaces every match from `from` on in the window's text, each search going on behind the
// replacement before it; answers how many were replaced.
int ReplaceInWindow(fw::RichEdit& wnd, const std::string& find, const std::string& with,
                    bool matchCase, int from) {
    // Precondition: find is not empty. Both callers check this first, because an empty pattern
    // would match at from on every pass.
    const QString pattern = QString::fromStdString(find);
    const auto replacementSize = static_cast<int>(QString::fromStdString(with).size());
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int count = 0;
    for (;;) {
        // The text is read again on every pass because the previous ReplaceSel changed it.
        const QString text = QString::fromStdString(wnd.GetWindowText());
        const auto at = static_cast<int>(text.indexOf(pattern, from, cs));
        if (at < 0)
            return count;
        wnd.SetSel(at, at + static_cast<int>(pattern.size()));
        wnd.ReplaceSel(with);
        // The search resumes after the inserted text, so the replacement itself is never matched
        // again. Example: replacing "a" by "aa" in "aa" gives "aaaa" and a count of 2.
        from = at + replacementSize;
        ++count;
    }
}

}  // namespace

// --- the window ----------------------------------------------------------------------------------

fw::LRESULT CGXRichEditWnd::WindowProc(fw::Message& msg) {
    // wParam carries the key or character code. lParam carries the repeat count in its low word
    // and the key flags in its high word, as in standard keyboard messages.
    const auto key = static_cast<unsigned>(msg.wParam);
    const auto repeat = static_cast<unsigned>(msg.lParam & 0xFFFF);
    const auto flags = static_cast<unsigned>((msg.lParam >> 16) & 0xFFFF);
    switch (msg.id) {
        case fw::WM_KEYDOWN:
            // Key-down and character messages go to the control, which decides whether the edit
            // window keeps them. The other keyboard messages go straight to the grid. All other
            // messages get default handling.
            return control_->OnEditKeyDown(key, repeat, flags);
        case fw::WM_CHAR:
            return control_->OnEditChar(key, repeat, flags);
        case fw::WM_KEYUP:
        case fw::WM_SYSKEYDOWN:
        case fw::WM_SYSKEYUP:
        case fw::WM_SYSCHAR:
            return control_->OnEditForwardKey(msg.id, key, repeat, flags);
        default:
            return Default(msg);
    }
}

// --- documents
// -------------------------------------------------------------------------------------

std::vector<fw::RichParagraph> CGXRichEditCtrl::ToWindow(const GXRichDocument& doc) {
    // Copies each paragraph's alignment and each run's text and seven format fields. FromWindow
    // mirrors this exactly, so a document round-trips unchanged, except that an unrecognized
    // alignment becomes Left.
    std::vector<fw::RichParagraph> out;
    for (const GXRichParagraph& p : doc.paragraphs) {
        fw::RichParagraph q;
        q.align = ToWindowAlign(p.align);
        for (const GXRichRun& r : p.runs) {
            fw::RichCharFormat f;
            f.bold = r.format.bold;
            f.italic = r.format.italic;
            f.underline = r.format.underline;
            f.strikeOut = r.format.strikeOut;
            f.face = r.format.face;
            f.sizeTwips = r.format.sizeTwips;
            f.color = r.format.color;
            q.runs.push_back({r.text, f});
        }
        out.push_back(std::move(q));
    }
    return out;
}

GXRichDocument CGXRichEditCtrl::FromWindow(const std::vector<fw::RichParagraph>& paragraphs) {
    GXRichDocument doc;
    for (const fw::RichParagraph& q : paragraphs) {
        GXRichParagraph p;
        p.align = FromWindowAlign(q.align);
        for (const fw::RichRun& r : q.runs) {
            GXRichCharFormat f;
            f.bold = r.format.bold;
            f.italic = r.format.italic;
            f.underline = r.format.underline;
            f.strikeOut = r.format.strikeOut;
            f.face = r.format.face;
            f.sizeTwips = r.format.sizeTwips;
            f.color = r.format.color;
            p.runs.push_back({r.text, f});
        }
        doc.paragraphs.push_back(std::move(p));
    }
    return doc;
}

// --- the control
// -----------------------------------------------------------------------------------

CGXRichEditCtrl::CGXRichEditCtrl(CGXGridCore* grid) : CGXControl(grid) {}

CGXRichEditCtrl::~CGXRichEditCtrl() = default;

// Idempotent: once m_pWnd exists it returns true without doing anything. Both windows need the
// grid window as parent. If the drawing window cannot be created, the new edit window is destroyed
// with its unique_ptr. Here the two members are only ever assigned together, which is why callers
// that succeed use m_pDrawWnd without checking it.
bool CGXRichEditCtrl::CreateWindows() {
    if (m_pWnd)
        return true;
    fw::Window* grid = m_pGrid->GridWnd();
    if (!grid)
        return false;
    auto wnd = std::make_unique<CGXRichEditWnd>(this);
    if (!wnd->Create(fw::ES_MULTILINE, {0, 0, 10, 10}, grid, GX_IDS_CTRL_RICHEDIT))
        return false;
    // The edit window starts small and hidden. Draw later moves it over the cell and shows it.
    wnd->ShowWindow(fw::SW_HIDE);
    auto draw = std::make_unique<fw::RichEdit>();
    if (!draw->Create(fw::ES_MULTILINE, kOffScreen, grid, 0))
        return false;
    draw->ShowWindow(fw::SW_HIDE);
    m_pWnd = std::move(wnd);
    m_pDrawWnd = std::move(draw);
    return true;
}

// The font is scaled by the grid zoom. When the style has no font, the window keeps whatever
// default font it was given before, which may come from another cell.
void CGXRichEditCtrl::ApplyDefaultFont(fw::RichEdit& wnd, const CGXStyle& style) {
    if (style.GetIncludeFont())
        wnd.SetDefaultFont(style.GetFont().GetLogFontZoomed(m_pGrid->GetZoom()));
}

// Combines the stored document with the cell's style. The cell alignment overrides only paragraphs
// that are Left, which includes any unrecognized alignment. The cell text colour fills only runs
// with automatic colour. Explicit run colours and other alignments win over the cell style.
std::vector<fw::RichParagraph> CGXRichEditCtrl::ToWindowInCell(const std::string& value,
                                                               const CGXStyle& style) {
    std::vector<fw::RichParagraph> paragraphs = ToWindow(GXReadRichText(value));
    fw::RichCharFormat format;
    fw::RichAlign align = fw::RichAlign::Left;
    bool hasAlign = false;
    const unsigned mask = StyleToFormats(style, format, align, hasAlign);
    for (fw::RichParagraph& p : paragraphs) {
        if (hasAlign && p.align == fw::RichAlign::Left)
            p.align = align;
        if (mask & fw::CFM_COLOR) {
            for (fw::RichRun& r : p.runs)
                if (r.format.color == fw::kRichAutoColor)
                    r.format.color = format.color;
        }
    }
    return paragraphs;
}

// Loads the cell's document with m_bQuiet raised, so the load is not seen as a user edit. It then
// selects everything (0, -1) and clears the modify flag, so Store writes only after a real change.
// The row height saved here is the floor GrowRow shrinks back to.
void CGXRichEditCtrl::Init(ROWCOL row, ROWCOL col) {
    CGXControl::Init(row, col);
    FreeStyle(false);
    if (!CreateWindows())
        return;
    const CGXStyle& style = GetStyle();
    GXFlagScope quiet(m_bQuiet, true);
    ApplyDefaultFont(*m_pWnd, style);
    m_pWnd->SetContent(ToWindowInCell(ValueOf(style), style));
    m_pWnd->SetSel(0, -1);
    m_pWnd->SetModify(false);
    m_nRememberedRowHeight = m_bRememberRowHeight ? m_pGrid->GetRowHeight(row) : 0;
}

// The window is hidden before the active flag is cleared and the base state is reset.
void CGXRichEditCtrl::Reset() {
    Hide();
    m_bActive = false;
    CGXControl::Reset();
}

void CGXRichEditCtrl::SetActive(bool active) {
    // The control can only be active while an edit window exists. Any deactivation hides the
    // window.
    m_bActive = active && m_pWnd != nullptr;
    if (!m_bActive)
        Hide();
}

void CGXRichEditCtrl::SetModify(bool modified) {
    if (m_pWnd)
        m_pWnd->SetModify(modified);
}

bool CGXRichEditCtrl::GetModify() {
    return m_pWnd && m_pWnd->GetModify();
}

void CGXRichEditCtrl::Hide() {
    if (m_pWnd)
        HideCellWindow(*m_pWnd);
}

void CGXRichEditCtrl::SetValue(const std::string& value) {
    if (!m_pWnd)
        return;
    GXFlagScope quiet(m_bQuiet, true);
    m_pWnd->SetContent(ToWindow(GXReadRichText(value)));
}

// Returns false before Init. While active, the value is serialized from the edit window's current
// content. Otherwise the value is the stored one from the style.
bool CGXRichEditCtrl::GetValue(std::string& value) {
    if (!m_bInit)
        return false;
    if (m_bActive && m_pWnd)
        value = GXWriteRichText(FromWindow(m_pWnd->GetContent()));
    else
        value = ValueOf(GetStyle());
    return true;
}

bool CGXRichEditCtrl::Store() {
    std::string value;
    // Having no style, no modification, or no value is not a failure, so the method answers true
    // without writing anything.
    if (!m_pStyle || !GetModify() || !GetValue(value))
        return true;
    // The value was already read above, while still active. After SetActive(false), GetValue would
    // return the stored style value instead of the edited document.
    SetActive(false);
    SetModify(false);
    // The document overrides the cell value, and the cell is invalidated for repainting.
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, gxOverride, GX_INVALIDATE);
}

bool CGXRichEditCtrl::GetControlText(std::string& text, ROWCOL, ROWCOL,
                                     const std::string* valueText, const CGXStyle& style) {
    // The cell's plain text comes from the given value text, or else from the style. An empty
    // value gives empty text and a false result.
    const std::string value = valueText ? *valueText : ValueOf(style);
    text = value.empty() ? std::string() : GXRichPlainText(value);
    return !value.empty();
}

void CGXRichEditCtrl::GetCurrentText(std::string& text) {
    text.clear();
    // While editing, the text is the edit window's plain text, not the serialized document.
    if (m_bActive && m_pWnd)
        text = m_pWnd->GetWindowText();
    else if (m_bInit)
        GetControlText(text, m_nRow, m_nCol, nullptr, GetStyle());
}

void CGXRichEditCtrl::GetSelectedText(std::string& text) {
    if (m_bActive && m_pWnd) {
        // An empty selection falls back to the whole text, so a find or copy always gets something
        // to work with while editing.
        text = m_pWnd->GetSelText();
        if (text.empty())
            text = m_pWnd->GetWindowText();
        return;
    }
    GetCurrentText(text);
}

void CGXRichEditCtrl::ReplaceSel(const std::string& text) {
    // When not editing, the base class handles the replacement. In a read-only cell the call is
    // ignored while editing.
    if (!m_bActive || !m_pWnd) {
        CGXControl::ReplaceSel(text);
        return;
    }
    if (IsReadOnly())
        return;
    m_pWnd->ReplaceSel(text);
    // The window is marked modified so that Store writes the change, and the cell is told it was
    // modified.
    m_pWnd->SetModify(true);
    OnModifyCell();
}

bool CGXRichEditCtrl::ReplaceAll(const std::string& find, const std::string& replacement,
                                 bool matchCase, ROWCOL row, ROWCOL col) {
    if (find.empty())
        return false;
    // Editing this cell: replacement starts at the selection start, so text before the caret is
    // left unchanged. The result is stored at once.
    if (m_bActive && m_pWnd && IsInitFor(row, col)) {
        int start = 0, end = 0;
        m_pWnd->GetSel(start, end);
        if (ReplaceInWindow(*m_pWnd, find, replacement, matchCase, start) == 0)
            return false;
        m_pWnd->SetModify(true);
        OnModifyCell();
        Store();
        return true;
    }
    // Any other cell: its composed value is loaded into the drawing window, every match from
    // position 0 is replaced, and the new document is written back with an immediate update.
    std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, style.get());
    const std::string value = ValueOf(*style);
    // Only the value is needed, so the composed style is handed back to the grid right away.
    m_pGrid->RecycleStyle(std::move(style));
    if (value.empty() || !CreateWindows())
        return false;
    m_pDrawWnd->SetContent(ToWindow(GXReadRichText(value)));
    m_bDrawValueSet = false;  // the drawing window now holds another document
    // Finding no match returns false, and the cell is not written.
    if (ReplaceInWindow(*m_pDrawWnd, find, replacement, matchCase, 0) == 0)
        return false;
    m_pGrid->SetValueRange(CGXRange(row, col),
                           GXWriteRichText(FromWindow(m_pDrawWnd->GetContent())), gxOverride,
                           GX_UPDATENOW);
    return true;
}

bool CGXRichEditCtrl::FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col,
                               bool, bool select) {
    if (find.empty())
        return false;
    const QString pattern = QString::fromStdString(find);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto length = static_cast<int>(pattern.size());
    if (m_bActive && m_pWnd && IsInitFor(row, col)) {
        const QString text = QString::fromStdString(m_pWnd->GetWindowText());
        int start = 0, end = 0;
        m_pWnd->GetSel(start, end);
        // When the current selection is exactly a match, the search starts after it, so repeated
        // finds move forward. Example: in "abab" with "ab" at 0..2 selected, the search starts at
        // 2 and finds 2.
        const bool onMatch =
            end - start == length && QStringView(text).mid(start, length).compare(pattern, cs) == 0;
        // Without a match under the selection, the search starts at the selection start, so a
        // match at the caret is found.
        const auto at = static_cast<int>(text.indexOf(pattern, onMatch ? end : start, cs));
        if (at < 0)
            return false;
        if (select) {
            m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
            m_pWnd->SetSel(at, at + length);
        }
        return true;
    }
    std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, style.get());
    const std::string value = ValueOf(*style);
    m_pGrid->RecycleStyle(std::move(style));
    if (value.empty())
        return false;
    // Cells that are not being edited are searched in the plain text of their value, starting from
    // 0.
    const QString plain = QString::fromStdString(GXRichPlainText(value));
    const auto at = static_cast<int>(plain.indexOf(pattern, 0, cs));
    if (at < 0)
        return false;
    if (select) {
        m_pGrid->ScrollCellInView(row, col, GX_UPDATENOW);
        m_pGrid->SetCurrentCell(row, col);
        // With select set, the found cell becomes current and is activated. The match is then
        // selected in the editor at the offset found in the plain text.
        if (IsInitFor(row, col) && Activate()) {
            m_pWnd->SetSel(at, at + length);
            Refresh();
        }
    }
    return true;
}

void CGXRichEditCtrl::SetCurrentText(const std::string& text) {
    // Needs an initialized control with an edit window, text that passes validation, and a
    // successful activation. Otherwise nothing changes.
    if (!m_bInit || !m_pWnd || !ValidateText(text) || !Activate())
        return;
    {
        GXFlagScope quiet(m_bQuiet, true);
        // The plain text is wrapped into a document and replaces the whole content. The quiet
        // scope keeps this load from counting as a user change until the explicit notification
        // below.
        m_pWnd->SetContent(ToWindow(GXReadRichText(GXWrapPlainText(text))));
    }
    m_pWnd->SetModify(true);
    OnModifyCell();
}

bool CGXRichEditCtrl::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                                const CGXStyle* style) {
    std::unique_ptr<CGXStyle> composed;
    if (!style) {
        composed = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, composed.get());
        style = composed.get();
    }
    // A maximum length of 0 means no limit. The limit cuts the plain text before wrapping, so
    // formatting markup never counts toward it.
    if (style->GetIncludeMaxLength() && style->GetMaxLength() != 0)
        text = GXLeftChars(text, style->GetMaxLength());
    text = GXWrapPlainText(text);
    // A style composed here is handed back to the grid. A caller's style is left alone.
    if (composed)
        m_pGrid->RecycleStyle(std::move(composed));
    return true;
}

bool CGXRichEditCtrl::HoldsValue(const std::string& value, ROWCOL, ROWCOL, const CGXStyle&) {
    // Accepts an empty value, a value beginning with '{', or text that GXRichPlainText leaves
    // unchanged.
    return value.empty() || value.front() == '{' || GXRichPlainText(value) == value;
}

CGXControl::TextValue CGXRichEditCtrl::ControlTextToValue(ROWCOL row, ROWCOL col,
                                                          const std::string& text,
                                                          const CGXStyle& style,
                                                          std::string& value) {
    // The length limit applies to the text before it is wrapped, never to the document.
    value = text;
    // The text is stored only if the conversion succeeds and neither the grid nor the cell is
    // read-only.
    const bool taken = ConvertControlTextToValue(value, row, col, &style) &&
                       !m_pGrid->QueryReadOnly() &&
                       !(style.GetIncludeReadOnly() && style.GetReadOnly());
    return taken ? TextValue::Store : TextValue::Refused;
}

void CGXRichEditCtrl::FormatsToStyle(const fw::RichCharFormat& format, unsigned mask, bool hasAlign,
                                     fw::RichAlign align, CGXStyle& style) {
    // The alignment is applied only when the caller says one was read. Right and Center map to
    // their draw flags, and anything else maps to left.
    if (hasAlign)
        style.SetHorizontalAlignment(align == fw::RichAlign::Right    ? fw::DT_RIGHT
                                     : align == fw::RichAlign::Center ? fw::DT_CENTER
                                                                      : fw::DT_LEFT);
    CGXFont font;
    if (mask & fw::CFM_BOLD)
        font.SetWeight(format.bold ? 700 : 400);
    if (mask & fw::CFM_ITALIC)
        font.SetItalic(format.italic);
    if (mask & fw::CFM_STRIKEOUT)
        font.SetStrikeOut(format.strikeOut);
    if (mask & fw::CFM_UNDERLINE)
        font.SetUnderline(format.underline);
    if ((mask & fw::CFM_FACE) && !format.face.empty())
        font.SetFaceName(format.face);
    if ((mask & fw::CFM_SIZE) && format.sizeTwips > 0)
        font.SetSize(format.sizeTwips / 20.0);
    // A font is set only when the mask holds some bit other than colour. A colour-only format
    // therefore leaves the style's font untouched.
    if (mask & ~fw::CFM_COLOR)
        style.SetFont(font, gxOverride);
    // Automatic colour sets no text colour, so the cell keeps its inherited colour.
    if ((mask & fw::CFM_COLOR) && format.color != fw::kRichAutoColor)
        style.SetTextColor(format.color);
}

namespace {
// What a read character format holds: the effects always, face, size and colour when set.
unsigned ReadMask(const fw::RichCharFormat& format) {
    unsigned mask = fw::CFM_BOLD | fw::CFM_ITALIC | fw::CFM_UNDERLINE | fw::CFM_STRIKEOUT;
    if (!format.face.empty())
        mask |= fw::CFM_FACE;
    if (format.sizeTwips > 0)
        mask |= fw::CFM_SIZE;
    if (format.color != fw::kRichAutoColor)
        mask |= fw::CFM_COLOR;
    return mask;
}
}  // namespace

// For the current cell while editing, the base class composes the edited value, and formats are
// read from the edit window's selection. For any other cell, the value is loaded into the drawing
// window and fully selected, so the formats describe the whole document.
bool CGXRichEditCtrl::ComposeCurrentValue(ROWCOL row, ROWCOL col, CGXStyle& style) {
    fw::RichEdit* wnd = nullptr;
    if (IsInitFor(row, col) && m_bActive && m_pWnd && m_pGrid->IsCurrentCell(row, col)) {
        CGXControl::ComposeCurrentValue(row, col, style);  // the edited document
        wnd = m_pWnd.get();
    } else {
        const std::string value = ValueOf(style);
        // A cell with an empty value, or windows that cannot be created, give false and leave the
        // style unchanged.
        if (value.empty() || !CreateWindows())
            return false;
        m_pDrawWnd->SetContent(ToWindow(GXReadRichText(value)));
        m_bDrawValueSet = false;
        m_pDrawWnd->SetSel(0, -1);
        wnd = m_pDrawWnd.get();
    }
    const fw::RichCharFormat format = wnd->GetSelectionCharFormat();
    // The alignment is always written, because a selection always has one.
    FormatsToStyle(format, ReadMask(format), true, wnd->GetSelectionAlignment(), style);
    return true;
}

// Returns a mask of the character formats the style actually specifies. The format is reset first,
// so fields outside the mask hold defaults.
unsigned CGXRichEditCtrl::StyleToFormats(const CGXStyle& style, fw::RichCharFormat& format,
                                         fw::RichAlign& align, bool& hasAlign) {
    unsigned mask = 0;
    format = {};
    hasAlign = style.GetIncludeHorizontalAlignment();
    // Without an alignment in the style, align is Left and hasAlign is false.
    const unsigned h = hasAlign ? style.GetHorizontalAlignment() : fw::DT_LEFT;
    align = h == fw::DT_CENTER  ? fw::RichAlign::Center
            : h == fw::DT_RIGHT ? fw::RichAlign::Right
                                : fw::RichAlign::Left;
    if (style.GetIncludeFont()) {
        const CGXFont& font = style.GetFont();
        if (font.GetIncludeWeight()) {
            mask |= fw::CFM_BOLD;
            // A weight of 700 or more counts as bold.
            format.bold = font.GetWeight() >= 700;
        }
        if (font.GetIncludeItalic()) {
            mask |= fw::CFM_ITALIC;
            format.italic = font.GetItalic();
        }
        if (font.GetIncludeUnderline()) {
            mask |= fw::CFM_UNDERLINE;
            format.underline = font.GetUnderline();
        }
        if (font.GetIncludeStrikeOut()) {
            mask |= fw::CFM_STRIKEOUT;
            format.strikeOut = font.GetStrikeOut();
        }
        if (font.GetIncludeFaceName() && font.GetFaceName()) {
            mask |= fw::CFM_FACE;
            format.face = font.GetFaceName();
        }
        if (font.GetIncludeSize()) {
            mask |= fw::CFM_SIZE;
            // Points are converted to twips with rounding. Example: 11.33 pt gives 226.6 + 0.5,
            // which truncates to 227.
            format.sizeTwips = static_cast<int>(font.GetSize() * 20 + 0.5);
        }
    }
    if (style.GetIncludeTextColor()) {
        mask |= fw::CFM_COLOR;
        // Only the low 24 bits of the text colour are kept.
        format.color = style.GetTextColor() & 0xFFFFFFu;
    }
    return mask;
}

// Splits a style change into two parts. The font, horizontal alignment and text colour become
// formats applied to the rich document. Everything else is stored through the base class with the
// caller's modify type.
bool CGXRichEditCtrl::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                       GXModifyType type, int styleType) {
    // A missing style, and copy or exclude, bypass the split completely.
    if (!style || type == gxCopy || type == gxExclude)
        return CGXControl::StoreStyleRowCol(row, col, style, type, styleType);
    fw::RichCharFormat format;
    fw::RichAlign align = fw::RichAlign::Left;
    bool hasAlign = false;
    const unsigned mask = StyleToFormats(*style, format, align, hasAlign);
    // When the style holds nothing that maps to a format, or the windows are missing, the whole
    // style is stored as given.
    if ((mask == 0 && !hasAlign) || !CreateWindows())
        return CGXControl::StoreStyleRowCol(row, col, style, type, styleType);
    std::unique_ptr<CGXStyle> rest = style->Clone();
    // The remaining style keeps everything except the parts that go into the document.
    rest->SetIncludeFont(false).SetIncludeHorizontalAlignment(false).SetIncludeTextColor(false);
    // Editing this cell: the formats go onto the edit window's selection and count as a user edit.
    // Store writes them later.
    if (IsInitFor(row, col) && m_bActive && m_pGrid->IsCurrentCell(row, col)) {
        m_pWnd->SetCharFormat(format, mask);
        if (hasAlign)
            m_pWnd->SetAlignment(align);
        m_pWnd->SetModify(true);
        OnModifyCell();
    } else {
        std::string value;
        // Any other cell: the style's own value is used when it has one, otherwise the cell's
        // composed value. That document gets the formats in the drawing window and overrides the
        // cell value.
        if (style->GetIncludeValue()) {
            value = style->GetValue();
        } else {
            const std::unique_ptr<CGXStyle> cell = m_pGrid->CreateStyle();
            m_pGrid->ComposeStyleRowCol(row, col, cell.get());
            value = ValueOf(*cell);
        }
        m_pDrawWnd->SetContent(ToWindow(GXReadRichText(value)));
        m_bDrawValueSet = false;
        m_pDrawWnd->SetCharFormat(format, mask, true);
        if (hasAlign)
            m_pDrawWnd->SetAlignment(align, true);
        // The document replaces the value whatever the modify type says of the rest.
        rest->SetIncludeValue(false);
        CGXStyle document;
        document.SetValue(GXWriteRichText(FromWindow(m_pDrawWnd->GetContent())));
        // If storing the document fails, the rest of the style is not stored.
        if (!CGXControl::StoreStyleRowCol(row, col, &document, gxOverride, styleType))
            return false;
    }
    // An empty rest needs no second store and counts as success.
    return rest->IsEmpty() || CGXControl::StoreStyleRowCol(row, col, rest.get(), type, styleType);
}

// --- size and drawing
// ------------------------------------------------------------------------------

fw::Size CGXRichEditCtrl::AddBorders(fw::Size size, const CGXStyle& style) {
    // Adds a horizontal margin of m + m/2, where m is half the frame metric but at least 2. A
    // frame of 8 adds 6, and a frame of 2 adds 3. The grid's own borders are added after that.
    const int m = std::max(2, fw::GetSystemMetrics(fw::SM_CXFRAME) / 2);
    size.cx += m + m / 2;
    return m_pGrid->AddBorders(size, style);
}

fw::Size CGXRichEditCtrl::CalcSize(fw::DeviceContext&, ROWCOL row, ROWCOL col,
                                   const CGXStyle& style, const CGXStyle*, bool) {
    if (!CreateWindows())
        return {0, 0};
    // The width is the cell's inner width, at least 1. The height is what the drawing window needs
    // to lay out the document at that width, plus 1, before borders are added.
    const fw::Rect inner = GetCellRect(row, col, nullptr, &style);
    ApplyDefaultFont(*m_pDrawWnd, style);
    const std::string value = ValueOf(style);
    m_pDrawWnd->SetContent(ToWindow(GXReadRichText(value)));
    m_bDrawValueSet = false;  // the drawing window now holds this value without the cache
    const int width = std::max(1, inner.Width());
    return AddBorders({width, m_pDrawWnd->RequiredHeight(width) + 1}, style);
}

void CGXRichEditCtrl::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                           const CGXStyle& style, const CGXStyle* standardStyle) {
    const fw::Rect inner = GetCellRect(row, col, &rect, &style);
    // Editing this cell on screen: the edit window is laid over the cell with the cell's
    // background, read-only state and length limit, and shown without activation. Printing always
    // takes the rendering path below.
    if (IsInitFor(row, col) && m_bActive && m_pWnd && !m_pGrid->IsPrinting()) {
        GXFlagScope quiet(m_bQuiet, true);
        DrawBackground(dc, rect, style, true);
        m_pWnd->MoveWindow(inner, false);
        m_pWnd->SetBackgroundColor(style.GetInterior().GetColorResolved() & 0xFFFFFFu);
        // Auto-size in the cell style is what lets GrowRow change the row height while typing.
        m_bGrow = style.GetIncludeAutoSize() && style.GetAutoSize();
        if (const bool readOnly = IsReadOnly(); readOnly != m_pWnd->IsReadOnly())
            m_pWnd->SetReadOnly(readOnly);
        m_pWnd->LimitText(style.GetIncludeMaxLength() ? style.GetMaxLength() : 0);
        m_pWnd->ShowWindow(fw::SW_SHOWNA);
        TakeFocusFromGrid(*m_pWnd);
        DrawChildren(dc, rect, row, col, style);
        // The window's area is recorded in the grid's covered rectangles.
        m_pGrid->m_coveredWindowRects.push_back(inner);
        return;
    }
    DrawBackground(dc, rect, style, false);
    const std::string value = ValueOf(style);
    // Cells narrower or lower than 2 pixels, and empty values, get only their background and
    // children.
    if (inner.Width() < 2 || inner.Height() < 2 || value.empty() || !CreateWindows()) {
        DrawChildren(dc, rect, row, col, style);
        return;
    }
    // When the cell has no font of its own, the standard style's font is used as the default font.
    ApplyDefaultFont(*m_pDrawWnd,
                     standardStyle && !style.GetIncludeFont() ? *standardStyle : style);
    // The cell's colour and alignment go into what is drawn, so the cache remembers them too.
    std::string drawn = value;
    // The NUL separators keep the fields apart. Without them, colour 1 with alignment 23 and
    // colour 12 with alignment 3 would both give "123".
    drawn += '\0';
    if (style.GetIncludeTextColor())
        drawn += std::to_string(style.GetTextColor() & 0xFFFFFFu);
    drawn += '\0';
    if (style.GetIncludeHorizontalAlignment())
        drawn += std::to_string(style.GetHorizontalAlignment());
    // The document is reloaded only when the cache is invalid or the value, colour or alignment
    // differ. Other users of the drawing window clear the flag so this check cannot match stale
    // content.
    if (!m_bDrawValueSet || m_sDrawValue != drawn) {
        m_pDrawWnd->SetContent(ToWindowInCell(value, style));
        m_sDrawValue = drawn;
        m_bDrawValueSet = true;
    }
    m_pDrawWnd->SetBackgroundColor(style.GetInterior().GetColorResolved() & 0xFFFFFFu);
    m_pDrawWnd->Render(dc, inner);
    DrawChildren(dc, rect, row, col, style);
}

void CGXRichEditCtrl::GrowRow() {
    // Works only outside quiet scopes, while initialized and active, with auto-size on and the
    // control's cell current.
    if (m_bQuiet || !m_bInit || !m_bActive || !m_bGrow || !m_pWnd ||
        !m_pGrid->IsCurrentCell(m_nRow, m_nCol))
        return;
    // Raised so that row-height changes and scrolling made here are not treated as edits that grow
    // the row again.
    GXFlagScope quiet(m_bQuiet, true);
    const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
    // The needed height is the height the edit window needs at the cell width, with borders added,
    // plus 1.
    const int need =
        AddBorders({inner.Width(), m_pWnd->RequiredHeight(std::max(1, inner.Width()))}, GetStyle())
            .cy +
        1;
    const int height = m_pGrid->GetRowHeight(m_nRow);
    if (need > height) {
        // No higher than the grid shows below the rows above the cell.
        fw::Window* grid = m_pGrid->GridWnd();
        const fw::Rect cell = m_pGrid->CalcRectFromRowCol(m_nRow, m_nCol);
        // Growth is capped at the space from the cell top to the client bottom, minus 1. Example:
        // need 80, height 40, cell top 250, client bottom 300: the limit is 49, so the row becomes
        // 49.
        const int limit = grid ? std::max(0, grid->GetClientRect().bottom - cell.top - 1) : need;
        if (height < limit) {
            m_pGrid->SetRowHeight(m_nRow, m_nRow, std::min(need, limit));
            m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
        }
    } else if (need < height && m_bRememberRowHeight) {
        const int shrunk = std::max(need, m_nRememberedRowHeight);
        if (shrunk < height)
            m_pGrid->SetRowHeight(m_nRow, m_nRow, shrunk);
    }
}

// --- editing -----------------------------------------------------------------------------------

bool CGXRichEditCtrl::Activate() {
    // Already active counts as success. Otherwise an edit window and OnStartEditing's consent are
    // both needed.
    if (m_bActive)
        return true;
    if (!m_pWnd || !OnStartEditing())
        return false;
    SetActive(true);
    return true;
}

bool CGXRichEditCtrl::OnCommand(fw::WPARAM wParam, fw::LPARAM) {
    // Only change notifications from the edit window's ID count as edits, and only while active
    // and not quiet. The method answers false in every case.
    if (m_pWnd && fw::LOWORD(wParam) == GX_IDS_CTRL_RICHEDIT &&
        fw::HIWORD(wParam) == fw::EN_CHANGE && m_bActive && !m_bQuiet) {
        OnModifyCell();
        GrowRow();
    }
    return false;
}

bool CGXRichEditCtrl::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    // The base class sees keys first. Only an initialized, inactive control with a window reacts
    // to them.
    if (CGXControl::ProcessKeys(message, key, repeat, flags))
        return true;
    if (!m_bInit || !m_pWnd || m_bActive)
        return false;
    if (message == fw::WM_KEYDOWN)
        return OnGridKeyDown(key);
    // Printable characters only: codes below 32 and 127 are left alone. The code point is
    // converted to UTF-8 through Qt before it reaches the cell.
    if (message == fw::WM_CHAR && key >= 32 && key != 127) {
        std::string text;
        const auto c = static_cast<char32_t>(key);
        text = QString::fromUcs4(&c, 1).toStdString();
        return OnGridCharText(text);
    }
    return false;
}

bool CGXRichEditCtrl::OnGridKeyDown(unsigned key) {
    // Ctrl combinations are left to the grid.
    if (CtrlHeld())
        return false;
    switch (key) {
        case fw::VK_END:
        case fw::VK_HOME:
            if (!Activate())
                return false;
            // Home or End activates the cell and puts the caret at the start or end of the text.
            m_pWnd->SetSel(key == fw::VK_END ? m_pWnd->GetTextLength() : 0,
                           key == fw::VK_END ? m_pWnd->GetTextLength() : 0);
            break;
        case fw::VK_DELETE:
            // Shift+Delete is left to the grid. Delete clears the whole document only if the cell
            // is writable, OnDeleteCell agrees and activation succeeds.
            if (fw::IsKeyDown(fw::VK_SHIFT) || IsReadOnly() || !OnDeleteCell() || !Activate())
                return false;
            {
                GXFlagScope quiet(m_bQuiet, true);
                m_pWnd->SetContent({});
            }
            m_pWnd->SetModify(true);
            OnModifyCell();
            break;
        default:
            return false;
    }
    // A repaint is forced only when scrolling did not already show the cell.
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW))
        Refresh();
    return true;
}

bool CGXRichEditCtrl::OnGridCharText(const std::string& text) {
    if (IsReadOnly() || !ValidateText(text))
        return false;
    // A character typed on an inactive cell replaces the whole content with that character,
    // starting a new text.
    SetCurrentText(text);
    if (!m_bActive)
        return false;
    // The caret goes to the end, after the typed character.
    m_pWnd->SetSel(m_pWnd->GetTextLength(), m_pWnd->GetTextLength());
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW))
        Refresh();
    return true;
}

bool CGXRichEditCtrl::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    const CGXGridParam* param = m_pGrid->GetParam();
    // Any of the low three bits of m_nActivateCell enables activation on a click. A click made
    // while the right button is held does not activate.
    const bool edits = param && (param->m_nActivateCell & 0x07) && !(flags & fw::MK_RBUTTON);
    if (!m_bInit || !m_pWnd || m_bActive || !edits || !Activate())
        return CGXControl::LButtonUp(flags, point, hit);
    Refresh();
    // After activation, the base class gets the click first. The caret is placed at the click only
    // when the base class does not handle it.
    if (CGXControl::LButtonUp(flags, point, hit))
        return true;
    PlaceCaretAt(point);
    return true;
}

bool CGXRichEditCtrl::LButtonDblClk(unsigned flags, fw::Point point) {
    const CGXGridParam* param = m_pGrid->GetParam();
    // Double-click activation depends on bit 0x08 of m_nActivateCell.
    if (!m_bInit || !m_pWnd || m_bActive || !param || !(param->m_nActivateCell & 0x08) ||
        !Activate())
        return CGXControl::LButtonDblClk(flags, point);
    Refresh();
    if (!CGXControl::LButtonDblClk(flags, point))
        PlaceCaretAt(point);
    return true;
}

void CGXRichEditCtrl::PlaceCaretAt(fw::Point point) {
    // The window is laid out over the cell first: the caret goes where the user clicked in
    // the text as the window shows it.
    const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
    if (fw::Window* grid = m_pGrid->GridWnd())
        grid->UpdateWindow();
    m_pWnd->MoveWindow(inner, false);
    // The click is converted to window-relative coordinates before the character under it is
    // looked up.
    const int at = m_pWnd->CharFromPos({point.x - inner.left, point.y - inner.top});
    m_pWnd->SetSel(at, at);
}

fw::LRESULT CGXRichEditCtrl::OnEditForwardKey(unsigned message, unsigned key, unsigned repeat,
                                              unsigned flags) {
    // Answers 1 when the grid handled the key and 0 otherwise.
    return m_pGrid->ProcessKeys(m_pWnd.get(), message, key, repeat, flags) ? 1 : 0;
}

fw::LRESULT CGXRichEditCtrl::OnEditKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    // Before activation every key goes to the grid.
    if (!m_bActive)
        return OnEditForwardKey(fw::WM_KEYDOWN, key, repeat, flags);
    const bool ctrl = CtrlHeld();
    int start = 0, end = 0;
    m_pWnd->GetSel(start, end);
    // window records whether the key stays with the edit window, which answers 0, or is sent to
    // the grid after the cell is scrolled into view.
    bool window = true;
    switch (key) {
        case fw::VK_ESCAPE:
        case fw::VK_TAB:
        case fw::VK_PRIOR:
        case fw::VK_NEXT:
            window = false;
            break;
        // Enter stays in the window with Ctrl held, or when the cell allows Enter. Otherwise the
        // grid gets it.
        case fw::VK_RETURN:
            window = ctrl || (GetStyle().GetIncludeAllowEnter() && GetStyle().GetAllowEnter());
            break;
        case fw::VK_LEFT:
            // Arrow keys stay in the window while the caret can still move inside the text. At an
            // edge they go to the grid, which moves the current cell. Example: Left with the
            // selection starting at 0 goes to the grid. Ctrl always keeps them in the window.
            window = ctrl || start > 0;
            break;
        case fw::VK_RIGHT:
            window = ctrl || end < m_pWnd->GetTextLength();
            break;
        case fw::VK_UP:
            window = ctrl || m_pWnd->LineFromChar(start) >= 1;
            break;
        case fw::VK_DOWN:
            window = ctrl || m_pWnd->LineFromChar(end) < m_pWnd->GetLineCount() - 1;
            break;
        case fw::VK_INSERT:
            // The clipboard keys go through the control (the document's formats, the cell's
            // limits), not through the window's own clipboard handling.
            if (fw::IsKeyDown(fw::VK_SHIFT)) {
                Paste();
                return 1;
            }
            if (ctrl && start != end) {
                Copy();
                return 1;
            }
            break;
        case fw::VK_DELETE:
            if (fw::IsKeyDown(fw::VK_SHIFT) && start != end) {
                Cut();
                return 1;
            }
            break;
        case 'C':
        case 'V':
        case 'X':
            window = !ctrl;  // the grid's copy, paste and cut
            break;
        default:
            // Function keys go to the grid. All other keys stay in the edit window.
            window = !(key >= fw::VK_F1 && key <= fw::VK_F24);
            break;
    }
    if (window)
        return 0;
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
    return OnEditForwardKey(fw::WM_KEYDOWN, key, repeat, flags);
}

fw::LRESULT CGXRichEditCtrl::OnEditChar(unsigned ch, unsigned repeat, unsigned flags) {
    // Characters arriving while not editing are swallowed with 1.
    if (!m_bInit || !m_bActive)
        return 1;
    // Ctrl+C, Ctrl+V and Ctrl+X: the clipboard with the document's formats.
    if (CtrlHeld() && (ch == 3 || ch == 22 || ch == 24)) {
        if (ch == 3)
            Copy();
        else if (ch == 22)
            Paste();
        else
            Cut();
        return 1;
    }
    // A read-only window swallows every remaining character.
    if (m_pWnd->IsReadOnly())
        return 1;
    if (ch == '\r' && GetStyle().GetIncludeAllowEnter() && GetStyle().GetAllowEnter())
        return 0;  // a new paragraph
    // Among control characters, Enter, Tab and Escape go to the grid. The others are answered 0.
    if (ch < 32 || ch == 127)
        return ch == '\r' || ch == '\t' || ch == 27
                   ? OnEditForwardKey(fw::WM_CHAR, ch, repeat, flags)
                   : 0;
    const auto c = static_cast<char32_t>(ch);
    // The code point is converted to UTF-8, and the text as it would look after typing is
    // validated.
    const std::string typed = QString::fromUcs4(&c, 1).toStdString();
    // A refused character is told and typed all the same: the user sees what was typed, and
    // the cell's validation refuses the text when the edit ends.
    if (!ValidateText(WithSelectionReplaced(*m_pWnd, typed)))
        OnInvalidChar(typed);
    return 0;
}
