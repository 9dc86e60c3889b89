// The grid as a view in a frame: the Edit and print commands reach the grid through the frame's
// routing, and their items are enabled exactly when the grid can do them.
#include "framework/app/Application.h"
#include "framework/base/CommandIds.h"
#include "framework/docview/Document.h"
#include "framework/docview/FrameWnd.h"
#include "grid/core/CGXGridView.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXSplitterPanes.h"
#include "grid/core/tests/GridFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <array>

#include <string>
#include <vector>

namespace {

// Tests a grid view inside a frame window. Fake clipboard, undo and find features write into
// g_calls whatever the frame's command routing reaches, and their answers decide which Edit items
// are enabled. The fixture restarts the library for every test and builds a frame holding one view
// on a document, sized to 10 rows by 4 columns. Further tests drive the view with Qt mouse and key
// events, check the document's modified flag with hints on and off, and check how the scroll-bar
// modes depend on a splitter or a registered container class. Each test clears g_calls before a
// command and compares the whole list, so a call counts only when it is the only one recorded.
std::vector<std::string> g_calls;

// CanCopy, CanCut and CanPaste all return can, so clearing that one flag disables the three items
// at once. Only Copy, Cut and Paste leave a record; the other methods return true silently.
class ViewFakeCutPaste : public CGXAbstractGridCutPasteImp {
public:
    bool can = true;
    bool CanCopy(CGXGridCore*) override { return can; }
    bool Copy(CGXGridCore*) override { return Note("copy"); }
    bool CopyRangeList(CGXGridCore*, const CGXRangeList&) override { return true; }
    bool CopyTextToClipboard(CGXGridCore*, const CGXRangeList&) override { return true; }
    bool CopyStylesToClipboard(CGXGridCore*, const CGXRangeList&) override { return true; }
    bool CanCut(CGXGridCore*) override { return can; }
    bool Cut(CGXGridCore*) override { return Note("cut"); }
    bool CutRangeList(CGXGridCore*, const CGXRangeList&, bool) override { return true; }
    bool CanPaste(CGXGridCore*) override { return can; }
    bool HasClipboardData(CGXGridCore*) override { return true; }
    bool Paste(CGXGridCore*) override { return Note("paste"); }
    bool PasteDirect(CGXGridCore*, const CGXRange&) override { return true; }
    bool PasteFromClipboard(CGXGridCore*, const CGXRange&) override { return true; }
    bool ConfirmPasteSize(CGXGridCore*) override { return true; }
    // Returns true so the routed command reports that it was handled. It is static so that
    // FakeUndo and FakeFind write into the same log.
    static bool Note(const char* what) {
        g_calls.emplace_back(what);
        return true;
    }
};

// Only Undo and Redo leave a record. Enabling follows GetUndoText and GetRedoText, which read the
// grid's own undo and redo lists rather than any state kept in this fake.
class FakeUndo : public CGXAbstractCommandFactory {
public:
    void AddCommand(CGXGridCore*, std::unique_ptr<CGXCommand>, int) override {}
    void RemoveCommand(CGXGridCore*, int) override {}
    bool Undo(CGXGridCore*) override { return ViewFakeCutPaste::Note("undo"); }
    bool Redo(CGXGridCore*) override { return ViewFakeCutPaste::Note("redo"); }
    bool BeginTrans(CGXGridCore*, const char*) override { return true; }
    void CommitTrans(CGXGridCore*) override {}
    void Rollback(CGXGridCore*) override {}
    // Possible with a command in the list or, for undo, while the current cell is being edited.
    bool GetUndoText(CGXGridCore* grid, fw::CmdUI*) override {
        return editing || !grid->GetParam()->GetUndoList().empty();
    }
    bool GetRedoText(CGXGridCore* grid, fw::CmdUI*) override {
        return !grid->GetParam()->GetRedoList().empty();
    }
    bool editing = false;
};

// ShowDialog records "find" or "replace" depending on findOnly, and FindNext records "repeat". No
// other method records anything.
class FakeFind : public CGXAbstractGridFindReplaceImp {
public:
    void ShowDialog(CGXGridCore*, bool findOnly) override {
        ViewFakeCutPaste::Note(findOnly ? "find" : "replace");
    }
    bool Find(CGXGridCore*, const std::string&, bool, bool) override { return false; }
    bool FindFrom(CGXGridCore*, ROWCOL, ROWCOL, bool) override { return false; }
    bool FindNext(CGXGridCore*, bool) override {
        ViewFakeCutPaste::Note("repeat");
        return true;
    }
    void Replace(CGXGridCore*, const std::string&, bool, bool, const std::string&) override {}
    void ReplaceAll(CGXGridCore*, const std::string&, const std::string&, bool) override {}
    void OnDialogNotify(CGXGridCore*, void*) override {}
};

class GridViewInFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // Terminating before initialising means each test starts from a fresh library state,
        // whatever an earlier test left behind.
        GXTerminateLibrary();
        GXInitWithControlFactory();
        g_calls.clear();
        frame_ = std::make_unique<fw::FrameWnd>();
        ASSERT_TRUE(frame_->LoadFrame("Grid", fw::WS_OVERLAPPEDWINDOW));
        view_ = static_cast<CGXGridView*>(frame_->SetView(std::make_unique<CGXGridView>()));
        view_->SetDocument(&doc_);
        frame_->InitialUpdateFrame(&doc_, true);
        view_->SetRowCount(10, 0);
        view_->SetColCount(4, 0);
        // Lets pending Qt events run before the test body starts.
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The view, which the frame owns, is detached from doc_ before the frame destroys it.
        view_->SetDocument(nullptr);
        frame_.reset();
        GXTerminateLibrary();
    }
    // A command whose state no handler sets comes back as an empty optional, which counts as
    // disabled.
    bool Enabled(unsigned id) { return frame_->QueryCommandState(id).enabled().value_or(false); }

    fw::Document doc_;
    std::unique_ptr<fw::FrameWnd> frame_;
    CGXGridView* view_ = nullptr;
};

