/*
 * Keeps two structures used while working out floating and merged cells. A span-cell pool stores
 * each span twice: m_byRow holds the first column for each cell of a row, and m_byCol holds the
 * first row for each cell of a column. GetSpan can therefore answer from either side, and every
 * insert, remove, move or drop of lines updates the outer array of one side and the inner arrays
 * of the other. A delayed-range pool holds ranges still to be evaluated; Evaluate marks rows done
 * and frees entries that are fully done, and GXTakeDelayedCells and GXDelayedRunsOfCol turn its
 * output into rows and column runs.
 */
#include "grid/features/CGXSpanCellPools.h"

#include "framework/persist/Archive.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXLibraryState.h"

#include <algorithm>

namespace {

// kNone marks a cell with no span in an inner array. kEndMark closes the indexed list in an
// archive record, and since an index equal to it ends the loading loop, no element is ever loaded
// at that index.
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::uint32_t kEndMark = 0xFFFFFFFF;
constexpr std::uint32_t kMaxLoadCount = 1u << 24;

// An array too short for a moved block grows with "no span" entries (or with no arrays).
void Grow(std::vector<std::uint32_t>& v, std::size_t n) {
    v.resize(n, kNone);
}
template <class T>
void Grow(std::vector<std::unique_ptr<T>>& v, std::size_t n) {
    v.resize(n);
}

bool IsEmpty(std::uint32_t e) {
    return e == kNone;
}
template <class T>
bool IsEmpty(const std::unique_ptr<T>& e) {
    return !e;
}

template <class V>
void MoveBlock(V& v, std::size_t first, std::size_t count, std::size_t dest) {
    // Moves [first, first + count) so that it starts at dest in the array without the block;
    // the lines it passes shift the other way by the whole count. Entries past the end are
    // empty but still take part: the array grows as far as the move reaches and loses the
    // empty tail again.
    if (count == 0 || first == dest)
        return;
    // Example: size 10, first 2, count 3, dest 5 gives lo 2 and hi 8; rotating [2, 8) around 5
    // puts the old entries 5..7 at 2..4 and the block at 5..7.
    const std::size_t lo = std::min(first, dest), hi = std::max(first, dest) + count;
    // When the touched stretch begins past the stored entries, everything it covers is empty and
    // nothing changes.
    if (lo >= v.size())
        return;
    const std::size_t used = v.size();
    // Example: size 4, first 1, count 2, dest 5 grows the array to 7 with empties before rotating;
    // the trim below never goes under the 4 entries it started with.
    if (v.size() < hi)
        Grow(v, hi);
    if (dest < first)
        std::rotate(v.begin() + dest, v.begin() + first, v.begin() + first + count);
    else
        std::rotate(v.begin() + first, v.begin() + first + count, v.begin() + dest + count);
    while (v.size() > used && IsEmpty(v.back())) v.pop_back();
}

}  // namespace

// --- CGXDWordArrayPtrArray
// ------------------------------------------------------------------------

CGXDWordArrayPtrArray::Row& CGXDWordArrayPtrArray::Make(std::size_t i) {
    // New outer slots are null; an array already present at i is returned unchanged.
    if (items_.size() <= i)
        items_.resize(i + 1);
    if (!items_[i])
        items_[i] = std::make_unique<Row>();
    return *items_[i];
}

void CGXDWordArrayPtrArray::InsertNull(std::size_t at, std::size_t count) {
    // Inserting at or past the end does nothing, since the missing slots already read as null
    // through GetAt.
    if (at < items_.size()) {
        std::vector<std::unique_ptr<Row>> nulls(count);
        items_.insert(items_.begin() + at, std::make_move_iterator(nulls.begin()),
                      std::make_move_iterator(nulls.end()));
    }
}

void CGXDWordArrayPtrArray::Remove(std::size_t first, std::size_t count) {
    if (first >= items_.size())
        return;
    // The count is clamped to the entries after first, so a count reaching past the end removes
    // the whole tail.
    items_.erase(items_.begin() + first,
                 items_.begin() + first + std::min(count, items_.size() - first));
}

void CGXDWordArrayPtrArray::Move(std::size_t first, std::size_t count, std::size_t dest) {
    MoveBlock(items_, first, count, dest);
}

