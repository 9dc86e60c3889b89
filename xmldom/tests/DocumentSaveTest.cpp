// What a save puts in the file, read back by pugixml or as raw bytes: a large configuration in
// its order, characters no reader takes, and files that name their windows-1252 set as other
// tools spell it.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <string>

#include "testsupport/TempDir.h"
#include "xmldom/Document.h"

namespace xmldom {
namespace {

// A show of many nodes of two kinds, a small one first and then ones with many ports, as a
// rig of dimmer racks and four-port nodes reads: the save writes the nodes on several threads
// and hands each thread's part to the file as it stands, the small parts gathered first. The
// file holds every node, once, in the document's order.
TEST(DocumentSaveTest, AWideConfigurationOfSmallAndLargeNodesIsSavedInItsOrder) {
    constexpr int kSmall = 600, kLarge = 600, kPorts = 48;
    std::string text = "<?xml version=\"1.0\"?>\n<Network><Nodes>";
    for (int i = 0; i < kSmall + kLarge; ++i) {
        text += "<Node><Name>node " + std::to_string(i) + "</Name>";
        for (int p = 0; i >= kSmall && p < kPorts; ++p)
            text += "<DMX_Port_Properties><Port>" + std::to_string(p) +
                    "</Port><Enabled>1</Enabled><EDMX_Start>" + std::to_string(i * 100 + p) +
                    "</EDMX_Start><EDMX_Channels>512</EDMX_Channels><vPort>3</vPort>"
                    "</DMX_Port_Properties>";
        text += "</Node>";
    }
    text += "</Nodes><vPorts><vPort><vPort_ID>3</vPort_ID></vPort></vPorts></Network>\n";
    ixo::testsupport::TempDir dir;
    Document doc;
    ASSERT_TRUE(doc.LoadText(text));
    ASSERT_TRUE(doc.Save(dir / "rig.wov"));

    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((dir / "rig.wov").c_str()));
    const pugi::xml_node network = file.child("Network");
    int i = 0;
    for (pugi::xml_node node : network.child("Nodes").children()) {
        ASSERT_EQ(std::string(node.child_value("Name")), "node " + std::to_string(i));
        const int ports =
            static_cast<int>(std::distance(node.children().begin(), node.children().end())) - 1;
        ASSERT_EQ(ports, i >= kSmall ? kPorts : 0) << i;
        if (i >= kSmall) {
            ASSERT_EQ(std::string(node.last_child().child_value("EDMX_Start")),
                      std::to_string(i * 100 + kPorts - 1));
        }
        ++i;
    }
    EXPECT_EQ(i, kSmall + kLarge);
    EXPECT_EQ(std::string(network.child("vPorts").child("vPort").child_value("vPort_ID")), "3");
}

// A text pasted from another program may bring a control character (a vertical tab, a form
// feed): no XML 1.0 file can hold one, as a character or as a reference, so it is left out and
// the rest of the value kept, wherever in a document of any size it stands.
TEST(DocumentSaveTest, AControlCharacterAnywhereInALargeDocumentIsLeftOut) {
    ixo::testsupport::TempDir dir;
    for (const char control : {'\x01', '\x0B', '\x0C', '\x1F'}) {
        SCOPED_TRACE(static_cast<int>(control));
        std::string text = "<?xml version=\"1.0\"?>\n<Network><Nodes>";
        for (int i = 0; i < 300; ++i)
            text += "<Node n=\"" + std::to_string(i) + "\"><Name>node " + std::to_string(i) +
                    "</Name></Node>";
        text += "</Nodes></Network>";
        Document doc;
        ASSERT_TRUE(doc.LoadText(text));
        Node node = doc.DocumentElement().ChildElement("Nodes").FirstChildElement();
        for (int i = 0; i < 150; ++i) node = node.NextSiblingElement();
        ASSERT_TRUE(node.ChildElement("Name").SetText(std::string("Truss") + control + "Left"));
        ASSERT_TRUE(node.SetAttribute("n", std::string("A") + control + "B"));
        ASSERT_TRUE(doc.Save(dir / "pasted.wov"));

        const std::string bytes = dir.Read("pasted.wov");
        EXPECT_EQ(bytes.find("&#"), std::string::npos);
        if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
            EXPECT_EQ(std::system(("xmllint --noout " + (dir / "pasted.wov").string()).c_str()), 0);
        }
        pugi::xml_document file;
        ASSERT_TRUE(file.load_buffer(bytes.data(), bytes.size()));
        pugi::xml_node read = file.child("Network").child("Nodes").first_child();
        for (int i = 0; i < 150; ++i) read = read.next_sibling();
        EXPECT_EQ(std::string(read.child_value("Name")), "TrussLeft");
        EXPECT_EQ(std::string(read.attribute("n").value()), "AB");
    }
}

// Tools write the name of the windows-1252 set in more than one way; the file is read in that
// set whichever way it is spelt, and written back in it byte for byte (the declaration's quotes
// as the writer puts them).
TEST(DocumentSaveTest, AWindows1252FileIsReadInItsSetHoweverItsNameIsSpelt) {
    ixo::testsupport::TempDir dir;
    const std::string body = "<a>Caf\xE9 \x80 5</a>\n";
    for (const char* name : {"Windows-1252", "WINDOWS-1252", "CP1252", "windows-1252"}) {
        SCOPED_TRACE(name);
        for (const char quote : {'"', '\''}) {
            const std::string file = std::string("<?xml version=\"1.0\" encoding=") + quote + name +
                                     quote + "?>\n" + body;
            Document doc;
            ASSERT_TRUE(doc.Load(dir.Write("w.xml", file)));
            // U+00E9 and the euro sign U+20AC, in UTF-8 as the document holds its text.
            EXPECT_EQ(doc.DocumentElement().Text(), "Caf\xC3\xA9 \xE2\x82\xAC 5");
            ASSERT_TRUE(doc.Save(dir / "w.xml"));
            EXPECT_EQ(dir.Read("w.xml"),
                      std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?>\n" + body);
        }
    }
}

}  // namespace
}  // namespace xmldom
