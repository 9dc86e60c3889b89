// A configuration that another version, another tool or a hand wrote keeps through File > Open
// and File > Save whatever it holds: what Tessaly does not know (elements, attributes, comments,
// processing instructions, a document type), every character however it is written (references,
// letters beyond the basic plane, Latin-1 and UTF-16 files, a byte-order mark, CRLF line ends),
// empty and very long values, and the order of attributes, nodes and ports. With one name typed
// into the grid, the saved file differs from the opened one by that name alone. Both files are
// read with pugixml.
//
// A save or an open that cannot complete tells the user and loses nothing: the file on disk is
// the one that was there, the window keeps what it showed, and the changes stay to be asked
// about on Exit.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QString>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "editor/ui/tests/TessalyFixture.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/MessageBox.h"

namespace tessaly::test {
namespace {

// One node and one vPort, as Tessaly's own files hold them; the cases fill in the marks.
constexpr const char* kBase =
    "{decl}<Network xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"{rootattrs}>{eol}"
    "  <Nodes>{eol}"
    "    <Kolt_2_Port_Node{nodeattrs}>{eol}"
    "      <Online_IP dt:dt=\"string\" ixotype=\"IPv4\" edit=\"N\" merge=\"Y\">000.000.000.000"
    "</Online_IP>{eol}"
    "{beforeprops}"
    "      <Node_Properties class=\"Node\" instance=\"1\">{eol}"
    "        <Name dt:dt=\"string\" rcc=\"nodeName\" merge=\"Y\" maxlen=\"32\"{nameattrs}>{name}"
    "</Name>{eol}"
    "        <Type dt:dt=\"ui2\" rcc=\"nodeType\" edit=\"N\" merge=\"Y\" enum=\"NodeTypes\">8582"
    "</Type>{eol}"
    "        <MAC_Address dt:dt=\"string\" ixotype=\"MAC\" edit=\"N\" merge=\"Y\">"
    "02:18:00:00:00:02</MAC_Address>{eol}"
    "        {location}{eol}"
    "{inprops}"
    "      </Node_Properties>{eol}"
    "      <DMX_Port_Properties class=\"DMXPort\" instance=\"1\">{eol}"
    "        <Port dt:dt=\"ui1\" edit=\"N\">1</Port>{eol}"
    "        <Port_Name dt:dt=\"string\" rcc=\"portName\" maxlen=\"24\">Truss</Port_Name>{eol}"
    "      </DMX_Port_Properties>{eol}"
    "    </Kolt_2_Port_Node>{eol}"
    "  </Nodes>{eol}"
    "  <vPorts>{eol}"
    "    <vPort><vPort_ID dt:dt=\"ui4\">1</vPort_ID><EDMX_Start dt:dt=\"ui2\">1</EDMX_Start>"
    "</vPort>{eol}"
    "  </vPorts>{eol}"
    "{tail}"
    "</Network>{eol}"
    "{after}";

struct Marks {
    std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::string rootattrs, nodeattrs, beforeprops, inprops, tail, after;
    std::string name = "Stage left";
    std::string nameattrs;
    std::string location =
        "<Location dt:dt=\"string\" rcc=\"location\" maxlen=\"40\">FOH</Location>";
    std::string eol = "\n";
};

std::string Fill(const Marks& m) {
    std::string text = kBase;
    const std::pair<const char*, const std::string*> marks[] = {
        {"{decl}", &m.decl},           {"{rootattrs}", &m.rootattrs},
        {"{nodeattrs}", &m.nodeattrs}, {"{beforeprops}", &m.beforeprops},
        {"{inprops}", &m.inprops},     {"{tail}", &m.tail},
        {"{after}", &m.after},         {"{name}", &m.name},
        {"{nameattrs}", &m.nameattrs}, {"{location}", &m.location}};
    for (const auto& [mark, value] : marks)
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, std::string_view(mark).size(), *value);
    // Line ends last: the marks may hold some of their own.
    for (size_t at = 0; (at = text.find("{eol}", at)) != std::string::npos; at += m.eol.size())
        text.replace(at, 5, m.eol);
    return text;
}

std::string Latin1(const std::string& utf8) {
    const QByteArray bytes = QString::fromStdString(utf8).toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string Utf16LeWithMark(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (QChar c : QString::fromStdString(utf8)) {
        const char16_t unit = c.unicode();
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

constexpr unsigned kReadAll =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

// What a reader finds in the file: every node but the declaration and the indentation (text of
// blanks between elements), one line each: depth, kind, name, value and attributes in order.
std::vector<std::string> Reading(const pugi::xml_document& doc) {
    std::vector<std::string> lines;
    std::function<void(pugi::xml_node, int)> walk = [&](pugi::xml_node parent, int depth) {
        for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_declaration)
                continue;
            std::string line = std::to_string(depth) + " " + std::to_string(n.type()) + " <" +
                               n.name() + "> [" + n.value() + "]";
            for (pugi::xml_attribute a : n.attributes())
                line += std::string(" ") + a.name() + "=[" + a.value() + "]";
            lines.push_back(line);
            walk(n, depth + 1);
        }
    };
    walk(doc, 0);
    return lines;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ConfigurationFiles : public TessalyFixture {
protected:
    ROWCOL NameColumn() {
        const CTessalyView::ColumnEntry* entry = View().EntryForPath(".Node_Properties.Name");
        EXPECT_NE(entry, nullptr);
        return entry ? entry->column : 0;
    }
    ROWCOL FirstNodeRow() { return View().HeaderRows() + 1; }

    // File > Open with the dialog answered `path`; every message box answered in turn.
    std::vector<fw::MessageBoxRequest> OpenByMenu(const std::filesystem::path& path,
                                                  std::vector<int> answers = {}) {
        AnswerFileDialogsWith(path);
        fw::ScopedMessageBoxAnswers told(std::move(answers));
        PickMenu(fw::ID_FILE_OPEN);
        QApplication::processEvents();
        return told.asked;
    }
    std::vector<fw::MessageBoxRequest> Pick(unsigned command, std::vector<int> answers = {}) {
        fw::ScopedMessageBoxAnswers told(std::move(answers));
        PickMenu(command);
        QApplication::processEvents();
        return told.asked;
    }
    // The first node's name typed into its cell, as the technician does.
    void TypeName(const std::string& text) {
        View().SetFocus();
        ClickCell(FirstNodeRow(), NameColumn());
        TypeText(text);
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
    }
};

std::string Texts(const std::vector<fw::MessageBoxRequest>& asked) {
    std::string all;
    for (const auto& a : asked) all += "[" + a.text + "] ";
    return all;
}

const std::string kTyped = "B\xC3\xBChne \xF0\x9F\x98\x80 \xE2\x82\xAC";  // Bühne 😀 €

TEST_F(ConfigurationFiles, WhatAFileHoldsIsSavedAsItWasAndATypedNameChangesOnlyTheName) {
    struct Case {
        std::string what;
        std::string bytes;  // the file as it lies on disk
        std::string kept;   // bytes the saved file still holds where the encoding is at stake
    };
    std::vector<Case> cases;
    const auto add = [&](std::string what, const Marks& m, std::string kept = {}) {
        cases.push_back({std::move(what), Fill(m), std::move(kept)});
    };
    add("Tessaly's own form", {});
    {
        Marks m;
        m.rootattrs = " version=\"7\" tool=\"Rigging planner\"";
        m.nodeattrs = " zone=\"Hall 2\"";
        m.nameattrs = " note=\"set by hand\"";
        m.inprops =
            "        <Rack_Position dt:dt=\"ui1\" unit=\"U\">3</Rack_Position>\n"
            "        <Contact><Person role=\"rigger\">Ana</Person></Contact>\n";
        m.tail = "  <Site building=\"2\"><Room>Main hall</Room></Site>\n";
        add("elements and attributes Tessaly does not know", m);
    }
    {
        Marks m;
        m.decl =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- exported 2026-11-02 -->\n"
            "<?rigging-planner version=\"3.2\"?>\n";
        m.beforeprops = "      <!-- the node above the stage -->\n";
        m.inprops = "        <?checked by=\"jm\"?>\n";
        m.after = "<!-- end of export -->\n";
        add("comments and processing instructions", m);
    }
    {
        Marks m;
        m.name = "Truss &amp; &lt;FOH&gt; &#x1F600; &#233; &quot;A&apos;";
        m.nameattrs = " note=\"&quot;x&quot; &amp; &#x20AC; &lt;y&gt; &apos;z&apos;\"";
        add("character references and entities", m);
    }
    {
        Marks m;
        m.name = "B\xC3\xBChne \xF0\x9F\x8E\xB5 \xE8\x88\x9E\xE5\x8F\xB0";
        m.nameattrs =
            " note=\"\xC5\x81\xC3\xB3"
            "d\xC5\xBA \xF0\x9F\x8E\xAD\"";
        m.location = "<Location dt:dt=\"string\">\xF0\x9D\x84\x9E \xCE\xB1\xCE\xB2</Location>";
        m.beforeprops = "      <!-- \xE2\x89\xA0 \xF0\x9F\x92\xA1 -->\n";
        m.inprops = "        <R\xC3\xA4ume n\xC3\xA4he=\"\xC3\xBC\">\xC3\xB6</R\xC3\xA4ume>\n";
        add("letters beyond ASCII and beyond the basic plane everywhere", m);
    }
    {
        Marks m;
        m.decl = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
        m.eol = "\r\n";
        add("a byte-order mark and CRLF line ends", m, "\xEF\xBB\xBF");
    }
    {
        Marks m;
        m.decl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
        m.name = "B\xC3\xBChne \xC3\xA9t\xC3\xA9";
        m.nameattrs = " note=\"caf\xC3\xA9\"";
        cases.push_back({"a Latin-1 file", Latin1(Fill(m)), "caf\xE9\""});
    }
    {
        Marks m;
        m.decl = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n";
        m.name = "B\xC3\xBChne \xF0\x9F\x8E\xB5";
        cases.push_back({"a UTF-16 file", Utf16LeWithMark(Fill(m)), "\xFF\xFE"});
    }
    {
        Marks m;
        m.location = "<Location dt:dt=\"string\">" + std::string(60000, 'x') + "</Location>";
        m.inprops = "        <Notes>" + std::string(200000, 'n') + "</Notes>\n";
        add("very long values", m);
    }
    {
        Marks m;
        m.location = "<Location dt:dt=\"string\"></Location>";
        m.inprops = "        <Notes/>\n        <Remarks></Remarks>\n";
        m.tail = "  <Groups/>\n";
        add("empty elements", m);
    }
    {
        Marks m;
        m.nodeattrs = " zeta=\"1\" alpha=\"2\" mid=\"3\"";
        m.beforeprops =
            "      <DMX_Port_Properties instance=\"2\" class=\"DMXPort\">\n"
            "        <Port_Name maxlen=\"24\" rcc=\"portName\" "
            "dt:dt=\"string\">Second</Port_Name>\n"
            "        <Port edit=\"N\" dt:dt=\"ui1\">2</Port>\n"
            "      </DMX_Port_Properties>\n";
        add("attributes, ports and properties in an unusual order", m);
    }
    {
        Marks m;
        m.location = "<Location dt:dt=\"string\"><![CDATA[a < b && c > d]]></Location>";
        m.name = "  two  blanks  ";
        m.inprops = "        <Remarks> </Remarks>\n        <Lines>one\ntwo</Lines>\n";
        add("CDATA, blanks and line breaks inside values", m);
    }
    {
        Marks m;
        m.decl = "<!DOCTYPE Network SYSTEM \"tessaly-network.dtd\">\n";
        add("a document type and no declaration", m);
    }

    Start();
    const std::filesystem::path path = dir_.Path() / "Show.wov";
    for (const bool edit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + (edit ? ", a name typed" : ", saved as opened"));
            WriteBytes(path, c.bytes);
            pugi::xml_document expected;
            ASSERT_TRUE(expected.load_buffer(c.bytes.data(), c.bytes.size(), kReadAll));

            const auto opening = OpenByMenu(path);
            EXPECT_TRUE(opening.empty()) << Texts(opening);
            ASSERT_EQ(Doc().GetNodeCount(), 1);
            pugi::xml_node name =
                expected.select_node("/Network/Nodes/*[1]/Node_Properties/Name").node();
            EXPECT_EQ(Cell(FirstNodeRow(), static_cast<int>(NameColumn())), name.text().get());
            if (edit) {
                TypeName(kTyped);
                ASSERT_TRUE(Doc().IsModified());
                name.text().set(kTyped.c_str());
            }
            const auto saving = Pick(fw::ID_FILE_SAVE);
            EXPECT_TRUE(saving.empty()) << Texts(saving);
            EXPECT_FALSE(Doc().IsModified());

            const std::string bytes = FileBytes(path);
            pugi::xml_document saved;
            ASSERT_TRUE(saved.load_buffer(bytes.data(), bytes.size(), kReadAll));
            EXPECT_EQ(Reading(saved), Reading(expected));
            if (!c.kept.empty()) {
                EXPECT_NE(bytes.find(c.kept), std::string::npos);
            }
        }
    }
}

// A save that cannot complete: the user is told why, the file on disk is the one that was there
// (never a part of the new one), the window still shows the typed name and the document is still
// modified, and leaving asks and stays when the save fails again; with the cause gone, the same
// Save writes the typed name.
TEST_F(ConfigurationFiles, ASaveThatCannotCompleteLosesNothing) {
    Start();
    const std::filesystem::path folder = dir_.Path() / "shows";
    const std::filesystem::path path = folder / "Show.wov";
    const std::string original = Fill({});
    struct Case {
        std::string what;
        std::function<void()> cause, remove;
        std::vector<int> answers;
        std::string told;  // the message, after the path
    };
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit unlimited = limit;
    const Case cases[] = {
        {"the folder removed since the file was opened",
         [&] { std::filesystem::rename(folder, dir_.Path() / "moved"); },
         [&] { std::filesystem::rename(dir_.Path() / "moved", folder); },
         {fw::IDOK},
         "\": no file can be made in the folder: No such file or directory. The file that was "
         "there is unchanged."},
        {"the disk full while the file is written",
         [&] {
             std::signal(SIGXFSZ, SIG_IGN);
             struct rlimit small = unlimited;
             small.rlim_cur = 512;
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
         },
         [&] { ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &unlimited), 0); },
         {fw::IDOK},
         "\": the file cannot be written: File too large. The file that was there is "
         "unchanged."},
        {"the file made read-only since it was opened, not to be replaced",
         [&] { std::filesystem::permissions(path, std::filesystem::perms::owner_read); },
         [&] {
             std::filesystem::permissions(
                 path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
         },
         {fw::IDNO},
         "\" is read-only.\nDo you want to replace it with the "
         "configuration you are saving?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(folder);
        WriteBytes(path, original);
        const auto opening = OpenByMenu(path);
        ASSERT_TRUE(opening.empty()) << Texts(opening);
        TypeName(kTyped);
        c.cause();
        const auto saving = Pick(fw::ID_FILE_SAVE, c.answers);
        // Leaving with Yes to the question to save meets the same failure: the window stays.
        std::vector<int> leaving = {fw::IDYES};
        leaving.insert(leaving.end(), c.answers.begin(), c.answers.end());
        fw::ScopedMessageBoxAnswers closing(leaving);
        Frame().SendMessage(fw::WM_CLOSE);
        c.remove();
        EXPECT_EQ(closing.asked.size(), leaving.size()) << Texts(closing.asked);
        ASSERT_NE(App().GetMainWnd(), nullptr);
        EXPECT_TRUE(Frame().IsWindowVisible());
        ASSERT_EQ(saving.size(), 1u) << Texts(saving);
        EXPECT_NE(saving[0].text.find(path.string() + c.told), std::string::npos) << saving[0].text;
        EXPECT_EQ(FileBytes(path), original);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_EQ(Cell(FirstNodeRow(), static_cast<int>(NameColumn())), kTyped);

        const auto again = Pick(fw::ID_FILE_SAVE);
        EXPECT_TRUE(again.empty()) << Texts(again);
        EXPECT_FALSE(Doc().IsModified());
        pugi::xml_document saved;
        ASSERT_TRUE(saved.load_file(path.c_str()));
        EXPECT_EQ(
            kTyped,
            saved.select_node("/Network/Nodes/*[1]/Node_Properties/Name").node().text().get());
    }
    // Saved as into a folder where no file can be made.
    WriteBytes(path, original);
    ASSERT_TRUE(OpenByMenu(path).empty());
    TypeName(kTyped);
    AnswerFileDialogsWith("/proc/Show.wov");
    const auto saving = Pick(fw::ID_FILE_SAVE_AS, {fw::IDOK});
    ASSERT_EQ(saving.size(), 1u) << Texts(saving);
    EXPECT_NE(saving[0].text.find("could not be saved to \"/proc/Show.wov\""), std::string::npos)
        << saving[0].text;
    EXPECT_FALSE(std::filesystem::exists("/proc/Show.wov"));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().GetPathName(), path.string());
    EXPECT_EQ(FileBytes(path), original);
    // The changes are still asked about when the user leaves.
    fw::ScopedMessageBoxAnswers question({fw::IDCANCEL});
    Frame().SendMessage(fw::WM_CLOSE);
    ASSERT_EQ(question.asked.size(), 1u);
    EXPECT_NE(question.asked[0].text.find("Save changes"), std::string::npos);
}

