/*
 * Recursive-descent parser that turns formula text into the flat node array of a GXFormula. Tokens
 * are pulled lazily from the scanner through Peek. Each grammar routine, from Term down through
 * Binary, Unary, Power and Postfix to Primary, returns the index of the node it built, and nodes
 * link to their operands by index within nodes_, which is capped at GX_MAX_NODES. The first fault
 * throws a ParseFail carrying the error and the column of the current token, and
 * GXParseFormulaText turns it into a failed result with an emptied formula.
 */
#include "grid/formula/Parser.h"

#include <strings.h>
#include <cctype>
#include <cmath>
#include <vector>

#include "grid/formula/EngineState.h"
#include "grid/formula/ErrorMessages.h"
#include "grid/formula/FormulaText.h"
#include "grid/formula/NumberText.h"
#include "grid/formula/Scanner.h"
#include "grid/formula/WorksheetFunctions.h"

namespace formula {

// Matches the whole name without regard to case. The first match in the sheet's list order wins,
// and null means there is no such name.
GXRangeName* GXFindRangeName(GXEngineSheet& sheet, std::string_view name) {
    for (auto& n : sheet.names) {
        if (n->name.size() == name.size() &&
            strncasecmp(n->name.c_str(), name.data(), name.size()) == 0) {
            return n.get();
        }
    }
    return nullptr;
}

namespace {

// Error number, 1-based column of the offending token, the token kind expected (-1 when none) and
// the kind found.
struct ParseFail {
    int error;
    int position;
    int expected;
    int found;
};

class Parser {
public:
    Parser(GXEngineSheet* sheet, std::string_view text) : sheet_(sheet), scanner_(text) {
        // Reserving up to the cap means the buffer is allocated once and its nodes never move.
        nodes_.reserve(GX_MAX_NODES);
    }

    void Formula(GXFormula& out);

private:
    // Tokens are scanned as the parse reaches them: a parse stops at its first fault, and the
    // text after it (a pasted megabyte) is never scanned.
    const GXToken& Peek(size_t ahead = 0) {
        // Scanning stops at the END token. Looking further ahead is clamped to the last token, so
        // lookahead past the end keeps returning END.
        while (tokens_.size() <= pos_ + ahead &&
               (tokens_.empty() || tokens_.back().kind != GX_TOK_END)) {
            tokens_.push_back(scanner_.NextToken());
        }
        return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
    }
    int Kind(size_t ahead = 0) { return Peek(ahead).kind; }
    GXToken Take() {
        GXToken t = Peek();
        ++pos_;
        return t;
    }
    bool Accept(int kind) {
        if (Kind() != kind) {
            return false;
        }
        ++pos_;
        return true;
    }

    // Reports at the token under pos_, so callers move pos_ first when another token should be
    // blamed.
    [[noreturn]] void Fail(int error, int expected = -1) {
        const GXToken& t = Peek();
        // A character the scanner could not place explains itself better than "expected".
        int number = t.kind == GX_TOK_ERROR ? t.value : error;
        throw ParseFail{number, t.column + 1, expected, t.kind};
    }
    void Expect(int kind) {
        if (!Accept(kind)) {
            // Each token kind has its own "expected" message, numbered from GX_ERR_EXPECTED_FIRST
            // by kind. The error literal has none, so it reports GX_ERR_UNEXPECTED.
            Fail(kind == GX_TOK_ERROR_LITERAL ? GX_ERR_UNEXPECTED : GX_ERR_EXPECTED_FIRST + kind,
                 kind);
        }
    }

    // An argument list or offset being read will make at least one node of its own once it is
    // read; refusing a nesting the node buffer could not hold anyway keeps the recursion as
    // shallow as the buffer, whatever the text.
    void OpenNesting() {
        // The nesting is counted before the comparison, so a depth that could not fit its future
        // nodes fails before the recursion goes deeper.
        if (nodes_.size() + ++pending_ > GX_MAX_NODES) {
            Fail(GX_ERR_TOKEN_OVERFLOW);
        }
    }
    void CloseNesting() { --pending_; }

