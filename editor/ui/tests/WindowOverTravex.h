// Tessaly's window against node programs over real sockets, for a test of its own: test hosts
// in private namespaces joined by a bridge, a folder of the test's own with the platform
// configuration naming the bridge's card as the editor's, the editor's Travex, and then the
// window itself with Tessaly's settings. The test starts its nodes between the two steps and
// stops them (through `Stop`'s callback) after the window has gone and before Travex goes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/document/ConfigData.h"
#include "editor/document/ErrorHandler.h"
#include "editor/ui/MainFrm.h"
#include "editor/ui/TessalyApp.h"
#include "editor/ui/TessalyDocument.h"
#include "editor/ui/TessalyView.h"
#include "platform/NetAdapter.h"
#include "platform/VavConfig.h"
#include "testsupport/NetHosts.h"
#include "testsupport/TravexTestEnv.h"

namespace tessaly::test {

// A fixture's second base: its members are the test's own.
class WindowOverTravex {
protected:
    // `count` test hosts and the folder named after `name`; the editor's Travex runs.
    void StartHosts(const std::string& name, int count) {
        std::string error;
        hosts_ = ixo::testsupport::NetHosts::Create(count, &error);
        ASSERT_TRUE(hosts_) << error;
        dir_ =
            std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "ixokolt.cfg") << "networkcard=02-18-00-00-00-01\r\n";
        setenv("VAV_CONFIG_FILE", (dir_ / "ixokolt.cfg").c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ResetConfigForTest();
        SetNetSourceForTest(nullptr);
        pcEnv_ = std::make_unique<ixo::testsupport::TravexTestEnv>("tessaly");
    }

    // Tessaly starts as a user starts it, with `ini` as its settings, on a new document.
    void StartWindow(const std::string& ini) {
        std::ofstream(dir_ / "Tessaly.ini") << ini;
        CErrorHandler::SetLogPath(dir_ / "Wov.log");
        app_ = std::make_unique<CTessalyApp>(IXO_DATA_DIR, true);
        app_->SetArguments({"/nologo"});
        ASSERT_TRUE(app_->InitInstance());
        CConfigData::CreateInstance(dir_ / "Tessaly.ini");
        frame_ = app_->MainFrame();
        ASSERT_NE(frame_, nullptr);
        frame_->SetDrainPause([](std::chrono::milliseconds) {});
        view_ = frame_->ActiveTessalyView();
        doc_ = &frame_->ActiveTessalyDocument()->Doc();
    }

    // The window goes, then the test's nodes (`stopNodes`), then Travex and the folder.
    void Stop(const std::function<void()>& stopNodes) {
        if (app_) {
            if (fw::Window* main = app_->GetMainWnd())
                main->DestroyWindow();
            app_->ExitInstance();
            app_.reset();
        }
        stopNodes();
        pcEnv_.reset();
        CErrorHandler::SetLogPath(std::nullopt);
        unsetenv("VAV_CONFIG_FILE");
        ResetConfigForTest();
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    std::unique_ptr<ixo::testsupport::NetHosts> hosts_;
    std::filesystem::path dir_;
    std::unique_ptr<ixo::testsupport::TravexTestEnv> pcEnv_;
    std::unique_ptr<CTessalyApp> app_;
    CMainFrame* frame_ = nullptr;
    CTessalyView* view_ = nullptr;
    CTessalyDoc* doc_ = nullptr;
};

}  // namespace tessaly::test
