#include "grid/formula/Recalc.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "grid/formula/EngineState.h"
#include "grid/formula/ErrorMessages.h"
#include "grid/formula/Evaluator.h"

namespace formula {

namespace {

// Marks the nodes of the subtree at index (a constraint is not a dependency).
void MarkSubtree(const GXFormula& f, int index, std::vector<bool>& marks) {
    if (index < 0 || marks[static_cast<size_t>(index)]) {
        return;
    }
    marks[static_cast<size_t>(index)] = true;
    const GXExprNode& n = f.nodes[static_cast<size_t>(index)];
    MarkSubtree(f, n.left, marks);
    MarkSubtree(f, n.right, marks);
    if (n.kind == GX_NODE_RELATIVE) {
        MarkSubtree(f, n.rowTerm, marks);
        MarkSubtree(f, n.colTerm, marks);
    }
}

// True when evaluating the formula reads only the cells it names and has no effect beyond its
// own value: no function calls (random numbers, references made at run time) and no references
// built while evaluating.
bool IsPlainFormula(const GXFormula& f) {
    for (const GXExprNode& n : f.nodes) {
        switch (n.kind) {
            case GX_NODE_NUMBER:
            case GX_NODE_STRING:
            case GX_NODE_CELL:
            case GX_NODE_RANGE:
            case GX_NODE_NAMED_CELL:
            case GX_NODE_NAMED_RANGE:
                break;
            case GX_NODE_OPERATOR:
                if (n.op == GX_OP_RANGE) {
                    return false;
                }
                break;
            default:
                return false;
        }
    }
    return true;
}

// Lists the formula's reference nodes outside its constraint and not marked as no dependency.
void ListDependencies(const GXFormula& f) {
    thread_local std::vector<bool> constraint;
    thread_local std::vector<int16_t> refs;
    refs.clear();
    bool hasConstraint = f.constraint >= 0;
    if (hasConstraint) {
        constraint.assign(f.nodes.size(), false);
        MarkSubtree(f, f.constraint, constraint);
    }
    bool readsAnyCell = false;
    for (size_t i = 0; i < f.nodes.size(); ++i) {
        const GXExprNode& n = f.nodes[i];
        if ((hasConstraint && constraint[i]) || (n.flags & GX_NODE_NOT_DEPENDENCY)) {
            continue;
        }
        // Where a relative reference points is known only once its offsets are evaluated.
        readsAnyCell = readsAnyCell || n.kind == GX_NODE_RELATIVE;
        if (n.kind == GX_NODE_CELL || n.kind == GX_NODE_RANGE ||
            ((n.kind == GX_NODE_NAMED_CELL || n.kind == GX_NODE_NAMED_RANGE) && n.name)) {
            refs.push_back(static_cast<int16_t>(i));
        }
    }
    f.dependencies.Assign(refs, IsPlainFormula(f), readsAnyCell);
}

// The formula's dependencies, listed once per formula and read by every pass from then on.
const GXDependencyList& Dependencies(const GXFormula& f) {
    if (!f.dependencies.listed()) {
        ListDependencies(f);
    }
    return f.dependencies;
}

// What a listed node refers to now: a name's present reference; null for a node that no longer
// refers to cells (a reference that a move made the error literal).
const GXRangeRef* ReferenceOf(const GXFormula& f, int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= f.nodes.size()) {
        return nullptr;
    }
    const GXExprNode& n = f.nodes[static_cast<size_t>(index)];
    switch (n.kind) {
        case GX_NODE_CELL:
        case GX_NODE_RANGE:
            return &n.ref;
        case GX_NODE_NAMED_CELL:
        case GX_NODE_NAMED_RANGE:
            return n.name ? &n.name->ref : nullptr;
        default:
            return nullptr;
    }
}

// Calls visit(range) for every reference the formula depends on.
template <typename Visit>
void ForEachReference(const GXFormula& f, Visit visit) {
    for (int16_t index : Dependencies(f)) {
        if (const GXRangeRef* ref = ReferenceOf(f, index)) {
            visit(*ref);
        }
    }
}

// Appends the formula cells this cell's formula refers to.
void AppendDependencies(GXEngineSheet& sheet, const GXEngineCell& cell,
                        std::vector<GXEngineCell*>& deps) {
    if (!cell.formula) {
        return;
    }
    ForEachReference(*cell.formula, [&](const GXRangeRef& ref) {
        if (ref.single() || (ref.rowCount() == 1 && ref.colCount() == 1)) {
            GXEngineCell* c = GXFindCell(sheet, ref.firstRow(), ref.firstCol());
            if (c != nullptr && c->formula) {
                deps.push_back(c);
            }
            return;
        }
        GXRangeIterator it(sheet, ref, GX_LIST_FORMULAS);
        while (GXEngineCell* c = it.Next()) {
            deps.push_back(c);
        }
    });
}

// A cell being recomputed: its dependencies are deps[first..last) of the shared list, which
// grows and shrinks with the stack, so entering a cell allocates nothing.
struct Frame {
    GXEngineCell* cell;
    size_t first, next, last;
    bool must;
};

bool InChangedRanges(const GXEngineSheet& sheet, const GXEngineCell& cell) {
    const GXFormula& f = *cell.formula;
    const GXDependencyList& refs = Dependencies(f);
    if (refs.readsAnyCell() && !sheet.changedRanges.empty()) {
        return true;
    }
    for (const GXRangeRef& changed : sheet.changedRanges) {
        if (changed.contains(cell.row, cell.col)) {
            return true;
        }
        for (int16_t index : refs) {
            const GXRangeRef* ref = ReferenceOf(f, index);
            if (ref != nullptr && GXRangesIntersect(*ref, changed)) {
                return true;
            }
        }
    }
    return false;
}

void WriteErrorMessage(GXEngineSheet& sheet, const GXEngineCell& cell) {
    if (!sheet.messageSlotFree) {
        return;
    }
    std::string detail = "ERROR: ";
    detail += cell.errorContext ? cell.errorContext : "";
    detail += " ";
    detail += GXErrorMessage(cell.error);
    detail += " ";
    GXPostMessage(sheet,
                  "Cell " + GXColumnName(cell.col) + std::to_string(cell.row) + ": " + detail);
}

// Stores v in the cell; true when the stored value changed.
bool StoreResult(GXEngineCell& cell, const GXValue& v) {
    GXValueKind kind;
    switch (v.type) {
        case GX_VT_NUMBER:
            kind = GX_VAL_NUMBER;
            break;
        case GX_VT_STRING:
            kind = v.text.size() > 8 ? GX_VAL_LONG_TEXT : GX_VAL_SHORT_TEXT;
            break;
        case GX_VT_NA:
            kind = GX_VAL_NA;
            break;
        case GX_VT_ERROR:
            kind = GX_VAL_ERROR;
            break;
        default:
            kind = GX_VAL_EMPTY;
            break;
    }
    bool same = cell.valueKind() == kind;
    if (same && kind == GX_VAL_NUMBER) {
        same = cell.number == v.number;
    } else if (same && (kind == GX_VAL_LONG_TEXT || kind == GX_VAL_SHORT_TEXT)) {
        same = cell.text == v.text;
    } else if (same && kind == GX_VAL_ERROR) {
        same = cell.error == v.error && cell.errorContext == v.context;
    }
    if (same) {
        return false;
    }
    if (kind == GX_VAL_LONG_TEXT || kind == GX_VAL_SHORT_TEXT) {
        cell.setTextValue(v.text);
    } else {
        cell.setValueKind(kind);
        if (kind == GX_VAL_NUMBER) {
            cell.number = v.number;
        } else if (kind == GX_VAL_ERROR) {
            cell.errorContext = v.context;
        }
    }
    cell.error = kind == GX_VAL_ERROR ? v.error : 0;
    cell.set(GX_CF_CHANGED);
    return true;
}

}  // namespace

