#include "xmldom/Document.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "xmldom/Characters.h"
#include "xmldom/NestingCheck.h"

namespace xmldom {
namespace {

// Whitespace-only text between elements (indentation) is dropped; whitespace that is an
// element's whole text is its value (a name of one blank) and stays. Comments, processing
// instructions and a document type stay, and the declaration stays so a save writes it back
// unchanged.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single |
                                   pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_doctype;

bool HasByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

void LocateOffset(std::string_view text, size_t offset, LoadResult& result) {
    offset = std::min(offset, text.size());
    result.line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++result.line;
            lineStart = i + 1;
        }
    }
    result.column = offset - lineStart + 1;
}

LoadResult Failure(LoadError error, std::string message) {
    LoadResult result;
    result.error = error;
    result.message = std::move(message);
    return result;
}

// Output that can be thrown away and begun again: a document is written before it is known
// whether it holds elements nested too deep to indent (see WriteDocument).
class RestartableWriter : public pugi::xml_writer {
public:
    virtual void Restart() = 0;
};

// Writes through a file descriptor in large blocks and remembers whether every byte
// went out.
class FdWriter : public RestartableWriter {
public:
    explicit FdWriter(int fd) : fd_(fd) { buffer_.reserve(kBlock); }
    void write(const void* data, size_t size) override {
        const char* bytes = static_cast<const char*>(data);
        if (buffer_.size() + size > kBlock || size >= kDirect)
            Flush();
        if (size >= kDirect)  // a thread's part of the document, written as it stands
            WriteAll(bytes, size);
        else
            buffer_.append(bytes, size);
    }
    // Writes what is buffered; false when any write failed. The block keeps its memory for
    // the next one: a large document fills it many times.
    bool Flush() {
        WriteAll(buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok_;
    }
    void Restart() override {
        buffer_.clear();
        written_ = 0;
        if (ok_ && (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)) {
            ok_ = false;
            error_ = errno;
        }
    }
    int error() const { return error_; }

private:
    static constexpr size_t kBlock = 1 << 20;
    static constexpr size_t kDirect = kBlock / 4;

    // Each block is handed to the disk as soon as it is written, so the fsync at the end of
    // the save waits only for the last ones.
    void WriteAll(const char* bytes, size_t size) {
        const off_t start = written_;
        WriteOut(bytes, size);
        if (ok_ && written_ > start)
            ::sync_file_range(fd_, start, written_ - start, SYNC_FILE_RANGE_WRITE);
    }

    void WriteOut(const char* bytes, size_t size) {
        while (size > 0 && ok_) {
            ssize_t written = ::write(fd_, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                ok_ = false;
                error_ = written < 0 ? errno : EIO;
                break;
            }
            bytes += written;
            size -= static_cast<size_t>(written);
            written_ += written;
        }
    }

    int fd_;
    std::string buffer_;
    off_t written_ = 0;
    bool ok_ = true;
    int error_ = 0;
};

// Elements nested deeper than this are not indented further: an element at this depth
// that holds further elements is written on one line, with what it holds. Indentation
// grows with the depth, so without a bound a deeply nested file would be written with
// the square of its size; files of normal depth are written exactly as before.
constexpr unsigned kMaxIndentDepth = 64;
constexpr const char* kIndent = "  ";

class StringWriter : public RestartableWriter {
public:
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    void Restart() override { text.clear(); }
    std::string text;
};

// The elements at the deepest indented level that hold more than text, in document order.
// Walked through the nodes' own links, with nothing allocated per node.
std::vector<pugi::xml_node> DeepElements(const pugi::xml_document& doc) {
    std::vector<pugi::xml_node> deep;
    unsigned depth = 0;  // top-level nodes lie at depth 0
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            if (depth == kMaxIndentDepth) {
                for (pugi::xml_node child = node.first_child(); child;
                     child = child.next_sibling()) {
                    if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) {
                        deep.push_back(node);
                        break;
                    }
                }
            } else if (pugi::xml_node child = node.first_child()) {
                node = child;
                ++depth;
                continue;
            }
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (node.type() == pugi::node_document)
                return deep;
            --depth;
        }
        node = node.next_sibling();
    }
    return deep;
}

// A copy of `from` below `to` down to the given nodes (deep elements, or the units of a wide
// document), in document order, each of which is replaced by a comment holding `marker`: a comment
// is laid out as an element is, so the copy is written with the very line breaks and indentation
// the document would have.
// Walked through the nodes' own links: what is copied in full (all but the units of a wide
// document) may be nested deeper than any stack would hold.
void CopyShallow(pugi::xml_node from, pugi::xml_node to, const std::vector<pugi::xml_node>& deep,
                 size_t& nextDeep, const char* marker) {
    pugi::xml_node child = from.first_child();
    pugi::xml_node parent = to;  // where the copy of `child` goes
    while (child) {
        if (nextDeep < deep.size() && child == deep[nextDeep]) {
            ++nextDeep;
            parent.append_child(pugi::node_comment).set_value(marker);
        } else {
            pugi::xml_node copy = parent.append_child(child.type());
            copy.set_name(child.name());
            copy.set_value(child.value());
            for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
                copy.append_copy(a);
            if (child.first_child()) {
                parent = copy;
                child = child.first_child();
                continue;
            }
        }
        while (!child.next_sibling() && child.parent() != from) {
            child = child.parent();
            parent = parent.parent();
        }
        child = child.next_sibling();
    }
}

