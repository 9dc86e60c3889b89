/*
 * Tests for the library's hash maps: maps keyed by 32-bit numbers, by cell pairs and by 8-byte
 * keys, and the owning 8-byte cache. They check archive bytes, iteration order by bucket and
 * chain, key shifts for inserted, removed and moved rows, and what the cache makes and frees.
 * Store and Load run the same Serialize call through an archive in store or load mode, so each
 * round trip also checks that both directions agree.
 */
#include "framework/persist/Archive.h"
#include "grid/core/CGXCollMapDWordToLong.h"
#include "grid/core/CGXCollMapDWordToString.h"
#include "grid/core/CGXMapByte8ToPtr.h"
#include "grid/core/CGXRangeList.h"
#include "grid/core/CMapNdxToOb.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Serializes the map into a fresh byte buffer; the archive's store mode makes Serialize write
// rather than read.
template <class Map>
Bytes Store(Map& map) {
    Bytes out;
    fw::Archive ar(fw::StoreTo{out});
    map.Serialize(ar);
    return out;
}

// Reads bytes into an existing map rather than a fresh one; the round-trip test relies on loaded
// entries replacing entries already present under the same key.
template <class Map>
void Load(Map& map, const Bytes& bytes) {
    fw::Archive ar(fw::LoadFrom{bytes});
    map.Serialize(ar);
}

// Entries in iteration order as "key=value" joined by spaces.
std::string Order(const CGXCollMapDWordToLong& map) {
    std::string out;
    GXPOSITION pos = map.GetStartPosition();
    // The loop ends when GetNextAssoc leaves the position null after the last entry; an empty map
    // starts with a null position and gives an empty string.
    while (pos) {
        std::uint32_t k = 0;
        std::int32_t v = 0;
        map.GetNextAssoc(pos, k, v);
        // The blank goes only before the second and later entries, so one entry gives "k=v" with
        // no leading blank.
        out += (out.empty() ? "" : " ") + std::to_string(k) + "=" + std::to_string(v);
    }
    return out;
}

// An empty map has no start position, and Lookup on it fails without creating an entry.
TEST(Collections, EmptyMapArchivesAsAZeroCount) {
    CGXCollMapDWordToLong map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    std::int32_t v = 0;
    EXPECT_FALSE(map.Lookup(5, v));
    // The number map and the string map both store nothing but a zero count when empty.
    EXPECT_EQ(Store(map), (Bytes{0x00, 0x00}));
    CGXCollMapDWordToString strings;
    EXPECT_EQ(Store(strings), (Bytes{0x00, 0x00}));
}

TEST(Collections, NumberMapArchivesBucketByBucketNewestFirst) {
    // Buckets of 17: key >> 4 mod 17. 1 and 272 go to bucket 0 (272 newer, so first), 16 and 17
    // to bucket 1 (16 newer), 40 to bucket 2.
    CGXCollMapDWordToLong map;
    map[1] = 10;
    map[17] = -1;
    map[40] = 0x01020304;
    map[16] = 7;
    map[272] = 300;
    // Iteration walks the buckets in order and each chain newest first, which is why 272 comes
    // before 1 and 16 before 17.
    EXPECT_EQ(Order(map), "272=300 1=10 16=7 17=-1 40=16909060");
    // The entries are written in the order iteration gives them, so the bytes depend on the bucket
    // count as well as on the keys.
    const Bytes expected{0x05, 0x00,                                       //
                         0x10, 0x01, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x00,   // 272
                         0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,   // 1
                         0x10, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,   // 16
                         0x11, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,   // 17
                         0x28, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01};  // 40
    const Bytes stored = Store(map);
    EXPECT_EQ(stored, expected);
    CGXCollMapDWordToLong back;
    back[1] = 99;  // overwritten by the loaded entry
    Load(back, stored);
    // Five, not six: the loaded entry for key 1 replaced the value 99 set beforehand.
    EXPECT_EQ(back.GetCount(), 5u);
    std::int32_t v = 0;
    ASSERT_TRUE(back.Lookup(1, v));
    EXPECT_EQ(v, 10);
    ASSERT_TRUE(back.Lookup(17, v));
    EXPECT_EQ(v, -1);
    // Each chain is rebuilt in its stored order, so storing again gives the same bytes.
    EXPECT_EQ(Store(back), stored);
    // Removed entries leave their chain; their nodes are used again.
    EXPECT_TRUE(map.RemoveKey(1));
    // A key that is already gone is not found again, so the second removal returns false.
    EXPECT_FALSE(map.RemoveKey(1));
    // 33 >> 4 = 2 puts 33 in bucket 2 with 40; being newer, it comes before 40.
    map[33] = 5;
    EXPECT_EQ(Order(map), "272=300 16=7 17=-1 33=5 40=16909060");  // 33 heads bucket 2
}

