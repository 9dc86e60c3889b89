#include "sessions/BlockEvaluator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace sessions {

namespace {

// Thrown where the reader cannot say what the engine gives: the cell goes to the fresh sheet.
struct Outside {};
// Thrown where an evaluation raises an error: the cell shows "Error!" (every error number
// shows the same).
struct Raised {};

constexpr int kMaxRow = 0x7FFFFF;
constexpr int kMaxCol = 4096;  // columns counted from 1 here: "A" is 1, "FAN" 4096

// ---------------------------------------------------------------------------------------
// Tokens: what the formula text is made of.

enum class Tok {
    Number,
    String,
    Cell,      // a cell's name: "$"? letters "$"? digits
    Function,  // a name with "(" after it
    Name,      // any other name
    ErrorLiteral,
    Op,  // operators and punctuation, by their text
    End,
};

struct Token {
    Tok type = Tok::End;
    std::string text;  // Op: its text; String: the decoded text; Cell, Function, Name: as written
    double number = 0;
    double slack = 0;
};

// The decoding of a quoted text's escapes: "\"" a quote, "\\" a backslash, the letters of
// the control characters, one to three octal digits, "x" and one or two hexadecimal digits,
// any other character itself.
std::size_t DecodeEscape(const std::string& s, std::size_t i, std::string& out) {
    // s[i] is the character after the backslash.
    const char c = s[i];
    static const char* const letters = "abfnrtv";
    static const char codes[] = {7, 8, 12, 10, 13, 9, 11};
    if (const char* at = std::strchr(letters, c); at && c) {
        out += codes[at - letters];
        return i + 1;
    }
    if (c >= '0' && c <= '7') {
        int v = 0, n = 0;
        for (; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n, ++i)
            v = v * 8 + (s[i] - '0');
        out += static_cast<char>(v);
        return i;
    }
    if (c == 'x' && i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
        int v = 0, n = 0;
        for (++i; n < 2 && i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]));
             ++n, ++i)
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(s[i]))
                              ? s[i] - '0'
                              : std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10);
        out += static_cast<char>(v);
        return i;
    }
    out += c;
    return i + 1;
}

// How far a number of a formula's stored text may be from the number the engine holds: none,
// the text is written back with as many digits as the number needs.
double LiteralSlack(double) {
    return 0;
}

class Scanner {
public:
    explicit Scanner(const std::string& s) : s_(s) {}

    std::vector<Token> All() {
        std::vector<Token> out;
        for (;;) {
            out.push_back(Next());
            if (out.back().type == Tok::End)
                return out;
        }
    }

private:
    static bool Letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
    static bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
    bool DigitAt(std::size_t i) const { return i < s_.size() && Digit(s_[i]); }

