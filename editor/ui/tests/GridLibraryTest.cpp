// The grid library as Tessaly's own start-up leaves it: every component the control factory
// installs (per grid by slot, application-wide by the library state's member, both in order),
// the control and user-attribute names, the stand-alone controls' cells and window classes, the
// worksheet functions; and what a user does with the mouse in Tessaly's grids: the wheel and
// the wheel button scroll, a drag past the edge scrolls on, a rest over a cell too small for
// its text shows the whole text.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <typeindex>

#include "editor/ui/GridWnd.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/VPorts.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/RuntimeClass.h"
#include "grid/controls/CGXCellTip.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXIntelliMousePlugin.h"
#include "grid/core/CGXNumberFormattingImp.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXCoveredCellPool.h"
#include "grid/features/CGXDataCopyMoveCellsImp.h"
#include "grid/features/CGXDrawRotatedTextImp.h"
#include "grid/features/CGXGridDocSerializeImp.h"
#include "grid/features/CGXGridParamCopyOperatorImp.h"
#include "grid/features/CGXGridProfileImp.h"
#include "grid/features/CGXLongOperationImp.h"
#include "grid/features/CGXOleDateTimeImp.h"
#include "grid/features/CGXPrintDeviceImp.h"
#include "grid/features/CGXSpanCellPools.h"
#include "grid/features/CGXStyleCompareSubsetImp.h"
#include "grid/features/CGXStyleSerializeImp.h"
#include "grid/formula/EngineState.h"
#include "os/FakeClock.h"