namespace {

// The cell's formula evaluated as the cell's value: a range is an error, a lone cell is read.
GXValue EvaluateCell(GXEngineSheet& sheet, const GXEngineCell& cell) {
    const GXFormula& f = *cell.formula;
    GXValue v = GXEvaluateOn(sheet, cell.row, cell.col, f.nodes.data(), f.root);
    if (v.type == GX_VT_RANGE) {
        v = GXValue::Error(GX_ERR_RESULT_IS_RANGE);
    } else if (v.type == GX_VT_CELL) {
        v = GXReadCell(&sheet, v.ref.firstRow(), v.ref.firstCol(), false);
    }
    return v;
}

void StoreComputed(GXEngineSheet& sheet, GXEngineCell& cell, const GXValue& v) {
    if (StoreResult(cell, v) && v.type == GX_VT_ERROR) {
        WriteErrorMessage(sheet, cell);
    }
}

// What StoreResult does with a number.
void StoreNumber(GXEngineCell& cell, double number) {
    if (cell.valueKind() != GX_VAL_NUMBER) {
        StoreResult(cell, GXValue::Number(number));
    } else if (cell.number != number) {
        cell.number = number;
        cell.error = 0;
        cell.set(GX_CF_CHANGED);
    }
}

// Stores v; with errorStops, an error while the message slot is free is not stored (false).
bool StoreOrStop(GXEngineSheet& sheet, GXEngineCell& cell, const GXValue& v, bool errorStops) {
    if (errorStops && v.type == GX_VT_ERROR && sheet.messageSlotFree) {
        return false;
    }
    StoreComputed(sheet, cell, v);
    return true;
}

// Computes the cell's formula and stores its value (StoreOrStop). Most formulas of a sheet
// are arithmetic and give a number, which is carried and stored as a double, without a value
// (and its text) made for it.
bool ComputeAndStore(GXEngineSheet& sheet, GXEngineCell& cell, bool errorStops) {
    const GXFormula& f = *cell.formula;
    if (GXIsArithmeticRoot(f.nodes.data(), f.root)) {
        double number = 0;
        int error = 0;
        const char* context = nullptr;
        if (GXEvaluateNumberOn(sheet, cell.row, cell.col, f.nodes.data(), f.root, number, error,
                               context)) {
            StoreNumber(cell, number);
            return true;
        }
        return StoreOrStop(sheet, cell, GXValue::Error(error, context), errorStops);
    }
    return StoreOrStop(sheet, cell, EvaluateCell(sheet, cell), errorStops);
}

}  // namespace