    Token Next() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
        Token t;
        if (i_ >= s_.size())
            return t;
        const char c = s_[i_];
        if (Digit(c) || (c == '.' && DigitAt(i_ + 1)))
            return NumberToken();
        if (c == '"')
            return StringToken();
        if (Letter(c) || c == '$' || c == '_')
            return WordToken();
        if (s_.compare(i_, 2, "??") == 0) {
            i_ += 2;
            t.type = Tok::ErrorLiteral;
            return t;
        }
        static const char* const two[] = {
            "**", "&&", "||", "<<", ">>", "<=", ">=", "!=", "==", "..", "//"};
        for (const char* op : two)
            if (s_.compare(i_, 2, op) == 0) {
                i_ += 2;
                t.type = Tok::Op;
                t.text = op;
                return t;
            }
        if (std::strchr("+-*/%&|^!~<>=(),?:;\\#.{}", c)) {
            ++i_;
            t.type = Tok::Op;
            t.text = std::string(1, c);
            return t;
        }
        throw Outside{};
    }

    Token NumberToken() {
        if (s_.compare(i_, 2, "0x") == 0 || s_.compare(i_, 2, "0X") == 0)
            throw Outside{};  // a hexadecimal number: not typed by the sessions
        const std::size_t start = i_;
        while (DigitAt(i_)) ++i_;
        if (i_ < s_.size() && s_[i_] == '.' && !(i_ + 1 < s_.size() && s_[i_ + 1] == '.'))
            for (++i_; DigitAt(i_);) ++i_;
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            std::size_t e = i_ + 1;
            if (e < s_.size() && (s_[e] == '+' || s_[e] == '-'))
                ++e;
            if (DigitAt(e))
                for (i_ = e; DigitAt(i_);) ++i_;
        }
        Token t;
        t.type = Tok::Number;
        t.number = std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
        t.slack = LiteralSlack(t.number);
        return t;
    }

    Token StringToken() {
        Token t;
        t.type = Tok::String;
        for (++i_;;) {
            if (i_ >= s_.size())
                throw Outside{};
            const char c = s_[i_];
            if (c == '"') {
                ++i_;
                return t;
            }
            if (c == '\\') {
                if (i_ + 1 >= s_.size())
                    throw Outside{};
                i_ = DecodeEscape(s_, i_ + 1, t.text);
                continue;
            }
            t.text += c;
            ++i_;
        }
    }

    Token WordToken() {
        const std::size_t start = i_;
        while (i_ < s_.size() &&
               (Letter(s_[i_]) || Digit(s_[i_]) || s_[i_] == '$' || s_[i_] == '_'))
            ++i_;
        Token t;
        t.text = s_.substr(start, i_ - start);
        std::size_t after = i_;
        while (after < s_.size() && s_[after] == ' ') ++after;
        if (after < s_.size() && s_[after] == '(')
            t.type = Tok::Function;
        else if (IsCellName(t.text))
            t.type = Tok::Cell;
        else
            t.type = Tok::Name;
        return t;
    }

    static bool IsCellName(const std::string& w) {
        std::size_t i = 0;
        if (i < w.size() && w[i] == '$')
            ++i;
        const std::size_t letters = i;
        while (i < w.size() && Letter(w[i])) ++i;
        if (i == letters)
            return false;
        if (i < w.size() && w[i] == '$')
            ++i;
        const std::size_t digits = i;
        while (i < w.size() && Digit(w[i])) ++i;
        return i > digits && i == w.size();
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

// ---------------------------------------------------------------------------------------
// The formula as a tree.

struct Ref {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;  // from 1; a cell has row2 = row1, col2 = col1
};

struct Node {
    enum class Kind { Number, String, Cell, Range, Call, Unary, Binary, Percent, Cond, ErrorLit };
    Kind kind = Kind::Number;
    double number = 0, slack = 0;
    std::string text;  // String: the text; Call: the name in capitals; Unary, Binary: the op
    Ref ref;
    std::vector<std::unique_ptr<Node>> kids;
};
using NodePtr = std::unique_ptr<Node>;

// A cell's name to its row and column; false when it is no cell of the sheet.
bool ReadCellName(const std::string& w, int& row, int& col) {
    std::size_t i = w[0] == '$' ? 1 : 0;
    long c = 0;
    for (; i < w.size() && std::isalpha(static_cast<unsigned char>(w[i])); ++i) {
        c = c * 26 + (std::toupper(static_cast<unsigned char>(w[i])) - 'A' + 1);
        if (c > kMaxCol)
            return false;
    }
    if (w[i] == '$')
        ++i;
    long r = 0;
    for (; i < w.size(); ++i) {
        r = r * 10 + (w[i] - '0');
        if (r > kMaxRow)
            return false;
    }
    if (r < 1)
        return false;
    row = static_cast<int>(r);
    col = static_cast<int>(c);
    return true;
}

// A recursive-descent parser for the formula grammar, lowest binding first.
class Parser {
public:
    explicit Parser(std::vector<Token> toks) : t_(std::move(toks)) {}

    NodePtr Formula() {
        if (!IsOp("="))
            throw Outside{};
        ++at_;
        NodePtr root = Term();
        if (t_[at_].type != Tok::End)
            throw Outside{};  // a constraint, attached references, a comment: not typed here
        return root;
    }

private:
    bool IsOp(const char* op, std::size_t k = 0) const {
        const Token& t = t_[std::min(at_ + k, t_.size() - 1)];
        return t.type == Tok::Op && t.text == op;
    }
    bool TakeOp(const char* op) {
        if (!IsOp(op))
            return false;
        ++at_;
        return true;
    }
    static NodePtr Make(Node::Kind k, std::string text = {}) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->text = std::move(text);
        return n;
    }
    static NodePtr Join(const char* op, NodePtr l, NodePtr r) {
        NodePtr n = Make(Node::Kind::Binary, op);
        n->kids.push_back(std::move(l));
        n->kids.push_back(std::move(r));
        return n;
    }

    NodePtr Term() {
        NodePtr cond = Level(0);
        if (!TakeOp("?"))
            return cond;
        NodePtr n = Make(Node::Kind::Cond);
        n->kids.push_back(std::move(cond));
        n->kids.push_back(Term());
        if (!TakeOp(":"))
            throw Outside{};
        n->kids.push_back(Term());
        return n;
    }

    // The two-operand levels, each a left-associative loop over the next.
    NodePtr Level(int level) {
        static const std::vector<std::vector<const char*>> ops = {{"||"},
                                                                  {"&&"},
                                                                  {"|"},
                                                                  {"^"},
                                                                  {"&"},
                                                                  {"==", "=", "!="},
                                                                  {"<=", ">=", "<", ">"},
                                                                  {"<<", ">>"},
                                                                  {"+", "-"},
                                                                  {"*", "/", "%"}};
        if (level == static_cast<int>(ops.size()))
            return Unary();
        NodePtr left = Level(level + 1);
        for (;;) {
            const char* found = nullptr;
            for (const char* op : ops[static_cast<std::size_t>(level)])
                if (IsOp(op))
                    found = op;
            if (!found)
                return left;
            ++at_;
            left = Join(std::strcmp(found, "=") == 0 ? "==" : found, std::move(left),
                        Level(level + 1));
        }
    }

    NodePtr Unary() {
        for (const char* op : {"+", "-", "!", "~"})
            if (TakeOp(op)) {
                NodePtr n = Make(Node::Kind::Unary, op);
                n->kids.push_back(Power());
                return n;
            }
        return Power();
    }

    NodePtr Power() {
        NodePtr left = Postfix();
        while (TakeOp("**")) left = Join("**", std::move(left), Postfix());
        return left;
    }

    // "%" after an operand is a percent when what follows cannot begin an operand.
    NodePtr Postfix() {
        NodePtr p = Primary();
        if (IsOp("%")) {
            const Token& next = t_[std::min(at_ + 1, t_.size() - 1)];
            const bool operand = next.type == Tok::Number || next.type == Tok::String ||
                                 next.type == Tok::Cell || next.type == Tok::Function ||
                                 next.type == Tok::Name || next.type == Tok::ErrorLiteral ||
                                 (next.type == Tok::Op && (next.text == "#" || next.text == "("));
            if (!operand) {
                ++at_;
                NodePtr n = Make(Node::Kind::Percent);
                n->kids.push_back(std::move(p));
                return n;
            }
        }
        return p;
    }

    NodePtr Primary() {
        const Token& t = t_[at_];
        switch (t.type) {
            case Tok::Number: {
                NodePtr n = Make(Node::Kind::Number);
                n->number = t.number;
                n->slack = t.slack;
                ++at_;
                return n;
            }
            case Tok::String: {
                NodePtr n = Make(Node::Kind::String, t.text);
                ++at_;
                return n;
            }
            case Tok::ErrorLiteral:
                ++at_;
                return Make(Node::Kind::ErrorLit);
            case Tok::Cell:
                return CellOrRange();
            case Tok::Function:
                return Call();
            case Tok::Op:
                if (t.text == "(") {
                    ++at_;
                    NodePtr inner = Term();
                    if (!TakeOp(")"))
                        throw Outside{};
                    return inner;
                }
                throw Outside{};  // "#" relative references and anything else: not typed here
            default:
                throw Outside{};  // names: the block defines none
        }
    }

    NodePtr CellOrRange() {
        NodePtr n = Make(Node::Kind::Cell);
        if (!ReadCellName(t_[at_].text, n->ref.row1, n->ref.col1))
            throw Outside{};
        n->ref.row2 = n->ref.row1;
        n->ref.col2 = n->ref.col1;
        ++at_;
        // ":", ".." and "." join two corners; ":." counts as one.
        if (IsOp(":") || IsOp("..") || IsOp(".")) {
            const bool colon = IsOp(":");
            ++at_;
            if (colon && IsOp("."))
                ++at_;
            if (t_[at_].type != Tok::Cell)
                throw Outside{};
            int r = 0, c = 0;
            if (!ReadCellName(t_[at_].text, r, c))
                throw Outside{};
            ++at_;
            n->kind = Node::Kind::Range;
            n->ref = {std::min(n->ref.row1, r), std::min(n->ref.col1, c), std::max(n->ref.row1, r),
                      std::max(n->ref.col1, c)};
        }
        return n;
    }

    NodePtr Call() {
        std::string name = t_[at_].text;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name != "SUM" && name != "NA")
            throw Outside{};
        ++at_;
        if (!TakeOp("("))
            throw Outside{};
        NodePtr n = Make(Node::Kind::Call, name);
        if (!IsOp(")"))
            do n->kids.push_back(Term());
            while (TakeOp(","));
        if (!TakeOp(")"))
            throw Outside{};
        if (IsOp(":") || IsOp("..") || IsOp("."))
            throw Outside{};
        return n;
    }

    std::vector<Token> t_;
    std::size_t at_ = 0;
};

