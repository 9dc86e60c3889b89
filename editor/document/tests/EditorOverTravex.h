// The editor's side of a test against node programs over Travex, in a folder of the test's own:
// the platform configuration naming the editor's card, Tessaly's settings, the error sink, the
// transport port, the main frame and a new document.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/document/Bootp.h"
#include "editor/document/ConfigData.h"
#include "editor/document/EditorHost.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/TessalyDoc.h"
#include "editor/document/tests/RecordingFrame.h"
#include "platform/Logger.h"
#include "platform/NetAdapter.h"
#include "platform/VavConfig.h"
#include "testsupport/NetHosts.h"
#include "testsupport/SimulatedNode.h"
#include "testsupport/TravexTestEnv.h"
#include "transport/CXPort.h"

struct EditorOverTravex {
    // The platform configuration names the bridge's card as the editor's; each node's program
    // picks its host's own.
    static void NameTheEditorsCard(const std::filesystem::path& dir) {
        std::ofstream(dir / "ixokolt.cfg") << "networkcard=02-18-00-00-00-01\r\n";
        setenv("VAV_CONFIG_FILE", (dir / "ixokolt.cfg").c_str(), 1);
        ResetConfigForTest();
        SetNetSourceForTest(nullptr);
    }

    // Tessaly's settings are `ini`; the document is new.
    void Start(const std::filesystem::path& dir, const std::string& ini) {
        std::ofstream(dir / "Tessaly.ini") << ini;
        CConfigData::CreateInstance(dir / "Tessaly.ini");
        CErrorHandler::SetLogPath(dir / "Wov.log");
        CErrorHandler::GetInstance()->SetSink(&sink);
        uint8_t appId = 0;
        ASSERT_FALSE(mux::MuxFailed(port.open(&appId, 1, NS2_PORT, 100, 100)));
        EditorHost::SetTransport(&port);
        EditorHost::SetMainFrame(&frame);
        doc = std::make_unique<CTessalyDoc>(IXO_DATA_DIR);
        ASSERT_TRUE(doc->OnNewDocument());
    }

    // The document and the editor's connections go; the nodes may then be stopped.
    void Stop() {
        doc.reset();
        CBootp::DeleteInstance();
        CKoltInterface::DeleteInstance();
        EditorHost::SetMainFrame(nullptr);
        EditorHost::SetTransport(nullptr);
        port.close();
    }

    // The settings and the folder go, once the nodes and Travex have stopped.
    static void Forget(const std::filesystem::path& dir) {
        CErrorHandler::DeleteInstance();
        CErrorHandler::SetLogPath(std::nullopt);
        CConfigData::DeleteInstance();
        GetLogger()->Close();
        unsetenv("VAV_CONFIG_FILE");
        ResetConfigForTest();
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }

    CXPort port;
    RecordingFrame frame;
    ScriptedSink sink;
    std::unique_ptr<CTessalyDoc> doc;
};

// A test of the editor against one simulated node: two hosts in private namespaces (the node's
// is host 0), a folder of the test's own, Travex, and the editor with Tessaly's settings `ini`.
class EditorAndOneNodeTest : public ::testing::Test {
protected:
    void StartEditor(const std::string& name, const std::string& ini) {
        IXO_REQUIRE_NETNS();
        std::string error;
        hosts_ = ixo::testsupport::NetHosts::Create(2, &error);
        ASSERT_TRUE(hosts_) << error;
        dir_ =
            std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        EditorOverTravex::NameTheEditorsCard(dir_);
        pcEnv_ = std::make_unique<ixo::testsupport::TravexTestEnv>(name);
        editor_.Start(dir_, ini);
    }

    void TearDown() override {
        editor_.Stop();
        node_.reset();
        pcEnv_.reset();
        EditorOverTravex::Forget(dir_);
    }

    std::unique_ptr<ixo::testsupport::NetHosts> hosts_;
    std::filesystem::path dir_;
    std::unique_ptr<ixo::testsupport::TravexTestEnv> pcEnv_;
    std::unique_ptr<ixo::testsupport::SimulatedNode> node_;
    EditorOverTravex editor_;
};
