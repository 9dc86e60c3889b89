// One cell of an engine sheet: its value, its formula, its flags and its grid style.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "grid/formula/Formula.h"

namespace formula {

// The grid's style of a cell, opaque to the engine: the grid wraps its own style object.
class GXCellStyle {
public:
    virtual ~GXCellStyle() = default;
    virtual std::unique_ptr<GXCellStyle> Clone() const = 0;
    // The display text of a number in this style's number format; nullopt when the style has
    // no number format, so the engine's own "%.14g" applies.
    virtual std::optional<std::string> FormatNumber(double) const { return std::nullopt; }
};

enum GXCellKind : uint32_t {
    GX_CELL_PLACEHOLDER = 0,
    GX_CELL_NUMBER = 1,
    GX_CELL_TEXT = 2,
    GX_CELL_FORMULA = 3,        // refers to cells or calls functions
    GX_CELL_CONST_FORMULA = 4,  // constants only
};

enum GXValueKind : uint32_t {
    GX_VAL_EMPTY = 0,
    GX_VAL_NA = 1,
    GX_VAL_ERROR = 2,
    GX_VAL_NUMBER = 3,
    GX_VAL_LONG_TEXT = 4,
    GX_VAL_SHORT_TEXT = 5,  // at most 8 bytes
};

enum GXCellFlag : uint32_t {
    GX_CF_LINKED = 1u << 8,
    GX_CF_STALE = 1u << 15,
    GX_CF_COMPUTED = 1u << 16,
    GX_CF_IN_PROGRESS = 1u << 17,
    GX_CF_CHANGED = 1u << 18,
    GX_CF_CYCLE = 1u << 19,
    GX_CF_VIOLATED = 1u << 20,
};

struct GXCellBlock;

// A cell's text value, held by the cell (see GXEngineCell): reads as the text, or as an empty
// text when there is none.
class GXCellText {
public:
    const std::string& str() const {
        static const std::string kEmpty;
        return text_ != nullptr ? *text_ : kEmpty;
    }
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }
    bool operator==(std::string_view other) const { return str() == other; }

private:
    friend struct GXEngineCell;
    std::string* text_;
};

// The fields a recalculation pass reads for every formula come first and together, and a
// record takes 48 bytes: a pass over a large sheet reads and writes back every record of its
// formulas, and each byte saved here is a byte less to stream per formula. A value is a
// number, a text or an error's context, never two of them, so the three share their bytes;
// the grid's style, which no pass reads, and the block, which the slot names, are kept apart.
struct GXEngineCell {
    uint32_t flags = 0;
    uint32_t stamp = 0;
    std::unique_ptr<GXFormula> formula;
    int row = 0;
    int col = 0;
    uint32_t visit = 0;  // the recalculation walk that listed this cell last
    int error = 0;
    // By the value kind: the number, the text (owned by the cell), the error's context (static
    // text naming where the error arose, or null); zero for the other kinds. Changing the value
    // kind clears it, so a value's payload is stored after its kind.
    union {
        double number = 0;
        GXCellText text;
        const char* errorContext;
    };
    GXEngineCell* next = nullptr;  // hash chain

    GXEngineCell() = default;
    GXEngineCell(const GXEngineCell&) = delete;
    GXEngineCell& operator=(const GXEngineCell&) = delete;
    // Takes other's contents; other is left empty.
    GXEngineCell& operator=(GXEngineCell&& other) noexcept {
        if (this != &other) {
            ClearPayload();
            flags = other.flags;
            stamp = other.stamp;
            formula = std::move(other.formula);
            row = other.row;
            col = other.col;
            visit = other.visit;
            error = other.error;
            // The payload's bits, a text's pointer among them.
            std::memcpy(static_cast<void*>(&number), &other.number, sizeof number);
            next = other.next;
            other.number = 0;
            other.flags &= ~0xF0u;
        }
        return *this;
    }
    ~GXEngineCell() { ClearPayload(); }

    // The grid's style of the cell, or null.
    GXCellStyle* style() const;

    GXCellKind kind() const { return static_cast<GXCellKind>(flags & 0xF); }
    void setKind(GXCellKind k) { flags = (flags & ~0xFu) | k; }
    GXValueKind valueKind() const { return static_cast<GXValueKind>((flags >> 4) & 0xF); }
    void setValueKind(GXValueKind v) {
        if (v != valueKind()) {
            ClearPayload();
        }
        flags = (flags & ~0xF0u) | (v << 4);
    }
    int slot() const { return static_cast<int>((flags >> 9) & 0x3F); }
    bool has(uint32_t f) const { return (flags & f) != 0; }
    void set(uint32_t f, bool on = true) { flags = on ? (flags | f) : (flags & ~f); }
    bool isFormula() const { return kind() == GX_CELL_FORMULA || kind() == GX_CELL_CONST_FORMULA; }
    bool isText() const {
        return valueKind() == GX_VAL_LONG_TEXT || valueKind() == GX_VAL_SHORT_TEXT;
    }
    // Stores a text value as long or short text by its length.
    void setTextValue(std::string value) {
        std::string* held = isText() ? text.text_ : nullptr;
        if (held == nullptr) {
            held = new std::string(std::move(value));
        } else {
            *held = std::move(value);
        }
        GXValueKind kind = held->size() > 8 ? GX_VAL_LONG_TEXT : GX_VAL_SHORT_TEXT;
        flags = (flags & ~0xF0u) | (kind << 4);
        text.text_ = held;
    }
    // The same value (kind, payload and error number) as other's, a text copied.
    void copyValue(const GXEngineCell& other) {
        if (other.isText()) {
            setTextValue(other.text.str());
        } else {
            setValueKind(other.valueKind());
            std::memcpy(static_cast<void*>(&number), &other.number, sizeof number);
        }
        error = other.error;
    }

private:
    // Frees a text and zeroes the payload.
    void ClearPayload() {
        if (isText()) {
            delete text.text_;
        }
        number = 0;
    }
};
static_assert(sizeof(GXEngineCell) == 48);

}  // namespace formula
