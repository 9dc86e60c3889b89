/*
 * Compiles a small regular-expression dialect into byte code and matches it against NUL-terminated
 * strings. The compiled pattern, the capture slots and the step counter all live in one static
 * RegexState that every call shares. RegexCompile must succeed before RegexExecute can match
 * anything. RegexExecute fills slot 0 with the whole match and slots 1 to 9 with groups, which
 * RegexSlot reports as offsets from the subject's start. Compiler turns the pattern into opcodes
 * in one left-to-right pass, and Match walks them in a loop, recursing only at closures and trying
 * the longest repeat first.
 */
#include "grid/formula/PatternMatcher.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <vector>

namespace formula {

namespace {

// Opcodes of the compiled pattern. kChr, kGroupOpen, kGroupClose and kBackRef take one operand
// byte, and the two class opcodes take 32 bytes of bits. kClosure is followed by one item and a
// kEnd of its own.
enum Op : uint8_t {
    kEnd = 0,
    kChr = 1,
    kAny = 2,
    kClass = 3,
    kNotClass = 4,
    kBol = 5,
    kEol = 6,
    kGroupOpen = 7,
    kGroupClose = 8,
    kWordStart = 9,
    kWordEnd = 10,
    kBackRef = 11,
    kClosure = 12,
};

// Classes cover every byte value: 32 bytes of bits. The length limit counts a class as the
// opcode and 16 bytes of bits (a set of seven-bit values), so that a pattern is refused as too
// long exactly when that compact form would not fit.
constexpr size_t kClassBytes = 32;
constexpr size_t kCountedClassBytes = 16;
// A pathological pattern (many closures) must not hang the sheet: after this many steps the
// attempt gives up and counts as no match.
constexpr long kStepBudget = 10'000'000;

// State of the one compiled pattern and its last match. start and end are indexed by slot: 0 for
// the whole match, 1 to 9 for groups. bol is the subject's first byte, used by ^, by the word
// boundaries and for RegexSlot offsets. steps counts Match iterations against kStepBudget.
struct RegexState {
    std::vector<uint8_t> code;  // the compiled pattern, ending in kEnd
    bool compiled = false;
    const char* bol = nullptr;
    std::array<const char*, 10> start{};
    std::array<const char*, 10> end{};
    long steps = 0;
};

// A function-local static, so every caller shares this one state and a new compile or match
// replaces the previous one.
RegexState& State() {
    static RegexState s;
    return s;
}

struct CompileError {
    const char* text;
};

// Word characters are ASCII digits, letters and underscore; bytes of 128 and up never count as
// word characters.
bool IsWord(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}

// Used once per pattern: Run reads p_ up to its NUL and returns the code, or throws CompileError
// with the message RegexCompile hands back. lastItem_ records where the last repeatable item
// starts, so a following * or + can copy or wrap it. open_ holds the numbers of the groups still
// open, innermost last.
class Compiler {
public:
    explicit Compiler(const char* pattern) : p_(pattern) {}

    std::vector<uint8_t> Run();

private:
    // Appends b; `counted` is false for the bytes of a class beyond its counted bit set.
    void Emit(uint8_t b, bool counted = true) {
        if (counted) {
            Count(1);
        }
        out_.push_back(b);
    }
    void Count(size_t n) {
        if (length_ + n > GX_REGEX_MAX) {
            throw CompileError{"Regular expression too long"};
        }
        length_ += n;
    }
    void Class();
    void Closure(bool plus);

