// Pasting into cells from the clipboard: a text converted cell by cell through each cell's
// control and stored in one step, or an archive of whole styles.
#include "grid/features/CGXGridClipboard.h"

#include "framework/persist/StringTable.h"
#include "grid/controls/CGXCheckListComboBox.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/core/CGXColumnStyleCache.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXGridCellBlocks.h"
#include "grid/features/GXClipboardProgress.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Sets the parameter object's drawing lock for a scope.
class DrawLock {
public:
    explicit DrawLock(CGXGridParam* param) : param_(param), old_(param->m_bLockUpdate) {
        param_->m_bLockUpdate = true;
    }
    ~DrawLock() { param_->m_bLockUpdate = old_; }
    DrawLock(const DrawLock&) = delete;
    DrawLock& operator=(const DrawLock&) = delete;

private:
    CGXGridParam* param_;
    bool old_;
};

std::string Separators(const std::string& s) {
    return s.empty() ? std::string("\t") : s;
}

// Which characters end a pasted cell (a separator or a line end), found in what may be a text
// of megabytes eight characters at a time: when every end is a control character (a tab and the
// two line ends by default) the characters below the highest end are found and each looked up;
// else, with at most four ends, the characters equal to one of them; else the text is searched
// character by character in a table.
class CellEnds {
public:
    explicit CellEnds(const std::string& separators) {
        for (unsigned char c : separators) separator_[c] = true;
        end_ = separator_;
        end_['\r'] = end_['\n'] = true;
        std::vector<std::uint8_t> kinds;  // in ascending order
        for (std::size_t c = 0; c < end_.size(); ++c)
            if (end_[c])
                kinds.push_back(std::uint8_t(c));
        if (kinds.back() < 0x20) {
            below_ = kOnes * (kinds.back() + 1u);
        } else if (kinds.size() <= words_.size()) {
            equal_ = true;
            // Fewer kinds than words: the last kind fills the words left over.
            for (std::size_t i = 0; i < words_.size(); ++i)
                words_[i] = kOnes * kinds[std::min(i, kinds.size() - 1)];
        }
    }
    bool IsSeparator(char c) const { return separator_[static_cast<unsigned char>(c)]; }
    bool IsEnd(char c) const { return end_[static_cast<unsigned char>(c)]; }

    // The first end at or after `pos`, or `size`.
    std::size_t Next(const char* text, std::size_t pos, std::size_t size) const {
        if constexpr (std::endian::native == std::endian::little) {
            if (below_ != 0) {
                for (; size - pos >= 8; pos += 8) {
                    // Every end is marked, and now and then another control character, told
                    // apart by its look-up.
                    for (std::uint64_t hits = Below(Word(text + pos), below_); hits != 0;
                         hits &= hits - 1)
                        if (const std::size_t at = pos + Lowest(hits); IsEnd(text[at]))
                            return at;
                }
            } else if (equal_) {
                for (; size - pos >= 8; pos += 8) {
                    const std::uint64_t word = Word(text + pos);
                    std::uint64_t hits = 0;
                    for (std::uint64_t end : words_) hits |= Below(word ^ end, kOnes);
                    // The lowest byte marked is one that matched: a false mark lies only above
                    // a true one.
                    if (hits != 0)
                        return pos + Lowest(hits);
                }
            }
        }
        while (pos < size && !IsEnd(text[pos])) ++pos;
        return pos;
    }

private:
    static constexpr std::uint64_t kOnes = 0x0101010101010101ull;

    static std::uint64_t Word(const char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        return word;
    }
    // The high bit of each byte of `v` below n, for `spread` n in every byte (n at most 0x80):
    // every such byte is marked, and none is marked below the lowest such byte.
    static constexpr std::uint64_t Below(std::uint64_t v, std::uint64_t spread) {
        return (v - spread) & ~v & 0x8080808080808080ull;
    }
    // The place in its word of the lowest byte marked.
    static std::size_t Lowest(std::uint64_t hits) {
        return std::size_t(std::countr_zero(hits)) / 8;
    }