// Every cell a formula's value may follow: its references and every cell of its ranges.
void Dependencies(const Node& n, std::vector<Ref>& out) {
    if (n.kind == Node::Kind::Cell || n.kind == Node::Kind::Range)
        out.push_back(n.ref);
    for (const NodePtr& k : n.kids) Dependencies(*k, out);
}

}  // namespace

std::string Describe(const Shown& s) {
    switch (s.kind) {
        case Shown::Kind::Empty:
            return "";
        case Shown::Kind::Number: {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", s.number);
            return text;
        }
        case Shown::Kind::Text:
            return s.text;
        case Shown::Kind::NotAvailable:
            return "#N/A";
        case Shown::Kind::Error:
            return "Error!";
        case Shown::Kind::Cycle:
            return "Cycle!";
    }
    return {};
}

bool ShowsAs(const std::string& text, const Shown& want) {
    if (want.kind != Shown::Kind::Number)
        return text == Describe(want);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (!end || *end != '\0' || text.find_first_of("xXnN") != std::string::npos)
        return false;
    // A number is shown with 14 significant digits: half a unit of the last is 5e-14 of it.
    const double room = want.slack + 6e-14 * std::fabs(want.number) + 1e-300;
    return std::fabs(v - want.number) <= room;
}

// ---------------------------------------------------------------------------------------
// Evaluation.