TEST(Collections, StringAndCellMapsRoundTrip) {
    CGXCollMapDWordToString strings;
    strings[3] = "abc";
    // An empty string is still an entry: Lookup finds it and returns true with empty text.
    strings[100] = "";
    const Bytes stored = Store(strings);
    // Bucket 0 holds key 3 (100 >> 4 = 6 is bucket 6): key, then the one-byte length and text.
    const Bytes expected{0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 'a',
                         'b',  'c',  0x64, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(stored, expected);
    CGXCollMapDWordToString back;
    Load(back, stored);
    std::string s;
    ASSERT_TRUE(back.Lookup(3, s));
    EXPECT_EQ(s, "abc");
    ASSERT_TRUE(back.Lookup(100, s));
    EXPECT_EQ(s, "");

    // Cell maps hold serializable object pointers; a null value is stored and comes back as null.
    CGXMapCellToOb cells;
    auto list = std::make_unique<CGXRangeList>();
    list->AddTail(CGXRange(1, 2, 3, 4));
    // The map holds the raw pointer from here on; GXDeleteMapObjects frees it at the end of the
    // test.
    cells[{5, 6}] = list.release();
    cells[{7, 8}] = nullptr;
    const Bytes cellBytes = Store(cells);
    // Only the count is checked, since the bytes after it depend on how the range list serializes
    // itself.
    EXPECT_EQ(cellBytes[0], 0x02);
    EXPECT_EQ(cellBytes[1], 0x00);
    CGXMapCellToOb cellsBack;
    Load(cellsBack, cellBytes);
    fw::Serializable* object = nullptr;
    ASSERT_TRUE(cellsBack.Lookup({5, 6}, object));
    // The loaded value must be a range list again, holding the one range with its right column 4.
    auto* loaded = dynamic_cast<CGXRangeList*>(object);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetCount(), 1u);
    EXPECT_EQ(loaded->GetHead().right, 4u);
    ASSERT_TRUE(cellsBack.Lookup({7, 8}, object));
    EXPECT_EQ(object, nullptr);
    // Storing the loaded map reproduces the original bytes, the null entry included.
    EXPECT_EQ(Store(cellsBack), cellBytes);
    // Each map holds its own objects, so each is freed separately; afterwards the map is empty.
    GXDeleteMapObjects(cells);
    GXDeleteMapObjects(cellsBack);
    EXPECT_TRUE(cellsBack.IsEmpty());
}

// 65535 is the largest count that can be saved: 2 + 65535 * 8 bytes, with both count bytes 0xFF.
TEST(Collections, MoreThan65535EntriesAreRefusedOnSave) {
    CGXCollMapDWordToLong map;
    for (std::uint32_t k = 0; k < 65535; ++k) map[k] = 1;
    Bytes stored = Store(map);
    ASSERT_EQ(stored.size(), 2u + 65535u * 8u);
    EXPECT_EQ(stored[0], 0xFF);
    EXPECT_EQ(stored[1], 0xFF);
    // One more entry makes the save throw TooLarge before anything reaches the buffer.
    map[65535] = 1;
    Bytes out;
    fw::Archive ar(fw::StoreTo{out});
    try {
        map.Serialize(ar);
        ADD_FAILURE() << "65,536 entries were stored";
    } catch (const fw::ArchiveException& e) {
        EXPECT_EQ(e.cause, fw::ArchiveCause::TooLarge);
    }
    EXPECT_TRUE(out.empty());
    CGXCollMapDWordToString strings;
    // The string map refuses the same count of 65536 entries.
    for (std::uint32_t k = 0; k <= 65535; ++k) strings[k] = "x";
    EXPECT_THROW(Store(strings), fw::ArchiveException);
}

TEST(Collections, KeysFollowInsertedRemovedAndMovedRows) {
    CGXCollMapDWordToLong map;
    for (std::uint32_t k : {2u, 3u, 4u, 5u, 6u, 7u, 9u}) map[k] = static_cast<std::int32_t>(k);
    CGXCollMapDWordToLong removed;
    removed.CopyFrom(map);
    // Removing keys 5..7 deletes them and moves every higher key down by three: 9 becomes 6, and
    // 2, 3, 4 and 6 remain, four entries.
    removed.ShiftKeysForRemove(5, 7);
    std::int32_t v = 0;
    ASSERT_TRUE(removed.Lookup(6, v));
    EXPECT_EQ(v, 9);
    EXPECT_FALSE(removed.Lookup(7, v));
    EXPECT_EQ(removed.GetCount(), 4u);

    // The first moved key lands on 5, so old keys 2 and 3 become 5 and 6, keys 4..6 move up by
    // two, and 7 and 9 stay.
    map.MoveKeys(2, 3, 5);  // 2,3,4,5,6,7 become 5,6,2,3,4,7
    const std::pair<std::uint32_t, std::int32_t> expected[] = {{5, 2}, {6, 3}, {2, 4}, {3, 5},
                                                               {4, 6}, {7, 7}, {9, 9}};
    for (const auto& [k, val] : expected) {
        ASSERT_TRUE(map.Lookup(k, v)) << k;
        EXPECT_EQ(v, val) << k;
    }
    // Inserting 10 keys at 4 shifts every key from 4 upwards by 10: key 4 (value 6) becomes 14,
    // key 9 becomes 19, and key 3 stays.
    map.ShiftKeysForInsert(4, 10);
    ASSERT_TRUE(map.Lookup(3, v));
    EXPECT_EQ(v, 5);
    ASSERT_TRUE(map.Lookup(14, v));
    EXPECT_EQ(v, 6);
    // A bigger table keeps the entries.
    map.InitHashTable(257);
    ASSERT_TRUE(map.Lookup(19, v));
    EXPECT_EQ(v, 9);
}