// Writes the document indented, up to kMaxIndentDepth levels, the deep elements as they are.
void WriteWithDeep(const pugi::xml_document& doc, const std::vector<pugi::xml_node>& deep,
                   pugi::xml_writer& out, unsigned flags, pugi::xml_encoding encoding) {
    std::random_device random;
    const std::string marker = "ixo-deep-" + std::to_string(random()) + std::to_string(random());
    pugi::xml_document shallow;
    size_t nextDeep = 0;
    CopyShallow(doc, shallow, deep, nextDeep, marker.c_str());
    StringWriter layout;
    shallow.save(layout, kIndent, flags, encoding);
    // The placeholder as the layout holds it, in the file's encoding.
    pugi::xml_document one;
    one.append_child(pugi::node_comment).set_value(marker.c_str());
    StringWriter placeholder;
    one.first_child().print(placeholder, "", pugi::format_raw, encoding);
    const unsigned raw = (flags & ~pugi::format_write_bom) | pugi::format_raw;
    size_t at = 0;
    for (const pugi::xml_node& node : deep) {
        const size_t found = layout.text.find(placeholder.text, at);
        if (found == std::string::npos)
            break;
        out.write(layout.text.data() + at, found - at);
        node.print(out, "", raw, encoding, kMaxIndentDepth);
        at = found + placeholder.text.size();
    }
    out.write(layout.text.data() + at, layout.text.size() - at);
}

// The parts of a wide document that are written on several threads at once.
struct Unit {
    pugi::xml_node node;
    unsigned depth;
};

// Whether `node` holds elements and nothing else, so that it is laid out one child a line.
bool HoldsOnlyElements(pugi::xml_node node) {
    if (!node.first_child())
        return false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() != pugi::node_element)
            return false;
    return true;
}

// Fewer parts than this are not worth the threads: below it the shallow copy, the layout and
// the splicing cost more than the threads save (a 500-node configuration, 6 MB, saved faster
// and with less processor time by one writer, on two processors and on eight).
constexpr size_t kMinUnits = 1000;

// The children of the document element when there are many; else the children of those of its
// children that hold only elements (a configuration's nodes lie one level down). Empty when
// the document element holds anything but elements.
std::vector<Unit> WideUnits(const pugi::xml_document& doc) {
    std::vector<Unit> units;
    const pugi::xml_node root = doc.document_element();
    if (!HoldsOnlyElements(root))
        return units;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        units.push_back({child, 1});
    if (units.size() >= kMinUnits)
        return units;
    units.clear();
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (!HoldsOnlyElements(child))
            continue;
        for (pugi::xml_node unit = child.first_child(); unit; unit = unit.next_sibling())
            units.push_back({unit, 2});
    }
    if (units.size() < kMinUnits)
        units.clear();
    return units;
}

// Joins the threads it was given, whichever way the writing ends.
struct Joined {
    std::vector<std::thread> threads;
    ~Joined() {
        for (std::thread& t : threads) t.join();
    }
};

enum class Parallel { NotTried, Done, Stopped };

// pugixml's writing of a wide document with each unit replaced by a placeholder comment, and
// where each placeholder lies in it.
struct Layout {
    std::string text;
    std::string placeholder[3];  // at each depth, as the layout holds it
    std::vector<size_t> at;      // of each unit's placeholder

    // What lies between unit `i` and the one before it (the start of the document for the first).
    std::string_view Before(const std::vector<Unit>& units, size_t i) const {
        const size_t from = i == 0 ? 0 : After(units, i - 1);
        return std::string_view(text).substr(from, at[i] - from);
    }
    // Where the layout goes on after unit `i`.
    size_t After(const std::vector<Unit>& units, size_t i) const {
        return at[i] + placeholder[units[i].depth].size();
    }
};

