// A node's text goes through Get Config, File > Save, File > Open and Send Config and reaches the
// node as it left it, every character of it, and the saved file is one any XML reader takes: a
// nodesim process in a test host, with a Travex of its own, over real sockets.
//
// The node's side is its own store as bytes (a text's wire form: u32 byte count with the NUL,
// the bytes, the NUL); the document's side the saved file, read as raw bytes, with pugixml and,
// where it is installed, with xmllint. Expected texts are written out here by hand.
//
// What the texts hold:
// - Carriage return, CR LF, line feed and tab must come back as they went: a reader turns a raw
//   CR (and CR LF) in text into a line feed, so the file holds it as the reference "&#13;".
// - A node's text is bytes; what this editor sends is UTF-8, what a Windows PC sent is in its
//   code page, windows-1252, and a node may cut a text inside a character. Valid UTF-8 is read
//   as UTF-8 and every other byte as windows-1252, and what goes back is UTF-8.
// - A control character such as U+0001, and U+FFFE, cannot be in an XML 1.0 file in any form:
//   the document has no way to keep them. They are left out, with a warning naming the
//   property and the node, and the node gets the text back without them: here the editor
//   departs from storing the node's value as it came (the file would otherwise be one that
//   most XML readers refuse whole).
// - A text longer than the document can hold is refused: the read of that node fails and the
//   user is asked, as for any property that could not be read, and told why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "editor/document/ErrorHandler.h"
#include "editor/document/KoltInterface.h"
#include "editor/document/NodeStatus2.h"
#include "editor/document/TessalyDoc.h"
#include "editor/document/tests/EditorOverTravex.h"
#include "editor/document/tests/RecordingFrame.h"
#include "editor/document/tests/WireForms.h"
#include "os/Paths.h"
#include "testsupport/NetHosts.h"
#include "testsupport/SimulatedNode.h"
#include "testsupport/TravexTestEnv.h"

namespace {

namespace fs = std::filesystem;
using ixo::testsupport::NetHosts;
using ixo::testsupport::SimulatedNode;
using ixo::testsupport::TravexTestEnv;
using namespace wireforms;

// A text property of an eight-port node: its element's path below the node (the port-th
// "DMX_Port_Properties" from 1, or the node's own "Node_Properties" for 0) and its IOM names.
struct TextProperty {
    int port;
    const char* element;
    const char* cls;
    const char* name;
};

const TextProperty kTexts[] = {
    {0, "Name", "Node", "nodeName"},         {0, "Location", "Node", "location"},
    {1, "Port_Name", "DMXPort", "portName"}, {2, "Port_Name", "DMXPort", "portName"},
    {3, "Port_Name", "DMXPort", "portName"}, {4, "Port_Name", "DMXPort", "portName"},
    {5, "Port_Name", "DMXPort", "portName"}, {6, "Port_Name", "DMXPort", "portName"},
    {7, "Port_Name", "DMXPort", "portName"}, {8, "Port_Name", "DMXPort", "portName"},
};

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The property's element in a file read with pugixml (the first node's).
pugi::xml_node SavedElement(const pugi::xml_document& file, const TextProperty& p) {
    pugi::xml_node node = file.child("Network").child("Nodes").first_child();
    if (p.port == 0)
        return node.child("Node_Properties").child(p.element);
    pugi::xml_node port = node.child("DMX_Port_Properties");
    for (int i = 1; i < p.port; ++i) port = port.next_sibling("DMX_Port_Properties");
    return port.child(p.element);
}

// Whether xmllint, a second reader, takes the file; true when it is not installed.
bool SecondReaderTakes(const fs::path& file) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        return true;
    return std::system(("xmllint --noout '" + file.string() + "' 2>/dev/null").c_str()) == 0;
}

class NodeTextCharacters : public EditorAndOneNodeTest {
protected:
    void SetUp() override { StartEditor("nodetext", "[Network]\nRCCTimeout=10\n"); }

    // An eight-port node in host 0 whose store begins with these texts, on line, and a
    // document node bound to it.
    xmldom::Node StartBoundNode(const std::vector<std::string>& texts) {
        std::string state;
        for (size_t i = 0; i < texts.size(); ++i) {
            const TextProperty& p = kTexts[i];
            state += std::string(p.cls) + " " + std::to_string(p.port > 0 ? p.port : 1) + " " +
                     p.name + " " + Str(texts[i]) + "\n";
        }
        const fs::path stateFile = dir_ / "node.state";
        std::ofstream(stateFile) << state;
        mac_ = VavMacAddress(hosts_->Mac(0).c_str());
        node_ = std::make_unique<SimulatedNode>(
            *hosts_, 0, "textnode",
            std::vector<std::string>{"--type", "8584", "--interval", "500", "--state",
                                     stateFile.string()});
        EXPECT_TRUE(node_->Ready());
        EXPECT_TRUE(CKoltInterface::GetInstance()->Connect());
        EXPECT_TRUE(editor_.frame.Await(
            [&] { return CKoltInterface::GetInstance()->IsNodeOnline(mac_); }, 8000));
        xmldom::Node added;
        EXPECT_TRUE(editor_.doc->AddNode("Kolt_8_Port_Node", &added));
        EXPECT_TRUE(editor_.doc->SetNodeAddress(added, mac_, 0xC6120002u));  // 198.18.0.2
        return added;
    }