void CGXDWordArrayPtrArray::CopyFrom(const CGXDWordArrayPtrArray& other) {
    // A deep copy: each non-null array is copied into a new one, null slots stay null, and the
    // previous contents are dropped first.
    items_.clear();
    items_.resize(other.items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (other.items_[i])
            items_[i] = std::make_unique<Row>(*other.items_[i]);
}

void CGXDWordArrayPtrArray::Serialize(fw::Archive& ar) {
    if (ar.IsStoring()) {
        // The count written is the outer size, null slots included; only non-null slots follow,
        // each with its index.
        ar << std::uint16_t(1) << std::uint32_t(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i]) {
                ar << std::uint32_t(i);
                ar.WriteDWordArray(*items_[i]);
            }
        ar << kEndMark;
        return;
    }
    std::uint16_t schema = 0;
    std::uint32_t count = 0;
    ar >> schema;
    if (schema != 1)
        throw fw::ArchiveException(fw::ArchiveCause::BadSchema, "CGXDWordArrayPtrArray");
    ar >> count;
    // A pool indexes rows or columns; more than 2^24 of them is no pool this library writes.
    if (count > kMaxLoadCount)
        throw fw::ArchiveException(fw::ArchiveCause::TooLarge, "CGXDWordArrayPtrArray count");
    // Entries past the last one loaded are empty anyway: the array grows only as far as the
    // elements that the data holds.
    std::vector<std::unique_ptr<Row>> loaded;
    for (;;) {
        std::uint32_t index = 0;
        ar >> index;
        if (index == kEndMark)
            break;
        // An index outside the announced count would write past the array.
        if (index >= count)
            throw fw::ArchiveException(fw::ArchiveCause::BadIndex, "CGXDWordArrayPtrArray index");
        // Example: count 10 with indexes 2 and 5 loads an array of size 6, with nulls at 0, 1, 3
        // and 4.
        if (loaded.size() <= index)
            loaded.resize(std::size_t(index) + 1);
        loaded[index] = std::make_unique<Row>(ar.ReadDWordArray());
    }
    // items_ is replaced only after the end mark, so a thrown archive exception leaves the old
    // contents in place.
    items_ = std::move(loaded);
}

// --- CGXSpanCellPool
// ---------------------------------------------------------------------------------

bool CGXSpanCellPool::GetSpan(ROWCOL row, ROWCOL col, CGXRange& range) const {
    // Rows or columns that GXIsRealRowCol rejects give FALSE.
    if (!GXIsRealRowCol(row) || !GXIsRealRowCol(col))
        return false;
    bool found = false;
    // The span ends where the stored start value stops repeating. Example: row entries [none, 1,
    // 1, 1, none] with col 2 give left 1 and right 3.
    if (const auto* r = m_byRow.GetAt(row); r && col < r->size() && (*r)[col] != kNone) {
        const std::uint32_t first = (*r)[col];
        std::size_t last = col;
        while (last + 1 < r->size() && (*r)[last + 1] == first) ++last;
        range.left = first;
        range.right = ROWCOL(last);
        if (!found) {
            range.top = range.bottom = row;
        }
        found = true;
    }
    // A span found on only one side is one cell wide along the other: top and bottom stay the row,
    // or left and right become the column.
    if (const auto* c = m_byCol.GetAt(col); c && row < c->size() && (*c)[row] != kNone) {
        const std::uint32_t first = (*c)[row];
        std::size_t last = row;
        while (last + 1 < c->size() && (*c)[last + 1] == first) ++last;
        if (!found)
            range.left = range.right = col;
        range.top = first;
        range.bottom = ROWCOL(last);
        found = true;
    }
    return found;
}