// False when the layout cannot be told apart from the units' own text, or the check cannot
// vouch for its nesting.
bool MakeLayout(const pugi::xml_document& doc, const std::vector<Unit>& units, unsigned flags,
                pugi::xml_encoding encoding, Layout& layout) {
    std::random_device random;
    const std::string marker = "ixo-unit-" + std::to_string(random()) + std::to_string(random());
    pugi::xml_document shallow;
    size_t next = 0;
    std::vector<pugi::xml_node> unitNodes;
    unitNodes.reserve(units.size());
    for (const Unit& unit : units) unitNodes.push_back(unit.node);
    CopyShallow(doc, shallow, unitNodes, next, marker.c_str());
    if (next != units.size())
        return false;
    StringWriter text;
    try {
        NestingCheck check(text, 0, kMaxIndentDepth);
        shallow.save(check, kIndent, flags, encoding);
        if (!check.Complete())
            return false;
    } catch (const NestingCheck::Stopped&) {
        return false;
    }
    layout.text = std::move(text.text);
    const unsigned unitFlags = flags & ~pugi::format_write_bom;
    pugi::xml_document one;
    one.append_child(pugi::node_comment).set_value(marker.c_str());
    for (unsigned depth = 1; depth <= 2; ++depth) {
        StringWriter w;
        one.first_child().print(w, kIndent, unitFlags, encoding, depth);
        layout.placeholder[depth] = std::move(w.text);
    }
    layout.at.resize(units.size());
    size_t from = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const std::string& p = layout.placeholder[units[i].depth];
        layout.at[i] = layout.text.find(p, from);
        if (layout.at[i] == std::string::npos)
            return false;
        from = layout.at[i] + p.size();
    }
    return true;
}

// A run of units written by one thread, with the layout before each: the very bytes of that
// part of the file.
struct Chunk {
    size_t first = 0, last = 0;  // units [first, last)
    std::string text;
    std::promise<bool> done;
};

// What the chunks written so far held, so that a chunk's memory is had at once rather than
// grown (and copied) step by step.
struct Written {
    std::atomic<size_t> units{0};
    std::atomic<size_t> bytes{0};
};

// Writes the units of a chunk; false when the check stopped (deep elements, or what it cannot
// follow) or memory ran out, and the slow way takes over.
bool WriteChunk(const std::vector<Unit>& units, const Layout& layout, Chunk& chunk,
                Written& written, unsigned flags, pugi::xml_encoding encoding) {
    try {
        StringWriter text;
        if (const size_t before = written.units.load(std::memory_order_relaxed); before > 0) {
            // A quarter more than the mean: nodes differ in size, and memory not written to
            // costs nothing.
            const size_t mean = written.bytes.load(std::memory_order_relaxed) / before;
            text.text.reserve(mean * (chunk.last - chunk.first) * 5 / 4);
        }
        NestingCheck check(text, 0, kMaxIndentDepth);
        for (size_t i = chunk.first; i < chunk.last; ++i) {
            text.text += layout.Before(units, i);
            check.Restart(units[i].depth);
            units[i].node.print(check, kIndent, flags, encoding, units[i].depth);
            if (!check.Complete())
                return false;
        }
        written.bytes.fetch_add(text.text.size(), std::memory_order_relaxed);
        written.units.fetch_add(chunk.last - chunk.first, std::memory_order_relaxed);
        chunk.text = std::move(text.text);
        return true;
    } catch (...) {
        return false;
    }
}

// Writes a wide UTF-8 document with its units printed on several threads into memory, and
// what lies around them taken from pugixml's own writing of the document without them, so the
// bytes are those the single writer gives. Stopped when the writing stopped part way (deep
// elements, or what the check cannot follow); `out` then holds part of the document. NotTried,
// with nothing written, when the document is not of that shape.
Parallel WriteInParallel(const pugi::xml_document& doc, pugi::xml_writer& out, unsigned flags,
                         pugi::xml_encoding encoding) {
    if (encoding != pugi::encoding_utf8)
        return Parallel::NotTried;
    const std::vector<Unit> units = WideUnits(doc);
    Layout layout;
    if (units.empty() || !MakeLayout(doc, units, flags, encoding, layout))
        return Parallel::NotTried;
    // Two give most of the gain (46 ms to 29 on 2,000 nodes), a third a little more.
    const size_t workers = 3;
    std::vector<Chunk> chunks(workers * 8);
    for (size_t c = 0; c < chunks.size(); ++c) {
        chunks[c].first = units.size() * c / chunks.size();
        chunks[c].last = units.size() * (c + 1) / chunks.size();
    }
    std::vector<std::future<bool>> done;
    for (Chunk& chunk : chunks) done.push_back(chunk.done.get_future());
    std::atomic<size_t> nextChunk{0};
    std::atomic<bool> abandoned{false};
    Written written;
    const unsigned unitFlags = flags & ~pugi::format_write_bom;
    auto work = [&] {
        for (size_t c; (c = nextChunk.fetch_add(1)) < chunks.size();)
            chunks[c].done.set_value(
                !abandoned.load(std::memory_order_relaxed) &&
                WriteChunk(units, layout, chunks[c], written, unitFlags, encoding));
    };
    Joined joined;
    try {
        for (size_t t = 0; t < workers; ++t) joined.threads.emplace_back(work);
    } catch (const std::system_error&) {
        if (joined.threads.empty())
            return Parallel::NotTried;
    }
    for (size_t c = 0; c < chunks.size(); ++c) {
        if (!done[c].get()) {
            abandoned = true;
            return Parallel::Stopped;
        }
        out.write(chunks[c].text.data(), chunks[c].text.size());
        std::string().swap(chunks[c].text);
    }
    const size_t rest = layout.After(units, units.size() - 1);
    out.write(layout.text.data() + rest, layout.text.size() - rest);
    return Parallel::Done;
}

