// The share of a clipboard copy or paste done, for its long operation's progress.
#pragma once

#include "grid/core/CGXLongOperation.h"

#include <algorithm>
#include <cstdint>

inline void GXSetClipboardPercent(std::uint64_t done, std::uint64_t total) {
    CGXLongOperation::SetPercentDone(
        total ? static_cast<int>(std::min<std::uint64_t>(100, done * 100 / total)) : 100);
}
