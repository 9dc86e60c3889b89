/*
 * Tests the grid library's start-up and shut-down through GXInitLibrary and GXTerminateLibrary,
 * checking what each leaves in the shared GX_LIBRARY_STATE that GXGetLibraryState returns. A
 * recording factory logs each call the library makes into it. It also counts live objects through
 * a shared integer, so a test can see when the library deletes the factory and the component it
 * installed. Before each test the fixture points the clipboard-format file at a per-process
 * temporary path and terminates the library. On tear-down it terminates again, removes bitmap
 * resources and resets system colours, so every test starts uninitialised whatever the previous
 * one left behind.
 */
#include "framework/persist/Clipboard.h"
#include "framework/persist/StringTable.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXNumberFormattingImp.h"
#include "grid/core/CGXSysColorCache.h"
#include "grid/core/GXBitmapResources.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/tests/GridTestDib.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keeps its lifetime in the integer it is given: construction adds one and destruction subtracts
// one, so a count back at zero shows every instance handed to the library was deleted. The integer
// must outlive the object.
struct Tracker : CGXOwnedObject {
    explicit Tracker(int* alive) : alive_(alive) { ++*alive_; }
    ~Tracker() override { --*alive_; }
    int* alive_;
};

// A factory that records what the library asks of it.
struct TestFactory : CGXAbstractControlFactory {
    // The factory is counted in the same integer as the Tracker it installs, so a count of 2 after
    // one start-up means the factory plus its component.
    TestFactory(int* alive, std::vector<std::string>* log) : alive_(alive), log_(log) { ++*alive_; }
    ~TestFactory() override { --*alive_; }
    std::unique_ptr<CGXControl> CreateControlById(unsigned, CGXGridCore&) override {
        return nullptr;
    }
    void InstallGridComponents(CGXGridCore&) override {}
    // Installs the number formatting and gives the library state a Tracker to own. The log entry
    // lets tests check that this step runs before window classes are registered.
    void InstallApplicationComponents() override {
        log_->push_back("components");
        InstallNumberFormattingImp();
        GXGetLibraryState().AddOwnedObject(std::make_unique<Tracker>(alive_));
    }
    void RegisterWindowClasses() override {
        // The controls' classes come before the library's own.
        log_->push_back(GXGetClassInfo("GXWND") ? "classes late" : "classes");
        // A class of the factory's own, so StartUpFillsTheState can confirm that classes
        // registered by the factory exist beside the library's.
        GXRegisterWndClass("GXTESTCONTROL", GX_CS_DBLCLKS);
    }
    int* alive_;
    std::vector<std::string>* log_;
};

class LibraryTest : public ::testing::Test {
protected:
    // The process id in the file name keeps parallel test processes apart. Terminating first makes
    // each test independent of order, because an earlier test may have left the library started.
    void SetUp() override {
        file_ = std::filesystem::temp_directory_path() /
                ("grid_clipformats_" + std::to_string(::getpid()));
        fw::SetClipboardFormatFile(file_);
        GXTerminateLibrary();
    }
    // Also undoes the bitmap resource and system colour changes that
    // SystemColourCacheAndItsBitmaps makes, so later tests see the defaults.
    void TearDown() override {
        GXTerminateLibrary();
        fw::SetClipboardFormatFile({});
        std::filesystem::remove(file_);
        GXRemoveBitmapResources();
        fw::ResetSysColors();
    }
    std::filesystem::path file_;
    // Live count of the factories and Trackers built with it; it starts at zero.
    int alive_ = 0;
    std::vector<std::string> log_;
};

