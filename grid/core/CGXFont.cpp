/*
 * Packs a font's attributes into two 32-bit words, where each attribute holds either a value or a
 * "not included" marker, and builds a logical font from those words on demand. The setters write
 * fields through SetField or SetFlag and first give up the font's share of the logical-font data.
 * GetLogFont looks up a process-wide map keyed by both words. The first call on a font takes one
 * reference, and the entry's logical font is built once per key. Copies of a sharing font add a
 * reference, and destruction or ReleaseSharedData removes one. An entry is removed when its count
 * reaches zero, and one mutex guards every map access.
 */
#include "grid/core/CGXFont.h"

#include "framework/persist/Archive.h"
#include "grid/core/CGXFontFaceTable.h"
#include "grid/core/CGXMapByte8ToPtr.h"
#include "grid/core/GXLibraryState.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

// The factory default-constructs a font, which starts with nothing included.
const fw::RuntimeClass CGXFont::kClass{"CGXFont", 2, &fw::Serializable::kClass,
                                       fw::CreateInstance<CGXFont>};

namespace {

// The logical fonts shared by all fonts with the same attribute words.
struct SharedFontData {
    SharedFontData() { map.InitHashTable(1001, false); }
    // This lock guards both the map and the reference counts in its entries.
    std::mutex lock;
    CGXMapFontData map;
};

SharedFontData& Shared() {
    // The map is never deleted, so it stays valid for fonts destroyed during static destruction.
    // Initialisation of a function-local static is thread-safe, so the first concurrent callers
    // all get the same map.
    static SharedFontData* data = new SharedFontData();  // fonts live until process exit
    return *data;
}

// Fonts with equal words get the same key and therefore the same shared entry.
GXByte8Key KeyOf(std::uint32_t w0, std::uint32_t w1) {
    return {w0, w1};
}

// This computes a * b / c in double and rounds half away from zero, so MulDiv(11, 288, 96) = 3168
// / 96 = 33. A zero divisor gives -1.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

}  // namespace

// Example: 10.3 points gives 41.2, truncated to 41. A size of -10.3 gives 41 as well. 300 points
// gives 1200, capped at 1023, and infinity also gives 1023. NaN gives 0, which reads as "size not
// included".
unsigned GXEncodeFontSize(double points) {
    const double q = std::fabs(points) * 4.0;
    if (!(q < 1023.0))  // also NaN
        return std::isnan(q) ? 0u : 1023u;
    return static_cast<unsigned>(q);
}

double GXDecodeFontSize(unsigned code) {
    return code * 0.25;
}

int GXDecodeFontWeight(unsigned code) {
    return static_cast<int>(code) * 100;
}

int GXDecodeFontOrientation(unsigned code) {
    return static_cast<int>(code) * 10;
}

// A new reference is taken only when the source holds one, so its entry already exists in the map.
// Otherwise the copy takes its share on its first GetLogFont.
CGXFont::CGXFont(const CGXFont& other) : fw::Serializable(), w0_(other.w0_), w1_(other.w1_) {
    if (other.hasShare_) {
        SharedFontData& s = Shared();
        std::lock_guard guard(s.lock);
        ++s.map[KeyOf(w0_, w1_)].references;
        hasShare_ = true;
    }
}

// Equal words keep the current share and also cover self-assignment. Otherwise the old share is
// released before the words change, and no new share is taken until GetLogFont.
CGXFont& CGXFont::operator=(const CGXFont& other) {
    if (w0_ == other.w0_ && w1_ == other.w1_)
        return *this;
    ReleaseSharedData();
    w0_ = other.w0_;
    w1_ = other.w1_;
    return *this;
}

CGXFont::~CGXFont() {
    ReleaseSharedData();
}

// The entry is found by the current words, so this must run before any word changes. That is why
// every setter calls it first. The method is const because the const GetLogFont sets the mutable
// hasShare_.
void CGXFont::ReleaseSharedData() const {
    if (!hasShare_)
        return;
    SharedFontData& s = Shared();
    std::lock_guard guard(s.lock);
    GXFontData* d = s.map.LookupSlot(KeyOf(w0_, w1_));
    if (d && --d->references <= 0)
        s.map.RemoveKey(KeyOf(w0_, w1_));
    hasShare_ = false;
}

