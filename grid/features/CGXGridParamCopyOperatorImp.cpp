/*
 * Copies a whole grid parameter object into another, giving the target its own copies of the parts
 * the source holds by pointer. CopyParam first detaches the target's styles map, cell data,
 * properties and print device, and copies the plain options. It then builds a new owned object for
 * each part the source has, copies selection, covered cells, marked cells and extra ranges, and
 * rebuilds the covered-cell pool from the copied list. It ends by cloning the floated-cell pools
 * through the pool components registered in the library state. InstallParamCopyOperatorImp
 * registers one operator in the library state the first time it runs.
 */
#include "grid/features/CGXGridParamCopyOperatorImp.h"

#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXSpanCellPools.h"

namespace {

// Copies the scalar options, the sheet name and the option array by value; the parts held by
// pointer and the pools are left to CopyParam and CopyPools.
void CopyOptions(CGXGridParam& d, const CGXGridParam& s) {
    d.m_wAllowSelection = s.m_wAllowSelection;
    d.m_bAllowMoveCols = s.m_bAllowMoveCols;
    d.m_bAllowMoveRows = s.m_bAllowMoveRows;
    d.m_wAllowTrackRowHeight = s.m_wAllowTrackRowHeight;
    d.m_wAllowTrackColWidth = s.m_wAllowTrackColWidth;
    d.m_wSelectionMode = s.m_wSelectionMode;
    d.m_bUndoEnabled = s.m_bUndoEnabled;
    d.m_bMouseOption = s.m_bMouseOption;
    d.m_bCoreOption = s.m_bCoreOption;
    d.m_bReadOnly = s.m_bReadOnly;
    d.m_bLockReadOnly = s.m_bLockReadOnly;
    d.m_nFrozenRows = s.m_nFrozenRows;
    d.m_nFrozenCols = s.m_nFrozenCols;
    d.m_nHeaderRows = s.m_nHeaderRows;
    d.m_nHeaderCols = s.m_nHeaderCols;
    d.m_bNumberedColHeaders = s.m_bNumberedColHeaders;
    d.m_bNumberedRowHeaders = s.m_bNumberedRowHeaders;
    d.m_bMarkCells = s.m_bMarkCells;
    d.m_bMarkSelectionHeaders = s.m_bMarkSelectionHeaders;
    d.m_bPaintOutside = s.m_bPaintOutside;
    d.m_bDrawCellByCell = s.m_bDrawCellByCell;
    d.m_bTransparentBackground = s.m_bTransparentBackground;
    d.m_nTrackingOriginX = s.m_nTrackingOriginX;
    d.m_nTrackingOriginY = s.m_nTrackingOriginY;
    d.m_nGridLineStyle = s.m_nGridLineStyle;
    d.m_nCurrentCellDrawing = s.m_nCurrentCellDrawing;
    d.m_nDefaultRowHeight = s.m_nDefaultRowHeight;
    d.m_nDefaultColWidth = s.m_nDefaultColWidth;
    d.m_bDirectCopyPaste = s.m_bDirectCopyPaste;
    d.m_bDirectCutPaste = s.m_bDirectCutPaste;
    d.m_bKeepSelection = s.m_bKeepSelection;
    d.m_bRestoreCurrentCell = s.m_bRestoreCurrentCell;
    d.m_bSyncCurrentCell = s.m_bSyncCurrentCell;
    d.m_nEnterKeyAction = s.m_nEnterKeyAction;
    d.m_bSetCurrentCellOnRelease = s.m_bSetCurrentCellOnRelease;
    d.m_bRedrawOnCancel = s.m_bRedrawOnCancel;
    d.m_bLockHeaderSize = s.m_bLockHeaderSize;
    d.m_bTrackBodyCells = s.m_bTrackBodyCells;
    d.m_bFocusOnClickInActiveView = s.m_bFocusOnClickInActiveView;
    d.m_bTrackThumb = s.m_bTrackThumb;
    d.m_bExcelLikeFill = s.m_bExcelLikeFill;
    d.m_nActivateCell = s.m_nActivateCell;
    d.m_nEditFormat = s.m_nEditFormat;
    d.m_nHideCurrentCell = s.m_nHideCurrentCell;
    d.m_nOption1 = s.m_nOption1;
    d.m_nOption2 = s.m_nOption2;
    d.m_nDropDownHeight = s.m_nDropDownHeight;
    d.m_nOption3 = s.m_nOption3;
    d.m_wOption4 = s.m_wOption4;
    d.m_wMergeMode = s.m_wMergeMode;
    d.m_wFloatMode = s.m_wFloatMode;
    d.m_sSheetName = s.m_sSheetName;
    d.m_awOptions = s.m_awOptions;
}

// Each pool is cloned by the component registered in the library state. A target slot becomes null
// when the source slot is empty, its pool is of another class, or no matching component is
// installed. Both loops run over the target's slot counts and index the source with the same
// index, so the source must hold at least as many slots as the target.
void CopyPools(CGXGridParam& d, const CGXGridParam& s) {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // dynamic_cast gives null when the registered component is of another class, which makes every
    // clone below null.
    auto* delayedImp = dynamic_cast<CGXDelayedRangePoolImp*>(state.m_pDelayedRangePoolImp);
    auto* spanImp = dynamic_cast<CGXSpanCellPoolImp*>(state.m_pSpanCellPoolImp);
    for (std::size_t i = 0; i < d.m_apDelayedRangePools.size(); ++i) {
        auto* pool = dynamic_cast<CGXDelayedRangePool*>(s.m_apDelayedRangePools[i].get());
        d.m_apDelayedRangePools[i] = pool && delayedImp ? delayedImp->Clone(*pool) : nullptr;
    }
    for (std::size_t i = 0; i < d.m_apSpanCellPools.size(); ++i) {
        auto* pool = dynamic_cast<const CGXSpanCellPool*>(s.m_apSpanCellPools[i].get());
        d.m_apSpanCellPools[i] = pool && spanImp ? spanImp->Clone(*pool) : nullptr;
    }
}

}  // namespace