void GXComputeCell(GXEngineSheet& sheet, GXEngineCell* cell) {
    if (!cell->formula || cell->formula->empty()) {
        return;
    }
    ComputeAndStore(sheet, *cell, false);
}

void GXRecomputeCell(GXEngineSheet& sheet, GXEngineCell* start) {
    if (start->has(GX_CF_COMPUTED)) {
        return;
    }
    GXDeferGuard defer(sheet, GX_LIST_ALL);
    // An explicit stack: a chain of a million formulas must not need as many frames. The
    // stack and the dependency list keep their memory from one call to the next.
    thread_local std::vector<Frame> stack;
    thread_local std::vector<GXEngineCell*> deps;
    // A recomputation nested in an evaluation (a cell read before it was computed) works above
    // the outer one's share and leaves it as it was, also when it unwinds.
    struct Restore {
        size_t stackBase = stack.size(), depsBase = deps.size();
        ~Restore() {
            stack.resize(stackBase);
            deps.resize(depsBase);
        }
    } share;
    auto enter = [&](GXEngineCell* c) {
        c->set(GX_CF_COMPUTED | GX_CF_IN_PROGRESS);
        bool linked = c->has(GX_CF_LINKED);
        size_t first = deps.size();
        if (linked) {
            AppendDependencies(sheet, *c, deps);
        }
        stack.push_back({c, first, first, deps.size(), linked && c->has(GX_CF_STALE)});
    };
    enter(start);
    while (stack.size() > share.stackBase) {
        Frame& f = stack.back();
        if (f.next < f.last) {
            GXEngineCell* dep = deps[f.next];
            if (!dep->formula) {  // cleared since it was listed (its memory lives on meanwhile)
                ++f.next;
                continue;
            }
            if (dep->has(GX_CF_IN_PROGRESS)) {
                f.cell->set(GX_CF_CYCLE);
            }
            if (!dep->has(GX_CF_COMPUTED)) {
                enter(dep);  // f is invalid from here; this dependency is looked at again
                continue;
            }
            if (dep->has(GX_CF_CYCLE)) {
                sheet.anotherPassNeeded = true;
                f.cell->set(GX_CF_CYCLE);
            }
            f.must = f.must || f.cell->stamp < dep->stamp;
            ++f.next;
            continue;
        }
        GXEngineCell* cell = f.cell;
        bool must = f.must && cell->has(GX_CF_LINKED);
        deps.resize(f.first);
        stack.pop_back();
        if (must) {
            GXComputeCell(sheet, cell);
            cell->set(GX_CF_STALE, false);
            cell->stamp = sheet.passCounter;
        }
        cell->set(GX_CF_IN_PROGRESS, false);
    }
}

