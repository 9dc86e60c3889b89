// Opens a configuration of 2 000 nodes into Tessaly's window (the document, the grid's rows
// and the first paint), goes to its last row with Ctrl+End as a user does next, and rebuilds
// the grid as Get Config does afterwards; beside them, the document's open alone, in the same
// run and the same rounds, the two opens taking turns at going first. Prints min / median / max
// of what the grid adds as a ratio to the document's open (below 1: the grid adds less than
// the load), in wall and in CPU time, and of the first Ctrl+End's time. Beside them, a repaint
// of the whole grid once it is open, as a ratio to the same document open: the least any first
// paint of the configuration costs.
//
//   tessaly_open_bench [--open-only] [nodes] [rounds] [picture.png]
//
// With a picture named, the window after the last round's Ctrl+End (with --open-only: after
// its open) is saved there, to compare how the opened configuration looks before and after a
// change. With --open-only the rounds
// are the two opens alone (no Ctrl+End, no rebuild), so that an instruction count taken over
// the whole run (callgrind) less that of a run with fewer rounds is the opens' own.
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

// What the command line asks for.
struct Options {
    int nodes = 2000;
    int rounds = 9;
    const char* picture = nullptr;
    bool openOnly = false;
};

Options ReadOptions(int argc, char** argv) {
    Options o;
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--open-only")
            o.openOnly = true;
        else
            positional.push_back(argv[i]);
    }
    if (positional.size() > 0)
        o.nodes = std::atoi(positional[0]);
    if (positional.size() > 1)
        o.rounds = std::atoi(positional[1]);
    if (positional.size() > 2)
        o.picture = positional[2];
    return o;
}