void CGXFont::Serialize(fw::Archive& ar) {
    if (CGXAbstractStyleSerializeImp* imp = GXGetLibraryState().m_pStyleSerializeImp)
        imp->SerializeFont(*this, ar);
}

void CGXFont::WriteProfile(std::string_view section, std::string_view entry) const {
    if (CGXAbstractGridProfileImp* imp = GXGetLibraryState().m_pProfileImp)
        imp->WriteFont(*this, section, entry);
}

bool CGXFont::ReadProfile(std::string_view section, std::string_view entry) {
    CGXAbstractGridProfileImp* imp = GXGetLibraryState().m_pProfileImp;
    return imp && imp->ReadFont(*this, section, entry);
}

// The value is masked to the field width, so any bits above the mask are dropped. Example:
// SetField(w0_, 10, 0x3FF, 41) puts 41 into bits 10 to 19 and leaves the other bits unchanged.
void CGXFont::SetField(std::uint32_t& word, int shift, std::uint32_t mask, unsigned value) {
    ReleaseSharedData();
    word = (word & ~(mask << shift)) | ((value & mask) << shift);
}

// Setting a value always includes the attribute too, even when the value is false.
void CGXFont::SetFlag(std::uint32_t bit, std::uint32_t inclBit, bool value) {
    ReleaseSharedData();
    w0_ = (w0_ & ~bit) | (value ? bit : 0u) | inclBit;
}

CGXFont& CGXFont::SetWeight(int weight) {
    // Example: 700 gives code 7, 50 gives 0, and 1550 gives 15, clamped to 14. The clamp ensures a
    // weight can never read as kNoWeight. A negative weight is taken by its absolute value.
    const int code = std::clamp(std::abs(weight) / 100, 0, 14);
    SetField(w0_, 0, 0xF, static_cast<unsigned>(code));
    return *this;
}

CGXFont& CGXFont::SetItalic(bool italic) {
    SetFlag(kItalic, kInclItalic, italic);
    return *this;
}

CGXFont& CGXFont::SetUnderline(bool underline) {
    SetFlag(kUnderline, kInclUnderline, underline);
    return *this;
}

CGXFont& CGXFont::SetStrikeOut(bool strikeOut) {
    SetFlag(kStrike, kInclStrike, strikeOut);
    return *this;
}

CGXFont& CGXFont::SetSize(double points) {
    // Sizes below 0.25 points encode to 0 and so leave the size excluded.
    SetField(w0_, 10, 0x3FF, GXEncodeFontSize(points));
    return *this;
}

CGXFont& CGXFont::SetOrientation(int tenths) {
    // Any angle is taken modulo a full turn, so no angle reads as "not included".
    int t = tenths % 3600;
    if (t < 0)
        t += 3600;
    SetField(w0_, 20, 0x1FF, static_cast<unsigned>(t / 10));
    return *this;
}

CGXFont& CGXFont::SetFaceIndex(int index) {
    // Indexes out of range, and kNoFace itself, exclude the face.
    const unsigned i =
        index < 0 || index > static_cast<int>(kNoFace) ? kNoFace : static_cast<unsigned>(index);
    SetField(w1_, 0, 0x3FF, i);
    return *this;
}

CGXFont& CGXFont::SetFaceName(std::string_view name) {
    return SetFaceIndex(GXGetFontFaceIndex(name));
}

CGXFont& CGXFont::SetIncludeWeight(bool include) {
    // Passing true changes nothing here, because only SetWeight includes a weight.
    if (!include)
        SetField(w0_, 0, 0xF, kNoWeight);
    return *this;
}

CGXFont& CGXFont::SetIncludeItalic(bool include) {
    ReleaseSharedData();
    // Excluding also clears the value bit, so two fonts that exclude italic have equal words and
    // share one entry.
    w0_ = include ? (w0_ | kInclItalic) : (w0_ & ~(kInclItalic | kItalic));
    return *this;
}

CGXFont& CGXFont::SetIncludeUnderline(bool include) {
    ReleaseSharedData();
    w0_ = include ? (w0_ | kInclUnderline) : (w0_ & ~(kInclUnderline | kUnderline));
    return *this;
}

CGXFont& CGXFont::SetIncludeStrikeOut(bool include) {
    ReleaseSharedData();
    w0_ = include ? (w0_ | kInclStrike) : (w0_ & ~(kInclStrike | kStrike));
    return *this;
}

