// Node-status packets byte by byte, and what a receiver refuses.
#include "nodestatus/NS2Packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Sets every field that kRegular holds; each test builds a fresh copy, so a test that adds
// versions or a name changes only its own record.
CNS2Node EditorRecord() {
    const uint8_t mac[6] = {0x02, 0x18, 0x00, 0x00, 0x00, 0x02};
    // The second argument comes out as header byte 4 in kRegular and back as GetSourceAppId()
    // after parsing.
    CNS2Node node(VavMacAddress(mac, 6), 0x81);
    node.SetNodeType(0x3041);
    node.SetIpAddress(0x0A010203);  // 10.1.2.3
    node.SetSessionId(0x11223344);
    // Multi-byte fields go out little-endian: 1500 is 0x05DC, sent as 0xDC, 0x05, 0x00, 0x00.
    node.SetReportInterval(1500);
    node.SetStatusWord(0x00028402);  // primary server, node id 0x84, relay capable
    return node;
}

// Builds with protocol version 3.1, which lands in header bytes 2 and 3, and keeps only the n
// bytes the builder reports as written.
Bytes Build(const CNS2Node& node, NS2Form form) {
    std::array<uint8_t, NS2_MAX_PACKET> buffer{};
    size_t n = NS2BuildPacket(node, form, 3, 1, buffer);
    return Bytes(buffer.begin(), buffer.begin() + n);
}

// The regular form of EditorRecord() written out by hand: a 12-byte header, whose byte 1 is the
// form and bytes 8 to 11 the little-endian total length, then the 24-byte status block, 36 bytes
// in all.
const Bytes kRegular = {
    0x08, 0x00, 0x03, 0x01, 0x81, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00,  // header, length 36
    0x41, 0x30,                                                              // node type
    0x02, 0x18, 0x00, 0x00, 0x00, 0x02,                                      // MAC
    0x03, 0x02, 0x01, 0x0A,                                                  // 10.1.2.3
    0x44, 0x33, 0x22, 0x11,                                                  // session
    0xDC, 0x05, 0x00, 0x00,                                                  // 1500 ms
    0x02, 0x84, 0x02, 0x00,                                                  // status word
};

TEST(NS2PacketTest, RegularAndAnnounceFormsAre36Bytes) {
    EXPECT_EQ(Build(EditorRecord(), NS2Form::Regular), kRegular);
    Bytes announce = kRegular;
    // The announce form differs from the regular one only in the form byte: 0 regular, 1 long, 2
    // announce.
    announce[1] = 2;
    EXPECT_EQ(Build(EditorRecord(), NS2Form::Announce), announce);
}

TEST(NS2PacketTest, LongFormCarriesVersionsAndName) {
    CNS2Node node = EditorRecord();
    node.SetComponentVersion(11, {4, 0, 14, 9, 1, 300});
    node.SetProtocolVersion(8, {3, 1, 2});
    node.SetName("Tessaly");
    Bytes expected = kRegular;
    expected[1] = 1;
    // The long total is 36 + 16 data-word bytes + 2 counts + 9 and 5 record bytes + 8 name bytes =
    // 76; one byte is enough here, as the value is under 256.
    expected[8] = 76;
    expected.insert(expected.end(), 16, 0);                                     // data words
    expected.insert(expected.end(), {0x01, 0x01});                              // counts
    // A component record is a 16-bit id, five one-byte parts and a 16-bit last part (300 is
    // 0x012C); the protocol record below has a one-byte id, two one-byte parts and a 16-bit last
    // part.
    expected.insert(expected.end(), {0x0B, 0x00, 4, 0, 14, 9, 1, 0x2C, 0x01});  // id 11
    expected.insert(expected.end(), {0x08, 3, 1, 0x02, 0x00});                  // id 8
    // The name is a length byte followed by its characters, with no terminator.
    expected.insert(expected.end(), {7, 'T', 'e', 's', 's', 'a', 'l', 'y'});
    EXPECT_EQ(Build(node, NS2Form::Long), expected);

    Bytes bare = Build(EditorRecord(), NS2Form::Long);
    ASSERT_EQ(bare.size(), 56u);  // no versions, empty name as one zero byte
    // Bytes 52 to 55 are both counts at zero, then the empty name as length 1 with one zero byte,
    // so the bare long form is 36 + 16 + 4 = 56 bytes.
    EXPECT_EQ(Bytes(bare.begin() + 52, bare.end()), (Bytes{0, 0, 1, 0}));
}