    std::array<bool, 256> separator_{};
    std::array<bool, 256> end_{};
    std::uint64_t below_ = 0;  // one more than the highest end, in every byte
    bool equal_ = false;
    std::array<std::uint64_t, 4> words_{};  // each end character in every byte
};

}  // namespace

void CGXGridTextDataExchangeImp::CalcTextBufferSize(const char* text, std::size_t size,
                                                    ROWCOL& rows, ROWCOL& cols,
                                                    const std::string& separators) {
    rows = 0;
    cols = 1;
    if (size == 0)
        return;
    rows = 1;
    ROWCOL inLine = 1;
    const CellEnds ends(separators);
    for (std::size_t i = ends.Next(text, 0, size); i < size; i = ends.Next(text, i + 1, size)) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < size && text[i + 1] == '\n')
                ++i;
            cols = std::max(cols, inLine);
            inLine = 1;
            if (i + 1 < size)
                ++rows;
        } else {
            ++inLine;
        }
    }
    cols = std::max(cols, inLine);
}

namespace {

// What a pasted text stores into its cell, as if typed there: its control turns it into the
// value it stores (a mask keeps the input characters, a list the key of the named choice, a
// rich-text cell a document of the text) and applies its checks and limits (valid range, read
// only, the length). Only a cell without a control takes the text as it stands.
CGXControl::TextValue PastedValue(CGXControl* control, ROWCOL row, ROWCOL col,
                                  const std::string& text, const CGXStyle& style,
                                  std::string& value) {
    if (control)
        return control->ControlTextToValue(row, col, text, style, value);
    value = text;
    return CGXControl::TextValue::Store;
}

// A pasted cell's composed style and the control registered for it.
struct PasteCellStyle {
    const CGXStyle& style;
    CGXControl* control;
};

// The composed styles that pasted cells convert their texts with. A body cell with nothing
// stored for it or its row, neither current nor marked, composes from its column alone (the
// column's, the table's and the standard style): most pasted cells are such, and their
// column's composition (and its control) is made once for the paste. Converting stores
// nothing, so what it is made from (the headers, the current cell, what is stored) stays as it
// was while the paste converts.
class PasteStyles {
public:
    // `left`: the paste's first column.
    PasteStyles(CGXGridCore* grid, ROWCOL left)
        : grid_(grid), left_(left), cell_(grid->CreateStyle()), probe_(grid->CreateStyle()) {}
    ~PasteStyles() {
        grid_->RecycleStyle(std::move(cell_));
        grid_->RecycleStyle(std::move(probe_));
        for (auto& c : columns_) grid_->RecycleStyle(std::move(c.style));
    }
    PasteStyles(const PasteStyles&) = delete;
    PasteStyles& operator=(const PasteStyles&) = delete;

    PasteCellStyle At(ROWCOL row, ROWCOL col) {
        if (!ComposesFromColumn(row, col)) {
            cell_->Free();
            grid_->ComposeStyleRowCol(row, col, cell_.get());
            return {*cell_, grid_->GetRegisteredControl(cell_->GetControl())};
        }
        if (col - left_ >= columns_.size())
            columns_.resize(std::size_t(col - left_) + 1);
        Column& composed = columns_[col - left_];
        if (!composed.style) {
            composed.style = grid_->CreateStyle();
            grid_->ComposeStyleRowCol(row, col, composed.style.get());
            composed.control = grid_->GetRegisteredControl(composed.style->GetControl());
        }
        return {*composed.style, composed.control};
    }

private:
    struct Column {
        std::unique_ptr<CGXStyle> style;
        CGXControl* control = nullptr;
    };

    bool ComposesFromColumn(ROWCOL row, ROWCOL col) {
        if (row != probedRow_)
            ProbeRow(row);
        if (!rowFromColumns_ || col <= headerCols_ ||
            (rowHasCurrent_ && grid_->IsCurrentCell(row, col)))
            return false;
        if (plain_)
            return !storedRow_.At(col);
        const bool stored = grid_->GetStyleRowCol(row, col, *probe_, gxCopy, 0);
        if (stored)
            probe_->Free();
        return !stored;
    }

