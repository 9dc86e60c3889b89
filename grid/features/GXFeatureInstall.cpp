/*
 * Installs the editing features into a grid and the library-wide components they need. Each grid
 * Install method puts its implementation into a numbered slot of the grid through GXInstallSlot,
 * then installs what the feature relies on. Merge cells, for example, also bring in spanned-cell
 * drawing, the span-cell and delayed-range pools and style subset comparison.
 * InstallGridComponents runs the per-grid list and then the base control factory's.
 * InstallApplicationComponents sets up the library-wide ones. GXInitWithFeatures starts the
 * library with this factory.
 */
#include "grid/features/GXFeatureInstall.h"

#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXNumberFormattingImp.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXCoveredCellPool.h"
#include "grid/features/CGXDataCopyMoveCellsImp.h"
#include "grid/features/CGXDrawRotatedTextImp.h"
#include "grid/features/CGXDrawSpannedCellsImp.h"
#include "grid/features/CGXGridCellBlocks.h"
#include "grid/features/CGXGridClipboard.h"
#include "grid/features/CGXGridCoveredCellsImp.h"
#include "grid/features/CGXGridDocSerializeImp.h"
#include "grid/features/CGXGridFloatCellsImp.h"
#include "grid/features/CGXGridMergeCellsImp.h"
#include "grid/features/CGXGridParamCopyOperatorImp.h"
#include "grid/features/CGXGridProfileImp.h"
#include "grid/features/CGXGridSortImp.h"
#include "grid/features/CGXGridUserSelectRangeImp.h"
#include "grid/features/CGXLongOperationImp.h"
#include "grid/features/CGXNoOleDateTimeImp.h"
#include "grid/features/CGXOleDateTimeImp.h"
#include "grid/features/CGXPrintDeviceImp.h"
#include "grid/features/CGXSerializeQZ5CompatibleImp.h"
#include "grid/features/CGXSpanCellPools.h"
#include "grid/features/CGXStyleCompareSubsetImp.h"
#include "grid/features/CGXStyleSerializeImp.h"
#include "grid/features/GXInstallSlot.h"

// The second argument is the grid slot the implementation goes into; several installers also add
// the feature or layout strings.
void CGXGridCore::InstallCommandFactory() {
    GXInstallSlot<CGXCommandFactory>(*this, 9);
    GXAddFeatureStrings();
}

void CGXGridCore::InstallDirectCopyMoveCellsImp() {
    GXInstallSlot<CGXGridDirectCopyMoveCellsImp>(*this, 24);
    // Copying and moving cells directly also needs the data copy-move component installed.
    InstallDataCopyMoveCellsImp();
    GXAddFeatureStrings();
}

void CGXGridCore::InstallClearCellsImp() {
    GXInstallSlot<CGXGridClearCellsImp>(*this, 28);
    GXAddFeatureStrings();
}

void CGXGridCore::InstallUserSelectRangeImp() {
    GXInstallSlot<CGXGridUserSelectRangeImp>(*this, 15);
}

void CGXGridCore::InstallTextDataExchangeImp() {
    GXInstallSlot<CGXGridTextDataExchangeImp>(*this, 25);
}

void CGXGridCore::InstallStyleDataExchangeImp() {
    GXInstallSlot<CGXGridStyleDataExchangeImp>(*this, 26);
}

void CGXGridCore::InstallCutPasteImp() {
    GXInstallSlot<CGXGridCutPasteImp>(*this, 27);
    GXAddFeatureStrings();
}

void CGXGridCore::InstallSortImp() {
    GXInstallSlot<CGXGridSortImp>(*this, 3);
    // Sorting also installs the component that moves data during a sort.
    InstallSortMoveDataImp();
    GXAddLayoutStrings();
}

void CGXGridCore::InstallDrawSpannedCellsImp() {
    GXInstallSlot<CGXDrawSpannedCellsImp>(*this, 6);
}