bool GXCheckConstraint(GXEngineSheet& sheet, GXEngineCell* cell) {
    const GXFormula& f = *cell->formula;
    GXValue v = GXEvaluateOn(sheet, cell->row, cell->col, f.nodes.data(), f.constraint);
    bool violated = v.type == GX_VT_NUMBER && v.number == 0;
    if (violated != cell->has(GX_CF_VIOLATED)) {
        cell->set(GX_CF_VIOLATED, violated);
        cell->set(GX_CF_CHANGED);
    }
    return violated;
}

namespace {

// A large sheet's cells, formulas and nodes lie in memory the caches do not hold; asking for
// those of the cells a little ahead lets their reads overlap the work on the present one.
constexpr ptrdiff_t kCellsAhead = 16;
constexpr ptrdiff_t kFormulasAhead = 16;
constexpr ptrdiff_t kNodesAhead = 8;

// Asks for every cache line of an object: a record that straddles two lines, or a formula
// whose evaluation starts at its last node, would stall on the line not asked for.
void PrefetchBytes(const void* at, size_t bytes) {
    constexpr uintptr_t kLine = 64;
    constexpr int kMaxLines = 8;
    uintptr_t first = reinterpret_cast<uintptr_t>(at) & ~(kLine - 1);
    uintptr_t last = (reinterpret_cast<uintptr_t>(at) + bytes - 1) & ~(kLine - 1);
    for (int i = 0; i < kMaxLines && first <= last; ++i, first += kLine) {
        __builtin_prefetch(reinterpret_cast<const void*>(first));
    }
}

// Each fetch reads only what an earlier one brought in: the cell, then its formula, then the
// formula's nodes.
void PrefetchAhead(const std::vector<GXEngineCell*>& order,
                   std::vector<GXEngineCell*>::const_iterator at) {
    ptrdiff_t left = order.end() - at;
    if (left > kCellsAhead) {
        __builtin_prefetch(at[kCellsAhead]);
    }
    if (left > kFormulasAhead) {
        __builtin_prefetch(at[kFormulasAhead]->formula.get());
    }
    if (left > kNodesAhead) {
        if (const GXFormula* f = at[kNodesAhead]->formula.get()) {
            PrefetchBytes(f->nodes.data(), f->nodes.size() * sizeof(GXExprNode));
        }
    }
}

// Asks for the memory a page ahead of the formulas a walk reads. A sheet's formulas are made
// one after another and come from the engine's arena in that order, so a walk in list order
// reads them at rising addresses; the processor's own prefetching stops at every page boundary,
// and on a sheet larger than the caches the walk waited there for memory every few cells. Only
// while the formulas come in rising order, close together: for formulas found elsewhere (reused
// memory, cells edited later) the memory ahead is of no use.
class FormulaStream {
public:
    void Ahead(const GXFormula* f) {
        constexpr uintptr_t kLine = 64;
        constexpr uintptr_t kDistance = 4096;  // bytes ahead of the formula read now
        constexpr uintptr_t kMostStep = 2048;  // from one formula to the next, a block between
        constexpr uintptr_t kMostLines = 4;    // lines asked for at one formula
        const auto at = reinterpret_cast<uintptr_t>(f);
        const bool rising = at > last_ && at - last_ <= kMostStep;
        last_ = at;
        const uintptr_t target = (at & ~(kLine - 1)) + kDistance;
        if (!rising) {
            next_ = target;
            return;
        }
        if (target > next_ + kMostLines * kLine) {
            next_ = target - kMostLines * kLine;
        }
        for (; next_ <= target; next_ += kLine) {
            __builtin_prefetch(reinterpret_cast<const void*>(next_));
        }
    }

private:
    uintptr_t last_ = 0;  // the formula read last
    uintptr_t next_ = 0;  // the first line not asked for
};

// Clears a listed cell's pass flags, notes this walk in it and marks it stale when the changed
// ranges reach it; true when marked.
bool ListCell(GXEngineSheet& sheet, GXEngineCell* cell) {
    cell->set(GX_CF_COMPUTED | GX_CF_IN_PROGRESS | GX_CF_CYCLE, false);
    cell->visit = sheet.walkCounter;
    if (sheet.changedRanges.empty() || InChangedRanges(sheet, *cell)) {
        cell->set(GX_CF_STALE);
        return true;
    }
    return false;
}

// Lists the linked formula cells in order, clearing and marking each (ListCell), and calls
// marked(i, stale) after marking order[i]. Each cell is marked a few cells behind the one
// listed, whose formula is fetched meanwhile: a large sheet's records are read once, and their
// formulas' reads overlap.
template <typename Marked>
void ListAndMarkEach(GXEngineSheet& sheet, std::vector<GXEngineCell*>& order, Marked marked) {
    size_t done = 0;
    auto markUpTo = [&](size_t end) {
        for (; done < end; ++done) {
            marked(done, ListCell(sheet, order[done]));
        }
    };
    GXListIterator walk(sheet.formulas);
    FormulaStream stream;
    while (GXEngineCell* cell = walk.Next()) {
        if (!cell->has(GX_CF_LINKED)) {
            continue;
        }
        if (cell->formula) {
            stream.Ahead(cell->formula.get());
            // A cell's formula has its nodes right after it: the formula and the nodes of a
            // short one come in at once, without waiting to read where they are.
            PrefetchBytes(cell->formula.get(), sizeof(GXFormula) + 4 * sizeof(GXExprNode));
        }
        order.push_back(cell);
        if (order.size() > static_cast<size_t>(kFormulasAhead)) {
            markUpTo(order.size() - kFormulasAhead);
        }
    }
    markUpTo(order.size());
}

// Lists and marks the linked formula cells; true when any is stale.
bool ListAndMark(GXEngineSheet& sheet, std::vector<GXEngineCell*>& order) {
    bool anyStale = false;
    ListAndMarkEach(sheet, order, [&](size_t, bool stale) { anyStale = anyStale || stale; });
    return anyStale;
}

// Computes the formula cells whose dependencies are already computed, in list order, before
// the depth-first walk: a sheet whose formulas refer to cells above them is then computed in
// one forward sweep with a stack one frame deep, touching each cell's memory once, instead of
// a walk down a long chain and back up again, which misses the caches on a large sheet.
//
// The results, flags and messages are those of the walk alone. Up to the first cell that is
// not ready, the sweep does what the walk would do, in the same order. After it, the walk would
// have computed that cell's dependencies first, so the sweep only takes the cells whose order
// cannot show: plain formulas, and no error while the message slot is free (which message
// shows depends on which error comes first); at such an error it stops and leaves the rest to
// the walk. Leaving any cell to the walk is therefore always allowed.
//
// The cells it leaves, in list order, go to pending: the walk need not read the others again.
struct Sweep {
    GXEngineSheet& sheet;
    std::vector<GXEngineCell*>& pending;
    // While the sweep runs inside the listing walk, a formula cell not yet listed still holds
    // the previous pass's flags: it counts as not ready.
    bool listing = false;
    bool anyStale = false;  // a stale cell is known: the pass computes
    bool skipped = false;
};

// Sweeps one cell; false when an error stopped the sweep there (the cell is left as it was).
bool SweepCell(Sweep& s, GXEngineCell* cell) {
    thread_local std::vector<GXEngineCell*> deps;
    if (!cell->has(GX_CF_LINKED) || cell->has(GX_CF_COMPUTED)) {
        return true;
    }
    if (!cell->formula) {
        s.pending.push_back(cell);
        return true;
    }
    deps.clear();
    AppendDependencies(s.sheet, *cell, deps);
    bool ready = true;
    bool must = cell->has(GX_CF_STALE);
    for (const GXEngineCell* dep : deps) {
        if (s.listing && dep->visit != s.sheet.walkCounter &&
            &GXCellListOf(dep) == &s.sheet.formulas) {
            ready = false;
            break;
        }
        if (!dep->formula) {
            continue;
        }
        if (!dep->has(GX_CF_COMPUTED) || dep->has(GX_CF_IN_PROGRESS | GX_CF_CYCLE)) {
            ready = false;
            break;
        }
        must = must || cell->stamp < dep->stamp;
    }
    // Until a stale cell is known the pass may compute nothing: a cell that must be computed
    // is left to the walk, which runs only when one is.
    ready = ready && (!must || s.anyStale);
    if (!ready || (s.skipped && !Dependencies(*cell->formula).plain())) {
        s.skipped = true;
        s.pending.push_back(cell);
        return true;
    }
    cell->set(GX_CF_COMPUTED | GX_CF_IN_PROGRESS);
    if (must && !cell->formula->empty()) {
        if (!ComputeAndStore(s.sheet, *cell, s.skipped)) {
            cell->set(GX_CF_COMPUTED | GX_CF_IN_PROGRESS, false);
            return false;
        }
    }
    if (must) {
        cell->set(GX_CF_STALE, false);
        cell->stamp = s.sheet.passCounter;
    }
    cell->set(GX_CF_IN_PROGRESS, false);
    return true;
}

// Sweeps order[from..] after the listing walk.
void SweepFrom(Sweep& s, const std::vector<GXEngineCell*>& order, size_t from) {
    s.listing = false;
    for (auto at = order.begin() + static_cast<ptrdiff_t>(from); at != order.end(); ++at) {
        PrefetchAhead(order, at);
        if (!SweepCell(s, *at)) {
            s.pending.insert(s.pending.end(), at, order.end());
            return;
        }
    }
}

// Lists, marks and sweeps in one walk, so that a large sheet's records and formulas come in
// from memory once a pass rather than twice: each cell is marked a few cells behind the one
// listed, when its formula has come in, and swept a few cells behind that, when its nodes
// have. The sweep stops at the first formula that is not plain, whose evaluation could read a
// cell not yet listed, or at an error that stops it; the walk then only lists and marks.
// Returns whether any cell is stale; next is where the sweep stopped, stopped whether an error
// stopped it.
bool ListMarkAndSweep(Sweep& s, std::vector<GXEngineCell*>& order, size_t& next, bool& stopped) {
    s.listing = true;
    bool sweeping = true;
    auto sweepUpTo = [&](size_t end) {
        for (; sweeping && next < end; ++next) {
            GXEngineCell* cell = order[next];
            if (cell->formula && !Dependencies(*cell->formula).plain()) {
                sweeping = false;
            } else if (!SweepCell(s, cell)) {
                sweeping = false;
                stopped = true;
            }
            if (!sweeping) {
                return;
            }
        }
    };
    ListAndMarkEach(s.sheet, order, [&](size_t i, bool stale) {
        s.anyStale = s.anyStale || stale;
        if (const GXFormula* f = order[i]->formula.get()) {
            PrefetchBytes(f->nodes.data(), f->nodes.size() * sizeof(GXExprNode));
        }
        if (i + 1 > static_cast<size_t>(kNodesAhead)) {
            sweepUpTo(i + 1 - kNodesAhead);
        }
    });
    sweepUpTo(order.size());
    return s.anyStale;
}

// A pass that recomputes at once: lists, marks and sweeps, then walks what the sweep left.
void RecomputePass(GXEngineSheet& sheet, std::vector<GXEngineCell*>& order) {
    std::vector<GXEngineCell*> pending = std::move(sheet.recalcPending);
    pending.clear();
    Sweep s{sheet, pending};
    size_t next = 0;
    bool stopped = false;
    // Counted before it is known whether any cell is stale (the sweep stamps the cells it
    // computes), taken back when none is.
    ++sheet.passCounter;
    if (!ListMarkAndSweep(s, order, next, stopped)) {
        // Nothing was computed; the cells the sweep found up to date are computed in no pass.
        --sheet.passCounter;
        for (GXEngineCell* cell : order) {
            cell->set(GX_CF_COMPUTED, false);
        }
    } else {
        if (stopped) {
            pending.insert(pending.end(), order.begin() + static_cast<ptrdiff_t>(next),
                           order.end());
        } else {
            SweepFrom(s, order, next);
        }
        for (GXEngineCell* cell : pending) {
            if (cell->has(GX_CF_LINKED) && !cell->has(GX_CF_COMPUTED)) {
                GXRecomputeCell(sheet, cell);
            }
        }
    }
    sheet.recalcPending = std::move(pending);
}

}  // namespace

