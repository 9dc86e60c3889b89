// Pastes a column of one line per node (a spreadsheet's column of locations) into Tessaly's
// grid of 4 000 nodes with Ctrl+V, as the user does, and measures beside it, in the same run and
// the same rounds, the document alone setting the same texts into the same property of each
// node of a copy of the configuration. The two sides take turns; each round's paste is taken
// back with Ctrl+Z (not timed) so that the next one stores the same changes. Prints the
// paste's time and min / median / max of each round's ratio paste / document, by wall and by
// CPU time.
//
//   tessaly_paste_bench [nodes] [rounds]
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/Rounds.h"
#include "bench/common/Timing.h"
#include "bench/tessaly/BenchConfiguration.h"
#include "editor/document/ConfigData.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/TessalyDoc.h"
#include "editor/ui/MainFrm.h"
#include "editor/ui/TessalyApp.h"
#include "editor/ui/TessalyDocument.h"
#include "editor/ui/TessalyView.h"
#include "os/Memory.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPath = ".Node_Properties.Location";

// The property of every node of `doc`, in the configuration's order.
std::vector<xmldom::Node> Locations(const CTessalyDoc& doc) {
    std::vector<xmldom::Node> found;
    xmldom::Node node;
    if (!doc.GetFirstChild(doc.GetNodesElement(), node))
        return found;
    do {
        if (xmldom::Node p = doc.GetProperty(node, kPath))
            found.push_back(p);
    } while (doc.GetNextSibling(node, node));
    return found;
}

std::string Lines(int nodes, const char* prefix) {
    std::string text;
    for (int i = 0; i < nodes; ++i) text += prefix + std::to_string(i) + "\r\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // As Tessaly does at its start.
    os::KeepFreedMemoryForReuse();
    const int nodes = argc > 1 ? std::atoi(argv[1]) : 4000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    CErrorHandler::SetLogPath(fs::path());
    const fs::path dir =
        fs::temp_directory_path() / ("ixo-tessaly-paste-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const fs::path file = dir / "network.wov";
    if (!bench::MakeConfiguration(file, nodes))
        return 1;

    tessaly::CTessalyApp app(IXO_DATA_DIR, false);
    app.SetArguments({"/nologo"});
    if (!app.InitInstance() || !app.OpenDocumentFile(file.string()))
        return 1;
    tessaly::CMainFrame* frame = app.MainFrame();
    frame->MoveWindow({0, 0, 1200, 800});
    QApplication::processEvents();
    tessaly::CTessalyView& view = *frame->ActiveTessalyView();
    CTessalyDoc& doc = frame->ActiveTessalyDocument()->Doc();
    const tessaly::CTessalyView::ColumnEntry* location = view.EntryForPath(kPath);
    if (!location) {
        std::fprintf(stderr, "no %s column\n", kPath);
        return 1;
    }
    const ROWCOL first = view.HeaderRows() + 1;

    CTessalyDoc alone(IXO_DATA_DIR);
    if (!alone.OnOpenDocument(file))
        return 1;
    const std::vector<xmldom::Node> places = Locations(alone);
    const std::vector<xmldom::Node> shown = Locations(doc);
    std::printf("configuration: %d nodes, %zu with a location\n", nodes, places.size());
    bench::PrintMachine();

    const std::string text = Lines(nodes, "Rack ");
    bench::Sides s;
    int round = 0;
    bool pasted = true;
    // A first round warms both sides the same way and is not counted.
    bench::Alternate(
        rounds + 1,
        [&] {
            QApplication::clipboard()->setText(QString::fromStdString(text));
            view.SetFocus();
            view.SetCurrentCell(first, location->column);
            QApplication::processEvents();
            s.ours.push_back(bench::Measure(
                [&] {
                    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
                    QApplication::processEvents();
                },
                {}));
            std::string last;
            pasted = pasted && doc.GetNodeText(shown.back(), last) &&
                     last == "Rack " + std::to_string(nodes - 1);
            QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
            QApplication::processEvents();
        },
        [&] {
            const std::string prefix = ++round % 2 ? "Rack " : "Bay ";
            s.base.push_back(bench::Measure(
                [&] {
                    for (std::size_t i = 0; i < places.size(); ++i)
                        alone.SetNodeText(places[i], prefix + std::to_string(i));
                },
                {}));
        });
    if (!pasted) {
        std::fprintf(stderr, "the paste did not reach the last node\n");
        return 1;
    }
    s.ours.erase(s.ours.begin());
    s.base.erase(s.base.begin());
    std::vector<double> ms;
    for (const bench::Cost& c : s.ours) ms.push_back(c.wall * 1000);
    const bench::Spread spread = bench::SpreadOf(ms);
    std::printf("Ctrl+V of %d lines into the Location column: min %.0f  median %.0f  max %.0f ms\n",
                nodes, spread.min, spread.median, spread.max);
    // On a busy machine the wall time is mostly waiting for a processor: the CPU time says
    // what the paste itself cost.
    std::vector<double> cpuMs;
    for (const bench::Cost& c : s.ours) cpuMs.push_back(c.cpu * 1000);
    const bench::Spread cpu = bench::SpreadOf(cpuMs);
    std::printf("  its CPU time: min %.0f  median %.0f  max %.0f ms\n", cpu.min, cpu.median,
                cpu.max);
    bench::PrintRatios("paste / the document alone", s, bench::Per::Time);
    doc.SetModifiedFlag(false);
    if (fw::Window* main = app.GetMainWnd())
        main->DestroyWindow();
    app.ExitInstance();
    fs::remove_all(dir);
    return 0;
}
