/*
 * Reads and writes the grid's document objects through an archive: the styles map, cell stores
 * with their row and column style arrays, print properties, and the parameter object that owns
 * them. Each Serialize entry calls its Store or Load half according to the archive's direction.
 * Loads check each schema word against the highest one written, refusing newer ones and skipping
 * fields older ones lack. They also bound counts and indices so a few bytes cannot request huge
 * arrays. Parameter loading releases the owned sub-objects, reads replacements named by the
 * own-flags, rebuilds the covered-cell pool from a checked list, and reads the schema-gated tail
 * options.
 */
#include "grid/features/CGXGridDocSerializeImp.h"

#include "framework/persist/Archive.h"
#include "framework/persist/StringTable.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylePtrArray.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXSpanCellPools.h"
#include "grid/features/CGXStyleSerializeImp.h"
#include "grid/features/GXArchiveValues.h"
#include "grid/features/GXPoolRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

// Highest schema each part writes. Loads accept this value or lower, so a properties archive at
// schema 3 still reads its page breaks but not the print-column-headers word.
constexpr std::uint16_t kStylesMapSchema = 2;
constexpr std::uint16_t kArraySchema = 1;
constexpr std::uint16_t kPropertiesSchema = 4;
constexpr std::uint16_t kParamSchema = 10;
// Ends each sparse index list. Storing writes it after the last non-empty slot, and loading stops
// there, so it can never be a real index because counts stay below 2^24.
constexpr std::uint32_t kEndMark = 0xFFFFFFFF;
// Arrays are indexed by row or column; more than 2^24 of them is no grid this library writes.
constexpr std::uint32_t kMaxArrayCount = 1u << 24;
// Each row of the cell array grows to the highest column it holds, so a few bytes per row can
// ask for a whole array: the rows of one cell store together hold at most 2^26 slots.
constexpr std::uint64_t kMaxCellSlots = std::uint64_t{1} << 26;

using gxarchive::Bool;
using gxarchive::Byte;
using gxarchive::DWord;
using gxarchive::PutBool;
using gxarchive::Word;

// The schema word read here is returned to the caller, which branches on it. Only a value above
// `current` throws BadSchema, so every older format still loads.
std::uint16_t Schema(fw::Archive& ar, std::uint16_t current, const char* what) {
    const std::uint16_t schema = Word(ar);
    if (schema > current)
        throw fw::ArchiveException(fw::ArchiveCause::BadSchema, what);
    return schema;
}
// A DWORD array index read against the announced count.
std::uint32_t CheckedCount(fw::Archive& ar, const char* what) {
    // A count above 2^24 throws TooLarge before any array is sized from it.
    const std::uint32_t count = DWord(ar);
    if (count > kMaxArrayCount)
        throw fw::ArchiveException(fw::ArchiveCause::TooLarge, what);
    return count;
}
// Every index must lie below its announced count. That is why SetSize(index + 1) in the callers
// never asks for more than the count, which CheckedCount caps at 2^24.
void CheckIndex(std::uint32_t index, std::uint32_t count, const char* what) {
    if (index >= count)
        throw fw::ArchiveException(fw::ArchiveCause::BadIndex, what);
}

// Restores the archive's context object however the block is left.
class ContextGuard {
public:
    // The context in place at construction is put back by the destructor, even when a read throws.
    // A failed load therefore does not leave the archive pointing at a styles map that belongs to
    // a half-read object.
    explicit ContextGuard(fw::Archive& ar) : ar_(ar), previous_(ar.GetContext()) {}
    ~ContextGuard() { ar_.SetContext(previous_); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    fw::Archive& ar_;
    fw::Serializable* previous_;
};

// The name comes from the string table when it holds one. When the table returns an empty string,
// the pattern is formatted with the id instead: id 7 with "UA%u" gives "UA7". The 32-byte buffer
// holds "STYLE" followed by any 32-bit decimal.
std::string ResourceName(unsigned id, const char* pattern) {
    std::string name = fw::LoadString(id);
    if (name.empty()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, pattern, id);
        name = buf;
    }
    return name;
}

}  // namespace

