// The formula sheet's archive record and its copies.
#include "framework/persist/Archive.h"
#include "grid/formula/CellContents.h"
#include "grid/formula/EngineState.h"
#include "grid/formula/FormulaText.h"
#include "grid/formula/Parser.h"
#include "grid/formula/RangeOps.h"
#include "grid/formula/Recalc.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/formulasheet/GXFormulaSheetRanges.h"
#include "grid/formulasheet/GXGridCellStyle.h"

using namespace formula;

namespace {

// Loading refuses any record whose version differs from this one, with a schema error.
constexpr std::uint16_t kVersion = 1;
// A value text read back longer than this is cut to this many characters. Formula texts are read
// whole, without this limit.
constexpr std::size_t kMaxText = 511;

std::string ReadText(fw::Archive& ar) {
    std::string text = ar.ReadString();
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    return text;
}

// The lists in archive order.
std::array<GXCellList*, 3> Lists(GXEngineSheet& s) {
    // StoreCells writes the lists in this order, and CopyFromFormulaSheet pairs source and target
    // lists by this index, so the order must match in both places.
    return {&s.values, &s.formulas, &s.placeholders};
}

}  // namespace

// The record is: version, the base store's record, five options as 16-bit numbers, the range names
// as "name=reference" strings, and then the cells. Loading reads these in exactly the same order.
void CGXFormulaSheet::Serialize(fw::Archive& ar) {
    GXEngineSheet* s = &Engine();
    if (ar.IsStoring()) {
        ar << kVersion;
        CGXData::Serialize(ar);
        ar << static_cast<std::uint16_t>(s->iterationCount)
           << static_cast<std::uint16_t>(s->blanksAreZero)
           << static_cast<std::uint16_t>(s->manualRecalc)
           << static_cast<std::uint16_t>(s->recalcMethod)
           << static_cast<std::uint16_t>(s->constraintCheck);
        ar.WriteStringArray(GetRangeNames());
        StoreCells(ar);
        return;
    }
    std::uint16_t version = 0;
    ar >> version;
    if (version != kVersion)
        throw fw::ArchiveException(fw::ArchiveCause::BadSchema, "formula sheet");
    CGXData::Serialize(ar);
    // The engine is emptied before anything is loaded into it, and `s` is fetched again after the
    // reset.
    ResetEngine();
    s = &Engine();
    // The options are read in the order they were written: iteration count, blanks-are-zero,
    // manual recalc, recalc method, constraint check.
    std::uint16_t options[5] = {};
    for (std::uint16_t& o : options) ar >> o;
    GXSetIterationCount(sheet_, options[0]);
    GXSetBlanksAreZero(sheet_, options[1] != 0);
    GXSetManualRecalc(sheet_, options[2] != 0);
    GXSetRecalcMethod(sheet_, options[3] != 0);
    GXSetConstraintCheck(sheet_, options[4] != 0);
    // Names are restored before the cells, so formulas that use them can parse while the cells
    // load.
    SetRangeNames(ar.ReadStringArray());
    LoadCells(ar);
}

void CGXFormulaSheet::StoreCells(fw::Archive& ar) {
    GXEngineSheet& s = Engine();
    for (GXCellList* list : Lists(s)) {
        GXListIterator it(*list);
        while (GXEngineCell* cell = it.Next()) {
            // Cells that are not linked are skipped.
            if (!cell->has(GX_CF_LINKED))
                continue;  // kept for undo, not part of the sheet
            // A formula that has not been computed yet is computed first, so the value stored
            // beside it is current.
            if (cell->kind() == GX_CELL_FORMULA && !cell->has(GX_CF_COMPUTED))
                GXRecomputeCell(s, cell);
            // Each cell record starts with marker 1, then kind, value kind, flag bits 15 to 22 as
            // one byte, row and column. The style, the formula text (for formulas only) and a
            // value that depends on the value kind follow.
            ar << std::uint8_t{1} << static_cast<std::uint8_t>(cell->kind())
               << static_cast<std::uint8_t>(cell->valueKind())
               << static_cast<std::uint8_t>((cell->flags >> 15) & 0xFF)
               << static_cast<std::uint32_t>(cell->row) << static_cast<std::uint32_t>(cell->col);
            ar.WriteObject(GXCellGridStyle(*cell));
            if (cell->isFormula())
                ar << (cell->formula ? GXFormulaToFullText(*cell->formula) : std::string());
            switch (cell->valueKind()) {
                case GX_VAL_ERROR:
                    ar << static_cast<std::uint16_t>(cell->error);
                    break;
                case GX_VAL_NUMBER:
                    ar << cell->number;
                    break;
                case GX_VAL_LONG_TEXT:
                case GX_VAL_SHORT_TEXT:
                    ar << cell->text;
                    break;
                default:
                    break;
            }
        }
    }
    // A zero marker ends the cell list. LoadCells stops at it.
    ar << std::uint8_t{0};
}

