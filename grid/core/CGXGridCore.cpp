// The grid core object: construction, feature slots, initialisation, destruction, cell controls,
// and the read-only state.
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridHint.h"
#include "grid/core/GXFlagScope.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/docview/Document.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXAutoScrollPlugin.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXIntelliMousePlugin.h"
#include "grid/core/CGXPluginComponent.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/CGXToolTipCtrlProxy.h"
#include "grid/core/GXLibraryState.h"

#include <QApplication>

// The library state is bound for the grid's whole lifetime, and the destructor unregisters the
// grid from it.
CGXGridCore::CGXGridCore(fw::Window* gridWnd, fw::Document* doc, bool isViewContext)
    : m_pAppData(&GXGetLibraryState()),
      m_pGridWnd(gridWnd),
      m_pDocument(doc),
      m_bIsViewContext(isViewContext) {
    // The default cell-store class, which OnGridInitialUpdate creates when the parameter object
    // has no data.
    m_pDataClass = &CGXData::kClass;
    m_styleCache.reserve(257);
    // Border and frame metrics are read once here and are not refreshed later.
    m_nCyBorder = fw::GetSystemMetrics(fw::SM_CYBORDER);
    m_nCxBorder = fw::GetSystemMetrics(fw::SM_CXBORDER);
    m_nCyFrame = fw::GetSystemMetrics(fw::SM_CYFRAME);
    m_nCxFrame = fw::GetSystemMetrics(fw::SM_CXFRAME);
    // When the library has a control factory, it installs its grid components at construction.
    if (m_pAppData->m_pControlFactory && !m_bInitDone)
        m_pAppData->m_pControlFactory->InstallGridComponents(*this);
}

CGXGridCore::~CGXGridCore() {
    // Controls first: a control may still reach the grid while it goes. Destroying a cell's
    // window can move the focus to the grid window, whose messages then must not look for the
    // current cell's control in a map being emptied.
    m_bInitDone = false;
    // These cached pointers are cleared before the map is emptied, so no path can return a control
    // that is being destroyed.
    m_pActiveControl = nullptr;
    m_pLastControl = nullptr;
    m_pDefaultControl = nullptr;
    m_pCurrentCellControl = nullptr;
    {
        // Moving the map into a local leaves m_controls empty while the controls die at the end of
        // the block. clear() puts the moved-from map into a known empty state.
        auto controls = std::move(m_controls);
        m_controls.clear();
    }
    m_pGridDC.reset();
    m_styleCache.clear();
    m_currentCellStyles.clear();
    m_pCurrentCellStyle.reset();
    // Features and plug-ins are owned here alone, and go before the parameter object they may
    // still reach while they are destroyed.
    m_featureSlots.fill(nullptr);
    // This is a raw pointer into m_plugins, so it is cleared before the plugins go.
    m_pAutoScrollPlugin = nullptr;
    m_ownedObjects.clear();
    m_plugins.clear();
    // The parameter object is deleted only when this grid owns it.
    if (m_bOwnParam)
        delete m_pParam;
    m_pParam = nullptr;
    m_pStyleEdit.reset();
    m_pStyleValue.reset();
    m_pStyleGetValue.reset();
    m_freeStyles.clear();
    // The library's record of the window that refused focus must not keep pointing at this grid's
    // window.
    if (m_pAppData->m_pFocusRefusedTo == m_pGridWnd)
        m_pAppData->m_pFocusRefusedTo = nullptr;
    m_pAppData->RemoveGrid(this);
}

void CGXGridCore::SetGridWnd(fw::Window* wnd, fw::Document* doc, bool isViewContext) {
    // The cached drawing context is dropped because the window changes.
    m_pGridDC.reset();
    m_pGridWnd = wnd;
    // The grid hears when the focus leaves it from any cell's editor window too, so that a
    // cell being edited is stored before the focus is elsewhere.
    if (wnd)
        wnd->SetChildFocusLossNotify(true);
    m_pDocument = doc;
    m_bIsViewContext = isViewContext;
}

CGXStylesMap* CGXGridCore::GetStylesMap() const {
    return m_pParam ? m_pParam->GetStylesMap() : nullptr;
}
CGXProperties* CGXGridCore::GetProperties() const {
    return m_pParam ? m_pParam->GetProperties() : nullptr;
}
CGXData* CGXGridCore::GetData() const {
    return m_pParam ? m_pParam->GetData() : nullptr;
}