// --- styles map ------------------------------------------------------------------------------

void CGXGridDocSerializeImp::SerializeStylesMap(CGXStylesMap& map, fw::Archive& ar) {
    if (ar.IsStoring())
        StoreStylesMap(map, ar);
    else
        LoadStylesMap(map, ar);
}

// Order on disk: section, control names (DWORD id, name), style names (id, name), style entries
// (id, resource id, name, system flag, style body), next id, then user attributes (DWORD id, style
// body). LoadStylesMap reads the same sequence.
void CGXGridDocSerializeImp::StoreStylesMap(CGXStylesMap& map, fw::Archive& ar) {
    ar << kStylesMapSchema << map.m_strSection;
    ar << static_cast<std::uint16_t>(map.ControlNames().size());
    for (const auto& [id, name] : map.ControlNames()) ar << static_cast<std::uint32_t>(id) << name;
    ar << static_cast<std::uint16_t>(map.Names().size());
    for (const auto& [name, id] : map.Names()) ar << id << name;
    ar << static_cast<std::uint16_t>(map.Styles().size());
    for (auto& [id, e] : map.Styles()) {
        ar << id << static_cast<std::uint32_t>(e.resourceId) << e.name;
        PutBool(ar, e.system);
        // An entry without a style object still writes an empty style body. The load always reads
        // a body per entry, so this keeps the two sides in step.
        CGXStyle empty;
        (e.style ? *e.style : empty).Serialize(ar, &map);
    }
    ar << map.NextId();
    ar << static_cast<std::uint16_t>(map.UserAttributes().size());
    for (auto& [id, e] : map.UserAttributes()) {
        ar << static_cast<std::uint32_t>(id);
        CGXStyle empty;
        (e.style ? *e.style : empty).Serialize(ar, &map);
    }
}

void CGXGridDocSerializeImp::LoadStylesMap(CGXStylesMap& map, fw::Archive& ar) {
    const std::uint16_t schema = Schema(ar, kStylesMapSchema, "styles map");
    // Styles, resources and controls are cleared first, so nothing from the map's earlier contents
    // survives next to the loaded entries.
    map.RemoveAllStyles();
    map.Resources().clear();
    map.RemoveAllControls();
    map.m_strSection = ar.ReadString();
    for (std::uint16_t n = Word(ar); n > 0; --n) {
        const std::uint32_t id = DWord(ar);
        map.ControlNames()[id] = ar.ReadString();
    }
    for (std::uint16_t n = Word(ar); n > 0; --n) {
        Word(ar);  // the name map is rebuilt from the base styles
        ar.ReadString();
    }
    for (std::uint16_t n = Word(ar); n > 0; --n) {
        CGXStylesMapStyleEntry e;
        e.id = Word(ar);
        // A second entry for an id would leave the first one's names pointing at it.
        if (map.Styles().count(e.id))
            throw fw::ArchiveException(fw::ArchiveCause::BadIndex, "styles map: repeated id");
        e.resourceId = DWord(ar);
        e.name = ar.ReadString();
        e.system = Bool(ar);
        e.style = map.CreateStyle();
        e.style->Serialize(ar, &map);
        // A resource-backed style takes its name from the string table, not from the archive. It
        // is also indexed by resource id, which the standard and header lookups at the end depend
        // on.
        if (e.resourceId != 0) {
            e.name = ResourceName(e.resourceId, "STYLE%u");
            map.Resources()[e.resourceId] = e.id;
        }
        map.Names()[e.name] = e.id;
        // The id is copied out before `e` is moved into the map, because the moved-from entry can
        // no longer be read.
        const std::uint16_t id = e.id;
        map.Styles()[id] = std::move(e);
    }
    map.NextId() = Word(ar);
    if (schema >= 2) {
        for (std::uint16_t n = Word(ar); n > 0; --n) {
            // User attribute ids travel as DWORDs but are kept as 16-bit keys here.
            const auto id = static_cast<std::uint16_t>(DWord(ar));
            auto style = map.CreateStyle();
            style->Serialize(ar, &map);
            map.UserAttributes()[id] = {id, ResourceName(id, "UA%u"), std::move(style)};
        }
    }
    // These lookups run only after every entry is in place, because they go through the Resources
    // table filled above.
    map.m_wStyleStandard = map.GetStyleIdFromResource(GX_IDS_STYLE_STANDARD);
    map.m_wStyleColHeader = map.GetStyleIdFromResource(GX_IDS_STYLE_COLHEADER);
    map.m_wStyleRowHeader = map.GetStyleIdFromResource(GX_IDS_STYLE_ROWHEADER);
}