// A folder of this run's own for the configuration and Tessaly's settings.
fs::path MakeRunFolder() {
    const fs::path dir =
        fs::temp_directory_path() / ("ixo-tessaly-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    return dir;
}

// The times of every counted round, one entry per round in each.
struct Times {
    std::vector<bench::Cost> docOpen, gridOpen, repaint, end, rebuild;
    void Clear() { *this = Times(); }
};

// Tessaly as it starts, its main window at a size a user has.
bool StartTessaly(tessaly::CTessalyApp& app) {
    app.SetArguments({"/nologo"});
    if (!app.InitInstance())
        return false;
    app.MainFrame()->MoveWindow({0, 0, 1200, 800});
    QApplication::processEvents();
    return true;
}

// The user clicks a cell of the first node, then goes to the end with Ctrl+End; the time of
// the Ctrl+End is added to `end`.
bool GoToTheEnd(tessaly::CMainFrame& frame, std::vector<bench::Cost>& end) {
    tessaly::CTessalyView* view = frame.ActiveTessalyView();
    if (!view->SetCurrentCell(view->HeaderRows() + 1, 3))
        return false;
    Paint(frame);
    end.push_back(Time([&] {
        PressKey(view, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        Paint(frame);
        ROWCOL row = 0, col = 0;
        // The last node's rows (its last cell in the last column may not take the cell).
        return view->GetCurrentCell(row, col) &&
               view->NodeIndexOfRow(row) == view->NodeIndexOfRow(view->LastRow());
    }));
    return true;
}

// One round: the two opens (every other round the document's open alone goes second), then,
// unless `openOnly`, the Ctrl+End and the rebuild; the window saved to `picture` when one is
// given.
bool RunRound(int round, tessaly::CTessalyApp& app, CTessalyDoc& alone, const fs::path& file,
              const char* picture, bool openOnly, Times& t) {
    tessaly::CMainFrame& frame = *app.MainFrame();
    auto openAlone = [&] { t.docOpen.push_back(Time([&] { return alone.OnOpenDocument(file); })); };
    auto openIntoGrid = [&] {
        t.gridOpen.push_back(Time([&] {
            if (!app.OpenDocumentFile(file.string()))
                return false;
            Paint(frame);
            return true;
        }));
    };
    if (round % 2 == 0) {
        openAlone();
        openIntoGrid();
    } else {
        openIntoGrid();
        openAlone();
    }
    // The grid's window painted again, whole, with its rows already written: what any first
    // paint of the opened configuration costs at the least.
    t.repaint.push_back(Time([&] {
        tessaly::CTessalyView* view = frame.ActiveTessalyView();
        if (!view)
            return false;
        view->Invalidate();
        view->UpdateWindow();
        return true;
    }));
    if (openOnly) {
        if (picture)
            frame.grab().toImage().save(QString::fromLocal8Bit(picture));
        frame.ActiveTessalyDocument()->Doc().SetModifiedFlag(false);
        return true;
    }
    if (!GoToTheEnd(frame, t.end))
        return false;
    if (picture)
        frame.grab().toImage().save(QString::fromLocal8Bit(picture));
    t.rebuild.push_back(Time([&] {
        frame.ActiveTessalyView()->RebuildGrid();
        Paint(frame);
        return true;
    }));
    // The next open is of an unmodified document: no save question.
    frame.ActiveTessalyDocument()->Doc().SetModifiedFlag(false);
    return true;
}

std::vector<double> Walls(const std::vector<bench::Cost>& v) {
    std::vector<double> w;
    for (const bench::Cost& c : v) w.push_back(c.wall);
    return w;
}

void Report(const Times& t, int rounds) {
    // What the grid adds is taken round by round (the two opens of a round ran side by side,
    // on the same state of the machine).
    bench::Sides added;
    for (std::size_t i = 0; i < t.docOpen.size(); ++i) {
        added.ours.push_back(
            {t.gridOpen[i].wall - t.docOpen[i].wall, t.gridOpen[i].cpu - t.docOpen[i].cpu});
        added.base.push_back(t.docOpen[i]);
    }
    bench::PrintMachine();
    std::printf("%d rounds, ms\n", rounds);
    bench::PrintSpread("document open alone (baseline), wall ms:", Walls(t.docOpen), "%.1f");
    bench::PrintSpread("open into grid, 1st paint, wall ms:", Walls(t.gridOpen), "%.1f");
    bench::PrintRatios("the grid's share of the open / document open", added, bench::Per::Time);
    bench::Sides repainted{t.repaint, t.docOpen};
    bench::PrintRatios("a repaint of the opened grid / document open", repainted, bench::Per::Time);
    if (t.end.empty())
        return;
    bench::PrintSpread("first Ctrl+End after the open, wall ms:", Walls(t.end), "%.1f");
    bench::Sides rebuilt{t.rebuild, t.docOpen};
    bench::PrintRatios("rebuild after Get Config / document open", rebuilt, bench::Per::Time);
}

}  // namespace

int main(int argc, char** argv) {
    // As Tessaly does at its start, so that the document and the grid run under the allocator
    // Tessaly runs under.
    os::KeepFreedMemoryForReuse();
    const Options options = ReadOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    CErrorHandler::SetLogPath(fs::path());
    const fs::path dir = MakeRunFolder();
    const fs::path file = dir / "network.wov";
    if (!bench::MakeConfiguration(file, options.nodes))
        return 1;
    std::printf("configuration: %d nodes, %ju bytes\n", options.nodes,
                static_cast<uintmax_t>(fs::file_size(file)));

    tessaly::CTessalyApp app(IXO_DATA_DIR, false);
    if (!StartTessaly(app))
        return 1;
    CTessalyDoc alone(IXO_DATA_DIR);
    Times times;
    // Two first rounds, one in each order, warm both sides the same way (the allocator's pages
    // and thresholds, the fonts) and are not counted. With one, the first counted round was
    // the first in which the document alone replaced an open configuration: it grew the
    // process to its largest (the old and the new configuration held at once), at a fault
    // per page, and its open took twice its time in every run, which showed as a grid's share
    // near 0 beside the other rounds' (min 0.03, median 0.78).
    for (int i = -2; i < options.rounds; ++i) {
        if (i == 0)
            times.Clear();
        const bool last = i + 1 == options.rounds;
        if (!RunRound(i, app, alone, file, last ? options.picture : nullptr, options.openOnly,
                      times))
            return 1;
    }
    Report(times, options.rounds);
    if (fw::Window* main = app.GetMainWnd())
        main->DestroyWindow();
    app.ExitInstance();
    fs::remove_all(dir);
    return 0;
}
