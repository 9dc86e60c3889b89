/*
 * Implements the user attributes that styles carry under 16-bit ids. The abstract base works only
 * through text: it archives the value text, and its numeric getters convert GetValue with GXAtol
 * and GXAtof. A subclass that overrides only GetValue and SetValue therefore gets the other
 * operations from the base. CGXUserAttribute holds one of seven kinds, either in an 8-byte
 * little-endian buffer or in a string. Its SetValue sorts text into empty, double or text, and its
 * GetValue prints each kind back. CGXEllipseUserAttribute holds only a 32-bit number and reports
 * no text.
 */
#include "grid/core/CGXUserAttribute.h"

#include "framework/persist/Archive.h"
#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/CGXNumberFormattingImp.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/GXNumberText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <typeinfo>

// The abstract class has no factory, so an archive can create only the two concrete classes.
const fw::RuntimeClass CGXAbstractUserAttribute::kClass{"CGXAbstractUserAttribute", 1,
                                                        &fw::Serializable::kClass, nullptr};
const fw::RuntimeClass CGXUserAttribute::kClass{
    "CGXUserAttribute", 1, &CGXAbstractUserAttribute::kClass, fw::CreateInstance<CGXUserAttribute>};
const fw::RuntimeClass CGXEllipseUserAttribute::kClass{"CGXEllipseUserAttribute", 1,
                                                       &CGXAbstractUserAttribute::kClass,
                                                       fw::CreateInstance<CGXEllipseUserAttribute>};

// --- CGXAbstractUserAttribute -------------------------------------------------------------

void CGXAbstractUserAttribute::Serialize(fw::Archive& ar) {
    if (ar.IsStoring()) {
        ar << GetValue();
    } else {
        std::string s;
        ar >> s;
        SetValue(s);
    }
}

// Ignores the text, since the base keeps no value, so GetValue stays empty.
CGXAbstractUserAttribute& CGXAbstractUserAttribute::SetValue(const char*) {
    return *this;
}

// Forwards to the virtual char overload, so a class that overrides only that overload gets both.
CGXAbstractUserAttribute& CGXAbstractUserAttribute::SetValue(const std::string& text) {
    return SetValue(text.c_str());
}

std::string CGXAbstractUserAttribute::GetValue() const {
    return {};
}

long CGXAbstractUserAttribute::GetLongValue() const {
    return GXAtol(GetValue());
}

std::uint32_t CGXAbstractUserAttribute::GetDWordValue() const {
    return static_cast<std::uint32_t>(GetLongValue());
}

double CGXAbstractUserAttribute::GetDoubleValue() const {
    return GXAtof(GetValue());
}

std::unique_ptr<CGXAbstractUserAttribute> CGXAbstractUserAttribute::Clone() const {
    return nullptr;
}

bool CGXAbstractUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
    // Compares only the id and the text, so attributes of different classes with equal id and text
    // count as equal here.
    return m_nId == other.m_nId && GetValue() == other.GetValue();
}

bool CGXAbstractUserAttribute::IsEmpty() const {
    return GetValue().empty();
}

// --- CGXUserAttribute ---------------------------------------------------------------------

