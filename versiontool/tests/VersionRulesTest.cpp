// Device-type texts, the older-network-version rule, the updatable rule and the report
// an engine builds from a record.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "versiontool/DeviceTypes.h"
#include "versiontool/VersionRules.h"

namespace {

// Sets only major, minor and patch; every other field keeps VavVersionData's default. The tests
// use VavVersionInfo() with no data to stand for a device that sent no version at all.
VavVersionInfo Version(uint16_t major, uint16_t minor, uint16_t patch) {
    VavVersionData d;
    d.major = major;
    d.minor = minor;
    d.patch = patch;
    return VavVersionInfo(d);
}

// The codes that must have a name of their own. DeviceTypeNames checks the count against
// KnownDeviceTypeCount, so a code added on one side only makes that test fail.
const uint16_t kKnownTypes[] = {
    0x0841, 0x0901, 0x0A02, 0x1041, 0x1082, 0x10C2, 0x1241, 0x1242, 0x1243, 0x1244, 0x1281, 0x12C2,
    0x1302, 0x1882, 0x1883, 0x1884, 0x18C2, 0x18C3, 0x18C4, 0x18C5, 0x18C6, 0x18C7, 0x18C8, 0x18C9,
    0x18CA, 0x18CB, 0x2042, 0x2043, 0x2181, 0x2184, 0x2185, 0x2186, 0x2187, 0x2188, 0x2189, 0x218A,
    0x218B, 0x218C, 0x2848, 0x28C2, 0x28C8, 0x3041, 0x3841, 0x4041, 0x4841, 0x5041, 0x51C2, 0x5841,
    0x5843, 0x60C2, 0x60C3, 0x60C4, 0x68C2, 0x68C3, 0x68C4, 0x7041,
};

// The node types of the editor's template are the types the version tool names: a node shows
// under one name in both programs.
TEST(VersionRulesTest, TheTemplatesNodeTypesHaveTheirNamesHere) {
    // An unreadable file leaves the text empty. The ASSERT on the section's start then fails,
    // rather than the loop passing with no items.
    std::ifstream in(std::string(IXO_DATA_DIR) + "/template.cfg");
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const size_t begin = all.find("<NodeTypes>");
    const size_t end = all.find("</NodeTypes>");
    ASSERT_NE(begin, std::string::npos);
    // end is not checked: if the closing tag is missing, substr clamps and takes the rest of the
    // file from begin.
    const std::string types = all.substr(begin, end - begin);
    // Group 1 is the name attribute and group 2 the decimal digits between the tag's closing '>'
    // and the next '<'. For example, name="N" id="1">5< gives name N and code 5.
    const std::regex item(R"re(name="([^"]+)"[^>]*>(\d+)<)re");
    int count = 0;
    for (std::sregex_iterator it(types.begin(), types.end(), item), last; it != last; ++it) {
        // stoul reads decimal, and the cast keeps the low 16 bits, so a code above 65535 would
        // wrap rather than throw.
        const auto code = static_cast<uint16_t>(std::stoul((*it)[2]));
        EXPECT_EQ(DeviceTypeName(code), (*it)[1].str()) << code;
        ++count;
    }
    // Without this, a changed template format that the regex no longer matches would pass with
    // zero checks.
    EXPECT_GE(count, 5);
}

TEST(VersionRulesTest, DeviceTypeNames) {
    ASSERT_EQ(std::size(kKnownTypes), 56u);
    EXPECT_EQ(KnownDeviceTypeCount(), 56);
    std::set<std::string> texts;
    // The set of 8-character prefixes must reach 56 entries: no two names may share their first
    // eight characters.
    std::set<std::string> starts;  // what a narrow column shows
    for (uint16_t type : kKnownTypes) {
        const std::string text = DeviceTypeName(type);
        EXPECT_EQ(text.find("Unknown"), std::string::npos) << std::hex << type;
        texts.insert(text);
        starts.insert(text.substr(0, 8));
    }
    EXPECT_EQ(texts.size(), 56u) << "every known type has a text of its own";
    EXPECT_EQ(starts.size(), 56u) << "the first eight characters tell every two types apart";
    EXPECT_EQ(DeviceTypeName(0x2185), "Kolt 1 Port Node");
    EXPECT_EQ(DeviceTypeName(0x2189), "0x2189 Network node or gateway");
    EXPECT_EQ(DeviceTypeName(0x3841), "Class 7 network device");
    EXPECT_EQ(DeviceTypeName(0x5841), "Diagnostic tool (version tool)");
    EXPECT_EQ(DeviceTypeName(0x3041), "PC application (editor or service host)");
    // 0x0842 is one above the known 0x0841. Unknown codes are written in decimal: 0x0842 is 2114
    // and 0xFFFF is 65535.
    EXPECT_EQ(DeviceTypeName(0x0842), "Unknown device type 2114");
    EXPECT_EQ(DeviceTypeName(0xFFFF), "Unknown device type 65535");
    EXPECT_EQ(DeviceTypeName(0x0000), "Unknown device type 0");
    // Both expected classes equal the code shifted right by 11 bits: 0x2185 >> 11 = 4 and 0x7041
    // >> 11 = 14.
    EXPECT_EQ(DeviceClass(0x2185), 4);
    EXPECT_EQ(DeviceClass(0x7041), 14);
}

TEST(VersionRulesTest, OlderNetworkVersion) {
    struct Case {
        VavVersionInfo version;
        bool older;
    };
    // 4.0.14 is the lowest version that is not older. 4.1.13 is not older although its patch is
    // below 14, so minor outranks patch. A missing version counts as older.
    const Case cases[] = {
        {Version(4, 0, 13), true},  {Version(4, 0, 0), true},   {Version(3, 9, 99), true},
        {Version(0, 0, 0), true},   {VavVersionInfo(), true},   {Version(4, 0, 14), false},
        {Version(4, 0, 15), false}, {Version(4, 1, 0), false},  {Version(5, 0, 0), false},
        {Version(4, 1, 13), false}, {Version(99, 0, 0), false},
    };
    for (const Case& c : cases) {
        // The message names the failing case, adding "(none)" for the version without data.
        EXPECT_EQ(IsOlderNetworkVersion(c.version), c.older)
            << c.version.GetMajor() << "." << c.version.GetMinor() << "." << c.version.GetPatch()
            << (c.version.HasData() ? "" : " (none)");
    }
}

TEST(VersionRulesTest, UpdatableRules) {
    // v4 is 4.0.0, which IsOlderNetworkVersion calls older, yet it makes 0x2185 updatable below:
    // that exception asks for network version 4, not for a current one.
    const VavVersionInfo v3 = Version(3, 9, 0), v4 = Version(4, 0, 0);
    for (UpdateRule rule : {UpdateRule::DeviceClass, UpdateRule::DeviceClassNodeStatus}) {
        // 0x2000 and 0x27FF are the ends of the range that is updatable even on 3.9.0; all of it
        // has class 4 (code >> 11).
        for (uint16_t type : {0x2042, 0x2181, 0x218C, 0x2000, 0x27FF})
            EXPECT_TRUE(IsUpdatable(type, v3, rule)) << std::hex << type;
        // 0x1FFF and 0x2800 sit just outside that range. These types stay not updatable even with
        // network version 4.
        for (uint16_t type : {0x1882, 0x3041, 0x5841, 0x1FFF, 0x2800, 0x0841})
            EXPECT_FALSE(IsUpdatable(type, v4, rule)) << std::hex << type;
    }
    // 0x2185 from node status needs network version 4; the older protocol has no exception.
    EXPECT_FALSE(IsUpdatable(0x2185, v3, UpdateRule::DeviceClassNodeStatus));
    // A device with no network version at all is refused too.
    EXPECT_FALSE(IsUpdatable(0x2185, VavVersionInfo(), UpdateRule::DeviceClassNodeStatus));
    EXPECT_TRUE(IsUpdatable(0x2185, v4, UpdateRule::DeviceClassNodeStatus));
    EXPECT_TRUE(IsUpdatable(0x2185, Version(5, 0, 0), UpdateRule::DeviceClassNodeStatus));
    // The DeviceClass rule has no such exception, so 0x2185 passes on 3.9.0.
    EXPECT_TRUE(IsUpdatable(0x2185, v3, UpdateRule::DeviceClass));
    // The exception is for 0x2185 alone: its neighbour 0x2186 passes on 3.9.0 under either rule.
    EXPECT_TRUE(IsUpdatable(0x2186, v3, UpdateRule::DeviceClassNodeStatus));
}

TEST(VersionRulesTest, EventFromRecord) {
    CDeviceRecord r;
    r.SetIpAddress(0x0A010203);
    r.SetAppId(9);
    r.SetDeviceType(0x2185);
    // Each list starts with an id. Id 11 becomes the network version, and the lowest other id, 2,
    // becomes the application version. Id 5's entry is passed over although it was set first.
    r.SetVersion({5, 1, 0, 0, 0, 0, 7});
    r.SetVersion({11, 3, 2, 1, 0, 0, 0});
    r.SetVersion({2, 2, 1, 0, 9, 0, 45});
    const char name[] = "Rack 1";
    // The length 6 covers "Rack 1" without its terminating zero.
    r.SetName(6, name);
    // Until SetLongForm is called the record yields no event at all.
    EXPECT_FALSE(BuildDeviceEvent(r, UpdateRule::DeviceClass)) << "no long form yet";

    r.SetLongForm();
    auto e = BuildDeviceEvent(r, UpdateRule::DeviceClassNodeStatus);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "Rack 1");
    EXPECT_EQ(e->ipAddress, 0x0A010203u);
    EXPECT_EQ(e->appId, 9);
    EXPECT_EQ(e->netVersion.GetMajor(), 3);  // id 11
    EXPECT_EQ(e->netVersion.GetMinor(), 2);
    EXPECT_EQ(e->appVersion.GetMajor(), 2);  // id 2, the lowest other id
    EXPECT_EQ(e->appVersion.GetReleaseStage(), 9);
    EXPECT_EQ(e->appVersion.GetBuild(), 45);
    EXPECT_EQ(e->typeName, DeviceTypeName(0x2185));
    // The network version is 3.2 (id 11), below 4, so the node-status exception for 0x2185 does
    // not apply.
    EXPECT_FALSE(e->updatable) << "0x2185 on network version 3";
    EXPECT_TRUE(BuildDeviceEvent(r, UpdateRule::DeviceClass)->updatable);

    // Versions are passed on as sent, not cut to the ranges of the program's own record.
    r.SetVersion({11, 4, 12, 200, 0, 0, 4000});
    e = BuildDeviceEvent(r, UpdateRule::DeviceClassNodeStatus);
    EXPECT_EQ(e->netVersion.GetMinor(), 12);
    EXPECT_EQ(e->netVersion.GetPatch(), 200);
    EXPECT_EQ(e->netVersion.GetBuild(), 4000);
    EXPECT_TRUE(e->updatable);

    // A long-form record with no versions still yields an event; both versions report no data.
    CDeviceRecord bare;
    bare.SetLongForm();
    e = BuildDeviceEvent(bare, UpdateRule::DeviceClass);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->netVersion.HasData());
    EXPECT_FALSE(e->appVersion.HasData());
}

}  // namespace