class FormulaReader {
public:
    explicit FormulaReader(BlockEvaluator& block) : block_(block) {}

    // A value while a formula is evaluated.
    struct Value {
        enum class Kind { Number, Text, Cell, Range, NotAvailable };
        Kind kind = Kind::Number;
        double n = 0, slack = 0;
        std::string text;
        Ref ref;
    };

    Shown Compute(const Node& root) {
        Shown s;
        try {
            Value v = Eval(root);
            if (v.kind == Value::Kind::Cell)
                v = ReadCell(v.ref.row1, v.ref.col1);
            switch (v.kind) {
                case Value::Kind::Number:
                    if (!std::isfinite(v.n))
                        throw Raised{};
                    s.kind = Shown::Kind::Number;
                    s.number = v.n;
                    s.slack = v.slack;
                    break;
                case Value::Kind::Text:
                    s.kind = Shown::Kind::Text;
                    s.text = v.text;
                    break;
                case Value::Kind::NotAvailable:
                    s.kind = Shown::Kind::NotAvailable;
                    break;
                default:  // a range as a whole formula's value
                    throw Raised{};
            }
        } catch (const Raised&) {
            s = Shown{};
            s.kind = Shown::Kind::Error;
        }
        return s;
    }

private:
    // A cell's value as the formula reads it: its number or text, not available; an empty
    // cell and an error raise (blank cells do not count as zero in the block).
    Value ReadCell(int row, int col) {
        const Shown s = block_.CellValue(row, col);
        Value v;
        switch (s.kind) {
            case Shown::Kind::Number:
                v.n = s.number;
                v.slack = s.slack;
                return v;
            case Shown::Kind::Text:
                v.kind = Value::Kind::Text;
                v.text = s.text;
                return v;
            case Shown::Kind::NotAvailable:
                v.kind = Value::Kind::NotAvailable;
                return v;
            default:
                throw Raised{};
        }
    }

    // An operand of arithmetic: a number, or a cell holding one; anything else raises.
    Value ToNumber(Value v) {
        if (v.kind == Value::Kind::Cell)
            v = ReadCell(v.ref.row1, v.ref.col1);
        if (v.kind != Value::Kind::Number)
            throw Raised{};
        return v;
    }

