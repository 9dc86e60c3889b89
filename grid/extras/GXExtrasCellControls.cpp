/*
 * Registers four extra cell control ids with the library's control factory. Each entry pairs a
 * maker lambda, which builds the control for the grid it is given, with a display name, a flag and
 * an optional hook that adds the control's user attributes. Both date-time ids build the same
 * class and differ only in the id handed to its constructor. The one attribute name these cells
 * need is put into the string table first.
 */
#include "grid/extras/GXExtrasCellControls.h"

#include "framework/persist/StringTable.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/core/CGXGridCore.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/extras/CGXOlePreview.h"

void GXRegisterExtrasCellControls() {
    // The name of the one attribute of these cells that the library's own texts lack.
    if (!fw::FindString(GX_IDS_UA_FORCENUMERIC))
        fw::SetString(GX_IDS_UA_FORCENUMERIC, "Force DateTime input as number");
    CGXControlFactory::RegisterExtraControl(
        GX_IDS_CTRL_CURRENCY,
        {[](CGXGridCore& grid) { return std::make_unique<CGXCurrencyEdit>(&grid); },
         "Currency control", true, &CGXCurrencyEdit::AddUserAttributes});
    CGXControlFactory::RegisterExtraControl(
        GX_IDS_CTRL_DATETIME,
        {[](CGXGridCore& grid) {
             return std::make_unique<CGXDateTimeCtrl>(&grid, GX_IDS_CTRL_DATETIME);
         },
         "Date Time Control with popup calendar", true, &CGXDateTimeCtrl::AddUserAttributes});
    // Same class as the entry above, built with its own id; this entry passes no attribute hook.
    CGXControlFactory::RegisterExtraControl(GX_IDS_CTRL_DATETIMENOCAL,
                                            {[](CGXGridCore& grid) {
                                                 return std::make_unique<CGXDateTimeCtrl>(
                                                     &grid, GX_IDS_CTRL_DATETIMENOCAL);
                                             },
                                             "Date time control without calendar", true, nullptr});
    // The OLE preview only in a record-browsing grid; any other grid gets its default control.
    CGXControlFactory::RegisterExtraControl(GX_IDS_CTRL_OLEPREVIEW,
                                            {[](CGXGridCore& grid) -> std::unique_ptr<CGXControl> {
                                                 // dynamic_cast tests the grid's dynamic type, so any
                                                 // class derived from CGXBrowserGrid also gets the
                                                 // preview control.
                                                 if (!dynamic_cast<CGXBrowserGrid*>(&grid))
                                                     return nullptr;
                                                 return std::make_unique<CGXOlePreview>(&grid);
                                             },
                                             "Dao object preview control", false, nullptr});
}