// --- cell store and its arrays ---------------------------------------------------------------

void CGXGridDocSerializeImp::SerializeData(CGXData& data, fw::Archive& ar) {
    // The header is schema, row count and column count. The cell array, row base styles and column
    // base styles then follow in this fixed order both ways.
    if (ar.IsStoring()) {
        ar << kArraySchema << static_cast<std::uint32_t>(data.GetRowCount())
           << static_cast<std::uint32_t>(data.GetColCount());
    } else {
        if (Word(ar) != kArraySchema)
            throw fw::ArchiveException(fw::ArchiveCause::BadSchema, "cell store");
        // The counts are taken as written and are not compared with the sizes of the arrays that
        // follow.
        data.RowCountRef() = DWord(ar);
        data.ColCountRef() = DWord(ar);
    }
    SerializeCellArray(data.m_apapCellStyle, ar);
    SerializeStyleArray(data.m_apRowBaseStyle, ar);
    SerializeStyleArray(data.m_apColBaseStyle, ar);
}

void CGXGridDocSerializeImp::SerializeCellArray(CGXStylePtrArrayPtrArray& cells, fw::Archive& ar) {
    // Only non-null rows are written, each after its index, then the end mark. Example: a size of
    // 3 with only row 1 present writes 3, 1, row 1's array, end mark.
    if (ar.IsStoring()) {
        ar << kArraySchema << static_cast<std::uint32_t>(cells.GetSize());
        for (std::size_t i = 0; i < cells.GetSize(); ++i)
            if (CGXStylePtrArray* row = cells.GetAt(i)) {
                ar << static_cast<std::uint32_t>(i);
                SerializeStyleArray(*row, ar);
            }
        ar << kEndMark;
        return;
    }
    if (Word(ar) != kArraySchema)
        throw fw::ArchiveException(fw::ArchiveCause::BadSchema, "cell array");
    // Earlier rows are dropped first, so rows absent from the archive come back empty rather than
    // keeping old styles.
    cells.RemoveAll();
    const std::uint32_t count = CheckedCount(ar, "cell array count");
    // The array grows only as far as the elements read: what lies past them is empty anyway.
    std::uint64_t held = 0;
    for (std::uint32_t index = DWord(ar); index != kEndMark; index = DWord(ar)) {
        CheckIndex(index, count, "cell array index");
        if (cells.GetSize() <= index)
            cells.SetSize(std::size_t(index) + 1);
        auto row = std::make_unique<CGXStylePtrArray>();
        SerializeStyleArray(*row, ar);
        held += row->GetSize();
        if (held > kMaxCellSlots)
            throw fw::ArchiveException(fw::ArchiveCause::TooLarge, "cell array");
        // A repeated index replaces the row read earlier, which the array's owning pointer then
        // frees.
        cells.ElementAt(index) = std::move(row);
    }
}

void CGXGridDocSerializeImp::SerializeStyleArray(CGXStylePtrArray& styles, fw::Archive& ar) {
    if (ar.IsStoring()) {
        ar << kArraySchema << static_cast<std::uint32_t>(styles.GetSize());
        for (std::size_t i = 0; i < styles.GetSize(); ++i)
            if (CGXStyle* style = styles.GetAt(i)) {
                ar << static_cast<std::uint32_t>(i);
                ar.WriteObject(style);
            }
        ar << kEndMark;
        return;
    }
    if (Word(ar) != kArraySchema)
        throw fw::ArchiveException(fw::ArchiveCause::BadSchema, "style array");
    // Slots not named in the archive stay null after this reset, matching the sparse form the
    // store wrote.
    styles.RemoveAll();
    const std::uint32_t count = CheckedCount(ar, "style array count");
    for (std::uint32_t index = DWord(ar); index != kEndMark; index = DWord(ar)) {
        CheckIndex(index, count, "style array index");
        if (styles.GetSize() <= index)
            styles.SetSize(std::size_t(index) + 1);
        // Each style is read as a full object. When the archive names the same index twice, the
        // later style wins.
        styles.SetAt(index, ar.ReadObjectAs<CGXStyle>());
    }
}