void CGXFormulaSheet::LoadCells(fw::Archive& ar) {
    GXEngineSheet& s = Engine();
    std::uint8_t more = 0;
    // Each marker other than zero announces one more cell record.
    for (ar >> more; more != 0; ar >> more) {
        std::uint8_t kind = 0, valueKind = 0, flagBits = 0;
        std::uint32_t row = 0, col = 0;
        ar >> kind >> valueKind >> flagBits >> row >> col;
        // Row must be at least 1, while column 0 passes the check. Any out-of-range field, or a
        // marker other than 1, makes loading throw.
        if (more != 1 || kind > GX_CELL_CONST_FORMULA || valueKind > GX_VAL_SHORT_TEXT || row < 1 ||
            row > static_cast<std::uint32_t>(GX_MAX_ROW) ||
            col > static_cast<std::uint32_t>(GX_MAX_COL))
            throw fw::ArchiveException(fw::ArchiveCause::Generic, "formula sheet cell");
        std::unique_ptr<CGXStyle> style = ar.ReadObjectAs<CGXStyle>();
        std::string formulaText;
        // A formula is read whole: one that moved references made longer than a typed one
        // would no longer parse once cut, and would come back as a text.
        if (kind == GX_CELL_FORMULA || kind == GX_CELL_CONST_FORMULA)
            formulaText = ar.ReadString();
        GXCellValue value;
        value.kind = valueKind;
        if (valueKind == GX_VAL_ERROR) {
            std::uint16_t error = 0;
            ar >> error;
            value.error = error;
        } else if (valueKind == GX_VAL_NUMBER) {
            ar >> value.number;
        } else if (valueKind == GX_VAL_LONG_TEXT || valueKind == GX_VAL_SHORT_TEXT) {
            value.text = ReadText(ar);
        }

        auto formula = std::make_unique<GXFormula>();
        const bool isFormula = kind == GX_CELL_FORMULA || kind == GX_CELL_CONST_FORMULA;
        // A formula with empty text counts as not parsed, and so does one the parser rejects.
        const bool parsed =
            isFormula && !formulaText.empty() && GXParseFormulaText(&s, formulaText, *formula).ok;
        // Only a parsed formula of kind GX_CELL_FORMULA goes to the formula list. A constant
        // formula, a text, or a failed formula goes to the value list.
        GXCellList& list = kind == GX_CELL_PLACEHOLDER         ? s.placeholders
                           : kind == GX_CELL_FORMULA && parsed ? s.formulas
                                                               : s.values;
        // A placeholder never replaces a cell already loaded at that position. Any other record
        // replaces the cell there, and the old cell is removed just before the new one is linked.
        GXEngineCell* existing = GXFindCell(s, static_cast<int>(row), static_cast<int>(col));
        if (existing && kind == GX_CELL_PLACEHOLDER)
            continue;
        GXEngineCell* cell = GXAllocCell(list);
        cell->row = static_cast<int>(row);
        cell->col = static_cast<int>(col);
        if (isFormula && !parsed) {
            // A formula this engine cannot read any more is kept as the text it was.
            cell->setKind(GX_CELL_TEXT);
            cell->setTextValue(formulaText);
        } else {
            cell->setKind(static_cast<GXCellKind>(kind));
            GXStoreValue(*cell, value);
            // A loaded formula keeps its nodes in its own block, as a formula typed in does.
            if (isFormula)
                cell->formula = GXFormula::Compact(std::move(*formula));
            // The saved byte goes back to bits 15 and up, minus the in-progress bit, so no loaded
            // cell starts out marked as being computed.
            cell->flags |= static_cast<std::uint32_t>(flagBits & ~(GX_CF_IN_PROGRESS >> 15)) << 15;
            cell->stamp = s.passCounter;
        }
        if (style)
            GXSetCellStyle(*cell, std::make_unique<GXGridCellStyle>(std::move(style)));
        if (existing)
            GXRemoveCell(s, existing);
        GXLinkCell(s, cell);
    }
}

