// Style records written by the library's older versions (schemas 1 to 4) keep a style's user
// attributes as a map of 16-bit ids to texts instead of a CGXUserAttributeMap. This component
// reads that map and gives the style each text as a user attribute.
#pragma once

#include "framework/persist/RuntimeClass.h"
#include "grid/core/CGXAbstractComponents.h"

#include <cstdint>
#include <map>
#include <string>

// The older form of a style's user attributes, as its archive record holds it: a count, then
// per entry a WORD id and a string.
class CGXOldUserAttributeMap : public fw::Serializable {
public:
    static const fw::RuntimeClass kClass;
    const fw::RuntimeClass& GetRuntimeClass() const override { return kClass; }
    void Serialize(fw::Archive& ar) override;

    std::map<std::uint16_t, std::string> entries;
};

class CGXSerializeQZ5CompatibleImp : public CGXAbstractSerializeQZ5CompatibleImp {
public:
    // Loading: reads the reference to the older map (null when the style had none) and sets
    // each of its texts on the style as a user attribute. Styles are always stored in the
    // current form, so storing writes nothing.
    void SerializeOldUserAttributes(CGXStyle& style, fw::Archive& ar) override;
};

// Creates the component once and gives it to the library state.
void InstallSerializeQZ5CompatibleImp();