// --- properties ------------------------------------------------------------------------------

void CGXGridDocSerializeImp::SerializeProperties(CGXProperties& p, fw::Archive& ar) {
    if (ar.IsStoring())
        StoreProperties(p, ar);
    else
        LoadProperties(p, ar);
}

void CGXGridDocSerializeImp::StoreProperties(CGXProperties& p, fw::Archive& ar) {
    ar << kPropertiesSchema;
    // Colours go out as a plain DWORD array. The empty string array written after them keeps a
    // slot that LoadProperties reads and discards.
    std::vector<std::uint32_t> colors(p.Colors().begin(), p.Colors().end());
    ar.WriteDWordArray(colors);
    ar.WriteStringArray({});
    PutBool(ar, p.GetDisplayVertLines());
    PutBool(ar, p.GetDisplayHorzLines());
    PutBool(ar, p.Get3dButtons());
    PutBool(ar, p.m_bMarkRowHeader);
    PutBool(ar, p.m_bMarkColHeader);
    ar << p.m_sSection << static_cast<std::uint32_t>(p.GetZoom());
    // User properties are written as id, name and style object. The list ends with a zero id,
    // which is the value the load loop stops on.
    for (auto& [id, u] : p.m_userProperties) {
        ar << id << u.name;
        ar.WriteObject(u.style.get());
    }
    ar << std::uint32_t{0};
    // Fifteen print settings, each written as a signed 32-bit value. LoadProperties reads them
    // back in exactly this order through its Int helper.
    for (int v : {int(p.GetPrintVertLines()), int(p.GetPrintHorzLines()), p.m_nPageOrder,
                  int(p.GetBlackWhite()), int(p.m_bPrintRowHeaders), int(p.m_bCenterVertical),
                  int(p.m_bCenterHorizontal), p.m_nTopMargin, p.m_nLeftMargin, p.m_nRightMargin,
                  p.m_nBottomMargin, int(p.m_bPrintFrame), p.m_nHeaderDistance, p.m_nFooterDistance,
                  p.m_nFirstPage})
        ar << static_cast<std::int32_t>(v);
    ar << p.m_wSetting1 << p.m_wSetting2;
    ar.WriteDWordArray(p.m_awColBreaks);
    ar.WriteDWordArray(p.m_awRowBreaks);
    // Footer goes before header, and LoadProperties reads them in the same order.
    SerializeData(*p.m_pFooter, ar);
    SerializeData(*p.m_pHeader, ar);
    ar << static_cast<std::uint32_t>(p.m_bPrintColHeaders ? 1 : 0);
}