    int16_t NewNode(GXNodeKind kind) {
        if (nodes_.size() >= GX_MAX_NODES) {
            Fail(GX_ERR_TOKEN_OVERFLOW);
        }
        nodes_.emplace_back().kind = kind;
        return static_cast<int16_t>(nodes_.size() - 1);
    }
    int16_t Operator(int op, int16_t left, int16_t right) {
        int16_t n = NewNode(GX_NODE_OPERATOR);
        nodes_[n].op = op;
        nodes_[n].left = left;
        nodes_[n].right = right;
        return n;
    }

    int16_t Term();
    int16_t Binary(int level);
    int16_t Unary();
    int16_t Power();
    int16_t Postfix();
    int16_t Primary();
    int16_t RelativeReference();
    int16_t CellReference();
    int16_t NameReference(const std::string& name);
    int16_t Call(const std::string& name);
    int16_t RangeTail(int16_t left);
    void JoinCells(int16_t left, int16_t right);
    int16_t AttachedItem();
    void BindArguments(int16_t call, const GXWorksheetFunctionEntry& fn,
                       const std::vector<int16_t>& links);

    GXEngineSheet* sheet_;
    GXScanner scanner_;
    std::vector<GXToken> tokens_;
    size_t pos_ = 0;
    std::vector<GXExprNode> nodes_;
    int depth_ = 0;
    size_t pending_ = 0;  // nestings open whose own node is still to be made
};

// The two-operand levels from the loosest binding to the tightest.
struct BinaryLevel {
    int tokens[2];
    int ops[2];
};

constexpr BinaryLevel kLevels[] = {
    {{GX_TOK_OROR, -1}, {GX_OP_OR, -1}},
    {{GX_TOK_ANDAND, -1}, {GX_OP_AND, -1}},
    {{GX_TOK_BAR, -1}, {GX_OP_BITOR, -1}},
    {{GX_TOK_CARET, -1}, {GX_OP_BITXOR, -1}},
    {{GX_TOK_AMP, -1}, {GX_OP_CONCAT, -1}},
    {{GX_TOK_ASSIGN, GX_TOK_EQ}, {GX_OP_EQ, GX_OP_EQ}},
    {{GX_TOK_NE, -1}, {GX_OP_NE, -1}},  // joined with the level above, see Binary
    {{GX_TOK_LT, GX_TOK_GT}, {GX_OP_LT, GX_OP_GT}},
    {{GX_TOK_LE, GX_TOK_GE}, {GX_OP_LE, GX_OP_GE}},  // joined with the level above
    {{GX_TOK_SHL, GX_TOK_SHR}, {GX_OP_SHL, GX_OP_SHR}},
    {{GX_TOK_PLUS, GX_TOK_MINUS}, {GX_OP_ADD, GX_OP_SUB}},
    {{GX_TOK_STAR, GX_TOK_SLASH}, {GX_OP_MUL, GX_OP_DIV}},
    {{GX_TOK_PERCENT, -1}, {GX_OP_MOD, -1}},  // joined with the level above
};
// Levels 5+6, 7+8 and 11+12 are one level each (equality, relation, multiplication): an
// operator of either row continues the same left-associative loop.
constexpr int kLevelStart[] = {0, 1, 2, 3, 4, 5, 7, 9, 10, 11};
// Level i tries the rows of kLevels from kLevelStart[i] up to, but not including, kLevelEnd[i].
constexpr int kLevelEnd[] = {1, 2, 3, 4, 5, 7, 9, 10, 11, 13};
constexpr int kLevelCount = 10;

void Parser::Formula(GXFormula& out) {
    // A text starting with "==" is refused at column 1 as a missing operand.
    if (Kind() == GX_TOK_EQ) {
        throw ParseFail{GX_ERR_EXPECTED_OPERAND, 1, -1, GX_TOK_EQ};
    }
    Expect(GX_TOK_ASSIGN);
    int16_t root = Term();
    int16_t constraint = -1, attached = -1;
    // The optional parts may come only in this order: constraint, attached list, comment. After
    // them the text must end.
    if (Accept(GX_TOK_SEMICOLON)) {
        constraint = Term();
    }
    if (Accept(GX_TOK_BACKSLASH)) {
        attached = AttachedItem();
        int16_t last = attached;
        // Each further attached item is chained through the previous item's right index, the chain
        // the text writer walks.
        while (Accept(GX_TOK_COMMA)) {
            int16_t item = AttachedItem();
            nodes_[last].right = item;
            last = item;
        }
    }
    std::optional<std::string> comment;
    if (Kind() == GX_TOK_COMMENT) {
        comment = Take().text;
    }
    Expect(GX_TOK_END);
    out.root = root;
    out.constraint = constraint;
    out.attached = attached;
    // The working buffer holds 200 nodes; the formula keeps only those it uses.
    out.nodes.assign(nodes_.begin(), nodes_.end());
    if (comment) {
        out.comment = std::move(*comment);
    }
}

int16_t Parser::AttachedItem() {
    // An attached item is a cell, two cells joined into one range node, or a defined name.
    // Anything else fails as "expected cell".
    if (Kind() == GX_TOK_CELL) {
        int16_t left = CellReference();
        if (Kind() == GX_TOK_COLON || Kind() == GX_TOK_DOTDOT || Kind() == GX_TOK_DOT) {
            ++pos_;
            if (Kind() != GX_TOK_CELL) {
                Fail(GX_ERR_EXPECTED_FIRST + int{GX_TOK_CELL}, GX_TOK_CELL);
            }
            JoinCells(left, CellReference());
        }
        return left;
    }
    if (Kind() == GX_TOK_NAME) {
        return NameReference(*Take().text);
    }
    Fail(GX_ERR_EXPECTED_FIRST + int{GX_TOK_CELL}, GX_TOK_CELL);
}

int16_t Parser::Term() {
    // Both branches are whole terms, so conditionals nest to the right: a?b:c?d:e reads as
    // a?b:(c?d:e). The result is a COND operator whose right operand is a BRANCHES node.
    int16_t cond = Binary(0);
    if (Accept(GX_TOK_QUESTION)) {
        int16_t whenTrue = Term();
        Expect(GX_TOK_COLON);
        int16_t whenFalse = Term();
        int16_t branches = NewNode(GX_NODE_BRANCHES);
        nodes_[branches].left = whenTrue;
        nodes_[branches].right = whenFalse;
        cond = Operator(GX_OP_COND, cond, branches);
    }
    return cond;
}

int16_t Parser::Binary(int level) {
    if (level == kLevelCount) {
        return Unary();
    }
    // Each level takes its operands from the next tighter level and folds them left to right.
    // 1-2-3 becomes SUB(SUB(1,2),3), while 1+2*3 keeps 2*3 as a single operand.
    int16_t left = Binary(level + 1);
    for (;;) {
        int op = -1;
        // The first matching row in this level's span decides the operator; -1 marks an unused
        // slot.
        for (int row = kLevelStart[level]; row < kLevelEnd[level] && op < 0; ++row) {
            for (int i = 0; i < 2; ++i) {
                if (kLevels[row].tokens[i] >= 0 && Kind() == kLevels[row].tokens[i]) {
                    op = kLevels[row].ops[i];
                }
            }
        }
        if (op < 0) {
            return left;
        }
        ++pos_;
        int16_t right = Binary(level + 1);
        left = Operator(op, left, right);
    }
}

int16_t Parser::Unary() {
    // At most one prefix operator is allowed, and it applies to a whole power, so -2**2 is
    // NEG(POW(2,2)). In --1 the second sign reaches Primary, which fails it as a missing operand
    // unless it is parenthesised.
    int op = Kind() == GX_TOK_PLUS    ? GX_OP_PLUS
             : Kind() == GX_TOK_MINUS ? GX_OP_NEG
             : Kind() == GX_TOK_BANG  ? GX_OP_NOT
             : Kind() == GX_TOK_TILDE ? GX_OP_BITNOT
                                      : -1;
    if (op < 0) {
        return Power();
    }
    ++pos_;
    int16_t operand = Power();
    return Operator(op, operand, -1);
}

int16_t Parser::Power() {
    int16_t left = Postfix();
    // Left-associative: 2**3**2 is POW(POW(2,3),2), which is 64.
    while (Accept(GX_TOK_POWER)) {
        int16_t right = Postfix();
        left = Operator(GX_OP_POW, left, right);
    }
    return left;
}

// The range test from GX_TOK_CELL to GX_TOK_HEX depends on those kinds being consecutive in their
// enumeration.
bool BeginsOperand(int kind) {
    return kind == GX_TOK_HASH || kind == GX_TOK_LPAREN ||
           (kind >= GX_TOK_CELL && kind <= GX_TOK_HEX) || kind == GX_TOK_ERROR_LITERAL;
}

int16_t Parser::Postfix() {
    int16_t operand = Primary();
    // "%" is postfix percent only when no operand follows it. 5% becomes PERCENT(5), while 5%2 and
    // 5%(2) leave the "%" for Binary as modulo.
    if (Kind() == GX_TOK_PERCENT && !BeginsOperand(Kind(1))) {
        ++pos_;
        return Operator(GX_OP_PERCENT, operand, -1);
    }
    return operand;
}

int16_t Parser::Primary() {
    switch (Kind()) {
        case GX_TOK_HASH:
            return RelativeReference();
        case GX_TOK_LPAREN: {
            // Parentheses make no nodes, so only this limit keeps their nesting bounded.
            if (++depth_ > GX_MAX_NESTING) {
                Fail(GX_ERR_OPERAND_STACK);
            }
            ++pos_;
            int16_t inner = Term();
            Expect(GX_TOK_RPAREN);
            --depth_;
            // The flag goes on the inner node; the text writer and RangeTail both read it.
            nodes_[inner].flags |= GX_NODE_PARENTHESISED;
            return inner;
        }
        case GX_TOK_CELL:
            return RangeTail(CellReference());
        case GX_TOK_NAME: {
            std::string name = *Take().text;
            // A name followed by "(" is a call; otherwise it must be a defined name. Either one
            // may start a range.
            return RangeTail(Kind() == GX_TOK_LPAREN ? Call(name) : NameReference(name));
        }
        case GX_TOK_FUNCTION:
            // A function token becomes a call even without "(", in which case it has no arguments.
            return RangeTail(Call(*Take().text));
        case GX_TOK_STRING: {
            const GXToken& t = Peek();
            // Escapes are decoded here, so the node holds the final text. Text that decodes past
            // the length limit fails as too long.
            auto decoded = GXUnescapeText(*t.text);
            if (!decoded) {
                Fail(GX_ERR_STRING_TOO_LONG);
            }
            ++pos_;
            int16_t n = NewNode(GX_NODE_STRING);
            nodes_[n].setText(std::move(*decoded));
            return n;
        }
        case GX_TOK_NUMBER: {
            double v = GXStrToD(*Peek().text);
            // A literal that overflows, such as 1e999, is refused rather than stored as infinity.
            if (!std::isfinite(v)) {
                Fail(282);  // unrepresentable number
            }
            ++pos_;
            int16_t n = NewNode(GX_NODE_NUMBER);
            nodes_[n].number = v;
            return n;
        }
        case GX_TOK_HEX: {
            const std::string digits = *Peek().text;
            size_t first = digits.find_first_not_of('0');
            // Leading zeros are not counted, so 000000001F passes while nine significant digits
            // fail. The value is kept as its 32-bit pattern, so FFFFFFFF is stored as -1.
            if (first != std::string::npos && digits.size() - first > 8) {
                Fail(88);  // hex number greater than 32 bits
            }
            ++pos_;
            int16_t n = NewNode(GX_NODE_NUMBER);
            nodes_[n].number = static_cast<int32_t>(std::stoul(digits, nullptr, 16));
            nodes_[n].flags |= GX_NODE_HEX;
            return n;
        }
        case GX_TOK_ERROR_LITERAL:
            ++pos_;
            return Operator(GX_OP_ERROR, -1, -1);
        default:
            Fail(GX_ERR_EXPECTED_OPERAND);
    }
}

int16_t Parser::RelativeReference() {
    ++pos_;  // '#'
    int16_t col = -1, row = -1;
    if (Accept(GX_TOK_LBRACE)) {
        OpenNesting();
        col = Term();
        if (Accept(GX_TOK_COMMA)) {
            row = Term();
        }
        Expect(GX_TOK_RBRACE);
        CloseNesting();
    }
    int16_t n = NewNode(GX_NODE_RELATIVE);
    nodes_[n].colTerm = col;
    nodes_[n].rowTerm = row;
    return n;
}

int16_t Parser::CellReference() {
    GXRangeRef ref;
    if (!GXParseRef(*Peek().text, ref)) {
        Fail(GX_ERR_REF_OUT_OF_RANGE);
    }
    ++pos_;
    int16_t n = NewNode(GX_NODE_CELL);
    nodes_[n].ref = ref;
    return n;
}

int16_t Parser::NameReference(const std::string& name) {
    GXRangeName* found = sheet_ ? GXFindRangeName(*sheet_, name) : nullptr;
    if (found == nullptr) {
        // The caller has already taken the name token; stepping back puts the reported column on
        // the name itself.
        --pos_;  // report the name itself
        Fail(GX_ERR_UNDEFINED_NAME);
    }
    // A name covering one cell becomes a named-cell node; any other name becomes a named-range
    // node.
    int16_t n = NewNode(found->ref.single() ? GX_NODE_NAMED_CELL : GX_NODE_NAMED_RANGE);
    nodes_[n].name = found;
    return n;
}

int16_t Parser::Call(const std::string& name) {
    // The lookup uses the upper-cased name, so function names match in any case. The name token
    // sits just before pos_.
    std::string upper = name;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    size_t nameToken = pos_ - 1;
    std::vector<int16_t> args;
    if (Accept(GX_TOK_LPAREN)) {
        OpenNesting();
        if (Kind() != GX_TOK_RPAREN) {
            args.push_back(Term());
            while (Accept(GX_TOK_COMMA)) {
                args.push_back(Term());
            }
        }
        Expect(GX_TOK_RPAREN);
        CloseNesting();
    }
    size_t end = pos_;
    // Arguments are parsed before the lookup, so a fault inside them is reported even when the
    // function is unknown.
    const GXWorksheetFunctionEntry* fn = GXLookupWorksheetFunction(upper);
    if (fn == nullptr) {
        pos_ = nameToken;
        Fail(GX_ERR_UNDEFINED_FUNCTION);
    }
    pos_ = nameToken;  // argument errors are reported at the function's name
    if (args.size() > GX_MAX_ARGS) {
        Fail(GX_ERR_TOO_MANY_ARGS);
    }
    int16_t call = NewNode(GX_NODE_CALL);
    nodes_[call].fn = fn;
    std::vector<int16_t> links;
    // The call's right index points to the first link and each link's right to the next. prevLink
    // points back, and each link's left holds its argument.
    int16_t prev = call;
    for (int16_t arg : args) {
        int16_t link = NewNode(GX_NODE_ARG_LINK);
        nodes_[link].left = arg;
        nodes_[link].prevLink = prev;
        if (prev == call) {
            nodes_[call].right = link;
        } else {
            nodes_[prev].right = link;
        }
        prev = link;
        links.push_back(link);
    }
    BindArguments(call, *fn, links);
    // pos_ moves past ")" again only once binding can no longer fail.
    pos_ = end;
    if (upper == "XVALUE" && links.size() >= 2) {
        nodes_[nodes_[links[1]].left].flags |= GX_NODE_NOT_DEPENDENCY;
    }
    return call;
}

void Parser::BindArguments(int16_t, const GXWorksheetFunctionEntry& fn,
                           const std::vector<int16_t>& links) {
    std::vector<GXArgDescriptor> before, after;
    const GXArgDescriptor* repeating = nullptr;
    size_t required = 0;
    // Descriptors before the first repeating one go to before, and all later ones go to after. A
    // descriptor with every presence bit set takes no argument. Every descriptor not marked
    // optional, the repeating one included, counts as required.
    for (int i = 0; i < fn.argCount; ++i) {
        const GXArgDescriptor& d = fn.args[i];
        uint32_t presence = d.flags & GX_ARGF_PRESENCE_MASK;
        if (presence == GX_ARGF_PRESENCE_MASK) {
            continue;  // a descriptor that takes no argument
        }
        if (presence != GX_ARGF_OPTIONAL) {
            ++required;
        }
        if (presence == GX_ARGF_REPEATING && repeating == nullptr) {
            repeating = &d;
        } else {
            (repeating ? after : before).push_back(d);
        }
    }
    size_t n = links.size();
    if (n < required) {
        Fail(GX_ERR_NOT_ENOUGH_ARGS);
    }
    if (repeating == nullptr && n > before.size()) {
        Fail(GX_ERR_TOO_MANY_ARGS);
    }
    // Leading arguments take the before descriptors, trailing ones take after, and the middle ones
    // repeat. With descriptors A, R (repeating), B, four arguments bind as A, R, R, B. Each link
    // receives its descriptor's conversion kind and unevaluated flag.
    for (size_t i = 0; i < n; ++i) {
        const GXArgDescriptor* d;
        if (i < before.size()) {
            d = &before[i];
        } else if (n - i <= after.size() && n >= before.size() + after.size()) {
            d = &after[after.size() - (n - i)];
        } else {
            d = repeating;
        }
        GXExprNode& link = nodes_[links[i]];
        link.conversion = d->kind;
        if (d->flags & GX_ARGF_UNEVALUATED) {
            link.flags |= GX_NODE_UNEVALUATED;
        }
    }
}

int16_t Parser::RangeTail(int16_t left) {
    if (Kind() != GX_TOK_COLON && Kind() != GX_TOK_DOTDOT && Kind() != GX_TOK_DOT) {
        return left;
    }
    ++pos_;
    int16_t right;
    if (Kind() == GX_TOK_CELL) {
        right = CellReference();
    } else if (Kind() == GX_TOK_NAME) {
        std::string name = *Take().text;
        right = Kind() == GX_TOK_LPAREN ? Call(name) : NameReference(name);
    } else if (Kind() == GX_TOK_FUNCTION && Kind(1) == GX_TOK_LPAREN) {
        right = Call(*Take().text);
    } else {
        Fail(GX_ERR_RANGE_RHS);
    }
    GXExprNode& l = nodes_[left];
    const GXExprNode& r = nodes_[right];
    // Only two plain cells fold into one range node. A parenthesised left cell, a name or a call
    // on either side makes a GX_OP_RANGE operator instead, so (A1):B2 stays an operator.
    bool plainLeft = l.kind == GX_NODE_CELL && !(l.flags & GX_NODE_PARENTHESISED);
    if (!plainLeft || r.kind != GX_NODE_CELL) {
        return Operator(GX_OP_RANGE, left, right);
    }
    JoinCells(left, right);
    return left;
}

void Parser::JoinCells(int16_t left, int16_t right) {
    // The right corner is released again; it must be the node allocated last.
    if (right != static_cast<int16_t>(nodes_.size() - 1)) {
        Fail(GX_ERR_FREEING_NODE);
    }
    GXExprNode& l = nodes_[left];
    const GXExprNode& r = nodes_[right];
    l.kind = GX_NODE_RANGE;
    // The right corner's first row and column, with their absolute flags, become the left node's
    // second corner. Normalizing then puts corners given in reverse order into normal form.
    l.ref.setLastRow(r.ref.firstRow());
    l.ref.setLastCol(r.ref.firstCol());
    l.ref.setFlag(GXRangeRef::kAbsRow1, r.ref.absFirstRow());
    l.ref.setFlag(GXRangeRef::kAbsCol1, r.ref.absFirstCol());
    l.ref.setFlag(GXRangeRef::kSingle, false);
    GXNormalize(l.ref);
    nodes_.pop_back();
}

}  // namespace

GXParseResult GXParseFormulaText(GXEngineSheet* sheet, std::string_view text, GXFormula& out) {
    // The output is cleared before parsing and again on failure, so a failed parse never leaves a
    // partial formula behind.
    out = GXFormula{};
    try {
        Parser parser(sheet, text);
        parser.Formula(out);
        return {};
    } catch (const ParseFail& f) {
        out = GXFormula{};
        return {false, f.error, f.position, f.expected, f.found};
    }
}

bool GXParseFormula(int sheet, std::string_view text, GXFormula& out) {
    GXParseResult r = GXParseFormulaText(GXGetSheet(sheet), text, out);
    // Every parse updates the engine's error state: 0 on success, or 1 with the error and column
    // on failure.
    GXGetEngineState().SetError(r.ok ? 0 : 1, r.error, r.position);
    return r.ok;
}

}  // namespace formula
