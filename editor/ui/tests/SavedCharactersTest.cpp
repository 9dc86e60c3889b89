// Every character a technician types or pastes into a text cell comes back from the saved file
// as it went in, and the file stays one any XML reader takes: read as raw bytes, with pugixml
// and, where installed, with xmllint and Python's XML reader. A character no XML 1.0 file can
// hold in any form (a control character such as U+0001, U+FFFE) is refused where it is pasted,
// with a word saying why, and the cell keeps its value. A file in windows-1252 opens with its
// letters and is saved in windows-1252, its declaration true of its bytes. A named pipe picked
// in the Open dialog is refused at once instead of holding the window.
#include <sys/stat.h>

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "editor/document/tests/WireForms.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/MessageBox.h"

namespace tessaly::test {
namespace saved_characters {

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool HaveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether xmllint takes the file (true when it is not installed).
bool XmllintTakes(const std::filesystem::path& file) {
    return !HaveProgram("xmllint") ||
           std::system(("xmllint --noout '" + file.string() + "' 2>/dev/null").c_str()) == 0;
}

// The text of the elements named `name`, in document order, as Python's XML reader gives it, in
// UTF-8 and hexadecimal, one a line; nullopt when Python is not installed, "refused" when it
// does not take the file.
std::optional<std::string> PythonTexts(const std::filesystem::path& file, const char* name) {
    if (!HaveProgram("python3"))
        return std::nullopt;
    const std::string command =
        "python3 -c \"import sys, xml.etree.ElementTree as E\n"
        "for e in E.parse(sys.argv[1]).iter(sys.argv[2]): print((e.text or '').encode().hex())\" "
        "'" +
        file.string() + "' " + name + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, got);
    return ::pclose(pipe) == 0 ? out : "refused";
}

class SavedCharacters : public TessalyFixture {
protected:
    ROWCOL NameColumn() {
        const CTessalyView::ColumnEntry* entry = View().EntryForPath(".Node_Properties.Name");
        EXPECT_NE(entry, nullptr);
        return entry ? entry->column : 0;
    }
    std::vector<fw::MessageBoxRequest> Pick(unsigned command, std::vector<int> answers = {}) {
        fw::ScopedMessageBoxAnswers told(std::move(answers));
        PickMenu(command);
        QApplication::processEvents();
        return told.asked;
    }
};

// Each case is a node of its own: the start of its name typed into the name cell, which opens
// the cell's edit, the rest pasted into that edit, and Enter. The name's edit holds one line: a
// pasted line break comes in as the edit makes it, and the file gives back what the window
// showed, one line (a line break within a value reaches the document from nodes, see the
// network tests).
TEST_F(SavedCharacters, WhatIsTypedAndPastedIntoANameComesBackFromTheSavedFile) {
    const struct {
        std::string what;
        std::string typed, pasted;
        std::string saved;  // what readers of the saved file get; "" when refused, "=" as shown
    } cases[] = {
        {"CR LF", "A", "\r\nB", "="},
        {"a lone CR", "A", "\rB", "="},
        {"a lone LF", "A", "\nB", "="},
        {"a tab", "A", "\tB", "A\tB"},
        {"U+0001, refused", "A",
         "\x01"
         "B",
         ""},
        {"U+FFFE, refused", "A",
         "\xEF\xBF\xBE"
         "B",
         ""},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", " \xF0\x9F\x8E\xB5",
         "\xF0\x9F\x98\x80 \xF0\x9F\x8E\xB5"},
        {"]]>", "]", "]> x", "]]> x"},
        {"&#13; as text", "&", "#13;", "&#13;"},
    };
    Start();
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SimNode& node = AddSimNode(static_cast<int>(i) + 2, false);
        AddDocNode(node);
        expected.push_back(cases[i].saved.empty() ? node.identity.name : cases[i].saved);
    }
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const ROWCOL row = RowOfNode(static_cast<int>(i) + 2);
        ClickCell(row, NameColumn());
        fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
        TypeText(cases[i].typed);
        PasteText(cases[i].pasted);
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
        if (cases[i].saved.empty()) {
            ASSERT_FALSE(told.asked.empty());
            EXPECT_NE(told.asked[0].text.find("cannot keep"), std::string::npos)
                << told.asked[0].text;
            // Whatever the edit still holds is thrown away.
            QTest::keyClick(KeyTarget(), Qt::Key_Escape);
            QApplication::processEvents();
        } else {
            EXPECT_TRUE(told.asked.empty()) << told.asked[0].text;
        }
        if (expected[i] == "=") {
            expected[i] = Cell(row, static_cast<int>(NameColumn()));
            EXPECT_EQ(expected[i].find_first_of("\r\n"), std::string::npos) << expected[i];
            EXPECT_TRUE(expected[i].starts_with("A") && expected[i].ends_with("B"));
        }
    }
    const std::filesystem::path path = dir_.Path() / "Typed.wov";
    AnswerFileDialogsWith(path);
    EXPECT_TRUE(Pick(fw::ID_FILE_SAVE_AS).empty());

    const std::string bytes = Bytes(path);
    for (char c : bytes)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n')
            << "a raw control byte " << static_cast<int>(c);
    EXPECT_TRUE(XmllintTakes(path)) << bytes;
    pugi::xml_document file;
    ASSERT_TRUE(file.load_buffer(bytes.data(), bytes.size()));
    std::vector<std::string> names;
    for (pugi::xml_node node : file.child("Network").child("Nodes").children())
        names.push_back(node.child("Node_Properties").child("Name").text().get());
    EXPECT_EQ(names, expected);
    if (const std::optional<std::string> python = PythonTexts(path, "Name")) {
        std::string hex;
        for (const std::string& name : expected) hex += wireforms::Hex(name) + "\n";
        EXPECT_EQ(*python, hex);
    }

    // Opened again, the window shows and the document holds what was typed.
    EXPECT_TRUE(Pick(fw::ID_FILE_OPEN).empty());
    for (size_t i = 0; i < std::size(cases); ++i) {
        xmldom::Node node = View().NodeOfRow(RowOfNode(static_cast<int>(i) + 2));
        EXPECT_EQ(DocText(node, ".Node_Properties.Name"), expected[i]) << cases[i].what;
    }
}

