// An XML document held in memory, loaded from and saved to a file whole.
//
// Loading drops text nodes that hold only blanks (the indentation between elements),
// so a walk over children meets elements; comments, processing instructions and a document
// type are kept, so a file written by hand keeps them when it is saved again. A file keeps its
// encoding (UTF-8, UTF-16, Latin-1, windows-1252 or US-ASCII, with or without a byte-order
// mark); a character Latin-1, windows-1252 or US-ASCII lacks is written to such a file as a
// character reference.
// What a reader would not give back as it is held is mended on the way out: a carriage return
// in text is written as a reference, and a character XML 1.0 forbids is left out.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <pugixml.hpp>

#include "xmldom/Node.h"

namespace xmldom {

enum class LoadError : uint8_t {
    None,
    NotFound,    // no such file
    Unreadable,  // cannot be opened or read
    Syntax,      // not well-formed XML
    NoElement,   // well-formed but without a top-level element
};

struct LoadResult {
    LoadError error = LoadError::None;
    size_t line = 0;      // where a syntax error lies, from 1
    size_t column = 0;    // from 1
    std::string message;  // a readable reason, "" on success

    explicit operator bool() const { return error == LoadError::None; }
};

enum class SaveError : uint8_t {
    None,
    CannotCreate,  // no temporary file could be made beside the target
    WriteFailed,   // writing or flushing the temporary file failed
    RenameFailed,  // the temporary file could not take the target's place
    ReadOnly,      // the target is a read-only file and the caller did not ask to replace it
};

// Whether Save may put a new file in the place of one marked read-only (which the folder
// allows whatever the file's own mode): only after the user has said so.
enum class ReadOnlyFile : uint8_t { Refuse, Replace };

// A file that exists and that nobody may write, or that this user may not (so a user who may
// write any file is told of the read-only mark as well).
bool IsReadOnlyFile(const std::filesystem::path& path);

struct SaveResult {
    SaveError error = SaveError::None;
    std::string message;

    explicit operator bool() const { return error == SaveError::None; }
};

// The bytes of a file as read.
struct FileBuffer {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;

    std::string_view View() const { return {bytes.get(), size}; }
};

// Removes a file's name on a thread of its own. The next removal, a move over it and its
// destruction wait for the one under way.
class BackgroundRemoval {
public:
    BackgroundRemoval() = default;
    ~BackgroundRemoval() { Wait(); }
    BackgroundRemoval(BackgroundRemoval&&) noexcept = default;
    BackgroundRemoval& operator=(BackgroundRemoval&& other) noexcept;
    BackgroundRemoval(const BackgroundRemoval&) = delete;
    BackgroundRemoval& operator=(const BackgroundRemoval&) = delete;

    // Removes `name` while it still names the file `dev`/`ino`, now or (usually) later.
    void Start(std::filesystem::path name, dev_t dev, ino_t ino);
    void Wait();

private:
    std::thread remover_;
};

class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // On success the content is replaced and every earlier handle dangles; on failure
    // the document keeps what it held.
    LoadResult Load(const std::filesystem::path& path);
    LoadResult LoadText(std::string_view text);

    // Writes the whole document to a new file beside `path` and renames it over `path`,
    // so a failure never leaves a half-written file in its place. A file that existed
    // keeps its permission bits; its blocks are given back after the save has returned. A file
    // nobody may write is refused (ReadOnly) unless `readOnly` says to replace it. A link's
    // file is replaced, and the link stays.
    SaveResult Save(const std::filesystem::path& path,
                    ReadOnlyFile readOnly = ReadOnlyFile::Refuse) const;
    std::string ToText() const;

    // The document node, parent of the top-level nodes.
    Node Root() const { return Node(*doc_); }
    // The first top-level element, and the first one with the name.
    Node DocumentElement() const { return Node(doc_->document_element()); }
    Node TopLevel(std::string_view name) const { return Root().ChildElement(name); }

private:
    LoadResult Adopt(std::unique_ptr<pugi::xml_document> doc, const pugi::xml_parse_result& parsed,
                     std::string_view source);

    std::unique_ptr<pugi::xml_document> doc_;
    FileBuffer buffer_;  // the loaded file, which the document's strings point into
    pugi::xml_encoding encoding_ = pugi::encoding_utf8;
    bool byteOrderMark_ = false;
    // Read from windows-1252, which the document holds in UTF-8 and writes back in that set.
    bool windows1252_ = false;
    // Declared US-ASCII: read as UTF-8, every character beyond ASCII written as a reference.
    bool ascii_ = false;
    mutable BackgroundRemoval replaced_;  // the file the last save replaced
};

}  // namespace xmldom
