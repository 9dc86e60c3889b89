/*
 * Holds one cell's formatting as attribute fields plus an include mask, one bit per attribute,
 * that says which fields are set; a field whose bit is clear counts as unset, whatever it holds.
 * Each setter stores its value and sets its bit, and setters return the style so calls can be
 * chained. The borders, font and user-attribute map live on the heap, made on demand and, for the
 * font and map, kept allocated but empty by Free, so the scratch styles the grid refills for each
 * cell are not reallocated. Archiving, subset comparison and profile storage go through components
 * in the library state and do nothing without them. Styles are allocated from a block pool.
 */
#include "grid/core/CGXStyle.h"

#include "framework/drawing/DeviceContext.h"
#include "framework/persist/Profile.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXBlockPool.h"
#include "grid/core/GXLibraryState.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

// Registers the class with Serializable as its base and a factory that makes a default-constructed
// style, so archives can create styles by class.
const fw::RuntimeClass CGXStyle::kClass{"CGXStyle", 6, &fw::Serializable::kClass,
                                        fw::CreateInstance<CGXStyle>};

const std::array<const char*, 28> GXStyleKeywords = {"HorizontalAlignment",
                                                     "VerticalAlignment",
                                                     "ReadOnly",
                                                     "ControlId",
                                                     "Interior",
                                                     "TextColor",
                                                     "WrapText",
                                                     "AllowEnter",
                                                     "Font",
                                                     "Borders",
                                                     "Top",
                                                     "Left",
                                                     "Bottom",
                                                     "Right",
                                                     "Value",
                                                     "MaxLength",
                                                     "VerticalScrollbar",
                                                     "ChoicesList",
                                                     "Enabled",
                                                     "TriState",
                                                     "Draw3dFrame",
                                                     "AutoSize",
                                                     "BaseStyle",
                                                     "FloatCell",
                                                     "FloodCell",
                                                     "MergeCell",
                                                     "Format",
                                                     "Places"};

namespace {

// The low GX_STYLE_ATTRIBUTES bits set, one for each attribute; with 3 attributes it would be (1
// << 3) - 1 = 7. SetIncludeMask drops any bit above these.
constexpr std::uint32_t kMaskUsed = (1u << GX_STYLE_ATTRIBUTES) - 1;

constexpr std::uint32_t Bit(GXStyleBit b) {
    return 1u << b;
}

// Returned for a side outside 0 to 3 or when no border array exists, so callers always get a
// reference to a pen.
const CGXPen& UnsetPen() {
    static const CGXPen pen;
    return pen;
}

}  // namespace

// The members start from their defaults, and assignment then copies the other; an empty other
// leaves this one freed.
CGXStyle::CGXStyle(const CGXStyle& other) : fw::Serializable() {
    *this = other;
}

CGXStyle::~CGXStyle() = default;

// Every style of this class comes from a pool of blocks of sizeof(CGXStyle), including those made
// by Clone.
void* CGXStyle::operator new(std::size_t size) {
    return GXBlockPool<sizeof(CGXStyle)>::Allocate(size);
}

// The size is handed back to the pool so it can release the block it handed out.
void CGXStyle::operator delete(void* p, std::size_t size) noexcept {
    GXBlockPool<sizeof(CGXStyle)>::Release(p, size);
}

namespace {

// Three cases: the other has no part, so ours is freed; both have one, so ours is overwritten in
// place and keeps its allocation; only the other has one, so a copy is made.
template <typename T>
void AssignPart(std::unique_ptr<T>& own, const std::unique_ptr<T>& other) {
    if (!other)
        own.reset();
    else if (own)
        *own = *other;
    else
        own = std::make_unique<T>(*other);
}

}  // namespace

