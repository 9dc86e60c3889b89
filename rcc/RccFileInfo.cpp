#include "rcc/RccFileInfo.h"

#include <cstdio>
#include <ctime>

CRccFileInfo::CRccFileInfo(uint32_t attr, uint32_t t, uint32_t s, std::string_view name)
    : attributes(attr), time(t), size(s) {
    setName(name);
}

namespace {

// Where to cut a UTF-8 text to at most `limit` bytes without splitting a character: a
// character that would straddle the cut goes whole. Bytes that do not form UTF-8 are cut
// where the limit falls.
size_t WholeCharacterCut(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return text.size();
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t lead = limit;
    while (lead > 0 && limit - lead < 3 && (byte(lead) & 0xC0) == 0x80) --lead;
    const unsigned char b = byte(lead);
    const size_t length = b >= 0xF0 && b <= 0xF7   ? 4
                          : b >= 0xE0 && b <= 0xEF ? 3
                          : b >= 0xC0 && b <= 0xDF ? 2
                                                   : 1;
    return lead < limit && lead + length > limit ? lead : limit;
}

}  // namespace

void CRccFileInfo::setName(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    name_ = std::string(name.substr(0, WholeCharacterCut(name, kMaxName)));
}

std::string CRccFileInfo::toString() const {
    char sizeText[24];
    if (isDirectory())
        std::snprintf(sizeText, sizeof sizeText, "<DIR>");
    else
        std::snprintf(sizeText, sizeof sizeText, "%10ld", static_cast<long>(size));
    time_t when = static_cast<time_t>(time);
    char timeText[64] = "";
    if (!ctime_r(&when, timeText))
        timeText[0] = '\0';
    std::string line(24 + 320 + name_.size(), '\0');
    int n = std::snprintf(line.data(), line.size(), "%c%c%c%c   %10s   %.24s   %s ",
                          isReadOnly() ? 'R' : ' ', isHidden() ? 'H' : ' ', isSystem() ? 'S' : ' ',
                          isArchive() ? 'A' : ' ', sizeText, timeText, name_.c_str());
    line.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return line;
}
