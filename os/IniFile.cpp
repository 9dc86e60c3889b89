/*
 * Parses settings text into a list of lines, each keeping its exact text and line ending and
 * classified as a section header, a key=value entry or anything else, and writes it back by
 * joining those lines, so an edit touches only the lines it targets. Lookups walk the lines,
 * tracking which section header last opened. IniFile adds the file: each read loads and parses it
 * afresh, and each write loads it under a process-wide lock, changes the parsed text and hands the
 * joined bytes to ReplaceFile. ParseProfileInt turns a found value into an integer.
 */
#include "os/IniFile.h"

#include <algorithm>
#include <mutex>

#include "os/FileIo.h"
#include "os/Text.h"

namespace os {
namespace {

using LineKind = IniText::LineKind;
using IniLine = IniText::Line;

IniLine MakeLine(std::string text, std::string ending) {
    IniLine line;
    line.text = std::move(text);
    line.ending = std::move(ending);
    return line;
}

// A line over kMaxLine, or holding any control character other than tab (a lone carriage return, a
// NUL, binary bytes), is never classified and stays LineKind::Other.
bool IsPassedOver(std::string_view text) {
    if (text.size() > IniFile::kMaxLine) {
        return true;
    }
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; });
}

// Only one pair of matching quotes comes off; a lone quote character, or quotes that differ at the
// two ends, stay as they are.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The value as its line holds it: a value that reading would change (blanks at an end are
// trimmed, a pair of enclosing quotes taken off) is put in double quotes, which reading takes
// off again, so that a password of "  stage " is read back as it was set.
std::string AsStored(std::string_view value) {
    // For example 'x' in single quotes would lose them on reading, so it is stored inside double
    // quotes, and reading takes off only those outer ones.
    if (TrimBlanks(value) != value || Unquote(value) != value)
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

// Sets kind, name and value from line.text.
void Classify(IniLine& line, bool first) {
    std::string_view text = line.text;
    // The mark is skipped only for classifying; line.text keeps it, so it is written back
    // unchanged.
    if (first && text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);  // UTF-8 byte order mark
    }
    if (IsPassedOver(text)) {
        return;
    }
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '[') {
        line.kind = LineKind::Section;
        // For "[a]" this takes the one character between the brackets; without a ']' find gives
        // npos, npos minus one makes substr take the rest, and the rest of the line becomes the
        // name. Anything after ']' is ignored.
        line.name = TrimBlanks(text.substr(1, text.find(']') - 1));
        return;
    }
    // Only the first '=' splits the line, so a value may itself hold '='; a line with no '=' stays
    // Other.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view key = TrimBlanks(text.substr(0, equals));
    // An empty key, or one starting with ';' (a comment), leaves the line Other.
    if (key.empty() || key.front() == ';') {
        return;
    }
    line.kind = LineKind::Entry;
    line.name = key;
    // Trimming comes before unquoting, so blanks inside the quotes survive.
    line.value = Unquote(TrimBlanks(text.substr(equals + 1)));
}

// Splits at each newline; a trailing newline yields no empty last line, and no bytes yield no
// lines. A carriage return joins the ending only right before a newline: "a\r\nb" gives ("a",
// "\r\n") and ("b", ""), which Join turns back into the same bytes.
std::vector<IniLine> SplitLines(std::string_view bytes) {
    std::vector<IniLine> lines;
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        std::string_view text = bytes.substr(0, newline);
        std::string ending = newline == std::string_view::npos ? "" : "\n";
        bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
        if (!ending.empty() && !text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
            ending = "\r\n";
        }
        lines.push_back(MakeLine(std::string(text), std::move(ending)));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        Classify(lines[i], i == 0);
    }
    return lines;
}

// The file's text; false when it exists but cannot be read whole.
bool LoadText(const std::filesystem::path& path, std::string& bytes) {
    const ReadStatus status = ReadWholeFile(path, IniFile::kMaxFile, bytes);
    // Missing counts as success with no text, so a write creates the file; TooLarge and Failed
    // stop a write. ReadWholeFile clears bytes first, so a missing or oversized file leaves them
    // empty.
    return status == ReadStatus::Ok || status == ReadStatus::Missing;
}

IniText LoadIni(const std::filesystem::path& path) {
    std::string bytes;
    // The result is ignored, so a missing or oversized file reads as empty and lookups give their
    // defaults.
    LoadText(path, bytes);
    return IniText(bytes);
}

// Calls visit(index) for each line inside a section of that name.
template <typename Visit>
void ForEachInSection(const std::vector<IniLine>& lines, std::string_view section, Visit visit) {
    // Lines before the first header belong to no section and are never visited; every header of
    // that name is visited, so repeated headers act as one section.
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section) {
            inside = EqualsNoCase(lines[i].name, section);
        } else if (inside) {
            visit(i);
        }
    }
}