// A name of as many characters as its limit (32) is kept whatever the bytes of its characters:
// the limit counts characters, as the cell's edit does while the user types, not UTF-8 bytes.
TEST_F(SavedCharacters, ANameOfAsManyCharactersAsItsLimitIsKeptWhateverTheirBytes) {
    Start();
    SimNode& node = AddSimNode(2, false);
    AddDocNode(node);
    View().RebuildGrid();
    QApplication::processEvents();
    View().SetFocus();
    std::string typed;
    for (int i = 0; i < 16; ++i) typed += "\xC3\xA9";      // é, two bytes
    for (int i = 0; i < 16; ++i) typed += "\xE2\x82\xAC";  // €, three bytes
    const ROWCOL row = RowOfNode(2);
    ClickCell(row, NameColumn());
    {
        fw::ScopedMessageBoxAnswers told({fw::IDOK});
        TypeText(typed);
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(told.asked.empty()) << told.asked[0].text;
    }
    EXPECT_EQ(DocText(View().NodeOfRow(row), ".Node_Properties.Name"), typed);

    const std::filesystem::path path = dir_.Path() / "Limit.wov";
    AnswerFileDialogsWith(path);
    EXPECT_TRUE(Pick(fw::ID_FILE_SAVE_AS).empty());
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(path.c_str()));
    EXPECT_EQ(std::string(file.child("Network")
                              .child("Nodes")
                              .first_child()
                              .child("Node_Properties")
                              .child("Name")
                              .text()
                              .get()),
              typed);
}

// A configuration in windows-1252 (which pugixml cannot decode: it is checked through the raw
// bytes and Python's reader) shows its letters, and a name typed into it is saved in that set,
// the characters the set lacks as references, the declaration unchanged.
TEST_F(SavedCharacters, AWindows1252FileOpensWithItsLettersAndIsSavedInThatSet) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n";
    const std::filesystem::path path = dir_.Path() / "Western.wov";
    std::ofstream(path, std::ios::binary)
        << declaration
        << "<Network xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><Nodes>"
           "<Kolt_2_Port_Node><Node_Properties class=\"Node\" instance=\"1\">"
           "<Name dt:dt=\"string\" rcc=\"nodeName\" maxlen=\"32\">Caf\xE9 \x80 \x93x\x94</Name>"
           "<Type dt:dt=\"ui2\" rcc=\"nodeType\" edit=\"N\">8582</Type>"
           "<MAC_Address dt:dt=\"string\" ixotype=\"MAC\" edit=\"N\">02:18:00:00:00:02"
           "</MAC_Address>"
           "<Location dt:dt=\"string\" rcc=\"location\" maxlen=\"40\">S\xFC"
           "d</Location>"
           "</Node_Properties></Kolt_2_Port_Node></Nodes><vPorts/></Network>\n";
    Start();
    AnswerFileDialogsWith(path);
    const auto opening = Pick(fw::ID_FILE_OPEN);
    EXPECT_TRUE(opening.empty()) << opening[0].text;
    const ROWCOL row = View().HeaderRows() + 1;
    EXPECT_EQ(Cell(row, static_cast<int>(NameColumn())),
              "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");

    View().SetFocus();
    ClickCell(row, NameColumn());
    const std::string typed = "\xC5\xBD\xC3\xBC \xE2\x98\xBA \xF0\x9F\x98\x80";  // Žü ☺ 😀
    TypeText(typed);
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(Pick(fw::ID_FILE_SAVE).empty());

    const std::string bytes = Bytes(path);
    EXPECT_TRUE(bytes.starts_with(declaration)) << bytes;
    // Ž and ü are in the set (0x8E, 0xFC); the smiley and the emoji are not.
    EXPECT_NE(bytes.find(">\x8E\xFC &#9786; &#128512;</Name>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(">S\xFC"
                         "d</Location>"),
              std::string::npos)
        << bytes;
    EXPECT_TRUE(XmllintTakes(path)) << bytes;
    // pugixml reads the markup (its Latin-1 reading stands in for the set's ASCII half).
    pugi::xml_document file;
    ASSERT_TRUE(
        file.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_latin1));
    EXPECT_TRUE(file.select_node("/Network/Nodes/Kolt_2_Port_Node/Node_Properties/Name"));
    if (const std::optional<std::string> python = PythonTexts(path, "Name")) {
        EXPECT_EQ(*python, wireforms::Hex(typed) + "\n");
    }
}

// A named pipe picked in the Open dialog: the window is told at once that it is no file, and
// keeps its document.
TEST_F(SavedCharacters, APipePickedInTheOpenDialogIsRefusedAtOnce) {
    Start();
    const std::filesystem::path pipe = dir_.Path() / "Show.wov";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    AnswerFileDialogsWith(pipe);
    const auto told = Pick(fw::ID_FILE_OPEN, {fw::IDOK});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find("not a file"), std::string::npos) << told[0].text;
    EXPECT_NE(Frame().ActiveTessalyDocument(), nullptr);
}

}  // namespace saved_characters
}  // namespace tessaly::test