    std::string NodeValue(const TextProperty& p) {
        return node_->Value(p.cls, p.port > 0 ? p.port : 1, p.name);
    }

    VavMacAddress mac_;
};

TEST_F(NodeTextCharacters, GetSaveOpenAndSendGiveTheNodeBackWhatItHeld) {
    const struct {
        std::string what;
        std::string node;   // the node's bytes before the read
        std::string saved;  // the value a reader of the saved file gets, UTF-8
        std::string back;   // the node's bytes after the send
    } cases[] = {
        {"CR LF", "A\r\nB", "A\r\nB", "A\r\nB"},
        {"a lone CR", "A\rB", "A\rB", "A\rB"},
        {"a lone LF", "A\nB", "A\nB", "A\nB"},
        {"a tab", "A\tB", "A\tB", "A\tB"},
        {"U+0001, left out",
         "A\x01"
         "B",
         "AB", "AB"},
        {"U+FFFE, left out",
         "A\xEF\xBF\xBE"
         "B",
         "AB", "AB"},
        {"four-byte UTF-8, ]]> and &#13; as text", "\xF0\x9F\x98\x80 ]]> &#13;",
         "\xF0\x9F\x98\x80 ]]> &#13;", "\xF0\x9F\x98\x80 ]]> &#13;"},
        {"windows-1252", "Caf\xE9 \x80 \x81", "Caf\xC3\xA9 \xE2\x82\xAC \xC2\x81",
         "Caf\xC3\xA9 \xE2\x82\xAC \xC2\x81"},
        {"UTF-8 cut inside a character",
         "Stra\xC3\x9F"
         "e \xC3",
         "Stra\xC3\x9F"
         "e \xC3\x83",
         "Stra\xC3\x9F"
         "e \xC3\x83"},
        {"UTF-8 beside a byte that is not", "\xC3\xA9\xE9", "\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
    };
    std::vector<std::string> texts;
    for (const auto& c : cases) texts.push_back(c.node);
    xmldom::Node node = StartBoundNode(texts);
    CTessalyDoc& doc = *editor_.doc;

    ASSERT_TRUE(doc.GetConfig(node));
    EXPECT_TRUE(editor_.sink.Questions().empty());
    // Each text that lost a character was named in a warning.
    int warned = 0;
    for (const std::string& text : editor_.sink.MessageTexts())
        warned += text.find("left out") != std::string::npos;
    EXPECT_EQ(warned, 2);

    const fs::path saved = dir_ / "read.wov";
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    const std::string bytes = FileBytes(saved);
    // Not one raw CR (a reader would make it a line feed) nor other control byte but tab and
    // line feed; the second reader checks the rest (UTF-8 throughout, no reference to a
    // character XML 1.0 forbids).
    for (char c : bytes)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n')
            << static_cast<int>(c);
    EXPECT_EQ(bytes.find("&#01;"), std::string::npos);
    EXPECT_TRUE(SecondReaderTakes(saved)) << bytes;
    pugi::xml_document file;
    ASSERT_TRUE(file.load_buffer(bytes.data(), bytes.size()));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(SavedElement(file, kTexts[i]).text().get(), cases[i].saved) << cases[i].what;

    ASSERT_TRUE(doc.OnOpenDocument(saved));
    xmldom::Node opened;
    ASSERT_TRUE(doc.GetNextNode(opened));
    ASSERT_TRUE(doc.SendConfig(opened));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(NodeValue(kTexts[i]), Str(cases[i].back)) << cases[i].what;
}

// A text one character longer than the document holds: the read fails and says so (the user
// is asked Abort, Retry or Ignore, and told why), and Get Config does not report success.
TEST_F(NodeTextCharacters, ATextTooLongForTheDocumentFailsTheRead) {
    const std::string tooLong(CTessalyDoc::kMaxTextLength + 1, 'x');
    xmldom::Node node = StartBoundNode({"Kept", tooLong});
    CTessalyDoc& doc = *editor_.doc;
    editor_.sink.SetDefaultAnswer(ANSWER_IGNORE);

    EXPECT_FALSE(doc.GetConfig(node));
    ASSERT_EQ(editor_.sink.Questions().size(), 1u);
    EXPECT_NE(editor_.sink.Questions()[0].find("Not all of the properties"), std::string::npos);
    ASSERT_FALSE(editor_.sink.Errors().empty());
    EXPECT_NE(editor_.sink.Errors()[0].find("too long"), std::string::npos);
    std::string location = "(none)";
    doc.GetNodeValue(doc.GetProperty(node, ".Node_Properties.Location"), location);
    EXPECT_EQ(location, "");
    std::string name;
    doc.GetNodeValue(doc.GetProperty(node, ".Node_Properties.Name"), name);
    EXPECT_EQ(name, "Kept");
}

}  // namespace
