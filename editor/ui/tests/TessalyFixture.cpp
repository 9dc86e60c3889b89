/*
 * Sets up and tears down the editor, a simulated network and their hooks around each test, and
 * gives the tests ways to act as a user. The constructor prepares the settings file, the link for
 * remote calls, the node-status feed and one fake network card before any test calls Start, which
 * builds the application on them. Simulated nodes live in a list, and Announce makes one known as
 * on line by pushing its status packet through the feed. The input helpers run pending messages
 * after each event, so each later step sees the grid's new state.
 */
#include "editor/ui/tests/TessalyFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "editor/document/Bootp.h"
#include "editor/document/ConfigData.h"
#include "editor/document/EditorHost.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/KoltInterface.h"
#include "editor/ui/TessalyResources.h"
#include "framework/app/Application.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/drawing/PaintContext.h"
#include "framework/persist/Profile.h"
#include "grid/controls/CGXControl.h"
#include "nodestatus/NS2Packet.h"
#include "platform/Logger.h"
#include "platform/NetAdapter.h"
#include "platform/VavVersionRegistry.h"

namespace tessaly::test {
namespace {

// Builds a long-form status packet for the node from its MAC, type, address and name, with a fixed
// session and report interval, and returns only the bytes NS2BuildPacket reports as used.
std::vector<uint8_t> StatusPacket(const SimNode& node) {
    CNS2Node member(node.identity.mac, 1);
    member.SetNodeType(node.identity.type);
    member.SetIpAddress(node.identity.ip);
    member.SetSessionId(7);
    member.SetReportInterval(600000);
    member.SetName(node.identity.name.c_str());
    member.SetComponentVersion(VAV_COMPONENT_PROTOCOL_SUITE, {4, 0, 14, 0, 0, 0});
    std::array<uint8_t, NS2_MAX_PACKET> bytes{};
    const size_t length = NS2BuildPacket(member, NS2Form::Long, 3, 1, bytes);
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)};
}

}  // namespace

// Members are built in declaration order, so the model exists before the stub that takes it and
// the link exists before the dispatcher that serves on it.
SimNode::SimNode(LoopbackNetwork& net, const nodesim::NodeIdentity& id)
    : identity(id),
      model(id, {}),
      stub(model),
      link(net, id.ip, 1),
      dispatcher(&link, RCC_DEFAULT_PORT, RCC_PROTOCOL_ID, 50) {
    dispatcher.registerStub(RCC_IF_IOM, "IOM", &stub);
}

// Runs before Start, because the application reads this settings file and these hooks as it
// starts.
TessalyFixture::TessalyFixture() {
    CErrorHandler::SetLogPath(std::filesystem::path());
    const auto ini = dir_.Write("Tessaly.ini", "[Network]\nRCCTimeout=1\nUpdateSoftwareDelay=0\n");
    CConfigData::CreateInstance(ini);
    EditorHost::SetRccLink(&editorLink_);
    EditorHost::SetNodeStatusTransport(&nodeStatus_);
    VavIfRow card;
    card.index = 2;
    card.type = IF_TYPE_ETHERNET_CSMACD;
    card.speed = 1000000000;
    card.adminUp = card.operUp = true;
    card.name = card.description = "eth0";
    cards_.interfaces.push_back(card);
    cards_.addresses.push_back({2, 0x0A000001, 0xFF000000});
    SetNetSourceForTest(&cards_);
    // The profile (recent files, window placement) goes to the test's own folder.
    qputenv("XDG_CONFIG_HOME", dir_.Path().c_str());
    fw::SetAppProfile(fw::Profile::InIniFile(dir_.Path() / "tessaly.ini"));
}

TessalyFixture::~TessalyFixture() {
    // Puts back the file dialog hook that was in place before the first AnswerFileDialogsWith
    // call.
    if (fileHook_)
        fw::SetFileDialogHook(*fileHook_);
    if (app_) {
        // A test that failed with a refused text in an open edit must end, not wait on a box
        // nobody answers: the window's going takes the focus from the grid, which tells again.
        fw::MessageBoxHook before = fw::SetMessageBoxHook(
            [](const fw::MessageBoxRequest& r) -> std::optional<int> { return r.DefaultAnswer(); });
        if (fw::Window* main = app_->GetMainWnd())
            main->DestroyWindow();
        app_->ExitInstance();
        app_.reset();
        fw::SetMessageBoxHook(std::move(before));
    }
    EditorHost::SetMainFrame(nullptr);
    SetNetSourceForTest(nullptr);
    EditorHost::SetNodeStatusTransport(nullptr);
    EditorHost::SetRccLink(nullptr);
    CErrorHandler::SetLogPath(std::nullopt);
    CConfigData::DeleteInstance();
}

