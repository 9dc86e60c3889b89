// A rich text cell and the clipboard: copying and cutting the selection as rich text and plain
// text, and pasting either into the edited document.
#include "grid/controls/CGXRichEditCtrl.h"

#include "framework/window/VirtualKeys.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/GXFlagScope.h"

#include <algorithm>

namespace {
// Text positions count UTF-16 units, as the window counts them (GXUtf16Length); paragraphs
// are one apart.

// The part of the text from unit `from` to unit `to`.
std::string Utf16Slice(std::string_view text, int from, int to) {
    std::string out;
    int unit = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (unit >= from && unit < to)
            out.append(text.substr(i, n));
        unit += b >= 0xF0 ? 2 : 1;
        i += n;
    }
    return out;
}

// The paragraphs (and parts of paragraphs) between two text positions, with their formats.
std::vector<fw::RichParagraph> SliceDocument(const std::vector<fw::RichParagraph>& doc, int from,
                                             int to) {
    std::vector<fw::RichParagraph> out;
    int start = 0;
    for (const fw::RichParagraph& p : doc) {
        int length = 0;
        for (const fw::RichRun& run : p.runs) length += GXUtf16Length(run.text);
        const int end = start + length;
        if (end >= from && start <= to) {
            fw::RichParagraph q;
            q.align = p.align;
            int at = start;
            for (const fw::RichRun& run : p.runs) {
                const int units = GXUtf16Length(run.text);
                std::string part = Utf16Slice(run.text, from - at, to - at);
                if (!part.empty())
                    q.runs.push_back({std::move(part), run.format});
                at += units;
            }
            out.push_back(std::move(q));
        }
        start = end + 1;
    }
    return out;
}

int DocumentUnits(const std::vector<fw::RichParagraph>& doc) {
    int units = doc.empty() ? 0 : static_cast<int>(doc.size()) - 1;
    for (const fw::RichParagraph& p : doc)
        for (const fw::RichRun& run : p.runs) units += GXUtf16Length(run.text);
    return units;
}

// Joins two parts of documents: the last paragraph of the first goes on with the first of the
// second (and takes its alignment when it had no text).
void AppendDocument(std::vector<fw::RichParagraph>& doc, std::vector<fw::RichParagraph> more) {
    if (more.empty())
        return;
    if (doc.empty()) {
        doc = std::move(more);
        return;
    }
    fw::RichParagraph& last = doc.back();
    if (last.runs.empty())
        last.align = more.front().align;
    for (fw::RichRun& run : more.front().runs) last.runs.push_back(std::move(run));
    for (std::size_t i = 1; i < more.size(); ++i) doc.push_back(std::move(more[i]));
}
}  // namespace

fw::ClipFormat CGXRichEditCtrl::RichTextFormat() {
    static const fw::ClipFormat format = fw::RegisterClipboardFormat("Rich Text Format");
    return format;
}

bool CGXRichEditCtrl::Copy() {
    if (!m_bInit || !m_pWnd || !m_pGrid->IsCurrentCell(m_nRow, m_nCol))
        return false;
    if (!m_bActive)
        return CGXControl::Copy();  // the grid copies the cell (its value is the document)
    int start = 0, end = 0;
    m_pWnd->GetSel(start, end);
    if (start == end || !CGXControl::Copy())
        return false;
    const std::string rtf =
        GXWriteRichText(FromWindow(SliceDocument(m_pWnd->GetContent(), start, end)));
    std::vector<std::uint8_t> bytes(rtf.begin(), rtf.end());
    bytes.push_back(0);
    fw::Clipboard clip;
    return clip.IsOpen() && clip.SetData(RichTextFormat(), bytes);
}

bool CGXRichEditCtrl::Cut() {
    if (!m_bActive || !m_pWnd)
        return CGXControl::Cut();
    if (IsReadOnly() || !Copy())
        return false;
    ReplaceSel(std::string());
    return true;
}

bool CGXRichEditCtrl::CanPaste() {
    if (!m_bInit || IsReadOnly())
        return false;
    return fw::Clipboard::IsFormatAvailable(RichTextFormat()) || CGXControl::CanPaste();
}

bool CGXRichEditCtrl::Paste() {
    if (!m_bInit || !m_pWnd || IsReadOnly() || fw::Clipboard::IsOpenedByAnyone())
        return false;
    std::optional<std::vector<std::uint8_t>> rtf;
    std::optional<std::string> text;
    {
        fw::Clipboard clip;
        if (!clip.IsOpen())
            return false;
        rtf = clip.GetData(RichTextFormat());
        if (!rtf)
            text = clip.GetText();
    }
    if (!rtf) {
        if (!m_bActive || !text)
            return CGXControl::Paste();
        ReplaceSel(*text);
        return true;
    }
    if (!m_bActive && !Activate())
        return false;
    // The document ends at its first zero byte.
    const auto zero = std::find(rtf->begin(), rtf->end(), std::uint8_t{0});
    const std::string value(rtf->begin(), zero);
    std::vector<fw::RichParagraph> pasted = ToWindow(GXReadRichText(value));
    const int length = DocumentUnits(pasted);
    int start = 0, end = 0;
    m_pWnd->GetSel(start, end);
    const std::vector<fw::RichParagraph> content = m_pWnd->GetContent();
    std::vector<fw::RichParagraph> result = SliceDocument(content, 0, start);
    AppendDocument(result, std::move(pasted));
    AppendDocument(result, SliceDocument(content, end, DocumentUnits(content)));
    {
        GXFlagScope quiet(m_bQuiet, true);
        m_pWnd->SetContent(result);
        m_pWnd->SetSel(start + length, start + length);
    }
    m_pWnd->SetModify(true);
    OnModifyCell();
    Refresh();
    GrowRow();
    return true;
}