std::optional<size_t> FindEntry(const std::vector<IniLine>& lines, std::string_view section,
                                std::string_view key) {
    std::optional<size_t> found;
    ForEachInSection(lines, section, [&](size_t i) {
        // The first match wins even across repeated headers of that section.
        if (!found && lines[i].kind == LineKind::Entry && EqualsNoCase(lines[i].name, key)) {
            found = i;
        }
    });
    return found;
}

// New lines copy the file's first line ending, so a CRLF file stays CRLF; a file with no ending at
// all gets a plain newline.
std::string NewlineOf(const std::vector<IniLine>& lines) {
    for (const IniLine& line : lines) {
        if (!line.ending.empty()) {
            return line.ending;
        }
    }
    return "\n";
}

std::string Join(const std::vector<IniLine>& lines) {
    std::string bytes;
    for (const IniLine& line : lines) {
        bytes += line.text;
        bytes += line.ending;
    }
    return bytes;
}

// A NUL counts too, as a line holding one would be passed over on reading.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos ||
           text.find('\0') != std::string_view::npos;
}

// Rejects what would not read back as this entry: a key starting with '[' would read as a header,
// one starting with ';' as a comment, '=' in a key would split it early, and ']' in a section
// would end its name early.
bool Storable(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view trimmedKey = TrimBlanks(key);
    return !HasLineBreak(section) && !HasLineBreak(key) && !HasLineBreak(value) &&
           section.find(']') == std::string_view::npos && !trimmedKey.empty() &&
           trimmedKey.front() != '[' && trimmedKey.front() != ';' &&
           key.find('=') == std::string_view::npos;
}

// Where a new key of the section goes: after its last entry, else after its header.
std::optional<size_t> InsertionPoint(const std::vector<IniLine>& lines, std::string_view section) {
    // Only the first header of that name is used, and the scan stops at the next header, so
    // comments or blanks after its last entry stay after the new key.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !EqualsNoCase(lines[i].name, section)) {
            continue;
        }
        size_t after = i + 1;
        for (size_t j = i + 1; j < lines.size() && lines[j].kind != LineKind::Section; ++j) {
            if (lines[j].kind == LineKind::Entry) {
                after = j + 1;
            }
        }
        return after;
    }
    return std::nullopt;
}

// Serialises writers of this process; each write is one read-change-replace.
std::mutex g_writeLock;

}  // namespace

IniText::IniText(std::string_view bytes) : lines_(SplitLines(bytes)) {}

std::optional<std::string> IniText::Find(std::string_view section, std::string_view key) const {
    const std::optional<size_t> at = FindEntry(lines_, section, key);
    if (!at) {
        return std::nullopt;
    }
    return lines_[*at].value;
}

bool IniText::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    if (!Storable(section, key, value)) {
        return false;
    }
    const std::string newline = NewlineOf(lines_);
    // The key is written trimmed, so blanks around it never reach the file.
    const std::string entry = std::string(TrimBlanks(key)) + "=" + AsStored(value);
    if (const std::optional<size_t> at = FindEntry(lines_, section, key)) {
        // Replacing the text keeps the line's ending.
        lines_[*at].text = entry;
    } else if (const std::optional<size_t> insert = InsertionPoint(lines_, section)) {
        // A last line without an ending gets one first, so the new entry starts on a line of its
        // own.
        if (*insert > 0 && lines_[*insert - 1].ending.empty()) {
            lines_[*insert - 1].ending = newline;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insert),
                      MakeLine(entry, newline));
    } else {
        // The same applies before a missing section, which is added at the end of the file with
        // the key as its only entry.
        if (!lines_.empty() && lines_.back().ending.empty()) {
            lines_.back().ending = newline;
        }
        lines_.push_back(MakeLine("[" + std::string(section) + "]", newline));
        lines_.push_back(MakeLine(entry, newline));
    }
    // The written line is an entry of that section from now on.
    lines_ = SplitLines(Bytes());
    return true;
}

bool IniText::DeleteKey(std::string_view section, std::string_view key) {
    // Every entry of that key under every header of that section is dropped, not only the first,
    // which is the one Find reads.
    std::vector<bool> drop(lines_.size(), false);
    ForEachInSection(lines_, section, [&](size_t i) {
        drop[i] = lines_[i].kind == LineKind::Entry && EqualsNoCase(lines_[i].name, key);
    });
    if (std::none_of(drop.begin(), drop.end(), [](bool d) { return d; })) {
        return false;
    }
    std::vector<IniLine> kept;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!drop[i]) {
            kept.push_back(std::move(lines_[i]));
        }
    }
    lines_ = std::move(kept);
    return true;
}