// Writes the whole document on this thread as if it held no deep element; false when the check
// cannot vouch for that, and `out` holds part of the document.
bool WriteChecked(const pugi::xml_document& doc, pugi::xml_writer& out, unsigned flags,
                  pugi::xml_encoding encoding) {
    try {
        NestingCheck check(out, 0, kMaxIndentDepth);
        doc.save(check, kIndent, flags, encoding);
        return check.Complete();
    } catch (const NestingCheck::Stopped&) {
        return false;
    }
}

// Writes the document indented, up to kMaxIndentDepth levels. Finding the deep elements in the
// tree visits every node, which costs nearly as much processor time as writing the document,
// and nearly every document has none: so the document is written as if it had none, while the
// check follows the nesting of what is written; only when the check stops is that output thrown
// away, the deep elements looked for, and the document written anew. Markup the check cannot
// read (UTF-16 and UTF-32) is written after the search.
// `wide`: a wide document may be written on several threads.
void WriteDocument(const pugi::xml_document& doc, RestartableWriter& out, unsigned flags,
                   pugi::xml_encoding encoding, bool wide) {
    if (encoding == pugi::encoding_utf8 || encoding == pugi::encoding_latin1) {
        const Parallel parallel =
            wide ? WriteInParallel(doc, out, flags, encoding) : Parallel::NotTried;
        if (parallel == Parallel::Done ||
            (parallel == Parallel::NotTried && WriteChecked(doc, out, flags, encoding)))
            return;
        out.Restart();
    }
    const std::vector<pugi::xml_node> deep = DeepElements(doc);
    if (deep.empty())
        doc.save(out, kIndent, flags, encoding);
    else
        WriteWithDeep(doc, deep, out, flags, encoding);
}

// A single-byte character set a file is written in: Latin-1 holds the first 256 characters,
// windows-1252 most of them and 27 others in their place between 0x80 and 0x9F. pugixml writes
// Latin-1 itself (any other character as "?") and knows nothing of windows-1252, so a document
// in either is written in UTF-8 and passed on through SingleByteReferences.
struct SingleByteSet {
    std::optional<unsigned char> (*byteOf)(char32_t);
};

std::optional<unsigned char> Latin1Byte(char32_t c) {
    if (c < 0x100)
        return static_cast<unsigned char>(c);
    return std::nullopt;
}

std::optional<unsigned char> AsciiByte(char32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    return std::nullopt;
}

constexpr SingleByteSet kLatin1{Latin1Byte};
constexpr SingleByteSet kAscii{AsciiByte};
constexpr SingleByteSet kWindows1252{Windows1252Byte};

// Where a document holds a character its set lacks (a name typed with a euro sign or an emoji):
// in values it is written as a character reference, which every reader turns back into the
// character, and the rest of the file keeps its bytes. Names, comments and the like cannot hold
// a reference: a document with such a character there is written in UTF-8, its declaration
// saying so.
enum class BeyondSet : uint8_t { None, InValues, InMarkup };