    // An operand of a comparison or of "&": a number or a text, read from its cell.
    Value Read(Value v) {
        if (v.kind == Value::Kind::Cell)
            v = ReadCell(v.ref.row1, v.ref.col1);
        if (v.kind != Value::Kind::Number && v.kind != Value::Kind::Text)
            throw Raised{};
        return v;
    }

    // Whether a number is 0, where a number written with 14 digits leaves no doubt.
    static bool IsZero(const Value& v) {
        if (v.slack > 0 && std::fabs(v.n) <= v.slack)
            throw Outside{};
        return v.n == 0;
    }

    static Value Number(double n, double slack) {
        Value v;
        v.n = n;
        v.slack = slack + std::fabs(n) * 0x1p-52;
        return v;
    }

    static std::string WithoutTrailingSpace(std::string s) {
        while (s.size() > 1 && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
        return s;
    }

    Value Compare(const std::string& op, const Value& a, const Value& b) {
        int order = 0;  // a against b: -1, 0, 1
        if (a.kind != b.kind) {
            order = a.kind == Value::Kind::Text ? -1 : 1;  // every text is below every number
        } else if (a.kind == Value::Kind::Text) {
            const int c = std::strcmp(WithoutTrailingSpace(a.text).c_str(),
                                      WithoutTrailingSpace(b.text).c_str());
            order = c < 0 ? -1 : c > 0 ? 1 : 0;
        } else {
            if ((a.slack > 0 || b.slack > 0) && std::fabs(a.n - b.n) <= a.slack + b.slack)
                throw Outside{};
            order = a.n < b.n ? -1 : a.n > b.n ? 1 : 0;
        }
        bool r = false;
        if (op == "==")
            r = order == 0;
        else if (op == "!=")
            r = order != 0;
        else if (op == "<")
            r = order < 0;
        else if (op == ">")
            r = order > 0;
        else if (op == "<=")
            r = order <= 0;
        else
            r = order >= 0;
        return Number(r ? 1 : 0, 0);
    }

    Value Binary(const Node& n) {
        const std::string& op = n.text;
        if (op == "&&" || op == "||") {
            const bool left = !IsZero(ToNumber(Eval(*n.kids[0])));
            if (op == "&&" && !left)
                return Number(0, 0);
            if (op == "||" && left)
                return Number(1, 0);
            return Number(IsZero(ToNumber(Eval(*n.kids[1]))) ? 0 : 1, 0);
        }
        if (op == "&") {
            const Value a = Read(Eval(*n.kids[0]));
            const Value b = Read(Eval(*n.kids[1]));
            if (a.kind != b.kind)
                throw Raised{};
            if (a.kind == Value::Kind::Number)
                throw Outside{};  // the bitwise and of two numbers: not typed here
            Value v;
            v.kind = Value::Kind::Text;
            v.text = a.text + b.text;
            if (v.text.size() > 511)
                throw Raised{};
            return v;
        }
        if (op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=") {
            const Value a = Read(Eval(*n.kids[0]));
            return Compare(op, a, Read(Eval(*n.kids[1])));
        }
        if (op != "+" && op != "-" && op != "*" && op != "/")
            throw Outside{};  // bitwise operators, modulo, power: not typed here
        const Value a = ToNumber(Eval(*n.kids[0]));
        const Value b = ToNumber(Eval(*n.kids[1]));
        if (op == "+")
            return Number(a.n + b.n, a.slack + b.slack);
        if (op == "-")
            return Number(a.n - b.n, a.slack + b.slack);
        if (op == "*")
            return Number(a.n * b.n,
                          std::fabs(a.n) * b.slack + std::fabs(b.n) * a.slack + a.slack * b.slack);
        if (IsZero(b))
            throw Raised{};  // divide by zero
        const double q = a.n / b.n;
        return Number(q, (a.slack + std::fabs(q) * b.slack) / (std::fabs(b.n) - b.slack));
    }

    // The number a text cell stands for in a list: after blanks and one "-", a digit begins a
    // decimal number that ends where its characters end; any other text stands for none.
    static std::optional<double> TextNumber(const std::string& s) {
        std::size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t start = i;
        if (i < s.size() && s[i] == '-')
            ++i;
        const auto digit = [&s](std::size_t k) {
            return k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]));
        };
        if (!digit(i))
            return std::nullopt;
        while (digit(i)) ++i;
        if (i < s.size() && s[i] == '.')
            for (++i; digit(i);) ++i;
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            std::size_t e = i + 1;
            if (e < s.size() && (s[e] == '+' || s[e] == '-'))
                ++e;
            if (digit(e))
                for (i = e; digit(i);) ++i;
        }
        return std::strtod(s.substr(start, i - start).c_str(), nullptr);
    }

    Value Sum(const Node& n) {
        double total = 0, slack = 0;
        for (const NodePtr& arg : n.kids) {
            const Value v = Eval(*arg);
            if (v.kind == Value::Kind::Number) {
                total += v.n;
                slack += v.slack + std::fabs(total) * 0x1p-52;
                continue;
            }
            // A single cell or a text handed to a list goes through a conversion of its own
            // first: not typed here.
            if (v.kind != Value::Kind::Range)
                throw Outside{};
            for (int r = v.ref.row1; r <= std::min(v.ref.row2, block_.LastRow()); ++r)
                for (int c = v.ref.col1; c <= std::min(v.ref.col2, block_.LastCol()); ++c) {
                    const Shown s = block_.CellValue(r, c);
                    double add = 0, addSlack = 0;
                    if (s.kind == Shown::Kind::Number) {
                        add = s.number;
                        addSlack = s.slack;
                    } else if (s.kind == Shown::Kind::Text) {
                        const std::optional<double> t = TextNumber(s.text);
                        if (!t)
                            continue;
                        add = *t;
                    } else if (s.kind == Shown::Kind::Error) {
                        throw Raised{};  // a cell in error: "cell operand contains error"
                    } else if (s.kind == Shown::Kind::NotAvailable) {
                        throw Outside{};  // whether a list skips it or raises: not settled
                    } else {
                        continue;  // empty: skipped
                    }
                    total += add;
                    slack += addSlack + std::fabs(total) * 0x1p-52;
                }
        }
        return Number(total, slack);
    }

    Value Eval(const Node& n) {
        Value v;
        switch (n.kind) {
            case Node::Kind::Number:
                return Number(n.number, n.slack);
            case Node::Kind::String:
                v.kind = Value::Kind::Text;
                v.text = n.text;
                return v;
            case Node::Kind::Cell:
                v.kind = Value::Kind::Cell;
                v.ref = n.ref;
                return v;
            case Node::Kind::Range:
                v.kind = Value::Kind::Range;
                v.ref = n.ref;
                return v;
            case Node::Kind::ErrorLit:
                throw Raised{};
            case Node::Kind::Percent: {
                const Value x = ToNumber(Eval(*n.kids[0]));
                return Number(x.n * 0.01, x.slack * 0.01);
            }
            case Node::Kind::Unary: {
                if (n.text == "~")
                    throw Outside{};
                const Value x = ToNumber(Eval(*n.kids[0]));
                if (n.text == "!")
                    return Number(IsZero(x) ? 1 : 0, 0);
                return Number(n.text == "-" ? -x.n : x.n, x.slack);
            }
            case Node::Kind::Binary:
                return Binary(n);
            case Node::Kind::Cond:
                return IsZero(ToNumber(Eval(*n.kids[0]))) ? Eval(*n.kids[2]) : Eval(*n.kids[1]);
            case Node::Kind::Call:
                if (n.text == "NA") {
                    if (!n.kids.empty())
                        throw Outside{};
                    v.kind = Value::Kind::NotAvailable;
                    return v;
                }
                return Sum(n);
        }
        throw Outside{};
    }

    BlockEvaluator& block_;
};

