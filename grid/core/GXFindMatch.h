// How the grid's find and replace compare texts, the same wherever they search (a cell that
// is not being edited, the window of the one that is, a control's own find): by code points,
// each upper-cased unless the case must match, so "É" finds "é" and "мос" finds "Мос".
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text's code points as the find compares them.
std::u32string GXFindCompared(std::string_view text, bool matchCase);

// `text` with every occurrence of `find` replaced by `with`, matched from left to right and
// never in a replacement; none when `find` is empty or does not occur.
std::optional<std::string> GXReplaceEvery(std::string_view text, std::string_view find,
                                          std::string_view with, bool matchCase);