// These ten Edit and File commands must all be disabled while the view has no feature objects
// installed.
const unsigned kCommands[] = {fw::ID_EDIT_COPY,         fw::ID_EDIT_CUT,    fw::ID_EDIT_PASTE,
                              fw::ID_EDIT_UNDO,         fw::ID_EDIT_REDO,   fw::ID_EDIT_FIND,
                              fw::ID_EDIT_REPLACE,      fw::ID_EDIT_REPEAT, fw::ID_FILE_PRINT,
                              fw::ID_FILE_PRINT_PREVIEW};

TEST_F(GridViewInFrame, CommandsOfAbsentFeaturesAreDisabled) {
    ASSERT_TRUE(view_->IsInitialized());
    EXPECT_EQ(view_->CGXGridCore::GetDocument(), &doc_);
    // A view that was never given a splitter reports none.
    EXPECT_EQ(view_->GetParentDynamicSplitter(), nullptr);
    for (unsigned id : kCommands) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
    }
}

TEST_F(GridViewInFrame, EditCommandsAreRoutedToTheGridWithTheirStates) {
    // AddOwnedObject gives ownership to the view and returns the raw pointer. That pointer stays
    // usable later in the test for changing the fake's answers.
    auto* cutPaste =
        static_cast<ViewFakeCutPaste*>(view_->AddOwnedObject(std::make_unique<ViewFakeCutPaste>()));
    view_->SetFeatureSlot(27, cutPaste);
    auto* undo = static_cast<FakeUndo*>(view_->AddOwnedObject(std::make_unique<FakeUndo>()));
    view_->SetFeatureSlot(9, undo);
    view_->SetFeatureSlot(14, view_->AddOwnedObject(std::make_unique<FakeFind>()));
    struct Case {
        unsigned id;
        const char* call;
    };
    // For each command the item must be enabled, executing it must succeed, and the log must then
    // hold exactly that one call.
    for (const Case& c :
         {Case{fw::ID_EDIT_COPY, "copy"}, Case{fw::ID_EDIT_CUT, "cut"},
          Case{fw::ID_EDIT_PASTE, "paste"}, Case{fw::ID_EDIT_FIND, "find"},
          Case{fw::ID_EDIT_REPLACE, "replace"}, Case{fw::ID_EDIT_REPEAT, "repeat"}}) {
        SCOPED_TRACE(c.call);
        EXPECT_TRUE(Enabled(c.id));
        g_calls.clear();
        EXPECT_TRUE(frame_->ExecuteCommand(c.id));
        EXPECT_EQ(g_calls, std::vector<std::string>{c.call});
    }
    // The clipboard feature says what is possible now.
    cutPaste->can = false;
    EXPECT_FALSE(Enabled(fw::ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(fw::ID_EDIT_PASTE));
    // Undo and redo are possible when the undo feature says so.
    EXPECT_FALSE(Enabled(fw::ID_EDIT_UNDO));
    undo->editing = true;
    EXPECT_TRUE(Enabled(fw::ID_EDIT_UNDO));
    undo->editing = false;
    // With a command in the undo list, undo is enabled even though editing is false. The redo list
    // is still empty, so redo stays disabled.
    view_->GetParam()->GetUndoList().push_back(std::make_unique<CGXCommand>());
    EXPECT_TRUE(Enabled(fw::ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(fw::ID_EDIT_REDO));
    g_calls.clear();
    // Executing undo must reach FakeUndo::Undo and nothing else.
    frame_->ExecuteCommand(fw::ID_EDIT_UNDO);
    EXPECT_EQ(g_calls, std::vector<std::string>{"undo"});
}

TEST_F(GridViewInFrame, KeysAndClicksReachTheCoreThroughTheView) {
    // The click goes to the centre of the cell's rectangle. For a rectangle from x 100 to x 160,
    // the click lands at x 130.
    const fw::Rect r = view_->CalcRectFromRowCol(3, 2);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(view_->GetCurrentCell(row, col));
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(col, 2u);
    // Down moves the current cell from row 3 to row 4, and Right moves it from column 2 to column
    // 3, giving (4, 3).
    QTest::keyClick(view_, Qt::Key_Down);
    QTest::keyClick(view_, Qt::Key_Right);
    view_->GetCurrentCell(row, col);
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(col, 3u);
    // The library messages of the current-cell helpers answer as a view's do.
    EXPECT_EQ(view_->SendMessage(WM_GX_NEEDCHANGETAB), 1);
    EXPECT_EQ(view_->SendMessage(WM_GX_CHANGEDTAB), 0);
}

TEST_F(GridViewInFrame, ChangesMarkTheDocumentModifiedWhileHintsAreOn) {
    const fw::Rect r = view_->CalcRectFromRowCol(3, 2);
    doc_.SetModifiedFlag(false);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_FALSE(doc_.IsModified());  // moving the current cell changes nothing
    QTest::keyClick(view_, Qt::Key_7);
    EXPECT_TRUE(doc_.IsModified());
    QTest::keyClick(view_, Qt::Key_Escape);
    // Without hints the grid leaves the document's flag to its owner.
    view_->EnableHints(false);
    doc_.SetModifiedFlag(false);
    view_->InsertRows(2, 1);
    QTest::keyClick(view_, Qt::Key_8);
    EXPECT_FALSE(doc_.IsModified());
    view_->EnableHints(true);
    view_->InsertRows(2, 1);
    EXPECT_TRUE(doc_.IsModified());
}

// A splitter of one row of two panes.
class TwoPanes : public CGXSplitterPanes {
public:
    int GetRowCount() const override { return 1; }
    int GetColumnCount() const override { return 2; }
    // Any row other than 0, or any column outside 0 and 1, returns nullptr. Both pointers stay
    // nullptr until the test fills them.
    fw::Window* GetPane(int row, int col) const override {
        return row == 0 && col >= 0 && col < 2 ? panes[static_cast<std::size_t>(col)] : nullptr;
    }
    std::array<fw::Window*, 2> panes{};
};

TEST_F(GridViewInFrame, ASecondPaneOfASplitterStartsWhereTheFirstStandsWithSharedBars) {
    // A view outside a splitter and container shows its own bars when the grid does not fit.
    EXPECT_EQ(view_->GetScrollBarMode(1), gxnAutomatic | gxnEnhanced);
    EXPECT_EQ(view_->GetScrollBarMode(0), gxnAutomatic | gxnEnhanced);
    // The grid is enlarged to 100 by 40 and scrolled to top row 30 and left column 12, which are
    // the values the second pane must take over.
    view_->SetRowCount(100, 0);
    view_->SetColCount(40, 0);
    view_->SetTopRow(30);
    view_->SetLeftCol(12);
    TwoPanes splitter;
    splitter.panes[0] = view_;
    view_->SetSplitterPane(&splitter, 0, 0);

    auto frame = std::make_unique<fw::FrameWnd>();
    ASSERT_TRUE(frame->LoadFrame("Second pane", fw::WS_OVERLAPPEDWINDOW));
    auto* second = static_cast<CGXGridView*>(frame->SetView(std::make_unique<CGXGridView>()));
    second->SetParam(view_->GetParam(), false);  // the panes show one grid
    second->SetDocument(&doc_);
    splitter.panes[1] = second;
    second->SetSplitterPane(&splitter, 0, 1);
    // The initial update runs only after the second pane has been placed in the splitter, so it
    // starts from the first pane's position with shared bars.
    frame->InitialUpdateFrame(&doc_, true);
    EXPECT_EQ(second->GetParentDynamicSplitter(), &splitter);
    EXPECT_EQ(second->GetTopRow(), 30u);
    EXPECT_EQ(second->GetLeftCol(), 12u);
    EXPECT_EQ(second->GetScrollBarMode(1), gxnShared | gxnEnhanced);
    EXPECT_EQ(second->GetScrollBarMode(0), gxnShared | gxnEnhanced);

    // Both panes are detached from the local splitter, and the second view from doc_, before the
    // splitter and the second frame go out of scope.
    second->SetSplitterPane(nullptr);
    view_->SetSplitterPane(nullptr);
    second->SetDocument(nullptr);
    frame.reset();
}

// A window class that holds grids and serves their scroll bars (as a tab window does).
class GridContainer : public fw::Window {};

TEST_F(GridViewInFrame, AGridWindowInAContainerLeavesItsBarsToTheContainer) {
    // Registering the class is what makes a grid created as a child of GridContainer leave its
    // bars to the container.
    GXGetLibraryState().RegisterContainerClass(GXWndClassOf<GridContainer>("GridContainer"));
    GridContainer container;
    container.Create(nullptr, {0, 0, 300, 200}, 0, fw::WS_VISIBLE);
    struct Case {
        QWidget* parent;
        fw::DWORD style;
        int vertical, horizontal;
    };
    // Inside the container both bars are shared. On its own with WS_VSCROLL, a grid gets only an
    // automatic vertical bar, and with no scroll style it gets neither bar.
    const Case cases[] = {
        {&container, fw::WS_CHILD | fw::WS_VISIBLE, gxnShared | gxnEnhanced,
         gxnShared | gxnEnhanced},
        {nullptr, fw::WS_VISIBLE | fw::WS_VSCROLL, gxnAutomatic | gxnEnhanced, 0},
        {nullptr, fw::WS_VISIBLE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent ? "in the container" : "on its own");
        CGXGridWnd grid;
        grid.Create(c.parent, {0, 0, 200, 150}, 0, c.style);
        grid.Initialize();
        EXPECT_EQ(grid.GetScrollBarMode(1), c.vertical);
        EXPECT_EQ(grid.GetScrollBarMode(0), c.horizontal);
    }
}

TEST_F(GridViewInFrame, TheActiveViewIsTheMainFramesOrThatOfItsChildFrameWithTheFocus) {
    fw::Application app("grid");
    // With frame_ as the main window, the active view is the view that frame holds.
    app.SetMainWnd(frame_.get());
    EXPECT_EQ(GXGetActiveView(), view_);
    // A main frame without a view of its own shows its views in child frames.
    fw::FrameWnd main;
    ASSERT_TRUE(main.LoadFrame("Main", fw::WS_OVERLAPPEDWINDOW));
    main.show();
    app.SetMainWnd(&main);
    fw::FrameWnd child;
    ASSERT_TRUE(child.LoadFrame("Child", fw::WS_CHILD | fw::WS_VISIBLE, &main));
    auto* inChild = static_cast<CGXGridView*>(child.SetView(std::make_unique<CGXGridView>()));
    fw::Document doc;
    inChild->SetDocument(&doc);
    child.InitialUpdateFrame(&doc, true);
    EXPECT_EQ(GXGetActiveView(), nullptr);  // nothing in it has the focus yet
    // The main frame is activated and the child's view is given focus. processEvents then delivers
    // the focus change before the active view is read again.
    QApplication::setActiveWindow(&main);
    inChild->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(GXGetActiveView(), inChild);
    // The child's view and the application's main window are cleared before the local frames,
    // document and application are destroyed.
    inChild->SetDocument(nullptr);
    app.SetMainWnd(nullptr);
}

}  // namespace