void CGXGridParamCopyOperatorImp::CopyParam(CGXGridParam& d, const CGXGridParam& s) {
    // A self-copy returns at once; otherwise the detaching calls below would drop the very parts
    // about to be copied.
    if (&d == &s)
        return;
    // Detaching first means a part that is null in the source leaves the target with none, rather
    // than with its old one.
    d.SetStylesMap(nullptr);
    d.SetData(nullptr);
    d.SetProperties(nullptr);
    d.SetPrintDevice(nullptr);
    CopyOptions(d, s);
    // Each copy belongs to the target, also where the source only shares its object: an unowned
    // copy would never be deleted.
    if (const CGXStylesMap* map = s.GetStylesMap()) {
        // The new map is built with the source's style class before the assignment fills it.
        auto copy = std::make_unique<CGXStylesMap>(map->m_pStyleClass);
        *copy = *map;
        d.SetStylesMap(copy.release(), true);
    }
    if (const CGXData* data = s.GetData()) {
        // A cell store of the source's own class: a formula sheet is copied as a formula sheet.
        std::unique_ptr<fw::Serializable> made = data->GetRuntimeClass().CreateObject();
        // When the created object is no CGXData, `made` still owns it and deletes it at the end of
        // the block, and a plain CGXData is used instead.
        std::unique_ptr<CGXData> copy(dynamic_cast<CGXData*>(made.get()));
        // Ownership moves to `copy` only after the cast succeeded, so the object never has two
        // owners.
        if (copy)
            made.release();
        else
            copy = std::make_unique<CGXData>();
        copy->CopyFrom(*data);
        d.SetData(copy.release(), true);
    }
    if (const CGXProperties* props = s.GetProperties()) {
        auto copy = std::make_unique<CGXProperties>();
        // Properties are filled field by field through CopyProperties, which clones the user
        // property styles.
        CopyProperties(*copy, *props);
        d.SetProperties(copy.release(), true);
    }
    if (s.GetPrintDevice())
        d.SetPrintDevice(new CGXPrintDevice(*s.GetPrintDevice()), true);
    d.m_SelRects = s.m_SelRects;
    d.m_CoveredCells = s.m_CoveredCells;
    // The covered-cell list is copied first and the pool is then created and rebuilt from it, so
    // lookups in the target match the copied ranges; swapping these steps would index an empty or
    // stale list.
    d.CreateCoveredCellPool();
    d.RebuildCoveredCellPool();
    d.m_RowHeights.CopyFrom(s.m_RowHeights);
    d.m_ColWidths.CopyFrom(s.m_ColWidths);
    d.m_MarkedCells = s.m_MarkedCells;
    d.m_ExtraRanges = s.m_ExtraRanges;
    CopyPools(d, s);
}