int GXRecalcPass(GXEngineSheet& sheet) {
    GXDeferGuard defer(sheet, GX_LIST_ALL);
    // The linked formula cells in list order, as a dense array walked for marking, for the
    // sweep and for the walk. Cells freed meanwhile keep their memory while the lists are
    // deferred and read as unlinked. Taken from the sheet so its memory is reused.
    std::vector<GXEngineCell*> order = std::move(sheet.recalcOrder);
    order.clear();
    ++sheet.walkCounter;
    if (sheet.recalcMethod == 1) {
        RecomputePass(sheet, order);
    } else if (ListAndMark(sheet, order)) {
        ++sheet.passCounter;
    }
    sheet.recalcOrder = std::move(order);
    if (!sheet.constraintCheck || !sheet.messageSlotFree) {
        return 0;
    }
    int violations = 0;
    for (GXCellList* list : {&sheet.values, &sheet.formulas}) {
        GXListIterator it(*list);
        while (GXEngineCell* cell = it.Next()) {
            if (cell->has(GX_CF_LINKED) && cell->formula && cell->formula->constraint >= 0 &&
                cell->valueKind() != GX_VAL_ERROR && GXCheckConstraint(sheet, cell)) {
                ++violations;
            }
        }
    }
    if (violations == 1) {
        GXPostMessage(sheet, "There is 1 constraint violation!");
    } else if (violations > 1) {
        GXPostMessage(sheet, "There are " + std::to_string(violations) + " constraint violations!");
    }
    return violations;
}

