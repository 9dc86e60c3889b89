// Keystroke-to-repaint latency of typing into a cell of a 1,000,000 x 100 grid, beside a
// QTableView whose cells edit with a QLineEdit (the item delegate's editor) over a model of the
// same size, in one run on the offscreen platform. Each figure is the median over 1,000 typed
// characters, typed in blocks of 100 into a fresh edit on each side: the key goes in as a real
// key event to the window that has the focus, and the time runs until every paint it caused is
// done. On both sides the first key of a block opens the cell's editor, inside the block's
// time: the grid opens its control on the first typed key, and the table view opens its
// delegate's editor on any key pressed. Before a block's time starts, the repaints the change of
// the active window caused on either side are done, so that neither side's keys pay for the
// other's. Each block is a round: min / median / max of the
// rounds' ratios are printed too, by wall and by CPU time (below 1: the grid is faster), and
// the first keys of the blocks apart.
#include "bench/common/QtBench.h"
#include "bench/common/Rounds.h"
#include "bench/common/Timing.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "grid/examples/GridDemo.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace {

using bench::Median;
using bench::Ms;

constexpr int kRows = 1000000;
constexpr int kCols = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kChars = 1000;
constexpr int kBlock = 100;

// The character typed at step i: letters and digits in turn.
Qt::Key KeyAt(int i) {
    const char ch = "abcdefghij0123456789"[i % 20];
    return ch >= 'a' ? Qt::Key(Qt::Key_A + (ch - 'a')) : Qt::Key(Qt::Key_0 + (ch - '0'));
}

// One keystroke into whatever has the focus (else `fallback`), then every paint it caused.
double TypeOne(QApplication& app, QWidget* fallback, int i) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    const auto t0 = std::chrono::steady_clock::now();
    QTest::keyClick(target, KeyAt(i), Qt::NoModifier);
    app.processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Counts the paints Qt delivers to any widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Delivers what a change of the active window left to do before a block's time starts: the
// window losing the activation repaints itself (a table view redraws its whole viewport in the
// inactive colours, the grid its current cell) through an update posted while the activation
// is handled, which one pass of the event loop leaves pending. Left there, it would be painted
// inside the other side's first key. Passes go on until one paints nothing.
void Settle(QApplication& app) {
    PaintCounter counter;
    app.installEventFilter(&counter);
    for (int pass = 0; pass < 20; ++pass) {
        counter.paints = 0;
        app.processEvents();
        QCoreApplication::sendPostedEvents();
        if (counter.paints == 0)
            break;
    }
    app.removeEventFilter(&counter);
}

// An editable model of the demo grid's size; edited cells are kept in a map.
class EditModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return kRows; }
    int columnCount(const QModelIndex& = {}) const override { return kCols; }
    Qt::ItemFlags flags(const QModelIndex&) const override {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        auto it = values_.find({index.row(), index.column()});
        if (it != values_.end())
            return it->second;
        if (index.row() < 60 && index.column() == 0)
            return QString("Node %1").arg(index.row() + 1);
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole)
            return false;
        values_[{index.row(), index.column()}] = value.toString();
        emit dataChanged(index, index);
        return true;
    }

private:
    std::map<std::pair<int, int>, QString> values_;
};

// The grid: a demo grid with its own edit control, the current cell (3, 2).
void SetUpGrid(QApplication& app, CGXGridWnd& grid) {
    GXInitWithControlFactory();
    grid.Create(nullptr, {0, 0, kWidth, kHeight}, 0,
                fw::WS_VISIBLE | fw::WS_VSCROLL | fw::WS_HSCROLL);
    grid.Initialize();
    CGXStyle standard;
    standard.SetFont(CGXFont().SetFaceName("DejaVu Sans").SetSize(9));
    standard.SetControl(GX_IDS_CTRL_EDIT);
    grid.ChangeStandardStyle(standard, gxOverride, 0);
    FillDemoGrid(grid, kRows, kCols);
    grid.activateWindow();
    grid.SetFocus();
    grid.SetCurrentCell(3, 2);
    grid.UpdateWindow();
    app.processEvents();
}

// The baseline: a QTableView editing with its delegate's QLineEdit, rows and columns as the
// grid's.
void SetUpView(QApplication& app, QTableView& view, EditModel& model, CGXGridWnd& grid) {
    view.setModel(&model);
    view.resize(kWidth, kHeight);
    // As in the grid, typing into the current cell opens its editor with the typed key.
    view.setEditTriggers(QAbstractItemView::AnyKeyPressed);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(grid.GetRowHeight(1));
    view.horizontalHeader()->setDefaultSectionSize(grid.GetColWidth(1));
    view.show();
    app.processEvents();
}