// --- copies --------------------------------------------------------------------------------------

void CGXFormulaSheet::CopyFrom(const CGXData& other) {
    if (&other == this)
        return;
    // From a formula sheet, the engine contents are copied directly. From any other store, its
    // cell styles are copied in and then moved into the engine.
    if (const auto* sheet = dynamic_cast<const CGXFormulaSheet*>(&other)) {
        CopyFromFormulaSheet(*sheet);
        CGXData::CopyFrom(other);
        return;
    }
    CGXData::CopyFrom(other);
    TakeOverPlainCells();
}

void CGXFormulaSheet::CopyFromFormulaSheet(const CGXFormulaSheet& other) {
    ResetEngine();
    GXEngineSheet& from = other.Engine();
    GXEngineSheet& to = Engine();
    to.iterationCount = from.iterationCount;
    to.blanksAreZero = from.blanksAreZero;
    to.manualRecalc = from.manualRecalc;
    to.recalcMethod = from.recalcMethod;
    to.constraintCheck = from.constraintCheck;
    // Names are copied before the cells, because each copied formula's name nodes are then pointed
    // at the name records of this sheet.
    for (const auto& n : from.names) GXSetRangeName(sheet_, n->name, n->ref);
    const auto fromLists = Lists(from);
    const auto toLists = Lists(to);
    for (std::size_t i = 0; i < fromLists.size(); ++i) {
        GXListIterator it(*fromLists[i]);
        while (GXEngineCell* cell = it.Next()) {
            if (!cell->has(GX_CF_LINKED))
                continue;
            // Each clone goes into the list at the same index as its source list.
            GXEngineCell* copy = GXCloneCell(*toLists[i], *cell);
            copy->row = cell->row;
            copy->col = cell->col;
            // Names in the copy are this sheet's records of the same names.
            if (copy->formula)
                for (GXExprNode& node : copy->formula->nodes)
                    if (node.named() && node.name)
                        node.name = GXFindRangeName(to, node.name->name);
            // Linked, so that lookups, recalculation and archives see the copy.
            GXLinkCell(to, copy);
        }
    }
}

// Index 0 of both the row array and each row is left alone. Each other cell style puts its value
// into the engine as typed input, and puts its remaining attributes into the engine cell's style.
void CGXFormulaSheet::TakeOverPlainCells() {
    std::size_t lastKept = 0;
    for (std::size_t r = 1; r < m_apapCellStyle.GetSize(); ++r) {
        CGXStylePtrArray* rowArray = m_apapCellStyle.GetAt(r);
        if (!rowArray)
            continue;
        for (std::size_t c = 1; c < rowArray->GetSize(); ++c) {
            std::unique_ptr<CGXStyle>& style = rowArray->ElementAt(c);
            if (!style)
                continue;
            const auto row = static_cast<ROWCOL>(r), col = static_cast<ROWCOL>(c);
            // A style that holds only a value has no other attributes to keep.
            const bool valueOnly = style->GetIncludeMask() == (1u << GX_VALUE);
            if (style->GetIncludeValue()) {
                // An empty value still makes a cell, which formulas see as blank.
                if (!style->GetValue().empty())
                    SetFormulaInput(row, col, style->GetValue());
                else
                    SetTextValue(row, col, "");
            }
            if (!valueOnly && !style->IsEmpty())
                StoreCellStyle(row, col, *style, gxCopy);
            // The plain style is dropped once the engine holds it, so the cell is not stored
            // twice.
            style.reset();
        }
        // A row keeps just its element 0 when it has one. Otherwise the whole row array is
        // released.
        if (rowArray->GetAt(0)) {
            rowArray->SetSize(1);
            lastKept = r;
        } else {
            m_apapCellStyle.ElementAt(r).reset();
        }
    }
    // Trailing rows without element 0 are cut. For example, if rows 1 to 5 exist and only row 3
    // has element 0, lastKept is 3 and the size becomes 4.
    m_apapCellStyle.SetSize(lastKept + 1);
}