CGXStyle& CGXStyle::operator=(const CGXStyle& o) {
    if (this == &o)
        return *this;
    // An empty other only frees this style; its other fields are not copied, since with no bits
    // set they read as unset.
    if (o.include_ == 0) {
        Free();
        return *this;
    }
    // The plain fields are copied whatever their bits say, so the mask alone decides what counts
    // as set.
    include_ = o.include_;
    hAlign_ = o.hAlign_;
    vAlign_ = o.vAlign_;
    readOnly_ = o.readOnly_;
    controlId_ = o.controlId_;
    interior_ = o.interior_;
    textColor_ = o.textColor_;
    wrapText_ = o.wrapText_;
    allowEnter_ = o.allowEnter_;
    // Parts this style already holds take the other's in place: styles are assigned for every
    // cell that is looked up, mostly into the same scratch style.
    AssignPart(borders_, o.borders_);
    // A font the other has not is emptied in place, as Free empties it: the font of a scratch
    // style is then not freed and made again for every cell composed into it.
    if (!o.font_ && font_)
        *font_ = CGXFont();
    else
        AssignPart(font_, o.font_);
    value_ = o.value_;
    valueType_ = o.valueType_;
    choiceList_ = o.choiceList_;
    vertScroll_ = o.vertScroll_;
    maxLength_ = o.maxLength_;
    baseStyle_ = o.baseStyle_;
    enabled_ = o.enabled_;
    triState_ = o.triState_;
    draw3d_ = o.draw3d_;
    // Unlike Free, assigning from a style without user attributes releases the map.
    AssignPart(userAttributes_, o.userAttributes_);
    autoSize_ = o.autoSize_;
    itemData_ = o.itemData_;
    floatCell_ = o.floatCell_;
    floodCell_ = o.floodCell_;
    mergeCell_ = o.mergeCell_;
    format_ = o.format_;
    places_ = o.places_;
    return *this;
}

// make_unique goes through the class operator new, so clones come from the pool too.
std::unique_ptr<CGXStyle> CGXStyle::Clone() const {
    return std::make_unique<CGXStyle>(*this);
}

void CGXStyle::Free() {
    // The font and the attribute map stay allocated, emptied: a freed style is mostly filled
    // again (the grid recycles the styles it composes), and empty they read as none.
    if (font_)
        *font_ = CGXFont();
    // Borders are released, not kept.
    borders_.reset();
    if (userAttributes_)
        userAttributes_->RemoveAll();
    value_.clear();
    choiceList_.clear();
    // The item pointer is dropped, not deleted; the style never owns it.
    itemData_ = nullptr;
    // The other plain fields keep their values, but with no bits set they read as unset.
    include_ = 0;
}

// --- components --------------------------------------------------------------------------

void CGXStyle::Serialize(fw::Archive& ar) {
    // Archiving without a styles map.
    Serialize(ar, nullptr);
}

void CGXStyle::Serialize(fw::Archive& ar, const CGXStylesMap* map) {
    // The serialisation component of the library state does the work; without one the archive is
    // left untouched.
    if (CGXAbstractStyleSerializeImp* imp = GXGetLibraryState().m_pStyleSerializeImp)
        imp->SerializeStyle(*this, ar, map);
}

bool CGXStyle::IsSubSet(const CGXStyle& other) const {
    CGXAbstractStyleCompareSubsetImp* imp = GXGetLibraryState().m_pStyleCompareSubsetImp;
    // False when no compare component is installed.
    return imp && imp->IsSubSet(*this, other);
}

void CGXStyle::WriteProfile(std::string_view section, std::string_view entry,
                            const CGXStylesMap* map) const {
    // Nothing is written without a profile component or with an empty section.
    if (CGXAbstractGridProfileImp* imp = GXGetLibraryState().m_pProfileImp; imp && !section.empty())
        imp->WriteStyle(*this, GXProfileSubsection(section, entry), map);
}

bool CGXStyle::ReadProfile(std::string_view section, std::string_view entry,
                           const CGXStylesMap* map) {
    CGXAbstractGridProfileImp* imp = GXGetLibraryState().m_pProfileImp;
    return imp && !section.empty() &&
           imp->ReadStyle(*this, GXProfileSubsection(section, entry), map);
}

