/*
 * Pools cell records in 32-slot blocks per list, keeps each sheet's linked cells in a chained hash
 * keyed by row and column, and counts cells per row and column to give the sheet's bounds.
 * Allocation takes the lowest free slot of the list's front block. Blocks with room are kept at
 * the front and full blocks at the back; while a list is deferred, that reordering and the release
 * of empty blocks are postponed by marking the list dirty, and GXUndeferLists catches up. A cell's
 * slot number sits in flag bits 9–14 and locates its block, owner list and style. Linking and
 * unlinking keep the hash, occupancy counts, linkedCount and lastFound in step.
 */
#include "grid/formula/CellStore.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace formula {

namespace {

// splice relinks the node without invalidating iterators, so block.self stays valid.
void MoveToFront(GXCellList& list, GXCellBlock& block) {
    list.blocks.splice(list.blocks.begin(), list.blocks, block.self);
}

void MoveToBack(GXCellList& list, GXCellBlock& block) {
    list.blocks.splice(list.blocks.end(), list.blocks, block.self);
}

// A new block goes to the front, so the next allocations use it. Each cell's slot bits are set at
// once, because GXBlockOf reads them even from free cells.
GXCellBlock& NewBlock(GXCellList& list) {
    GXCellBlock& b = list.blocks.emplace_front();
    b.owner = &list;
    b.self = list.blocks.begin();
    // GXBlockOf finds the block at its first cell, by each cell's slot.
    assert(static_cast<void*>(&b) == static_cast<void*>(b.cells.data()));
    for (size_t slot = 0; slot < b.cells.size(); ++slot) {
        b.cells[slot].flags = static_cast<uint32_t>(slot) << 9;
    }
    return b;
}

// Keeps the slot, by which the cell finds its block also while freed.
void ResetCell(GXEngineCell& cell) {
    // Bits 9–14 hold the slot.
    const uint32_t slotBits = cell.flags & (0x3Fu << 9);
    // The style lives in the block's array rather than in the cell, so it must be cleared
    // separately.
    if (auto& styles = GXBlockOf(cell).styles) {
        (*styles)[static_cast<size_t>(cell.slot())].reset();
    }
    cell = GXEngineCell{};
    cell.flags = slotBits;
}

}  // namespace

// operator[] creates the page on first use. For example, key 300 falls in page 1 at index 44, and
// live rises only when a count goes from 0 to 1.
void GXOccupancy::Add(int key) {
    Page& page = pages_[key >> kPageBits];
    int& count = page.counts[static_cast<size_t>(key & (kPageKeys - 1))];
    if (count++ == 0) {
        ++page.live;
    }
}

// Removing a key that was never added is a no-op, whether its page is missing or its count is
// zero.
void GXOccupancy::Remove(int key) {
    auto it = pages_.find(key >> kPageBits);
    if (it == pages_.end()) {
        return;
    }
    int& count = it->second.counts[static_cast<size_t>(key & (kPageKeys - 1))];
    // When the count does reach zero, live drops, and the page is erased once no key in it is
    // counted.
    if (count == 0 || --count > 0) {
        return;
    }
    if (--it->second.live == 0) {
        pages_.erase(it);
    }
}

// This requires a non-empty object. A page exists only while live > 0, so the scan always stops on
// a non-zero count.
int GXOccupancy::first() const {
    const auto& [number, page] = *pages_.begin();
    int i = 0;
    while (page.counts[static_cast<size_t>(i)] == 0) {
        ++i;
    }
    return number * kPageKeys + i;
}

int GXOccupancy::last() const {
    const auto& [number, page] = *pages_.rbegin();
    int i = kPageKeys - 1;
    while (page.counts[static_cast<size_t>(i)] == 0) {
        --i;
    }
    return number * kPageKeys + i;
}

