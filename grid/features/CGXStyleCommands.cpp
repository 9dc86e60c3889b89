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
    };
    for (const fw::StringEntry& e : kTexts)
        if (!fw::FindString(e.id))
            fw::SetString(e.id, e.text);
}

bool CGXChangeStylesMapCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetStylesMap(*m_pStylesMap, GX_UPDATENOW, ctCmd);
}
std::string CGXChangeStylesMapCmd::GetDescription() const {
    return Text(20185);
}

bool CGXChangePropertiesCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetProperties(*m_pProperties, GX_UPDATENOW, ctCmd);
}
std::string CGXChangePropertiesCmd::GetDescription() const {
    return Text(20186);
}

bool CGXChangeBaseStyleCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->ChangeBaseStyle(m_nId, *m_pStyle, gxCopy, GX_UPDATENOW, ctCmd);
}