// For section "Grid" and name "Style" this gives "Grid\Style" when the application profile uses a
// key store and "Grid.Style" otherwise; an empty name gives "Grid".
std::string GXProfileSubsection(std::string_view section, std::string_view name) {
    if (name.empty())
        return std::string(section);
    const char joint = fw::AppProfile().UsesKeyStore() ? '\\' : '.';
    return std::string(section) + joint + std::string(name);
}

// Follows the base-style chain from this style, applying the nearest base first and then each
// base's own base. The visited set stops a cycle: with A based on B and B on A, the walk ends when
// A's id comes up again. It also stops at an id the map does not have or maps to null.
void CGXStyle::LoadBaseStyle(const CGXStylesMap& map) {
    std::set<std::uint16_t> visited;
    const CGXStyle* current = this;
    while (current->GetIncludeBaseStyle()) {
        const std::uint16_t id = current->GetBaseStyle();
        if (!visited.insert(id).second)
            break;
        const CGXStyle* base = nullptr;
        if (!map.LookupStyle(id, base) || !base)
            break;
        ChangeStyle(*base, gxApplyNew);
        current = base;
    }
}

// --- include mask --------------------------------------------------------------------------

CGXStyle& CGXStyle::Incl(GXStyleBit bit, bool include) {
    if (include)
        include_ |= Bit(bit);
    else
        include_ &= ~Bit(bit);
    return *this;
}

CGXStyle& CGXStyle::SetIncludeMask(std::uint32_t mask) {
    // Parts whose bits are now set are allocated so getters find them; parts whose bits are
    // cleared stay allocated, and only the value text is cleared.
    include_ = mask & kMaskUsed;
    if (IsIncluded(GX_FONT) && !font_)
        font_ = std::make_unique<CGXFont>();
    if (IsIncluded(GX_BORDERS) && !borders_)
        borders_ = std::make_unique<std::array<CGXPen, 4>>();
    if (IsIncluded(GX_USERATTRIBUTES) && !userAttributes_)
        userAttributes_ = std::make_unique<CGXUserAttributeMap>();
    if (!IsIncluded(GX_VALUE))
        value_.clear();
    return *this;
}

// --- attributes ----------------------------------------------------------------------------

CGXStyle& CGXStyle::SetHorizontalAlignment(unsigned dt) {
    // Stored as 0 for left, 1 for centre, 2 for right. Centre is tested first, so DT_CENTER |
    // DT_RIGHT is stored as centre; flags with neither give left.
    hAlign_ = (dt & fw::DT_CENTER) ? 1 : (dt & fw::DT_RIGHT) ? 2 : 0;
    return Incl(GX_HORZALIGN, true);
}

unsigned CGXStyle::GetHorizontalAlignment() const {
    return hAlign_ == 1 ? fw::DT_CENTER : hAlign_ == 2 ? fw::DT_RIGHT : fw::DT_LEFT;
}

CGXStyle& CGXStyle::SetVerticalAlignment(unsigned dt) {
    // Same coding as horizontal: 1 for centre, 2 for bottom, 0 for top, with centre winning when
    // both are given.
    vAlign_ = (dt & fw::DT_VCENTER) ? 1 : (dt & fw::DT_BOTTOM) ? 2 : 0;
    return Incl(GX_VERTALIGN, true);
}

unsigned CGXStyle::GetVerticalAlignment() const {
    return vAlign_ == 1 ? fw::DT_VCENTER : vAlign_ == 2 ? fw::DT_BOTTOM : fw::DT_TOP;
}

CGXStyle& CGXStyle::SetControl(std::uint16_t id) {
    controlId_ = id;
    return Incl(GX_CONTROL, true);
}

CGXStyle& CGXStyle::SetInterior(const CGXBrush& brush) {
    interior_ = brush;
    return Incl(GX_INTERIOR, true);
}

CGXStyle& CGXStyle::SetInterior(COLORREF color) {
    // A colour alone becomes a solid brush.
    interior_.SetStyle(fw::BS_SOLID);
    interior_.SetColor(color);
    return Incl(GX_INTERIOR, true);
}