bool CGXSpanCellPool::SetSpan(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, bool set) {
    if (!GXIsRealRowCol(top) || !GXIsRealRowCol(left) || !GXIsRealRowCol(bottom) ||
        !GXIsRealRowCol(right) || top > bottom || left > right)
        return false;
    bool changed = false;
    // One side: for each outer index, entries from..to take `from`; what followed with the old
    // value is cleared.
    auto side = [&](CGXDWordArrayPtrArray& a, ROWCOL o1, ROWCOL o2, ROWCOL from, ROWCOL to) {
        for (ROWCOL o = o1; o <= o2; ++o) {
            // Clearing starts at `from` and sets to none every following entry with the same
            // stored value, which is the rest of that span within this line.
            if (!set) {
                auto* v = a.GetAt(o);
                if (!v || from >= v->size() || (*v)[from] == kNone)
                    continue;
                const std::uint32_t old = (*v)[from];
                for (std::size_t i = from; i < v->size() && (*v)[i] == old; ++i) (*v)[i] = kNone;
                changed = true;
                continue;
            }
            if (from == to)
                continue;  // a span of one along this side is not stored
            auto& v = a.Make(o);
            // old is the start of the span `from` lay in before. Its entries past `to` are
            // cleared. Example: row [none, 1, 1, 1, 1] set to columns 1..2 gets 1 at entries 1 and
            // 2, and entries 3 and 4 become none.
            const std::uint32_t old = from < v.size() ? v[from] : kNone;
            if (v.size() <= to)
                v.resize(std::size_t(to) + 1, kNone);
            for (ROWCOL i = from; i <= to; ++i) v[i] = from;
            for (std::size_t i = std::size_t(to) + 1; old != kNone && i < v.size() && v[i] == old;
                 ++i)
                v[i] = kNone;
            changed = true;
        }
    };
    // Both sides get the same span, columns per row and rows per column, so GetSpan reads one span
    // from either array.
    side(m_byRow, top, bottom, left, right);
    side(m_byCol, left, right, top, bottom);
    return changed;
}

namespace {
// Only inner arrays longer than `at` change. Example: [none, none, 2, 2] with one line inserted at
// 1 becomes [none, none, none, 3, 3].
void InsertInEach(CGXDWordArrayPtrArray& a, ROWCOL at, ROWCOL count) {
    for (std::size_t i = 0; i < a.GetSize(); ++i)
        if (auto* v = a.GetAt(i); v && at < v->size()) {
            // Spans that started after the insertion point shift with it.
            for (auto& e : *v)
                if (e != kNone && e >= at)
                    e += count;
            v->insert(v->begin() + at, count, kNone);
        }
}
void RemoveInEach(CGXDWordArrayPtrArray& a, ROWCOL first, ROWCOL last) {
    // Starts past the removed block shift down by n, and starts inside it become `first`. Example:
    // [none, none, none, none, 4, 4] with 1..2 removed gives [none, none, 2, 2].
    const ROWCOL n = last - first + 1;
    for (std::size_t i = 0; i < a.GetSize(); ++i)
        if (auto* v = a.GetAt(i); v && first < v->size()) {
            v->erase(v->begin() + first, v->begin() + std::min<std::size_t>(v->size(), last + 1));
            for (auto& e : *v)
                if (e != kNone && e > last)
                    e -= n;
                else if (e != kNone && e >= first)
                    e = first;
        }
}
void MoveInEach(CGXDWordArrayPtrArray& a, ROWCOL first, ROWCOL last, ROWCOL dest) {
    // Null inner arrays are skipped; each of the others moves its own entries through MoveBlock.
    for (std::size_t i = 0; i < a.GetSize(); ++i)
        if (auto* v = a.GetAt(i))
            MoveBlock(*v, first, last - first + 1, dest);
}
// Cuts every inner array before the first span that reaches `from`.
void DropInEach(CGXDWordArrayPtrArray& a, ROWCOL from) {
    for (std::size_t i = 0; i < a.GetSize(); ++i)
        if (auto* v = a.GetAt(i); v && from < v->size()) {
            // Example: [none, 1, 1, 1] with from 2 holds start 1 at `from`, so it is cut to
            // [none].
            std::size_t cut = from;
            if ((*v)[from] != kNone)
                cut = std::min<std::size_t>(cut, (*v)[from]);
            v->resize(cut);
        }
}
void DropFrom(CGXDWordArrayPtrArray& a, ROWCOL from) {
    // Outer slots from `from` on are removed; an outer array already shorter is left alone.
    if (from < a.GetSize())
        a.Remove(from, a.GetSize() - from);
}
}  // namespace