TEST(NS2PacketTest, ParseStoresEveryField) {
    CNS2Node sender = EditorRecord();
    sender.SetComponentVersion(11, {4, 0, 14, 9, 1, 300});
    sender.SetComponentVersion(2, {1, 2, 3, 4, 5, 6});
    sender.SetProtocolVersion(8, {3, 1, 2});
    // A 70-character name, which comes back cut to its first 64 characters.
    sender.SetName(std::string(70, 'n'));
    CNS2Node received;
    bool newSession = false;
    ASSERT_EQ(NS2ParsePacket(received, Build(sender, NS2Form::Long), newSession),
              NS2PacketError::None);
    // A fresh record holds session 0, so the first packet, with session 0x11223344, counts as a
    // new session and marks the record changed.
    EXPECT_TRUE(newSession);
    EXPECT_TRUE(received.IsChanged());
    EXPECT_EQ(received.GetNodeType(), 0x3041);
    EXPECT_EQ(received.GetMacAddress(), sender.GetMacAddress());
    EXPECT_EQ(received.GetIpAddress(), 0x0A010203u);
    EXPECT_EQ(received.GetReportInterval(), 1500u);
    EXPECT_EQ(received.GetStatusWord(), 0x00028402u);
    EXPECT_EQ(received.GetServerRole(), 1);
    EXPECT_EQ(received.GetSourceAppId(), 0x81);
    EXPECT_EQ(received.GetProtocolMinor(), 1);
    EXPECT_EQ(received.GetVersionMap(), sender.GetVersionMap());
    EXPECT_EQ(received.GetProtocolVersionMap(), sender.GetProtocolVersionMap());
    EXPECT_EQ(received.GetName(), std::string(64, 'n'));
}

TEST(NS2PacketTest, NewSessionOnlyOnChangedSessionOrAnnounce) {
    CNS2Node received;
    bool newSession = false;
    NS2ParsePacket(received, kRegular, newSession);
    EXPECT_TRUE(newSession);
    // The same packet again leaves the session id as it was, so no new session is reported.
    NS2ParsePacket(received, kRegular, newSession);
    EXPECT_FALSE(newSession);
    Bytes announce = kRegular;
    announce[1] = 2;
    // The announce form reports a new session even though the session id has not changed.
    NS2ParsePacket(received, announce, newSession);
    EXPECT_TRUE(newSession);
}

TEST(NS2PacketTest, RefusesPacketsThatLie) {
    CNS2Node sender = EditorRecord();
    sender.SetComponentVersion(11, {4, 0, 14, 9, 1, 300});
    sender.SetName("Tessaly");
    const Bytes good = Build(sender, NS2Form::Long);  // 71 bytes: one component record
    ASSERT_EQ(good.size(), 71u);
    // Takes the packet by value, so each case alters its own copy and good and kRegular stay
    // intact.
    auto changed = [](Bytes b, size_t at, uint8_t value) {
        b[at] = value;
        return b;
    };
    // Offsets in good are 52 and 53 for the component and protocol counts, 54 to 62 for the one
    // component record and 63 for the name length; each change makes a count or length claim more
    // than the 71 bytes hold, and 30 bytes cut into the 36-byte short form.
    struct Case {
        Bytes packet;
        NS2PacketError error;
    } cases[] = {
        {changed(kRegular, 0, 9), NS2PacketError::NotNodeStatus},
        {changed(kRegular, 2, 2), NS2PacketError::BadMajor},
        {Bytes(kRegular.begin(), kRegular.begin() + 30), NS2PacketError::BadLength},
        {changed(good, 52, 2), NS2PacketError::CountsPastEnd},  // one more component
        {changed(good, 53, 1), NS2PacketError::CountsPastEnd},  // a protocol record
        {changed(good, 63, 8), NS2PacketError::CountsPastEnd},  // name one byte longer
    };
    for (const auto& c : cases) {
        CNS2Node received;
        bool newSession = false;
        EXPECT_EQ(NS2ParsePacket(received, c.packet, newSession), c.error);
        // A refused packet leaves the receiver as constructed: not changed and still at session 0.
        EXPECT_FALSE(received.IsChanged());
        EXPECT_EQ(received.GetSessionId(), 0u);
    }
}

