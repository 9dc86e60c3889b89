/*
 * Reads a style's user attributes from archive records that hold them in the older map form and
 * hands each text to the style; storing writes nothing. The map is read through the archive's
 * object reference, its entries go to SetUserAttribute in ascending id order, and the map is freed
 * when the call returns.
 */
#include "grid/features/CGXSerializeQZ5CompatibleImp.h"

#include "framework/persist/Archive.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/GXLibraryState.h"

const fw::RuntimeClass CGXOldUserAttributeMap::kClass{"CGXOldUserAttributeMap", 1,
                                                      &fw::Serializable::kClass,
                                                      fw::CreateInstance<CGXOldUserAttributeMap>};

void CGXOldUserAttributeMap::Serialize(fw::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(entries.size());
        for (const auto& [id, text] : entries) ar << id << text;
        return;
    }
    // Entries held before loading are dropped; when an id appears twice, the text read last is
    // kept.
    entries.clear();
    // Each entry takes at least its id and the length byte of its text.
    const std::size_t n = ar.ReadCount(3);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint16_t id = 0;
        std::string text;
        ar >> id >> text;
        entries[id] = std::move(text);
    }
}

void CGXSerializeQZ5CompatibleImp::SerializeOldUserAttributes(CGXStyle& style, fw::Archive& ar) {
    if (ar.IsStoring())
        return;
    const std::unique_ptr<CGXOldUserAttributeMap> old = ar.ReadObjectAs<CGXOldUserAttributeMap>();
    if (!old)
        return;
    // The style's attribute map keeps its entries sorted by id.
    for (const auto& [id, text] : old->entries) style.SetUserAttribute(id, text);
}

void InstallSerializeQZ5CompatibleImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // A second call keeps the component made the first time; the library state owns it.
    if (state.m_pQZ5CompatibleImp)
        return;
    state.m_pQZ5CompatibleImp =
        state.AddOwnedObject(std::make_unique<CGXSerializeQZ5CompatibleImp>());
}
