// Hashed maps keyed by eight bytes (two 32-bit words): pointers by an 8-byte record (the grid's
// pen and brush caches), and the font data shared by all fonts of the same attribute words. The
// bucket of a key is its first word modulo the hash size; neither map is archived. They share
// the node blocks and free list of the library's other maps (GXHashMap.h).
#pragma once

#include "framework/drawing/GdiObjects.h"
#include "grid/core/GXHashMap.h"

#include <cstdint>

struct GXByte8Key {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    bool operator==(const GXByte8Key&) const = default;
};

struct GXByte8Hash {
    unsigned operator()(const GXByte8Key& k) const { return k.first; }
};

// The map does not own what its pointers point at: its user deletes them
// (GXDeleteByte8MapObjects).
class CGXMapByte8ToPtr {
public:
    explicit CGXMapByte8ToPtr(int blockSize = 10) : map_(17, blockSize) {}
    virtual ~CGXMapByte8ToPtr() = default;

    void InitHashTable(unsigned hashSize, bool allocNow = true) {
        map_.InitHashTable(hashSize, allocNow);
    }
    unsigned GetHashTableSize() const { return map_.GetHashTableSize(); }
    std::size_t GetCount() const { return map_.GetCount(); }
    bool IsEmpty() const { return map_.IsEmpty(); }
    bool Lookup(GXByte8Key key, void*& value) const { return map_.Lookup(key, value); }
    // The pointer slot of a key, made null when missing.
    void*& operator[](GXByte8Key key) { return map_[key]; }
    void SetAt(GXByte8Key key, void* value) { map_[key] = value; }
    bool RemoveKey(GXByte8Key key) { return map_.RemoveKey(key); }
    void RemoveAll() { map_.RemoveAll(); }
    GXPOSITION GetStartPosition() const { return map_.GetStartPosition(); }
    void GetNextAssoc(GXPOSITION& pos, GXByte8Key& key, void*& value) const {
        map_.GetNextAssoc(pos, key, value);
    }

private:
    GXHashMap<GXByte8Key, void*, GXByte8Hash> map_;
};

// Deletes every value of the map as a T, then removes all entries.
template <class T>
void GXDeleteByte8MapObjects(CGXMapByte8ToPtr& map) {
    GXPOSITION pos = map.GetStartPosition();
    while (pos) {
        GXByte8Key key;
        void* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        delete static_cast<T*>(value);
    }
    map.RemoveAll();
}

// One logical font shared by every font of the same attribute words: how many fonts hold it,
// and the font built once.
struct GXFontData {
    int references = 0;
    fw::LogFont logFont;
    bool built = false;
};

// The records live in the map's nodes, which never move: a reference to one stays good until
// its key is removed.
class CGXMapFontData {
public:
    explicit CGXMapFontData(int blockSize = 10) : map_(257, blockSize) {}
    virtual ~CGXMapFontData() = default;

    void InitHashTable(unsigned hashSize, bool allocNow = true) {
        map_.InitHashTable(hashSize, allocNow);
    }
    unsigned GetHashTableSize() const { return map_.GetHashTableSize(); }
    std::size_t GetCount() const { return map_.GetCount(); }
    bool IsEmpty() const { return map_.IsEmpty(); }
    // The record of a key, or null when missing.
    GXFontData* LookupSlot(GXByte8Key key) { return map_.LookupSlot(key); }
    // The record of a key, made zeroed when missing.
    GXFontData& operator[](GXByte8Key key) { return map_[key]; }
    bool RemoveKey(GXByte8Key key) { return map_.RemoveKey(key); }
    void RemoveAll() { map_.RemoveAll(); }
    GXPOSITION GetStartPosition() const { return map_.GetStartPosition(); }
    void GetNextAssoc(GXPOSITION& pos, GXByte8Key& key, GXFontData& value) const {
        map_.GetNextAssoc(pos, key, value);
    }

private:
    GXHashMap<GXByte8Key, GXFontData, GXByte8Hash> map_;
};

// A cache of objects by an 8-byte record that owns what its map points at (the grid's pens and
// brushes).
template <class T>
class GXByte8Cache {
public:
    GXByte8Cache() = default;
    GXByte8Cache(const GXByte8Cache&) = delete;
    GXByte8Cache& operator=(const GXByte8Cache&) = delete;
    ~GXByte8Cache() { Clear(); }

    // The object of a key, made by `make` when missing.
    template <class Make>
    T& Find(GXByte8Key key, Make&& make) {
        void*& slot = map_[key];
        if (!slot)
            slot = new T(make());
        return *static_cast<T*>(slot);
    }
    std::size_t GetCount() const { return map_.GetCount(); }
    void Clear() { GXDeleteByte8MapObjects<T>(map_); }

private:
    CGXMapByte8ToPtr map_;
};
