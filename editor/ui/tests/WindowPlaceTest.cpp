// The main window comes back where it was closed, start after start, under a real window
// manager (its frame is what moved it before), and a place off every screen is brought back
// onto one. Run on an X display with a window manager (scripts/with-window-manager); the
// offscreen platform has no frame to get wrong.
#include "editor/ui/tests/TessalyFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <functional>

#include "editor/document/ConfigData.h"
#include "framework/base/CommandIds.h"
#include "framework/persist/Profile.h"

namespace tessaly::test {
namespace {

// A real server and window manager answer in their own time, slower on a loaded machine.
constexpr int kServerMs = 30000;

class WindowPlaceUnderAWindowManager : public TessalyFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display with a window manager";
    }
    // Starts the program as its main() does (the saved place restored) and waits until the
    // window manager has framed the window and `placed` holds of it (or the wait ends).
    bool StartAndPlace(const std::function<bool()>& placed) {
        app_ = std::make_unique<CTessalyApp>(IXO_DATA_DIR, false);
        app_->SetArguments({"/nologo"});
        EXPECT_TRUE(app_->InitInstance());
        CConfigData::CreateInstance(dir_.Path() / "Tessaly.ini");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Frame(), kServerMs));
        EXPECT_TRUE(
            PumpUntil([&] { return Frame().frameGeometry() != Frame().geometry(); }, kServerMs))
            << "the window manager put no frame around the window";
        return PumpUntil(placed, kServerMs);
    }
    // Ends the program as File > Exit does.
    void Exit() {
        Frame().ExecuteCommand(fw::ID_APP_EXIT);
        QApplication::processEvents();
        app_->ExitInstance();
        app_.reset();
    }
    void SavePlace(int left, int top, int width, int height) {
        fw::Profile& p = fw::AppProfile();
        p.WriteProfileInt("Settings", "WndLeft", left);
        p.WriteProfileInt("Settings", "WndTop", top);
        p.WriteProfileInt("Settings", "WndWidth", width);
        p.WriteProfileInt("Settings", "WndHeight", height);
    }
};

TEST_F(WindowPlaceUnderAWindowManager, TheMainWindowComesBackWhereItWasClosed) {
    SavePlace(100, 100, 800, 500);
    const QRect saved(100, 100, 800, 500);
    for (int start = 1; start <= 4; ++start) {
        EXPECT_TRUE(StartAndPlace([&] { return Frame().geometry() == saved; }))
            << "start " << start << ": the window's inside is at " << Frame().geometry().x() << ","
            << Frame().geometry().y();
        Exit();
    }
}

TEST_F(WindowPlaceUnderAWindowManager, APlaceOffEveryScreenIsBroughtBackOntoOne) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (QPoint off : {QPoint(-3000, -3000), QPoint(screen.right() + 500, 40),
                       QPoint(100, screen.bottom() + 100)}) {
        SavePlace(off.x(), off.y(), 600, 400);
        // The whole frame, its title bar with it, lies on the screen, and the window keeps
        // its size.
        EXPECT_TRUE(StartAndPlace([&] {
            return screen.contains(Frame().frameGeometry()) &&
                   Frame().geometry().size() == QSize(600, 400);
        })) << off.x()
            << "," << off.y() << ": the frame is at " << Frame().frameGeometry().x() << ","
            << Frame().frameGeometry().y() << ", " << Frame().geometry().width() << " x "
            << Frame().geometry().height();
        Exit();
    }
}

}  // namespace
}  // namespace tessaly::test
