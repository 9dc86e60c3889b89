/*
 * Tests how the document reads and writes configuration files, using the DocTest fixture with its
 * temporary folder dir_ and error sink sink_. A new document starts empty with 64 vPorts, and its
 * path follows the configured data folder. A save followed by an open reproduces the whole
 * configuration text. A file that is not a configuration, is cut short, cannot be found or cannot
 * be written leaves the document's content, modified flag and path as they were, and reports one
 * error each. FileSizeLimit stands in for a filling disk, so a save that fails half-way can be
 * checked to leave the earlier file whole.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <pugixml.hpp>

#include "editor/document/ConfigData.h"
#include "editor/document/tests/DocTestSupport.h"

using xmldom::Node;
using Kind = xmldom::TypedValue::Kind;

namespace {

using FilesTest = DocTest;

// Before any data folder is configured the path is just "Default"; once Tessaly.ini names a
// DefaultDataDir, OnNewDocument puts "Default" inside that folder.
TEST_F(FilesTest, ANewDocumentStartsFromConfigCfgNamedAfterTheDataFolder) {
    auto doc = NewDocument();
    EXPECT_EQ(doc->GetPathName(), "Default");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetNodeCount(), 0);
    int vPorts = 0;
    // GetNextVPort moves the Node it is given and returns false past the last vPort; starting from
    // an empty Node begins at the first one.
    for (Node vPort; doc->GetNextVPort(vPort);) ++vPorts;
    EXPECT_EQ(vPorts, 64);

    // The instance has to be created from the ini before OnNewDocument runs, so that the new path
    // can use its DefaultDataDir.
    dir_.Write("Tessaly.ini", "[Wov]\nDefaultDataDir=/home/lx/shows\n");
    CConfigData::CreateInstance(dir_ / "Tessaly.ini");
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->GetPathName(), "/home/lx/shows/Default");
}

TEST_F(FilesTest, ASavedConfigurationReadsBackWhole) {
    auto doc = NewDocument();
    // Each name holds characters XML has to escape (<, >, &, "), so the round trip checks that
    // they are escaped on save and read back as typed.
    for (const char* type : {"Kolt_1_Port_Node", "Kolt_4_Port_Node", "Kolt_Video_Node"}) {
        Node node;
        ASSERT_TRUE(doc->AddNode(type, &node));
        ASSERT_TRUE(
            doc->SetNodeText(doc->SkipTextNode(doc->GetProperty(node, ".Node_Properties.Name")),
                             std::string("Truss <") + type + "> & \"FOH\""));
    }
    ASSERT_TRUE(doc->OnSaveDocument(dir_ / "show.wov"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), (dir_ / "show.wov").string());

    // A separate document on the same data folder opens the file, so nothing held in doc's memory
    // can make the comparison pass.
    CTessalyDoc again(IXO_DATA_DIR);
    ASSERT_TRUE(again.OnOpenDocument(dir_ / "show.wov"));
    // Comparing the whole ToText output checks every node, attribute and text at once.
    EXPECT_EQ(again.GetConfigDocument().ToText(), doc->GetConfigDocument().ToText());
    EXPECT_EQ(again.GetNodeCount(), 3);
    EXPECT_FALSE(again.IsModified());
    Node last;
    for (Node node; again.GetNextNode(node);) last = node;
    EXPECT_EQ(TextAt(again, last, ".Node_Properties.Name"), "Truss <Kolt_Video_Node> & \"FOH\"");
    // The saved file keeps the datatype of Type, so it reads back as a UI2 value and not as plain
    // text.
    Node type = again.SkipTextNode(again.GetProperty(last, ".Node_Properties.Type"));
    EXPECT_EQ(type.GetTypedValue().value.kind, Kind::UI2);
    EXPECT_TRUE(sink_.Errors().empty());
}

TEST_F(FilesTest, AFileThatIsNoConfigurationLeavesTheDocumentAsItWas) {
    auto doc = NewDocument();
    ASSERT_TRUE(doc->AddNode("Kolt_2_Port_Node"));
    ASSERT_TRUE(doc->OnSaveDocument(dir_ / "show.wov"));
    // The second node is added after the save, so the document is modified and differs from
    // show.wov. A failed open that fell back to the file would show up as a node count of 1.
    ASSERT_TRUE(doc->AddNode("Kolt_2_Port_Node"));
    std::string before = doc->GetConfigDocument().ToText();

    // Each entry fails for its own reason: a template, plain text, XML cut off mid-element, a
    // Network without Nodes, and a file that does not exist. The error checks below rely on this
    // order.
    const std::filesystem::path bad[] = {
        std::filesystem::path(IXO_DATA_DIR) / "template.cfg",  // XML, but a template
        dir_.Write("notes.wov", "Rig notes: truss 2 is short a cable\n"),
        dir_.Write("cut.wov", "<Network><Nodes><Kolt_2_Port_Node>"),
        dir_.Write("bare.wov", "<Network><vPorts/></Network>"),
        dir_ / "missing.wov",
    };
    for (const auto& path : bad) {
        EXPECT_FALSE(doc->OnOpenDocument(path)) << path;
        EXPECT_EQ(doc->GetConfigDocument().ToText(), before);
        EXPECT_EQ(doc->GetNodeCount(), 2);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetPathName(), (dir_ / "show.wov").string());
    }
    // Each failed open adds exactly one error, so the sink holds five messages indexed like bad.
    ASSERT_EQ(sink_.Errors().size(), std::size(bad));
    EXPECT_NE(sink_.Errors()[0].find("not a network configuration"), std::string::npos);
    // The parse error for the cut file names the line where it failed.
    EXPECT_NE(sink_.Errors()[2].find("line 1"), std::string::npos) << sink_.Errors()[2];
    EXPECT_NE(sink_.Errors()[3].find("no \"Nodes\""), std::string::npos);
    EXPECT_NE(sink_.Errors()[4].find("missing.wov"), std::string::npos);

    // A failed save leaves the document modified and the earlier file as it was.
    std::string saved = dir_.Read("show.wov");
    // The folder "gone" does not exist under dir_, so the file cannot be created.
    EXPECT_FALSE(doc->OnSaveDocument(dir_ / "gone" / "show.wov"));
    EXPECT_TRUE(doc->IsModified());
    // The earlier file still holds exactly what the first save wrote.
    EXPECT_EQ(dir_.Read("show.wov"), saved);
    EXPECT_NE(sink_.Errors().back().find("could not be saved"), std::string::npos);
}

// Files of this process may grow to `bytes` and no further, as on a disk that fills: a write
// past the limit fails (EFBIG) instead of ending the process.
class FileSizeLimit {
public:
    // The old limit and the old SIGXFSZ handler are kept for the destructor. SIGXFSZ is ignored
    // before the limit is lowered, because a write past RLIMIT_FSIZE would otherwise end the
    // process. Only the soft limit rlim_cur changes; the hard limit stays as it was.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored first and the handler after it, so the default SIGXFSZ action never
    // returns while the lowered limit is still in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    // Copying is deleted because two objects would each restore the same saved state.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The limit in force before construction, put back by the destructor.
    rlimit before_{};
    // The SIGXFSZ handler that std::signal returned, put back by the destructor.
    void (*signal_)(int) = nullptr;
};

// A save over the show's file that runs out of room half-way: the user is told, the document
// stays modified, and the file holds the show as it was last saved, every node of it.
TEST_F(FilesTest, ASaveThatRunsOutOfRoomHalfWayLeavesTheEarlierFileWhole) {
    auto doc = NewDocument();
    // Sets the text of the node's Name property and reports whether SetNodeText succeeded.
    auto rename = [&](Node node, const std::string& name) {
        return doc->SetNodeText(doc->SkipTextNode(doc->GetProperty(node, ".Node_Properties.Name")),
                                name);
    };
    for (int i = 0; i < 3; ++i) {
        Node node;
        ASSERT_TRUE(doc->AddNode("Kolt_4_Port_Node", &node));
        ASSERT_TRUE(rename(node, "Truss " + std::to_string(i + 1)));
    }
    const auto path = dir_ / "show.wov";
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // The exact bytes of the first save, compared after the failed one.
    const std::string saved = dir_.Read("show.wov");

    Node first;
    ASSERT_TRUE(doc->GetNextNode(first));
    ASSERT_TRUE(rename(first, "Upstage truss"));
    // Three more nodes make the new file larger than the earlier one by more than the 100 spare
    // bytes the limit allows.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(doc->AddNode("Kolt_4_Port_Node"));
    {
        // Room for the earlier file, not for three nodes more: the new one is cut short.
        FileSizeLimit limit(saved.size() + 100);
        // The limit is lifted at the closing brace, before the checks and the later save.
        EXPECT_FALSE(doc->OnSaveDocument(path));
    }
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(sink_.Errors().empty());
    EXPECT_NE(sink_.Errors().back().find("could not be saved"), std::string::npos)
        << sink_.Errors().back();

    const std::string bytes = dir_.Read("show.wov");
    // The file is unchanged byte for byte, and it still parses with all three original names.
    EXPECT_EQ(bytes, saved);
    pugi::xml_document file;
    ASSERT_TRUE(file.load_buffer(bytes.data(), bytes.size()));
    std::vector<std::string> names;
    for (pugi::xml_node node : file.child("Network").child("Nodes").children())
        names.push_back(node.child("Node_Properties").child("Name").text().get());
    EXPECT_EQ(names, (std::vector<std::string>{"Truss 1", "Truss 2", "Truss 3"}));
    // Nothing of the cut file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);

    // With room again the same save goes through, every node in the file.
    ASSERT_TRUE(doc->OnSaveDocument(path));
    const std::string after = dir_.Read("show.wov");
    ASSERT_TRUE(file.load_buffer(after.data(), after.size()));
    // Six nodes: the three from the first save and the three added since.
    EXPECT_EQ(std::distance(file.child("Network").child("Nodes").children().begin(),
                            file.child("Network").child("Nodes").children().end()),
              6);
    // The first node carries the rename made after the first save.
    EXPECT_STREQ(file.child("Network")
                     .child("Nodes")
                     .first_child()
                     .child("Node_Properties")
                     .child("Name")
                     .text()
                     .get(),
                 "Upstage truss");
}

// As written by the editor's Windows ancestor: CR LF, tabs, the datatypes prefix
// declared on the root, typed values on each property.
constexpr const char* kHandWritten =
    "<?xml version=\"1.0\"?>\r\n"
    "<Network xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">\r\n"
    "\t<Nodes>\r\n"
    "\t\t<Kolt_2_Port_Node>\r\n"
    "\t\t\t<Online_IP dt:dt=\"string\" ixotype=\"IPv4\" edit=\"N\">000.000.000.000</Online_IP>\r\n"
    "\t\t\t<Node_Properties class=\"Node\" instance=\"1\">\r\n"
    "\t\t\t\t<Name dt:dt=\"string\" rcc=\"nodeName\">Balcony rail</Name>\r\n"
    "\t\t\t\t<Type dt:dt=\"ui2\" rcc=\"nodeType\" edit=\"N\">8450</Type>\r\n"
    "\t\t\t\t<MAC_Address dt:dt=\"string\" ixotype=\"MAC\">00:0e:a1:00:12:34</MAC_Address>\r\n"
    "\t\t\t\t<IP_Address dt:dt=\"string\" ixotype=\"IPv4\">010.000.001.020</IP_Address>\r\n"
    "\t\t\t\t<Status_Interval dt:dt=\"ui4\" ixotype=\"time_ms\">2500</Status_Interval>\r\n"
    "\t\t\t</Node_Properties>\r\n"
    "\t\t\t<DMX_Port_Properties class=\"DMXPort\" instance=\"1\">\r\n"
    "\t\t\t\t<Port dt:dt=\"ui1\">1</Port>\r\n"
    "\t\t\t\t<Enabled dt:dt=\"boolean\" rcc=\"isPortEnabled\">1</Enabled>\r\n"
    "\t\t\t\t<DMX_Input_Port_Properties class=\"DMXInputPort\">\r\n"
    "\t\t\t\t\t<HLL_Time dt:dt=\"ui4\" ixotype=\"time_ms\">10000</HLL_Time>\r\n"
    "\t\t\t\t\t<Port_Priority dt:dt=\"ui1\">100</Port_Priority>\r\n"
    "\t\t\t\t</DMX_Input_Port_Properties>\r\n"
    "\t\t\t</DMX_Port_Properties>\r\n"
    "\t\t</Kolt_2_Port_Node>\r\n"
    "\t</Nodes>\r\n"
    "\t<vPorts/>\r\n"
    "</Network>\r\n";

// Opens the CR LF, tab-indented file whose properties carry dt:dt types.
TEST_F(FilesTest, AHandWrittenTypedConfigurationLoadsWithItsTypes) {
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(dir_.Write("old.wov", kHandWritten)));
    Node node;
    ASSERT_TRUE(doc->GetNextNode(node));
    // The whitespace between elements is dropped on load, so the node's first child is an element
    // and not a text.
    EXPECT_EQ(node.FirstChild().Name(), "Online_IP");  // the indentation is gone

    struct Expect {
        const char* path;
        Kind kind;
        PropertyType type;
    };
    // The property type can be narrower than the value kind: MAC_Address holds Text but is
    // PROPERTY_MAC, and the UI4 intervals are PROPERTY_TIME_MS.
    const Expect expects[] = {
        {".Node_Properties.Name", Kind::Text, PROPERTY_STRING},
        {".Node_Properties.Type", Kind::UI2, PROPERTY_UI2},
        {".Node_Properties.MAC_Address", Kind::Text, PROPERTY_MAC},
        {".Node_Properties.Status_Interval", Kind::UI4, PROPERTY_TIME_MS},
        {".DMX_Port_Properties.Port", Kind::UI1, PROPERTY_UI1},
        {".DMX_Port_Properties.Enabled", Kind::Boolean, PROPERTY_BOOLEAN},
        {".DMX_Port_Properties.DMX_Input_Port_Properties.HLL_Time", Kind::UI4, PROPERTY_TIME_MS},
    };
    for (const Expect& e : expects) {
        Node text = doc->GetProperty(node, e.path);
        // GetProperty ends on the element's "#text" child; SkipTextNode steps up to the element
        // that holds the typed value.
        ASSERT_EQ(text.Name(), "#text") << e.path;
        EXPECT_EQ(doc->SkipTextNode(text).GetTypedValue().value.kind, e.kind) << e.path;
        PropertyType type = PROPERTY_NONE;
        doc->GetPropertyType(text, type);
        EXPECT_EQ(type, e.type) << e.path;
    }
    int32_t type = 0;
    EXPECT_TRUE(doc->GetNodeType(node, type));
    EXPECT_EQ(type, 8450);
    VavMacAddress mac;
    uint32_t ip = 0;
    ASSERT_TRUE(doc->GetNodeAddress(node, mac, ip));
    EXPECT_EQ(mac, VavMacAddress("00:0e:a1:00:12:34"));
    EXPECT_EQ(ip, 0x0A000114u);
}

// A file made by another tool may write part of a text as a section of character data: the
// property element's text and typed value are all of it, as the DOM gives them (what is sent to
// the node). A path read stops at the element's first text node, as the DOM's walk does.
TEST_F(FilesTest, ATextWrittenPartlyAsCharacterDataReadsWhole) {
    auto doc = NewDocument();
    // The Name text comes in three pieces: "Truss " as text, "<left> & " as a CDATA section, then
    // "FOH" as text again.
    ASSERT_TRUE(doc->OnOpenDocument(
        dir_.Write("other.wov",
                   "<?xml version=\"1.0\"?>\n"
                   "<Network xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><Nodes>"
                   "<Kolt_2_Port_Node><Node_Properties class=\"Node\" instance=\"1\">"
                   "<Name dt:dt=\"string\" rcc=\"nodeName\">Truss <![CDATA[<left> & ]]>FOH</Name>"
                   "<Type dt:dt=\"ui2\">8582</Type></Node_Properties></Kolt_2_Port_Node></Nodes>"
                   "<vPorts/></Network>\n")));
    Node node;
    ASSERT_TRUE(doc->GetNextNode(node));
    Node element = doc->SkipTextNode(doc->GetProperty(node, ".Node_Properties.Name"));
    std::string text;
    ASSERT_TRUE(doc->GetNodeText(element, text));
    // GetNodeText joins all three pieces, with the CDATA's < and & kept as plain characters.
    EXPECT_EQ(text, "Truss <left> & FOH");
    EXPECT_EQ(element.GetTypedValue().value.text, "Truss <left> & FOH");
}

}  // namespace
