/*
 * Stores grid styles, styles maps, fonts and grid properties as text entries in the application
 * profile, and reads them back. Writing goes through `Put`, which writes each attribute the style
 * includes and deletes the key of each one it lacks. Reading empties the style first, then applies
 * only keys that are there and not empty through `IfSet`. A styles map keeps one section per
 * style, found by listing subsections in the key store or by the listing entries of an ini
 * section. `InstallProfileImp` places one instance in the library state.
 */
#include "grid/features/CGXGridProfileImp.h"

#include "framework/base/Color.h"
#include "framework/persist/Profile.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXLibraryState.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// `kSides` and `kSideKeys` are parallel: index i pairs a border side with its key, and both the
// write and read loops use the same index, so their orders must match.
constexpr int kSides[] = {gxBorderTop, gxBorderLeft, gxBorderBottom, gxBorderRight};
constexpr const char* kSideKeys[] = {"Top", "Left", "Bottom", "Right"};

// Writes the value, or deletes the key when the attribute is not there.
void Put(const std::string& section, const char* key, bool included, const std::string& value) {
    fw::AppProfile().WriteProfileString(section, key, included ? value.c_str() : nullptr);
}

std::string Num(long v) {
    return std::to_string(v);
}

std::string Get(const std::string& section, const std::string& key) {
    return fw::AppProfile().GetProfileString(section, key);
}

// The decimal number at the front of a text (0 when there is none), as C's atol reads it.
long ToLong(const std::string& text) {
    // Leading blanks are skipped and a value past the range of long is clamped by strtol, e.g.
    // "12abc" gives 12 and "abc" gives 0.
    return std::strtol(text.c_str(), nullptr, 10);
}

// Calls `set` with the value of a key that is there and not empty.
template <class Set>
void IfSet(const std::string& section, const char* key, Set set) {
    // An empty value counts as missing, so a key written with empty text sets nothing on read.
    const std::string v = Get(section, key);
    if (!v.empty())
        set(v);
}

std::string Subsection(std::string_view section, std::string_view name) {
    return GXProfileSubsection(section, name);
}

std::string KeyName(const CGXStylesMapStyleEntry& e) {
    // A nonzero resource id wins over the name, e.g. id 57 gives the key "#57" whatever the name
    // is.
    return e.resourceId ? "#" + std::to_string(e.resourceId) : e.name;
}

// Up to `n` numbers separated by commas, blanks before each skipped; reading stops at the first
// missing comma. The count of numbers read.
int ReadCommaNumbers(const std::string& text, int* out[], int n) {
    // Example: "10, 20 ,30" reads 10, skips the comma and the blank, reads 20, then stops at the
    // blank before the comma and returns 2, leaving the third target unchanged.
    const char* p = text.c_str();
    int read = 0;
    while (read < n) {
        while (*p == ' ') ++p;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // strtol leaves `end` at `p` when no digits follow, so nothing is written for a missing
        // number.
        if (end == p)
            break;
        *out[read++] = static_cast<int>(v);
        p = end;
        if (*p != ',')
            break;
        ++p;
    }
    return read;
}

}  // namespace

// --- choice lists ----------------------------------------------------------------------------

