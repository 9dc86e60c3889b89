/*
 * Extends the library's control factory so that a grid which is also a CGXBrowserGrid gets a
 * CGXOlePreview for the OLE preview id. GXInitWithExtras starts the library with this factory.
 */
#include "grid/extras/CGXExtrasControlFactory.h"

#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXOlePreview.h"

std::unique_ptr<CGXControl> CGXExtrasControlFactory::CreateControlById(unsigned controlId,
                                                                       CGXGridCore& grid) {
    if (controlId == GX_IDS_CTRL_OLEPREVIEW && dynamic_cast<CGXBrowserGrid*>(&grid))
        return std::make_unique<CGXOlePreview>(&grid);
    return CGXControlFactory::CreateControlById(controlId, grid);
}

void GXInitWithExtras() {
    GXInitLibrary(std::make_unique<CGXExtrasControlFactory>());
}