// The front block is used when it has room and has not lost a formula cell during deferral;
// otherwise a new block is made. countr_one finds the lowest clear bit, so used = 0b0111 gives
// slot 3.
GXEngineCell* GXAllocCell(GXCellList& list) {
    GXCellBlock* block = nullptr;
    if (!list.blocks.empty()) {
        GXCellBlock& front = list.blocks.front();
        // While deferred, a block that lost a formula cell is not reused: an iteration may
        // still hold that slot. Allocation stays constant-time; undeferring compacts.
        if (!front.full() && !(list.deferred && front.freedWhileDeferred)) {
            block = &front;
        }
    }
    if (block == nullptr) {
        block = &NewBlock(list);
    }
    int slot = std::countr_one(block->used);
    block->used |= 1u << slot;
    // A block that has just filled moves to the back, so the front keeps a block with room. Moving
    // it is skipped if it is already last, and only marked dirty while the list is deferred.
    if (block->full() && block->self != std::prev(list.blocks.end())) {
        if (list.deferred) {
            list.dirty = true;
        } else {
            MoveToBack(list, *block);
        }
    }
    GXEngineCell& cell = block->cells[slot];
    ResetCell(cell);
    cell.flags = static_cast<uint32_t>(slot) << 9;
    ++list.count;
    return &cell;
}

GXCellList& GXCellListOf(const GXEngineCell* cell) {
    return *GXBlockOf(*cell).owner;
}

// The cell must come from one of a sheet's lists. A block that still has cells moves to the front,
// and an emptied block is erased, unless the list is deferred. After an erase, cell points into
// freed memory.
void GXFreeCell(GXEngineCell* cell) {
    GXCellBlock& block = GXBlockOf(*cell);
    GXCellList& list = *block.owner;
    // This must be checked before ResetCell, which clears the formula.
    if (cell->formula && list.deferred) {
        block.freedWhileDeferred = true;
    }
    block.used &= ~(1u << cell->slot());
    ResetCell(*cell);
    --list.count;
    if (block.used != 0) {
        if (block.self != list.blocks.begin()) {
            if (list.deferred) {
                list.dirty = true;
            } else {
                MoveToFront(list, block);
            }
        }
    } else if (list.deferred) {
        list.dirty = true;
    } else {
        list.blocks.erase(block.self);
    }
}

// The new cell's own slot bits are saved before copying. All other flags come from src except the
// linked bit, so the copy must be linked separately.
GXEngineCell* GXCopyCell(GXCellList& list, const GXEngineCell& src) {
    GXEngineCell* cell = GXAllocCell(list);
    uint32_t slotBits = cell->flags & (0x3Fu << 9);
    cell->row = src.row;
    cell->col = src.col;
    cell->copyValue(src);
    if (src.formula) {
        cell->formula = GXFormula::Compact(*src.formula);
    }
    cell->stamp = src.stamp;
    cell->flags = (src.flags & ~(0x3Fu << 9) & ~GX_CF_LINKED) | slotBits;
    return cell;
}

GXEngineCell* GXCloneCell(GXCellList& list, const GXEngineCell& src) {
    GXEngineCell* cell = GXCopyCell(list, src);
    if (const GXCellStyle* style = src.style()) {
        GXSetCellStyle(*cell, style->Clone());
    }
    return cell;
}

// Returns null when the block has no style array yet.
GXCellStyle* GXEngineCell::style() const {
    const auto& styles = GXBlockOf(*this).styles;
    return styles ? (*styles)[static_cast<size_t>(slot())].get() : nullptr;
}

// Leaves the slot null; the style is moved out, not copied.
std::unique_ptr<GXCellStyle> GXTakeStyle(GXEngineCell& cell) {
    auto& styles = GXBlockOf(cell).styles;
    return styles ? std::move((*styles)[static_cast<size_t>(cell.slot())]) : nullptr;
}

// Setting a null style on a block without a style array does not create the array.
void GXSetCellStyle(GXEngineCell& cell, std::unique_ptr<GXCellStyle> style) {
    auto& styles = GXBlockOf(cell).styles;
    if (!styles) {
        if (!style) {
            return;
        }
        styles = std::make_unique<GXCellBlock::Styles>();
    }
    (*styles)[static_cast<size_t>(cell.slot())] = std::move(style);
}