std::string CGXGridProfileImp::EncodeChoiceList(std::string_view list) {
    std::string out;
    // Only a lower bound: each escape adds a character.
    out.reserve(list.size());
    for (char c : list) {
        // Dropping carriage returns turns "\r\n" into the single escape "\n", e.g. "a\r\nb"
        // becomes a, backslash, n, b.
        if (c == '\r')
            continue;
        if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

std::string CGXGridProfileImp::DecodeChoiceList(std::string_view text) {
    // One pass from the left, so "\\n" is a backslash and an n, never a line break.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            // A line feed always comes back as a carriage return and a line feed, so a list that
            // held a bare line feed does not round-trip byte for byte; a backslash before any
            // other character, or at the end, is copied as is.
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// --- styles ----------------------------------------------------------------------------------

void CGXGridProfileImp::WriteStyleSection(const CGXStyle& s, const std::string& sec,
                                          const CGXStylesMap* map) {
    // Deleting the key of each absent attribute means a section rewritten over an older one keeps
    // no value the style no longer includes.
    Put(sec, "HorizontalAlignment", s.GetIncludeHorizontalAlignment(),
        Num(s.GetHorizontalAlignment()));
    Put(sec, "VerticalAlignment", s.GetIncludeVerticalAlignment(), Num(s.GetVerticalAlignment()));
    Put(sec, "ReadOnly", s.GetIncludeReadOnly(), Num(s.GetReadOnly()));
    Put(sec, "FloatCell", s.GetIncludeFloatCell(), Num(s.GetFloatCell()));
    Put(sec, "FloodCell", s.GetIncludeFloodCell(), Num(s.GetFloodCell()));
    Put(sec, "MergeCell", s.GetIncludeMergeCell(), Num(s.GetMergeCell()));
    Put(sec, "Draw3dFrame", s.GetIncludeDraw3dFrame(), Num(s.GetDraw3dFrame()));
    Put(sec, "ControlId", s.GetIncludeControl(), Num(s.GetControl()));
    Put(sec, "MaxLength", s.GetIncludeMaxLength(), Num(s.GetMaxLength()));
    Put(sec, "VerticalScrollbar", s.GetIncludeVerticalScrollbar(), Num(s.GetVerticalScrollbar()));
    std::string base;
    unsigned resourceId = 0;
    // Without a map, or without a base style, `base` stays empty and the "BaseStyle" key is
    // deleted.
    if (map && s.GetIncludeBaseStyle()) {
        const std::optional<std::string> name = map->GetStyleName(s.GetBaseStyle(), resourceId);
        // `GetStyleName` fills `resourceId` as an out parameter; a nonzero id gives "#<id>", else
        // the name is used.
        base = resourceId ? "#" + std::to_string(resourceId) : name.value_or(std::string());
    }
    Put(sec, "BaseStyle", !base.empty(), base);
    // A system colour is written as the colour it has now.
    const fw::ColorRef text = s.GetTextColor();
    // Written as three decimal components joined by blanks, e.g. red 255, green 0, blue 128 gives
    // "255 0 128", which the sscanf in `ReadStyleSection` parses back.
    Put(sec, "TextColor", s.GetIncludeTextColor(),
        Num(fw::RedOf(text)) + " " + Num(fw::GreenOf(text)) + " " + Num(fw::BlueOf(text)));
    Put(sec, "WrapText", s.GetIncludeWrapText(), Num(s.GetWrapText()));
    Put(sec, "AutoSize", s.GetIncludeAutoSize(), Num(s.GetAutoSize()));
    Put(sec, "AllowEnter", s.GetIncludeAllowEnter(), Num(s.GetAllowEnter()));
    Put(sec, "Enabled", s.GetIncludeEnabled(), Num(s.GetEnabled()));
    Put(sec, "TriState", s.GetIncludeTriState(), Num(s.GetTriState()));
    Put(sec, "Value", s.GetIncludeValue(), s.GetValue());
    Put(sec, "Interior", s.GetIncludeInterior(), s.GetInterior().GetDescription());
    Put(sec, "Format", s.GetIncludeFormat(), Num(s.GetFormat()));
    Put(sec, "Places", s.GetIncludePlaces(), Num(s.GetPlaces()));
    // Encoding keeps a multi-line list on one profile line.
    Put(sec, "ChoicesList", s.GetIncludeChoiceList(), EncodeChoiceList(s.GetChoiceList()));
    // The font goes under the key "Font" of the same section, as `ReadFont` expects on reading.
    if (s.GetIncludeFont())
        WriteFont(s.GetFont(), sec, "Font");
    else
        Put(sec, "Font", false, {});
    // "Borders" is a marker that tells the reader to look at the side keys; a side key is written
    // only when borders are included and that side has a border.
    Put(sec, "Borders", s.GetIncludeBorders(), "1");
    for (int i = 0; i < 4; ++i)
        Put(sec, kSideKeys[i], s.GetIncludeBorders() && s.HasBorder(kSides[i]),
            s.GetBorders(kSides[i]).GetDescription());
    // The attribute map writes its own entries into the same section.
    if (const CGXUserAttributeMap* attributes = s.GetUserAttributeMap())
        attributes->WriteProfile(sec);
}

bool CGXGridProfileImp::ReadStyleSection(CGXStyle& s, const std::string& sec,
                                         const CGXStylesMap* map) {
    // An empty section name returns false without touching the style.
    if (sec.empty())
        return false;
    // The style is emptied before any key is applied, so its result holds only what the section
    // provides.
    s.Free();
    // Values go through `ToLong`, so non-numeric text sets 0, e.g. "abc" for "ReadOnly" gives
    // false.
    auto number = [&sec](const char* key, auto set) {
        IfSet(sec, key, [&set](const std::string& v) { set(ToLong(v)); });
    };
    number("HorizontalAlignment", [&s](long v) { s.SetHorizontalAlignment(unsigned(v)); });
    number("VerticalAlignment", [&s](long v) { s.SetVerticalAlignment(unsigned(v)); });
    number("ReadOnly", [&s](long v) { s.SetReadOnly(v != 0); });
    number("FloatCell", [&s](long v) { s.SetFloatCell(v != 0); });
    number("FloodCell", [&s](long v) { s.SetFloodCell(v != 0); });
    number("MergeCell", [&s](long v) { s.SetMergeCell(unsigned(v)); });
    number("Draw3dFrame", [&s](long v) { s.SetDraw3dFrame(unsigned(v)); });
    // The cast to 16 bits wraps, e.g. 65537 becomes 1.
    number("ControlId", [&s](long v) { s.SetControl(std::uint16_t(v)); });
    number("MaxLength", [&s](long v) { s.SetMaxLength(std::uint16_t(v)); });
    number("VerticalScrollbar", [&s](long v) { s.SetVerticalScrollbar(v != 0); });
    if (map)
        IfSet(sec, "BaseStyle", [&](const std::string& v) {
            // `IfSet` passes only non-empty values, so `v[0]` exists; "#57" looks the style up by
            // resource id 57, any other text by name.
            s.SetBaseStyle(v[0] == '#' ? map->GetStyleIdFromResource(unsigned(ToLong(v.substr(1))))
                                       : map->GetStyleIdFromName(v));
        });
    IfSet(sec, "TextColor", [&s](const std::string& v) {
        int r = 0, g = 0, b = 0;
        // All three components must parse, e.g. "255 0" leaves the text colour unset.
        if (std::sscanf(v.c_str(), " %d %d %d", &r, &g, &b) == 3)
            s.SetTextColor(fw::Rgb(r, g, b));
    });
    number("WrapText", [&s](long v) { s.SetWrapText(v != 0); });
    number("AutoSize", [&s](long v) { s.SetAutoSize(v != 0); });
    number("AllowEnter", [&s](long v) { s.SetAllowEnter(v != 0); });
    number("Enabled", [&s](long v) { s.SetEnabled(v != 0); });
    number("TriState", [&s](long v) { s.SetTriState(v != 0); });
    IfSet(sec, "Value", [&s](const std::string& v) { s.SetValue(v); });
    IfSet(sec, "Interior", [&s](const std::string& v) { s.SetInterior(CGXBrush(v)); });
    number("Format", [&s](long v) { s.SetFormat(unsigned(v)); });
    number("Places", [&s](long v) { s.SetPlaces(unsigned(v)); });
    IfSet(sec, "ChoicesList", [&s](const std::string& v) { s.SetChoiceList(DecodeChoiceList(v)); });
    // `ReadFont` fails on a missing or empty key, so the font is set only when one is stored.
    if (CGXFont font; ReadFont(font, sec, "Font"))
        s.SetFont(font);
    // The side keys are read only when the marker is exactly "1".
    if (Get(sec, "Borders") == "1")
        for (int i = 0; i < 4; ++i)
            IfSet(sec, kSideKeys[i],
                  [&](const std::string& v) { s.SetBorders(kSides[i], CGXPen(v)); });
    // User attributes are read only with a map, since their ids come from the map's entries; each
    // is looked up as "UA<id>".
    if (map)
        for (const auto& [id, entry] : map->GetUserAttributeEntries())
            IfSet(sec, ("UA" + std::to_string(id)).c_str(),
                  [&s, id = id](const std::string& v) { s.SetUserAttribute(id, v); });
    // True even when the section held no key at all.
    return true;
}

void CGXGridProfileImp::WriteStyle(const CGXStyle& style, std::string_view section,
                                   const CGXStylesMap* map) {
    // An empty section name writes nothing.
    if (!section.empty())
        WriteStyleSection(style, std::string(section), map);
}

bool CGXGridProfileImp::ReadStyle(CGXStyle& style, std::string_view section,
                                  const CGXStylesMap* map) {
    return !section.empty() && ReadStyleSection(style, std::string(section), map);
}

void CGXGridProfileImp::WriteFont(const CGXFont& font, std::string_view section,
                                  std::string_view key) {
    // With an empty section or key nothing is written.
    if (!section.empty() && !key.empty())
        fw::AppProfile().WriteProfileString(section, key, font.GetDescription());
}

bool CGXGridProfileImp::ReadFont(CGXFont& font, std::string_view section, std::string_view key) {
    if (section.empty() || key.empty())
        return false;
    const std::string text = fw::AppProfile().GetProfileString(section, key);
    // A missing or empty entry returns false and leaves `font` unchanged.
    if (text.empty())
        return false;
    font.SetDescription(text);
    return true;
}

// --- styles map ------------------------------------------------------------------------------

void CGXGridProfileImp::WriteStylesMap(const CGXStylesMap& map) {
    fw::Profile& profile = fw::AppProfile();
    const std::string& section = map.m_strSection;
    // In the key store each style's subsection is deleted before the map's own section; in an ini
    // file only the listing section is cleared, and each style section is rewritten key by key.
    if (profile.UsesKeyStore()) {
        for (const std::string& sub : profile.SubsectionNames(section))
            profile.DeleteSection(Subsection(section, sub));
    }
    profile.DeleteSection(section);
    for (const auto& [id, e] : map.Styles()) {
        // An entry without a style is neither listed nor given a section.
        if (!e.style)
            continue;
        const std::string key = KeyName(e);
        // In an ini file the "1" entry is what lets `ReadStylesMap` find the style through
        // `EntryNames`.
        if (!profile.UsesKeyStore())
            profile.WriteProfileString(section, key, std::string_view("1"));
        WriteStyleSection(*e.style, Subsection(section, key), &map);
    }
}

bool CGXGridProfileImp::ReadStylesMap(CGXStylesMap& map) {
    fw::Profile& profile = fw::AppProfile();
    // Every name of the section, however long the list.
    const std::vector<std::string> names = profile.UsesKeyStore()
                                               ? profile.SubsectionNames(map.m_strSection)
                                               : profile.EntryNames(map.m_strSection);
    // With nothing stored, the map is left untouched and false is returned.
    if (names.empty())
        return false;
    for (const std::string& name : names) {
        std::unique_ptr<CGXStyle> style = map.CreateStyle();
        // The result is not checked: a subsection without keys still registers an empty style.
        ReadStyleSection(*style, Subsection(map.m_strSection, name), &map);
        // A "#" prefix marks a key written from a resource id, e.g. "#57" registers under resource
        // 57.
        if (name[0] == '#')
            map.RegisterStyleFromResource(unsigned(ToLong(name.substr(1))), *style, false);
        else
            map.RegisterStyle(name, *style, false);
    }
    // The standard, column-header and row-header ids are looked up again only after every stored
    // style is registered.
    map.m_wStyleStandard = map.GetStyleIdFromResource(GX_IDS_STYLE_STANDARD);
    map.m_wStyleColHeader = map.GetStyleIdFromResource(GX_IDS_STYLE_COLHEADER);
    map.m_wStyleRowHeader = map.GetStyleIdFromResource(GX_IDS_STYLE_ROWHEADER);
    // The defaults are applied to the standard style with `gxApplyNew` when that style is present
    // in the map.
    if (CGXStyle* standard = map.LookupStyle(map.m_wStyleStandard)) {
        CGXStyle defaults;
        defaults.SetDefault();
        standard->ChangeStyle(defaults, gxApplyNew);
    }
    return true;
}

// --- properties ------------------------------------------------------------------------------

void CGXGridProfileImp::WriteProperties(const CGXProperties& p) {
    fw::Profile& profile = fw::AppProfile();
    const std::string& sec = p.m_sSection;
    // Unlike `Put`, this always writes, so each listed property has a key; booleans become "0" or
    // "1".
    auto put = [&](const char* key, long v) { profile.WriteProfileString(sec, key, Num(v)); };
    // One key per named colour, the colour word as an unsigned number.
    for (std::size_t i = 0; i < p.GetColorCount(); ++i)
        if (!p.GetColorName(i).empty())
            profile.WriteProfileString(sec, p.GetColorName(i), std::to_string(p.GetColor(i)));
    put("MarkColumnHeader", p.m_bMarkColHeader);
    put("MarkRowHeader", p.m_bMarkRowHeader);
    put("3dHeader", p.Get3dButtons());
    put("HorizontalLines", p.GetDisplayHorzLines());
    put("VerticalLines", p.GetDisplayVertLines());
    // A user property is written only when its style includes a value, under the key "UP<id>".
    for (const auto& [id, u] : p.m_userProperties)
        if (u.style && u.style->GetIncludeValue())
            profile.WriteProfileString(sec, "UP" + std::to_string(id), u.style->GetValue());
    put("Page Order", p.m_nPageOrder);
    put("Print Vertical Lines", p.GetPrintVertLines());
    put("Print Horizontal Lines", p.GetPrintHorzLines());
    put("Print Only Black&White", p.GetBlackWhite());
    put("Print Row Headers", p.m_bPrintRowHeaders);
    put("Print Column Headers", p.m_bPrintColHeaders);
    put("Center Vertical", p.m_bCenterVertical);
    put("Center Horizontal", p.m_bCenterHorizontal);
    put("Print Frame", p.m_bPrintFrame);
    // Order top, left, bottom, right, e.g. "72,72,72,72", which matches the pointer array in
    // `ReadProperties`.
    profile.WriteProfileString(sec, "Margins",
                               Num(p.m_nTopMargin) + "," + Num(p.m_nLeftMargin) + "," +
                                   Num(p.m_nBottomMargin) + "," + Num(p.m_nRightMargin));
    put("Start Page Numbering", p.m_nFirstPage);
    profile.WriteProfileString(sec, "Distances",
                               Num(p.m_nHeaderDistance) + "," + Num(p.m_nFooterDistance));
}

bool CGXGridProfileImp::ReadProperties(CGXProperties& p) {
    fw::Profile& profile = fw::AppProfile();
    const std::string& sec = p.m_sSection;
    // In the key store the section must exist; in an ini file it must hold at least one entry.
    const bool exists =
        profile.UsesKeyStore() ? profile.SectionExists(sec) : !profile.EntryNames(sec).empty();
    if (!exists)
        return false;
    // Any nonzero number is true, e.g. "2" gives true and "x" gives false.
    auto flag = [&sec](const char* key, auto set) {
        IfSet(sec, key, [&set](const std::string& v) { set(ToLong(v) != 0); });
    };
    for (std::size_t i = 0; i < p.GetColorCount(); ++i)
        if (!p.GetColorName(i).empty())
            IfSet(sec, p.GetColorName(i).c_str(), [&p, i](const std::string& v) {
                // Read as unsigned so the whole colour word written by `WriteProperties` comes
                // back.
                p.SetColor(i, static_cast<fw::ColorRef>(std::strtoul(v.c_str(), nullptr, 10)));
            });
    flag("MarkColumnHeader", [&p](bool b) { p.m_bMarkColHeader = b; });
    flag("MarkRowHeader", [&p](bool b) { p.m_bMarkRowHeader = b; });
    flag("3dHeader", [&p](bool b) { p.Set3dButtons(b); });
    flag("HorizontalLines", [&p](bool b) { p.SetDisplayHorzLines(b); });
    flag("VerticalLines", [&p](bool b) { p.SetDisplayVertLines(b); });
    // Read with `Get`, not `IfSet`: a missing key sets an empty value on every user property that
    // has a style.
    for (auto& [id, u] : p.m_userProperties)
        if (u.style)
            u.style->SetValue(Get(sec, "UP" + std::to_string(id)));
    IfSet(sec, "Page Order", [&p](const std::string& v) { p.m_nPageOrder = int(ToLong(v)); });
    flag("Print Vertical Lines", [&p](bool b) { p.SetPrintVertLines(b); });
    flag("Print Horizontal Lines", [&p](bool b) { p.SetPrintHorzLines(b); });
    flag("Print Only Black&White", [&p](bool b) { p.SetBlackWhite(b); });
    flag("Print Row Headers", [&p](bool b) { p.m_bPrintRowHeaders = b; });
    flag("Print Column Headers", [&p](bool b) { p.m_bPrintColHeaders = b; });
    flag("Center Vertical", [&p](bool b) { p.m_bCenterVertical = b; });
    flag("Center Horizontal", [&p](bool b) { p.m_bCenterHorizontal = b; });
    flag("Print Frame", [&p](bool b) { p.m_bPrintFrame = b; });
    IfSet(sec, "Margins", [&p](const std::string& v) {
        int* margins[] = {&p.m_nTopMargin, &p.m_nLeftMargin, &p.m_nBottomMargin, &p.m_nRightMargin};
        // Only the leading numbers that parse are set, e.g. "10,20" sets the top and left margins
        // and keeps the others.
        ReadCommaNumbers(v, margins, 4);
    });
    IfSet(sec, "Start Page Numbering",
          [&p](const std::string& v) { p.m_nFirstPage = int(ToLong(v)); });
    IfSet(sec, "Distances", [&p](const std::string& v) {
        int* distances[] = {&p.m_nHeaderDistance, &p.m_nFooterDistance};
        // As with the margins, e.g. "5" sets only the header distance.
        ReadCommaNumbers(v, distances, 2);
    });
    return true;
}

// Only the first call installs an instance: later calls leave the existing one in place. The
// unique_ptr is handed to `AddOwnedObject`, and `m_pProfileImp` keeps what it returns.
void InstallProfileImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    if (!state.m_pProfileImp)
        state.m_pProfileImp = state.AddOwnedObject(std::make_unique<CGXGridProfileImp>());
}
