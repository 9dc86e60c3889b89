#include "grid/features/CGXGridSortImp.h"
#include "grid/features/CGXGridUpdateHintImp.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "grid/core/CGXColumnStyleCache.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXMoveDataCmds.h"
#include "grid/features/GXSortKeyText.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

namespace {

struct SortEntry {
    uint64_t key;
    ROWCOL offset;
};

// Outcome of a key comparison: <0, 0 or >0, reversed for a descending key. A text key compares
// its texts made ready once (`texts`), not converted again at every comparison.
int CompareKey(const CGXSortItems& items, const CGXSortInfo& key, const GXSortTexts* texts,
               std::size_t k, ROWCOL a, ROWCOL b) {
    const std::size_t ia = a * items.keyCount + k, ib = b * items.keyCount + k;
    int result = 0;
    if (texts) {
        result = texts->Compare(a, b);
    } else {
        const double va = items.values[ia], vb = items.values[ib];
        result = va < vb ? -1 : (vb < va ? 1 : 0);
    }
    return key.sortOrder ? -result : result;
}

// The texts of each text key, ready for comparing (none for the other keys).
std::vector<std::optional<GXSortTexts>> PreparedTexts(const CGXSortItems& items) {
    const CGXSortInfoArray& keys = *items.keys;
    const std::size_t n = items.offsets.size();
    std::vector<std::optional<GXSortTexts>> texts(items.keyCount);
    for (std::size_t k = 0; k < items.keyCount; ++k) {
        if (keys[k].sortType != gxSortAlphanumeric)
            continue;
        GXSortTexts& key = texts[k].emplace(keys[k].extra[gxSortCaseSensitive] != 0);
        key.Reserve(n);
        for (std::size_t i = 0; i < n; ++i) key.Add(items.texts[i * items.keyCount + k]);
    }
    return texts;
}

// The detection flags of an automatic key after one more text.
void DetectKeyType(CGXSortInfo& key, const std::string& text) {
    if (key.sortType != gxSortAutodetect || text.empty())
        return;
    double unused = 0;
    if (key.extra[gxSortAllDates] && !GXParseKeyDateTime(text, unused))
        key.extra[gxSortAllDates] = 0;
    if (key.extra[gxSortAllNumeric] && !GXIsSortNumberText(text))
        key.extra[gxSortAllNumeric] = 0;
}

// A value as an unsigned integer in the same order ("<" of doubles): the sign bit turned
// for positive values, every bit for negative ones. -0 counts as 0, as "<" has it, and a
// value that is no number goes last. Descending keys take the complement.
uint64_t OrderedKey(double value, bool descending) {
    if (value == 0)
        value = 0;
    uint64_t bits = 0;
    if (std::isnan(value)) {
        bits = ~uint64_t{0};
    } else {
        std::memcpy(&bits, &value, sizeof bits);
        bits = (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
    }
    return descending ? ~bits : bits;
}

// Least-significant-digit radix sort by key, 16 bits a pass: stable, so equal keys keep the
// order they came in. A pass whose digit is the same for every entry is left out.
void RadixSort(std::vector<SortEntry>& entries, std::vector<SortEntry>& spare) {
    if (entries.size() < 2)
        return;
    constexpr int kBits = 16, kPasses = 64 / kBits;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::vector<std::size_t> counts(kPasses * kBuckets, 0);
    for (const SortEntry& e : entries)
        for (int p = 0; p < kPasses; ++p)
            ++counts[p * kBuckets + ((e.key >> (p * kBits)) & (kBuckets - 1))];
    for (int p = 0; p < kPasses; ++p) {
        std::size_t* count = &counts[p * kBuckets];
        const std::size_t digit = (entries.front().key >> (p * kBits)) & (kBuckets - 1);
        if (count[digit] == entries.size())
            continue;
        std::size_t at = 0;
        for (std::size_t b = 0; b < kBuckets; ++b) {
            const std::size_t here = count[b];
            count[b] = at;
            at += here;
        }
        for (const SortEntry& e : entries)
            spare[count[(e.key >> (p * kBits)) & (kBuckets - 1)]++] = e;
        entries.swap(spare);
    }
}

// One item of a sort by one text key: a short text is kept in the item itself, so that the
// comparisons of a sort read the items it moves and do not reach for texts all over memory;
// a longer one is kept apart.
struct TextEntry {
    static constexpr std::size_t kInline = 14;
    QChar chars[kInline];
    std::uint16_t length;  // of `chars`, or kApart
    ROWCOL offset;
    std::uint32_t apart;  // the place of a longer text among those kept apart

    static constexpr std::uint16_t kApart = 0xFFFF;
};

std::vector<ROWCOL> Inverse(const std::vector<ROWCOL>& order) {
    std::vector<ROWCOL> inverse(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) inverse[order[i]] = static_cast<ROWCOL>(i);
    return inverse;
}

}  // namespace

void GXAddLayoutStrings() {
    static constexpr fw::StringEntry kTexts[] = {
        {20166, "Cover Cells"},       {20181, "Sort Rows"}, {20182, "Sort Columns"},
        {20183, "Not enough memory"}, {20184, "Canceled"},
    };
    for (const fw::StringEntry& e : kTexts)
        if (!fw::FindString(e.id))
            fw::SetString(e.id, e.text);
}

void CGXGridSortImp::SortItems(CGXSortItems& items) {
    const CGXSortInfoArray& keys = *items.keys;
    if (items.keyCount == 1 && keys[0].sortType != gxSortAlphanumeric) {
        SortByOneValue(items, keys[0].sortOrder != 0);
        return;
    }
    if (items.keyCount == 1) {
        SortByOneText(items, keys[0].sortOrder != 0);
        return;
    }
    const std::vector<std::optional<GXSortTexts>> texts = PreparedTexts(items);
    // Rows whose keys are all equal keep the order of their offsets: the offsets are put in
    // ascending order first and a stable sort keeps it. A merge sort also compares fewer times
    // than a quick sort, and a comparison of texts by the locale is costly.
    if (!std::is_sorted(items.offsets.begin(), items.offsets.end()))
        std::sort(items.offsets.begin(), items.offsets.end());
    std::stable_sort(items.offsets.begin(), items.offsets.end(), [&](ROWCOL a, ROWCOL b) {
        for (std::size_t k = 0; k < items.keyCount; ++k)
            if (const int c = CompareKey(items, keys[k], texts[k] ? &*texts[k] : nullptr, k, a, b))
                return c < 0;
        return false;
    });
}

void CGXGridSortImp::SortByOneText(CGXSortItems& items, bool descending) {
    const CGXSortInfo& key = (*items.keys)[0];
    GXSortTexts texts(key.extra[gxSortCaseSensitive] != 0);
    if (!std::is_sorted(items.offsets.begin(), items.offsets.end()))
        std::sort(items.offsets.begin(), items.offsets.end());
    const std::size_t n = items.offsets.size();
    std::vector<TextEntry> entries(n);
    // A UTF-8 text gives at most as many UTF-16 units as it has bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (std::size_t i = 0; i < n; ++i) {
        TextEntry& e = entries[i];
        e.offset = items.offsets[i];
        const std::string& text = items.texts[e.offset];
        if (text.size() <= TextEntry::kInline) {
            e.length = static_cast<std::uint16_t>(utf8.appendToBuffer(e.chars, text) - e.chars);
        } else {
            e.length = TextEntry::kApart;
            e.apart = static_cast<std::uint32_t>(texts.Size());
            texts.Add(text);
        }
    }
    auto view = [&](const TextEntry& e) {
        return e.length == TextEntry::kApart ? QStringView(texts.Text(e.apart))
                                             : QStringView(e.chars, e.length);
    };
    // Stable: equal texts keep the order of their offsets.
    std::stable_sort(entries.begin(), entries.end(), [&](const TextEntry& a, const TextEntry& b) {
        const int c = texts.Compare(view(a), view(b));
        return descending ? c > 0 : c < 0;
    });
    for (std::size_t i = 0; i < n; ++i) items.offsets[i] = entries[i].offset;
}