// A configuration opened through a link (the show's current file naming this year's) is saved
// into the file the link names: the link stays a link, and every name of the show sees the save.
TEST_F(ConfigurationFiles, AFileOpenedThroughALinkIsSavedWhereTheLinkPoints) {
    Start();
    std::filesystem::create_directories(dir_.Path() / "shows");
    const std::filesystem::path target = dir_.Path() / "shows" / "2026.wov";
    const std::filesystem::path link = dir_.Path() / "current.wov";
    WriteBytes(target, Fill({}));
    std::filesystem::create_symlink("shows/2026.wov", link);
    ASSERT_TRUE(OpenByMenu(link).empty());
    TypeName(kTyped);
    const auto saving = Pick(fw::ID_FILE_SAVE);
    EXPECT_TRUE(saving.empty()) << Texts(saving);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    for (const auto& name : {link, target}) {
        pugi::xml_document saved;
        ASSERT_TRUE(saved.load_file(name.c_str())) << name;
        EXPECT_EQ(kTyped,
                  saved.select_node("/Network/Nodes/*[1]/Node_Properties/Name").node().text().get())
            << name;
    }
}

// A file that cannot be a configuration is refused with the reason; the window keeps the
// configuration it showed, with its typed name, still modified, and its file as it was.
// A node holding an element nested 200,000 deep (another tool's note, or a damaged file)
// opens as any other: the window shows the node, and the grid does not follow the element
// below the deepest of its own properties.
TEST_F(ConfigurationFiles, ANodeHoldingADeeplyNestedElementOpensAndIsShown) {
    Start();
    constexpr int kDepth = 200000;
    Marks m;
    std::string deep;
    deep.reserve(kDepth * 7 + 40);
    for (int i = 0; i < kDepth; ++i) deep += "<x>";
    deep += "y";
    for (int i = 0; i < kDepth; ++i) deep += "</x>";
    m.inprops = "        <Note>" + deep + "</Note>\n";
    const std::filesystem::path path = dir_.Path() / "Deep.wov";
    WriteBytes(path, Fill(m));
    ASSERT_TRUE(OpenByMenu(path).empty());
    EXPECT_EQ(Doc().GetPathName(), path.string());
    EXPECT_EQ(Doc().GetNodeCount(), 1);
    EXPECT_EQ(Cell(FirstNodeRow(), static_cast<int>(NameColumn())), "Stage left");
}