    // What holds for every cell of a row: a header row, marked cells or a row style compose
    // each cell on its own.
    void ProbeRow(ROWCOL row) {
        probedRow_ = row;
        rowHasCurrent_ = grid_->IsCurrentCell(row, GX_INVALID);
        rowFromColumns_ = row > headerRows_ && !markCells_;
        if (rowFromColumns_ && grid_->GetStyleRowCol(row, 0, *probe_, gxCopy, gxRowColStyle)) {
            probe_->Free();
            rowFromColumns_ = false;
        }
        // A grid that reads its cells plainly has the cell store tell in place whether a style
        // is stored, without copying it.
        if (rowFromColumns_ && plain_)
            storedRow_ = grid_->GetData()->StoredCellRow(row);
    }

    CGXGridCore* grid_;
    ROWCOL left_;
    std::unique_ptr<CGXStyle> cell_, probe_;
    const bool plain_ = grid_->ReadsCellsPlainly();
    const ROWCOL headerRows_ = grid_->GetHeaderRows(), headerCols_ = grid_->GetHeaderCols();
    const bool markCells_ = grid_->GetParam() && grid_->GetParam()->m_bMarkCells;
    ROWCOL probedRow_ = GX_INVALID;
    bool rowHasCurrent_ = false, rowFromColumns_ = false;
    CGXData::CellRow storedRow_;
    std::vector<Column> columns_;  // from the paste's first column on
};

// Turns the escapes a copy wrote for line ends and tabs back into them (any other backslash
// stays).
std::string Unescaped(const std::string& cell) {
    std::string plain;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() &&
            (cell[i + 1] == 'r' || cell[i + 1] == 'n' || cell[i + 1] == 't')) {
            plain += cell[i + 1] == 'r' ? '\r' : cell[i + 1] == 'n' ? '\n' : '\t';
            ++i;
        } else {
            plain += cell[i];
        }
    }
    return plain;
}

// The pasted cells' styles, row by row from the paste's top-left cell (null where the text put
// nothing), laid out as the block they are stored over as they come: as wide as the text's
// widest line that fits, unless a line proves wider.
class PastedBlock {
public:
    PastedBlock(ROWCOL top, ROWCOL left, std::size_t width)
        : top_(top), left_(left), width_(std::max<std::size_t>(width, 1)) {}

    void Put(ROWCOL row, ROWCOL col, std::unique_ptr<CGXStyle> style) {
        const std::size_t r = row - top_, c = col - left_;
        if (c >= width_)
            Relayout(c + 1);
        if (styles_.size() < (r + 1) * width_)
            styles_.resize((r + 1) * width_);
        styles_[r * width_ + c] = std::move(style);
        ++count_;
    }
    std::size_t Count() const { return count_; }
    void Reserve(std::size_t cells) { styles_.reserve(cells); }

    // The styles of `block` (from the top-left cell on, no wider than what was put), row by row.
    std::vector<std::unique_ptr<CGXStyle>> Take(const CGXRange& block) {
        Relayout(block.GetWidth());
        styles_.resize(std::size_t(block.GetHeight()) * width_);
        return std::move(styles_);
    }

private:
    void Relayout(std::size_t width) {
        if (width == width_)
            return;
        const std::size_t rows = (styles_.size() + width_ - 1) / width_;
        std::vector<std::unique_ptr<CGXStyle>> laid(rows * width);
        // A narrower block (its width the widest line reached) leaves out no style put.
        for (std::size_t i = 0; i < styles_.size(); ++i)
            if (styles_[i] && i % width_ < width)
                laid[i / width_ * width + i % width_] = std::move(styles_[i]);
        styles_ = std::move(laid);
        width_ = width;
    }

    ROWCOL top_, left_;
    std::size_t width_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<CGXStyle>> styles_;
};

}  // namespace