TEST_F(LibraryTest, StartUpFillsTheState) {
    const GX_LIBRARY_STATE& state = GXGetLibraryState();
    EXPECT_FALSE(state.m_bInitDone);
    fw::SetString(20156, "Alles ersetzen");  // the program's own text wins
    // Start-up is checked for its init flag, the order of factory calls, the clipboard format, the
    // text table, window classes and platform flags.
    GXInitLibrary(std::make_unique<TestFactory>(&alive_, &log_));

    EXPECT_TRUE(state.m_bInitDone);
    EXPECT_EQ(log_, (std::vector<std::string>{"components", "classes"}));
    EXPECT_EQ(alive_, 2);  // the factory and the component it installed
    EXPECT_NE(state.m_pNumberFormattingImp, nullptr);

    char name[32];
    // The expected clipboard format name embeds the module instance as eight hex digits, so the
    // name differs for each module instance.
    std::snprintf(name, sizeof name, "Grid Styles %08x", GXGetModuleInstance());
    EXPECT_GE(state.m_nClipboardFormat, fw::kFirstPrivateFormat);
    EXPECT_EQ(fw::GetClipboardFormatName(state.m_nClipboardFormat), name);

    EXPECT_EQ(GXLibraryText(20139), "Redoing %1 ...");
    EXPECT_EQ(GXLibraryText(20162), "Move Rows");
    EXPECT_EQ(GXLibraryText(20179), "Move");
    EXPECT_EQ(GXLibraryText(20156), "Alles ersetzen");
    // An id with no string yields an empty text rather than failing.
    EXPECT_EQ(GXLibraryText(1), "");
    EXPECT_EQ(state.m_strProcessing, "Processing...");
    EXPECT_EQ(state.m_strAbortOperation, "Do you want to abort the operation?");

    unsigned style = 0;
    ASSERT_TRUE(GXGetClassInfo("GXWND", &style));
    EXPECT_EQ(style, 0x400Bu);
    ASSERT_TRUE(GXGetClassInfo("GXNDBLCLKSWND", &style));
    EXPECT_EQ(style, 0x4003u);
    ASSERT_TRUE(GXGetClassInfo("GxMdiFrame", &style));
    EXPECT_EQ(style, 0x4008u);
    EXPECT_TRUE(GXGetClassInfo("GXEDIT"));
    EXPECT_TRUE(GXGetClassInfo("GXTESTCONTROL"));
    // The popup class name is read from the state rather than fixed, and that class must carry
    // GX_CS_SAVEBITS.
    ASSERT_TRUE(GXGetClassInfo(state.m_strPopupClass, &style));
    EXPECT_EQ(style, GX_CS_SAVEBITS);

    EXPECT_TRUE(state.m_bWin4);
    EXPECT_FALSE(state.m_bWin32s);
    EXPECT_EQ(state.m_nVersion >> 8, 5u);
    // Restores the string, because the fixture does not reset the string table and later tests
    // would otherwise see the German text.
    fw::SetString(20156, "Replace All");
}

// A second start-up deletes the first factory but keeps what that factory installed, keeps the
// clipboard format, does not re-register the library's classes, and leaves activation suppression
// as it was set.
TEST_F(LibraryTest, StartingTwiceReplacesTheFactoryOnly) {
    int firstAlive = 0;
    GXInitLibrary(std::make_unique<TestFactory>(&firstAlive, &log_));
    const unsigned format = GXGetLibraryState().m_nClipboardFormat;
    GXSetActivationSuppressed(true);
    GXInitLibrary(std::make_unique<TestFactory>(&alive_, &log_));
    EXPECT_EQ(firstAlive, 1);  // its factory is gone, its component stays
    EXPECT_EQ(GXGetLibraryState().m_nClipboardFormat, format);
    EXPECT_EQ(log_.back(), "classes late");  // the library's classes exist: not registered again
    // Registering an existing class name fails, which confirms GXWND is still registered from the
    // first start.
    EXPECT_FALSE(GXRegisterWndClass("GXWND", 0));
    EXPECT_TRUE(GXIsActivationSuppressed());
    // Cleared by hand, since the fixture does not reset this flag and later tests would inherit
    // it.
    GXSetActivationSuppressed(false);
}