// Initialisation runs in a fixed order. It throws unless the library was started, then plugs in
// the plugins and creates the three working styles. Next come the parameter object, properties,
// styles map, base styles, standard control and cell store, each created only if missing and
// registered with the library. Last it marks the grid initialised, clamps the scroll position,
// restores the current cell and updates the scrollbars.
void CGXGridCore::OnGridInitialUpdate() {
    if (!GXGetClassInfo("GXWND"))
        throw CGXNotSupportedException("the grid library was not started");
    for (auto& plugin : m_plugins) plugin->PlugIn(m_pGridWnd);
    // The current cell's text may be composed with an input method in the grid window itself
    // (the cells that draw their own edit part).
    if (m_pGridWnd)
        m_pGridWnd->SetInputMethodEnabled(true);
    if (!m_pStyleEdit)
        m_pStyleEdit = CreateStyle();
    if (!m_pStyleValue)
        m_pStyleValue = CreateStyle();
    if (!m_pStyleGetValue)
        m_pStyleGetValue = CreateStyle();
    // The styles map created below uses this class, so the edit style decides the style class of
    // the whole grid.
    m_pStyleClass = &m_pStyleEdit->GetRuntimeClass();

    // With no parameter object yet, the grid creates its own and owns it.
    if (!m_pParam)
        SetParam(nullptr, true);
    m_pAppData->RegisterGridObject(m_pParam, this);
    FreeObjectCache();

    // New properties get the default user properties, read the profile when there is a profile
    // component, and are owned by the parameter object.
    if (!m_pParam->GetProperties()) {
        auto* properties = new CGXProperties;
        properties->AddDefaultUserProperties();
        if (m_pAppData->m_pProfileImp)
            properties->ReadProfile();
        m_pParam->SetProperties(properties, true);
    }
    m_pAppData->RegisterGridObject(m_pParam->GetProperties(), this);
    // The zoom is kept with the properties: a grid joining them shows what they hold.
    if (const int zoom = m_pParam->GetProperties()->GetZoom(); zoom > 0)
        m_nZoom = zoom;
    if (!m_pParam->GetStylesMap()) {
        auto* map = new CGXStylesMap(m_pStyleClass);
        map->CreateStandardStyles();
        // The names the styles map offers for the control ids and the user attributes.
        if (m_pAppData->m_pControlFactory) {
            m_pAppData->m_pControlFactory->RegisterControlIds(*map);
            m_pAppData->m_pControlFactory->RegisterUserAttributeIds(*map);
        }
        if (m_pAppData->m_pProfileImp)
            map->ReadProfile();
        m_pParam->SetStylesMap(map, true);
    }
    m_pAppData->RegisterGridObject(m_pParam->GetStylesMap(), this);
    // This runs after the styles map exists, because the base styles come from it.
    ReCacheBaseStyles();
    // The standard style's control is created up front, unless that id is already registered.
    if (m_pAppData->m_pControlFactory && m_pStyleStandard) {
        const unsigned id = m_pStyleStandard->GetControl();
        if (!m_controls.count(id)) {
            if (auto control = m_pAppData->m_pControlFactory->CreateControlById(id, *this))
                RegisterControl(id, std::move(control));
        }
    }
    if (!m_pParam->GetData()) {
        // A class that is not a cell store (or cannot be created) gives a plain one.
        std::unique_ptr<fw::Serializable> made;
        // The class must be creatable and derive from CGXData. Ownership is released only after
        // the cast succeeds. Otherwise whatever was made is destroyed at the end of the block and
        // a plain CGXData is used.
        if (m_pDataClass && m_pDataClass->create && m_pDataClass->IsDerivedFrom(CGXData::kClass))
            made = m_pDataClass->create();
        CGXData* data = dynamic_cast<CGXData*>(made.get());
        if (data)
            static_cast<void>(made.release());
        else
            data = new CGXData;
        data->InitParam(m_pParam);
        m_pParam->SetData(data, true);
    }
    m_pAppData->RegisterGridObject(m_pParam->GetData(), this);

    m_pParam->m_bInitDone = true;
    UpdateFontMetrics();
    m_bInitDone = true;
    // The first scrollable row follows the frozen rows, so with 2 frozen rows the top row is at
    // least 3.
    m_nTopRow = std::max(m_nTopRow, GetFrozenRows() + 1);
    m_nLeftCol = std::max(m_nLeftCol, GetFrozenCols() + 1);
    if (CGXTabWndInterface* tab = m_pAppData->GetTabWndInterface())
        tab->OnGridInitialized(m_pGridWnd, m_pParam->m_sSheetName.c_str(),
                               !m_pParam->m_sSheetName.empty());
    // A saved current cell is restored only when it lies within the present row and column counts.
    if (m_pParam->m_bRestoreCurrentCell && m_pParam->m_nCurrentRow <= GetRowCount() &&
        m_pParam->m_nCurrentCol <= GetColCount())
        SetCurrentCell(m_pParam->m_nCurrentRow, m_pParam->m_nCurrentCol, 0);
    UpdateScrollbars(true, false);
}

