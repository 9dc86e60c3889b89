// What the drop-down list cells share to read and match their texts: the index a value names,
// a case-blind prefix match, a user attribute's number, a memory context for measuring list
// lines outside drawing, and the size of a choice list's lines.
#pragma once

#include "framework/drawing/DeviceContext.h"
#include "grid/core/CGXDIB.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/GXChoiceList.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// A whole decimal integer (blanks around it allowed); none for anything else or out of range.
inline std::optional<long> GXParseIndex(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0')
        return std::nullopt;
    return v;
}

// TRUE when `text` begins with `prefix`, letters of any case (ASCII) matching.
inline bool GXStartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The number a user attribute of the style holds (0 for a text that is none); `absent` when the
// style has no such attribute.
inline int GXAttrInt(const CGXStyle& style, std::uint16_t id, int absent) {
    if (!style.GetIncludeUserAttribute(id))
        return absent;
    return std::atoi(style.GetUserAttribute(id).GetValue().c_str());
}

// A memory context for measuring texts and bitmaps where no window is drawn on.
struct GXMeasureDC {
    fw::DeviceContext dc;
    GXMeasureDC() { dc.CreateCompatibleDC(nullptr); }
};

// The widest line of a choice list in the context's font (its bitmap where a line names one of
// the grid's bitmaps) and the height of each line added up. `field` >= 0 measures only that tab
// field of each line; `skipTitle` leaves the first line out.
struct GXChoiceExtent {
    int width = 0;
    int height = 0;   // the lines' heights added up
    int tallest = 0;  // the tallest line
};
inline GXChoiceExtent GXMeasureChoiceList(fw::DeviceContext& dc, std::string list, int field = -1,
                                          bool skipTitle = false) {
    GXChoiceExtent e;
    std::string line;
    for (bool first = true, more = !list.empty(); more; first = false) {
        more = GXExtractLine(list, line) != -1 && !list.empty();
        if (first && skipTitle)
            continue;
        const std::string text = field >= 0 ? GXGetTabField(line, field) : line;
        const fw::Dib* bitmap = text.starts_with("#BMP") ? GXGetDIBPool().LookupDIB(text) : nullptr;
        const fw::Size size =
            bitmap ? fw::Size{bitmap->Width(), bitmap->Height()} : dc.GetTextExtent(text);
        e.width = std::max(e.width, static_cast<int>(size.cx));
        e.height += size.cy;
        e.tallest = std::max(e.tallest, static_cast<int>(size.cy));
    }
    return e;
}

// The size a drop-down cell needs: the larger of its text's (`text`) and its own part's. Its own
// part is one line of the cell's font plus `extraHeight` when only the height is asked, else,
// when its list fills the cell, the widest choice; the control adds its borders and button.
template <class Control, class Grid>
fw::Size GXDropDownCalcSize(Control& control, Grid& grid, fw::Size text, fw::DeviceContext& dc,
                            const CGXStyle& style, const CGXStyle* standardStyle, bool heightOnly,
                            bool fillFromList, int extraHeight) {
    const std::optional<fw::LogFont> old = grid.LoadFont(&dc, style, standardStyle);
    fw::Size own{0, 0};
    if (heightOnly) {
        const fw::TextMetrics tm = dc.GetTextMetrics();
        own.cy = tm.height + tm.externalLeading + extraHeight;
    } else if (fillFromList && style.GetIncludeChoiceList()) {
        own.cx = GXMeasureChoiceList(dc, style.GetChoiceList()).width;
    }
    if (old)
        dc.SelectFont(*old);
    own = control.AddBorders(own, style);
    return {std::max(text.cx, own.cx), std::max(text.cy, own.cy)};
}
