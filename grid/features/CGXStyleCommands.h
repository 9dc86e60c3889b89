// The commands that undo a change of the styles map, of the grid's properties and of one base
// style: each keeps a copy of what was there before and hands it back to the grid.
#pragma once

#include "grid/core/CGXAbstractFeatures.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/CGXStylesMap.h"

#include <cstdint>
#include <memory>
#include <string>

// Puts the kept styles map back in place of the grid's.
class CGXChangeStylesMapCmd : public CGXCommand {
public:
    explicit CGXChangeStylesMapCmd(const CGXStylesMap& map)
        : m_pStylesMap(std::make_unique<CGXStylesMap>(map)) {}
    bool Execute(CGXGridCore* grid, int ctCmd) override;
    std::string GetDescription() const override;
    std::unique_ptr<CGXStylesMap> m_pStylesMap;
};

// Puts the kept properties back in place of the grid's.
class CGXChangePropertiesCmd : public CGXCommand {
public:
    explicit CGXChangePropertiesCmd(const CGXProperties& properties)
        : m_pProperties(std::make_unique<CGXProperties>(properties)) {}
    bool Execute(CGXGridCore* grid, int ctCmd) override;
    std::string GetDescription() const override;
    std::unique_ptr<CGXProperties> m_pProperties;
};

// Copies the kept style over the base style `id`; it reads as the base style's name.
class CGXChangeBaseStyleCmd : public CGXCommand {
public:
    CGXChangeBaseStyleCmd(const CGXStyle& style, std::string name, std::uint16_t id)
        : m_pStyle(style.Clone()), m_sName(std::move(name)), m_nId(id) {}
    bool Execute(CGXGridCore* grid, int ctCmd) override;
    std::string GetDescription() const override { return m_sName; }
    std::unique_ptr<CGXStyle> m_pStyle;
    std::string m_sName;
    std::uint16_t m_nId;
};

// Undoes defining a range name: the old range comes back when the name existed, else the name
// goes.
class CGXSetRangeNameCmd : public CGXCommand {
public:
    CGXSetRangeNameCmd(std::string name, bool existed, const CGXRange& oldRange)
        : m_sName(std::move(name)), m_bExisted(existed), m_oldRange(oldRange) {}
    bool Execute(CGXGridCore* grid, int ctCmd) override;
    std::string GetDescription() const override;
    std::string m_sName;
    bool m_bExisted;
    CGXRange m_oldRange;
};

// Undoes deleting a range name: the name comes back with its range, and the formulas that used
// it use it again (what the cell store kept of them travels in `m_pObject`).
class CGXDeleteRangeNameCmd : public CGXCommand {
public:
    CGXDeleteRangeNameCmd(std::string name, const CGXRange& range,
                          std::unique_ptr<CGXOwnedObject> object)
        : m_sName(std::move(name)), m_range(range), m_pObject(std::move(object)) {}
    bool Execute(CGXGridCore* grid, int ctCmd) override;
    std::string GetDescription() const override;
    std::string m_sName;
    CGXRange m_range;
    std::unique_ptr<CGXOwnedObject> m_pObject;
};

// The texts of the commands that load theirs, set once when missing.
void GXAddStyleCommandStrings();