// A repeated non-null parameter returns early, so the object being kept is not deleted. A null
// parameter yields a new object owned by the grid. The base-style pointers are cleared together
// with the object cache, so nothing from the previous parameter object is used.
void CGXGridCore::SetParam(CGXGridParam* param, bool mustDelete) {
    if (param == m_pParam && param)
        return;
    if (m_bOwnParam)
        delete m_pParam;
    if (!param) {
        param = new CGXGridParam;
        mustDelete = true;
    }
    m_pParam = param;
    m_bOwnParam = mustDelete;
    m_pStyleStandard = m_pStyleRowHeader = m_pStyleColHeader = nullptr;
    FreeObjectCache();
}

// The returned pointer stays valid until the grid is destroyed, which is when the owned objects
// are cleared.
CGXOwnedObject* CGXGridCore::AddOwnedObject(std::unique_ptr<CGXOwnedObject> object) {
    m_ownedObjects.push_back(std::move(object));
    return m_ownedObjects.back().get();
}

// Before initialisation, OnGridInitialUpdate plugs in every plugin instead.
void CGXGridCore::AddPlugin(std::unique_ptr<CGXPluginComponent> plugin) {
    if (m_bInitDone)
        plugin->PlugIn(m_pGridWnd);
    m_plugins.push_back(std::move(plugin));
}

// At most one IntelliMouse plugin is added, however often this is called.
void CGXGridCore::EnableIntelliMouse() {
    for (const auto& plugin : m_plugins)
        if (dynamic_cast<CGXGridIntelliMousePlugin*>(plugin.get()))
            return;
    AddPlugin(std::make_unique<CGXGridIntelliMousePlugin>(*this));
}

namespace {

// What the auto-scroll plug-in reads of its grid and asks of it.
class GridAutoScrollHost : public CGXAutoScrollHost {
public:
    // The host holds a reference to the grid, and the grid owns the host, so the host never
    // outlives it.
    explicit GridAutoScrollHost(CGXGridCore& grid) : grid_(grid) {}
    Settings GetAutoScrollSettings() override { return grid_.AutoScrollSettings(); }
    void AutoScrollBy(int direction, ROWCOL count) override { grid_.DoScroll(direction, count); }
    void OnAutoScrollStopped() override { grid_.OnAutoScrollStopped(); }
    // True only while the grid window itself holds the mouse capture.
    bool KeepsCapture() override {
        return grid_.GridWnd() && fw::Window::GetCapture() == grid_.GridWnd();
    }

private:
    CGXGridCore& grid_;
};

}  // namespace

// This installs the plugin only once. The grid keeps the host in m_pAutoScrollHost, the plugin in
// m_plugins, and a raw pointer to the plugin for direct access.
void CGXGridCore::InstallAutoScrollPlugin() {
    if (m_pAutoScrollPlugin)
        return;
    m_pAutoScrollHost = std::make_unique<GridAutoScrollHost>(*this);
    auto plugin = std::make_unique<CGXAutoScrollPlugin>(m_pAutoScrollHost.get());
    m_pAutoScrollPlugin = plugin.get();
    m_bAutoScrollSupport = true;
    AddPlugin(std::move(plugin));
}

CGXAutoScrollHost::Settings CGXGridCore::AutoScrollSettings() {
    CGXAutoScrollHost::Settings s;
    s.rows = (m_nAutoScrollDirections & GX_AUTOSCROLL_VERT) != 0;
    s.cols = (m_nAutoScrollDirections & GX_AUTOSCROLL_HORZ) != 0;
    s.direction = m_nAutoScrollDirection;
    s.keyboard = m_bKeyRepeatStarted;
    s.key = m_nKeyRepeatKey;
    s.repeatFlags = m_nKeyRepeatFlags;
    // The part of the grid that scrolls: the frozen rows and columns stay where they are.
    s.rect = GetGridRect();
    s.rect.top += CalcSumOfRowHeights(0, GetFrozenRows());
    s.rect.left += CalcSumOfColWidths(0, GetFrozenCols());
    return s;
}

// This resets the state the plugin reads through AutoScrollSettings: no direction and no key
// repeat.
void CGXGridCore::OnAutoScrollStopped() {
    m_nAutoScrollDirection = -1;
    m_bKeyRepeatStarted = false;
    m_bAutoScroll = false;
}

