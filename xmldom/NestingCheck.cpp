/*
 * Tracks, across the blocks pugixml hands to write, which markup construct the output is in and
 * how many elements are open, then passes each block on to `out_`. Follow is a state machine.
 * Markup, Bang and BangDash each read one byte after a '<', so a '<' can fall at the end of a
 * block. The construct states scan for their end with memchr, while segment_ and before_ keep
 * enough of earlier blocks for Preceded to test the two bytes before a '>'. Enter throws Stopped
 * once a new node would lie deeper than deepest_.
 */
#include "xmldom/NestingCheck.h"

#include <cstring>

namespace xmldom {

NestingCheck::NestingCheck(pugi::xml_writer& out, unsigned depth, unsigned deepest)
    : out_(out), base_(depth), deepest_(deepest) {}

// segment_, before_ and the tag flags are left as they are: each is set again when the next
// construct or tag begins, before it is read.
void NestingCheck::Restart(unsigned depth) {
    base_ = depth;
    state_ = State::Text;
    open_ = 0;
}

void NestingCheck::write(const void* data, size_t size) {
    const char* begin = static_cast<const char*>(data);
    const char* end = begin + size;
    auto inConstruct = [this] {
        switch (state_) {
            case State::Comment:
            case State::Instruction:
            case State::CData:
            case State::StartTag:
            case State::EndTag:
                return true;
            default:
                return false;
        }
    };
    // A construct carried over from the previous block has its bytes in this block start at its
    // first byte; BeginConstruct moves segment_ if a new one begins inside Follow.
    if (inConstruct())
        segment_ = begin;
    Follow(begin, end);
    // Only bytes from segment_ on belong to the construct. With one such byte the older saved byte
    // shifts down, e.g. {'a','-'} then '-' gives {'-','-'}; with none, before_ stays as it was.
    if (inConstruct()) {
        const size_t held = static_cast<size_t>(end - segment_);
        if (held >= 2) {
            before_[0] = end[-2];
            before_[1] = end[-1];
        } else if (held == 1) {
            before_[0] = before_[1];
            before_[1] = end[-1];
        }
    }
    // Reached only when Follow returns, so a Stopped thrown there leaves this block unwritten.
    out_.write(data, size);
}

void NestingCheck::Enter() {
    // base_ + open_ is the depth of the node about to begin. With base_ 0 and deepest_ 64, a node
    // inside 64 open elements is at depth 64 and passes; inside 65 it throws.
    if (base_ + open_ > deepest_)
        throw Stopped{};
}

void NestingCheck::BeginConstruct(State state, const char* at) {
    state_ = state;
    segment_ = at;
    // Zeroed so that the opener's own bytes never count as the end sequence: "<!-->" does not end
    // the comment, as its '>' sees only zeros before it.
    before_[0] = before_[1] = 0;
}

// Whether the two bytes before `gt` inside the construct are `first` and `second` (`first` 0:
// any byte).
bool NestingCheck::Preceded(const char* gt, char first, char second) const {
    const size_t offset = static_cast<size_t>(gt - segment_);
    auto byte = [&](size_t back) {
        // Bytes before segment_ come from before_. With offset 0, one back is before_[1] and two
        // back is before_[0]; with offset 1, two back is before_[1].
        return offset >= back ? gt[-static_cast<ptrdiff_t>(back)] : before_[2 - (back - offset)];
    };
    return byte(1) == second && (first == 0 || byte(2) == first);
}

// Past the first '>' preceded by the two bytes, or `end` when there is none yet.
const char* NestingCheck::SkipPast(const char* p, const char* end, char first, char second) {
    while (const void* found = std::memchr(p, '>', static_cast<size_t>(end - p))) {
        const char* gt = static_cast<const char*>(found);
        if (Preceded(gt, first, second)) {
            state_ = State::Text;
            return gt + 1;
        }
        // A '>' without the sequence is skipped. Reaching end keeps the state, so the next block
        // goes on searching.
        p = gt + 1;
    }
    return end;
}

void NestingCheck::Follow(const char* p, const char* end) {
    while (p < end) {
        switch (state_) {
            case State::Text: {
                const void* lt = std::memchr(p, '<', static_cast<size_t>(end - p));
                if (lt == nullptr)
                    return;
                p = static_cast<const char*>(lt) + 1;
                state_ = State::Markup;
                break;
            }
            case State::Markup:
                if (*p == '/') {
                    // open_ drops here, before the end tag's '>' is seen; a tag left without one
                    // throws later in EndTag.
                    if (open_ == 0)
                        throw Stopped{};
                    --open_;
                    ++p;
                    BeginConstruct(State::EndTag, p);
                    tagEnded_ = emptyTag_ = false;
                } else if (*p == '!') {
                    state_ = State::Bang;
                    ++p;
                } else if (*p == '?') {
                    // An instruction counts as a node at the current depth, as does a comment
                    // after "<!--".
                    Enter();
                    ++p;
                    BeginConstruct(State::Instruction, p);
                } else {
                    Enter();
                    BeginConstruct(State::StartTag, p);
                    tagEnded_ = emptyTag_ = false;
                }
                break;
            case State::Bang:
                if (*p == '-') {
                    state_ = State::BangDash;
                } else if (*p == '[') {  // CDATA: text, at any depth
                    BeginConstruct(State::CData, p + 1);
                } else {
                    throw Stopped{};  // a document type, whose end cannot be told
                }
                ++p;
                break;
            case State::BangDash:
                if (*p != '-')
                    throw Stopped{};
                Enter();
                ++p;
                BeginConstruct(State::Comment, p);
                break;
            case State::Comment:
                p = SkipPast(p, end, '-', '-');
                break;
            case State::Instruction:
                p = SkipPast(p, end, 0, '?');
                break;
            case State::CData:
                p = SkipPast(p, end, ']', ']');
                break;
            case State::StartTag: {
                // Text after the tag holds no raw '>', so the last '>' before the next '<' ends
                // the tag. If the block has none, tagEnded_ and emptyTag_ keep what an earlier
                // block set.
                const void* found = std::memchr(p, '<', static_cast<size_t>(end - p));
                const char* lt = found != nullptr ? static_cast<const char*>(found) : end;
                if (const void* gt = memrchr(p, '>', static_cast<size_t>(lt - p))) {
                    tagEnded_ = true;
                    emptyTag_ = Preceded(static_cast<const char*>(gt), ' ', '/');
                }
                // The block ends before any '<': stay in the tag, whose '>' may still be the last
                // one in later blocks.
                if (found == nullptr)
                    return;
                if (!tagEnded_)
                    throw Stopped{};
                // Only a start tag not written as "<x />" opens an element.
                if (!emptyTag_)
                    ++open_;
                // Past the '<', so Markup reads the byte after it.
                p = lt + 1;
                state_ = State::Markup;
                break;
            }
            case State::EndTag: {
                // Its end is the last '>' before the next '<'. A name that ends in " /" would
                // have made its start tag read as an empty element's: such an end tag stops
                // the check.
                const void* found = std::memchr(p, '<', static_cast<size_t>(end - p));
                const char* lt = found != nullptr ? static_cast<const char*>(found) : end;
                if (const void* gt = memrchr(p, '>', static_cast<size_t>(lt - p))) {
                    tagEnded_ = true;
                    emptyTag_ = Preceded(static_cast<const char*>(gt), 0, '/');
                }
                if (found == nullptr)
                    return;
                if (!tagEnded_ || emptyTag_)
                    throw Stopped{};
                p = lt + 1;
                state_ = State::Markup;
                break;
            }
        }
    }
}

}  // namespace xmldom