CGXFont& CGXFont::SetIncludeSize(bool include) {
    if (!include)
        SetField(w0_, 10, 0x3FF, 0);
    return *this;
}

CGXFont& CGXFont::SetIncludeOrientation(bool include) {
    if (!include)
        SetField(w0_, 20, 0x1FF, kNoOrientation);
    return *this;
}

CGXFont& CGXFont::SetIncludeFaceName(bool include) {
    if (!include)
        SetField(w1_, 0, 0x3FF, kNoFace);
    return *this;
}

bool CGXFont::IsEmpty() const {
    return !GetIncludeWeight() && !GetIncludeItalic() && !GetIncludeUnderline() &&
           !GetIncludeStrikeOut() && !GetIncludeSize() && !GetIncludeOrientation() &&
           !GetIncludeFaceName();
}

double CGXFont::GetSize() const {
    return GXDecodeFontSize(SizeCode());
}

const char* CGXFont::GetFaceName() const {
    return GetIncludeFaceName() ? GXGetFontFaceName(GetFaceIndex()) : nullptr;
}

CGXFont& CGXFont::SetLogFont(const fw::LogFont& lf) {
    std::string face = lf.faceName;
    if (lf.charSet != fw::ANSI_CHARSET && lf.charSet != fw::DEFAULT_CHARSET) {
        const std::string_view script = CGXFontFaceTable::ScriptName(lf.charSet);
        if (!script.empty() && !face.empty())
            face += " (" + std::string(script) + ")";
    }
    const CGXFontFaceTable& table = CGXFontFaceTable::Instance();
    SetFaceIndex(CGXFontFaceTable::Instance().FindOrAddFace(face));
    // The value is |height| * 288 / logPixelsY in quarter points. Example: -11 at 96 pixels per
    // inch gives 33, which is 8.25 points. A height of 0 leaves the size excluded. If logPixelsY
    // is 0, MulDiv gives -1 and the code becomes 1.
    SetField(w0_, 10, 0x3FF,
             lf.height ? std::min(1023u, static_cast<unsigned>(std::abs(
                                             MulDiv(std::abs(lf.height), 288, table.logPixelsY))))
                       : 0u);
    SetWeight(lf.weight);
    SetOrientation(lf.orientation);
    SetItalic(lf.italic);
    SetUnderline(lf.underline);
    SetStrikeOut(lf.strikeOut);
    return *this;
}

// Excluded attributes keep the default-constructed LogFont fields. The height is negative and is
// MulDiv(code, logPixelsY, 288), so code 33 at 96 pixels per inch gives -11.
fw::LogFont CGXFont::BuildLogFont() const {
    fw::LogFont lf;
    lf.weight = 0;
    lf.charSet = fw::DEFAULT_CHARSET;
    lf.italic = GetIncludeItalic() && GetItalic();
    lf.underline = GetIncludeUnderline() && GetUnderline();
    lf.strikeOut = GetIncludeStrikeOut() && GetStrikeOut();
    const CGXFontFaceTable& table = CGXFontFaceTable::Instance();
    if (GetIncludeSize())
        lf.height = -MulDiv(static_cast<int>(SizeCode()), table.logPixelsY, 288);
    if (GetIncludeWeight())
        lf.weight = GetWeight();
    if (GetIncludeOrientation())
        lf.escapement = lf.orientation = GetOrientation();
    if (const GXFaceEntry* e = GetIncludeFaceName() ? table.GetFace(GetFaceIndex()) : nullptr) {
        lf.faceName = std::string(e->PlainName());
        lf.charSet = e->charSet;
        lf.pitchAndFamily =
            static_cast<std::uint8_t>(e->pitchAndFamily + (lf.orientation > 0 ? 4 : 0));
    }
    return lf;
}

// operator[] creates the entry when it is missing. The entry is kept while any font holds a share,
// and this font holds one until it is changed or destroyed. The logical font is built only once
// per key.
const fw::LogFont& CGXFont::GetLogFont() const {
    SharedFontData& s = Shared();
    std::lock_guard guard(s.lock);
    GXFontData& d = s.map[KeyOf(w0_, w1_)];
    if (!hasShare_) {
        ++d.references;
        hasShare_ = true;
    }
    if (!d.built) {
        d.logFont = BuildLogFont();
        d.built = true;
    }
    return d.logFont;
}