void CGXGridCore::SetModifiedFlag(bool modified) {
    // A window grid has no document; a view's grid marks its document while hints are on.
    if (m_bHintsEnabled && m_pDocument)
        m_pDocument->SetModifiedFlag(modified);
}

// Valid slots are 1 to GX_FEATURE_SLOTS, and slot 0 is never used. Any other number reads as
// empty.
CGXOwnedObject* CGXGridCore::GetFeatureSlot(int slot) const {
    return slot >= 1 && slot <= GX_FEATURE_SLOTS ? m_featureSlots[slot] : nullptr;
}

void CGXGridCore::SetFeatureSlot(int slot, CGXOwnedObject* feature) {
    if (slot >= 1 && slot <= GX_FEATURE_SLOTS) {
        m_featureSlots[slot] = feature;
        // The slot's m_slotCasts entry is reset along with the object, so nothing derived from the
        // previous object remains.
        m_slotCasts[slot] = {};
    }
}

// Each feature reads a fixed slot number, and whoever fills a slot must use the same number. For
// example, Excel-like fill uses 17 both here and in SetExcelLikeFillImp.
CGXAbstractGridPrintImp* CGXGridCore::GetPrintImp() const {
    return SlotAs<CGXAbstractGridPrintImp>(2);
}
CGXAbstractGridSortImp* CGXGridCore::GetSortImp() const {
    return SlotAs<CGXAbstractGridSortImp>(3);
}
CGXAbstractCommandFactory* CGXGridCore::GetCommandFactory() const {
    return SlotAs<CGXAbstractCommandFactory>(9);
}
CGXAbstractGridCoveredCellsImp* CGXGridCore::GetCoveredCellsImp() const {
    return SlotAs<CGXAbstractGridCoveredCellsImp>(5);
}
CGXAbstractCalcSizeImp* CGXGridCore::GetCalcSizeImp() const {
    return SlotAs<CGXAbstractCalcSizeImp>(10);
}
CGXAbstractGridOptimizedUpdateImp* CGXGridCore::GetOptimizedUpdateImp() const {
    return SlotAs<CGXAbstractGridOptimizedUpdateImp>(21);
}
CGXAbstractDrawSpannedCellsImp* CGXGridCore::GetDrawSpannedCellsImp() const {
    return SlotAs<CGXAbstractDrawSpannedCellsImp>(6);
}
CGXAbstractGridFloatCellsImp* CGXGridCore::GetFloatCellsImp() const {
    return SlotAs<CGXAbstractGridFloatCellsImp>(7);
}
CGXAbstractGridMergeCellsImp* CGXGridCore::GetMergeCellsImp() const {
    return SlotAs<CGXAbstractGridMergeCellsImp>(8);
}
CGXAbstractGridResizeToFitImp* CGXGridCore::GetResizeToFitImp() const {
    return SlotAs<CGXAbstractGridResizeToFitImp>(12);
}
CGXAbstractGridUpdateHintImp* CGXGridCore::GetUpdateHintImp() const {
    return SlotAs<CGXAbstractGridUpdateHintImp>(11);
}
CGXAbstractGridHideCellsImp* CGXGridCore::GetHideCellsImp() const {
    return SlotAs<CGXAbstractGridHideCellsImp>(13);
}
CGXAbstractGridFindReplaceImp* CGXGridCore::GetFindReplaceImp() const {
    return SlotAs<CGXAbstractGridFindReplaceImp>(14);
}
CGXAbstractGridExcelLikeFillImp* CGXGridCore::GetExcelLikeFillImp() const {
    return SlotAs<CGXAbstractGridExcelLikeFillImp>(17);
}
CGXAbstractGridCutPasteImp* CGXGridCore::GetCutPasteImp() const {
    return SlotAs<CGXAbstractGridCutPasteImp>(27);
}

// With addToOwned, the grid takes ownership and destroys the object together with its other owned
// objects.
void CGXGridCore::SetExcelLikeFillImp(CGXAbstractGridExcelLikeFillImp* imp, bool addToOwned) {
    m_featureSlots[17] = imp;
    m_slotCasts[17] = {};
    if (imp && addToOwned)
        m_ownedObjects.emplace_back(imp);
}

// --- forwarders ---------------------------------------------------------------------------------
// An empty slot leaves the grid without the feature: nothing happens and the answer is FALSE.