bool CGXGridTextDataExchangeImp::StorePastedText(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                                 const std::string& text) {
    std::unique_ptr<CGXStyle> style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, style.get());
    std::string value;
    const CGXControl::TextValue how =
        PastedValue(grid->GetRegisteredControl(style->GetControl()), row, col, text, *style, value);
    grid->RecycleStyle(std::move(style));
    // A text the control cannot take fails the store.
    return how == CGXControl::TextValue::Nothing ||
           (how == CGXControl::TextValue::Store &&
            grid->SetValueRange(CGXRange(row, col), value, gxOverride, 0));
}

namespace {

// Rows and columns are added once, for the whole text, where the flags allow it.
void AddRowsAndColsForText(CGXGridCore* grid, const CGXRange& target, ROWCOL needRows,
                           ROWCOL needCols) {
    if (needRows == 0)
        return;
    const unsigned flags = grid->m_nClipboardFlags;
    const std::uint64_t lastRow = std::uint64_t(target.top) + needRows - 1;
    const std::uint64_t lastCol = std::uint64_t(target.left) + needCols - 1;
    if (!(flags & GX_DNDNOAPPENDROWS) && lastRow > grid->GetRowCount() &&
        GXIsRealRowCol(ROWCOL(std::min<std::uint64_t>(lastRow, GX_INVALID))))
        grid->SetRowCount(ROWCOL(lastRow), 0);
    if (!(flags & GX_DNDNOAPPENDCOLS) && lastCol > grid->GetColCount() &&
        GXIsRealRowCol(ROWCOL(std::min<std::uint64_t>(lastCol, GX_INVALID))))
        grid->SetColCount(ROWCOL(lastCol), 0);
}

// What walking a pasted text gave: the values of the cells it reached, in the text's order,
// the block they span and how the walk ended.
struct ConvertedText {
    PastedBlock cells;
    ROWCOL lastRow, lastCol;
    bool refused = false;       // a cell's control refused its text
    bool overReadOnly = false;  // that cell is read-only
    bool aborted = false;       // the user stopped the paste
};

// Walks the text from the target's top-left cell: a separator ends a cell, a line end (CR LF
// counting as one) goes on in the next row at the target's left column. Each cell's text is
// made its value by the cell's control, checked as typing it would be; nothing is stored.
// Past the last row the walk stops, past the last column the rest of the line is skipped.
// `textCols`: the widest line's cells.
ConvertedText ConvertPastedText(CGXGridCore* grid, const char* text, std::size_t size,
                                const CGXRange& target, ROWCOL textCols, const std::string& seps,
                                CGXLongOperation& op) {
    const bool unescape = grid->m_nClipboardFlags & GX_DNDEGDESCAPE;
    const ROWCOL rowCount = grid->GetRowCount(), colCount = grid->GetColCount();
    ROWCOL row = target.top, col = target.left;
    const std::uint64_t height = rowCount >= target.top ? rowCount - target.top + 1 : 0;
    const std::uint64_t width = colCount >= target.left ? colCount - target.left + 1 : 0;
    ConvertedText out{
        PastedBlock(target.top, target.left, std::size_t(std::min<std::uint64_t>(textCols, width))),
        target.top, target.left};
    // Every cell but the text's last ends at a character of its own: the cells are no more
    // than the text's characters, nor than the block it fills.
    out.cells.Reserve(std::size_t(
        std::min<std::uint64_t>(size + 1, height * std::min<std::uint64_t>(textCols, width))));
    // Converting stores nothing: the column, table and standard styles every cell is composed
    // from are merged once per column.
    CGXColumnStyleCache columnStyles(grid);
    PasteStyles styles(grid, target.left);
    const CellEnds ends(seps);
    bool skipLine = false;
    std::size_t pos = 0;
    std::string cell, value;
    // A separator that is the text's last character ends a cell like any other: the empty
    // cell after it is pasted too (a line end there ends the paste).
    bool emptyLast = false;
    while (pos < size || emptyLast) {
        emptyLast = false;
        const std::size_t end = ends.Next(text, pos, size);
        if (!skipLine && row > rowCount)
            break;
        skipLine = skipLine || col > colCount;
        if (!skipLine) {
            cell.assign(text + pos, end - pos);
            if (unescape)
                cell = Unescaped(cell);
            const PasteCellStyle style = styles.At(row, col);
            const CGXControl::TextValue how =
                PastedValue(style.control, row, col, cell, style.style, value);
            if (how == CGXControl::TextValue::Refused) {
                out.refused = true;
                out.overReadOnly = GXIsReadOnlyCell(grid, row, col);
                break;
            }
            if (how == CGXControl::TextValue::Store) {
                std::unique_ptr<CGXStyle> pasted = grid->CreateStyle();
                pasted->SetValue(std::move(value));
                out.cells.Put(row, col, std::move(pasted));
            }
            out.lastRow = row;
            out.lastCol = std::max(out.lastCol, col);
        }
        if (end >= size)
            break;
        if (text[end] != '\r' && text[end] != '\n') {
            ++col;
            pos = end + 1;
            emptyLast = pos == size;
            continue;
        }
        pos = end + (text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? 2 : 1);
        if (pos >= size)
            break;
        ++row;
        col = target.left;
        skipLine = false;
        GXSetClipboardPercent(pos, size);
        bool abort = false;
        if (op.CheckProgressCanAbort(abort) && abort) {
            out.aborted = true;
            break;
        }
    }
    return out;
}

// Stores the converted cells over `block` in one store: one undo step (with the rows and
// columns added) and one recalculation when the cells compute. FALSE when the store failed.
bool StoreConvertedText(CGXGridCore* grid, const CGXRange& block, ConvertedText& converted) {
    // The store is a long operation of its own, which starts without an answer: the user's
    // answer to this paste's question outlives it.
    GXLongOperationState& answer = GXGetLibraryState().m_longOperation;
    const bool abortAnswer = answer.bAborted, rollbackAnswer = answer.bRollback;
    bool stored = true;
    if (converted.cells.Count() != 0 && !(converted.aborted && rollbackAnswer)) {
        DrawLock lock(grid->GetParam());
        // Not const: the store keeps the styles it is given instead of copying them.
        std::vector<std::unique_ptr<CGXStyle>> styles = converted.cells.Take(block);
        stored = grid->SetStyleRange(block, nullptr, gxOverride, gxValueStore, &styles, 0, 0);
    }
    answer.bAborted = abortAnswer;
    answer.bRollback = rollbackAnswer;
    return stored;
}

// Closes the paste's transaction: a store that failed leaves a half paste and is always taken
// back; a user abort keeps what was pasted unless the user asked for the roll-back.
// Why the cell store refused a pasted cell (a formula sheet refuses a text too long for a cell
// or a formula it cannot read), told as it is when the text is typed: the paste changes nothing
// and would otherwise say nothing. A warning of the paste's own (a valid range) goes first.
void TellStoreRefusal(CGXGridCore* grid) {
    std::string why;
    if (grid->GetWarningText().empty() && grid->GetRecalcError(why))
        grid->SetWarningText(why);
    grid->ResetRecalcError();
}

void CloseTextPaste(CGXGridCore* grid, bool failed, bool aborted) {
    if (failed || (aborted && CGXLongOperation::GetRollbackConfirmedState()))
        grid->Rollback();
    else
        grid->CommitTrans();
}

}  // namespace

