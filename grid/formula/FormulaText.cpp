/*
 * Turns a parsed formula's node array back into text, and converts string-literal text to and from
 * C-style escapes. GXFormulaToFullText writes "=" and the root term, then the optional constraint,
 * attached references and comment. GXNodeToText walks the tree by node index, recursing through
 * the left, right and relative-term indices, and puts back parentheses wherever the parser flagged
 * a node. String nodes pass through GXEscapeText on the way out, and GXUnescapeText decodes every
 * escape that GXEscapeText writes.
 */
#include "grid/formula/FormulaText.h"

#include <cctype>
#include <cstdio>

#include "grid/formula/NumberText.h"
#include "grid/formula/Parser.h"
#include "grid/formula/TextCharacters.h"
#include "grid/formula/WorksheetFunctions.h"

namespace formula {

namespace {

// Text for each two-operand operator. Any other code gives nullptr, which sends OperatorToText on
// to the prefix and special forms. Power is written "**" because "^" is bitwise exclusive or here.
const char* BinaryText(int op) {
    switch (op) {
        case GX_OP_ADD:
            return "+";
        case GX_OP_SUB:
            return "-";
        case GX_OP_MUL:
            return "*";
        case GX_OP_DIV:
            return "/";
        case GX_OP_POW:
            return "**";
        case GX_OP_MOD:
            return "%";
        case GX_OP_AND:
            return "&&";
        case GX_OP_OR:
            return "||";
        case GX_OP_CONCAT:
            return "&";
        case GX_OP_BITOR:
            return "|";
        case GX_OP_BITXOR:
            return "^";
        case GX_OP_SHL:
            return "<<";
        case GX_OP_SHR:
            return ">>";
        case GX_OP_EQ:
            return "==";
        case GX_OP_NE:
            return "!=";
        case GX_OP_LT:
            return "<";
        case GX_OP_GT:
            return ">";
        case GX_OP_LE:
            return "<=";
        case GX_OP_GE:
            return ">=";
        // ".." before or after a name would scan as part of that name ("A1..Rate").
        case GX_OP_RANGE:
            return ":";
        default:
            return nullptr;
    }
}

// Text of the one-operand operators written before their operand; nullptr for any other code.
const char* PrefixText(int op) {
    switch (op) {
        case GX_OP_PLUS:
            return "+";
        case GX_OP_NEG:
            return "-";
        case GX_OP_NOT:
            return "!";
        case GX_OP_BITNOT:
            return "~";
        default:
            return nullptr;
    }
}

void OperatorToText(const GXExprNode* nodes, const GXExprNode& n, std::string& out) {
    if (const char* text = BinaryText(n.op)) {
        GXNodeToText(nodes, n.left, out);
        out += text;
        GXNodeToText(nodes, n.right, out);
    } else if (const char* prefix = PrefixText(n.op)) {
        out += prefix;
        GXNodeToText(nodes, n.left, out);
    } else if (n.op == GX_OP_COND) {
        GXNodeToText(nodes, n.left, out);
        out += "?";
        GXNodeToText(nodes, n.right, out);
    } else if (n.op == GX_OP_PERCENT) {
        GXNodeToText(nodes, n.left, out);
        out += "%";
    } else {
        out += "??";
    }
}

void NumberToText(const GXExprNode& n, std::string& out) {
    // Hex-flagged numbers go through int32 to uint32, so the -1 the parser stores for 0xFFFFFFFF
    // prints as "0xFFFFFFFF" again. Other numbers use GXFormatNumberKept, which adds digits until
    // the text reads back as the same double.
    if (n.flags & GX_NODE_HEX) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%X",
                      static_cast<uint32_t>(static_cast<int32_t>(n.number)));
        out += buf;
    } else {
        out += GXFormatNumberKept(n.number);
    }
}

void CallToText(const GXExprNode* nodes, const GXExprNode& n, std::string& out) {
    // With no function entry the name is empty and only "()" is written. The right index leads to
    // the first argument link, and each link writes its own comma.
    std::string_view name = n.fn ? n.fn->name : "";
    if (!name.empty() && name[0] == '@') {
        out += '@';
    }
    out += name;
    out += '(';
    GXNodeToText(nodes, n.right, out);
    out += ')';
}

}  // namespace

void GXNodeToText(const GXExprNode* nodes, int index, std::string& out) {
    // A missing operand (-1) writes nothing, so callers pass absent left, right or term indices
    // without checking them.
    if (index < 0) {
        return;
    }
    const GXExprNode& n = nodes[index];
    // The parser makes no node for parentheses; it flags the inner node instead, and the pair is
    // restored here around that node's text.
    if (n.flags & GX_NODE_PARENTHESISED) {
        out += '(';
    }
    switch (n.kind) {
        case GX_NODE_OPERATOR:
            OperatorToText(nodes, n, out);
            break;
        case GX_NODE_NUMBER:
            NumberToText(n, out);
            break;
        case GX_NODE_STRING:
            out += '"';
            // Quote is set so an embedded double quote becomes \" and the literal reads back as
            // the same text.
            out += GXEscapeText(n.text(), true);
            out += '"';
            break;
        case GX_NODE_CELL:
        case GX_NODE_RANGE:
            out += GXRefToText(n.ref).value_or("??");
            break;
        case GX_NODE_NAMED_CELL:
        case GX_NODE_NAMED_RANGE:
        case GX_NODE_BARE_NAME:
            out += n.name ? n.name->name : n.text();
            break;
        case GX_NODE_CALL:
            CallToText(nodes, n, out);
            break;
        // Writes the argument, then a comma and the next link when there is one, so a chain prints
        // as "a,b,c".
        case GX_NODE_ARG_LINK:
            GXNodeToText(nodes, n.left, out);
            if (n.right >= 0) {
                out += ',';
                GXNodeToText(nodes, n.right, out);
            }
            break;
        case GX_NODE_RELATIVE:
            out += '#';
            // A row term is written only inside the braces after a column term: "#", "#{c}" or
            // "#{c,r}".
            if (n.colTerm >= 0) {
                out += '{';
                GXNodeToText(nodes, n.colTerm, out);
                if (n.rowTerm >= 0) {
                    out += ',';
                    GXNodeToText(nodes, n.rowTerm, out);
                }
                out += '}';
            }
            break;
        case GX_NODE_BRANCHES:
            GXNodeToText(nodes, n.left, out);
            out += ':';
            GXNodeToText(nodes, n.right, out);
            break;
    }
    if (n.flags & GX_NODE_PARENTHESISED) {
        out += ')';
    }
}