// What real devices send beyond the letter of the format is read: padding after the
// length field's end, a length field that is not the datagram's size, a short form longer
// than 36 bytes, a form other than 0, 1 and 2.
TEST(NS2PacketTest, ReadsPaddedAndUnknownFormsAsTheirFieldsSay) {
    CNS2Node sender = EditorRecord();
    sender.SetName("Tessaly");
    // 62 is 36 + 16 data-word bytes + 2 zero counts + 8 for the seven-character name and its
    // length byte.
    const Bytes longForm = Build(sender, NS2Form::Long);  // 62 bytes: no records
    ASSERT_EQ(longForm.size(), 62u);
    // Appends a nonzero filler past the end, so any of these bytes read as a field would show up
    // in the checks below.
    auto padded = [](Bytes b, size_t bytes) {
        b.insert(b.end(), bytes, 0xA5);
        return b;
    };
    // Writes only the low byte of the length field; bytes 9 to 11 stay zero from the built packet,
    // which is enough for lengths under 256.
    auto withLengthAndForm = [](Bytes b, uint8_t length, uint8_t form) {
        b[8] = length;
        b[1] = form;
        return b;
    };
    // Sets all four length bytes, the largest value the field can hold.
    auto allOnesLength = [](Bytes b) {
        std::fill_n(b.begin() + 8, 4, uint8_t{0xFF});
        return b;
    };
    struct Case {
        const char* what;
        Bytes packet;
        bool longForm;
    } cases[] = {
        {"regular form padded to 64 bytes", padded(kRegular, 28), false},
        {"regular form padded, length field 64 too", withLengthAndForm(padded(kRegular, 28), 64, 0),
         false},
        {"announce padded by one byte", withLengthAndForm(padded(kRegular, 1), 36, 2), false},
        {"form 3 read as the short form", withLengthAndForm(kRegular, 36, 3), false},
        {"form 0xFF padded", withLengthAndForm(padded(kRegular, 10), 36, 0xFF), false},
        {"length field below the status block", withLengthAndForm(kRegular, 20, 0), false},
        {"length field one more than came", withLengthAndForm(kRegular, 37, 0), false},
        {"length field 0xFFFFFFFF", allOnesLength(kRegular), false},
        {"long form, length field one more than came", withLengthAndForm(longForm, 63, 1), true},
        {"long form padded to 100 bytes", padded(longForm, 38), true},
    };
    for (const Case& c : cases) {
        CNS2Node received;
        bool newSession = false;
        ASSERT_EQ(NS2ParsePacket(received, c.packet, newSession), NS2PacketError::None) << c.what;
        EXPECT_EQ(received.GetNodeType(), 0x3041) << c.what;
        EXPECT_EQ(received.GetIpAddress(), 0x0A010203u) << c.what;
        EXPECT_EQ(received.GetSessionId(), 0x11223344u) << c.what;
        EXPECT_EQ(received.GetReportInterval(), 1500u) << c.what;
        EXPECT_EQ(received.GetStatusWord(), 0x00028402u) << c.what;
        // Only the long form carries a name; the short forms leave it empty whatever their form
        // byte or padding.
        EXPECT_EQ(received.GetName(), c.longForm ? "Tessaly" : "") << c.what;
        EXPECT_TRUE(newSession) << c.what;  // a new record: the session changed from 0
    }
}

}  // namespace