void CGXSpanCellPool::RowsInserted(ROWCOL at, ROWCOL count) {
    // Rows shift in both places: whole row arrays in m_byRow and positions within each column
    // array in m_byCol.
    m_byRow.InsertNull(at, count);
    InsertInEach(m_byCol, at, count);
}
void CGXSpanCellPool::RowsRemoved(ROWCOL first, ROWCOL last) {
    // first > last is an empty range and changes nothing; otherwise last - first + 1 lines go.
    if (first > last)
        return;
    m_byRow.Remove(first, last - first + 1);
    RemoveInEach(m_byCol, first, last);
}
void CGXSpanCellPool::RowsMoved(ROWCOL first, ROWCOL last, ROWCOL dest) {
    if (first > last)
        return;
    m_byRow.Move(first, last - first + 1, dest);
    MoveInEach(m_byCol, first, last, dest);
}
void CGXSpanCellPool::ColsInserted(ROWCOL at, ROWCOL count) {
    m_byCol.InsertNull(at, count);
    InsertInEach(m_byRow, at, count);
}
void CGXSpanCellPool::ColsRemoved(ROWCOL first, ROWCOL last) {
    if (first > last)
        return;
    m_byCol.Remove(first, last - first + 1);
    RemoveInEach(m_byRow, first, last);
}
void CGXSpanCellPool::ColsMoved(ROWCOL first, ROWCOL last, ROWCOL dest) {
    if (first > last)
        return;
    m_byCol.Move(first, last - first + 1, dest);
    MoveInEach(m_byRow, first, last, dest);
}
void CGXSpanCellPool::RowsDropped(ROWCOL from) {
    // A span that runs across several rows and reaches `from` goes whole, also the rows of it
    // above `from`.
    DropInEach(m_byCol, from);
    // After the cut in every column, the row arrays from `from` on are removed whole.
    DropFrom(m_byRow, from);
}
void CGXSpanCellPool::ColsDropped(ROWCOL from) {
    DropInEach(m_byRow, from);
    DropFrom(m_byCol, from);
}
void CGXSpanCellPool::Reset() {
    m_byRow.RemoveAll();
    m_byCol.RemoveAll();
}
void CGXSpanCellPool::CopyFrom(const CGXSpanCellPool& other) {
    m_byRow.CopyFrom(other.m_byRow);
    m_byCol.CopyFrom(other.m_byCol);
}
void CGXSpanCellPool::Serialize(fw::Archive& ar) {
    // The row side is written before the column side, and loading reads them back in the same
    // order.
    m_byRow.Serialize(ar);
    m_byCol.Serialize(ar);
}

// --- CGXDelayedRangePool
// ------------------------------------------------------------------------------

void CGXDelayedRangePool::RemoveFree() {
    // Entries marked free are erased; the others keep their order.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const CGXDelayedRange& e) { return e.free; }),
                    m_entries.end());
}

void CGXDelayedRangePool::AddDelayedRange(const CGXRange& range) {
    // reuse becomes the first free slot, or the first entry that lies inside the new range. Every
    // such covered entry is freed together with its evaluated rows.
    CGXDelayedRange* reuse = nullptr;
    auto inside = [](const CGXRange& a, const CGXRange& b) {
        return a.top >= b.top && a.bottom <= b.bottom && a.left >= b.left && a.right <= b.right;
    };
    for (CGXDelayedRange& e : m_entries) {
        if (e.free) {
            if (!reuse)
                reuse = &e;
            continue;
        }
        if (inside(e.range, range)) {
            e.starts.clear();
            e.ends.clear();
            e.free = true;
            if (!reuse)
                reuse = &e;
            continue;
        }
        // An entry with no evaluated rows that the new range adjoins on the right or below takes
        // over its right or bottom edge. If the new range then lies inside that entry, nothing is
        // added.
        if (e.starts.empty()) {
            if (range.left == e.range.right + 1)
                e.range.right = std::max(e.range.right, range.right);
            if (range.top == e.range.bottom + 1)
                e.range.bottom = std::max(e.range.bottom, range.bottom);
            if (inside(range, e.range))
                return;
        }
    }
    if (reuse) {
        reuse->range = range;
        reuse->free = false;
        return;
    }
    // With no slot to reuse, the new entry goes to the front.
    m_entries.insert(m_entries.begin(), CGXDelayedRange{range, {}, {}, false});
}