bool CGXGridTextDataExchangeImp::PasteTextFromBuffer(CGXGridCore* grid, const char* text,
                                                     std::size_t size, const CGXRange& target) {
    if (!grid->GetParam() || !text)
        return false;
    const std::string seps = Separators(grid->m_sPasteSeparators);
    CGXLongOperation op;
    op.SetStatusText(fw::LoadString(20152));
    grid->TransferCurrentCell(true);
    // A warning still pending from before is not this paste's to tell.
    const std::string earlier = grid->GetWarningText();
    grid->SetWarningText({});
    grid->ResetRecalcError();
    const std::string name = fw::LoadString(20154);
    // With a transaction open, an abort may take the paste back.
    CGXLongOperation::SetCanRollback(grid->BeginTrans(name.c_str()));
    ROWCOL needRows = 0, needCols = 0;
    CalcTextBufferSize(text, size, needRows, needCols, seps);
    AddRowsAndColsForText(grid, target, needRows, needCols);

    // Only when every cell takes its text is the block stored.
    ConvertedText converted = ConvertPastedText(grid, text, size, target, needCols, seps, op);
    const CGXRange block(target.top, target.left, converted.lastRow, converted.lastCol);
    const bool failed = converted.refused || !StoreConvertedText(grid, block, converted);
    if (failed)
        TellStoreRefusal(grid);
    grid->FreeObjectCache();
    CloseTextPaste(grid, failed, converted.aborted);
    grid->RedrawRowCol(block, GX_INVALIDATE);
    grid->UpdateScrollbars();
    grid->RefreshCurrentCell();
    // Why a cell refused its text (its valid range, its being read-only), told once for the
    // whole paste.
    if (converted.overReadOnly)
        grid->SetWarningText(fw::LoadString(kPasteOverReadOnly));
    grid->ShowWarningText();
    grid->SetWarningText(earlier);
    return !failed && !converted.aborted;
}