bool IniText::DeleteSection(std::string_view section) {
    std::vector<IniLine> kept;
    bool dropping = false;
    for (IniLine& line : lines_) {
        if (line.kind == LineKind::Section) {
            // A header line switches dropping on or off, so each header of that name goes with all
            // its lines, comments included, up to the next header; lines before the first header
            // always stay.
            dropping = EqualsNoCase(line.name, section);
        }
        if (!dropping) {
            kept.push_back(std::move(line));
        }
    }
    // Only dropped lines shorten the list, so a size change means something of that section was
    // there.
    const bool removed = kept.size() != lines_.size();
    lines_ = std::move(kept);
    return removed;
}

std::vector<std::string> IniText::GetSectionNames() const {
    std::vector<std::string> names;
    for (const IniLine& line : lines_) {
        // Names compare without case; the first spelling in the file is the one returned.
        if (line.kind == LineKind::Section &&
            std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return EqualsNoCase(n, line.name); })) {
            names.emplace_back(line.name);
        }
    }
    return names;
}

std::vector<std::string> IniText::GetKeys(std::string_view section) const {
    std::vector<std::string> keys;
    ForEachInSection(lines_, section, [&](size_t i) {
        // As with sections, the first spelling is kept, and keys of repeated headers of the
        // section are listed once.
        if (lines_[i].kind == LineKind::Entry &&
            std::none_of(keys.begin(), keys.end(),
                         [&](const std::string& k) { return EqualsNoCase(k, lines_[i].name); })) {
            keys.emplace_back(lines_[i].name);
        }
    });
    return keys;
}

std::string IniText::Bytes() const {
    return Join(lines_);
}

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

// Nothing is cached: each call reads and parses the whole file again.
std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
    return LoadIni(path_).Find(section, key);
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
    std::optional<std::string> value = Find(section, key);
    return value ? *value : std::string(defaultValue);
}

int IniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> value = Find(section, key);
    if (!value) {
        return defaultValue;
    }
    // An empty or all-blank value gives the default; any other value gives ParseProfileInt's
    // number, which is 0 for text with no digits.
    return ParseProfileInt(*value).value_or(defaultValue);
}

// One read-change-replace of the file, serialised with the other writers of this process;
// the file is replaced only when the change did something.
template <typename Change>
bool IniFile::Rewrite(Change change, bool unchangedIsDone) {
    // The lock spans the read and the replace, so two writers in this process cannot both read the
    // old text and lose one change; other processes are not held off.
    std::lock_guard<std::mutex> guard(g_writeLock);
    std::string bytes;
    if (!LoadText(path_, bytes)) {
        return false;
    }
    IniText text(bytes);
    // A false change means nothing to remove or nothing storable; deletes pass true here to count
    // that as done, writes pass false.
    if (!change(text)) {
        return unchangedIsDone;
    }
    // An empty error_code converts to false, so success returns true; a write of the value already
    // stored still rewrites the file.
    return !ReplaceFile(path_, text.Bytes());
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    return Rewrite([&](IniText& text) { return text.WriteString(section, key, value); }, false);
}

bool IniFile::WriteInt(std::string_view section, std::string_view key, int value) {
    // std::to_string writes plain decimal, which GetInt reads back as the same number.
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
    return Rewrite([&](IniText& text) { return text.DeleteKey(section, key); }, true);
}

bool IniFile::DeleteSection(std::string_view section) {
    return Rewrite([&](IniText& text) { return text.DeleteSection(section); }, true);
}

std::vector<std::string> IniFile::GetSectionNames() const {
    return LoadIni(path_).GetSectionNames();
}

std::vector<std::string> IniFile::GetKeys(std::string_view section) const {
    return LoadIni(path_).GetKeys(section);
}

// For example " 0x1A" gives 26, "-12ab" gives -12 because 'a' is no decimal digit, and "0x" alone
// is read in base 10 as 0, since the prefix needs something after it; a lone sign also gives 0,
// not nothing.
std::optional<int> ParseProfileInt(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty()) {
        return std::nullopt;
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint32_t value = 0;  // wraps like the unsigned result it stands for
    for (char c : text) {
        const unsigned digit = (c >= '0' && c <= '9')   ? static_cast<unsigned>(c - '0')
                               : (c >= 'a' && c <= 'f') ? static_cast<unsigned>(c - 'a' + 10)
                               : (c >= 'A' && c <= 'F') ? static_cast<unsigned>(c - 'A' + 10)
                                                        : 99u;
        if (digit >= base) {
            break;
        }
        value = value * base + digit;
    }
    // Negation works on the unsigned value: "4294967295" wraps to 0xFFFFFFFF and comes back as -1,
    // as "-1" does.
    return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace os