bool CGXGridCore::Undo() {
    // Operations that change cells hold a CellStoreChange for the whole call, even when the
    // feature is missing. Queries do not hold one.
    CellStoreChange change(this);
    auto* f = GetCommandFactory();
    return f && f->Undo(this);
}
bool CGXGridCore::Redo() {
    CellStoreChange change(this);
    auto* f = GetCommandFactory();
    return f && f->Redo(this);
}
bool CGXGridCore::CanUndo(fw::CmdUI* ui) {
    auto* f = GetCommandFactory();
    return f && f->GetUndoText(this, ui);
}
bool CGXGridCore::CanRedo(fw::CmdUI* ui) {
    auto* f = GetCommandFactory();
    return f && f->GetRedoText(this, ui);
}
bool CGXGridCore::BeginTrans(const char* label) {
    auto* f = GetCommandFactory();
    return f && f->BeginTrans(this, label);
}
void CGXGridCore::CommitTrans() {
    if (auto* f = GetCommandFactory())
        f->CommitTrans(this);
}
void CGXGridCore::Rollback() {
    CellStoreChange change(this);
    if (auto* f = GetCommandFactory())
        f->Rollback(this);
}
// Returns null when no hint is wanted or hints are disabled, so callers then send nothing to other
// views.
CGXAbstractGridUpdateHintImp* CGXGridCore::HintSender(bool createHint) const {
    return createHint && m_bHintsEnabled ? GetUpdateHintImp() : nullptr;
}
// Without a command factory, the command is destroyed when this returns.
void CGXGridCore::AddCommand(std::unique_ptr<CGXCommand> command, int ctCmd) {
    if (auto* f = GetCommandFactory())
        f->AddCommand(this, std::move(command), ctCmd);
}
void CGXGridCore::DropLastCommand() {
    if (auto* f = GetCommandFactory())
        f->RemoveCommand(this, 0);
}

void CGXGridCore::ShowFindReplaceDialog(bool findOnly) {
    if (auto* f = GetFindReplaceImp())
        f->ShowDialog(this, findOnly);
}
bool CGXGridCore::OnFindNext(const std::string& text, bool down, bool matchCase) {
    auto* f = GetFindReplaceImp();
    return f && f->Find(this, text, down, matchCase);
}
void CGXGridCore::OnReplaceSel(const std::string& find, bool down, bool matchCase,
                               const std::string& replacement) {
    if (auto* f = GetFindReplaceImp())
        f->Replace(this, find, down, matchCase, replacement);
}
void CGXGridCore::OnReplaceAll(const std::string& find, const std::string& replacement,
                               bool matchCase) {
    CellStoreChange change(this);
    if (auto* f = GetFindReplaceImp())
        f->ReplaceAll(this, find, replacement, matchCase);
}
void CGXGridCore::OnFindReplace(void* dialog) {
    if (auto* f = GetFindReplaceImp())
        f->OnDialogNotify(this, dialog);
}
void CGXGridCore::OnTextNotFound(const std::string& text) {
    fw::AppMessageBox("Cannot find \"" + text + "\".", fw::MB_ICONINFORMATION);
}
bool CGXGridCore::FindText(bool setCurrentCell) {
    auto* f = GetFindReplaceImp();
    return f && f->FindNext(this, setCurrentCell);
}
bool CGXGridCore::FindTextFrom(ROWCOL row, ROWCOL col, bool setCurrentCell) {
    auto* f = GetFindReplaceImp();
    return f && f->FindFrom(this, row, col, setCurrentCell);
}

bool CGXGridCore::CanCopy() {
    auto* f = GetCutPasteImp();
    return f && f->CanCopy(this);
}
bool CGXGridCore::Copy() {
    auto* f = GetCutPasteImp();
    return f && f->Copy(this);
}
bool CGXGridCore::CopyRange(const CGXRangeList& list) {
    auto* f = GetCutPasteImp();
    return f && f->CopyRangeList(this, list);
}
// A single range is wrapped in a one-element list and handled by the list overload.
bool CGXGridCore::CopyRange(const CGXRange& range) {
    CGXRangeList list;
    list.AddTail(range);
    return CopyRange(list);
}
bool CGXGridCore::CopyTextToClipboard(const CGXRangeList& list) {
    auto* f = GetCutPasteImp();
    return f && f->CopyTextToClipboard(this, list);
}
bool CGXGridCore::CopyStylesToClipboard(const CGXRangeList& list) {
    auto* f = GetCutPasteImp();
    return f && f->CopyStylesToClipboard(this, list);
}
bool CGXGridCore::CanCut() {
    auto* f = GetCutPasteImp();
    return f && f->CanCut(this);
}
bool CGXGridCore::Cut() {
    CellStoreChange change(this);
    auto* f = GetCutPasteImp();
    return f && f->Cut(this);
}
bool CGXGridCore::CutRange(const CGXRangeList& list, bool clearStyles) {
    CellStoreChange change(this);
    auto* f = GetCutPasteImp();
    return f && f->CutRangeList(this, list, clearStyles);
}
bool CGXGridCore::CutRange(const CGXRange& range, bool clearStyles) {
    CGXRangeList list;
    list.AddTail(range);
    return CutRange(list, clearStyles);
}
bool CGXGridCore::CanPaste() {
    auto* f = GetCutPasteImp();
    return f && f->CanPaste(this);
}
bool CGXGridCore::Paste() {
    CellStoreChange change(this);
    auto* f = GetCutPasteImp();
    return f && f->Paste(this);
}
bool CGXGridCore::PasteFromClipboard(const CGXRange& range) {
    CellStoreChange change(this);
    auto* f = GetCutPasteImp();
    return f && f->PasteFromClipboard(this, range);
}