void CGXGridSortImp::SortByOneValue(CGXSortItems& items, bool descending) {
    // The same order as the general comparison: by value, equal values by offset. The
    // offsets come in ascending (a sort starts from the rows in their order), so a stable
    // radix sort of the values gives it without comparing offsets.
    if (!std::is_sorted(items.offsets.begin(), items.offsets.end()))
        std::sort(items.offsets.begin(), items.offsets.end());
    const std::size_t n = items.offsets.size();
    std::vector<SortEntry> entries(n), spare(n);
    for (std::size_t i = 0; i < n; ++i)
        entries[i] = {OrderedKey(items.values[items.offsets[i]], descending), items.offsets[i]};
    RadixSort(entries, spare);
    for (std::size_t i = 0; i < n; ++i) items.offsets[i] = entries[i].offset;
}

bool CGXGridSortImp::SortRows(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& keys,
                              unsigned flags) {
    return Sort(grid, range, keys, flags, false);
}

bool CGXGridSortImp::SortCols(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& keys,
                              unsigned flags) {
    return Sort(grid, range, keys, flags, true);
}

bool CGXGridSortImp::CollectKeys(CGXGridCore* grid, CGXSortItems& items, ROWCOL first, bool cols) {
    CGXSortInfoArray& keys = const_cast<CGXSortInfoArray&>(*items.keys);
    CGXLongOperation op;
    op.SetStatusText(fw::LoadString(cols ? 20182 : 20181));
    // Reading the keys stores nothing: the column, table and standard styles every key cell is
    // composed from are merged once per column, not again for each row.
    CGXColumnStyleCache columnStyles(grid);
    const std::size_t n = items.offsets.size(), k = items.keyCount;
    for (std::size_t i = 0; i < n; ++i) {
        std::string* texts = &items.texts[i * k];
        if (cols)
            GetColSortKeys(grid, first + static_cast<ROWCOL>(i), keys, texts);
        else
            GetRowSortKeys(grid, first + static_cast<ROWCOL>(i), keys, texts);
        for (std::size_t j = 0; j < k; ++j) DetectKeyType(keys[j], texts[j]);
        bool abort = false;
        if ((i & 0xFF) == 0 && op.CheckProgressCanAbort(abort) && abort) {
            op.SetStatusText(fw::LoadString(20184));
            return false;
        }
    }
    return true;
}