CGXStyle& CGXStyle::SetTextColor(COLORREF color) {
    // The colour is kept in the GXStoredColor form that FromWord makes.
    textColor_ = GXStoredColor::FromWord(color);
    return Incl(GX_TEXTCOLOR, true);
}

// Makes the array on first use, so every border setter can write into it.
std::array<CGXPen, 4>& CGXStyle::BorderArray() {
    if (!borders_)
        borders_ = std::make_unique<std::array<CGXPen, 4>>();
    return *borders_;
}

void CGXStyle::UpdateBordersBit() {
    // The borders bit is set only while at least one pen is included; after
    // SetIncludeBorders(gxBorderAll, false) the bit is clear but the array stays.
    bool any = false;
    if (borders_)
        for (const CGXPen& p : *borders_) any = any || p.GetInclude();
    Incl(GX_BORDERS, any);
}

CGXStyle& CGXStyle::SetBorders(int side, const CGXPen& pen) {
    auto& b = BorderArray();
    // gxBorderAll sets all four sides; any other side outside 0 to 3 changes no pen, but the array
    // is still made and the bit recomputed.
    if (side == gxBorderAll)
        b.fill(pen);
    else if (side >= 0 && side < 4)
        b[static_cast<std::size_t>(side)] = pen;
    UpdateBordersBit();
    return *this;
}

CGXStyle& CGXStyle::SetBorderPens(const CGXPen* pens) {
    // Null drops the borders; otherwise `pens` must point to four pens.
    if (!pens) {
        borders_.reset();
        return Incl(GX_BORDERS, false);
    }
    auto& b = BorderArray();
    for (std::size_t i = 0; i < 4; ++i) b[i] = pens[i];
    UpdateBordersBit();
    return *this;
}

CGXStyle& CGXStyle::SetIncludeBorders(int side, bool include) {
    auto& b = BorderArray();
    for (int s = 0; s < 4; ++s)
        if (side == gxBorderAll || side == s)
            b[static_cast<std::size_t>(s)].SetInclude(include);
    UpdateBordersBit();
    return *this;
}

bool CGXStyle::HasBorder(int side) const {
    // A side counts only when the borders bit is set and that side's pen is included.
    if (!IsIncluded(GX_BORDERS) || !borders_ || side < 0 || side > 3)
        return false;
    return (*borders_)[static_cast<std::size_t>(side)].GetInclude();
}

const CGXPen& CGXStyle::GetBorders(int side) const {
    // Returns the stored pen even when the borders bit is clear.
    if (!borders_ || side < 0 || side > 3)
        return UnsetPen();
    return (*borders_)[static_cast<std::size_t>(side)];
}

CGXStyle& CGXStyle::SetFont(const CGXFont& font, GXModifyType type) {
    // Excluding only changes a font that is already included and never sets the bit.
    if (type == gxExclude) {
        if (font_ && IsIncluded(GX_FONT))
            font_->ChangeFont(font, gxExclude);
        return *this;
    }
    // gxCopy, or a font that is missing or not included (such as one emptied by Free), is replaced
    // by a new copy of `font`; otherwise the change is merged through ChangeFont.
    if (type != gxCopy && font_ && IsIncluded(GX_FONT))
        font_->ChangeFont(font, type);
    else
        font_ = std::make_unique<CGXFont>(font);
    return Incl(GX_FONT, true);
}

CGXStyle& CGXStyle::SetIncludeFont(bool include) {
    if (include && !font_)
        font_ = std::make_unique<CGXFont>();
    return Incl(GX_FONT, include);
}

const CGXFont& CGXStyle::GetFont() const {
    // A shared empty font stands for none, so the getter never returns a null reference.
    static const CGXFont empty;
    return font_ ? *font_ : empty;
}

CGXStyle& CGXStyle::SetValue(const char* text) {
    // Null stores an empty text.
    value_ = text ? text : "";
    valueType_ = GX_VT_STRING;
    return Incl(GX_VALUE, true);
}

CGXStyle& CGXStyle::SetValue(const std::string& text) {
    // Goes through the string_view form, so the text is cut at its first NUL.
    return SetValue(std::string_view(text));
}

