/*
 * Tests CDataConvert in both directions. A document text is first parsed by its data type into a
 * typed value. FromVariant and GetValue then turn that typed value into a CRccValue for the node.
 * FromValue and GetText turn a node value back into the text the document stores. Each direction
 * uses its own CDataConvert, so no state is carried from one conversion to the next.
 */
#include "editor/document/DataConvert.h"

#include <gtest/gtest.h>

#include "editor/document/PropertyType.h"

namespace {

// Turns a braced list into the vector that Vector16 takes.
std::vector<uint16_t> U16s(std::initializer_list<uint16_t> list) {
    return list;
}

// Builds a value whose U16 array holds exactly the given numbers; an empty vector gives the empty
// array that the empty VECTOR16 text expects.
CRccValue Vector16(std::vector<uint16_t> numbers) {
    CRccValue value;
    *value.makeArray<RCC_U16>() = std::move(numbers);
    return value;
}

CRccValue IPv4(uint32_t address) {
    return CRccValue::of<RCC_IPV4>(CRccIPv4(address));
}

CRccValue Mac(const char* text) {
    return CRccValue::of<RCC_MAC>(VavMacAddress(text));
}

// One property of each type, from its text in the document through its typed value to
// the value for the node and back to the text the document stores.
TEST(DataConvertTest, EveryPropertyTypeFromTextToValueAndBack) {
    // converts says whether both FromVariant and GetValue succeed; value and shown are checked
    // only when it is true.
    struct Case {
        PropertyType type;
        const char* dataType;
        const char* ixoType;
        const char* text;
        bool converts;
        CRccValue value;
        const char* shown;
    };
    // Worked rows: "4294967295" as ui4 reads as U32 0xFFFFFFFF but shows as "-1". VECTOR16
    // "-1,x,70000" gives 65535, 0, 4464 (70000 − 65536), so unreadable or empty fields become 0.
    // IPv4 shows each octet as three digits, and MAC is shown lower case with two digits per
    // field. The i1, i2 and r8 rows do not convert to node values.
    const Case cases[] = {
        {PROPERTY_UI1, "ui1", "", "200", true, CRccValue::ofU8(200), "200"},
        {PROPERTY_UI2, "ui2", "", "8452", true, CRccValue::ofU16(8452), "8452"},
        {PROPERTY_UI4, "ui4", "", "4294967295", true, CRccValue::ofU32(0xFFFFFFFF), "-1"},
        {PROPERTY_UI4, "ui4", "", "7", true, CRccValue::ofU32(7), "7"},
        {PROPERTY_I1, "i1", "", "-5", false, {}, ""},
        {PROPERTY_I2, "i2", "", "-300", false, {}, ""},
        {PROPERTY_I4, "i4", "", "-70000", true, CRccValue::ofS32(-70000), "-70000"},
        {PROPERTY_R4, "r4", "", "0.5", true, CRccValue::ofFloat(0.5f), "0.500000"},
        {PROPERTY_R8, "r8", "", "2.5", false, {}, ""},
        {PROPERTY_BOOLEAN, "boolean", "", "1", true, CRccValue::ofBool(true), "1"},
        {PROPERTY_BOOLEAN, "boolean", "", "0", true, CRccValue::ofBool(false), "0"},
        {PROPERTY_STRING, "string", "", "Truss 2: FOH", true, CRccValue::ofString("Truss 2: FOH"),
         "Truss 2: FOH"},
        {PROPERTY_TIME_MS, "ui4", "time_ms", "2500", true, CRccValue::ofU32(2500), "2500"},
        {PROPERTY_IPV4, "string", "IPv4", "10.0.0.1", true, IPv4(0x0A000001), "010.000.000.001"},
        {PROPERTY_MAC, "string", "MAC", "0:1A:2b:3c:4d:5e", true, Mac("00:1a:2b:3c:4d:5e"),
         "00:1a:2b:3c:4d:5e"},
        {PROPERTY_VERSTR, "string", "VERSTR", "4.0.14", true, CRccValue::ofString("4.0.14"),
         "4.0.14"},
        {PROPERTY_VERNUMSTR, "string", "VERNUMSTR", "4.0.14.3.7.123", true,
         CRccValue::ofString("4.0.14.3.7.123"), "4.0.14.3.7.123"},
        {PROPERTY_VECTOR16, "string", "VECTOR16", "1,2,,3", true, Vector16(U16s({1, 2, 0, 3})),
         "vector< U16 >"},
        {PROPERTY_VECTOR16, "string", "VECTOR16", "", true, Vector16({}), "vector< U16 >"},
        {PROPERTY_VECTOR16, "string", "VECTOR16", "-1,x,70000", true,
         Vector16(U16s({65535, 0, 4464})), "vector< U16 >"},
        // Texts that do not read as their type.
        {PROPERTY_UI4, "ui4", "", "abc", false, {}, ""},
        {PROPERTY_UI1, "ui1", "", "300", false, {}, ""},
        {PROPERTY_BOOLEAN, "boolean", "", "yes", false, {}, ""},
        {PROPERTY_TIME_MS, "ui4", "time_ms", "", false, {}, ""},
        {PROPERTY_IPV4, "string", "IPv4", "10.0.1", false, {}, ""},
        {PROPERTY_IPV4, "string", "IPv4", "10.0.0.256", false, {}, ""},
        {PROPERTY_MAC, "string", "MAC", "00:1a:2b", false, {}, ""},
        {PROPERTY_MAC, "string", "MAC", "00:1a:2b:3c:4d:5e:6f", false, {}, ""},
        {PROPERTY_MAC, "string", "MAC", "001:1a:2b:3c:4d:5e", false, {}, ""},
        // A field without a digit is no hexadecimal field: the text has five, not six.
        {PROPERTY_MAC, "string", "MAC", "00::2b:3c:4d:5e", false, {}, ""},
        {PROPERTY_MAC, "string", "MAC", ":1a:2b:3c:4d:5e", false, {}, ""},
    };
    for (const Case& c : cases) {
        // Names the data type, editor type and text, so a failing row can be found in the table.
        SCOPED_TRACE(std::string(c.dataType) + "/" + c.ixoType + " \"" + c.text + "\"");
        EXPECT_EQ(PropertyTypeOf(c.dataType, c.ixoType), c.type);
        xmldom::TypedValue typed = xmldom::ParseTypedValue(c.dataType, c.text).value;
        CDataConvert toValue;
        EXPECT_EQ(toValue.FromVariant(typed, c.ixoType), c.converts);
        CRccValue value;
        EXPECT_EQ(toValue.GetValue(value), c.converts);
        // A failed conversion leaves no value or text to compare.
        if (!c.converts)
            continue;
        EXPECT_EQ(value, c.value);
        // A fresh converter for the way back, so nothing from the first conversion can leak into
        // the text.
        CDataConvert toText;
        ASSERT_TRUE(toText.FromValue(value));
        std::string shown;
        ASSERT_TRUE(toText.GetText(shown));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(DataConvertTest, ValuesFromTheNodeShowAsTheDocumentStoresThem) {
    struct Case {
        CRccValue value;
        const char* shown;
    };
    // Signed 8- and 16-bit values, which no row above produces from text, still show as numbers.
    // An empty CRccValue shows as "UNKNOWN".
    const Case cases[] = {
        {CRccValue::ofS8(-5), "-5"},
        {CRccValue::ofS16(-300), "-300"},
        {CRccValue::ofU32(4294967294u), "4294967294"},
        {CRccValue::ofString(""), ""},
        {CRccValue(), "UNKNOWN"},
    };
    for (const Case& c : cases) {
        CDataConvert convert;
        ASSERT_TRUE(convert.FromValue(c.value));
        std::string shown;
        // Only the text is checked here, not whether GetText reported success.
        convert.GetText(shown);
        EXPECT_EQ(shown, c.shown);
    }
    // A signed 32-bit typed value becomes U32 only for the editor type "ui4".
    CDataConvert convert;
    ASSERT_TRUE(
        convert.FromVariant(xmldom::TypedValue::OfInteger(xmldom::TypedValue::Kind::I4, 9), "ui4"));
    CRccValue value;
    convert.GetValue(value);
    EXPECT_EQ(value, CRccValue::ofU32(9));
    std::string text;
    // A converter that was given nothing has no text to give.
    EXPECT_FALSE(CDataConvert().GetText(text));
}

}  // namespace
