// The address server's files: bootptab, bootp.cfg and bootpmac.cfg.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestReporter.h"
#include "addrserver/BootpOptions.h"
#include "addrserver/Bootptab.h"
#include "addrserver/MacFilter.h"
#include "testsupport/TempDir.h"

namespace addrserver {
namespace {

namespace fs = std::filesystem;
using test::Ip;

// Binary mode keeps every byte as written, so "\r\n" and a last line without its line feed are
// compared exactly.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// The stream is a temporary, so it is flushed and closed at the end of this statement and the file
// is whole before the next line reads it.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class BootptabTest : public ::testing::Test {
protected:
    // Configure sets the rules only and creates no segment: tests that need the own segment create
    // it themselves.
    BootptabTest() {
        tables.Configure({Ip(10, 101, 50, 1), Ip(255, 255, 255, 0), Ip(10, 101, 50, 1),
                          Ip(10, 101, 50, 101), 150});
    }
    ixo::testsupport::TempDir dir;
    test::TestReporter reporter;
    AddressTables tables{reporter, [](const std::string& n) { return n == "ionode.bin"; }};
};

// Segment lines come first, then nodes numbered in the order they were added; the MAC is dotted
// upper-case hex, bf appears only when a boot file was given, and T254 holds the count in hex (150
// is 0x96).
TEST_F(BootptabTest, WritesOneLinePerSegmentAndNode) {
    tables.CreateSegment(Ip(10, 101, 50, 0), Ip(10, 101, 50, 1));
    tables.AddNode(Ip(10, 101, 50, 101), {0x00, 0xD0, 0x11, 0x00, 0x0A, 0x00});
    tables.AddNode(Ip(10, 101, 50, 102), {0x02, 0x49, 0x58, 0xAB, 0xCD, 0xEF}, "ionode.bin");
    EXPECT_EQ(BootptabText(tables),
              ".dynamic-1: gw=10.101.50.1:ip=10.101.50.0:T254=0x96\n"
              "node1: ha=00.D0.11.00.0A.00:ip=10.101.50.101\n"
              "node2: ha=02.49.58.AB.CD.EF:ip=10.101.50.102:bf=ionode.bin\n");
}

// The parser takes keys in either case, T254 in hex with 0x or plain decimal (20), MACs dotted or
// as 12 bare hex digits, CRLF endings, blanks around the name, and skips comment lines.
TEST_F(BootptabTest, ReadsBothCountFormsAndBothHardwareAddressForms) {
    ASSERT_EQ(ParseBootptab("# comment\n"
                            ".dynamic-1: gw=10.101.60.1:ip=10.101.60.0:T254=0x0A\n"
                            ".DYNAMIC-2: GW=10.101.70.254:IP=10.101.70.0:t254=20\n"
                            "node1: ha=00.d0.11.00.0a.00:ip=10.101.60.101\r\n"
                            "  office-desk :  HA=0249580000FF:IP=10.101.70.9:bf=ionode.bin\n",
                            tables, reporter),
              BootptabError::kNone);
    auto s60 = tables.SegmentOf(Ip(10, 101, 60, 0));
    auto s70 = tables.SegmentOf(Ip(10, 101, 70, 0));
    ASSERT_TRUE(s60 && s70);
    EXPECT_EQ(s60->gateway, Ip(10, 101, 60, 1));
    // T254=0x0A read as hex gives 10.
    EXPECT_EQ(s60->count, 10u);
    EXPECT_EQ(s70->gateway, Ip(10, 101, 70, 254));
    EXPECT_EQ(s70->count, 20u);
    auto n1 = tables.FindByAddress(Ip(10, 101, 60, 101));
    auto n2 = tables.FindByAddress(Ip(10, 101, 70, 9));
    ASSERT_TRUE(n1 && n2);
    EXPECT_EQ(n1->mac, (MacBytes{0x00, 0xD0, 0x11, 0x00, 0x0A, 0x00}));
    EXPECT_EQ(n2->mac, (MacBytes{0x02, 0x49, 0x58, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(n2->bootFile, "ionode.bin");
    EXPECT_EQ(n2->bootFileState, kBootFilePresent);
    // Reading the file fills the tables without marking them dirty, so a stop with nothing new has
    // nothing to save.
    EXPECT_FALSE(tables.Dirty());
}

// A last line without its line feed fails the whole read with kBadLine and an error message.
TEST_F(BootptabTest, LineWithoutLineFeedFailsTheRead) {
    EXPECT_EQ(ParseBootptab("node1: ha=00.D0.11.00.0A.00:ip=10.101.50.101", tables, reporter),
              BootptabError::kBadLine);
    EXPECT_TRUE(reporter.Has(kMsgError, "Bootp: Err parsing booptab"));
    // 1021 characters plus the line feed is longer than the parser takes as one line, so this also
    // fails as kBadLine.
    std::string longLine(1021, 'x');
    longLine += '\n';
    EXPECT_EQ(ParseBootptab(longLine, tables, reporter), BootptabError::kBadLine);
}

TEST_F(BootptabTest, MissingFileIsNoError) {
    // A missing file gives kMissing and only a notice, so a first start on an empty directory goes
    // on.
    EXPECT_EQ(ReadBootptab((dir / "bootptab").string(), tables, reporter), BootptabError::kMissing);
    EXPECT_TRUE(reporter.Has(kMsgNotice, "bootptab doesn't exist"));
}

// Read, add a segment and two nodes, then write: the old file must become .bak, the .tmp file must
// be gone, and the new file must match BootptabText.
TEST_F(BootptabTest, WriteGoesThroughTempFileKeepsBackupAndReadsBack) {
    const std::string path = (dir / "bootptab").string();
    WriteFile(path, "node1: ha=00.D0.11.00.0A.00:ip=10.101.50.101\n");
    ASSERT_EQ(ReadBootptab(path, tables, reporter), BootptabError::kNone);
    tables.CreateSegment(Ip(10, 101, 50, 0), Ip(10, 101, 50, 1));
    tables.AddNode(Ip(10, 101, 50, 102), {0x02, 0x49, 0x58, 0, 0, 2});
    // A node whose image is not in the TFTP directory yet keeps its file name: once the
    // image is put there, the node boots it.
    tables.AddNode(Ip(10, 101, 50, 103), {0x02, 0x49, 0x58, 0, 0, 3}, "dmxnode.bin");
    // The backup holds the file as it was before this write, not the new tables.
    ASSERT_TRUE(WriteBootptab(path, tables, reporter));
    EXPECT_EQ(ReadFile(path + ".bak"), "node1: ha=00.D0.11.00.0A.00:ip=10.101.50.101\n");
    EXPECT_FALSE(fs::exists((dir / "bootptab.tmp").string()));
    const std::string written = ReadFile(path);
    EXPECT_EQ(written, BootptabText(tables));
    EXPECT_NE(written.find("node3: ha=02.49.58.00.00.03:ip=10.101.50.103:bf=dmxnode.bin\n"),
              std::string::npos);

    // These tables find no boot file present, yet the name is still read back and the state comes
    // out missing, and rewriting them gives the same text byte for byte.
    AddressTables again{reporter, [](const std::string&) { return false; }};
    again.Configure({Ip(10, 101, 50, 1), Ip(255, 255, 255, 0), 0, Ip(10, 101, 50, 101), 150});
    ASSERT_EQ(ReadBootptab(path, again, reporter), BootptabError::kNone);
    EXPECT_EQ(BootptabText(again), written);
    auto missing = again.FindByAddress(Ip(10, 101, 50, 103));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->bootFile, "dmxnode.bin");
    EXPECT_EQ(missing->bootFileState, kBootFileMissing);
}

// With the server's own address inside the range, the range begins after it and is that
// much shorter (own 10.101.50.120: 130 addresses from .121). Saved and read back at each
// start, it must stay so: the file keeps the count the range was made with, else every
// restart shortens it once more until no node gets an address.
TEST_F(BootptabTest, RangeAroundTheOwnAddressIsTheSameAfterEachRestart) {
    const std::string path = (dir / "bootptab").string();
    const TablesConfig config{Ip(10, 101, 50, 120), Ip(255, 255, 255, 0), Ip(10, 101, 50, 1),
                              Ip(10, 101, 50, 101), 150};
    // Each pass makes fresh tables as a start does; on the first pass no file exists yet and
    // kMissing is accepted.
    for (int start = 1; start <= 3; ++start) {
        // What a start does: the own segment, then the saved file; a stop saves it.
        AddressTables t{reporter, [](const std::string&) { return false; }};
        t.Configure(config);
        // The own segment is created before the file is read, as at a real start, so the saved
        // segment line must not shrink the range again.
        ASSERT_GE(t.CreateSegment(Ip(10, 101, 50, 120), Ip(10, 101, 50, 1)), 0);
        ASSERT_NE(ReadBootptab(path, t, reporter), BootptabError::kBadLine);
        auto seg = t.SegmentOf(Ip(10, 101, 50, 120));
        ASSERT_TRUE(seg) << "start " << start;
        EXPECT_EQ(seg->start, Ip(10, 101, 50, 121)) << "start " << start;
        EXPECT_EQ(seg->count, 130u) << "start " << start;
        // Nodes saved on earlier passes are read back, so passes 1, 2 and 3 give .121, .122 and
        // .123.
        EXPECT_EQ(t.Assign({0x02, 0x49, 0x58, 0, 0, static_cast<uint8_t>(start)}, 0, 0).address,
                  Ip(10, 101, 50, 120 + start))
            << "start " << start;
        // Saving here is the stop step, and it feeds the next pass.
        ASSERT_TRUE(WriteBootptab(path, t, reporter));
    }
}

TEST(BootpCfgTest, EachKeyAndItsValueForm) {
    struct Case {
        const char* line;
        BootpOptions expected;
    };
    BootpOptions d;
    // Each expected value is the defaults with one field changed; a case that expects d must leave
    // every field at its default.
    auto with = [&](auto change) {
        BootpOptions o = d;
        change(o);
        return o;
    };
    const Case cases[] = {
        {"gateway=10.101.0.254", with([](auto& o) { o.gateway = Ip(10, 101, 0, 254); })},
        {"subnetmask = 255.255.0.0\r", with([](auto& o) { o.subnetMask = Ip(255, 255, 0, 0); })},
        {"acceptbadbin=yes", with([](auto& o) { o.acceptBadBin = true; })},
        {"firstnodeip=10.101.50.20", with([](auto& o) { o.firstNodeIp = Ip(10, 101, 50, 20); })},
        {"assigncount=40", with([](auto& o) { o.assignCount = 40; })},
        {"displaylevel=1f", with([](auto& o) { o.displayLevel = 0x1F; })},
        // Numbers as "%u" and "%x" read them: a 0x prefix, text after the number.
        {"displaylevel=0x1F", with([](auto& o) { o.displayLevel = 0x1F; })},
        {"displaylevel= 0Xc ; traces", with([](auto& o) { o.displayLevel = 0xC; })},
        {"assigncount=40 nodes", with([](auto& o) { o.assignCount = 40; })},
        {"gateway=10.101.0.254 (the router)",
         with([](auto& o) { o.gateway = Ip(10, 101, 0, 254); })},
        {"firstnodeip=10.101.50.20x", with([](auto& o) { o.firstNodeIp = Ip(10, 101, 50, 20); })},
        {"gateway=10.101.0", d},      // three parts: unchanged
        {"gateway=10.101.0.256", d},  // a part above 255: unchanged
        {"assigncount=many", d},      // not a number: unchanged
        {"Gateway=10.1.1.1", d},      // first character differs
        {"gw=10.1.1.1", d},           // name not in the line
        {"# gateway=10.1.1.1", d},    // a comment
    };
    // Each line goes into fresh defaults, so a case shows only what its own line does.
    for (const auto& c : cases) {
        BootpOptions o;
        ApplyBootpCfgLine(c.line, o);
        EXPECT_EQ(o.gateway, c.expected.gateway) << c.line;
        EXPECT_EQ(o.subnetMask, c.expected.subnetMask) << c.line;
        EXPECT_EQ(o.acceptBadBin, c.expected.acceptBadBin) << c.line;
        EXPECT_EQ(o.firstNodeIp, c.expected.firstNodeIp) << c.line;
        EXPECT_EQ(o.assignCount, c.expected.assignCount) << c.line;
        EXPECT_EQ(o.displayLevel, c.expected.displayLevel) << c.line;
    }
}

TEST(BootpCfgTest, LongLinesAreReadInPiecesUnlessAPieceWouldBeAKeyLine) {
    // Up to 79 characters a line is a single piece.
    EXPECT_EQ(BootpCfgPieces(std::string(79, 'a')).size(), 1u);
    const std::string blanks = "assigncount=" + std::string(67, ' ');  // 79 characters
    // The defaults are assigncount 150 and no gateway; the blanks put "40" at the 80th character,
    // in a second piece.
    struct Case {
        const char* what;
        std::string text;
        uint32_t assignCount;
        uint32_t gateway;
    } cases[] = {
        {"the value cut off at the 79th character", blanks + "40\n", 150, 0},
        {"a piece that is no key line is passed over", blanks + "40\nassigncount=30\n", 30, 0},
        {"a piece that would be a key line: read whole", std::string(79, '#') + "gateway=1.2.3.4\n",
         150, 0},
        {"a piece that begins with blanks is no key line",
         "assigncount=20 " + std::string(70, ' ') + "gateway=1.2.3.4\n", 20, 0},
        {"short lines with CRLF", "gateway=1.2.3.4\r\nassigncount=9\r\n", 9, Ip(1, 2, 3, 4)},
    };
    // Each case gets its own directory and file, so no case reads another's lines.
    for (const Case& c : cases) {
        ixo::testsupport::TempDir dir;
        const std::string path = (dir / "bootp.cfg").string();
        std::ofstream(path, std::ios::binary) << c.text;
        BootpOptions o;
        ASSERT_TRUE(ReadBootpCfg(path, o)) << c.what;
        EXPECT_EQ(o.assignCount, c.assignCount) << c.what;
        EXPECT_EQ(o.gateway, c.gateway) << c.what;
    }
}

TEST(BootpMacCfgTest, MissingFileIsCreatedWithItsDefaultLines) {
    ixo::testsupport::TempDir dir;
    MacFilter filter;
    const std::string path = (dir / "bootpmac.cfg").string();
    // A missing file is written with the comment lines below; since they are all comments or
    // blank, only the built-in entries are in the filter.
    ASSERT_TRUE(LoadBootpMacCfg(path, filter));
    const std::string expected =
        "# Bootp configuration file for MAC address Filtering\n\n#\n\n"
        "# This file contains the information about the MAC address\n"
        "# ranges that will be served by the Bootp Server\n"
        "# Each line in the file that does not start with the # character\n"
        "# should contain the OUI part of the MAC address and the start \n"
        "# and the end of the address range.\n"
        "# If no address range is supplied, all the addresses that match\n"
        "# OUI will be served.\n"
        "# Examples :\n"
        "#     Following line contains only the OUI\n"
        "#          00:C0:00\n"
        "#     Following line contains the OUI and the address range.\n"
        "#          00:D0:11 00:0A:00 00:E0:00\n";
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(filter.Entries().size(), 2u);  // only the built-in ones
    // Loading the file just created adds nothing and does not double the built-in entries.
    ASSERT_TRUE(LoadBootpMacCfg(path, filter));
    EXPECT_EQ(filter.Entries().size(), 2u);
}

TEST(BootpMacCfgTest, LinesAddWholeOuisOrRanges) {
    ixo::testsupport::TempDir dir;
    const std::string path = (dir / "bootpmac.cfg").string();
    // Valid lines are the whole OUI and the OUI with a range (tabs and a trailing comment
    // allowed); "00:D0:1" and "zz:D0:11" are rejected.
    WriteFile(path,
              "00:C0:00\n"
              "\t00:D0:11   00:0A:00\t00:E0:00   # a range\n"
              "00:D0:1\n"
              "zz:D0:11\n");
    MacFilter filter;
    ASSERT_TRUE(LoadBootpMacCfg(path, filter));
    // Two built-in entries plus the two valid lines make 4.
    EXPECT_EQ(filter.Entries().size(), 4u);
    EXPECT_TRUE(filter.Admits({0x00, 0xC0, 0x00, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(filter.Admits({0x00, 0xD0, 0x11, 0x00, 0x0A, 0x00}));
    // A range admits both its ends, 00:0A:00 and 00:E0:00, and nothing just outside them.
    EXPECT_TRUE(filter.Admits({0x00, 0xD0, 0x11, 0x00, 0xE0, 0x00}));
    EXPECT_FALSE(filter.Admits({0x00, 0xD0, 0x11, 0x00, 0x09, 0xFF}));
    EXPECT_FALSE(filter.Admits({0x00, 0xD0, 0x11, 0x00, 0xE0, 0x01}));
    // The built-in entries admit NodeVendorOui2 with any last three bytes.
    EXPECT_TRUE(filter.Admits({NodeVendorOui2[0], NodeVendorOui2[1], NodeVendorOui2[2], 1, 2, 3}));
}

TEST(BootpMacCfgTest, TableStopsAtSixtyFourEntries) {
    MacFilter filter;
    // Lines past kCapacity are dropped instead of growing the table.
    for (int i = 0; i < 100; ++i) filter.AddConfigLine(Format("00:00:%02X", i));
    EXPECT_EQ(filter.Entries().size(), MacFilter::kCapacity);
}

}  // namespace
}  // namespace addrserver