bool CGXDelayedRangePool::Evaluate(const CGXRange& range, std::vector<std::int64_t>& firstCols,
                                   std::vector<std::int64_t>& lastCols) {
    // An inverted range gives FALSE and leaves the output vectors as they were.
    if (range.top > range.bottom || range.left > range.right)
        return false;
    // One slot per row of the range, starting at -1 and 0, which means no waiting cell.
    const std::size_t rows = std::size_t(range.bottom) - range.top + 1;
    firstCols.assign(rows, -1);
    lastCols.assign(rows, 0);
    // Split the entries that reach past the range's columns, so that evaluating marks only the
    // part inside.
    std::vector<CGXDelayedRange> added;
    for (CGXDelayedRange& e : m_entries) {
        if (e.free || e.range.bottom < range.top || e.range.top > range.bottom ||
            e.range.right < range.left || e.range.left > range.right)
            continue;
        // Example: an entry over columns 2..9 and a range over columns 4..6 leave 4..6 in the
        // entry and add parts 2..3 and 7..9 that carry the same evaluated rows.
        if (e.range.left < range.left) {
            CGXDelayedRange part = e;
            part.range.right = range.left - 1;
            added.push_back(part);
            e.range.left = range.left;
        }
        if (e.range.right > range.right) {
            CGXDelayedRange part = e;
            part.range.left = range.right + 1;
            added.push_back(part);
            e.range.right = range.right;
        }
    }
    // The added parts lie outside the range's columns, so the loop below skips them.
    m_entries.insert(m_entries.end(), added.begin(), added.end());
    bool any = false;
    for (CGXDelayedRange& e : m_entries) {
        if (e.free || e.range.bottom < range.top || e.range.top > range.bottom ||
            e.range.right < range.left || e.range.left > range.right)
            continue;
        const ROWCOL t = std::max(e.range.top, range.top);
        const ROWCOL b = std::min(e.range.bottom, range.bottom);
        bool covered = false;
        // Because the intervals are merged and disjoint, rows t..b are already done only when a
        // single interval holds them all.
        for (std::size_t i = 0; i < e.starts.size(); ++i)
            covered = covered || (e.starts[i] <= t && e.ends[i] >= b);
        if (covered)
            continue;
        any = true;
        // Merge [t, b] into the sorted, disjoint intervals.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> iv;
        for (std::size_t i = 0; i < e.starts.size(); ++i) iv.emplace_back(e.starts[i], e.ends[i]);
        iv.emplace_back(t, b);
        std::sort(iv.begin(), iv.end());
        e.starts.clear();
        e.ends.clear();
        for (const auto& [s, en] : iv) {
            // Intervals that overlap or touch merge, and the 64-bit sum keeps ends.back() + 1 from
            // wrapping. Example: (2,4) and (8,9) plus (5,7) become (2,9).
            if (!e.ends.empty() && std::uint64_t(s) <= std::uint64_t(e.ends.back()) + 1)
                e.ends.back() = std::max(e.ends.back(), en);
            else {
                e.starts.push_back(s);
                e.ends.push_back(en);
            }
        }
        // An entry whose rows are all evaluated is freed here but still reports its columns below;
        // RemoveFree drops it afterwards.
        if (e.starts.size() == 1 && e.starts[0] <= e.range.top && e.ends[0] >= e.range.bottom) {
            e.starts.clear();
            e.ends.clear();
            e.free = true;
        }
        // Each row t..b takes the smallest left edge and the largest right edge of the entries
        // that reach it.
        for (ROWCOL r = t; r <= b; ++r) {
            auto& f = firstCols[r - range.top];
            f = f < 0 ? std::int64_t(e.range.left) : std::min<std::int64_t>(f, e.range.left);
            lastCols[r - range.top] =
                std::max<std::int64_t>(lastCols[r - range.top], e.range.right);
        }
    }
    // Free entries are removed only when some row was new.
    if (any)
        RemoveFree();
    return any;
}

std::vector<GXDelayedRow> GXTakeDelayedCells(CGXDelayedRangePool& pool, const CGXRange& range) {
    std::vector<GXDelayedRow> rows;
    std::vector<std::int64_t> first, last;
    if (!pool.Evaluate(range, first, last))
        return rows;
    // Rows that kept -1 are left out; the result is in ascending row order.
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i] >= 0 && first[i] <= last[i])
            rows.push_back({range.top + ROWCOL(i), ROWCOL(first[i]), ROWCOL(last[i])});
    return rows;
}

std::vector<std::pair<ROWCOL, ROWCOL>> GXDelayedRunsOfCol(const std::vector<GXDelayedRow>& rows,
                                                          ROWCOL col) {
    std::vector<std::pair<ROWCOL, ROWCOL>> runs;
    // Consecutive rows that hold col join one run, which needs the rows in ascending order as
    // GXTakeDelayedCells gives them. Example: rows 3, 4 and 6 give runs (3,4) and (6,6).
    for (const GXDelayedRow& r : rows) {
        if (col < r.first || col > r.last)
            continue;
        if (!runs.empty() && runs.back().second + 1 == r.row)
            runs.back().second = r.row;
        else
            runs.emplace_back(r.row, r.row);
    }
    return runs;
}

