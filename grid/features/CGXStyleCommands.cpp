/*
 * Gives the undo commands for styles map, property, base style and range-name changes their
 * Execute and description. Each Execute hands the kept copy to the matching grid method with
 * GX_UPDATENOW and passes ctCmd on. Descriptions are loaded by id from the string table, and a
 * text missing there, for instance because GXAddStyleCommandStrings was not called, reads as a
 * single space.
 */
#include "grid/features/CGXStyleCommands.h"

#include "framework/persist/StringTable.h"
#include "grid/core/CGXGridCore.h"

namespace {
std::string Text(unsigned id) {
    std::string s = fw::LoadString(id);
    return s.empty() ? std::string(" ") : s;
}
}  // namespace

void GXAddStyleCommandStrings() {
    static constexpr fw::StringEntry kTexts[] = {
        {20185, "Styles Map Changes"},
        {20186, "Property Settings"},
        {20188, "Set Range Name"},
        {20189, "Delete Range Name"},
    };
    // Only ids not yet in the table are set, so texts already present are kept.
    for (const fw::StringEntry& e : kTexts)
        if (!fw::FindString(e.id))
            fw::SetString(e.id, e.text);
}

bool CGXChangeStylesMapCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->ChangeStylesMap(*m_pStylesMap, GX_UPDATENOW, ctCmd);
}
std::string CGXChangeStylesMapCmd::GetDescription() const {
    return Text(20185);
}

bool CGXChangePropertiesCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->ChangeProperties(*m_pProperties, GX_UPDATENOW, ctCmd);
}
std::string CGXChangePropertiesCmd::GetDescription() const {
    return Text(20186);
}

bool CGXChangeBaseStyleCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->ChangeBaseStyle(m_nId, *m_pStyle, gxCopy, GX_UPDATENOW, ctCmd);
}

bool CGXSetRangeNameCmd::Execute(CGXGridCore* grid, int ctCmd) {
    // m_bExisted chooses between restoring the old range under the name and deleting the name.
    return m_bExisted ? grid->SetRangeName(m_sName, m_oldRange, nullptr, GX_UPDATENOW, ctCmd)
                      : grid->DeleteRangeName(m_sName, 0, ctCmd);
}
std::string CGXSetRangeNameCmd::GetDescription() const {
    return Text(20188);
}

bool CGXDeleteRangeNameCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetRangeName(m_sName, m_range, m_pObject.get(), GX_UPDATENOW, ctCmd);
}
std::string CGXDeleteRangeNameCmd::GetDescription() const {
    return Text(20189);
}