// On success the extra text lands just before the first "</Properties>" of the template, so it
// becomes that element's last content.
std::filesystem::path TessalyFixture::DataWithMoreProperties(std::string_view properties) {
    namespace fs = std::filesystem;
    const fs::path data = dir_.Path() / "data";
    std::error_code error;
    fs::copy(IXO_DATA_DIR, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             error);
    std::string text;
    {
        std::ifstream in(data / "template.cfg", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t end = text.find("</Properties>");
    // A failed copy is checked only after the read, so either a failed copy or a missing marker
    // gives an empty path.
    if (error || end == std::string::npos)
        return {};
    text.insert(end, properties);
    std::ofstream(data / "template.cfg", std::ios::binary) << text;
    return data;
}

void TessalyFixture::Start(std::vector<std::string> args, std::filesystem::path dataDir) {
    app_ = std::make_unique<CTessalyApp>(std::move(dataDir), false);
    app_->SetArguments(std::move(args));
    // A failed assertion here only leaves Start, so callers go on with whatever was built.
    ASSERT_TRUE(app_->InitInstance());
    // The settings made above, not the ones beside the test program.
    const auto ini = dir_.Path() / "Tessaly.ini";
    CConfigData::CreateInstance(ini);
    ASSERT_NE(app_->MainFrame(), nullptr);
    // A no-op pause, so the frame's draining does not sleep during tests.
    Frame().SetDrainPause([](std::chrono::milliseconds) {});
    Frame().MoveWindow({0, 0, 1000, 560});
    QApplication::processEvents();
}

SimNode& TessalyFixture::AddSimNode(int n, bool online) {
    // A list keeps earlier references valid as more nodes are added, so the returned reference
    // stays usable.
    SimNode& node = nodes_.emplace_back(net_, nodesim::NumberedNode(n));
    if (online)
        Announce(node);
    return node;
}

void TessalyFixture::Announce(const SimNode& node) {
    CKoltInterface* kolt = CKoltInterface::GetInstance();
    // Status news is taken only while connected, so this connects first when needed.
    if (!kolt->IsConnected())
        Frame().ExecuteCommand(ID_NET_CONNECT);
    ASSERT_TRUE(kolt->IsConnected());
    nodeStatus_.Push(StatusPacket(node));
    // Waits until the editor itself lists the MAC as on line, not just until the packet is queued.
    ASSERT_TRUE(PumpUntil([&] { return kolt->IsNodeOnline(node.identity.mac); }));
}

xmldom::Node TessalyFixture::StartWithOnePortNodeOffLine() {
    Start();
    xmldom::Node node = AddDocNode(AddSimNode(2, false), "Kolt_1_Port_Node");
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    return node;
}

// Uses EXPECT rather than ASSERT, so a failed step is recorded and the node is still returned.
xmldom::Node TessalyFixture::AddDocNode(const SimNode& node, const char* typeName) {
    xmldom::Node added;
    EXPECT_TRUE(Doc().AddNode(typeName, &added));
    EXPECT_TRUE(Doc().SetNodeAddress(added, node.identity.mac, node.identity.ip));
    xmldom::Node name = Doc().GetProperty(added, ".Node_Properties.Name");
    EXPECT_TRUE(Doc().SetNodeText(Doc().SkipTextNode(name), node.identity.name));
    return added;
}

ROWCOL TessalyFixture::RowOfNode(int n) {
    const VavMacAddress wanted = nodesim::NumberedNode(n).mac;
    // Rows of one node share that node, so the first match is its first row: for a two-port node
    // on rows 5 and 6 this returns 5.
    for (ROWCOL row = View().HeaderRows() + 1; row <= View().LastRow(); ++row) {
        VavMacAddress found;
        xmldom::Node node = View().NodeOfRow(row);
        if (node && Doc().GetNodeMac(node, found) && found == wanted)
            return row;
    }
    return 0;
}

int TessalyFixture::MeasuredAlone(ROWCOL row) {
    CTessalyView& view = View();
    fw::ClientContext dc(view);
    // Sets up the drawing context the way the grid does before drawing, so sizes match what is
    // drawn.
    view.OnGridPrepareDC(&dc);
    int needed = 0;
    for (ROWCOL col = 0; col <= view.GetColCount(); ++col) {
        CGXRange block(row, col);
        const bool covered = view.GetCoveredCellsRowCol(row, col, block);
        // A covered block is counted only from its bottom row and its left column, so it is
        // measured once; zero-width columns are skipped.
        if (covered ? (row != block.bottom || col != block.left) : view.GetColWidth(col) <= 0)
            continue;
        const CGXStyle style = view.LookupStyleRowCol(block.top, block.left);
        CGXControl* control = view.GetRegisteredControl(style.GetControl());
        // For a block spanning rows 4 to 6 measured at row 6, with rows 4 and 5 at 20 pixels each
        // and a control that needs 90, this row needs 90 - 40 = 50.
        const int above = row > block.top ? view.CalcSumOfRowHeights(block.top, row - 1) : 0;
        needed = std::max(
            needed,
            control->CalcSize(dc, block.top, block.left, style, &view.GetStandardStyle(), true).cy -
                above);
    }
    return needed;
}

std::string TessalyFixture::DocText(xmldom::Node node, std::string_view path) {
    std::string text;
    Doc().GetNodeText(Doc().GetProperty(node, path), text);
    return text;
}

std::string TessalyFixture::OpenEdit() {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!View().GetCurrentCell(row, col))
        return "(none)";
    CGXControl* control = View().GetControl(row, col);
    // An unmodified control gives "(none)", so an edit whose text is empty still reads as "".
    if (!control || !control->GetModify())
        return "(none)";
    std::string text;
    control->GetCurrentText(text);
    return text;
}

QWidget* TessalyFixture::KeyTarget() {
    QWidget* w = QApplication::focusWidget();
    return w ? w : &View();
}

void TessalyFixture::TypeKeys(std::string_view text) {
    // Looks up the target again for every key, because the first key can open the cell's edit
    // window and move the focus to it.
    for (char c : text) {
        QTest::keyClicks(KeyTarget(), QString(QChar(c)));
        QApplication::processEvents();
    }
}

void TessalyFixture::TypeText(std::string_view utf8) {
    // Converting to UCS-4 keeps a surrogate pair as one event.
    for (char32_t c :
         QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4()) {
        QTest::sendKeyEvent(QTest::Click, KeyTarget(), Qt::Key_unknown, QString::fromUcs4(&c, 1),
                            Qt::NoModifier);
        QApplication::processEvents();
    }
}

void TessalyFixture::PasteText(std::string_view utf8) {
    QApplication::clipboard()->setText(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
}

void TessalyFixture::PickMenu(unsigned id) {
    // Runs idle processing first so the item's enabled state is current; a disabled item fails the
    // test rather than being triggered.
    App().RunIdle();
    QAction* item = Frame().MenuAction(id);
    ASSERT_NE(item, nullptr) << id;
    ASSERT_TRUE(item->isEnabled()) << id;
    item->trigger();
    QApplication::processEvents();
}

void TessalyFixture::ClickCell(ROWCOL row, ROWCOL col) {
    // The scroll is applied before the cell's rectangle is computed, so the click lands on the
    // cell as shown.
    View().ScrollCellInView(row, col);
    QApplication::processEvents();
    const fw::Rect r = View().CalcRectFromRowCol(row, col);
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
}

void TessalyFixture::AnswerFileDialogsWith(const std::filesystem::path& path) {
    fw::FileDialogHook old = fw::SetFileDialogHook(
        [path](const fw::FileDialogRequest&) -> std::optional<std::optional<std::string>> {
            return std::optional<std::string>(path.string());
        });
    // Only the first replaced hook is kept, so several calls still let the destructor restore the
    // one from before the test.
    if (!fileHook_)
        fileHook_ = std::move(old);
}

QImage TessalyFixture::Screenshot(QWidget& widget, const std::string& name) {
    QDir().mkpath(SCREENSHOT_DIR);
    QImage image = widget.grab().toImage();
    // The image is returned whether or not it could be saved.
    image.save(QString::fromStdString(std::string(SCREENSHOT_DIR) + "/" + name + ".png"));
    return image;
}

}  // namespace tessaly::test