bool CGXGridCore::HideRows(ROWCOL first, ROWCOL last, bool hide, const bool* values, unsigned flags,
                           int ctCmd) {
    auto* f = GetHideCellsImp();
    return f && f->HideRows(this, first, last, hide, values, flags, ctCmd);
}
bool CGXGridCore::HideCols(ROWCOL first, ROWCOL last, bool hide, const bool* values, unsigned flags,
                           int ctCmd) {
    auto* f = GetHideCellsImp();
    return f && f->HideCols(this, first, last, hide, values, flags, ctCmd);
}
bool CGXGridCore::StoreHideRow(ROWCOL row, bool hide) {
    auto* f = GetHideCellsImp();
    return f && f->StoreHideRow(this, row, hide);
}
bool CGXGridCore::StoreHideCol(ROWCOL col, bool hide) {
    auto* f = GetHideCellsImp();
    return f && f->StoreHideCol(this, col, hide);
}

bool CGXGridCore::ResizeRowHeightsToFit(const CGXRange& range, unsigned flags) {
    // An edited current cell is fitted to the text being edited.
    GXFlagScope edited(m_bLookupEditedValue, true);
    auto* f = GetResizeToFitImp();
    return f && f->ResizeRowHeightsToFit(this, range, false, flags);
}
bool CGXGridCore::ResizeColWidthsToFit(const CGXRange& range, unsigned flags) {
    GXFlagScope edited(m_bLookupEditedValue, true);
    auto* f = GetResizeToFitImp();
    return f && f->ResizeColWidthsToFit(this, range, false, flags);
}

bool CGXGridCore::SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                        unsigned flags, int ctCmd) {
    auto* f = GetCoveredCellsImp();
    return f && f->SetCoveredCellsRowCol(this, top, left, bottom, right, flags, ctCmd);
}
CGXRange* CGXGridCore::GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) {
    auto* f = GetCoveredCellsImp();
    return f ? f->GetCoveredCellsRowCol(this, row, col, range) : nullptr;
}
bool CGXGridCore::StoreCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                          bool set) {
    auto* f = GetCoveredCellsImp();
    return f && f->StoreCoveredCellsRowCol(this, top, left, bottom, right, set);
}
void CGXGridCore::UpdateCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                           unsigned flags, bool createHint) {
    if (auto* f = GetCoveredCellsImp())
        f->UpdateCoveredCellsRowCol(this, top, left, bottom, right, flags, createHint);
}
void CGXGridCore::ExpandRangeByCoverings(CGXRange& range) {
    if (auto* f = GetCoveredCellsImp())
        f->ExpandRangeByCoverings(this, range);
}

void CGXGridCore::SetFloatCellsMode(std::uint16_t mode, bool redraw) {
    if (auto* f = GetFloatCellsImp())
        f->SetFloatCellsMode(this, mode, redraw);
}
// The covered, merged and floated ranges are tried in that order, and the first one found fills
// the range.
bool CGXGridCore::GetSpannedCellRange(ROWCOL row, ROWCOL col, CGXRange& range) {
    return GetCoveredCellsRowCol(row, col, range) || GetMergedCellRange(row, col, range, -1) ||
           GetFloatedCellRange(row, col, range);
}

CGXRange* CGXGridCore::GetFloatedCellRange(ROWCOL row, ROWCOL col, CGXRange& range) {
    auto* f = GetFloatCellsImp();
    return f ? f->GetFloatedCellRange(this, row, col, range) : nullptr;
}