// ---------------------------------------------------------------------------------------

struct BlockEvaluator::Formula {
    NodePtr root;
    std::vector<std::pair<int, int>> deps;  // formula cells it follows
};

BlockEvaluator::BlockEvaluator(int rows, int cols, std::function<BlockInput(int, int)> input)
    : rows_(rows), cols_(cols), input_(std::move(input)) {}

BlockEvaluator::~BlockEvaluator() = default;

const BlockInput& BlockEvaluator::Input(int row, int col) {
    const auto key = std::pair(row, col);
    if (auto it = inputs_.find(key); it != inputs_.end())
        return it->second;
    BlockInput in;
    if (row >= 1 && col >= 1 && row <= rows_ && col <= cols_)
        in = input_(row, col);
    return inputs_.emplace(key, std::move(in)).first->second;
}

// The parsed formula of a formula cell; null when outside the grammar.
BlockEvaluator::Formula* BlockEvaluator::Parsed(int row, int col) {
    const auto key = std::pair(row, col);
    if (auto it = formulas_.find(key); it != formulas_.end())
        return it->second.get();
    std::unique_ptr<Formula> f;
    try {
        auto made = std::make_unique<Formula>();
        made->root = Parser(Scanner(Input(row, col).text).All()).Formula();
        std::vector<Ref> refs;
        Dependencies(*made->root, refs);
        for (const Ref& r : refs)
            for (int rr = r.row1; rr <= std::min(r.row2, rows_); ++rr)
                for (int cc = r.col1; cc <= std::min(r.col2, cols_); ++cc)
                    if (Input(rr, cc).kind == BlockInput::Kind::Formula)
                        made->deps.emplace_back(rr, cc);
        f = std::move(made);
    } catch (const Outside&) {
    }
    return formulas_.emplace(key, std::move(f)).first->second.get();
}

