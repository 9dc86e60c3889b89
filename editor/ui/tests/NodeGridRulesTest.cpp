// The node grid's editing rules as tables: the EDMX range arithmetic of port rows, the
// checks a typed or pasted text passes before it reaches the document, and the conversion
// into the document's form. Expected values are worked out by hand from the rules.
#include "editor/ui/NodeGridRules.h"

#include <gtest/gtest.h>

#include "editor/document/PropertyType.h"

namespace tessaly {
namespace {

using W = RoleWrite;
using R = PortRole;

// One row of the range-rule table: the role of the cell the user edited, the text that went into
// it, the port's values after that edit, the port's direction, and the cell writes the rule must
// produce in answer.
struct RangeCase {
    const char* name;
    PortRole edited;
    const char* text;
    // The cases fill the three values as EDMX start, channel count and DMX start, so {1025, 512,
    // 1} is a port starting at 1025 with 512 channels and DMX start 1.
    PortValues row;  // after the edited cell took the text
    // True for an input port; only the input cases expect a DMX start to be written, as
    // CountOnOutputHasNoDmxStart shows against CountKeepsDmxStartThatFits.
    bool input;
    // Compared as a whole vector, so both the order and the number of writes matter; most cases
    // begin with the vPort set to "0", but an edited EDMX end does not write it.
    std::vector<RoleWrite> writes;
};

class PortRangeRule : public testing::TestWithParam<RangeCase> {};

TEST_P(PortRangeRule, WritesTheDependentCells) {
    const RangeCase& c = GetParam();
    // The rule gets the typed text as well as a row that already holds it, and returns only the
    // dependent cells to write.
    EXPECT_EQ(ApplyPortRangeRule(c.edited, c.text, c.row, c.input), c.writes);
}

// The expected numbers follow from start + count - 1 ≤ 32767 and DMX start + count - 1 ≤ 512. For
// example, 32500 + 512 - 1 passes the top, so the count becomes 32767 - 32500 + 1 = 268. A DMX
// start of 300 gives 512 - 300 + 1 = 213 channels. With 400 channels, the DMX start is moved to
// 512 - 400 + 1 = 113. Doubling on halves 512 to 256 and puts the doubled range at 257..512. A
// doubled start of 32600 would end at 32855, so the end is clamped to 32767. Each case name
// becomes the test's name, so names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, PortRangeRule,
    testing::Values(
        // A start near the top: the count shrinks so that the end is 32767.
        RangeCase{"StartNearTopShrinksCount",
                  R::EdmxStart,
                  "32500",
                  {32500, 512, 0},
                  false,
                  {{R::VPort, "0"}, {R::EdmxEnd, "32767"}, {R::EdmxChannels, "268"}}},
        RangeCase{"StartMovesEnd",
                  R::EdmxStart,
                  "1025",
                  {1025, 512, 1},
                  true,
                  {{R::VPort, "0"}, {R::EdmxEnd, "1536"}, {R::EdmxChannels, "512"}}},
        // DMX start 300 leaves 213 channels of the universe.
        RangeCase{"DmxStartLimitsCount",
                  R::DmxStart,
                  "300",
                  {1, 512, 300},
                  true,
                  {{R::VPort, "0"}, {R::EdmxEnd, "213"}, {R::EdmxChannels, "213"}}},
        // Then 400 channels move the DMX start down to 113.
        RangeCase{
            "CountMovesDmxStart",
            R::EdmxChannels,
            "400",
            {1, 400, 300},
            true,
            {{R::VPort, "0"}, {R::DmxStart, "113"}, {R::EdmxEnd, "400"}, {R::EdmxChannels, "400"}}},
        RangeCase{
            "CountKeepsDmxStartThatFits",
            R::EdmxChannels,
            "100",
            {1, 100, 5},
            true,
            {{R::VPort, "0"}, {R::DmxStart, "5"}, {R::EdmxEnd, "100"}, {R::EdmxChannels, "100"}}},
        RangeCase{"CountOnOutputHasNoDmxStart",
                  R::EdmxChannels,
                  "100",
                  {513, 100, 0},
                  false,
                  {{R::VPort, "0"}, {R::EdmxEnd, "612"}, {R::EdmxChannels, "100"}}},
        RangeCase{"DoublingOn",
                  R::DimmerDoubling,
                  "1",
                  {1, 512, 1},
                  true,
                  {{R::VPort, "0"},
                   {R::DdEdmxStart, "257"},
                   {R::DdEdmxEnd, "512"},
                   {R::EdmxEnd, "256"},
                   {R::EdmxChannels, "256"}}},
        RangeCase{"DoublingOff",
                  R::DimmerDoubling,
                  "0",
                  {1, 256, 1},
                  true,
                  {{R::VPort, "0"}, {R::EdmxEnd, "512"}, {R::EdmxChannels, "512"}}},
        // Doubling near the top: the doubled range is clamped to the last address.
        RangeCase{"DoublingNearTopClamped",
                  R::DimmerDoubling,
                  "1",
                  {32600, 168, 0},
                  false,
                  {{R::VPort, "0"},
                   {R::DdEdmxStart, "32767"},
                   {R::DdEdmxEnd, "32767"},
                   {R::EdmxEnd, "32767"},
                   {R::EdmxChannels, "168"}}},
        RangeCase{"DoubledStartSetsDoubledEnd",
                  R::DdEdmxStart,
                  "1000",
                  {1, 256, 1},
                  true,
                  {{R::VPort, "0"}, {R::DdEdmxEnd, "1255"}}},
        RangeCase{"DoubledEndClamped",
                  R::DdEdmxStart,
                  "32600",
                  {1, 256, 1},
                  true,
                  {{R::VPort, "0"}, {R::DdEdmxEnd, "32767"}}},
        // An end typed by hand is replaced by start + count - 1, the vPort kept.
        RangeCase{"EndTypedIsReplaced",
                  R::EdmxEnd,
                  "9999",
                  {513, 512, 0},
                  false,
                  {{R::EdmxEnd, "1024"}, {R::EdmxChannels, "512"}}},
        RangeCase{"DoubledEndEditedLeavesVPort",
                  R::DdEdmxEnd,
                  "700",
                  {1, 256, 1},
                  true,
                  {{R::VPort, "0"}, {R::EdmxEnd, "256"}, {R::EdmxChannels, "256"}}},
        RangeCase{"VPortIsTheFillsBusiness", R::VPort, "3", {1, 512, 1}, true, {}},
        RangeCase{"InputSettingHasNoRule", R::InputSetting, "1", {1, 512, 1}, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Doubling needs start + 256 to start + 511: ending by 32767, and starting no higher than the
// doubled start's bound where it has one.
TEST(DoublingFits, TheDoubledRangeEndsByTheTopAndStartsWithinItsBound) {
    // Doubling fits when start + 511 ≤ 32767, so the start can be at most 32256, and start + 256
    // must not pass the bound. 32257 fails on the end even though 32257 + 256 = 32513 meets its
    // bound. With a bound of 30000, 29744 fits and 29745 does not.
    const struct {
        uint32_t start;
        // -1 stands for a doubled start without a bound of its own.
        int64_t ddStartMaximum;
        bool fits;
    } cases[] = {
        {1, 32513, true},      {32256, 32513, true},  {32257, 32513, false},
        {32511, 32513, false}, {32256, -1, true},     {32257, -1, false},
        {29744, 30000, true},  {29745, 30000, false}, {0xFFFFFFFF, -1, false},
    };
    // On failure the start and bound are printed, so the table row that failed can be found.
    for (const auto& c : cases)
        EXPECT_EQ(DoublingFits(c.start, c.ddStartMaximum), c.fits)
            << c.start << " bound " << c.ddStartMaximum;
}

// The same segment maps to a role only for the stated direction: DMX_Start, AIP and HLL_Time give
// a role only on inputs, while unknown segments such as Name give None.
TEST(PortRoles, FromTheLastPathSegment) {
    struct {
        const char* segment;
        bool input;
        PortRole role;
    } cases[] = {
        {"DMX_Start", true, R::DmxStart},
        {"DMX_Start", false, R::None},
        {"EDMX_Start", false, R::EdmxStart},
        {"EDMX_End", true, R::EdmxEnd},
        {"EDMX_Channels", true, R::EdmxChannels},
        {"DD", false, R::DimmerDoubling},
        {"DD_EDMX_Start", true, R::DdEdmxStart},
        {"DD_EDMX_End", false, R::DdEdmxEnd},
        {"vPort", false, R::VPort},
        {"AIP", true, R::InputSetting},
        {"HLL_Time", true, R::InputSetting},
        {"AIP", false, R::None},
        {"Name", true, R::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortRoleOf(c.segment, c.input), c.role) << c.segment << " " << c.input;
}

// One check of a text against a column rule, with the error expected, None when the text is
// accepted.
struct TextCase {
    const char* name;
    ColumnRule column;
    const char* text;
    CellTextError expected;
};

class CellText : public testing::TestWithParam<TextCase> {};

TEST_P(CellText, IsCheckedAgainstTheColumn) {
    EXPECT_EQ(CheckCellText(GetParam().column, GetParam().text), GetParam().expected);
}

// The rule's fields are the property type, minimum, maximum, longest text in characters, and the
// enum's name/value pairs.
const ColumnRule kEdmxStart{PROPERTY_UI2, 1, 32767, 40, {}};
const ColumnRule kChannels{PROPERTY_UI2, 1, 512, 40, {}};
// A maximum of -1 leaves the type's own range in force, so a UI1 column takes 255 but refuses 256.
const ColumnRule kByte{PROPERTY_UI1, 0, -1, 40, {}};
const ColumnRule kSigned{PROPERTY_I1, -10, 10, 40, {}};
// Bounds are in milliseconds while the cell shows seconds, so this column takes 1 to 60.
const ColumnRule kSeconds{PROPERTY_TIME_MS, 1000, 60000, 40, {}};
const ColumnRule kFlag{PROPERTY_BOOLEAN, 0, -1, 40, {}};
const ColumnRule kAddress{PROPERTY_IPV4, 0, -1, 40, {}};
// Eight characters: "12345678" passes and "123456789" is TooLong.
const ColumnRule kName{PROPERTY_STRING, 0, -1, 8, {}};
// An enum cell takes either a listed name or a listed value; 2 and LTP are in neither.
const ColumnRule kMode{PROPERTY_UI1, 0, -1, 40, {{"Off", 0}, {"Merge_HTP", 1}, {"Backup", 4}}};

// Blanks around a number are accepted, but any other trailing character makes it NotANumber. A
// number too big to parse is also NotANumber rather than OutOfRange. A flag takes only 0 or 1. An
// address needs four octets, each no more than 255.
INSTANTIATE_TEST_SUITE_P(
    Table, CellText,
    testing::Values(TextCase{"EdmxStartInRange", kEdmxStart, "32767", CellTextError::None},
                    TextCase{"EdmxStartZero", kEdmxStart, "0", CellTextError::OutOfRange},
                    TextCase{"EdmxStartPastTop", kEdmxStart, "32768", CellTextError::OutOfRange},
                    TextCase{"EdmxStartText", kEdmxStart, "abc", CellTextError::NotANumber},
                    TextCase{"EdmxStartTrailing", kEdmxStart, "12x", CellTextError::NotANumber},
                    TextCase{"EdmxStartEmpty", kEdmxStart, "", CellTextError::NotANumber},
                    TextCase{"ChannelsPastUniverse", kChannels, "513", CellTextError::OutOfRange},
                    TextCase{"ChannelsNegative", kChannels, "-1", CellTextError::OutOfRange},
                    TextCase{"ChannelsBlanks", kChannels, " 512 ", CellTextError::None},
                    // Without a maximum in the template the type's own range holds.
                    TextCase{"ByteTypeRange", kByte, "255", CellTextError::None},
                    TextCase{"BytePastType", kByte, "256", CellTextError::OutOfRange},
                    TextCase{"SignedLow", kSigned, "-10", CellTextError::None},
                    TextCase{"SignedPastLow", kSigned, "-11", CellTextError::OutOfRange},
                    TextCase{"HugeNumber", kByte, "99999999999999999999",
                             CellTextError::NotANumber},
                    // time_ms cells hold seconds: the template's milliseconds divided by 1000.
                    TextCase{"SecondsInRange", kSeconds, "60", CellTextError::None},
                    TextCase{"SecondsPastMax", kSeconds, "61", CellTextError::OutOfRange},
                    TextCase{"SecondsBelowMin", kSeconds, "0", CellTextError::OutOfRange},
                    TextCase{"FlagOne", kFlag, "1", CellTextError::None},
                    TextCase{"FlagEmpty", kFlag, "", CellTextError::NotAFlag},
                    TextCase{"FlagTwo", kFlag, "2", CellTextError::NotAFlag},
                    TextCase{"FlagWord", kFlag, "yes", CellTextError::NotAFlag},
                    TextCase{"Address", kAddress, "10.0.0.1", CellTextError::None},
                    TextCase{"AddressOctet", kAddress, "10.0.0.256", CellTextError::BadAddress},
                    TextCase{"AddressShort", kAddress, "10.0.1", CellTextError::BadAddress},
                    TextCase{"NameFits", kName, "12345678", CellTextError::None},
                    TextCase{"NameTooLong", kName, "123456789", CellTextError::TooLong},
                    TextCase{"EnumByValue", kMode, "4", CellTextError::None},
                    TextCase{"EnumByName", kMode, "Merge_HTP", CellTextError::None},
                    TextCase{"EnumUnknownValue", kMode, "2", CellTextError::NotInList},
                    TextCase{"EnumUnknownName", kMode, "LTP", CellTextError::NotInList}),
    [](const auto& info) { return std::string(info.param.name); });

// Both a name and a value turn into the value's text; a value missing from the list gives no
// result.
TEST(EnumValue, NamesAndValuesBecomeTheStoredValue) {
    EXPECT_EQ(EnumValueText(kMode, "Backup"), "4");
    EXPECT_EQ(EnumValueText(kMode, "1"), "1");
    EXPECT_EQ(EnumValueText(kMode, "7"), std::nullopt);
}

// What a column accepts is stored in the form typing gives it.
TEST(StoredText, IsTheColumnsPlainForm) {
    // The column is held by reference; it refers to the rules at namespace scope, which outlive
    // the array.
    const struct {
        const ColumnRule& column;
        const char* text;
        const char* stored;
    } cases[] = {
        {kEdmxStart, "+100", "100"},
        {kEdmxStart, "100 ", "100"},
        {kEdmxStart, "\t0100", "100"},
        {kSigned, "-05", "-5"},
        {kSigned, "+0", "0"},
        {kSeconds, " +3 ", "3"},
        {kFlag, " 1 ", "1"},
        {kMode, "Backup", "4"},
        {kMode, " 01", "1"},
        {kName, " +1 ", " +1 "},
        {kAddress, "10.0.0.1", "10.0.0.1"},
    };
    // A leading sign, leading zeros and surrounding blanks are dropped from numbers, and an enum
    // name becomes its value. A string column keeps the text exactly, so " +1 " stays as typed.
    for (const auto& c : cases) EXPECT_EQ(StoredCellText(c.column, c.text), c.stored) << c.text;
}

TEST(DocumentConversion, ByColumnType) {
    // Seconds typed, milliseconds stored; the cell keeps the seconds.
    auto seconds = ConvertForDocument(PROPERTY_TIME_MS, "3");
    ASSERT_TRUE(seconds);
    EXPECT_EQ(seconds->document, "3000");
    EXPECT_EQ(seconds->cell, "3");
    // An address is stored and shown in its own dotted form.
    auto address = ConvertForDocument(PROPERTY_IPV4, "10.1.0.99");
    ASSERT_TRUE(address);
    // Each octet is padded to three digits: 10 becomes 010 and 99 becomes 099.
    EXPECT_EQ(address->document, "010.001.000.099");
    EXPECT_EQ(address->cell, "010.001.000.099");
    // Only three octets, so no conversion is returned.
    EXPECT_FALSE(ConvertForDocument(PROPERTY_IPV4, "10.1.0"));
    // A property without a type is not written.
    EXPECT_FALSE(ConvertForDocument(PROPERTY_NONE, "5"));
    auto text = ConvertForDocument(PROPERTY_STRING, "Stage left");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->document, "Stage left");
    // 2500 ms shows as 2 whole seconds, not 3.
    EXPECT_EQ(MillisecondsToSecondsText("2500"), "2");
}

// A pasted cell's carried document text is taken where the cell shows it as the pasted text
// and the column's bounds (milliseconds) hold it.
TEST(CellText, CarriedDocumentTextMustShowAsThePastedText) {
    // A rule built field by field; start keeps default values for everything but its type.
    ColumnRule interval;
    interval.type = PROPERTY_TIME_MS;
    interval.minimum = 1000;
    interval.maximum = 60000;
    ColumnRule start;
    start.type = PROPERTY_UI2;
    // Each case gives the column, the pasted cell text, the document text carried with it, and
    // what is taken, nullopt when nothing is.
    const struct {
        const ColumnRule& column;
        const char* text;
        const char* carried;
        // Worked example: 1500 ms shows as 1 s, matching a pasted "1" and lying within
        // 1000..60000, so "1500" is taken. 60500 shows as 60 but passes 60000, so it is refused.
        // "1.5" and an empty text are not whole milliseconds.
        std::optional<std::string> taken;
    } cases[] = {
        {interval, "1", "1500", "1500"},         {interval, "1", "1000", "1000"},
        {interval, "2", "1500", std::nullopt},    // another value than the one shown
        {interval, "0", "999", std::nullopt},     // below the column's 1000 ms
        {interval, "60", "60500", std::nullopt},  // above its 60000 ms
        {interval, "1", "1.5", std::nullopt},    {interval, "1", "", std::nullopt},
        {start, "1", "1", std::nullopt},  // shown as stored: nothing to carry
    };
    // Both the pasted text and the carried text are printed when a case fails.
    for (const auto& c : cases)
        EXPECT_EQ(CarriedDocumentText(c.column, c.text, c.carried), c.taken)
            << c.text << " / " << c.carried;
}

// Whether a colouring applies is decided by the column kind, the port's direction and its AIP
// flag. AIP cells apply only on inputs. Other input cells apply only on inputs without AIP.
// Input-setting cells apply on an input with AIP. An output cell applies in the case with AIP and
// not in the case without.
TEST(PortColouring, ByDirectionAndAip) {
    using K = PortColumnKind;
    struct {
        K kind;
        bool output, aip, applies;
    } cases[] = {
        {K::AipCell, false, false, true},     {K::AipCell, true, false, false},
        {K::Output, false, false, false},     {K::Output, true, true, true},
        {K::InputSetting, false, true, true}, {K::InputSetting, true, false, false},
        {K::OtherInput, false, false, true},  {K::OtherInput, false, true, false},
        {K::OtherInput, true, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortCellApplies(c.kind, c.output, c.aip), c.applies)
            << static_cast<int>(c.kind) << c.output << c.aip;
}

// What one action over many cells refused, told in one message: a line per reason, the texts
// named (three at most, an empty one as such), the places counted once each.
TEST(RefusedValues, OneMessageWithTheCount) {
    // Only the addresses of these ints are used, as four distinct cell identities.
    const int a = 0, b = 0, c = 0, d = 0;
    struct Refusal {
        const char* why;
        const char* text;
        // The cell a refusal came from; adding the same place twice under one reason counts it
        // once.
        const void* where;
    };
    const struct {
        std::vector<Refusal> refused;
        // Reasons come out in the order they were first added, one line each. A line names its
        // texts in the order added, at most three, followed by "...". "in N cells" appears only
        // when more than one place is counted. If every text of a reason is empty, the line reads
        // "An empty value"; an empty text among others is shown as "".
        const char* message;
    } cases[] = {
        {{}, ""},
        {{{"it is not a whole number", "abc", &a}},
         "The value (abc) was not stored: it is not a whole number."},
        {{{"it is not a whole number", "abc", &a},
          {"it is not a whole number", "abc", &a},
          {"it is not a whole number", "abc", &b}},
         "The value (abc) was not stored in 2 cells: it is not a whole number."},
        {{{"it is out of range", "900", &a},
          {"it is out of range", "970", &b},
          {"it is out of range", "907", &c},
          {"it is out of range", "990", &d},
          {"it is not a whole number", "9x", &a}},
         "The values (900, 970, 907, ...) were not stored in 4 cells: it is out of range.\n"
         "The value (9x) was not stored: it is not a whole number."},
        {{{"it is not an IP address", "", &a}, {"it is not an IP address", "", &b}},
         "An empty value was not stored in 2 cells: it is not an IP address."},
        {{{"it is not a whole number", "", &a}, {"it is not a whole number", "x", &b}},
         "The values (\"\", x) were not stored in 2 cells: it is not a whole number."},
    };
    // Each case gets a fresh collector, so counts never carry over from the previous case.
    for (const auto& k : cases) {
        RefusedValues refused;
        for (const Refusal& r : k.refused) refused.Add(r.why, r.text, r.where);
        // A collector with no refusals is Empty and its message is the empty string.
        EXPECT_EQ(refused.Empty(), k.refused.empty());
        EXPECT_EQ(refused.Message(), k.message);
    }
}

}  // namespace
}  // namespace tessaly