// Returns only the bits this call set, so a nested guard undefers only what it deferred.
int GXDeferLists(GXEngineSheet& sheet, int mask) {
    int newly = 0;
    for (int bit : {GX_LIST_VALUES, GX_LIST_FORMULAS, GX_LIST_PLACEHOLDERS}) {
        GXCellList& list = sheet.list(bit);
        if ((mask & bit) && !list.deferred) {
            list.deferred = true;
            newly |= bit;
        }
    }
    return newly;
}

// One pass over a dirty list erases empty blocks and moves partly used blocks to the front; full
// blocks keep their place. Clean lists are only undeferred.
void GXUndeferLists(GXEngineSheet& sheet, int mask) {
    for (int bit : {GX_LIST_VALUES, GX_LIST_FORMULAS, GX_LIST_PLACEHOLDERS}) {
        if (!(mask & bit)) {
            continue;
        }
        GXCellList& list = sheet.list(bit);
        list.deferred = false;
        if (!list.dirty) {
            continue;
        }
        for (auto it = list.blocks.begin(); it != list.blocks.end();) {
            // The iterator is advanced before the block can be erased or spliced.
            GXCellBlock& block = *it++;
            block.freedWhileDeferred = false;
            if (block.used == 0) {
                list.blocks.erase(block.self);
            } else if (!block.full()) {
                MoveToFront(list, block);
            }
        }
        list.dirty = false;
    }
}

int GXCountCells(GXEngineSheet& sheet, int mask) {
    int n = 0;
    for (int bit : {GX_LIST_VALUES, GX_LIST_FORMULAS, GX_LIST_PLACEHOLDERS}) {
        if (mask & bit) {
            n += sheet.list(bit).count;
        }
    }
    return n;
}

// The arithmetic is unsigned, so wraparound is defined.
uint32_t GXBucket(int row, int col, size_t buckets) {
    uint32_t key = static_cast<uint32_t>(row) + static_cast<uint32_t>(col) * 0x7FFFFFu;
    return key % static_cast<uint32_t>(buckets);
}

namespace {

// GXBucket of the sheet's table, the remainder taken by two multiplications (exact for every
// 32-bit key and size, so the cell is found in the chain GXBucket names).
uint32_t BucketOf(const GXEngineSheet& sheet, int row, int col) {
    // The factor is recomputed whenever the table size changes, for example after GrowHash.
    const uint32_t size = static_cast<uint32_t>(sheet.hash.size());
    if (sheet.bucketFactorSize != size) {
        // The factor is ceil(2^64 / size). Then low is the fraction key/size scaled to 2^64, and
        // low x size >> 64 gives key mod size. For size 7 and key 10, low is about (3/7)·2^64,
        // which yields 3.
        sheet.bucketFactor = UINT64_C(0xFFFFFFFFFFFFFFFF) / size + 1;
        sheet.bucketFactorSize = size;
    }
    const uint32_t key = static_cast<uint32_t>(row) + static_cast<uint32_t>(col) * 0x7FFFFFu;
    const uint64_t low = sheet.bucketFactor * key;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * size) >> 64);
}

// A table of 32749 chains finds cells in constant time only while the sheet holds about as
// many cells; beyond that the table grows to the next prime size, so finding a cell stays
// constant-time and recalculating stays linear in the number of cells.
void GrowHash(GXEngineSheet& sheet) {
    static const uint32_t kPrimes[] = {32749,   65521,   131071,  262139,  524287,
                                       1048573, 2097143, 4194301, 8388593, 16777213};
    // The table takes the first listed prime above its current size. At the largest prime it stops
    // growing, and chains simply lengthen.
    size_t size = sheet.hash.size();
    for (uint32_t prime : kPrimes) {
        if (prime > size) {
            std::vector<GXEngineCell*> grown(prime, nullptr);
            for (GXEngineCell* head : sheet.hash) {
                while (head != nullptr) {
                    GXEngineCell* next = head->next;
                    // Each cell is rechained by its bucket in the new size, and the order within a
                    // chain is reversed.
                    GXEngineCell*& slot = grown[GXBucket(head->row, head->col, prime)];
                    head->next = slot;
                    slot = head;
                    head = next;
                }
            }
            sheet.hash = std::move(grown);
            return;
        }
    }
}

}  // namespace