namespace {

// Byte i takes bits 8i to 8i+7, so 0x01020304 gives the bytes 04 03 02 01 00 00 00 00.
void PutLE(std::array<std::uint8_t, 8>& b, std::uint64_t v) {
    for (std::size_t i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A double converted to a long only when it fits; 0 otherwise.
long ToLong(double d) {
    // A NaN fails both tests and gives 0. Within the range the cast truncates toward zero, so 2.9
    // gives 2 and -2.9 gives -2.
    if (!(d > static_cast<double>(std::numeric_limits<long>::min()) - 1.0 &&
          d < static_cast<double>(std::numeric_limits<long>::max())))
        return 0;
    return static_cast<long>(d);
}

// A text that is a plain integer: an optional minus, then "0" or a digit 1 to 9 and at most
// 12 more, nothing else. The library's own number reading takes such a text as that integer,
// exactly (it is below 2^53), and "%.13g" prints the integer back as the same text: it is a
// number, found without reading and printing it. "-0" (a negative zero), leading zeros, a
// plus, blanks and longer digit strings are left to the reading and the printing.
std::optional<double> PlainInteger(std::string_view t) {
    const bool negative = !t.empty() && t.front() == '-';
    const std::string_view digits = negative ? t.substr(1) : t;
    // "-120" gives -120.0 and "0" gives 0, while "-0", "007", "+5" and any 14-digit text give no
    // value. Thirteen digits fit an int64 with room to spare, so the loop cannot overflow.
    if (digits.empty() || digits.size() > 13 || (digits.front() == '0' && digits.size() > 1) ||
        (negative && digits == "0"))
        return std::nullopt;
    std::int64_t v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return static_cast<double>(negative ? -v : v);
}

// Whether numbers are read by the library's own classes: another number formatting, or a
// drawing-and-formatting class of its own, may read a plain integer otherwise.
bool ReadsNumbersAsTheLibrary() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    const CGXNumberFormattingImp* imp = state.m_pNumberFormattingImp;
    // typeid compares exact dynamic types, so any subclass fails the test, even one that changes
    // nothing. A missing number formatting also fails.
    if (!imp || typeid(*imp) != typeid(CGXNumberFormattingImp))
        return false;
    const CGXDrawingAndFormatting& drawing = CGXDrawingAndFormatting::GetInstance();
    return typeid(drawing) == typeid(CGXDrawingAndFormatting);
}

}  // namespace

CGXUserAttribute::CGXUserAttribute(std::uint32_t value) : kind_(kDWord) {
    PutLE(value_, value);
}

CGXUserAttribute::CGXUserAttribute(std::int32_t value) : kind_(kLong) {
    // The signed value is stored as its 32-bit pattern with zero upper bytes. For example, -1
    // becomes FF FF FF FF 00 00 00 00, and GetLongValue sign-extends it back to -1.
    PutLE(value_, static_cast<std::uint32_t>(value));
}

CGXUserAttribute::CGXUserAttribute(std::string_view text) {
    // Unlike SetValue, empty text here gives the short-text kind with no text rather than kind 0;
    // IsEmpty is true for both. Anything after an embedded NUL is dropped.
    if (text.empty())
        kind_ = kShortText;
    else
        SetFromText(text.substr(0, text.find('\0')));  // as a C string of it reads
}

CGXUserAttribute CGXUserAttribute::FromDouble(double value) {
    CGXUserAttribute a;
    a.kind_ = kDouble;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutLE(a.value_, bits);
    return a;
}

CGXUserAttribute CGXUserAttribute::FromBytes(std::uint32_t first, std::uint32_t second) {
    CGXUserAttribute a;
    a.kind_ = kBytes8;
    // The first word fills bytes 0 to 3 and the second fills bytes 4 to 7, so FromBytes(1, 2)
    // prints as 0000000100000002.
    PutLE(a.value_, (static_cast<std::uint64_t>(second) << 32) | first);
    return a;
}

std::uint64_t CGXUserAttribute::Bits() const {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(value_[i]) << (8 * i);
    return v;
}

void CGXUserAttribute::SetText(std::string_view text) {
    text_ = std::string(text);
    value_ = {};
    // Exactly 8 bytes stays short text, and 9 or more becomes long text. The byte buffer is zeroed
    // so that no earlier number remains in it.
    kind_ = text_.size() > kInlineBytes ? kLongText : kShortText;
}

CGXAbstractUserAttribute& CGXUserAttribute::SetValue(const char* text) {
    // A null pointer is treated as empty text and gives kind 0.
    SetFromText(text ? std::string_view(text) : std::string_view());
    return *this;
}

void CGXUserAttribute::SetFromText(std::string_view t) {
    text_.clear();
    value_ = {};
    if (t.empty()) {
        kind_ = kEmpty;
        return;
    }
    double d = 0;
    bool number = false;
    // Otherwise the text must parse and then print back unchanged. If "1.50" parses to 1.5, it
    // prints as "1.5", which differs, so it stays text. "007" stays text the same way.
    if (const std::optional<double> plain = PlainInteger(t); plain && ReadsNumbersAsTheLibrary()) {
        d = *plain;
        number = true;
    } else {
        number = CGXDrawingAndFormatting::GetInstance().ParseNumber(t, &d) &&
                 GXFormatDouble('g', 13, d) == t;
    }
    if (number) {
        // FromDouble builds a new attribute with id 0, and the assignment copies that id as well,
        // so the id is saved before it and restored after it.
        const std::uint16_t id = m_nId;
        *this = FromDouble(d);
        m_nId = id;
        return;
    }
    SetText(t);
}

std::string CGXUserAttribute::GetValue() const {
    char buf[32];
    const std::uint64_t bits = Bits();
    switch (kind_) {
        case kEmpty:
            return {};
        case kDWord:
            // Only the low word is printed, whatever the upper bytes hold.
            std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(bits & 0xFFFFFFFFu));
            return buf;
        case kLong:
            std::snprintf(buf, sizeof buf, "%ld",
                          static_cast<long>(static_cast<std::int32_t>(bits & 0xFFFFFFFFu)));
            return buf;
        case kShortText:
        case kLongText:
            return text_;
        case kDouble: {
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return GXFormatDouble('g', 13, d);
        }
        case kBytes8:
            // The low word (first) is printed before the high word (second), each as eight hex
            // digits.
            std::snprintf(buf, sizeof buf, "%08x%08x", static_cast<unsigned>(bits & 0xFFFFFFFFu),
                          static_cast<unsigned>(bits >> 32));
            return buf;
    }
    // Reached only for a kind value outside the enumeration.
    return "Value?";
}

