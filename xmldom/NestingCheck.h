// Follows the nesting of a document in pugixml's indented output as it is written, to tell
// without a second walk over the tree whether the document holds an element nested too deep to
// be indented (see Document.cpp): that walk costs nearly as much processor time as the writing,
// as it waits on memory for every node, while the written bytes pass by in the cache.
//
// It relies on how pugixml writes UTF-8 or Latin-1: a '<' stands raw only where markup begins
// and inside comments, processing instructions and CDATA sections, which end at the first
// "-->", "?>" and "]]>" inside them (pugixml breaks those sequences in values); neither text
// nor attribute values hold a raw '<', and text holds no raw '>', so a start tag ends at the
// last '>' before the next '<', and an end tag too. The one name that could mislead the check
// (one ending in " /", whose start tag reads as an empty element's) stops it at its end tag.
//
//   NestingCheck check(out, 0);
//   try { doc.save(check, "  "); } catch (const NestingCheck::Stopped&) { /* the slow way */ }
//   if (!check.Complete()) { /* the slow way */ }
#pragma once

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>

namespace xmldom {

class NestingCheck : public pugi::xml_writer {
public:
    // Thrown by write before the bytes are passed on.
    struct Stopped {};

    // `out` takes the bytes; `depth` is that of the first node written (as given to
    // pugi::xml_node::print). Nodes nested deeper than `deepest` stop the check.
    NestingCheck(pugi::xml_writer& out, unsigned depth, unsigned deepest);

    // Throws Stopped at the first node (element, comment, processing instruction) below
    // `deepest`, so a deep document is not written on indented, and at what it cannot follow
    // (a document type, an end tag with no element open, a tag without end).
    void write(const void* data, size_t size) override;

    // Whether all written so far ends outside markup, with every element closed.
    bool Complete() const {
        return open_ == 0 &&
               (state_ == State::Text || (state_ == State::EndTag && tagEnded_ && !emptyTag_));
    }

    // Starts over at another depth, as for a node printed on its own; `out` stays.
    void Restart(unsigned depth);

private:
    enum class State : uint8_t {
        Text,         // between markup
        Markup,       // after '<'
        Bang,         // after "<!"
        BangDash,     // after "<!-"
        Comment,      // inside "<!--"
        Instruction,  // inside "<?"
        CData,        // inside "<!["
        StartTag,     // a start tag, and the text after it
        EndTag,       // an end tag, and the text after it
    };

    void Follow(const char* p, const char* end);
    void Enter();  // a node begins at the current depth
    void BeginConstruct(State state, const char* at);
    const char* SkipPast(const char* p, const char* end, char first, char second);
    bool Preceded(const char* gt, char first, char second) const;

    pugi::xml_writer& out_;
    unsigned base_;
    unsigned deepest_;
    State state_ = State::Text;
    size_t open_ = 0;        // elements open
    bool tagEnded_ = false;  // a '>' was seen in the tag being read
    bool emptyTag_ = false;  // ... preceded by " /" (a start tag), or by '/' (an end tag)
    // Where the construct being read (a start tag, a comment, ...) begins in this block of
    // output, and its last two bytes from earlier blocks, so that its end is found only among
    // its own bytes.
    const char* segment_ = nullptr;
    char before_[2] = {0, 0};
};

}  // namespace xmldom