// The 8-byte maps choose the bucket by the first word alone (modulo 17, or 257 for font data):
// keys that differ only in their second word share a chain, newest first, and are still told
// apart by the whole key.
TEST(Collections, EightByteKeysShareABucketByTheirFirstWord) {
    CGXMapByte8ToPtr map;
    void* found = nullptr;
    EXPECT_FALSE(map.Lookup({1, 5}, found));
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    int a = 0, b = 0, c = 0, d = 0;
    map[{1, 5}] = &a;
    map[{18, 0}] = &b;  // 18 mod 17 = 1
    map[{1, 6}] = &c;
    map[{0, 1}] = &d;
    EXPECT_EQ((map[{1, 7}]), nullptr);  // made, with a null pointer
    EXPECT_EQ(map.GetCount(), 5u);
    // Walks the whole map to check the order of bucket 0 against bucket 1 and the chain within
    // bucket 1.
    std::vector<std::pair<GXByte8Key, void*>> order;
    GXPOSITION pos = map.GetStartPosition();
    while (pos) {
        GXByte8Key k;
        void* v = nullptr;
        map.GetNextAssoc(pos, k, v);
        order.emplace_back(k, v);
    }
    // Bucket 0 holds {0,1}; bucket 1 holds the four keys whose first word is 1 or 18, newest
    // first, so {1,7}, made last, leads and {1,5} ends.
    const std::vector<std::pair<GXByte8Key, void*>> expected{
        {{0, 1}, &d}, {{1, 7}, nullptr}, {{1, 6}, &c}, {{18, 0}, &b}, {{1, 5}, &a}};
    EXPECT_EQ(order, expected);
    ASSERT_TRUE(map.Lookup({1, 6}, found));
    EXPECT_EQ(found, &c);
    // Removing from the middle of a chain unlinks only that key; {1,5}, further along the same
    // chain, is still found.
    EXPECT_TRUE(map.RemoveKey({1, 6}));
    EXPECT_FALSE(map.Lookup({1, 6}, found));
    ASSERT_TRUE(map.Lookup({1, 5}, found));
    EXPECT_EQ(found, &a);

    // LookupSlot returns the record or null without creating one, while operator[] creates a
    // record with no references that is not built.
    CGXMapFontData fonts;
    EXPECT_EQ(fonts.GetHashTableSize(), 257u);
    EXPECT_EQ(fonts.LookupSlot({3, 4}), nullptr);
    GXFontData& made = fonts[{3, 4}];
    EXPECT_EQ(made.references, 0);
    EXPECT_FALSE(made.built);
    made.references = 2;
    fonts[{260, 4}].references = 9;  // 260 mod 257 = 3: the same chain
    ASSERT_NE(fonts.LookupSlot({3, 4}), nullptr);
    EXPECT_EQ(fonts.LookupSlot({3, 4})->references, 2);
    EXPECT_EQ((&fonts[{3, 4}]), &made);  // records stay where they are
    // Removing {3,4} leaves {260,4}, which shares its chain, with its own count of 9.
    EXPECT_TRUE(fonts.RemoveKey({3, 4}));
    EXPECT_EQ(fonts.LookupSlot({3, 4}), nullptr);
    EXPECT_EQ(fonts.LookupSlot({260, 4})->references, 9);
}

// The owning cache deletes what it made when it is cleared or goes.
TEST(Collections, TheEightByteCacheMakesEachObjectOnce) {
    // Counts live Counted objects; the copy constructor counts too, so every copy the cache keeps
    // is included.
    static int live = 0;
    struct Counted {
        explicit Counted(int v) : value(v) { ++live; }
        Counted(const Counted& o) : value(o.value) { ++live; }
        ~Counted() { --live; }
        int value;
    };
    {
        GXByte8Cache<Counted> cache;
        int made = 0;
        // Each call of make numbers the object it builds, so a value tells which call made it.
        auto make = [&made] { return Counted(++made); };
        EXPECT_EQ(cache.Find({1, 2}, make).value, 1);
        // The same key finds the cached object: the value stays 1 because make is not called
        // again.
        EXPECT_EQ(cache.Find({1, 2}, make).value, 1);
        EXPECT_EQ(cache.Find({2, 1}, make).value, 2);
        // Two keys, two objects: the temporaries returned by make are gone, only the cache's own
        // objects remain.
        EXPECT_EQ(live, 2);
        cache.Clear();
        EXPECT_EQ(live, 0);
        // After Clear the key is made again, and make's counter goes on to 3.
        EXPECT_EQ(cache.Find({1, 2}, make).value, 3);
        EXPECT_EQ(live, 1);
    }
    // Destroying the cache at the end of the scope frees the object it still held.
    EXPECT_EQ(live, 0);
}

}  // namespace