void CGXGridDocSerializeImp::LoadProperties(CGXProperties& p, fw::Archive& ar) {
    const std::uint16_t schema = Schema(ar, kPropertiesSchema, "properties");
    std::vector<std::uint32_t> colors = ar.ReadDWordArray();
    // The table keeps one colour per name: the names come from the program, not the archive.
    colors.resize(p.ColorNames().size(), 0);
    // Example: an archive with 5 colours for a table of 8 names leaves the last 3 at 0. An archive
    // with 10 colours has the extra 2 dropped.
    p.Colors().assign(colors.begin(), colors.end());
    ar.ReadStringArray();
    p.SetDisplayVertLines(Bool(ar));
    p.SetDisplayHorzLines(Bool(ar));
    p.Set3dButtons(Bool(ar));
    p.m_bMarkRowHeader = Bool(ar);
    p.m_bMarkColHeader = Bool(ar);
    p.m_sSection = ar.ReadString();
    p.SetZoom(static_cast<int>(DWord(ar)));
    // Reading stops at the first zero id. A repeated id overwrites the name and style of the
    // earlier entry in m_userProperties.
    for (std::uint32_t id = DWord(ar); id != 0; id = DWord(ar)) {
        CGXProperties::UserProperty& u = p.m_userProperties[id];
        u.name = ar.ReadString();
        u.style = ar.ReadObjectAs<CGXStyle>();
    }
    // Each DWORD is reinterpreted as signed 32-bit, so negative margins or distances round-trip
    // unchanged.
    auto Int = [&ar] { return static_cast<std::int32_t>(DWord(ar)); };
    p.SetPrintVertLines(Int() != 0);
    p.SetPrintHorzLines(Int() != 0);
    p.m_nPageOrder = Int();
    p.SetBlackWhite(Int() != 0);
    p.m_bPrintRowHeaders = Int() != 0;
    p.m_bCenterVertical = Int() != 0;
    p.m_bCenterHorizontal = Int() != 0;
    p.m_nTopMargin = Int();
    p.m_nLeftMargin = Int();
    p.m_nRightMargin = Int();
    p.m_nBottomMargin = Int();
    p.m_bPrintFrame = Int() != 0;
    p.m_nHeaderDistance = Int();
    p.m_nFooterDistance = Int();
    p.m_nFirstPage = Int();
    p.m_wSetting1 = Word(ar);
    p.m_wSetting2 = Word(ar);
    if (schema >= 3) {
        p.m_awColBreaks = ar.ReadDWordArray();
        p.m_awRowBreaks = ar.ReadDWordArray();
    }
    SerializeData(*p.m_pFooter, ar);
    SerializeData(*p.m_pHeader, ar);
    // Schema 3 archives lack this word. Schema 2 and schema 4 or later carry it, so the flag keeps
    // its prior value only for schema 3 or lower than 2.
    if (schema == 2 || schema >= 4)
        p.m_bPrintColHeaders = DWord(ar) != 0;
}

// --- parameter object ------------------------------------------------------------------------

void CGXGridDocSerializeImp::SerializeParam(CGXGridParam& param, fw::Archive& ar) {
    if (ar.IsStoring())
        StoreParam(param, ar);
    else
        LoadParam(param, ar);
}