namespace {

// Where a value ends: at its first NUL, as the C string form does. Values are mostly a few
// characters (a paste sets one for each of many cells): they are looked through here, eight
// characters at a time, rather than by a call of the library's search, which costs more than the
// look for a short text.
std::size_t ValueLength(std::string_view text) {
    std::size_t i = 0;
    // The test is nonzero only if one of the eight bytes is zero: a zero byte minus one borrows to
    // a set top bit, which ~word keeps. For 20 characters with a NUL at 10, bytes 0 to 7 pass,
    // bytes 8 to 15 stop the loop, and the byte scan from 8 returns 10. A text shorter than eight
    // characters goes straight to the byte scan.
    for (; text.size() - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0)
            break;  // a NUL among these eight
    }
    for (; i < text.size(); ++i)
        if (text[i] == '\0')
            return i;
    return text.size();
}

}  // namespace

CGXStyle& CGXStyle::SetValue(std::string&& text) {
    // Cuts the text at its first NUL and takes over its buffer instead of copying it.
    text.resize(ValueLength(text));
    value_ = std::move(text);
    valueType_ = GX_VT_STRING;
    include_ |= Bit(GX_VALUE);
    return *this;
}

CGXStyle& CGXStyle::SetValue(std::string_view text) {
    // The value ends at a NUL, as the C string form does; no copy of the text is made first
    // (a paste sets a value for each of many cells).
    value_.assign(text.substr(0, ValueLength(text)));
    valueType_ = GX_VT_STRING;
    include_ |= Bit(GX_VALUE);
    return *this;
}

CGXStyle& CGXStyle::SetValue(std::uint32_t value) {
    // The number is stored as decimal text, 42 as "42", and typed as a number.
    value_ = std::to_string(value);
    valueType_ = GX_VT_NUMBER;
    return Incl(GX_VALUE, true);
}

CGXStyle& CGXStyle::SetValue(std::uint16_t value) {
    return SetValue(static_cast<std::uint32_t>(value));
}

CGXStyle& CGXStyle::SetValue(std::int32_t value) {
    // Negative values keep their sign, -5 as "-5".
    value_ = std::to_string(value);
    valueType_ = GX_VT_NUMBER;
    return Incl(GX_VALUE, true);
}

CGXStyle& CGXStyle::SetValueType(unsigned type) {
    // Only the low three bits are kept, so 9 becomes 1; the include mask is not touched.
    valueType_ = static_cast<std::uint8_t>(type & 7u);
    return *this;
}

CGXStyle& CGXStyle::SetIncludeValue(bool include) {
    // Excluding also clears the text, so it cannot come back when the bit is set again.
    if (!include)
        value_.clear();
    return Incl(GX_VALUE, include);
}

CGXStyle& CGXStyle::SetChoiceList(std::string_view text) {
    choiceList_ = std::string(text);
    return Incl(GX_CHOICELIST, true);
}

CGXStyle& CGXStyle::SetMaxLength(std::uint16_t n) {
    maxLength_ = n;
    return Incl(GX_MAXLENGTH, true);
}

CGXStyle& CGXStyle::SetBaseStyle(std::uint16_t id) {
    // Only the low eight bits are kept: 0x134 is stored as 0x34.
    baseStyle_ = static_cast<std::uint16_t>(id & 0xFFu);
    return Incl(GX_BASESTYLE, true);
}

CGXStyle& CGXStyle::SetDraw3dFrame(unsigned code) {
    // Kept to two bits, 0 to 3.
    draw3d_ = static_cast<std::uint8_t>(code & 3u);
    return Incl(GX_DRAW3DFRAME, true);
}

CGXStyle& CGXStyle::SetItemDataPtr(void* p) {
    // The pointer is kept as given and never deleted by the style.
    itemData_ = p;
    return Incl(GX_ITEMDATA, true);
}

