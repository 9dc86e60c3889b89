// Opens a configuration of 2 000 nodes into Tessaly's window (the document, the grid's rows
// and the first paint), goes to its last row with Ctrl+End as a user does next, and rebuilds
// the grid as Get Config does afterwards; beside them, the document's open alone, in the same
// run and the same rounds, the two opens taking turns at going first. Prints min / median / max
// of what the grid adds as a ratio to the document's open (below 1: the grid adds less than
// the load), in wall and in CPU time, and of the first Ctrl+End's time.
//
//   tessaly_open_bench [nodes] [rounds] [picture.png]
//
// With a picture named, the window after the last round's Ctrl+End is saved there, to compare
// how the opened configuration looks before and after a change.
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

using bench::Median;

// The step's wall and CPU time (this thread's: the document and the grid work on it) in ms.
bench::Cost Time(const std::function<bool()>& work) {
    bool ok = true;
    bench::Cost cost = bench::Measure([&] { ok = work(); }, {});
    if (!ok) {
        std::fprintf(stderr, "a round failed\n");
        std::exit(1);
    }
    cost.wall *= 1e3;
    cost.cpu *= 1e3;
    return cost;
}

// A key pressed and let go on the widget, as the keyboard delivers it.
void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

// The frame and then the grid view, each as its own window paints: the frame does not paint
// its children.
void Paint(tessaly::CMainFrame& frame) {
    frame.UpdateWindow();
    if (tessaly::CTessalyView* view = frame.ActiveTessalyView())
        view->UpdateWindow();
}

}  // namespace

int main(int argc, char** argv) {
    // As Tessaly does at its start, so that the document and the grid run under the allocator
    // Tessaly runs under.
    os::KeepFreedMemoryForReuse();
    const int nodes = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    const char* picture = argc > 3 ? argv[3] : nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    CErrorHandler::SetLogPath(fs::path());
    const fs::path dir =
        fs::temp_directory_path() / ("ixo-tessaly-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const fs::path file = dir / "network.wov";
    if (!bench::MakeConfiguration(file, nodes))
        return 1;
    std::printf("configuration: %d nodes, %ju bytes\n", nodes,
                static_cast<uintmax_t>(fs::file_size(file)));

    tessaly::CTessalyApp app(IXO_DATA_DIR, false);
    app.SetArguments({"/nologo"});
    if (!app.InitInstance())
        return 1;
    tessaly::CMainFrame* frame = app.MainFrame();
    frame->MoveWindow({0, 0, 1200, 800});
    QApplication::processEvents();
    CTessalyDoc alone(IXO_DATA_DIR);

    std::vector<bench::Cost> docOpen, gridOpen, end, rebuild;
    auto openAlone = [&] { docOpen.push_back(Time([&] { return alone.OnOpenDocument(file); })); };
    auto openIntoGrid = [&] {
        gridOpen.push_back(Time([&] {
            if (!app.OpenDocumentFile(file.string()))
                return false;
            Paint(*frame);
            return true;
        }));
    };
    // A first round warms both the same way (the allocator's pages and thresholds, the fonts)
    // and is not counted.
    for (int i = -1; i < rounds; ++i) {
        if (i == 0) {
            docOpen.clear();
            gridOpen.clear();
            end.clear();
            rebuild.clear();
        }
        // Every other round the document's open alone goes second.
        if (i % 2 == 0) {
            openAlone();
            openIntoGrid();
        } else {
            openIntoGrid();
            openAlone();
        }
        tessaly::CTessalyView* view = frame->ActiveTessalyView();
        // The user clicks a cell of the first node, then goes to the end.
        if (!view->SetCurrentCell(view->HeaderRows() + 1, 3))
            return 1;
        Paint(*frame);
        end.push_back(Time([&] {
            PressKey(view, Qt::Key_End, Qt::ControlModifier);
            QApplication::processEvents();
            Paint(*frame);
            ROWCOL row = 0, col = 0;
            // The last node's rows (its last cell in the last column may not take the cell).
            return view->GetCurrentCell(row, col) &&
                   view->NodeIndexOfRow(row) == view->NodeIndexOfRow(view->LastRow());
        }));
        if (picture && i + 1 == rounds)
            frame->grab().toImage().save(QString::fromLocal8Bit(picture));
        rebuild.push_back(Time([&] {
            frame->ActiveTessalyView()->RebuildGrid();
            Paint(*frame);
            return true;
        }));
        // The next open is of an unmodified document: no save question.
        frame->ActiveTessalyDocument()->Doc().SetModifiedFlag(false);
    }
    // What the grid adds is taken round by round (the two opens of a round ran side by side,
    // on the same state of the machine).
    bench::Sides added;
    for (std::size_t i = 0; i < docOpen.size(); ++i) {
        added.ours.push_back(
            {gridOpen[i].wall - docOpen[i].wall, gridOpen[i].cpu - docOpen[i].cpu});
        added.base.push_back(docOpen[i]);
    }
    auto walls = [](const std::vector<bench::Cost>& v) {
        std::vector<double> w;
        for (const bench::Cost& c : v) w.push_back(c.wall);
        return w;
    };
    bench::PrintMachine();
    std::printf("%d rounds, ms\n", rounds);
    bench::PrintSpread("document open alone (baseline), wall ms:", walls(docOpen), "%.1f");
    bench::PrintSpread("open into grid, 1st paint, wall ms:", walls(gridOpen), "%.1f");
    bench::PrintRatios("the grid's share of the open / document open", added, bench::Per::Time);
    bench::PrintSpread("first Ctrl+End after the open, wall ms:", walls(end), "%.1f");
    bench::Sides rebuilt{rebuild, docOpen};
    bench::PrintRatios("rebuild after Get Config / document open", rebuilt, bench::Per::Time);
    if (fw::Window* main = app.GetMainWnd())
        main->DestroyWindow();
    app.ExitInstance();
    fs::remove_all(dir);
    return 0;
}
