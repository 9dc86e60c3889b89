/*
 * Writes a font's included attributes as seven comma-separated fields and reads such text back
 * into a font. Reading splits on commas and trims spaces from every field except the face name.
 * CGXFont's description members are built on these two functions.
 */
#include "grid/core/GXFontText.h"

#include "grid/core/GXNumberText.h"

#include <algorithm>
#include <vector>

namespace {

// Empty text gives one empty field, and "Arial,,700" gives three with the middle one empty. Text
// with fewer commas gives fewer fields, and the missing ones read as absent.
std::vector<std::string_view> SplitFontFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

std::string_view TrimFontField(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::string GXFontDescription(const CGXFont& font) {
    std::string out;
    if (font.GetIncludeFaceName() && font.GetFaceName())
        out += font.GetFaceName();
    out += ',';
    // The size is cast to int, dropping any fraction. Example: Arial at 10 points and weight 700,
    // with nothing else included, gives "Arial,10,700,,,,".
    if (font.GetIncludeSize())
        out += std::to_string(static_cast<int>(font.GetSize()));
    out += ',';
    if (font.GetIncludeWeight())
        out += std::to_string(font.GetWeight());
    out += ',';
    if (font.GetIncludeItalic())
        out += font.GetItalic() ? '1' : '0';
    out += ',';
    if (font.GetIncludeUnderline())
        out += font.GetUnderline() ? '1' : '0';
    out += ',';
    if (font.GetIncludeStrikeOut())
        out += font.GetStrikeOut() ? '1' : '0';
    out += ',';
    if (font.GetIncludeOrientation())
        out += std::to_string(font.GetOrientation());
    return out;
}

void GXFontSetDescription(CGXFont& font, std::string_view text) {
    font.Reset();
    const std::vector<std::string_view> f = SplitFontFields(text);
    auto field = [&f](std::size_t i) {
        return i < f.size() ? TrimFontField(f[i]) : std::string_view{};
    };
    // The split always yields at least one field, so f[0] exists. The face name is taken as
    // written, spaces included.
    if (!f[0].empty())
        font.SetFaceName(f[0]);
    if (auto s = field(1); !s.empty())
        font.SetSize(GXAtof(s));
    if (auto s = field(2); !s.empty())
        font.SetWeight(static_cast<int>(GXAtol(s)));
    if (auto s = field(3); !s.empty())
        font.SetItalic(GXAtol(s) != 0);
    if (auto s = field(4); !s.empty())
        font.SetUnderline(GXAtol(s) != 0);
    if (auto s = field(5); !s.empty())
        font.SetStrikeOut(GXAtol(s) != 0);
    if (auto s = field(6); !s.empty())
        font.SetOrientation(static_cast<int>(GXAtol(s)));
}

CGXFont GXFontFromDescription(std::string_view text) {
    CGXFont font;
    GXFontSetDescription(font, text);
    return font;
}

CGXFont& CGXFont::SetDescription(std::string_view description) {
    GXFontSetDescription(*this, description);
    return *this;
}

std::string CGXFont::GetDescription() const {
    return GXFontDescription(*this);
}

void CGXFont::GetDescription(char* buffer) const {
    if (!buffer)
        return;
    const std::string text = GXFontDescription(*this);
    // The text is cut to kDescriptionBuffer minus one characters and always ends in a terminating
    // zero.
    const std::size_t n = std::min(text.size(), kDescriptionBuffer - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
}