    const char* p_;
    std::vector<uint8_t> out_;
    size_t length_ = 0;           // the compiled length as the limit counts it
    size_t lastItem_ = SIZE_MAX;  // start of the last item a closure may repeat
    bool lastClosure_ = false;
    std::vector<int> open_;
    int groups_ = 0;
};

void Compiler::Class() {
    // Parses the text after [. An optional ^ negates the class, and a leading ] or - is taken
    // literally. x-y sets every byte from x to y, so [a-c] sets a, b and c, while a reversed range
    // such as z-a sets nothing. A - next to ] or the end is literal.
    bool negated = *p_ == '^';
    if (negated) {
        ++p_;
    }
    std::bitset<256> bits;
    if (*p_ == ']' || *p_ == '-') {
        bits.set(static_cast<unsigned char>(*p_++));
    }
    while (*p_ != '\0' && *p_ != ']') {
        auto c = static_cast<unsigned char>(*p_++);
        if (*p_ == '-' && p_[1] != '\0' && p_[1] != ']') {
            auto last = static_cast<unsigned char>(p_[1]);
            for (unsigned v = c; v <= last; ++v) {
                bits.set(v);
            }
            p_ += 2;
        } else {
            bits.set(c);
        }
    }
    if (*p_ != ']') {
        throw CompileError{"Missing ]"};
    }
    ++p_;
    // All 32 bytes are emitted, but only the opcode and the first 16 bytes count toward the length
    // limit, so a class counts as 17 bytes.
    Emit(negated ? kNotClass : kClass);
    for (size_t byte = 0; byte < kClassBytes; ++byte) {
        uint8_t b = 0;
        for (int bit = 0; bit < 8; ++bit) {
            b |= bits[byte * 8 + bit] ? (1 << bit) : 0;
        }
        Emit(b, byte < kCountedClassBytes);
    }
}

void Compiler::Closure(bool plus) {
    // A closure needs a repeatable item just before it. A pattern that begins with * or + is an
    // empty closure; one after ^, a group mark, a back-reference or a word boundary is illegal.
    if (lastItem_ == SIZE_MAX) {
        throw CompileError{out_.empty() ? "Empty closure" : "Illegal closure"};
    }
    std::vector<uint8_t> item(out_.begin() + static_cast<long>(lastItem_), out_.end());
    // For a+ the item stays in place and a wrapped copy follows it, giving one required match and
    // then any more: kChr a kClosure kChr a kEnd. For a* the kClosure is inserted before the item
    // instead: kClosure kChr a kEnd. A copied class counts the same 17 bytes as the original.
    if (plus) {
        Emit(kClosure);
        bool isClass = item[0] == kClass || item[0] == kNotClass;
        for (size_t k = 0; k < item.size(); ++k) {
            Emit(item[k], !isClass || k <= kCountedClassBytes);
        }
    } else {
        Count(1);
        out_.insert(out_.begin() + static_cast<long>(lastItem_), kClosure);
    }
    // This kEnd closes the closure's item; Match resumes after it.
    Emit(kEnd);
}

std::vector<uint8_t> Compiler::Run() {
    const char* begin = p_;
    for (; *p_ != '\0';) {
        char c = *p_++;
        // Further * or + after a closure are skipped, so a** compiles like a*.
        if ((c == '*' || c == '+') && lastClosure_) {
            continue;  // a closure of a closure changes nothing
        }
        if (c == '*' || c == '+') {
            Closure(c == '+');
            lastClosure_ = true;
            lastItem_ = SIZE_MAX;
            continue;
        }
        lastClosure_ = false;
        size_t at = out_.size();
        bool repeatable = true;
        if (c == '.') {
            Emit(kAny);
        } else if (c == '[') {
            Class();
        } else if (c == '^' && p_ - 1 == begin) {
            Emit(kBol);
            repeatable = false;
        } else if (c == '$' && *p_ == '\0') {
            Emit(kEol);
            repeatable = false;
        } else if (c == '\\' && *p_ != '\0') {
            char e = *p_++;
            repeatable = false;
            if (e == '(') {
                // Groups are numbered in the order of their \( up to 9, matching capture slots 1
                // to 9.
                if (groups_ >= 9) {
                    throw CompileError{"Too many \\(\\) pairs"};
                }
                open_.push_back(++groups_);
                Emit(kGroupOpen);
                Emit(static_cast<uint8_t>(groups_));
            } else if (e == ')') {
                if (open_.empty()) {
                    throw CompileError{"Unmatched \\)"};
                }
                // Rejects \(\) with nothing between them: the last two bytes would then be the
                // open opcode and its group number.
                if (out_.size() >= 2 && out_[out_.size() - 2] == kGroupOpen) {
                    throw CompileError{"Null pattern inside \\(\\)"};
                }
                Emit(kGroupClose);
                Emit(static_cast<uint8_t>(open_.back()));
                open_.pop_back();
            } else if (e >= '1' && e <= '9') {
                int n = e - '0';
                // A back-reference may only name a group that is already closed: one still open is
                // cyclical, and one not yet opened is undetermined.
                for (int g : open_) {
                    if (g == n) {
                        throw CompileError{"Cyclical reference"};
                    }
                }
                if (n > groups_) {
                    throw CompileError{"Undetermined reference"};
                }
                Emit(kBackRef);
                Emit(static_cast<uint8_t>(n));
            } else if (e == '<') {
                Emit(kWordStart);
            } else if (e == '>') {
                if (!out_.empty() && out_.back() == kWordStart) {
                    throw CompileError{"Null pattern inside \\<\\>"};
                }
                Emit(kWordEnd);
            } else {
                Emit(kChr);
                Emit(static_cast<uint8_t>(e));
                repeatable = true;
            }
        } else {
            Emit(kChr);
            Emit(static_cast<uint8_t>(c));
        }
        // Only items that Match can repeat (a character, . or a class) leave lastItem_ set for a
        // following closure.
        lastItem_ = repeatable ? at : SIZE_MAX;
    }
    if (!open_.empty()) {
        throw CompileError{"Unmatched \\("};
    }
    Emit(kEnd);
    return out_;
}

// Size of the item at code[i] (for closures).
size_t ItemSize(const std::vector<uint8_t>& code, size_t i) {
    // Closures only ever wrap a character, . or a class, so these are the sizes that matter; every
    // other opcode is counted as one byte.
    switch (code[i]) {
        case kChr:
            return 2;
        case kClass:
        case kNotClass:
            return 1 + kClassBytes;
        default:
            return 1;
    }
}

// For example 'A' (65) is bit 1 of byte 8, matching how Class packed bit v into byte v/8 at
// position v%8.
bool InClass(const uint8_t* bits, char c) {
    auto v = static_cast<unsigned char>(c);
    return (bits[v >> 3] >> (v & 7)) & 1;
}

// Whether the single item at code[i] matches the byte at s.
bool ItemMatches(const std::vector<uint8_t>& code, size_t i, const char* s) {
    // The terminating NUL never matches, so a closure scanning forward stops at the end of the
    // subject.
    if (*s == '\0') {
        return false;
    }
    switch (code[i]) {
        case kChr:
            return static_cast<uint8_t>(*s) == code[i + 1];
        case kAny:
            return true;
        case kClass:
            return InClass(&code[i + 1], *s);
        case kNotClass:
            return !InClass(&code[i + 1], *s);
        default:
            return false;
    }
}

// The end of a match of code from i at s, or null.
const char* Match(const std::vector<uint8_t>& code, size_t i, const char* s) {
    RegexState& st = State();
    for (;;) {
        // The count is shared by every recursion and every start position of one RegexExecute, so
        // the budget bounds the whole search.
        if (++st.steps > kStepBudget) {
            return nullptr;
        }
        switch (code[i]) {
            case kEnd:
                return s;
            case kChr:
            case kAny:
            case kClass:
            case kNotClass:
                if (!ItemMatches(code, i, s)) {
                    return nullptr;
                }
                ++s;
                i += ItemSize(code, i);
                break;
            case kBol:
                if (s != st.bol) {
                    return nullptr;
                }
                ++i;
                break;
            case kEol:
                if (*s != '\0') {
                    return nullptr;
                }
                ++i;
                break;
            case kGroupOpen:
                // Captures are recorded as the walk passes the group marks, and a later
                // back-reference reads them from the shared state.
                st.start[code[i + 1]] = s;
                i += 2;
                break;
            case kGroupClose:
                st.end[code[i + 1]] = s;
                i += 2;
                break;
            case kWordStart:
                // \< needs a word character at s and none just before it (or s at the subject's
                // start); \> needs one just before s and none at s.
                if ((s != st.bol && IsWord(s[-1])) || !IsWord(*s)) {
                    return nullptr;
                }
                ++i;
                break;
            case kWordEnd:
                if (s == st.bol || !IsWord(s[-1]) || IsWord(*s)) {
                    return nullptr;
                }
                ++i;
                break;
            case kBackRef: {
                int n = code[i + 1];
                const char* a = st.start[n];
                const char* b = st.end[n];
                // A group without both marks set matches nothing. Otherwise the same bytes must
                // follow at s: after \(ab\), the reference needs ab next.
                if (a == nullptr || b == nullptr || b < a) {
                    return nullptr;
                }
                size_t len = static_cast<size_t>(b - a);
                if (std::strncmp(s, a, len) != 0) {
                    return nullptr;
                }
                s += len;
                i += 2;
                break;
            }
            case kClosure: {
                // Counts how many bytes in a row the item matches, then tries the rest of the
                // pattern after each count, from that many down to zero, and returns the first
                // success. For example, a*b on aab counts 2, and the rest, b, matches at offset 2.
                size_t item = i + 1;
                size_t rest = item + ItemSize(code, item) + 1;  // past the item and its kEnd
                long n = 0;
                while (ItemMatches(code, item, s + n)) {
                    ++n;
                }
                for (; n >= 0; --n) {  // the longest extent first, down to none
                    if (const char* e = Match(code, rest, s + n)) {
                        return e;
                    }
                }
                return nullptr;
            }
            default:
                return nullptr;
        }
    }
}

}  // namespace

const char* RegexCompile(const char* pattern) {
    RegexState& st = State();
    // A null or empty pattern reuses the last compiled pattern; it is an error only if none has
    // compiled.
    if (pattern == nullptr || *pattern == '\0') {
        return st.compiled && !st.code.empty() && st.code[0] != kEnd
                   ? nullptr
                   : "No previous regular expression";
    }
    st.compiled = false;
    try {
        st.code = Compiler(pattern).Run();
    } catch (const CompileError& e) {
        // After a failed compile the code is a lone kEnd and compiled stays false, so RegexExecute
        // matches nothing until a compile succeeds.
        st.code.assign(1, kEnd);
        return e.text;
    }
    st.compiled = true;
    return nullptr;
}

int RegexExecute(const char* subject) {
    RegexState& st = State();
    // Slots are cleared first, so slot 0 is set only by a match in this call.
    st.start.fill(nullptr);
    st.end.fill(nullptr);
    if (!st.compiled || subject == nullptr) {
        return 0;
    }
    st.bol = subject;
    st.steps = 0;
    const std::vector<uint8_t>& code = st.code;
    const char* from = subject;
    // An anchored pattern is tried only at the subject's start.
    if (code[0] == kBol) {
        if (const char* e = Match(code, 0, subject)) {
            st.start[0] = subject;
            st.end[0] = e;
            return 1;
        }
        return 0;
    }
    // When the pattern opens with a literal character, scanning starts at its first occurrence,
    // and a subject without that character fails at once.
    if (code[0] == kChr) {
        from = std::strchr(subject, static_cast<char>(code[1]));
        if (from == nullptr) {
            return 0;
        }
    }
    // Start positions are tried left to right, up to but not including the terminating NUL, so the
    // leftmost match wins and an empty subject never matches here.
    for (const char* s = from; *s != '\0'; ++s) {
        if (const char* e = Match(code, 0, s)) {
            st.start[0] = s;
            st.end[0] = e;
            return 1;
        }
    }
    return 0;
}

bool RegexSlot(int slot, size_t& start, size_t& end) {
    RegexState& st = State();
    if (slot < 0 || slot > 9 || st.start[slot] == nullptr || st.end[slot] == nullptr) {
        return false;
    }
    // Offsets count from the subject's start: for subject xabc and pattern ab, slot 0 gives start
    // 1 and end 3.
    start = static_cast<size_t>(st.start[slot] - st.bol);
    end = static_cast<size_t>(st.end[slot] - st.bol);
    return true;
}

void GXRegexReset() {
    RegexState& st = State();
    st = RegexState{};
}

}  // namespace formula