namespace {

// The options of the parameter object in their archive order (the own-flags and sub-objects
// excepted). Each entry handles one member in both directions.
void ArchiveOptionsHead(CGXGridParam& p, fw::Archive& ar) {
    // One table drives both directions, so the store and the load visit these flags in the same
    // order and count.
    bool* flags1[] = {&p.m_bMouseOption,   &p.m_bCoreOption,   &p.m_bReadOnly, &p.m_bUndoEnabled,
                      &p.m_bLockReadOnly,  &p.m_bTrackThumb,   &p.m_bReadOnly, &p.m_bCoreOption,
                      &p.m_bAllowMoveCols, &p.m_bAllowMoveRows};
    for (bool* b : flags1) {
        if (ar.IsStoring())
            PutBool(ar, *b);
        else
            *b = Bool(ar);
    }
}

void ArchiveOptionsMiddle(CGXGridParam& p, fw::Archive& ar) {
    bool* flags[] = {&p.m_bDirectCopyPaste, &p.m_bDirectCutPaste, &p.m_bNumberedColHeaders,
                     &p.m_bNumberedRowHeaders};
    std::uint16_t* masks[] = {&p.m_wAllowSelection, &p.m_wAllowTrackRowHeight,
                              &p.m_wAllowTrackColWidth};
    // Store order: four flags, three masks, frozen rows and columns, default width and height,
    // sheet name, every m_awOptions word, then header rows and columns. The load below mirrors it.
    if (ar.IsStoring()) {
        for (bool* b : flags) PutBool(ar, *b);
        for (std::uint16_t* w : masks) ar << *w;
        ar << static_cast<std::uint32_t>(p.m_nFrozenRows)
           << static_cast<std::uint32_t>(p.m_nFrozenCols)
           << static_cast<std::uint32_t>(p.m_nDefaultColWidth)
           << static_cast<std::uint32_t>(p.m_nDefaultRowHeight) << p.m_sSheetName;
        for (std::uint16_t w : p.m_awOptions) ar << w;
        ar << static_cast<std::uint32_t>(p.m_nHeaderRows)
           << static_cast<std::uint32_t>(p.m_nHeaderCols);
        return;
    }
    for (bool* b : flags) *b = Bool(ar);
    for (std::uint16_t* w : masks) *w = Word(ar);
    p.m_nFrozenRows = DWord(ar);
    p.m_nFrozenCols = DWord(ar);
    // Default sizes are read back as signed, matching the int members they were cast from.
    p.m_nDefaultColWidth = static_cast<std::int32_t>(DWord(ar));
    p.m_nDefaultRowHeight = static_cast<std::int32_t>(DWord(ar));
    p.m_sSheetName = ar.ReadString();
    for (std::uint16_t& w : p.m_awOptions) w = Word(ar);
    p.m_nHeaderRows = DWord(ar);
    p.m_nHeaderCols = DWord(ar);
}

// The covered-cell pool keeps an array for every row a covering reaches, as long as the
// covering's last column, and an outer array up to its last row: eighteen bytes of file could
// ask for billions of entries. Coverings are put in order as the grid makes them, and a list
// that would have the pool hold more slots than a cell store may is refused before the pool is
// built from it; the refused coverings are not kept in the half-read object either.
void CheckCoverings(CGXRangeList& covered) {
    // Before throwing, `refuse` empties the list, so the object that failed to load keeps none of
    // the coverings.
    auto refuse = [&covered] {
        covered.DeleteAll();
        throw fw::ArchiveException(fw::ArchiveCause::TooLarge, "covered cells");
    };
    std::uint64_t lastRow = 0, held = 0;
    for (CGXRange& r : covered) {
        // Reversed corners are swapped first, so the row and width arithmetic below cannot wrap.
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
        if (r.left > r.right)
            std::swap(r.left, r.right);
        // Example: rows 10..19 and columns 40..99 give rows = 10 and width = 100, because a row
        // array grows from column 0. That adds 10 * 108 = 1080 to `held`, checked together with
        // the outer array of 19 + 1 = 20.
        const std::uint64_t rows = std::uint64_t{r.bottom} - r.top + 1;
        const std::uint64_t width = std::uint64_t{r.right} + 1;
        lastRow = std::max<std::uint64_t>(lastRow, r.bottom);
        if (rows > kMaxCellSlots || width > kMaxCellSlots)
            refuse();
        // A row's own array costs the pool about as much as eight slots.
        held += rows * (width + 8);
        // The outer array reaches up to the last row of any covering seen so far, so it is counted
        // once against the running total.
        if (held + lastRow + 1 > kMaxCellSlots)
            refuse();
    }
}

void ArchiveLists(CGXGridParam& p, fw::Archive& ar) {
    // On load, every list is emptied before reading, so entries from the previous contents cannot
    // mix with loaded ones.
    if (ar.IsLoading()) {
        p.m_SelRects.DeleteAll();
        p.m_CoveredCells.DeleteAll();
        p.m_RowHeights.RemoveAll();
        p.m_ColWidths.RemoveAll();
        p.m_MarkedCells.DeleteAll();
        p.m_ExtraRanges.DeleteAll();
        // The pool points into the list just emptied: it follows at once, so that a load that
        // fails from here on leaves no covering behind that is gone.
        p.RebuildCoveredCellPool();
    }
    p.m_SelRects.Serialize(ar);
    p.m_CoveredCells.Serialize(ar);
    if (ar.IsLoading()) {
        // The list is checked before the pool is created and rebuilt from it. An oversized list
        // therefore throws before any pool memory is requested.
        CheckCoverings(p.m_CoveredCells);
        p.CreateCoveredCellPool();
        p.RebuildCoveredCellPool();
    }
    p.m_RowHeights.Serialize(ar);
    p.m_ColWidths.Serialize(ar);
    p.m_MarkedCells.Serialize(ar);
    p.m_ExtraRanges.Serialize(ar);
}

// A BYTE, WORD or DWORD member in both directions.
template <class Wire, class T>
void Member(fw::Archive& ar, T& member) {
    // The Wire type fixes the width on disk. Loading reads into a zeroed Wire value and converts
    // it to the member's type, so a byte holding 2 becomes true for a bool member.
    if (ar.IsStoring()) {
        ar << static_cast<Wire>(member);
    } else {
        Wire v = 0;
        ar >> v;
        member = static_cast<T>(v);
    }
}

// Each schema step only appends fields, so an older archive stops reading where its schema ends.
// Example: schema 5 reads through m_nOption3 and leaves the pools and later options untouched.
void ArchiveOptionsTail(CGXGridParam& p, fw::Archive& ar, std::uint16_t schema) {
    if (schema >= 2)
        Member<std::uint8_t>(ar, p.m_bPaintOutside);
    if (schema >= 3) {
        Member<std::uint8_t>(ar, p.m_bSyncCurrentCell);
        Member<std::uint8_t>(ar, p.m_bExcelLikeFill);
        Member<std::uint32_t>(ar, p.m_nActivateCell);
        Member<std::uint32_t>(ar, p.m_nEditFormat);
        Member<std::uint32_t>(ar, p.m_nHideCurrentCell);
    }
    if (schema >= 4)
        Member<std::uint16_t>(ar, p.m_wSelectionMode);
    if (schema >= 5) {
        Member<std::uint8_t>(ar, p.m_bKeepSelection);
        Member<std::uint16_t>(ar, p.m_wOption4);
        Member<std::uint32_t>(ar, p.m_nOption3);
    }
    if (schema >= 6) {
        for (bool* b : {&p.m_bLockHeaderSize, &p.m_bTrackBodyCells, &p.m_bFocusOnClickInActiveView,
                        &p.m_bRedrawOnCancel, &p.m_bSetCurrentCellOnRelease})
            Member<std::uint8_t>(ar, *b);
        Member<std::uint16_t>(ar, p.m_wFloatMode);
        // Delayed and span pools are interleaved on disk. Both directions go through this one
        // sequence, so they always agree.
        GXArchivePool(ar, p.m_apDelayedRangePools[0], GXPoolKind::DelayedRange);
        GXArchivePool(ar, p.m_apSpanCellPools[2], GXPoolKind::SpanCell);
        Member<std::uint16_t>(ar, p.m_wMergeMode);
        GXArchivePool(ar, p.m_apDelayedRangePools[1], GXPoolKind::DelayedRange);
        GXArchivePool(ar, p.m_apSpanCellPools[0], GXPoolKind::SpanCell);
        GXArchivePool(ar, p.m_apSpanCellPools[1], GXPoolKind::SpanCell);
        Member<std::uint16_t>(ar, p.m_nCurrentCellDrawing);
    }
    if (schema >= 8) {
        Member<std::uint8_t>(ar, p.m_bMarkSelectionHeaders);
        Member<std::uint8_t>(ar, p.m_bRestoreCurrentCell);
        Member<std::uint8_t>(ar, p.m_bMarkCells);
    }
    if (schema >= 9)
        Member<std::uint16_t>(ar, p.m_nEnterKeyAction);
    if (schema >= 10)
        Member<std::uint8_t>(ar, p.m_nGridLineStyle);
}

// Loaded spans are worked out again: each delayed pool is given the whole table to evaluate and
// the span pools that go with it start empty.
void ResetLoadedPools(CGXGridParam& p) {
    // The delayed pool is emptied and given one range from 0,0 to ROWCOL(-2). Its span pools are
    // reset, so spans are evaluated again rather than taken from the file.
    auto reset = [&p](std::size_t delayed, std::initializer_list<std::size_t> spans) {
        auto* pool = dynamic_cast<CGXDelayedRangePool*>(p.m_apDelayedRangePools[delayed].get());
        if (!pool)
            return;
        pool->Empty();
        pool->AddDelayedRange(CGXRange(0, 0, ROWCOL(-2), ROWCOL(-2)));
        for (std::size_t s : spans)
            if (auto* span = dynamic_cast<CGXSpanCellPool*>(p.m_apSpanCellPools[s].get()))
                span->Reset();
    };
    // Delayed pool 0 goes with span pool 2, and delayed pool 1 with span pools 0 and 1. This
    // matches their neighbours in ArchiveOptionsTail.
    reset(0, {2});
    reset(1, {0, 1});
}

}  // namespace