namespace {

// A pasted value cut to its cell's length. A number stays a number while what is left reads
// as one: the cell shows it in its number format, as it shows the same digits typed.
void SetCutValue(CGXStyle& pasted, const std::string& cut) {
    const bool number = pasted.GetValueType() == GX_VT_NUMBER;
    pasted.SetValue(cut);
    double left = 0;
    CGXDrawingAndFormatting* reader = CGXData::NumberReader();
    if (number && reader && reader->ParseNumber(cut, &left))
        pasted.SetValueType(GX_VT_NUMBER);
}

// A value that comes with its control goes with it, into the cell as the paste leaves it (its
// own style over the cell's): a number goes in only within that cell's valid range, as typing
// it would be let out (FALSE, the range's warning pending), and where the control shows the
// value as it stands (an edit's text, not a rich text's document) it keeps to the cell's length,
// its first characters, as a pasted text would.
bool FitValueWithItsControl(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXStyle& pasted,
                            const CGXStyle& cell) {
    CGXControl* control = grid->GetRegisteredControl(pasted.GetControl());
    if (!control)
        return true;
    std::unique_ptr<CGXStyle> after = grid->CreateStyle();
    *after = cell;
    after->ChangeStyle(pasted, gxOverride);
    const std::string value = pasted.GetValue();
    bool fits = !control->RefusesNumberOutsideValidRange(value, *after);
    // The length limits typing: a control typed into keeps the value's first characters, where
    // they are a value it holds as they stand. A list's line is not cut (a line's first
    // characters are no line of the list).
    std::string shown;
    if (fits && after->GetIncludeMaxLength() && after->GetMaxLength() != 0 &&
        GXCharCount(value) > after->GetMaxLength() &&
        dynamic_cast<CGXEditControl*>(control) != nullptr &&
        control->GetControlText(shown, row, col, &value, *after) && shown == value) {
        const std::string cut = GXLeftChars(value, after->GetMaxLength());
        std::string back = cut;
        if (control->ConvertControlTextToValue(back, row, col, after.get()) && back == cut)
            SetCutValue(pasted, cut);
    }
    grid->RecycleStyle(std::move(after));
    return fits;
}

// Whether a pasted value that comes without a control of its own is one `cell`'s control
// can show and read back (a drop-down list cannot hold a number copied from another
// column, a check box no word) and one typing would let out of the cell (a number within the
// cell's valid range; the range's warning becomes the grid's pending warning). A value the
// control shows but could not have stored itself (a mask shows "3.5" as its first digit) becomes
// what the control reads back from what it shows, as a pasted text would. A value that comes
// with its control goes with it.
bool FitValueToCell(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXStyle& pasted,
                    const CGXStyle& cell) {
    CGXControl* control = grid->GetRegisteredControl(cell.GetControl());
    const std::string value = pasted.GetValue();
    std::string back;
    // What the cell shows for the value must read back as a value that shows the same (a
    // tri-state box reads a stranger as undetermined, which it shows otherwise).
    const auto fitsControl = [&] {
        std::string shown, again;
        if (!control->GetControlText(shown, row, col, &value, cell))
            return false;
        back = shown;
        return control->ConvertControlTextToValue(back, row, col, &cell) &&
               control->GetControlText(again, row, col, &back, cell) && again == shown;
    };
    // A check-list combo shows its caption whatever is ticked: its value is its own text form
    // (the mask of the listed items), read back as a pasted text would be.
    const auto fitsMask = [&] {
        back = value;
        return control->ConvertControlTextToValue(back, row, col, &cell);
    };
    bool fits = !control ||
                (control->IsKindOfControlClass(CGXCheckListComboBox::kClassInfo) ? fitsMask()
                                                                                 : fitsControl());
    if (fits && control) {
        const bool held = control->HoldsValue(value, row, col, cell);
        // A value the control does not hold goes in as typing it would, where the control shows
        // what that gives as the value itself (a plain text with a line break in a rich text
        // cell); else as what it reads back from what it shows.
        if (!held) {
            std::string typed = value, shown;
            if (control->ConvertControlTextToValue(typed, row, col, &cell) &&
                control->GetControlText(shown, row, col, &typed, cell) && shown == value)
                back = typed;
        }
        fits = !control->RefusesNumberOutsideValidRange(held ? value : back, cell);
        if (fits && !held)
            pasted.SetValue(back);
    }
    // The cell's length holds for a pasted value as for a pasted text: its first characters.
    if (fits && cell.GetIncludeMaxLength() && cell.GetMaxLength() != 0 &&
        GXCharCount(pasted.GetValue()) > cell.GetMaxLength())
        SetCutValue(pasted, GXLeftChars(pasted.GetValue(), cell.GetMaxLength()));
    return fits;
}

bool FitValuesToTheirCells(CGXGridCore* grid, const CGXRange& block,
                           std::vector<std::unique_ptr<CGXStyle>>& styles) {
    const ROWCOL cols = block.GetWidth();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        CGXStyle* pasted = styles[i].get();
        if (!pasted || !pasted->GetIncludeValue() || pasted->GetValue().empty())
            continue;
        const ROWCOL row = block.top + ROWCOL(i / cols), col = block.left + ROWCOL(i % cols);
        std::unique_ptr<CGXStyle> cell = grid->CreateStyle();
        grid->ComposeStyleRowCol(row, col, cell.get());
        bool fits = true;
        if (pasted->GetIncludeControl()) {
            fits = FitValueWithItsControl(grid, row, col, *pasted, *cell);
        } else {
            // The value must suit the cell the user sees, and the cell as the paste leaves it:
            // the pasted style takes the place of the cell's own, so what the cell's own style
            // gave it (a control, a list, a length) is gone, and the row's, column's and
            // table's styles speak again (a drop-down list column's cell that an earlier paste
            // made an edit becomes that list again).
            // The value goes in as the cell that is left takes it.
            std::unique_ptr<CGXStyle> after = grid->CreateStyle();
            grid->GetStyleRowCol(row, col, *after, gxCopy, 0);
            after->SetIncludeValue(false);
            if (after->IsEmpty()) {
                fits = FitValueToCell(grid, row, col, *pasted, *cell);
            } else {
                *after = *pasted;
                fits = FitValueToCell(grid, row, col, *after, *cell);
                *after = *pasted;
                grid->ComposeOverCellStyle(row, col, after.get());
                fits = fits && FitValueToCell(grid, row, col, *pasted, *after);
            }
            grid->RecycleStyle(std::move(after));
        }
        grid->RecycleStyle(std::move(cell));
        if (!fits)
            return false;
    }
    return true;
}

}  // namespace