namespace tessaly::test {
namespace {

using GridLibrary = TessalyFixture;

std::string Demangled(const std::type_info& type) {
    std::string name = type.name();
    // "12CGXPrintImp" and the like: the class name without its length.
    std::size_t i = 0;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
    return name.substr(i);
}

TEST_F(GridLibrary, StartUpInstallsEveryComponentInItsOrder) {
    Start();
    CTessalyView& view = View();

    // Per grid: the feature objects in the order the grid received them, each in its slot (a
    // feature that needs another brings it right after itself), then the plug-ins.
    std::vector<std::string> perGrid;
    for (int slot = 1; slot <= GX_FEATURE_SLOTS; ++slot) {
        if (CGXOwnedObject* f = view.GetFeatureSlot(slot))
            perGrid.push_back(std::to_string(slot) + " " + Demangled(typeid(*f)));
    }
    const std::vector<std::string> filled = {
        "2 CGXGridPrintImp",
        "3 CGXGridSortImp",
        "4 CGXGridOldDrawingImp",
        "5 CGXGridCoveredCellsImp",
        "6 CGXDrawSpannedCellsImp",
        "7 CGXGridFloatCellsImp",
        "8 CGXGridMergeCellsImp",
        "9 CGXCommandFactory",
        "10 CGXCalcSizeImp",
        "11 CGXGridUpdateHintImp",
        "12 CGXGridResizeToFitImp",
        "13 CGXGridHideCellsImp",
        "14 CGXGridFindReplaceImp",
        "15 CGXGridUserSelectRangeImp",
        "16 CGXGridExcelLikeFrameImp",
        "17 CGXGridExcelLikeFillImp",
        "18 CGXGridUserDragSelectRangeImp",
        "19 CGXGridMoveRowsColsImp",
        "20 CGXGridUserResizeCellsImp",
        "21 CGXGridOptimizedUpdateImp",
        "22 CGXGridMarkEditHeaderImp",
        "23 CGXGridFreezeMenuHelperImp",
        "24 CGXGridDirectCopyMoveCellsImp",
        "25 CGXGridTextDataExchangeImp",
        "26 CGXGridStyleDataExchangeImp",
        "27 CGXGridCutPasteImp",
        "28 CGXGridClearCellsImp",
    };
    EXPECT_EQ(perGrid, filled);
    std::vector<std::string> order;
    for (const auto& f : view.GetOwnedObjects()) {
        for (int slot = 1; slot <= GX_FEATURE_SLOTS; ++slot)
            if (view.GetFeatureSlot(slot) == f.get())
                order.push_back(std::to_string(slot));
    }
    // Find and replace, hiding, (auto-scroll), resize to fit with the cell-size calculation,
    // hints, undo, sort, the old drawing, covered cells with spanned drawing, merged, floating,
    // printing, user selection, the frame, drag selection with moving rows and columns,
    // resizing, optimized update, header marking, freezing, direct copy, text and style
    // exchange, cut and paste, clearing, the fill handle.
    EXPECT_EQ(order,
              (std::vector<std::string>{"14", "13", "12", "10", "11", "9",  "3",  "4",  "5",
                                        "6",  "8",  "7",  "2",  "15", "16", "18", "19", "20",
                                        "21", "22", "23", "24", "25", "26", "27", "28", "17"}));
    std::vector<std::string> plugins;
    for (const auto& p : view.GetPlugins()) plugins.push_back(Demangled(typeid(*p)));
    EXPECT_EQ(plugins, (std::vector<std::string>{"CGXAutoScrollPlugin", "CGXCellTipPlugin",
                                                 "CGXGridIntelliMousePlugin"}));
    ASSERT_FALSE(view.GetPlugins().empty());
    EXPECT_EQ(view.GetAutoScrollPlugin(), view.GetPlugins().front().get());

    // Application-wide: each component in its member of the library state, in the order the
    // library took them into its list (a component that needs another brings it along).
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    const std::vector<std::pair<const void*, const char*>> members = {
        {state.m_pPrintDeviceImp, "print device"},
        {state.m_pStyleCompareSubsetImp, "style compare"},
        {state.m_pStyleSerializeImp, "style serialize"},
        {state.m_pQZ5CompatibleImp, "older style records"},
        {state.m_pProfileImp, "profile"},
        {state.m_pDocSerializeImp, "doc serialize"},
        {state.m_pSpanCellPoolImp, "span-cell pool"},
        {state.m_pDelayedRangePoolImp, "delayed-range pool"},
        {state.m_pParamCopyOperatorImp, "param copy"},
        {state.m_pDrawRotatedTextImp, "rotated text"},
        {state.m_pNumberFormattingImp, "number formatting"},
        {state.m_pDateTimeImp, "date and time"},
        {state.m_pSortMoveDataImp, "sort move"},
        {state.m_pDataCopyMoveCellsImp, "data copy move"},
        {state.m_pLongOperationImp, "long operation"},
        {state.m_pCoveredCellPoolImp, "covered-cell pool"},
    };
    std::vector<std::string> installed;
    for (const auto& o : state.m_ownedObjects) {
        for (const auto& [member, name] : members)
            if (member == o.get())
                installed.push_back(name);
    }
    std::vector<std::string> expected;
    for (const auto& m : members) expected.push_back(m.second);
    EXPECT_EQ(installed, expected);
    // Dates go through the automation date type: it is installed before the component without.
    EXPECT_NE(dynamic_cast<CGXOleDateTimeImp*>(state.m_pDateTimeImp), nullptr);
    EXPECT_EQ(state.m_nSettings[0], 1);
    EXPECT_EQ(state.m_nSettings[1], 2);
    EXPECT_EQ(state.m_nSettings[2], 1);

    // The names of the 37 control ids and of the user attributes, the stand-alone controls'
    // cells by their ids, their window classes, the properties' "Current Cell." choice.
    std::vector<unsigned> ids;
    for (const auto& [id, name] : view.GetStylesMap()->GetControlNames()) ids.push_back(id);
    EXPECT_EQ(ids,
              (std::vector<unsigned>{
                  20128, 20130, 20131, 20132, 20136, 20137, 52512, 52513, 52514, 52515,
                  52516, 52517, 52518, 52519, 52520, 52521, 52522, 52523, 52524, 52525,
                  52526, 52527, 52528, 52529, 52531, 52532, 52534, 52535, 52536, 52537,
                  52539, 52540, 52541, 52542, 52543, 52544, 52545, 61452}));  // the last one the
                                                                              // editor's own
    const auto& attributes = view.GetStylesMap()->GetUserAttributeEntries();
    for (unsigned id : {51011u, 51012u, 51013u, 52570u, 51022u, 52792u, 51034u, 51045u, 52571u})
        EXPECT_TRUE(attributes.count(static_cast<std::uint16_t>(id))) << id;
    EXPECT_EQ(attributes.at(52792).style->GetChoiceList(), "No ellipse\nDotted....\nPound###");
    EXPECT_STREQ(view.GetRegisteredControl(52543)->GetControlClass().name, "CGXDateTimeCtrl");
    EXPECT_STREQ(view.GetRegisteredControl(52544)->GetControlClass().name, "CGXDateTimeCtrl");
    EXPECT_STREQ(view.GetRegisteredControl(52545)->GetControlClass().name, "CGXCurrencyEdit");
    EXPECT_STREQ(view.GetRegisteredControl(52539)->GetControlClass().name, "CGXTabbedComboBoxWnd");
    // The preview needs a record-browsing grid: the node grid gets its default control.
    EXPECT_EQ(view.GetRegisteredControl(20132), view.GetRegisteredControl(0));
    for (const char* name : {"CGXGridWnd", "CGXTabWnd", "CGXTabBeam"})
        EXPECT_TRUE(GXGetClassInfo(name)) << name;
    EXPECT_TRUE(view.GetProperties()->m_userProperties.count(51005));

    // The formula engine: the default worksheet functions, and a formula sheet made by name.
    EXPECT_NE(formula::GXGetEngineState().WorksheetFunctions(), nullptr);
    const fw::RuntimeClass* sheet = fw::RuntimeClass::FromName("CGXFormulaSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->CreateObject(), nullptr);
}

// --- the mouse in Tessaly's grids ----------------------------------------------------------

void Wheel(fw::Window& w, int delta, QPoint at) {
    QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

// The pointer moved over a window with no button held.
void Hover(fw::Window& w, QPoint at) {
    QMouseEvent e(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

QPoint Centre(CGXGridCore& grid, ROWCOL row, ROWCOL col) {
    const fw::Rect r = grid.CalcRectFromRowCol(row, col);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class GridMouse : public TessalyFixture {
protected:
    void SetUp() override {
        QApplication::setWheelScrollLines(3);
        GXGetWheelScrollLines(true);
        Start();
        // Ten nodes in a window lower than their rows: the grid has rows to scroll to.
        for (int n = 2; n <= 11; ++n) AddDocNode(AddSimNode(n, false));
        View().RebuildGrid();
        Frame().MoveWindow({0, 0, 900, 300});
        QApplication::processEvents();
    }
    // Opens the vPort table, runs `drive` on it and cancels it.
    void RunVPortTable(const std::function<void(CVPorts&, CGridWnd&)>& drive) {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            CVPorts* dlg = ShownDialog<CVPorts>();
            ASSERT_NE(dlg, nullptr);
            drive(*dlg, *dlg->Grid());
            driven = true;
            fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
            QTest::mouseClick(dlg->GetDlgItem(fw::IDCANCEL)->focusProxy(), Qt::LeftButton);
        });
        Frame().ExecuteCommand(ID_EDIT_VPORTS);
        EXPECT_TRUE(driven);
    }
    os::FakeClock clock_{100000};
};

TEST_F(GridMouse, TheWheelScrollsTheNodeGridAndTheVPortTable) {
    CTessalyView& view = View();
    const ROWCOL top = view.GetTopRow();
    Wheel(view, -120, Centre(view, top + 1, 3));
    EXPECT_EQ(view.GetTopRow(), top + 3);
    Wheel(view, 120, Centre(view, top + 4, 3));
    EXPECT_EQ(view.GetTopRow(), top);

    RunVPortTable([](CVPorts&, CGridWnd& grid) {
        const ROWCOL first = grid.GetTopRow();
        Wheel(grid, -240, Centre(grid, first, 2));  // two notches
        EXPECT_EQ(grid.GetTopRow(), first + 6);
    });
}

TEST_F(GridMouse, TheWheelButtonPansTowardThePointer) {
    CTessalyView& view = View();
    const ROWCOL top = view.GetTopRow();
    const QPoint at = Centre(view, top + 1, 3);
    QCursor::setPos(view.mapToGlobal(at));
    QTest::mousePress(&view, Qt::MiddleButton, Qt::NoModifier, at);
    ASSERT_FALSE(view.GetPlugins().empty());
    auto* pan = dynamic_cast<CGXIntelliMousePlugin*>(view.GetPlugins().back().get());
    ASSERT_NE(pan, nullptr);
    ASSERT_TRUE(pan->IsPanning());
    // 30 pixels below the origin: one line per step, a step every 600 / 10 ms.
    QCursor::setPos(pan->GetOrigin().x, pan->GetOrigin().y + 30);
    clock_.Advance(1000);
    view.SendMessage(fw::WM_TIMER, GX_PAN_TIMER);
    EXPECT_EQ(pan->GetDirection(), 3);
    EXPECT_EQ(view.GetTopRow(), top + 1);
    view.SendMessage(fw::WM_TIMER, GX_PAN_TIMER);  // within the step interval: no step
    EXPECT_EQ(view.GetTopRow(), top + 1);
    clock_.Advance(60);
    view.SendMessage(fw::WM_TIMER, GX_PAN_TIMER);
    EXPECT_EQ(view.GetTopRow(), top + 2);
    // Released after the pointer moved: panning ends.
    QTest::mouseRelease(&view, Qt::MiddleButton, Qt::NoModifier, at);
    EXPECT_FALSE(pan->IsPanning());
}

TEST_F(GridMouse, ADragPastTheBottomEdgeScrollsAndExtendsTheSelection) {
    CTessalyView& view = View();
    const ROWCOL top = view.GetTopRow();
    const ROWCOL lastVisible = view.GetLastVisibleRow();
    const QPoint press = Centre(view, top + 1, 3);
    QCursor::setPos(view.mapToGlobal(press));
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_NE(view.GetAutoScrollPlugin(), nullptr);
    // Held 40 pixels below the window, for a while.
    const QPoint below(press.x(), view.height() + 40);
    QCursor::setPos(view.mapToGlobal(below));
    QTest::mouseMove(&view, below);
    for (int tick = 0; tick < 20; ++tick) {
        clock_.Advance(100);
        view.SendMessage(fw::WM_TIMER, GX_AUTOSCROLL_TIMER);
    }
    EXPECT_TRUE(view.GetAutoScrollPlugin()->IsRunning());
    EXPECT_GT(view.GetTopRow(), top);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_FALSE(view.GetAutoScrollPlugin()->IsRunning());
    CGXRangeList selected;
    ASSERT_TRUE(view.CopyRangeList(selected, false));
    ASSERT_FALSE(selected.IsEmpty());
    EXPECT_GT(selected.GetTail().bottom, lastVisible);
    EXPECT_LE(selected.GetTail().top, top + 1);  // the pressed node's rows
}

TEST_F(GridMouse, RestingOnACellTooSmallForItsTextShowsTheWholeText) {
    // The vPort table's cells do not wrap their text: a column too narrow for its title
    // shows the whole title in a tip once the mouse rests on it.
    RunVPortTable([](CVPorts& dlg, CGridWnd& grid) {
        grid.SetColWidth(kVPortChannels, kVPortChannels, 40);
        grid.UpdateWindow();
        const QPoint at = Centre(grid, 0, kVPortChannels);
        Hover(grid, at);
        CGXCellTipPlugin* tips = nullptr;
        for (const auto& p : grid.GetPlugins())
            if (auto* t = dynamic_cast<CGXCellTipPlugin*>(p.get()))
                tips = t;
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->GetShownTip(), nullptr);  // not before the delay
        grid.SendMessage(fw::WM_TIMER, GX_CELLTIP_TIMER);
        CGXCellTipWnd* tip = tips->GetShownTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->GetTipText(), "EDMX Channels");
        const fw::Rect cell = grid.ClientToScreen(grid.CalcRectFromRowCol(0, kVPortChannels));
        EXPECT_LE(std::abs(tip->GetWindowRect().left - cell.left), 2);
        EXPECT_GT(tip->GetWindowRect().Width(), cell.Width());

        // The dialog with the tip over it, as the user sees it.
        tip->UpdateWindow();
        QImage shot = dlg.grab().toImage();
        {
            QPainter p(&shot);
            p.drawImage(tip->mapToGlobal(QPoint(0, 0)) - dlg.mapToGlobal(QPoint(0, 0)),
                        tip->grab().toImage());
        }
        QDir().mkpath(SCREENSHOT_DIR);
        shot.save(SCREENSHOT_DIR "/tessaly_vport_celltip.png");

        // Another cell puts it away at once.
        Hover(grid, Centre(grid, 2, kVPortDd));
        EXPECT_EQ(tips->GetShownTip(), nullptr);
    });
}

}  // namespace
}  // namespace tessaly::test