GXEngineCell* GXFindCellInTable(const GXEngineSheet& sheet, int row, int col) {
    for (GXEngineCell* c = sheet.hash[BucketOf(sheet, row, col)]; c != nullptr; c = c->next) {
        if (c->row == row && c->col == col) {
            sheet.lastFound = c;
            return c;
        }
    }
    return nullptr;
}

// The table grows once linkedCount reaches its size, keeping about one cell per chain. The cell
// must not already be linked, because this is not checked. Always returns true.
bool GXLinkCell(GXEngineSheet& sheet, GXEngineCell* cell) {
    if (static_cast<size_t>(sheet.linkedCount) >= sheet.hash.size()) {
        GrowHash(sheet);
    }
    GXEngineCell*& head = sheet.hash[BucketOf(sheet, cell->row, cell->col)];
    cell->next = head;
    head = cell;
    cell->set(GX_CF_LINKED);
    ++sheet.linkedCount;
    sheet.rowCounts.Add(cell->row);
    sheet.colCounts.Add(cell->col);
    sheet.contentsChanged = true;
    return true;
}

// Does nothing for an unlinked cell. lastFound is cleared so that GXFindCell cannot return a cell
// that is no longer linked.
void GXUnlinkCell(GXEngineSheet& sheet, GXEngineCell* cell) {
    if (!cell->has(GX_CF_LINKED)) {
        return;
    }
    for (GXEngineCell** p = &sheet.hash[BucketOf(sheet, cell->row, cell->col)]; *p;
         p = &(*p)->next) {
        if (*p == cell) {
            *p = cell->next;
            break;
        }
    }
    cell->next = nullptr;
    cell->set(GX_CF_LINKED, false);
    if (sheet.lastFound == cell) {
        sheet.lastFound = nullptr;
    }
    --sheet.linkedCount;
    sheet.rowCounts.Remove(cell->row);
    sheet.colCounts.Remove(cell->col);
    sheet.contentsChanged = true;
}

void GXRemoveCell(GXEngineSheet& sheet, GXEngineCell* cell) {
    GXUnlinkCell(sheet, cell);
    GXFreeCell(cell);
}

// With undo recording on, the cell stays allocated in undoCells instead of being freed.
void GXDiscardCell(GXEngineSheet& sheet, GXEngineCell* cell) {
    GXUnlinkCell(sheet, cell);
    if (sheet.undoRecording) {
        sheet.undoCells.push_back(cell);
    } else {
        GXFreeCell(cell);
    }
}

void GXRemoveCellAt(GXEngineSheet& sheet, int row, int col) {
    if (GXEngineCell* old = GXFindCell(sheet, row, col)) {
        GXDiscardCell(sheet, old);
    }
}

// A placeholder is linked, so it counts toward the sheet's bounds.
GXEngineCell* GXAddPlaceholder(GXEngineSheet& sheet, int row, int col) {
    GXEngineCell* cell = GXAllocCell(sheet.placeholders);
    cell->row = row;
    cell->col = col;
    GXLinkCell(sheet, cell);
    return cell;
}

// Rows and columns are counted together in GXLinkCell and GXUnlinkCell, so colCounts is non-empty
// whenever rowCounts is.
bool GXGetBounds(const GXEngineSheet& sheet, GXRangeRef& range) {
    if (sheet.rowCounts.empty()) {
        return false;
    }
    range = GXMakeRange(sheet.rowCounts.first(), sheet.colCounts.first(), sheet.rowCounts.last(),
                        sheet.colCounts.last());
    return true;
}

// Returns false, leaving range unchanged, when the sheet is empty or the range misses its bounds.
bool GXClipToBounds(const GXEngineSheet& sheet, GXRangeRef& range) {
    GXRangeRef bounds;
    if (!GXGetBounds(sheet, bounds)) {
        return false;
    }
    auto cut = GXIntersection(range, bounds);
    if (!cut) {
        return false;
    }
    range = *cut;
    return true;
}