bool CGXGridStyleDataExchangeImp::PasteStylesFromArchive(CGXGridCore* grid,
                                                         const std::uint8_t* data, std::size_t size,
                                                         const CGXRange& target) {
    std::uint32_t rows = 0, cols = 0;
    std::vector<std::unique_ptr<CGXStyle>> styles;
    // A malformed archive is a failed paste: nothing is changed.
    if (!data || !GXReadStylesClipboard({data, size}, grid->GetStylesMap(), rows, cols, styles))
        return false;
    const unsigned flags = grid->m_nClipboardFlags;
    if ((flags & GX_DNDDIFFRANGEDLG) && (target.GetHeight() != rows || target.GetWidth() != cols)) {
        auto* cut = dynamic_cast<CGXAbstractGridCutPasteImp*>(grid->GetCutPasteImp());
        if (!cut || !cut->ConfirmPasteSize(grid))
            return false;
    }
    // A warning still pending from before is not this paste's to tell.
    const std::string earlier = grid->GetWarningText();
    grid->SetWarningText({});
    grid->ResetRecalcError();
    const std::string name = fw::LoadString(20154);
    grid->BeginTrans(name.c_str());
    CGXLongOperation op;
    op.SetStatusText(fw::LoadString(20152));
    std::uint64_t lastRow = std::uint64_t(target.top) + rows - 1;
    std::uint64_t lastCol = std::uint64_t(target.left) + cols - 1;
    if (lastRow > grid->GetRowCount() &&
        ((flags & GX_DNDNOAPPENDROWS) ||
         !GXIsRealRowCol(ROWCOL(std::min<std::uint64_t>(lastRow, GX_INVALID))) ||
         !grid->SetRowCount(ROWCOL(lastRow), 0)))
        lastRow = grid->GetRowCount();
    if (lastCol > grid->GetColCount() &&
        ((flags & GX_DNDNOAPPENDCOLS) ||
         !GXIsRealRowCol(ROWCOL(std::min<std::uint64_t>(lastCol, GX_INVALID))) ||
         !grid->SetColCount(ROWCOL(lastCol), 0)))
        lastCol = grid->GetColCount();
    bool ok = false, overReadOnly = false;
    if (lastRow >= target.top && lastCol >= target.left) {
        const ROWCOL useRows = ROWCOL(lastRow - target.top + 1);
        const ROWCOL useCols = ROWCOL(lastCol - target.left + 1);
        // Only the columns that fit are kept, row by row.
        std::vector<std::unique_ptr<CGXStyle>> fit;
        fit.reserve(std::size_t(useRows) * useCols);
        for (ROWCOL r = 0; r < useRows; ++r)
            for (ROWCOL c = 0; c < useCols; ++c)
                fit.push_back(std::move(styles[std::size_t(r) * cols + c]));
        CGXRange block(target.top, target.left, ROWCOL(lastRow), ROWCOL(lastCol));
        // As a pasted text, a pasted value goes only where its cell's control takes it, and a
        // read-only cell never changes: a paste that reaches one changes nothing (a copied empty
        // cell too: it comes without a style and empties the cell it lands on).
        overReadOnly = GXReachesReadOnlyCell(grid, block);
        ok = !overReadOnly && FitValuesToTheirCells(grid, block, fit) &&
             GXSetStyleRangeUndoable(grid, block, fit, GX_INVALIDATE, 0);
        if (!ok && !overReadOnly)
            TellStoreRefusal(grid);
    }
    if (ok)
        grid->CommitTrans();
    else
        grid->Rollback();
    grid->UpdateScrollbars();
    // The current cell's control shows what the paste put there, not the text it held.
    if (ok)
        grid->RefreshCurrentCell(false);
    // Why a cell refused its value (its valid range, its being read-only), told once for the
    // whole paste.
    if (overReadOnly)
        grid->SetWarningText(fw::LoadString(kPasteOverReadOnly));
    grid->ShowWarningText();
    grid->SetWarningText(earlier);
    return ok;
}
