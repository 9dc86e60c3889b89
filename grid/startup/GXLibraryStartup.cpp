#include "grid/startup/GXLibraryStartup.h"

#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXTabWnd.h"
#include "grid/extras/GXExtrasCellControls.h"
#include "grid/formulasheet/CGXFormulaSheet.h"

void CGXLibraryControlFactory::RegisterWindowClasses() {
    CGXGridWnd::RegisterWindowClass();
    GXRegisterTabWndClass();
    GXRegisterTabBeamClass();
}

void CGXLibraryControlFactory::UnregisterWindowClasses() {
    CGXGridWnd::UnregisterWindowClass();
    GXUnregisterTabWndClass();
    GXUnregisterTabBeamClass();
}

void GXInitWithControlFactory(int, int, int) {
    // An archive makes a formula sheet by its class name: the class registers itself when its
    // code is in the program, and naming it here puts it there.
    [[maybe_unused]] const fw::RuntimeClass* formulaSheet =
        fw::RuntimeClass::FromName(CGXFormulaSheet::kClass.name);
    GXRegisterExtrasCellControls();
    GXInitLibrary(std::make_unique<CGXLibraryControlFactory>());
}