void CGXGridCore::UpdateFloatedCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                     unsigned flags, bool createHint) {
    if (auto* f = GetFloatCellsImp())
        f->UpdateFloatedCells(this, top, left, bottom, right, flags, createHint);
}

void CGXGridCore::UpdateMergedCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                    unsigned flags, bool createHint) {
    if (auto* f = GetMergeCellsImp())
        f->UpdateMergedCells(this, top, left, bottom, right, flags, createHint);
}

std::uint16_t CGXGridCore::GetFloatCellsMode() const {
    return m_pParam ? m_pParam->m_wFloatMode : 0;
}

std::uint16_t CGXGridCore::GetMergeCellsMode() const {
    return m_pParam ? m_pParam->m_wMergeMode : 0;
}

void CGXGridCore::SetMergeCellsMode(std::uint16_t mode, bool redraw) {
    if (auto* f = GetMergeCellsImp())
        f->SetMergeCellsMode(this, mode, redraw);
}
CGXRange* CGXGridCore::GetMergedCellRange(ROWCOL row, ROWCOL col, CGXRange& range, int direction) {
    auto* f = GetMergeCellsImp();
    return f ? f->GetMergedCellRange(this, row, col, range, direction) : nullptr;
}

bool CGXGridCore::SortRows(const CGXRange& range, CGXSortInfoArray& keys, unsigned flags) {
    CellStoreChange change(this);
    auto* f = GetSortImp();
    return f && f->SortRows(this, range, keys, flags);
}
bool CGXGridCore::SortCols(const CGXRange& range, CGXSortInfoArray& keys, unsigned flags) {
    CellStoreChange change(this);
    auto* f = GetSortImp();
    return f && f->SortCols(this, range, keys, flags);
}
void CGXGridCore::GetSortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& info, const CGXStyle& style,
                             std::string& key) {
    // The cell's control gives the key text (a control may keep its value in its own form).
    if (CGXControl* control = GetRegisteredControl(style.GetControl()))
        control->GetValueText(row, col, info, style, key);
    else
        key = style.GetValue();
}
bool CGXGridCore::MoveDataRows(const CGXRange& range, const std::vector<ROWCOL>& order,
                               unsigned flags, int ctCmd) {
    CellStoreChange change(this);
    auto* f = GetSortImp();
    return f && f->MoveDataRows(this, range, order, flags, ctCmd);
}
bool CGXGridCore::MoveDataCols(const CGXRange& range, const std::vector<ROWCOL>& order,
                               unsigned flags, int ctCmd) {
    CellStoreChange change(this);
    auto* f = GetSortImp();
    return f && f->MoveDataCols(this, range, order, flags, ctCmd);
}

// --- controls ----------------------------------------------------------------------------------

void CGXGridCore::RegisterControl(unsigned id, std::unique_ptr<CGXControl> control,
                                  bool makeDefault, bool registerName) {
    // When an id is replaced, every cached pointer to the old control is cleared before the
    // assignment below destroys it. The last-control cache loses its id too.
    auto it = m_controls.find(id);
    if (it != m_controls.end()) {
        CGXControl* old = it->second.get();
        if (m_pActiveControl == old)
            m_pActiveControl = nullptr;
        if (m_pLastControl == old)
            m_pLastControl = nullptr, m_nLastControlId = 0;
        if (m_pDefaultControl == old)
            m_pDefaultControl = nullptr;
        if (m_pCurrentCellControl == old)
            m_pCurrentCellControl = nullptr;
    }
    CGXControl* raw = control.get();
    m_controls[id] = std::move(control);
    // With registerName, the styles map also learns the id as a control name.
    if (registerName && GetStylesMap())
        GetStylesMap()->AddControl(id);
    // The first control registered becomes the default unless another is made the default later.
    if (makeDefault || !m_pDefaultControl)
        m_pDefaultControl = raw;
}

// An id whose low 16 bits are zero, such as 0x10000, gives the default control. Otherwise the last
// looked-up control is reused when the id matches. Next the map is tried, then creation through
// the factory, which registers the new control without making it the default. Unknown ids fall
// back to the default control and are not cached.
CGXControl* CGXGridCore::GetRegisteredControl(unsigned id) {
    if ((id & 0xFFFFu) == 0)
        return m_pDefaultControl;
    if (m_pLastControl && id == m_nLastControlId)
        return m_pLastControl;
    CGXControl* control = nullptr;
    auto it = m_controls.find(id);
    if (it != m_controls.end()) {
        control = it->second.get();
    } else if (m_pAppData->m_pControlFactory) {
        if (auto made = m_pAppData->m_pControlFactory->CreateControlById(id, *this)) {
            control = made.get();
            RegisterControl(id, std::move(made), false, false);
        }
    }
    if (!control)
        return m_pDefaultControl;
    m_nLastControlId = id;
    m_pLastControl = control;
    return control;
}