// Whether a formula cell shows a cycle: the engine marks a cell whose dependencies lead back to
// it, and every cell that follows a marked one, so a cell shows "Cycle!" whenever a cycle can
// be reached from it. None when a formula on the way is outside the grammar (its dependencies
// are not known).
std::optional<bool> BlockEvaluator::ReachesCycle(int row, int col) {
    const auto key = std::pair(row, col);
    if (auto it = cycles_.find(key); it != cycles_.end())
        return it->second;
    // Depth first through the formulas it follows: a cell met again while still on the way
    // closes a cycle.
    std::map<std::pair<int, int>, int> state;  // 1 on the way, 2 done
    bool unknown = false, cycle = false;
    const std::function<void(std::pair<int, int>)> visit = [&](std::pair<int, int> at) {
        state[at] = 1;
        const Formula* f = Parsed(at.first, at.second);
        if (!f) {
            unknown = true;
        } else {
            for (const auto& d : f->deps) {
                const int s = state[d];
                if (s == 1)
                    cycle = true;
                else if (s == 0)
                    visit(d);
            }
        }
        state[at] = 2;
    };
    visit(key);
    const std::optional<bool> out = unknown ? std::nullopt : std::optional<bool>(cycle);
    cycles_[key] = out;
    return out;
}

// A cell's value as other formulas read it.
Shown BlockEvaluator::CellValue(int row, int col) {
    const BlockInput& in = Input(row, col);
    Shown s;
    switch (in.kind) {
        case BlockInput::Kind::Empty:
            return s;
        case BlockInput::Kind::Number:
            s.kind = Shown::Kind::Number;
            s.number = in.number;
            return s;
        case BlockInput::Kind::Text:
            s.kind = Shown::Kind::Text;
            s.text = in.text;
            return s;
        case BlockInput::Kind::NotAvailable:
            s.kind = Shown::Kind::NotAvailable;
            return s;
        case BlockInput::Kind::Error:
            s.kind = Shown::Kind::Error;
            return s;
        case BlockInput::Kind::Formula:
            break;
    }
    const auto key = std::pair(row, col);
    if (auto it = values_.find(key); it != values_.end())
        return it->second;
    // Only cells that reach no cycle are read (one that reaches one shows "Cycle!", and so
    // does every cell that reads it).
    if (ReachesCycle(row, col) != std::optional<bool>(false) || busy_.count(key))
        throw Outside{};
    struct Busy {
        std::set<std::pair<int, int>>& set;
        std::pair<int, int> key;
        ~Busy() { set.erase(key); }
    } busy{busy_, key};
    busy_.insert(key);
    s = FormulaReader(*this).Compute(*Parsed(row, col)->root);
    return values_.emplace(key, s).first->second;
}

std::optional<Shown> BlockEvaluator::ShownAt(int row, int col) {
    try {
        if (Input(row, col).kind == BlockInput::Kind::Formula) {
            const std::optional<bool> cycle = ReachesCycle(row, col);
            if (!cycle)
                return std::nullopt;
            if (*cycle) {
                Shown s;
                s.kind = Shown::Kind::Cycle;
                return s;
            }
        }
        return CellValue(row, col);
    } catch (const Outside&) {
        return std::nullopt;
    }
}

}  // namespace sessions
