// The start-up of the whole grid library, as a program that uses all of it makes it: the
// control factory with every cell control (the date-time, currency and OLE preview cells of the
// stand-alone controls too), every per-grid feature and application-wide component, and the
// window classes of the grid window and the tab window; the formula sheet's run-time class is
// linked in, so an archive that holds a formula sheet makes one.
#pragma once

#include "grid/features/GXFeatureInstall.h"

class CGXLibraryControlFactory : public CGXFeatureControlFactory {
public:
    // "CGXGridWnd", "CGXTabWnd" and "CGXTabBeam", and the same three taken back in that order.
    void RegisterWindowClasses() override;
    void UnregisterWindowClasses() override;
};

// Starts the library with CGXLibraryControlFactory. The three values are the caller's words
// for the library's start-up (the editor passes 1536, 0, 0); nothing in this library reads them.
void GXInitWithControlFactory(int first, int second, int third);