std::string GXFormulaToFullText(const GXFormula& f) {
    if (f.empty()) {
        return std::string();
    }
    const GXExprNode* nodes = f.nodes.data();
    std::string out = "=";
    GXNodeToText(nodes, f.root, out);
    if (f.constraint >= 0) {
        out += ';';
        GXNodeToText(nodes, f.constraint, out);
    }
    if (f.attached >= 0) {
        out += '\\';
        // The attached items form a chain through each node's right index, ending at -1. A comma
        // goes before every item but the first.
        for (int i = f.attached; i >= 0; i = nodes[i].right) {
            if (i != f.attached) {
                out += ',';
            }
            const GXExprNode& item = nodes[i];
            if (item.named()) {
                out += item.name ? item.name->name : "??";
            } else {
                out += GXRefToText(item.ref).value_or("??");
            }
        }
    }
    if (f.comment.has()) {
        out += "//";
        out += f.comment.str();
    }
    return out;
}

std::optional<std::string> GXFormulaToText(const GXFormula& f) {
    std::string out = GXFormulaToFullText(f);
    // The limit is tested against size(), which counts bytes, so letters of several bytes reach it
    // sooner than their count suggests.
    if (out.size() > GX_MAX_TEXT) {
        return std::nullopt;
    }
    return out;
}

std::string GXEscapeText(std::string_view text, bool quote) {
    // Escape letters for bytes 7 to 13 in order: 7 \a, 8 \b, 9 \t, 10 \n, 11 \v, 12 \f, 13 \r.
    static const char kNamed[] = "abtnvfr";  // 7 to 13
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Texts are UTF-8: a letter of several bytes stays as it is, or editing the formula
        // would show (and store again) its bytes 128-160 as escapes beside broken halves. The
        // invisible characters 127-160 (delete, the C1 controls, the no-break space) are
        // still escaped, each byte of them, as a stray byte is.
        if (const size_t length = c >= 0xC2 ? GXUtf8Length(text, i) : 0; length > 0) {
            // This point is reached only for a whole sequence, so text[i + 1] exists. Lead byte
            // 0xC2 with a second byte up to 0xA0 is U+0080 to U+00A0, written as two three-digit
            // escapes; the no-break space becomes \302\240.
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (c == 0xC2 && second <= 0xA0) {
                char buf[12];
                std::snprintf(buf, sizeof buf, "\\%03o\\%03o", c, second);
                out += buf;
            } else {
                out.append(text.substr(i, length));
            }
            // Only length - 1 is added because the loop's ++i steps past the sequence's last byte.
            i += length - 1;
            continue;
        }
        if (c >= 7 && c <= 13) {
            out += '\\';
            out += kNamed[c - 7];
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '"' && quote) {
            out += "\\\"";
        } else if (c < 32 || (c >= 127 && c <= 160)) {
            bool nextOctal = i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
            // The fewest octal digits are used unless an octal digit follows, which the reader
            // would take into the escape. Byte 1 before "5" is written \0015, because the reader
            // stops after three digits. Byte 27 before "x" is written \33, and byte 127 always
            // needs three digits, \177.
            int digits = (c >= 64 || nextOctal) ? 3 : (c >= 8 ? 2 : 1);
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%0*o", digits, c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the escape after a backslash at text[i]; i is left on its last character.
char DecodeEscape(std::string_view text, size_t& i) {
    char c = text[i];
    switch (c) {
        case 'a':
            return 7;
        case 'b':
            return 8;
        case 'f':
            return 12;
        case 'n':
            return 10;
        case 'r':
            return 13;
        case 't':
            return 9;
        case 'v':
            return 11;
        default:
            break;
    }
    if (c >= '0' && c <= '7') {
        int value = 0;
        // Reads at most three octal digits. i then steps back one so the caller's ++i lands after
        // the escape, and "\0015" decodes as byte 1 followed by "5".
        for (int n = 0; n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++n) {
            value = value * 8 + (text[i++] - '0');
        }
        --i;
        return static_cast<char>(value);
    }
    // \x takes one or two hex digits: "\x41" gives 65, and "\x4g" gives 4 with "g" left as text.
    // Unlike the octal case, i already rests on the last digit.
    if (c == 'x' && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
        int value = HexDigit(text[++i]);
        if (i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
            value = value * 16 + HexDigit(text[++i]);
        }
        return static_cast<char>(value);
    }
    return c;  // '"', '\\', 'x' without digits and every other character stand for themselves
}

}  // namespace

std::optional<std::string> GXUnescapeText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            // A backslash at the very end has nothing to escape and is dropped.
            if (++i >= text.size()) {
                break;
            }
            c = DecodeEscape(text, i);
        }
        // Checked before each append, so a text that would run past GX_MAX_TEXT fails as a whole
        // rather than being cut.
        if (out.size() >= GX_MAX_TEXT) {
            return std::nullopt;
        }
        out += c;
    }
    return out;
}

}  // namespace formula