long CGXUserAttribute::GetLongValue() const {
    switch (kind_) {
        case kDWord:
            // The low word is read as unsigned here, while kLong reads it as signed. So the
            // pattern 0xFFFFFFFF gives 4294967295 here and -1 there.
            return static_cast<long>(Bits() & 0xFFFFFFFFu);
        case kLong:
            return static_cast<std::int32_t>(Bits() & 0xFFFFFFFFu);
        case kShortText:
        case kLongText:
            return GXAtol(text_);
        case kDouble:
            // Goes through ToLong, so a double out of range, or a NaN, yields 0.
            return ToLong(GetDoubleValue());
        // Covers the empty kind and the 8-byte kind, which both give 0.
        default:
            return 0;
    }
}

std::uint32_t CGXUserAttribute::GetDWordValue() const {
    // Converts the long modulo 2^32, so a kLong of -1 gives 4294967295.
    return static_cast<std::uint32_t>(GetLongValue());
}

double CGXUserAttribute::GetDoubleValue() const {
    switch (kind_) {
        case kDWord:
            return static_cast<double>(Bits() & 0xFFFFFFFFu);
        case kLong:
            return static_cast<std::int32_t>(Bits() & 0xFFFFFFFFu);
        case kShortText:
        case kLongText:
            return GXAtof(text_);
        case kDouble: {
            const std::uint64_t bits = Bits();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        default:
            return 0;
    }
}

std::unique_ptr<CGXAbstractUserAttribute> CGXUserAttribute::Clone() const {
    return std::make_unique<CGXUserAttribute>(*this);
}

bool CGXUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
    const auto* o = dynamic_cast<const CGXUserAttribute*>(&other);
    // An attribute of another class never matches, even when its text is the same.
    if (!o || m_nId != o->m_nId || kind_ != o->kind_)
        return false;
    switch (kind_) {
        case kEmpty:
            return true;
        case kDWord:
        case kLong:
            // Only the low 32 bits are compared.
            return (Bits() & 0xFFFFFFFFu) == (o->Bits() & 0xFFFFFFFFu);
        case kShortText:
        case kLongText:
            return text_ == o->text_;
        case kDouble:
            // Compared as doubles, so 0.0 equals -0.0, and a NaN equals nothing, not even itself.
            return GetDoubleValue() == o->GetDoubleValue();
        case kBytes8:
            // Compares all eight bytes.
            return value_ == o->value_;
    }
    return false;
}

bool CGXUserAttribute::IsEmpty() const {
    // A text kind with no characters arises only from the string constructor when it is given
    // empty text.
    return kind_ == kEmpty || ((kind_ == kShortText || kind_ == kLongText) && text_.empty());
}

void CGXUserAttribute::Serialize(fw::Archive& ar) {
    if (ar.IsStoring()) {
        // Writes the kind byte, then either the text or the raw 8 bytes. The id is not written.
        ar << static_cast<std::uint8_t>(kind_);
        if (kind_ == kShortText || kind_ == kLongText)
            ar << text_;
        else
            ar.Write(value_);
        return;
    }
    std::uint8_t kind = 0;
    ar >> kind;
    // A kind byte beyond the enumeration aborts the load with an archive exception before any
    // member is changed.
    if (kind > kBytes8)
        throw fw::ArchiveException(fw::ArchiveCause::BadClass, "unknown user attribute kind");
    text_.clear();
    value_ = {};
    if (kind == kShortText || kind == kLongText) {
        std::string s;
        ar >> s;
        // SetText picks short or long text from the length, so the stored kind byte for text is
        // not kept as loaded.
        SetText(s);
    } else {
        ar.Read(value_);
        kind_ = static_cast<Kind>(kind);
    }
}

// --- CGXEllipseUserAttribute --------------------------------------------------------------

void CGXEllipseUserAttribute::Serialize(fw::Archive& ar) {
    if (ar.IsStoring()) {
        // Only the low 16 bits are written, so a value of 70000 loads back as 4464.
        ar << static_cast<std::uint16_t>(value_);
    } else {
        std::uint16_t v = 0;
        ar >> v;
        value_ = v;
    }
}

std::unique_ptr<CGXAbstractUserAttribute> CGXEllipseUserAttribute::Clone() const {
    return std::make_unique<CGXEllipseUserAttribute>(*this);
}

bool CGXEllipseUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
    const auto* o = dynamic_cast<const CGXEllipseUserAttribute*>(&other);
    // Compares the value only; the id is not compared.
    return o && o->value_ == value_;
}