// Empties the target, then copies every style entry with its own clone of the style, so the two
// maps share no style objects; a null style stays null. Names, resources, the next id, control
// names and cloned user attributes follow.
void CGXGridParamCopyOperatorImp::CopyStylesMap(CGXStylesMap& d, const CGXStylesMap& s) {
    if (&d == &s)
        return;
    d.RemoveAll();
    d.Resources().clear();
    d.m_pStyleClass = s.m_pStyleClass;
    for (const auto& [id, e] : s.Styles()) {
        // operator[] creates the entry for `id` in the emptied target.
        CGXStylesMapStyleEntry& t = d.Styles()[id];
        t.id = e.id;
        t.resourceId = e.resourceId;
        t.name = e.name;
        t.system = e.system;
        t.style = e.style ? e.style->Clone() : nullptr;
    }
    // Names, resources and the next id are taken as they stand, so later ids in the target
    // continue from the source's counter.
    d.Names() = s.Names();
    d.Resources() = s.Resources();
    d.NextId() = s.NextId();
    d.ControlNames() = s.GetControlNames();
    for (const auto& [id, e] : s.GetUserAttributeEntries())
        d.UserAttributes()[id] = {e.id, e.name, e.style ? e.style->Clone() : nullptr};
    d.m_strSection = s.m_strSection;
    // The three standard style ids are looked up in the target's own resources rather than copied,
    // and so must follow the copy of the resources.
    d.m_wStyleStandard = d.GetStyleIdFromResource(GX_IDS_STYLE_STANDARD);
    d.m_wStyleColHeader = d.GetStyleIdFromResource(GX_IDS_STYLE_COLHEADER);
    d.m_wStyleRowHeader = d.GetStyleIdFromResource(GX_IDS_STYLE_ROWHEADER);
}

// Copies display, color, user property and print settings; header and footer contents go into the
// target's existing objects.
void CGXGridParamCopyOperatorImp::CopyProperties(CGXProperties& d, const CGXProperties& s) {
    if (&d == &s)
        return;
    // Cleared first so that user properties only the target had do not survive the copy.
    d.m_userProperties.clear();
    d.SetDisplayHorzLines(s.GetDisplayHorzLines());
    d.SetDisplayVertLines(s.GetDisplayVertLines());
    d.Set3dButtons(s.Get3dButtons());
    d.m_bMarkRowHeader = s.m_bMarkRowHeader;
    d.m_bMarkColHeader = s.m_bMarkColHeader;
    d.SetZoom(s.GetZoom());
    d.m_sSection = s.m_sSection;
    d.ColorNames() = s.ColorNames();
    d.Colors() = s.Colors();
    for (const auto& [id, u] : s.m_userProperties)
        d.m_userProperties[id] = {u.name, u.style ? u.style->Clone() : nullptr};
    d.SetBlackWhite(s.GetBlackWhite());
    d.SetPrintHorzLines(s.GetPrintHorzLines());
    d.SetPrintVertLines(s.GetPrintVertLines());
    d.m_bPrintRowHeaders = s.m_bPrintRowHeaders;
    d.m_bPrintColHeaders = s.m_bPrintColHeaders;
    d.m_bPrintFrame = s.m_bPrintFrame;
    d.m_bCenterVertical = s.m_bCenterVertical;
    d.m_bCenterHorizontal = s.m_bCenterHorizontal;
    d.m_nPageOrder = s.m_nPageOrder;
    d.m_nTopMargin = s.m_nTopMargin;
    d.m_nLeftMargin = s.m_nLeftMargin;
    d.m_nBottomMargin = s.m_nBottomMargin;
    d.m_nRightMargin = s.m_nRightMargin;
    d.m_nHeaderDistance = s.m_nHeaderDistance;
    d.m_nFooterDistance = s.m_nFooterDistance;
    d.m_nFirstPage = s.m_nFirstPage;
    d.m_wSetting1 = s.m_wSetting1;
    d.m_wSetting2 = s.m_wSetting2;
    d.m_awColBreaks = s.m_awColBreaks;
    d.m_awRowBreaks = s.m_awRowBreaks;
    // CopyFrom writes into the target's own header and footer objects, so both sides must already
    // have them.
    d.m_pHeader->CopyFrom(*s.m_pHeader);
    d.m_pFooter->CopyFrom(*s.m_pFooter);
}

// Only the first call installs an operator; later calls keep the installed one, which the library
// state owns.
void InstallParamCopyOperatorImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    if (!state.m_pParamCopyOperatorImp)
        state.m_pParamCopyOperatorImp =
            state.AddOwnedObject(std::make_unique<CGXGridParamCopyOperatorImp>());
}