void CGXDelayedRangePool::LimitRows(ROWCOL n) {
    // Each edge is clamped to n, so an entry lying wholly past n shrinks to row n alone.
    for (CGXDelayedRange& e : m_entries) {
        e.range.top = std::min(e.range.top, n);
        e.range.bottom = std::min(e.range.bottom, n);
    }
}

void CGXDelayedRangePool::LimitCols(ROWCOL n) {
    for (CGXDelayedRange& e : m_entries) {
        e.range.left = std::min(e.range.left, n);
        e.range.right = std::min(e.range.right, n);
    }
}

void CGXDelayedRangePool::CopyFrom(CGXDelayedRangePool& other) {
    // Own free entries are dropped first; the other pool's entries are then appended as they are.
    RemoveFree();
    m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
}

// --- components
// ---------------------------------------------------------------------------------------

std::unique_ptr<CGXDelayedRangePool> CGXDelayedRangePoolImp::Clone(CGXDelayedRangePool& pool) {
    auto p = std::make_unique<CGXDelayedRangePool>();
    p->CopyFrom(pool);
    return p;
}
std::unique_ptr<CGXDelayedRangePool> CGXDelayedRangePoolImp::Create() {
    return std::make_unique<CGXDelayedRangePool>();
}
void CGXSpanCellPoolImp::LinesInserted(CGXOwnedObject& pool, bool rows, ROWCOL first,
                                       ROWCOL count) {
    // A pool of any other type is ignored; `rows` picks the row or the column method.
    if (auto* p = dynamic_cast<CGXSpanCellPool*>(&pool))
        rows ? p->RowsInserted(first, count) : p->ColsInserted(first, count);
}

void CGXSpanCellPoolImp::LinesRemoved(CGXOwnedObject& pool, bool rows, ROWCOL first, ROWCOL last) {
    if (auto* p = dynamic_cast<CGXSpanCellPool*>(&pool))
        rows ? p->RowsRemoved(first, last) : p->ColsRemoved(first, last);
}

void CGXSpanCellPoolImp::LinesMoved(CGXOwnedObject& pool, bool rows, ROWCOL first, ROWCOL last,
                                    ROWCOL dest) {
    if (auto* p = dynamic_cast<CGXSpanCellPool*>(&pool))
        rows ? p->RowsMoved(first, last, dest) : p->ColsMoved(first, last, dest);
}

void CGXSpanCellPoolImp::LinesDropped(CGXOwnedObject& pool, bool rows, ROWCOL from) {
    if (auto* p = dynamic_cast<CGXSpanCellPool*>(&pool))
        rows ? p->RowsDropped(from) : p->ColsDropped(from);
}

std::unique_ptr<CGXSpanCellPool> CGXSpanCellPoolImp::Clone(const CGXSpanCellPool& pool) {
    auto p = std::make_unique<CGXSpanCellPool>();
    p->CopyFrom(pool);
    return p;
}
std::unique_ptr<CGXSpanCellPool> CGXSpanCellPoolImp::Create() {
    return std::make_unique<CGXSpanCellPool>();
}

void InstallSpanCellPoolImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // A second call keeps the component made the first time; the library state owns it.
    if (!state.m_pSpanCellPoolImp)
        state.m_pSpanCellPoolImp = state.AddOwnedObject(std::make_unique<CGXSpanCellPoolImp>());
}

void InstallDelayedRangePoolImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    if (!state.m_pDelayedRangePoolImp)
        state.m_pDelayedRangePoolImp =
            state.AddOwnedObject(std::make_unique<CGXDelayedRangePoolImp>());
}

bool GXRedrawSpanChange(CGXGridCore* grid, const CGXRange& block, const CGXRange* span,
                        unsigned flags) {
    // grid must not be null. Without a parameter object nothing is redrawn and FALSE comes back.
    CGXGridParam* param = grid->GetParam();
    if (!param)
        return false;
    // While updates are locked nothing is redrawn, but TRUE still comes back.
    if (!param->m_bLockUpdate) {
        CGXRange widened = block;
        // The redraw covers the union of the block and the span.
        if (span)
            widened.SetUnion(CGXRange(block), *span);
        grid->RedrawRowCol(widened, flags);
    }
    return true;
}