// A second start-up deletes the components the first one held beside the factory (a tab
// window's interface among them): no grid initialised afterwards reports to a tab window that
// belonged to the first start.
TEST_F(LibraryTest, StartingAgainDropsTheTabWindowInterfaceAndTheOtherComponents) {
    GXInitLibrary(std::make_unique<TestFactory>(&alive_, &log_));
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    int tabs = 0, second = 0, third = 0;
    // Each slot gets a Tracker with its own counter, so the deletion of each one by the second
    // start-up shows separately.
    state.m_pTabWndInt = std::make_unique<Tracker>(&tabs);
    state.m_pOwnedComponent2 = std::make_unique<Tracker>(&second);
    state.m_pOwnedComponent3 = std::make_unique<Tracker>(&third);
    GXInitLibrary(std::make_unique<TestFactory>(&alive_, &log_));
    EXPECT_EQ(tabs, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(state.m_pTabWndInt, nullptr);
    // The accessor also returns null, so code that reads the interface through GetTabWndInterface
    // sees no window left from the first start.
    EXPECT_EQ(state.GetTabWndInterface(), nullptr);
}

TEST_F(LibraryTest, ShutDownFreesEverything) {
    GXInitLibrary(std::make_unique<TestFactory>(&alive_, &log_));
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    int grid = 0;
    // The grid pointer is only compared here, never dereferenced, so any distinct address serves.
    state.RegisterGridObject(&alive_, reinterpret_cast<CGXGridCore*>(&grid));
    EXPECT_EQ(state.FindGridOfObject(&alive_), reinterpret_cast<CGXGridCore*>(&grid));
    GXTerminateLibrary();
    // Zero means both the factory and the Tracker it installed were deleted.
    EXPECT_EQ(alive_, 0);
    EXPECT_FALSE(state.m_bInitDone);
    EXPECT_EQ(state.m_pNumberFormattingImp, nullptr);
    EXPECT_EQ(state.m_pControlFactory, nullptr);
    EXPECT_TRUE(state.m_ownedObjects.empty());
    EXPECT_EQ(state.FindGridOfObject(&alive_), nullptr);
    // Termination also unregisters the library's window classes.
    EXPECT_FALSE(GXGetClassInfo("GXWND"));
    // And it starts again.
    GXInitLibrary(std::make_unique<TestFactory>(&alive_, &log_));
    EXPECT_TRUE(state.m_bInitDone);
    // The restart builds a new factory and component, giving the count of 2 again.
    EXPECT_EQ(alive_, 2);
}

// Object a is registered as grid1, grid2, grid1 and b only with grid2. The lookup returns grid1
// first, and grid2 once grid1 is removed. Removing grid2 as well empties the lists of a and b, and
// the map drops both.
TEST_F(LibraryTest, SharedObjectsAndTheirGrids) {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    int a = 0, b = 0, g1 = 0, g2 = 0;
    auto* grid1 = reinterpret_cast<CGXGridCore*>(&g1);
    auto* grid2 = reinterpret_cast<CGXGridCore*>(&g2);
    state.RegisterGridObject(&a, grid1);
    state.RegisterGridObject(&a, grid2);
    state.RegisterGridObject(&a, grid1);
    state.RegisterGridObject(&b, grid2);
    EXPECT_EQ(state.FindGridOfObject(&a), grid1);
    state.RemoveGrid(grid1);
    EXPECT_EQ(state.FindGridOfObject(&a), grid2);
    state.RemoveGrid(grid2);
    EXPECT_TRUE(state.m_gridsOfObject.empty());  // emptied lists are dropped
}

TEST_F(LibraryTest, SystemColourCacheAndItsBitmaps) {
    // The button-face colour is set before start-up so that the cache built during GXInitLibrary
    // picks it up.
    fw::SetSysColor(fw::COLOR_BTNFACE, fw::Rgb(255, 0, 0));
    const auto dib = gridtest::MakeDib24(
        3, 1, {fw::Rgb(192, 192, 192), fw::Rgb(128, 128, 128), fw::Rgb(1, 2, 3)});
    // Registered before GXInitLibrary, so the cache can load it under id 20028 during start-up.
    ASSERT_TRUE(GXRegisterBitmapResource(GXResourceName::Id(20028), dib));
    GXInitLibrary(std::make_unique<TestFactory>(&alive_, &log_));
    const CGXSysColorCache& cache = CGXSysColorCache::Instance();
    EXPECT_EQ(cache.GetColor(fw::COLOR_BTNFACE), fw::Rgb(255, 0, 0));
    EXPECT_EQ(cache.clrBtnFace, fw::Rgb(255, 0, 0));
    // A colour not overridden comes straight from the platform's current value.
    EXPECT_EQ(cache.GetColor(fw::COLOR_MENUHILIGHT), fw::GetSysColor(fw::COLOR_MENUHILIGHT));
    ASSERT_FALSE(cache.bitmap20028.IsNull());
    // Pixel 0, grey 192, came out as the button-face red; pixel 1, grey 128, as the button-shadow
    // colour; pixel 2 stays unchanged. The cache maps those two greys to the current system
    // colours when it loads the bitmap.
    EXPECT_EQ(cache.bitmap20028.GetPixel(0, 0), fw::Rgb(255, 0, 0));
    EXPECT_EQ(cache.bitmap20028.GetPixel(1, 0), fw::GetSysColor(fw::COLOR_BTNSHADOW));
    EXPECT_EQ(cache.bitmap20028.GetPixel(2, 0), fw::Rgb(1, 2, 3));
    EXPECT_TRUE(cache.bitmap20211.IsNull());  // no such resource
}

}  // namespace