bool CGXGridSortImp::Sort(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& keys,
                          unsigned flags, bool cols) {
    const ROWCOL count = cols ? grid->GetColCount() : grid->GetRowCount();
    if (count < 2)
        return false;
    ROWCOL first = 0, last = 0;
    if (range.IsTable()) {
        first = (cols ? grid->GetHeaderCols() : grid->GetHeaderRows()) + 1;
        last = count;
    } else {
        CGXRange r = range;
        r.ResolveToCells(0, 0, grid->GetRowCount(), grid->GetColCount());
        first = cols ? r.left : r.top;
        last = std::min(cols ? r.right : r.bottom, count);
    }
    if (first > last || last - first >= 0x7FFFFFFEu)
        return false;
    // The rows move under the current cell, so its edit is stored before anything moves. An
    // edit its cell refuses was told of by that one attempt and stays open where it was typed:
    // the order is kept (moving the current cell would only try, and tell, again).
    if (!grid->TransferCurrentCell(true))
        return false;
    grid->MoveCurrentCell(cols ? GX_LEFT : GX_TOP, 1);
    const std::size_t n = last - first + 1;
    try {
        CGXSortItems items;
        items.keys = &keys;
        items.keyCount = keys.GetSize();
        items.offsets.resize(n);
        for (std::size_t i = 0; i < n; ++i) items.offsets[i] = static_cast<ROWCOL>(i);
        items.texts.resize(n * items.keyCount);
        for (std::size_t j = 0; j < keys.GetSize(); ++j)
            keys[j].extra[gxSortAllNumeric] = keys[j].extra[gxSortAllDates] = 1;
        if (!CollectKeys(grid, items, first, cols))
            return false;
        for (std::size_t j = 0; j < keys.GetSize(); ++j)
            if (keys[j].sortType == gxSortAutodetect)
                keys[j].sortType = keys[j].extra[gxSortAllDates]     ? gxSortDateTime
                                   : keys[j].extra[gxSortAllNumeric] ? gxSortNumeric
                                                                     : gxSortAlphanumeric;
        items.values.assign(items.texts.size(), 0.0);
        for (std::size_t i = 0; i < items.texts.size(); ++i) {
            const std::uint32_t type = keys[i % items.keyCount].sortType;
            if (type == gxSortAlphanumeric)
                continue;
            items.values[i] = type == gxSortDateTime ? GXSortDateValue(items.texts[i])
                                                     : GXSortNumberValue(items.texts[i]);
            std::string().swap(items.texts[i]);
        }
        SortItems(items);
        if (CGXGridParam* param = grid->GetParam()) {
            const ROWCOL firstKey = keys.GetSize() ? keys[0].nRC : GX_INVALID;
            param->m_nLastSortRow = cols ? firstKey : GX_INVALID;
            param->m_nLastSortCol = cols ? GX_INVALID : firstKey;
            param->m_bLastSortAscending = keys.GetSize() && !keys[0].sortOrder;
        }
        const CGXRange sorted =
            cols ? CGXRange().SetCols(first, last) : CGXRange().SetRows(first, last);
        std::vector<ROWCOL> order = std::move(items.offsets);
        items = CGXSortItems();
        return MoveData(grid, sorted, order, flags, 0, cols);
    } catch (const std::bad_alloc&) {
        fw::AppMessageBox(fw::LoadString(20183), fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return false;
    }
}

void CGXGridSortImp::GetRowSortKeys(CGXGridCore* grid, ROWCOL row, const CGXSortInfoArray& keys,
                                    std::string* texts) {
    std::unique_ptr<CGXStyle> style = grid->CreateStyle();
    for (std::size_t k = 0; k < keys.GetSize(); ++k) {
        style->Free();
        grid->ComposeStyleRowCol(row, keys[k].nRC, style.get());
        grid->GetSortKey(row, keys[k].nRC, keys[k], *style, texts[k]);
    }
    grid->RecycleStyle(std::move(style));
}

void CGXGridSortImp::GetColSortKeys(CGXGridCore* grid, ROWCOL col, const CGXSortInfoArray& keys,
                                    std::string* texts) {
    std::unique_ptr<CGXStyle> style = grid->CreateStyle();
    for (std::size_t k = 0; k < keys.GetSize(); ++k) {
        style->Free();
        grid->ComposeStyleRowCol(keys[k].nRC, col, style.get());
        grid->GetSortKey(keys[k].nRC, col, keys[k], *style, texts[k]);
    }
    grid->RecycleStyle(std::move(style));
}

bool CGXGridSortImp::MoveDataRows(CGXGridCore* grid, const CGXRange& range,
                                  const std::vector<ROWCOL>& order, unsigned flags, int ctCmd) {
    return MoveData(grid, range, order, flags, ctCmd, false);
}

bool CGXGridSortImp::MoveDataCols(CGXGridCore* grid, const CGXRange& range,
                                  const std::vector<ROWCOL>& order, unsigned flags, int ctCmd) {
    return MoveData(grid, range, order, flags, ctCmd, true);
}

bool CGXGridSortImp::MoveDataRowsInData(CGXGridCore* grid, const CGXRange& range,
                                        const std::vector<ROWCOL>& order) {
    CGXData* data = grid->GetData();
    return data && data->SortMoveRows(range, order);
}

bool CGXGridSortImp::MoveDataColsInData(CGXGridCore* grid, const CGXRange& range,
                                        const std::vector<ROWCOL>& order) {
    CGXData* data = grid->GetData();
    return data && data->SortMoveCols(range, order);
}

bool CGXGridSortImp::MoveData(CGXGridCore* grid, const CGXRange& range,
                              const std::vector<ROWCOL>& order, unsigned flags, int ctCmd,
                              bool cols) {
    // A read-only grid keeps its order, as every other store refuses then.
    if (grid->IsLockReadOnly())
        return false;
    if (!(cols ? MoveDataColsInData(grid, range, order) : MoveDataRowsInData(grid, range, order)))
        return false;
    grid->SetSelection(nullptr);
    grid->FreeObjectCache();
    grid->RefreshCurrentCell(false);
    if (cols)
        UpdateSortedCols(grid, range, flags);
    else
        UpdateSortedRows(grid, range, flags);
    grid->SetModifiedFlag(true);
    if (GXIsRecordingUndo(grid, ctCmd)) {
        if (cols)
            grid->AddCommand(std::make_unique<CGXMoveDataColsCmd>(Inverse(order), range), ctCmd);
        else
            grid->AddCommand(std::make_unique<CGXMoveDataRowsCmd>(Inverse(order), range), ctCmd);
    }
    return true;
}

namespace {

void UpdateSorted(CGXGridCore* grid, const CGXRange& range, unsigned flags, bool createHint,
                  bool cols) {
    if (!grid->GetParam() || !grid->GetParam()->m_bLockUpdate)
        grid->Redraw(flags);
    if (createHint && grid->IsHintsEnabled())
        if (auto* hints = dynamic_cast<CGXGridUpdateHintImp*>(grid->GetUpdateHintImp()))
            cols ? hints->HintSortCols(grid, range, flags)
                 : hints->HintSortRows(grid, range, flags);
}

}  // namespace

void CGXGridSortImp::UpdateSortedRows(CGXGridCore* grid, const CGXRange& range, unsigned flags,
                                      bool createHint) {
    UpdateSorted(grid, range, flags, createHint, false);
}

void CGXGridSortImp::UpdateSortedCols(CGXGridCore* grid, const CGXRange& range, unsigned flags,
                                      bool createHint) {
    UpdateSorted(grid, range, flags, createHint, true);
}

bool CGXGridSortImp::SortByHeader(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    CGXGridParam* param = grid->GetParam();
    if (!param)
        return false;
    const bool rows = row == 0 && col != 0 && param->m_bSortRowsByColHeader;
    const bool cols = col == 0 && row != 0 && param->m_bSortColsByRowHeader;
    if (!rows && !cols)
        return false;
    CGXSortInfoArray keys;
    keys.SetSize(1);
    CGXSortInfo& key = keys[0];
    key.nRC = rows ? col : row;
    key.sortType = gxSortAutodetect;
    const ROWCOL last = rows ? param->m_nLastSortCol : param->m_nLastSortRow;
    key.sortOrder = key.nRC == last && param->m_bLastSortAscending;
    const bool sorted = rows ? Sort(grid, CGXRange().SetTable(), keys, GX_UPDATENOW, false)
                             : Sort(grid, CGXRange().SetTable(), keys, GX_UPDATENOW, true);
    if (sorted)
        grid->MoveCurrentCell(rows ? GX_TOP : GX_LEFT, 1);
    return sorted;
}