void CGXGridDocSerializeImp::StoreParam(CGXGridParam& p, fw::Archive& ar) {
    // The order written here is the order LoadParam reads: options head, four own-flags, options
    // middle, owned objects, lists, tail.
    ar << kParamSchema;
    ArchiveOptionsHead(p, ar);
    PutBool(ar, p.m_bOwnData);
    PutBool(ar, p.m_bOwnPrintDevice);
    PutBool(ar, p.m_bOwnProperties);
    PutBool(ar, p.m_bOwnStylesMap);
    ArchiveOptionsMiddle(p, ar);
    {
        ContextGuard guard(ar);
        // The styles map becomes the context while data and properties are written, so the styles
        // inside them are written against it. The guard restores the previous context before the
        // print device.
        ar.SetContext(p.GetStylesMap());
        if (p.m_bOwnStylesMap)
            ar.WriteObject(p.GetStylesMap());
        if (p.m_bOwnData)
            ar.WriteObject(p.GetData());
        if (p.m_bOwnProperties)
            ar.WriteObject(p.GetProperties());
    }
    if (p.m_bOwnPrintDevice)
        ar.WriteObject(p.GetPrintDevice());
    ArchiveLists(p, ar);
    ArchiveOptionsTail(p, ar, kParamSchema);
}