fw::LogFont CGXFont::GetLogFontZoomed(int percent) const {
    fw::LogFont lf = GetLogFont();
    // The product is formed in 64 bits, and division truncates toward zero, so -11 at 150 percent
    // gives -16.
    lf.height = static_cast<int>(static_cast<long long>(lf.height) * percent / 100);
    return lf;
}

CGXFont& CGXFont::SetDefault() {
    fw::LogFont lf;
    lf.faceName = "Arial";
    lf.height = -11;
    lf.weight = fw::FW_NORMAL;
    lf.pitchAndFamily = 0x22;
    lf.charSet = fw::DEFAULT_CHARSET;
    return SetLogFont(lf);
}

// gxCopy assigns the whole font. For each attribute the source includes, gxExclude removes that
// attribute here, gxOverride takes the source value, and any other type takes it only when this
// font lacks it. Example: with own size 10 and a source of size 12 plus italic, gxOverride gives
// 12 with italic, and the other mode keeps 10 and adds italic.
CGXFont& CGXFont::ChangeFont(const CGXFont& src, GXModifyType type) {
    if (type == gxCopy)
        return *this = src;
    const bool exclude = type == gxExclude;
    const bool override = type == gxOverride;
    auto take = [&](bool srcHas, bool ownHas, auto set, auto clear) {
        if (!srcHas)
            return;
        if (exclude)
            clear();
        else if (override || !ownHas)
            set();
    };
    take(
        src.GetIncludeWeight(), GetIncludeWeight(), [&] { SetWeight(src.GetWeight()); },
        [&] { SetIncludeWeight(false); });
    take(
        src.GetIncludeItalic(), GetIncludeItalic(), [&] { SetItalic(src.GetItalic()); },
        [&] { SetIncludeItalic(false); });
    take(
        src.GetIncludeUnderline(), GetIncludeUnderline(), [&] { SetUnderline(src.GetUnderline()); },
        [&] { SetIncludeUnderline(false); });
    take(
        src.GetIncludeStrikeOut(), GetIncludeStrikeOut(), [&] { SetStrikeOut(src.GetStrikeOut()); },
        [&] { SetIncludeStrikeOut(false); });
    // Raw codes are copied, which avoids a decode and encode round trip.
    take(
        src.GetIncludeSize(), GetIncludeSize(), [&] { SetField(w0_, 10, 0x3FF, src.SizeCode()); },
        [&] { SetIncludeSize(false); });
    take(
        src.GetIncludeOrientation(), GetIncludeOrientation(),
        [&] { SetField(w0_, 20, 0x1FF, src.OrientationCode()); },
        [&] { SetIncludeOrientation(false); });
    take(
        src.GetIncludeFaceName(), GetIncludeFaceName(), [&] { SetFaceIndex(src.GetFaceIndex()); },
        [&] { SetIncludeFaceName(false); });
    return *this;
}

bool CGXFont::IsSubSet(const CGXFont& f) const {
    if (f.GetIncludeWeight() && (!GetIncludeWeight() || GetWeight() != f.GetWeight()))
        return false;
    if (f.GetIncludeItalic() && (!GetIncludeItalic() || GetItalic() != f.GetItalic()))
        return false;
    if (f.GetIncludeUnderline() && (!GetIncludeUnderline() || GetUnderline() != f.GetUnderline()))
        return false;
    if (f.GetIncludeStrikeOut() && (!GetIncludeStrikeOut() || GetStrikeOut() != f.GetStrikeOut()))
        return false;
    if (f.GetIncludeSize() && (!GetIncludeSize() || GetSize() != f.GetSize()))
        return false;
    if (f.GetIncludeOrientation() &&
        (!GetIncludeOrientation() || GetOrientation() != f.GetOrientation()))
        return false;
    if (f.GetIncludeFaceName() && (!GetIncludeFaceName() || GetFaceIndex() != f.GetFaceIndex()))
        return false;
    return true;
}

// This restores the words of a default-constructed font.
void CGXFont::Reset() {
    ReleaseSharedData();
    w0_ = kNoWeight | (kNoOrientation << 20);
    w1_ = kNoFace;
}
