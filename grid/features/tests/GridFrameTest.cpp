// The 3-D frame a grid window asks for (its frame flag or the client-edge style): drawn in its
// parent's client area around the window.
#include "framework/window/WindowStyles.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/GXFeatureInstall.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

namespace {

TEST(GridFrame3d, TheFrameFlagOrTheClientEdgeDrawsAFrameOnTheParent) {
    GXTerminateLibrary();
    GXInitWithFeatures();
    enum Ask { kNone, kFlag, kClientEdge };
    for (Ask ask : {kNone, kFlag, kClientEdge}) {
        SCOPED_TRACE(ask);
        fw::Window parent;
        ASSERT_TRUE(parent.Create(nullptr, {0, 0, 300, 220}, 0, fw::WS_VISIBLE));
        parent.SetBackgroundColor(Qt::white);
        auto grid = std::make_unique<CGXGridWnd>();
        ASSERT_TRUE(grid->Create(&parent, {40, 30, 240, 180}, 0, fw::WS_CHILD | fw::WS_VISIBLE));
        grid->m_bDrawFrame3d = ask == kFlag;
        if (ask == kClientEdge)
            grid->ModifyStyleEx(0, fw::WS_EX_CLIENTEDGE);
        grid->Initialize();
        grid->SetRowCount(5, 0);
        grid->SetColCount(3, 0);
        parent.Invalidate();
        QCoreApplication::processEvents();
        parent.UpdateWindow();
        const QImage shot = parent.grab().toImage();
        if (ask == kFlag)
            shot.save(QString(GRID_FEATURES_BUILD_DIR) + "/grid_frame3d.png");
        const QRgb white = qRgb(255, 255, 255);
        // Two pixels left of and above the window, and past its right and bottom edges.
        const QRgb left = shot.pixel(38, 100) & 0xFFFFFF, top = shot.pixel(100, 28) & 0xFFFFFF;
        const QRgb right = shot.pixel(242, 100) & 0xFFFFFF;
        const QRgb far = shot.pixel(20, 100) & 0xFFFFFF;
        EXPECT_EQ(far, white & 0xFFFFFF);
        if (ask == kNone) {
            EXPECT_EQ(left, white & 0xFFFFFF);
            EXPECT_EQ(top, white & 0xFFFFFF);
        } else {
            EXPECT_NE(left, white & 0xFFFFFF);  // the shadow above and left
            EXPECT_EQ(left, top);
            EXPECT_NE(right, left);  // the light side below and right
        }
        grid.reset();
    }
    GXTerminateLibrary();
}

}  // namespace