// A large list's blocks lie apart in memory, between the formulas made with their cells, and
// in any order once freed blocks are reused: the processor's own prefetching does not follow a
// walk from one block to the next. While the walk is at slot s of a block it asks for the record
// at slot s of the block after, so each record is asked for a block's walk ahead, one at a time.
// Asked for at once at the start of each block, sixteen records, a pass over a million-cell
// sheet still waited for them (1.13 times a cell's time at 10 000 cells, against 1.03 so).
GXEngineCell* GXListIterator::Next() {
    while (block_ != list_.blocks.end()) {
        // Found again at each call: the list may change between calls.
        const auto following = std::next(block_);
        GXCellBlock* ahead = following != list_.blocks.end() ? &*following : nullptr;
        // The next block's used mask is requested once, at slot 0.
        if (ahead != nullptr && slot_ == 0) {
            __builtin_prefetch(&ahead->used);
        }
        while (slot_ < GXCellBlock::kSlots) {
            int s = slot_++;
            if (ahead != nullptr) {
                __builtin_prefetch(&ahead->cells[static_cast<size_t>(s)]);
            }
            if (block_->used & (1u << s)) {
                return &block_->cells[s];
            }
        }
        ++block_;
        slot_ = 0;
    }
    return nullptr;
}

// The area is computed as a double to avoid int overflow. For example, a 10x10 range over 5000
// cells gives an area of 100 < 5000, so the iterator probes.
GXRangeIterator::GXRangeIterator(GXEngineSheet& sheet, const GXRangeRef& range, int mask)
    : sheet_(sheet), range_(range), mask_(mask) {
    double area = static_cast<double>(range.rowCount()) * range.colCount();
    probe_ = area < GXCountCells(sheet, mask);
    row_ = range.firstRow();
    col_ = range.firstCol();
}

// Probing goes down each column and returns only cells owned by a list in the mask. Walking goes
// list by list, and the final order is neither row- nor column-major.
GXEngineCell* GXRangeIterator::Next() {
    if (probe_) {
        while (col_ <= range_.lastCol()) {
            int row = row_++, col = col_;
            if (row_ > range_.lastRow()) {
                row_ = range_.firstRow();
                ++col_;
            }
            GXEngineCell* c = GXFindCell(sheet_, row, col);
            if (c != nullptr) {
                GXCellList& owner = GXCellListOf(c);
                for (int bit : {GX_LIST_VALUES, GX_LIST_FORMULAS, GX_LIST_PLACEHOLDERS}) {
                    if ((mask_ & bit) && &owner == &sheet_.list(bit)) {
                        return c;
                    }
                }
            }
        }
        return nullptr;
    }
    while (listBit_ <= GX_LIST_PLACEHOLDERS) {
        if (!(mask_ & listBit_)) {
            listBit_ <<= 1;
            continue;
        }
        if (!walker_) {
            walker_ = std::make_unique<GXListIterator>(sheet_.list(listBit_));
        }
        while (GXEngineCell* c = walker_->Next()) {
            // Unlinked cells, such as those kept for undo, are still in the lists and are skipped.
            if (c->has(GX_CF_LINKED) && range_.contains(c->row, c->col)) {
                return c;
            }
        }
        walker_.reset();
        listBit_ <<= 1;
    }
    return nullptr;
}

std::vector<GXEngineCell*> GXCellsRowMajor(GXEngineSheet& sheet, const GXRangeRef& range,
                                           int mask) {
    std::vector<GXEngineCell*> cells;
    GXRangeIterator it(sheet, range, mask);
    while (GXEngineCell* c = it.Next()) {
        cells.push_back(c);
    }
    // The cells are sorted because neither iteration order is row-major.
    std::sort(cells.begin(), cells.end(), [](const GXEngineCell* a, const GXEngineCell* b) {
        return a->row != b->row ? a->row < b->row : a->col < b->col;
    });
    return cells;
}

}  // namespace formula
