// Each per-grid installer, called on a grid of a library that installed nothing, brings the
// features it needs along, and a second call changes nothing.
#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/GXFeatureInstall.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Collects the slot numbers from 1 to GX_FEATURE_SLOTS, inclusive, that hold a feature, so an
// installer's effect on the grid can be compared as one set.
std::set<int> FilledSlots(CGXGridCore& grid) {
    std::set<int> out;
    for (int slot = 1; slot <= GX_FEATURE_SLOTS; ++slot)
        if (grid.GetFeatureSlot(slot))
            out.insert(slot);
    return out;
}

// Names each library-wide implementation that is set in the library state, so a case must list
// every shared pool or helper its installer brought; one set but not listed fails the comparison.
std::set<std::string> Application() {
    const GX_LIBRARY_STATE& s = GXGetLibraryState();
    std::set<std::string> out;
    if (s.m_pSpanCellPoolImp)
        out.insert("span pool");
    if (s.m_pDelayedRangePoolImp)
        out.insert("delayed pool");
    if (s.m_pCoveredCellPoolImp)
        out.insert("covered pool");
    if (s.m_pStyleCompareSubsetImp)
        out.insert("style compare");
    if (s.m_pSortMoveDataImp)
        out.insert("sort move");
    if (s.m_pDataCopyMoveCellsImp)
        out.insert("data copy move");
    return out;
}

TEST(FeatureInstall, EachInstallerBringsWhatItNeeds) {
    // One installer with the slots and library-wide names it must fill: merged cells, for example,
    // fills slots 6 and 8 and sets the span pool, the delayed pool and the style compare.
    struct Case {
        const char* name;
        std::function<void(CGXGridCore&)> install;
        std::set<int> filled;
        std::set<std::string> application;
    } cases[] = {
        {"floating cells",
         [](CGXGridCore& g) { g.InstallFloatCellsImp(); },
         {6, 7, 10},
         {"span pool", "delayed pool"}},
        {"merged cells",
         [](CGXGridCore& g) { g.InstallMergeCellsImp(); },
         {6, 8},
         {"span pool", "delayed pool", "style compare"}},
        {"covered cells",
         [](CGXGridCore& g) { g.InstallCoveredCellsImp(); },
         {5, 6},
         {"covered pool"}},
        {"sort", [](CGXGridCore& g) { g.InstallSortImp(); }, {3}, {"sort move"}},
        {"old drawing", [](CGXGridCore& g) { g.InstallOldDrawingImp(); }, {4}, {}},
        {"resize to fit", [](CGXGridCore& g) { g.InstallResizeToFitImp(); }, {10, 12}, {}},
        {"fill", [](CGXGridCore& g) { g.InstallExcelLikeFillImp(); }, {15, 16, 17}, {}},
        {"drag selection",
         [](CGXGridCore& g) { g.InstallUserDragSelectRangeImp(); },
         {15, 18, 19},
         {}},
        {"direct copy",
         [](CGXGridCore& g) { g.InstallDirectCopyMoveCellsImp(); },
         {24},
         {"data copy move"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting the library before each case means helpers set by an earlier case cannot show
        // up in Application() for this one.
        GXTerminateLibrary();
        GXInitLibrary(nullptr);
        {
            // The grid lives in its own block so it is destroyed before the library is terminated
            // below.
            CGXGridWnd grid;
            grid.Create(nullptr, {0, 0, 200, 100}, 0, 0);
            grid.Initialize();
            // An assertion failure here returns from the whole test, so the remaining cases are
            // not run.
            ASSERT_TRUE(FilledSlots(grid).empty());
            c.install(grid);
            EXPECT_EQ(FilledSlots(grid), c.filled);
            EXPECT_EQ(Application(), c.application);
            // The count of owned objects after the first install; a second install that added
            // anything again would raise it.
            const std::size_t owned = grid.GetOwnedObjects().size();
            c.install(grid);
            EXPECT_EQ(grid.GetOwnedObjects().size(), owned);
        }
        GXTerminateLibrary();
    }
}

}  // namespace