TEST_F(ConfigurationFiles, AFileThatCannotBeOpenedLeavesTheWindowAsItWas) {
    Start();
    const std::filesystem::path path = dir_.Path() / "Show.wov";
    const std::string original = Fill({});
    WriteBytes(path, original);
    ASSERT_TRUE(OpenByMenu(path).empty());
    TypeName(kTyped);
    const struct {
        std::string what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"a truncated configuration", original.substr(0, original.size() / 2),
         "could not be opened as a configuration: "},
        {"not XML at all", "networkcard=eth0\ngateway=10.0.0.1\n",
         "could not be opened as a configuration: "},
        {"an empty file", "", "the file holds no XML element"},
        {"binary bytes", std::string("\x00\x01\x02\xFF\xFE\x00", 6),
         "could not be opened as a configuration: "},
        {"another program's XML", "<html><body>Hello</body></html>",
         "it is not a network configuration"},
        {"the editor's own template",
         FileBytes(std::filesystem::path(IXO_DATA_DIR) / "template.cfg"),
         "it is not a network configuration"},
        {"a network without nodes", "<Network><vPorts/></Network>", "it has no \"Nodes\" element"},
    };
    const std::filesystem::path other = dir_.Path() / "Other.wov";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(other, c.bytes);
        // Not saved first: the changes stay in the window.
        const auto asked = OpenByMenu(other, {fw::IDNO, fw::IDOK});
        ASSERT_EQ(asked.size(), 2u) << Texts(asked);
        EXPECT_NE(asked[0].text.find("Save changes"), std::string::npos) << asked[0].text;
        EXPECT_NE(asked[1].text.find("\"" + other.string() + "\""), std::string::npos)
            << asked[1].text;
        EXPECT_NE(asked[1].text.find(c.reason), std::string::npos) << asked[1].text;
        EXPECT_EQ(Doc().GetPathName(), path.string());
        EXPECT_EQ(Doc().GetNodeCount(), 1);
        EXPECT_EQ(Cell(FirstNodeRow(), static_cast<int>(NameColumn())), kTyped);
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_EQ(FileBytes(other), c.bytes);
    }
    // A folder in the file's place cannot be read.
    const auto asked = OpenByMenu(dir_.Path(), {fw::IDNO, fw::IDOK});
    ASSERT_EQ(asked.size(), 2u) << Texts(asked);
    EXPECT_NE(asked[1].text.find("the file cannot be read"), std::string::npos) << asked[1].text;
    EXPECT_EQ(Cell(FirstNodeRow(), static_cast<int>(NameColumn())), kTyped);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(FileBytes(path), original);
}

}  // namespace
}  // namespace tessaly::test