CGXStyle& CGXStyle::SetMergeCell(unsigned mode) {
    // Kept to three bits, 0 to 7.
    mergeCell_ = static_cast<std::uint8_t>(mode & 7u);
    return Incl(GX_MERGECELL, true);
}

CGXStyle& CGXStyle::SetFormat(unsigned format) {
    // Kept to five bits, so 33 becomes 1.
    format_ = static_cast<std::uint8_t>(format & 31u);
    return Incl(GX_FORMAT, true);
}

CGXStyle& CGXStyle::SetPlaces(unsigned places) {
    // Kept to four bits, 0 to 15.
    places_ = static_cast<std::uint8_t>(places & 15u);
    return Incl(GX_PLACES, true);
}

CGXStyle& CGXStyle::SetUserAttribute(std::uint16_t id, std::string_view text) {
    return SetUserAttributePtr(id, std::make_unique<CGXUserAttribute>(text));
}

CGXStyle& CGXStyle::SetUserAttribute(std::uint16_t id, std::int32_t value) {
    return SetUserAttributePtr(id, std::make_unique<CGXUserAttribute>(value));
}

CGXStyle& CGXStyle::SetUserAttributePtr(std::uint16_t id,
                                        std::unique_ptr<CGXAbstractUserAttribute> attribute) {
    // The map is made with the first attribute.
    if (!userAttributes_)
        userAttributes_ = std::make_unique<CGXUserAttributeMap>();
    userAttributes_->SetAttributePtr(id, std::move(attribute));
    return Incl(GX_USERATTRIBUTES, true);
}

CGXStyle& CGXStyle::SetUserAttributes(const CGXUserAttributeMap* map) {
    // A null or empty map removes all user attributes and clears the bit.
    if (!map || map->IsEmpty()) {
        userAttributes_.reset();
        return Incl(GX_USERATTRIBUTES, false);
    }
    // Passing the style's own map keeps it as it is instead of copying it onto itself.
    if (map != userAttributes_.get())
        userAttributes_ = std::make_unique<CGXUserAttributeMap>(*map);
    return Incl(GX_USERATTRIBUTES, true);
}

const CGXAbstractUserAttribute& CGXStyle::GetUserAttribute(std::uint16_t id) const {
    // Returned for an id that is not stored, so callers always get a reference.
    static const CGXAbstractUserAttribute empty;
    if (IsIncluded(GX_USERATTRIBUTES) && userAttributes_)
        if (const CGXAbstractUserAttribute* a = userAttributes_->GetAttribute(id))
            return *a;
    return empty;
}

bool CGXStyle::GetIncludeUserAttribute(std::uint16_t id) const {
    // FindIndex gives a negative index for an id that is not stored.
    return IsIncluded(GX_USERATTRIBUTES) && userAttributes_ && userAttributes_->FindIndex(id) >= 0;
}

// --- defaults ----------------------------------------------------------------------------------

CGXStyle& CGXStyle::SetDefault() {
    // Free first, so nothing from before survives; the calls below then set and include these
    // attributes, while borders, base style and user attributes stay unset.
    Free();
    SetHorizontalAlignment(fw::DT_LEFT);
    SetVerticalAlignment(fw::DT_TOP);
    SetReadOnly(false);
    SetControl(GX_IDS_CTRL_EDIT);
    SetInterior(CGXBrush(fw::BS_SOLID, GXSysColorWord(fw::COLOR_WINDOW), 0));
    SetTextColor(GXSysColorWord(fw::COLOR_WINDOWTEXT));
    SetWrapText(true);
    SetAllowEnter(false);
    // gxCopy replaces any font left empty by Free with a default font.
    SetFont(CGXFont().SetDefault(), gxCopy);
    SetValue("");
    SetChoiceList("");
    SetVerticalScrollbar(false);
    SetMaxLength(0);
    SetEnabled(true);
    SetTriState(false);
    SetDraw3dFrame(0);
    SetAutoSize(false);
    SetItemDataPtr(nullptr);
    SetFloatCell(true);
    SetFloodCell(true);
    SetMergeCell(0);
    SetFormat(0);
    SetPlaces(13);
    return *this;
}
