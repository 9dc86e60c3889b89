#include "grid/features/GXPoolRecords.h"

#include "framework/persist/Archive.h"
#include "grid/features/CGXSpanCellPools.h"

#include <vector>

namespace {

// The archive sees a pool through a record object: one that wraps the pool being stored, or
// one made by its run-time class that owns the pool being loaded.
template <class Pool>
class PoolRecord : public fw::Serializable {
public:
    static const fw::RuntimeClass kClass;
    const fw::RuntimeClass& GetRuntimeClass() const override { return kClass; }

    PoolRecord() : owned_(std::make_unique<Pool>()), pool_(owned_.get()) {}
    explicit PoolRecord(Pool& pool) : pool_(&pool) {}
    void Serialize(fw::Archive& ar) override;
    std::unique_ptr<Pool> Take() { return std::move(owned_); }

private:
    std::unique_ptr<Pool> owned_;
    Pool* pool_;
};

template <>
const fw::RuntimeClass PoolRecord<CGXSpanCellPool>::kClass{
    "CGXSpanCellPool", 1, &fw::Serializable::kClass,
    fw::CreateInstance<PoolRecord<CGXSpanCellPool>>, false};
template <>
const fw::RuntimeClass PoolRecord<CGXDelayedRangePool>::kClass{
    "CGXDelayedRangePool", 1, &fw::Serializable::kClass,
    fw::CreateInstance<PoolRecord<CGXDelayedRangePool>>, false};

template <>
void PoolRecord<CGXSpanCellPool>::Serialize(fw::Archive& ar) {
    pool_->Serialize(ar);
}

// One entry of a delayed-range pool as an object of the archive: its range, then the start
// rows and the end rows of what was evaluated (DWORD-array records).
class DelayedRangeRecord : public fw::Serializable {
public:
    static const fw::RuntimeClass kClass;
    const fw::RuntimeClass& GetRuntimeClass() const override { return kClass; }

    DelayedRangeRecord() = default;
    explicit DelayedRangeRecord(const CGXDelayedRange& e) : entry(e) {}
    void Serialize(fw::Archive& ar) override {
        if (ar.IsStoring()) {
            entry.range.StoreToArchive(ar);
            ar.WriteDWordArray(entry.starts);
            ar.WriteDWordArray(entry.ends);
            return;
        }
        entry.range.LoadFromArchive(ar);
        entry.starts = ar.ReadDWordArray();
        entry.ends = ar.ReadDWordArray();
        entry.free = false;
    }

    CGXDelayedRange entry;
};

const fw::RuntimeClass DelayedRangeRecord::kClass{"CGXDelayedRange", 1, &fw::Serializable::kClass,
                                                  fw::CreateInstance<DelayedRangeRecord>, false};

// The pool is an object array of its entries.
template <>
void PoolRecord<CGXDelayedRangePool>::Serialize(fw::Archive& ar) {
    if (ar.IsStoring()) {
        std::vector<DelayedRangeRecord> records;
        records.reserve(pool_->m_entries.size());
        for (const CGXDelayedRange& e : pool_->m_entries) records.emplace_back(e);
        std::vector<const fw::Serializable*> objects;
        for (const DelayedRangeRecord& r : records) objects.push_back(&r);
        ar.WriteObjectArray(objects);
        return;
    }
    pool_->m_entries.clear();
    for (std::unique_ptr<fw::Serializable>& o : ar.ReadObjectArray(DelayedRangeRecord::kClass))
        if (o)  // a null element holds no range
            pool_->m_entries.push_back(static_cast<DelayedRangeRecord&>(*o).entry);
}

template <class Pool>
void ArchivePoolAs(fw::Archive& ar, std::unique_ptr<CGXOwnedObject>& slot) {
    if (ar.IsStoring()) {
        auto* pool = dynamic_cast<Pool*>(slot.get());
        if (!pool) {
            ar.WriteObject(nullptr);
            return;
        }
        PoolRecord<Pool> record(*pool);
        ar.WriteObject(&record);
        return;
    }
    std::unique_ptr<PoolRecord<Pool>> record = ar.ReadObjectAs<PoolRecord<Pool>>();
    slot = record ? record->Take() : nullptr;
}

}  // namespace

void GXArchivePool(fw::Archive& ar, std::unique_ptr<CGXOwnedObject>& slot, GXPoolKind kind) {
    if (kind == GXPoolKind::SpanCell)
        ArchivePoolAs<CGXSpanCellPool>(ar, slot);
    else
        ArchivePoolAs<CGXDelayedRangePool>(ar, slot);
}