void CGXGridCore::InstallCoveredCellsImp() {
    GXInstallSlot<CGXGridCoveredCellsImp>(*this, 5);
    InstallCoveredCellPoolImp();
    // The param may not exist yet; when it does, its covered-cell pool is created now.
    if (GetParam())
        GetParam()->CreateCoveredCellPool();
    // Covered, float and merge cells each install the spanned-cells drawer, so any one of them
    // alone is enough to get it.
    InstallDrawSpannedCellsImp();
    GXAddLayoutStrings();
}

void CGXGridCore::InstallFloatCellsImp() {
    GXInstallSlot<CGXGridFloatCellsImp>(*this, 7);
    InstallSpanCellPoolImp();
    InstallDelayedRangePoolImp();
    InstallDrawSpannedCellsImp();
    // Float cells also need the size calculation component.
    InstallCalcSizeImp();
}

void CGXGridCore::InstallMergeCellsImp() {
    GXInstallSlot<CGXGridMergeCellsImp>(*this, 8);
    InstallDrawSpannedCellsImp();
    InstallSpanCellPoolImp();
    InstallDelayedRangePoolImp();
    // Merge cells also install the style subset comparison.
    InstallStyleCompareSubsetImp();
}

// Installs every grid feature, then lets the base control factory install its own grid components.
void CGXFeatureControlFactory::InstallGridComponents(CGXGridCore& grid) {
    grid.InstallFindReplaceImp();
    grid.InstallHideCellsImp();
    grid.InstallAutoScrollPlugin();
    grid.InstallResizeToFitImp();
    grid.InstallUpdateHintImp();
    grid.InstallCommandFactory();
    grid.InstallSortImp();
    grid.InstallOldDrawingImp();
    grid.InstallCoveredCellsImp();
    grid.InstallMergeCellsImp();
    grid.InstallFloatCellsImp();
    grid.InstallPrintImp();
    grid.InstallUserSelectRangeImp();
    grid.InstallExcelLikeFrameImp();
    grid.InstallUserDragSelectRangeImp();
    grid.InstallUserResizeCellsImp();
    grid.InstallOptimizedUpdateImp();
    grid.InstallMarkEditHeaderImp();
    grid.InstallFreezeMenuHelperImp();
    grid.InstallDirectCopyMoveCellsImp();
    grid.InstallTextDataExchangeImp();
    grid.InstallStyleDataExchangeImp();
    grid.InstallCutPasteImp();
    grid.InstallClearCellsImp();
    grid.InstallExcelLikeFillImp();
    // The cell tips of the controls.
    CGXControlFactory::InstallGridComponents(grid);
}

// Each call registers one implementation in the library state.
void CGXFeatureControlFactory::InstallApplicationComponents() {
    InstallPrintDeviceImp();
    InstallStyleCompareSubsetImp();
    InstallStyleSerializeImp();
    // Style records of the older archive schemas keep their user attributes.
    InstallSerializeQZ5CompatibleImp();
    InstallProfileImp();
    InstallDocSerializeImp();
    InstallParamCopyOperatorImp();
    InstallDrawRotatedTextImp();
    InstallNumberFormattingImp();
    // Dates through the automation date type win: the component without it stays out.
    InstallOleDateTimeImp();
    InstallNoOleDateTimeImp();
    InstallSortMoveDataImp();
    InstallDataCopyMoveCellsImp();
    InstallLongOperationImp();
    InstallCoveredCellPoolImp();
    InstallSpanCellPoolImp();
    // A delayed-range pool made only now is the last object the library deletes.
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // The null check keeps a pool installed earlier where it already is in the owned list.
    if (!state.m_pDelayedRangePoolImp) {
        auto pool = std::make_unique<CGXDelayedRangePoolImp>();
        state.m_pDelayedRangePoolImp = pool.get();
        state.m_ownedObjects.insert(state.m_ownedObjects.begin(), std::move(pool));
    }
    GXAddFeatureStrings();
}

void GXInitWithFeatures() {
    // The library takes ownership of the factory.
    GXInitLibrary(std::make_unique<CGXFeatureControlFactory>());
}