bool HasBeyond(const char* text, const SingleByteSet& set) {
    const std::string_view view(text);
    for (size_t at = 0; at < view.size();) {
        if (static_cast<unsigned char>(view[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::optional<Utf8Step> step = DecodeUtf8(view, at);
        if (!step) {  // not UTF-8: passed on as it stands
            ++at;
            continue;
        }
        if (!set.byteOf(step->character))
            return true;
        at += step->length;
    }
    return false;
}

BeyondSet FindBeyond(const pugi::xml_document& doc, const SingleByteSet& set) {
    BeyondSet found = BeyondSet::None;
    pugi::xml_node node = doc.first_child();
    while (node) {
        const bool value = node.type() == pugi::node_pcdata;
        if (HasBeyond(node.name(), set) || (!value && HasBeyond(node.value(), set)))
            return BeyondSet::InMarkup;
        if (value && HasBeyond(node.value(), set))
            found = BeyondSet::InValues;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            if (HasBeyond(a.name(), set))
                return BeyondSet::InMarkup;
            if (HasBeyond(a.value(), set))
                found = BeyondSet::InValues;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    return found;
}

// Takes the document written in UTF-8 and passes it on in a single-byte set, a character the
// set lacks as a reference. A character may come split over two writes.
class SingleByteReferences : public RestartableWriter {
public:
    SingleByteReferences(RestartableWriter& out, const SingleByteSet& set) : out_(out), set_(set) {}
    void write(const void* data, size_t size) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::string text;
        text.reserve(size);
        for (size_t i = 0; i < size; ++i) {
            const unsigned char byte = bytes[i];
            if (pending_ == 0) {
                if (byte < 0x80) {
                    text += static_cast<char>(byte);
                    continue;
                }
                const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
                if (length == 1) {  // not UTF-8: passed on as it stands
                    text += static_cast<char>(byte);
                    continue;
                }
                pending_ = length - 1;
                code_ = byte & (0x7F >> length);
                continue;
            }
            code_ = (code_ << 6) | (byte & 0x3F);
            if (--pending_ > 0)
                continue;
            if (const std::optional<unsigned char> single = set_.byteOf(code_))
                text += static_cast<char>(*single);
            else
                text += "&#" + std::to_string(code_) + ";";
        }
        out_.write(text.data(), text.size());
    }
    void Restart() override {
        pending_ = 0;
        out_.Restart();
    }

private:
    RestartableWriter& out_;
    const SingleByteSet& set_;
    size_t pending_ = 0;
    char32_t code_ = 0;
};

// Watches pugixml's UTF-8 or Latin-1 output for what an XML reader would not give back as it
// was: a raw carriage return (a reader turns it, and a CR LF, into a line feed), a character
// XML 1.0 forbids (pugixml writes a control character as a reference such as "&#01;", which
// most readers refuse, and U+FFFE and U+FFFF raw). It looks at bytes only, without telling text
// from comments, so it may find what needs no mending; the mending then changes nothing.
class CharacterCheck : public RestartableWriter {
public:
    explicit CharacterCheck(RestartableWriter& out) : out_(out) {}
    void write(const void* data, size_t size) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (!found_) {
            // The bytes of interest are rare in a document: blocks without one are passed over
            // by a test the compiler does many bytes at a time; in a block with one, each is
            // looked at with the two bytes before it (from an earlier write, if need be).
            for (size_t start = 0; start < size && !found_; start += kBlock) {
                const size_t stop = std::min(size, start + kBlock);
                if (stop - start == kBlock && !MayHold(bytes + start))
                    continue;
                for (size_t i = start; i < stop; ++i) {
                    const unsigned char b = bytes[i];
                    const unsigned char one = i >= 1 ? bytes[i - 1] : last_[1];
                    const unsigned char two = i >= 2 ? bytes[i - 2] : i == 1 ? last_[1] : last_[0];
                    if ((b < 0x20 && b != '\t' && b != '\n') || (b == '#' && one == '&') ||
                        ((b & 0xFE) == 0xBE && one == 0xBF && two == 0xEF)) {
                        found_ = true;
                        break;
                    }
                }
            }
            if (size >= 2) {
                last_[0] = bytes[size - 2];
                last_[1] = bytes[size - 1];
            } else if (size == 1) {
                last_[0] = last_[1];
                last_[1] = bytes[0];
            }
        }
        out_.write(data, size);
    }
    void Restart() override {
        found_ = false;
        last_[0] = last_[1] = 0;
        out_.Restart();
    }
    bool Found() const { return found_; }

private:
    static constexpr size_t kBlock = 64;

    // Whether a block holds a control character other than tab and line feed, a '#' or the
    // last byte of U+FFFE or U+FFFF: written without branches, so that it is done on many bytes
    // at once (a 93 MB configuration in 9 ms, against 130 byte by byte).
    static bool MayHold(const unsigned char* block) {
        unsigned char any = 0;
        for (size_t k = 0; k < kBlock; ++k) {
            const unsigned char b = block[k];
            any |= static_cast<unsigned char>(((b < 0x20) & (b != '\t') & (b != '\n')) |
                                              (b == '#') | ((b & 0xFE) == 0xBE));
        }
        return any != 0;
    }

    RestartableWriter& out_;
    bool found_ = false;
    unsigned char last_[2] = {0, 0};
};

// An ASCII text as the file's encoding writes it.
std::string EncodeAscii(std::string_view ascii, pugi::xml_encoding encoding) {
    std::string out;
    for (char c : ascii) {
        switch (encoding) {
            case pugi::encoding_utf16_le:
                out += {c, 0};
                break;
            case pugi::encoding_utf16_be:
                out += {0, c};
                break;
            case pugi::encoding_utf32_le:
                out += {c, 0, 0, 0};
                break;
            case pugi::encoding_utf32_be:
                out += {0, 0, 0, c};
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Mends a copy of the document so that every reader gets back what it holds: the characters
// XML 1.0 forbids are left out wherever they stand (nothing in the file could give them
// back), and a carriage return in text becomes `marker`, which the writing then turns into a
// character reference. A section of character data cannot hold a reference: one with a
// carriage return becomes text. Comments, processing instructions and the document type keep
// theirs raw: they hold no value, and a reader that turns it into a line feed loses nothing.
// pugixml writes tab, line feed and carriage return in attribute values as references itself.
bool MendValues(pugi::xml_document& doc, const std::string& marker) {
    bool marked = false;
    auto markText = [&](std::string text) {
        for (size_t at; (at = text.find('\r')) != std::string::npos;) {
            text.replace(at, 1, marker);
            marked = true;
        }
        return text;
    };
    pugi::xml_node node = doc.first_child();
    while (node) {
        const std::string value = node.value();
        std::string mended = WithoutNonXmlCharacters(value);
        if (node.type() == pugi::node_pcdata)
            mended = markText(std::move(mended));
        if (node.type() == pugi::node_cdata && mended.find('\r') != std::string::npos) {
            pugi::xml_node text = node.parent().insert_child_before(pugi::node_pcdata, node);
            text.set_value(markText(std::move(mended)).c_str());
            node.parent().remove_child(node);
            node = text;
        } else if (mended != value) {
            node.set_value(mended.c_str());
        }
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view attribute = a.value();
            if (FirstNonXmlCharacter(attribute))
                a.set_value(WithoutNonXmlCharacters(attribute).c_str());
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    return marked;
}

// Writes the document as WriteDocument does, so that every reader reads back what it holds
// (see CharacterCheck and MendValues). A document that needs nothing of this, nearly every
// one, is written once, as it always was; one that does is written again from a mended copy.
void WriteReadable(const pugi::xml_document& doc, RestartableWriter& out, unsigned flags,
                   pugi::xml_encoding encoding, bool wide) {
    const bool checkable = encoding == pugi::encoding_utf8 || encoding == pugi::encoding_latin1;
    if (checkable) {
        CharacterCheck check(out);
        WriteDocument(doc, check, flags, encoding, wide);
        if (!check.Found())
            return;
        out.Restart();
    }
    std::random_device random;
    const std::string marker = "ixo-cr-" + std::to_string(random()) + std::to_string(random());
    pugi::xml_document copy;
    copy.reset(doc);
    if (!MendValues(copy, marker)) {
        WriteDocument(copy, out, flags, encoding, wide);
        return;
    }
    StringWriter text;
    WriteDocument(copy, text, flags, encoding, wide);
    const std::string placeholder = EncodeAscii(marker, encoding);
    const std::string reference = EncodeAscii("&#13;", encoding);
    std::string& written = text.text;
    std::string mended;
    mended.reserve(written.size());
    size_t from = 0;
    for (size_t at; (at = written.find(placeholder, from)) != std::string::npos;) {
        mended.append(written, from, at - from);
        mended += reference;
        from = at + placeholder.size();
    }
    mended.append(written, from);
    out.write(mended.data(), mended.size());
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// A save writes ".<file>.tmp<number>" beside the file and holds it under an exclusive
// lock (flock) until it has taken the file's place. One that no save holds was left by a
// save that was killed.
std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".tmp";
}

bool IsTemporaryOf(std::string_view entry, std::string_view prefix) {
    return entry.size() > prefix.size() && entry.starts_with(prefix) &&
           std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the temporaries of `target` that killed saves left in `folder`.
void RemoveStaleTemporaries(const std::filesystem::path& folder,
                            const std::filesystem::path& target) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    const std::string prefix = TemporaryPrefix(target);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, prefix))
            continue;
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {
        }, named{};
        // Locked here, it is nobody's; still under its name, it is the file that was locked.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new file beside `target`, made with mode 0666 less the umask and locked for this
// save; -1 on failure.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& made) {
    std::random_device random;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    RemoveStaleTemporaries(folder, target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder / (TemporaryPrefix(target) + std::to_string(random()));
        int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fd;
        // Another save's clean-up may have taken it between its making and the lock.
        struct stat info {};
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the file at `target` a second name, a temporary one as a save's own (so a killed
// process leaves nothing the next save does not take away), before a new file is renamed over
// it: the rename then takes one name of two, and the file's blocks are given back when the
// second name goes, after the save. Freeing a large file costs the file system milliseconds.
// An empty path when there is nothing to free (no file, or one with other names too) or the
// folder refuses a second name: the rename then frees the file as it always did.
std::filesystem::path KeepReplacedFile(const std::filesystem::path& target, struct stat& kept) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode) ||
        existing.st_nlink != 1)
        return {};
    std::random_device random;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path name = folder / (TemporaryPrefix(target) + std::to_string(random()));
        if (::link(target.c_str(), name.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // What was linked, should another hand have put a file in the target's place meanwhile.
        if (::lstat(name.c_str(), &kept) != 0) {
            ::unlink(name.c_str());
            return {};
        }
        return name;
    }
    return {};
}

// Puts the folder's entries on disk, so that a rename survives a power loss as the file's
// bytes do. 0, or the error of a folder that could not be put there; a file system that
// cannot sync a folder at all (EINVAL) is no failure, nor is a folder this user may not read.
int SyncFolder(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

// The whole file; false with `failure` set when it cannot be read. The buffer is not
// cleared first, as a large file fills it at once.
bool ReadFile(const std::filesystem::path& path, FileBuffer& buffer, LoadResult& failure) {
    // Without waiting: opening a named pipe waits for a writer, which may never come.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure = errno == ENOENT ? Failure(LoadError::NotFound, "the file does not exist")
                                  : Failure(LoadError::Unreadable,
                                            "the file cannot be opened: " + ErrnoText(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        ::close(fd);
        failure = Failure(LoadError::Unreadable,
                          std::string("the file cannot be read: ") +
                              (S_ISDIR(info.st_mode) ? "it is a folder, not a file"
                                                     : "it is not a file but a device or a pipe"));
        return false;
    }
    bool ok = S_ISREG(info.st_mode);
    int error = ok ? 0 : errno;
    size_t capacity = ok ? static_cast<size_t>(info.st_size) + 1 : 0;
    buffer.bytes.reset(new char[capacity]);
    buffer.size = 0;
    while (ok) {
        if (buffer.size == capacity) {  // the file grew meanwhile
            capacity = capacity * 2 + 65536;
            std::unique_ptr<char[]> larger(new char[capacity]);
            std::copy_n(buffer.bytes.get(), buffer.size, larger.get());
            buffer.bytes = std::move(larger);
        }
        ssize_t got = ::read(fd, buffer.bytes.get() + buffer.size, capacity - buffer.size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            error = errno;
        }
        if (got <= 0)
            break;
        buffer.size += static_cast<size_t>(got);
    }
    ::close(fd);
    if (!ok)
        failure = Failure(LoadError::Unreadable, "the file cannot be read: " + ErrnoText(error));
    return ok;
}

// The encoding the file's declaration names, in lower case ("" without one), read from the
// file's first bytes: pugixml reads a name it does not know (windows-1252, US-ASCII) as UTF-8.
std::string DeclaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml"))
        return {};
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const size_t name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return {};
    const size_t quote = declaration.find_first_of("\"'", name);
    if (quote == std::string_view::npos)
        return {};
    const size_t close = declaration.find(declaration[quote], quote + 1);
    std::string value(declaration.substr(quote + 1, close - quote - 1));
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value;
}

bool IsWindows1252Name(std::string_view name) {
    return name == "windows-1252" || name == "cp1252" || name == "x-cp1252";
}

// US-ASCII is UTF-8's first 128 characters: such a file is read as UTF-8, and any other
// character is written to it as a reference, as readers that keep to the declaration refuse
// a byte above 127.
bool IsAsciiName(std::string_view name) {
    return name == "us-ascii" || name == "ascii";
}

// The bytes of a windows-1252 file in UTF-8, as the document holds its text.
FileBuffer Windows1252ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) AppendUtf8(text, Windows1252Character(static_cast<unsigned char>(c)));
    FileBuffer buffer;
    buffer.bytes.reset(new char[text.size() + 1]);
    std::copy(text.begin(), text.end(), buffer.bytes.get());
    buffer.size = text.size();
    return buffer;
}

}  // namespace

BackgroundRemoval& BackgroundRemoval::operator=(BackgroundRemoval&& other) noexcept {
    Wait();
    remover_ = std::move(other.remover_);
    return *this;
}

void BackgroundRemoval::Start(std::filesystem::path name, dev_t dev, ino_t ino) {
    Wait();
    // Another save's clean-up may have taken the name, and another file may bear it since.
    auto remove = [name = std::move(name), dev, ino] {
        struct stat named {};
        if (::lstat(name.c_str(), &named) == 0 && named.st_dev == dev && named.st_ino == ino)
            ::unlink(name.c_str());
    };
    try {
        remover_ = std::thread(remove);
    } catch (const std::system_error&) {
        remove();  // no thread to be had
    }
}

void BackgroundRemoval::Wait() {
    if (remover_.joinable())
        remover_.join();
}

Document::Document() : doc_(std::make_unique<pugi::xml_document>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

LoadResult Document::Load(const std::filesystem::path& path) {
    LoadResult failure;
    FileBuffer buffer;
    if (!ReadFile(path, buffer, failure))
        return failure;
    // Parsed in place: the document keeps the bytes, which saves a copy of a large file.
    bool byteOrderMark = HasByteOrderMark(buffer.View());
    const std::string declared = DeclaredEncoding(buffer.View());
    const bool windows1252 = IsWindows1252Name(declared);
    if (windows1252)
        buffer = Windows1252ToUtf8(buffer.View());
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result parsed =
        doc->load_buffer_inplace(buffer.bytes.get(), buffer.size, kParseOptions,
                                 windows1252 ? pugi::encoding_utf8 : pugi::encoding_auto);
    if (!parsed) {
        // The bytes were changed by the parse; read them again to say where it failed.
        FileBuffer again;
        ReadFile(path, again, failure);
        return Adopt(std::move(doc), parsed, again.View());
    }
    LoadResult result = Adopt(std::move(doc), parsed, {});
    if (result) {
        buffer_ = std::move(buffer);
        byteOrderMark_ = byteOrderMark;
        windows1252_ = windows1252;
        ascii_ = IsAsciiName(declared);
    }
    return result;
}

LoadResult Document::LoadText(std::string_view text) {
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size(), kParseOptions);
    LoadResult result = Adopt(std::move(doc), parsed, text);
    if (result) {
        buffer_ = {};
        byteOrderMark_ = HasByteOrderMark(text);
        windows1252_ = false;
        ascii_ = IsAsciiName(DeclaredEncoding(text));
    }
    return result;
}

LoadResult Document::Adopt(std::unique_ptr<pugi::xml_document> doc,
                           const pugi::xml_parse_result& parsed, std::string_view source) {
    if (parsed.status == pugi::status_no_document_element)
        return Failure(LoadError::NoElement, "the file holds no XML element");
    if (!parsed) {
        LoadResult result = Failure(LoadError::Syntax, parsed.description());
        LocateOffset(source, static_cast<size_t>(parsed.offset), result);
        result.message +=
            " at line " + std::to_string(result.line) + ", column " + std::to_string(result.column);
        return result;
    }
    if (!doc->document_element())
        return Failure(LoadError::NoElement, "the file holds no XML element");
    doc_ = std::move(doc);
    encoding_ = parsed.encoding;
    return {};
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ((info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
}

SaveResult Document::Save(const std::filesystem::path& named, ReadOnlyFile readOnly) const {
    // A link is followed: the new file takes the place of the file it names, beside that file,
    // and the link stays. Renamed over the link, the file would replace the link and leave the
    // file it named, which other names of the show still read, as it was.
    std::filesystem::path path = named;
    std::error_code linkError;
    if (std::filesystem::is_symlink(named, linkError)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(named, linkError);
        if (!linkError)
            path = std::move(resolved);
    }
    if (readOnly == ReadOnlyFile::Refuse && IsReadOnlyFile(path))
        return {SaveError::ReadOnly, "the file is read-only"};
    replaced_.Wait();  // the last save's old file is gone before this one looks at the folder
    std::filesystem::path temporary;
    int fd = CreateTemporary(path, temporary);
    if (fd < 0)
        return {SaveError::CannotCreate, "no file can be made in the folder: " + ErrnoText(errno)};
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);

    FdWriter writer(fd);
    unsigned flags = pugi::format_default | (byteOrderMark_ ? pugi::format_write_bom : 0);
    const SingleByteSet* set = windows1252_                         ? &kWindows1252
                               : encoding_ == pugi::encoding_latin1 ? &kLatin1
                               : ascii_                             ? &kAscii
                                                                    : nullptr;
    const BeyondSet beyond = set != nullptr ? FindBeyond(*doc_, *set) : BeyondSet::None;
    if (beyond == BeyondSet::InMarkup) {
        // The declaration names the encoding written for this save only: the document keeps
        // what it was read as.
        pugi::xml_attribute declared;
        for (pugi::xml_node top = doc_->first_child(); top && !declared; top = top.next_sibling())
            if (top.type() == pugi::node_declaration)
                declared = top.attribute("encoding");
        const std::string was = declared ? declared.value() : "";
        if (declared)
            declared.set_value("UTF-8");
        WriteReadable(*doc_, writer, flags, pugi::encoding_utf8, true);
        if (declared)
            declared.set_value(was.c_str());
    } else if (beyond == BeyondSet::InValues || windows1252_) {
        // pugixml cannot write windows-1252 at all, nor a reference in Latin-1.
        SingleByteReferences single(writer, *set);
        WriteReadable(*doc_, single, flags, pugi::encoding_utf8, true);
    } else {
        WriteReadable(*doc_, writer, flags, encoding_, true);
    }
    bool written = writer.Flush();
    int syncError = 0;
    if (written && ::fsync(fd) != 0)
        syncError = errno;
    // The lock stays until the file has its place: a second handle keeps it.
    const int held = ::dup(fd);
    bool closed = ::close(fd) == 0;
    SaveResult result;
    if (!written || syncError != 0 || !closed) {
        int error = !written ? writer.error() : syncError != 0 ? syncError : EIO;
        ::unlink(temporary.c_str());
        result = {SaveError::WriteFailed, "the file cannot be written: " + ErrnoText(error)};
    } else {
        struct stat kept {};
        const std::filesystem::path keptName = KeepReplacedFile(path, kept);
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            int error = errno;
            ::unlink(temporary.c_str());
            if (!keptName.empty())
                ::unlink(keptName.c_str());
            result = {SaveError::RenameFailed, "the file cannot be replaced: " + ErrnoText(error)};
        } else {
            if (int error = SyncFolder(path); error != 0)
                result = {SaveError::WriteFailed,
                          "the file cannot be written: " + ErrnoText(error)};
            if (!keptName.empty())
                replaced_.Start(keptName, kept.st_dev, kept.st_ino);
        }
    }
    if (held >= 0)
        ::close(held);
    return result;
}

std::string Document::ToText() const {
    StringWriter out;
    WriteReadable(*doc_, out, pugi::format_default, pugi::encoding_utf8, false);
    return std::move(out.text);
}

}  // namespace xmldom
