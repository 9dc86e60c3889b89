/*
 * Holds a grid's display and print settings. These are a named colour table, user properties keyed
 * by id with cloned styles, header and footer cell data, page margins, and print tokens with their
 * values. SubstTokenText expands the tokens in text. Printing, copying, serialization and profile
 * reading and writing forward to implementation objects in the library state, and do nothing when
 * those are not installed. The constructor loads names, seeds five colours, sets margins from the
 * screen DPI and fills the default header and footer.
 */
#include "grid/core/CGXProperties.h"

#include "framework/drawing/DeviceContext.h"
#include "framework/persist/StringTable.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXFont.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/GXColor.h"
#include "grid/core/GXLibraryState.h"

#include <cctype>
#include <cstdio>
#include <ctime>

// Registers the class so that the framework can create instances by class through CreateInstance.
const fw::RuntimeClass CGXProperties::kClass{"CGXProperties", 4, &fw::Serializable::kClass,
                                             fw::CreateInstance<CGXProperties>};

namespace {

// "Invert Thin.", "Invert Thick.", "Thin Border.", "Thick Border.", "No Border."
constexpr unsigned kChoiceIds[5] = {51006, 51007, 51008, 51009, 20059};
// The drop-down list cell control.
constexpr std::uint16_t kDropDownListControl = 52529;

std::string NameWithId(const char* prefix, unsigned id) {
    return prefix + std::to_string(id);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

CGXProperties::CGXProperties()
    : m_pHeader(std::make_unique<CGXData>()),
      m_pFooter(std::make_unique<CGXData>()),
      emptyStyle_(std::make_unique<CGXStyle>()) {
    // The names come from the library's texts, also before the library has started.
    GXAddLibraryStrings();
    // The five names are loaded in kChoiceIds order. AddDefaultUserProperties later joins them
    // into a choice list.
    for (std::size_t i = 0; i < choiceNames_.size(); ++i)
        choiceNames_[i] = fw::LoadString(kChoiceIds[i]);
    // Grid lines in the grey of disabled text, frozen-area lines in the active caption's
    // colour, the tracking and dragging lines red, the background the button face; the system
    // colours as system-colour words, resolved when drawn, so they follow the desktop.
    AddColorProperty(52232, GXStoredColor{17, GX_COLOR_KIND_SYSTEM}.Word());
    AddColorProperty(52233, GXStoredColor{2, GX_COLOR_KIND_SYSTEM}.Word());
    // Colour indexes follow call order (0 to 4), because AddColorName appends each new name. A
    // repeated name would reuse its index instead.
    AddColorProperty(52234, fw::Rgb(255, 0, 0));
    AddColorProperty(52236, fw::Rgb(255, 0, 0));
    AddColorProperty(52235, GXStoredColor{15, GX_COLOR_KIND_SYSTEM}.Word());
    const int inch = fw::ScreenDpi();
    // At 96 dpi, top and bottom are 144, left and right 96, and the header and footer distances 38
    // (96*4/10 truncated).
    m_nTopMargin = m_nBottomMargin = inch * 3 / 2;
    m_nLeftMargin = m_nRightMargin = inch;
    m_nHeaderDistance = m_nFooterDistance = inch * 4 / 10;
    InitHeaderFooter();
}

CGXProperties::~CGXProperties() = default;

// The default state is built first, so when no copy implementation is installed, the copy keeps
// the defaults.
CGXProperties::CGXProperties(const CGXProperties& other) : CGXProperties() {
    *this = other;
}

CGXProperties& CGXProperties::operator=(const CGXProperties& other) {
    if (this != &other)
        if (CGXAbstractGridParamCopyOperatorImp* imp = GXGetLibraryState().m_pParamCopyOperatorImp)
            imp->CopyProperties(*this, other);
    return *this;
}

void CGXProperties::InitHeaderFooter() {
    // Both grids are 10 rows by 3 columns. The header holds a bold 16-point "$R" in row 1, column
    // 2; the footer holds "$D" at the left and "$P/$N" at the right of row 1.
    m_pHeader->SetColCount(3);
    m_pHeader->SetRowCount(10);
    CGXStyle title;
    title.SetValue(std::string_view("$R")).SetFont(CGXFont().SetWeight(700).SetSize(16));
    m_pHeader->StoreStyleAt(1, 2, &title, gxCopy, 0);
    m_pFooter->SetColCount(3);
    m_pFooter->SetRowCount(10);
    CGXStyle date;
    date.SetValue(std::string_view("$D"));
    m_pFooter->StoreStyleAt(1, 1, &date, gxCopy, 0);
    CGXStyle pages;
    pages.SetValue(std::string_view("$P/$N"));
    m_pFooter->StoreStyleAt(1, 3, &pages, gxCopy, 0);
}

// --- colours ---------------------------------------------------------------------------------

void CGXProperties::SetColor(std::size_t index, fw::ColorRef c) {
    // Both vectors grow together so that the index is valid in each; new colours are 0 and new
    // names empty.
    if (index >= colors_.size())
        colors_.resize(index + 1, 0);
    if (index >= colorNames_.size())
        colorNames_.resize(index + 1);
    colors_[index] = c;
}

std::size_t CGXProperties::AddColorProperty(unsigned nameId, fw::ColorRef color) {
    std::string name = fw::LoadString(nameId);
    // Without a loaded string, the name becomes "COLOR" plus the id, for example "COLOR52232".
    if (name.empty())
        name = NameWithId("COLOR", nameId);
    return AddColorName(name.c_str(), color);
}

std::size_t CGXProperties::AddColorName(const char* name, fw::ColorRef color) {
    // A name already present returns its index without changing its colour. A null name skips the
    // search and always appends an empty name.
    if (name)
        for (std::size_t i = 0; i < colorNames_.size(); ++i)
            if (colorNames_[i] == name)
                return i;
    const std::size_t index = colorNames_.size();
    colorNames_.emplace_back(name ? name : "");
    // colors_ may already be longer than colorNames_ from SetColor, so it is grown only when
    // needed.
    if (colors_.size() <= index)
        colors_.resize(index + 1, 0);
    colors_[index] = color;
    return index;
}

const std::string& CGXProperties::GetColorName(std::size_t index) const {
    static const std::string kNone;
    // Out-of-range indexes return a shared empty string.
    return index < colorNames_.size() ? colorNames_[index] : kNone;
}

// --- user properties -------------------------------------------------------------------------

CGXProperties::UserProperty& CGXProperties::AddUserProperty(std::uint16_t id,
                                                            const CGXStyle& value) {
    // The name is set only when the id is first added; the style is replaced by a fresh clone on
    // every call.
    auto [it, added] = m_userProperties.try_emplace(id);
    UserProperty& entry = it->second;
    if (added) {
        entry.name = fw::LoadString(id);
        if (entry.name.empty())
            entry.name = NameWithId("USERPROP", id);
    }
    entry.style = value.Clone();
    return entry;
}

const CGXStyle& CGXProperties::GetUserProperty(std::uint16_t id) const {
    auto it = m_userProperties.find(id);
    // A missing id, or one without a style, returns the shared empty style.
    return it != m_userProperties.end() && it->second.style ? *it->second.style : *emptyStyle_;
}

CGXStyle& CGXProperties::GetUserProperty(std::uint16_t id) {
    auto it = m_userProperties.find(id);
    return it != m_userProperties.end() && it->second.style ? *it->second.style : *emptyStyle_;
}

void CGXProperties::AddDefaultUserProperties() {
    std::string choices;
    for (std::size_t i = 0; i < choiceNames_.size(); ++i)
        choices += (i ? "\n" : "") + choiceNames_[i];
    CGXStyle style;
    style.SetControl(kDropDownListControl)
        .SetChoiceList(choices)
        .SetValue(std::string_view(choiceNames_[0]));
    AddUserProperty(GX_IDS_UA_CURRENTCELL, style);
}

// --- tokens ----------------------------------------------------------------------------------

std::size_t CGXProperties::AddToken(std::string_view token) {
    m_sTokens.emplace_back(token);
    // The returned index is the token's position; equal tokens can be added, and the first one
    // wins in SubstTokenText.
    return m_sTokens.size() - 1;
}

void CGXProperties::SetTokenValue(std::size_t index, std::string_view value) {
    // Values are stored by token index, independently of m_sTokens, and the vector is grown to
    // fit.
    if (index >= m_sTokenValues.size())
        m_sTokenValues.resize(index + 1);
    m_sTokenValues[index] = value;
}

CGXAbstractGridPrintImp* CGXProperties::PrintImpOfUser(CGXGridCore*& grid) const {
    // Looks up the grid that owns this object; grid is set even when that grid has no print
    // implementation.
    grid = GXGetLibraryState().FindGridOfObject(this);
    return grid ? grid->GetPrintImp() : nullptr;
}

void CGXProperties::OnPrintHeaderAndFooter(fw::DeviceContext* dc, fw::PrintInfo* info,
                                           fw::Document* doc, CGXGridParam* param) {
    CGXGridCore* grid = nullptr;
    if (CGXAbstractGridPrintImp* imp = PrintImpOfUser(grid); imp && dc && info)
        imp->PrintHeaderAndFooter(grid, dc, info, doc, param);
}

int CGXProperties::CalcHeaderFooterHeight(fw::DeviceContext* dc, const CGXData& data) {
    CGXGridCore* grid = nullptr;
    CGXAbstractGridPrintImp* imp = PrintImpOfUser(grid);
    // Returns 0 without a print implementation or a device context.
    return imp && dc ? imp->CalcHeaderFooterHeight(grid, dc, data) : 0;
}

void CGXProperties::DrawHeaderFooter(fw::DeviceContext* dc, fw::PrintInfo* info,
                                     const fw::Rect& rect, const CGXData& data) {
    CGXGridCore* grid = nullptr;
    if (CGXAbstractGridPrintImp* imp = PrintImpOfUser(grid); imp && dc && info)
        imp->DrawHeaderFooter(grid, dc, info, rect, data);
}

std::string CGXProperties::SubstTokenText(std::string_view text) {
    // At each position, the first token in m_sTokens order that matches case-insensitively is
    // replaced by its value; otherwise one character is copied. With tokens "$P"→"3" and "$N"→"7",
    // "$p/$N" becomes "3/7". Since the first match wins, a longer token sharing a prefix with a
    // shorter one must be added first.
    std::string rest(text);
    std::string result;
    while (!rest.empty()) {
        bool matched = false;
        for (std::size_t i = 0; i < m_sTokens.size() && !matched; ++i) {
            // An empty token would match everywhere and consume nothing.
            if (m_sTokens[i].empty() || !StartsWithNoCase(rest, m_sTokens[i]))
                continue;
            rest.erase(0, m_sTokens[i].size());
            // GetTokenValue may consume a {…} argument from rest, so the scan resumes after it.
            result += GetTokenValue(i, rest);
            matched = true;
        }
        if (!matched) {
            result += rest.front();
            rest.erase(0, 1);
        }
    }
    return result;
}

std::string CGXProperties::GetTokenValue(std::size_t index, std::string& rest) {
    if (index == GX_TOKEN_DATE) {
        // An optional {…} argument after the date token is the strftime format, for example
        // {%d.%m.%Y}; without one, %c is used.
        std::string format = GetTokenArg(rest);
        if (format.empty())
            format = "%c";
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char buf[256];
        // strftime gives 0 when the text does not fit: the value is then empty.
        const std::size_t n = std::strftime(buf, sizeof buf, format.c_str(), &local);
        return std::string(buf, n);
    }
    // A token with no stored value expands to nothing.
    return index < m_sTokenValues.size() ? m_sTokenValues[index] : std::string();
}

std::string CGXProperties::GetTokenArg(std::string& rest) {
    // An argument is taken only when rest starts with '{' and contains a '}'. Otherwise rest is
    // unchanged, and the braces stay in the output. For example, "{%H:%M} x" gives "%H:%M" and
    // leaves " x".
    if (rest.empty() || rest.front() != '{')
        return {};
    const std::size_t close = rest.find('}');
    if (close == std::string::npos)
        return {};
    std::string arg = rest.substr(1, close - 1);
    rest.erase(0, close + 1);
    return arg;
}

// --- forwarding ------------------------------------------------------------------------------

void CGXProperties::Serialize(fw::Archive& ar) {
    // Without a serialize implementation, nothing is read or written.
    if (CGXAbstractGridDocSerializeImp* imp = GXGetLibraryState().m_pDocSerializeImp)
        imp->SerializeProperties(*this, ar);
}

void CGXProperties::WriteProfile() const {
    if (CGXAbstractGridProfileImp* imp = GXGetLibraryState().m_pProfileImp)
        imp->WriteProperties(*this);
}

bool CGXProperties::ReadProfile() {
    CGXAbstractGridProfileImp* imp = GXGetLibraryState().m_pProfileImp;
    // Returns false when no profile implementation is installed.
    return imp && imp->ReadProperties(*this);
}