int GXRecalc(int sheetNo) {
    GXEngineSheet* sheet = GXGetSheet(sheetNo);
    if (sheet == nullptr) {
        return 0;
    }
    if (sheet->manualRecalc) {
        sheet->changedRanges.clear();
        return 0;
    }
    sheet->recalcState |= GX_RECALC_RUNNING;
    sheet->anotherPassNeeded = false;
    GXRecalcPass(*sheet);
    if (sheet->anotherPassNeeded) {
        sheet->recalcState |= GX_RECALC_ITERATING;
        for (int i = 0; i < sheet->iterationCount; ++i) {
            int violations = GXRecalcPass(*sheet);
            if (sheet->constraintCheck && violations == 0) {
                break;
            }
        }
    }
    sheet->changedRanges.clear();
    sheet->recalcState = 0;
    return 1;
}

int GXRecalcAll(int sheetNo) {
    GXEngineSheet* sheet = GXGetSheet(sheetNo);
    if (sheet == nullptr) {
        return 0;
    }
    int manual = sheet->manualRecalc;
    sheet->manualRecalc = 0;
    sheet->recalcState |= GX_RECALC_FORCED;
    int r = GXRecalc(sheetNo);
    sheet->manualRecalc = manual;
    return r;
}

void GXAddChangedRange(GXEngineSheet& sheet, const GXRangeRef& range) {
    for (const GXRangeRef& r : sheet.changedRanges) {
        if (GXRangesEqual(r, range)) {
            return;
        }
    }
    sheet.changedRanges.push_back(range);
}

void GXAddChangedRange(int sheetNo, const GXRangeRef& range) {
    if (GXEngineSheet* sheet = GXGetSheet(sheetNo)) {
        GXAddChangedRange(*sheet, range);
    }
}

void GXClearChangedRanges(int sheetNo) {
    if (GXEngineSheet* sheet = GXGetSheet(sheetNo)) {
        sheet->changedRanges.clear();
    }
}

}  // namespace formula