// Every key's time on each side, the first keys of the blocks apart, and the blocks' rounds.
struct Typing {
    std::vector<double> gridTimes, viewTimes, gridFirst, viewFirst;
    bench::Sides blocks;
    QString viewTyped;
};

// One block typed into each side, the grid first; FALSE (with the reason told) when the view
// kept or opened no editor as it should.
bool TypeBlock(QApplication& app, CGXGridWnd& grid, QTableView& view, const QModelIndex& cell,
               int block, Typing& t) {
    grid.activateWindow();
    grid.SetFocus();
    Settle(app);
    t.blocks.ours.push_back(bench::Measure(
        [&] {
            for (int i = 0; i < kBlock; ++i)
                t.gridTimes.push_back(TypeOne(app, &grid, block * kBlock + i));
        },
        {}));
    t.gridFirst.push_back(t.gridTimes[std::size_t(block) * kBlock]);

    view.activateWindow();
    view.setFocus();
    view.setCurrentIndex(cell);
    Settle(app);
    if (QApplication::focusWidget() != &view) {
        std::fprintf(stderr, "the table view kept an editor open between blocks\n");
        return false;
    }
    t.blocks.base.push_back(bench::Measure(
        [&] {
            for (int i = 0; i < kBlock; ++i)
                t.viewTimes.push_back(TypeOne(app, &view, block * kBlock + i));
        },
        {}));
    t.viewFirst.push_back(t.viewTimes[std::size_t(block) * kBlock]);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) {
        std::fprintf(stderr, "the table view opened no line edit\n");
        return false;
    }
    t.viewTyped = editor->text();
    return true;
}

void PrintFigures(const Typing& t, std::size_t gridLength, int viewLength) {
    const double g = Median(t.gridTimes), v = Median(t.viewTimes);
    std::printf(
        "grid keystroke to repaint, cell of a %d x %d grid, median of %d keys: %.3f ms; "
        "QTableView with a QLineEdit delegate (baseline): %.3f ms; ratio %.2f (texts at the end: "
        "%zu and %d characters)\n",
        kRows, kCols, kChars, g, v, g / v, gridLength, viewLength);
    if (std::getenv("IXO_BENCH_ROUNDS"))
        for (std::size_t i = 0; i < t.gridTimes.size(); ++i)
            if (t.gridTimes[i] > 4 * g || t.viewTimes[i] > 4 * v)
                std::printf("key %zu: grid %.3f ms, view %.3f ms\n", i, t.gridTimes[i],
                            t.viewTimes[i]);
    bench::PrintRatios("blocks of 100 keys, grid / QTableView", t.blocks, bench::Per::Time);
    std::vector<double> firstRatios;
    for (std::size_t i = 0; i < t.gridFirst.size(); ++i)
        firstRatios.push_back(t.gridFirst[i] / t.viewFirst[i]);
    const bench::Spread g1 = bench::SpreadOf(t.gridFirst), v1 = bench::SpreadOf(t.viewFirst);
    std::printf(
        "first key of a block (opens the editor): grid min %.2f median %.2f max %.2f ms, "
        "QTableView min %.2f median %.2f max %.2f ms\n",
        g1.min, g1.median, g1.max, v1.min, v1.median, v1.max);
    bench::PrintSpread("first key of a block, grid / QTableView:", firstRatios);
}

}  // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenAtScaleOne();
    QApplication app(argc, argv);
    bench::UseBenchFont();
    CGXGridWnd grid;
    SetUpGrid(app, grid);
    EditModel model;
    QTableView view;
    SetUpView(app, view, model, grid);

    // Blocks of keys in turn, so that a busy machine slows both alike; a block starts by giving
    // its window the focus, with no editor open on either side.
    Typing typing;
    const QModelIndex cell = model.index(2, 1);
    for (int block = 0; block < kChars / kBlock; ++block)
        if (!TypeBlock(app, grid, view, cell, block, typing))
            return 1;
    std::string typed;
    if (CGXControl* control = grid.GetCurrentCellControl())
        control->GetCurrentText(typed);
    const int viewLength = int(typing.viewTyped.size());
    if (typed.size() != static_cast<std::size_t>(kBlock) || viewLength != kBlock) {
        std::fprintf(stderr, "the keys did not all reach the cells (%zu and %d characters)\n",
                     typed.size(), viewLength);
        return 1;
    }
    PrintFigures(typing, typed.size(), viewLength);
    bench::PrintMachine();
    return 0;
}