void CGXGridDocSerializeImp::LoadParam(CGXGridParam& p, fw::Archive& ar) {
    const std::uint16_t schema = Schema(ar, kParamSchema, "grid parameters");
    // What the object owned goes first; the own-flags read decide what comes instead.
    p.SetStylesMap(nullptr);
    p.SetData(nullptr);
    p.SetProperties(nullptr);
    p.SetPrintDevice(nullptr);
    ArchiveOptionsHead(p, ar);
    // The own-flags arrive in the order data, print device, properties, styles map. The objects
    // themselves follow in the order styles map, data, properties, print device.
    const bool ownData = Bool(ar);
    const bool ownPrintDevice = Bool(ar);
    const bool ownProperties = Bool(ar);
    const bool ownStylesMap = Bool(ar);
    ArchiveOptionsMiddle(p, ar);
    {
        ContextGuard guard(ar);
        if (ownStylesMap) {
            // `release` hands the loaded object to the parameter, whose setter takes it over.
            p.SetStylesMap(ar.ReadObjectAs<CGXStylesMap>().release(), true);
            // The context changes only when a styles map was read. Styles inside the data and
            // properties then load against that map; otherwise the previous context stays in
            // force.
            ar.SetContext(p.GetStylesMap());
        }
        if (ownData)
            p.SetData(ar.ReadObjectAs<CGXData>().release(), true);
        if (ownProperties)
            p.SetProperties(ar.ReadObjectAs<CGXProperties>().release(), true);
    }
    if (ownPrintDevice)
        p.SetPrintDevice(ar.ReadObjectAs<CGXPrintDevice>().release(), true);
    ArchiveLists(p, ar);
    ArchiveOptionsTail(p, ar, schema);
    // Pools are reset only for schema 6 or later, the archives from which ArchiveOptionsTail read
    // them.
    if (schema >= 6)
        ResetLoadedPools(p);
}

void InstallDocSerializeImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // The document serializer is created only once. The three installers below are called on every
    // call to this function.
    if (!state.m_pDocSerializeImp)
        state.m_pDocSerializeImp = state.AddOwnedObject(std::make_unique<CGXGridDocSerializeImp>());
    InstallStyleSerializeImp();
    InstallSpanCellPoolImp();
    InstallDelayedRangePoolImp();
}
