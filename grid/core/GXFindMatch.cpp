#include "grid/core/GXFindMatch.h"

#include "framework/base/TextCase.h"

std::u32string GXFindCompared(std::string_view text, bool matchCase) {
    std::u32string points = fw::DecodeUtf8(text);
    return matchCase ? points : fw::UpperCodePoints(points);
}

std::optional<std::string> GXReplaceEvery(std::string_view text, std::string_view find,
                                          std::string_view with, bool matchCase) {
    const std::u32string wanted = GXFindCompared(find, matchCase);
    if (wanted.empty())
        return std::nullopt;
    // Upper-casing keeps one code point for one: a position in the compared copy is the same
    // position in the text itself, from which the new text is built.
    const std::u32string source = fw::DecodeUtf8(text);
    const std::u32string searched = matchCase ? source : fw::UpperCodePoints(source);
    const std::u32string replacement = fw::DecodeUtf8(with);
    std::u32string result;
    std::size_t from = 0;
    bool any = false;
    for (std::size_t at = searched.find(wanted); at != std::u32string::npos;
         at = searched.find(wanted, from)) {
        result.append(source, from, at - from).append(replacement);
        from = at + wanted.size();
        any = true;
    }
    if (!any)
        return std::nullopt;
    result.append(source, from, std::u32string::npos);
    return fw::EncodeUtf8(result);
}