bool CGXGridCore::QueryCellControl(ROWCOL row, ROWCOL col, unsigned a, unsigned b,
                                   const CGXStyle* style) {
    // When the caller passes no style, the cell's style is composed into a temporary one, which is
    // recycled before returning.
    std::unique_ptr<CGXStyle> made;
    if (!style) {
        made = CreateStyle();
        ComposeStyleRowCol(row, col, made.get());
        style = made.get();
    }
    CGXControl* control = GetRegisteredControl(style->GetControl());
    const bool answer = control && control->QueryCell(row, col, a, b, style);
    if (made)
        RecycleStyle(std::move(made));
    return answer;
}

// --- read-only ---------------------------------------------------------------------------------

bool CGXGridCore::QueryReadOnly() {
    return m_pParam && m_pParam->m_bReadOnly;
}

// Always succeeds, so ChangeReadOnly always goes on to AfterReadOnlyChange.
bool CGXGridCore::SaveReadOnly(bool readOnly) {
    if (m_pParam)
        m_pParam->m_bReadOnly = readOnly;
    return true;
}

bool CGXGridCore::ChangeReadOnly(bool readOnly) {
    const bool old = QueryReadOnly();
    if (!SaveReadOnly(readOnly))
        return false;
    AfterReadOnlyChange(old);
    return true;
}

void CGXGridCore::AfterReadOnlyChange(bool) {
    ROWCOL row, col;
    if (GetCurrentCell(row, col)) {
        // The control is reinitialised only if it is bound to the current cell, so it reflects the
        // new read-only state.
        if (CGXControl* control = GetControl(row, col); control && control->IsInitFor(row, col)) {
            control->Reset();
            control->Init(row, col);
        }
    }
    // The other views bind their active controls again too, so they show the new state.
    if (auto* f = HintSender(true))
        f->HintReinitCurrentCell(this, 0);
}

bool CGXGridCore::IsLockReadOnly() {
    return m_pParam && m_pParam->m_bLockReadOnly && QueryReadOnly();
}

void CGXGridCore::Beep(unsigned) {
    QApplication::beep();
}

// --- grid rectangle ---------------------------------------------------------------------------

fw::Rect CGXGridCore::GetGridRect() {
    // Precedence goes to the print rectangle, then a rectangle set by SetGridRect, then the
    // window's client area. Without any of them, the default Rect is used.
    fw::Rect r;
    if (m_bPrintInProgress)
        r = m_printRect;
    else if (m_bGridRectSet)
        r = m_gridRect;
    else if (m_pGridWnd)
        r = m_pGridWnd->GetClientRect();
    // An inverted rectangle collapses to zero size at its top-left corner, so {10, 10, 5, 20}
    // becomes {10, 10, 10, 10}.
    if (r.right < r.left || r.bottom < r.top)
        r = fw::Rect{r.left, r.top, r.left, r.top};
    return r;
}

void CGXGridCore::SetGridRect(bool set, const fw::Rect& rect) {
    // The rectangle is stored even when set is false, but it is used only while set.
    m_bGridRectSet = set;
    m_gridRect = rect;
}

void CGXGridCore::SetPrinting(bool printing, const fw::Rect& printRect) {
    // Only on entering printing is the current cell stored and its control deactivated, and
    // printing starts at the first non-frozen row and column. Leaving printing changes only the
    // flags and the rectangle.
    if (printing && !m_bPrintInProgress) {
        TransferCurrentCell(true);
        if (m_pCurrentCellControl)
            m_pCurrentCellControl->SetActive(false);
        m_nPrintTopRow = GetFrozenRows() + 1;
        m_nPrintLeftCol = GetFrozenCols() + 1;
    }
    m_bPrintInProgress = printing;
    m_printRect = printRect;
    if (CGXProperties* props = GetProperties())
        props->SetPrinting(printing);
    FreeObjectCache();
}

// Both out pointers are optional. The grid is tracking whenever the mode is nonzero.
bool CGXGridCore::IsTracking(int* mode, ROWCOL* index) const {
    if (mode)
        *mode = m_nTrackingMode;
    if (index)
        *index = m_nTrackingIndex;
    return m_nTrackingMode != 0;
}

bool CGXGridCore::GridWndIsVisible() const {
    return m_pGridWnd && m_pGridWnd->isVisible();
}
