// A grid whose cell store computes, with the library started as a program starts it: formulas
// made by a small model of the formula language (every operator in each of its spellings, the
// precedence levels and their associativity, prefix operators, percent and modulo, the
// conditional, calls in any letter case, references with and without "$", numbers in each of
// their forms, blanks between the tokens) are stored as the grid stores what a user types. Each
// shows the value the model reckons, is given back for editing in the form the model writes,
// and typed again from that text gives the same value and the same text.
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace formula_round_trip {

// One expression of the model: how it is typed, how the engine should write it back, its value
// (none for an error) and what the grammar needs to know of its edges.
struct Expr {
    std::string typed;
    std::string written;
    std::optional<double> value;
    int level = 0;               // grammar level, 0 loosest (conditional) to 14 (primary)
    bool startsPrefix = false;   // begins with a prefix operator
    bool endsReference = false;  // ends with a reference or call (a ":" after it makes a range)
    int nodes = 1;               // nodes of the compiled formula
};

// Values the model cannot reckon without the engine's own choices: such a formula is dropped.
struct Unsure {};

class Model {
public:
    explicit Model(unsigned seed) : rng_(seed) {}

    Expr Make(int depth) {
        if (depth == 0 || Pick(4) == 0)
            return Leaf();
        switch (Pick(6)) {
            case 0:
            case 1:
            case 2:
                return Binary(depth);
            case 3:
                return Prefix(depth);
            case 4:
                return Call(depth);
            default:
                return Pick(2) ? Conditional(depth) : Percent(depth);
        }
    }

private:
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    std::string Gap() { return Pick(3) == 0 ? " " : ""; }

    static Expr Wrap(Expr e) {
        e.typed = "(" + e.typed + ")";
        e.written = "(" + e.written + ")";
        e.level = 14;
        e.startsPrefix = e.endsReference = false;
        return e;
    }
    // The operand at the level the grammar asks for, in parentheses where it is looser (and
    // now and then where it need not be).
    Expr At(Expr e, int level) { return e.level < level || Pick(8) == 0 ? Wrap(std::move(e)) : e; }

    Expr Leaf() {
        struct L {
            const char* typed;
            const char* written;
            double value;
            bool reference;
        };
        // A1 holds 2 and B1 holds 3.
        static const L leaves[] = {
            {"3", "3", 3, false},         {"2.5", "2.5", 2.5, false},   {".5", "0.5", 0.5, false},
            {"1e2", "100", 100, false},   {"25e-1", "2.5", 2.5, false}, {"0x1F", "0x1F", 31, false},
            {"0xff", "0xFF", 255, false}, {"0", "0", 0, false},         {"12", "12", 12, false},
            {"7", "7", 7, false},         {"a1", "A1", 2, true},        {"$B$1", "$B$1", 3, true},
            {"B$1", "B$1", 3, true},      {"$a1", "$A1", 2, true},
        };
        const L& l = leaves[Pick(static_cast<int>(std::size(leaves)))];
        Expr e{l.typed, l.written, l.value, 14, false, l.reference};
        return e;
    }

    static double Int(double v) {
        // The bitwise operators work on 32-bit integers; the model keeps to exact ones.
        if (v != std::trunc(v) || v < -2147483648.0 || v > 2147483647.0)
            throw Unsure{};
        return v;
    }
    static std::optional<double> Finite(double v) {
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }

    Expr Binary(int depth) {
        struct Op {
            int level;
            std::vector<const char*> spellings;
            const char* written;
            int code;
        };
        static const Op ops[] = {
            {1, {"||", "#OR#", "#or#"}, "||", 0},
            {2, {"&&", "#AND#", "#And#"}, "&&", 1},
            {3, {"|"}, "|", 2},
            {4, {"^"}, "^", 3},
            {5, {"&"}, "&", 4},
            {6, {"==", "="}, "==", 5},
            {6, {"!=", "<>"}, "!=", 6},
            {7, {"<"}, "<", 7},
            {7, {">"}, ">", 8},
            {7, {"<="}, "<=", 9},
            {7, {">="}, ">=", 10},
            {8, {"<<"}, "<<", 11},
            {8, {">>"}, ">>", 12},
            {9, {"+"}, "+", 13},
            {9, {"-"}, "-", 14},
            {10, {"*"}, "*", 15},
            {10, {"/"}, "/", 16},
            {10, {"%"}, "%", 17},
            {12, {"**"}, "**", 18},
        };
        const Op& op = ops[Pick(static_cast<int>(std::size(ops)))];
        // Left-associative: the left operand may be of the same level, the right one binds
        // tighter; the operands of "**" are postfix terms.
        Expr l = At(Make(depth - 1), op.level);
        Expr r = At(Make(depth - 1), op.level == 12 ? 13 : op.level + 1);
        // After "%" a prefix operator would make the "%" a percent sign.
        if (op.code == 17 && r.startsPrefix)
            r = Wrap(std::move(r));
        Expr e;
        e.level = op.level;
        e.startsPrefix = l.startsPrefix;
        e.endsReference = r.endsReference;
        e.typed = l.typed + Gap() + op.spellings[Pick(static_cast<int>(op.spellings.size()))] +
                  Gap() + r.typed;
        e.written = l.written + op.written + r.written;
        e.nodes = 1 + l.nodes + r.nodes;
        e.value = Apply(op.code, l.value, r.value);
        return e;
    }

    static std::optional<double> Apply(int code, std::optional<double> a, std::optional<double> b) {
        // "&&" and "||" read their right operand only when the left one leaves it open.
        if (code == 0 || code == 1) {
            if (!a)
                return std::nullopt;
            if ((code == 0) == (*a != 0))
                return code == 0 ? 1.0 : 0.0;
            if (!b)
                return std::nullopt;
            return *b != 0 ? 1.0 : 0.0;
        }
        if (!a || !b)
            return std::nullopt;
        const double x = *a, y = *b;
        switch (code) {
            case 2:
                return static_cast<int32_t>(Int(x)) | static_cast<int32_t>(Int(y));
            case 3:
                return static_cast<int32_t>(Int(x)) ^ static_cast<int32_t>(Int(y));
            case 4:
                return static_cast<int32_t>(Int(x)) & static_cast<int32_t>(Int(y));
            case 5:
                return x == y ? 1.0 : 0.0;
            case 6:
                return x != y ? 1.0 : 0.0;
            case 7:
                return x < y ? 1.0 : 0.0;
            case 8:
                return x > y ? 1.0 : 0.0;
            case 9:
                return x <= y ? 1.0 : 0.0;
            case 10:
                return x >= y ? 1.0 : 0.0;
            case 11:
            case 12: {
                const auto v = static_cast<int32_t>(Int(x));
                if (Int(y) < 0)
                    throw Unsure{};
                const auto n = static_cast<uint32_t>(y) % 32;
                return code == 11 ? static_cast<int32_t>(static_cast<uint32_t>(v) << n) : v >> n;
            }
            case 13:
                return Finite(x + y);
            case 14:
                return Finite(x - y);
            case 15:
                return Finite(x * y);
            case 16:
                return y == 0 ? std::nullopt : Finite(x / y);
            case 17: {
                const auto v = static_cast<int32_t>(Int(x)), w = static_cast<int32_t>(Int(y));
                if (w == 0)
                    return std::nullopt;
                return w == -1 ? 0 : v % w;
            }
            default: {
                const double p = std::pow(x, y);
                if (p == 0 && x != 0)
                    throw Unsure{};  // an underflow the library may or may not report
                return Finite(p);
            }
        }
    }

    Expr Prefix(int depth) {
        struct P {
            const char* typed;
            const char* written;
            int code;
        };
        static const P prefixes[] = {
            {"-", "-", 0}, {"+", "+", 1}, {"!", "!", 2}, {"#NOT#", "!", 2}, {"~", "~", 3}};
        const P& p = prefixes[Pick(static_cast<int>(std::size(prefixes)))];
        Expr operand = At(Make(depth - 1), 12);  // a prefix operator applies to a power
        Expr e;
        e.level = 11;
        e.startsPrefix = true;
        e.endsReference = operand.endsReference;
        e.typed = std::string(p.typed) + Gap() + operand.typed;
        e.written = std::string(p.written) + operand.written;
        e.nodes = 1 + operand.nodes;
        if (operand.value) {
            const double v = *operand.value;
            e.value = p.code == 0   ? -v
                      : p.code == 1 ? v
                      : p.code == 2 ? (v == 0 ? 1.0 : 0.0)
                                    : static_cast<double>(~static_cast<int32_t>(Int(v)));
        }
        return e;
    }

    Expr Percent(int depth) {
        Expr operand = At(Make(depth - 1), 14);
        Expr e;
        e.level = 13;
        e.typed = operand.typed + Gap() + "%";
        e.written = operand.written + "%";
        e.nodes = 1 + operand.nodes;
        if (operand.value)
            e.value = *operand.value * 0.01;
        return e;
    }

    Expr Conditional(int depth) {
        Expr cond = At(Make(depth - 1), 1);
        Expr yes = Make(depth - 1);
        // A reference or call right before the ":" would take it as a range.
        if (yes.endsReference)
            yes = Wrap(std::move(yes));
        Expr no = Make(depth - 1);
        Expr e;
        e.level = 0;
        e.startsPrefix = cond.startsPrefix;
        e.endsReference = no.endsReference;
        e.typed = cond.typed + Gap() + "?" + Gap() + yes.typed + Gap() + ":" + Gap() + no.typed;
        e.written = cond.written + "?" + yes.written + ":" + no.written;
        e.nodes = 2 + cond.nodes + yes.nodes + no.nodes;
        if (cond.value)
            e.value = *cond.value != 0 ? yes.value : no.value;
        return e;
    }

    Expr Call(int depth) {
        struct F {
            const char* written;
            int args;  // 0: one or more
        };
        static const F functions[] = {{"ABS", 1}, {"SUM", 0}, {"MAX", 0}, {"MIN", 0}};
        const F& f = functions[Pick(static_cast<int>(std::size(functions)))];
        std::string name = f.written;
        if (Pick(2))
            for (char& c : name) c = static_cast<char>(c - 'A' + 'a');
        else if (Pick(2))
            for (size_t i = 1; i < name.size(); ++i)
                name[i] = static_cast<char>(name[i] - 'A' + 'a');
        if (Pick(4) == 0)
            name = "@" + name;
        const int count = f.args ? f.args : 1 + Pick(3);
        Expr e;
        e.level = 14;
        e.endsReference = true;
        e.typed = name + Gap() + "(";
        e.written = std::string(f.written) + "(";
        std::vector<std::optional<double>> values;
        for (int i = 0; i < count; ++i) {
            Expr arg = Make(depth - 1);
            e.typed += (i ? "," + Gap() : "") + arg.typed;
            e.written += (i ? "," : "") + arg.written;
            e.nodes += 1 + arg.nodes;
            values.push_back(arg.value);
        }
        e.typed += ")";
        e.written += ")";
        double result = std::string(f.written) == "MAX"   ? -HUGE_VAL
                        : std::string(f.written) == "MIN" ? HUGE_VAL
                                                          : 0;
        for (const auto& v : values) {
            if (!v)
                return e;  // an argument's error is the call's
            if (std::string(f.written) == "ABS")
                result = std::fabs(*v);
            else if (std::string(f.written) == "SUM")
                result += *v;
            else if (std::string(f.written) == "MAX")
                result = std::max(result, *v);
            else
                result = std::min(result, *v);
        }
        e.value = Finite(result);
        return e;
    }

    std::mt19937 rng_;
};

// What the cell shows for the model's value: 14 significant digits, "Error!" for an error.
std::string ShownFor(const std::optional<double>& value) {
    if (!value)
        return "Error!";
    if (*value == 0)
        return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14g", *value);
    return buf;
}

class FormulaRoundTrip : public started_grid::StartedFormulaGrid {
protected:
    void SetUp() override {
        started_grid::GridShape shape;
        shape.colWidth = 100;
        StartFormulaGrid(shape);
        wnd_->SetValueRange(CGXRange(1, 1), "2");
        wnd_->SetValueRange(CGXRange(1, 2), "3");
    }
    // What editing the cell starts from, and what it shows.
    std::pair<std::string, std::string> Cell(ROWCOL row, ROWCOL col) {
        return {sheet_->GetFormulaText(row, col), sheet_->GetValueText(row, col)};
    }
    // Formulas of the model; with valuesOnly, none that gives an error (whose message box would
    // be shown as it is computed).
    std::vector<Expr> Formulas(unsigned seed, int count, bool valuesOnly = false) {
        Model model(seed);
        std::vector<Expr> out;
        while (static_cast<int>(out.size()) < count) {
            try {
                Expr e = model.Make(4);
                // A formula of one number is stored as that number; one past the node buffer
                // or the length of a formula's text is refused.
                if (e.level < 14 || e.written.find('(') != std::string::npos)
                    if (e.nodes <= 200 && e.written.size() < 400 && e.typed.size() < 480 &&
                        (e.value || !valuesOnly))
                        out.push_back(std::move(e));
            } catch (const Unsure&) {
            }
        }
        return out;
    }
};

// Stored as the grid stores a typed text (the cell store's own entry), 3000 model formulas.
TEST_F(FormulaRoundTrip, ModelFormulasShowTheirValueAndComeBackAsWritten) {
    const unsigned seed = 20261217;
    for (const Expr& e : Formulas(seed, 3000)) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ": =" + e.typed);
        const auto want = std::make_pair("=" + e.written, ShownFor(e.value));
        ASSERT_TRUE(wnd_->SetValueRange(CGXRange(2, 1), "=" + e.typed));
        ASSERT_EQ(Cell(2, 1), want);
        ASSERT_TRUE(wnd_->SetValueRange(CGXRange(3, 1), Cell(2, 1).first));
        ASSERT_EQ(Cell(3, 1), want) << "typed again as editing showed it";
    }
}

// A few of them typed with real keys, and opened again with F2 and Enter unchanged; nothing is
// told.
TEST_F(FormulaRoundTrip, TypedModelFormulasComeBackThroughTheEditor) {
    started_grid::Boxes boxes;
    for (const Expr& e : Formulas(7, 12, true)) {
        SCOPED_TRACE("=" + e.typed);
        const auto want = std::make_pair("=" + e.written, ShownFor(e.value));
        ClickCell(2, 1);
        TypeText("=" + e.typed);
        Key(Qt::Key_Return);
        ASSERT_EQ(Cell(2, 1), want);
        ClickCell(2, 1);
        Key(Qt::Key_F2);
        EXPECT_EQ(Editing(), want.first);
        Key(Qt::Key_Return);
        EXPECT_EQ(Cell(2, 1), want);
    }
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
}

}  // namespace formula_round_trip
