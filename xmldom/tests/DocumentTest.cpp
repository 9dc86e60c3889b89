#include "xmldom/Document.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "testsupport/TempDir.h"

namespace xmldom {
namespace {

using Kind = TypedValue::Kind;

// As another tool writes it: typed elements under a prefix of its choosing, declared on
// the root and again, under another prefix, further down; one line per element.
constexpr const char* kTyped = R"(<?xml version="1.0"?>
<Network xmlns:dt="urn:schemas-microsoft-com:datatypes">
	<Nodes>
		<Kolt_4_Port_Node>
			<Node_Properties class="Node" instance="1">
				<Name dt:dt="string">Truss &amp; bar</Name>
				<Type dt:dt="ui2">8452</Type>
				<HLL_Time dt:dt="ui4">2500</HLL_Time>
				<Offset dt:dt="i2">-12</Offset>
				<Enabled dt:dt="boolean">1</Enabled>
				<Gain dt:dt="r4">0.5</Gain>
				<Untyped>42</Untyped>
				<Broken dt:dt="ui1">300</Broken>
				<Empty dt:dt="ui4"/>
			</Node_Properties>
			<Extra xmlns:t="urn:schemas-microsoft-com:datatypes"><Level t:dt="i1">-5</Level></Extra>
		</Kolt_4_Port_Node>
	</Nodes>
</Network>
)";

Node Property(const Document& doc, std::string_view name) {
    return doc.TopLevel("Network")
        .ChildElement("Nodes")
        .FirstChildElement()
        .ChildElement("Node_Properties")
        .ChildElement(name);
}

TEST(DocumentTest, ATypedFileLoadsWithItsTypesAndWithoutItsIndentation) {
    Document doc;
    ASSERT_TRUE(doc.LoadText(kTyped));
    Node group = Property(doc, "Name").Parent();
    // Blanks between elements are gone: every child is an element.
    for (Node child = group.FirstChild(); child; child = child.NextSibling())
        EXPECT_TRUE(child.IsElement()) << child.Name();

    struct Expect {
        const char* name;
        Kind kind;
        int64_t integer;
    };
    for (const Expect& e : {Expect{"Type", Kind::UI2, 8452}, Expect{"HLL_Time", Kind::UI4, 2500},
                            Expect{"Offset", Kind::I2, -12}, Expect{"Enabled", Kind::Boolean, 1}}) {
        TypedValue value = Property(doc, e.name).GetTypedValue().value;
        EXPECT_EQ(value.kind, e.kind) << e.name;
        EXPECT_EQ(value.integer, e.integer) << e.name;
    }
    EXPECT_EQ(Property(doc, "Name").GetTypedValue().value, TypedValue::OfText("Truss & bar"));
    EXPECT_EQ(Property(doc, "Gain").GetTypedValue().value, TypedValue::OfReal(Kind::R4, 0.5));
    EXPECT_EQ(Property(doc, "Untyped").DataType(), "");
    EXPECT_EQ(Property(doc, "Untyped").GetTypedValue().value, TypedValue::OfText("42"));
    EXPECT_EQ(Property(doc, "Broken").GetTypedValue().error, TypedValueError::OutOfRange);
    EXPECT_EQ(Property(doc, "Empty").GetTypedValue().error, TypedValueError::NotANumber);

    Node level = Property(doc, "Name").Parent().Parent().ChildElement("Extra").FirstChild();
    EXPECT_EQ(level.DataType(), "i1");
    EXPECT_EQ(level.GetTypedValue().value.integer, -5);

    // Setting the text keeps the type.
    ASSERT_TRUE(Property(doc, "Type").SetText("8581"));
    EXPECT_EQ(Property(doc, "Type").GetTypedValue().value.integer, 8581);
    EXPECT_EQ(Property(doc, "Type").DataType(), "ui2");
}

TEST(DocumentTest, ADatatypeUnderAPrefixBoundElsewhereIsNoType) {
    Document doc;
    ASSERT_TRUE(
        doc.LoadText(R"(<a xmlns:dt="urn:other"><b dt:dt="ui4">7</b><c dt:dt="ui4">8</c></a>)"));
    EXPECT_EQ(doc.DocumentElement().FirstChild().DataType(), "");
    EXPECT_EQ(doc.DocumentElement().FirstChild().GetTypedValue().value, TypedValue::OfText("7"));
}

TEST(DocumentTest, SaveWritesTheWholeDocumentAndItReadsBackTheSame) {
    ixo::testsupport::TempDir dir;
    Document doc;
    ASSERT_TRUE(doc.LoadText(kTyped));
    ASSERT_TRUE(doc.Save(dir / "net.wov"));
    Document again;
    ASSERT_TRUE(again.Load(dir / "net.wov"));
    EXPECT_EQ(again.ToText(), doc.ToText());
    EXPECT_EQ(Property(again, "Type").GetTypedValue().value.integer, 8452);
    EXPECT_EQ(Property(again, "Name").Text(), "Truss & bar");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(DocumentTest, IndentationStopsAtSixtyFourLevelsSoADeepFileSavesAtItsOwnSize) {
    ixo::testsupport::TempDir dir;
    // A file of normal depth is written as it always was: two blanks a level.
    Document doc;
    ASSERT_TRUE(doc.LoadText(
        "<Network><Nodes><Node a=\"1\"><Name>x</Name><Empty/></Node></Nodes><!--c--></Network>"));
    EXPECT_EQ(doc.ToText(),
              "<?xml version=\"1.0\"?>\n<Network>\n  <Nodes>\n    <Node a=\"1\">\n"
              "      <Name>x</Name>\n      <Empty />\n    </Node>\n  </Nodes>\n  <!--c-->\n"
              "</Network>\n");

    // 66 levels: the first 64 indented, and the element at the 65th written on one line
    // with what it holds (deeper indentation is not used).
    auto nested = [](int depth, std::string_view leaf) {
        std::string text;
        for (int i = 0; i < depth - 1; ++i) text += "<a>";
        text += leaf;
        for (int i = 0; i < depth - 1; ++i) text += "</a>";
        return text;
    };
    ASSERT_TRUE(doc.LoadText(nested(66, "<b>t</b>")));
    std::string expected = "<?xml version=\"1.0\"?>\n";
    for (int d = 0; d < 64; ++d) expected += std::string(2 * d, ' ') + "<a>\n";
    expected += std::string(128, ' ') + "<a><b>t</b></a>\n";
    for (int d = 63; d >= 0; --d) expected += std::string(2 * d, ' ') + "</a>\n";
    EXPECT_EQ(doc.ToText(), expected);

    // 3000 levels: the file saved is about as large as the file read, and reads back whole.
    const std::string deep = nested(3000, "<b/>");
    ASSERT_TRUE(doc.Load(dir.Write("deep.wov", deep)));
    ASSERT_TRUE(doc.Save(dir / "deep.wov"));
    EXPECT_LT(std::filesystem::file_size(dir / "deep.wov"), deep.size() + 10000);
    Document again;
    ASSERT_TRUE(again.Load(dir / "deep.wov"));
    Node node = again.DocumentElement();
    int depth = 1;
    for (; node.FirstChildElement(); node = node.FirstChildElement()) ++depth;
    EXPECT_EQ(depth, 3000);
    EXPECT_EQ(node.Name(), "b");

    // The same in a file of another encoding: UTF-16 with its byte-order mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : nested(70, "<b/>")) utf16 += {c, '\0'};
    ASSERT_TRUE(doc.Load(dir.Write("wide.wov", utf16)));
    ASSERT_TRUE(doc.Save(dir / "wide.wov"));
    EXPECT_TRUE(dir.Read("wide.wov").starts_with(std::string_view("\xFF\xFE<\0?\0x\0m\0l\0", 12)));
    ASSERT_TRUE(again.Load(dir / "wide.wov"));
    depth = 1;
    for (node = again.DocumentElement(); node.FirstChildElement(); node = node.FirstChildElement())
        ++depth;
    EXPECT_EQ(depth, 70);
    EXPECT_EQ(node.Name(), "b");
}

// A save writes the document before it knows whether it holds deep elements, and writes it
// again when it meets one: the file then holds the second writing alone. A long run of blanks
// in a text, which looks like deep indentation, is written once as it stands.
TEST(DocumentTest, ASaveWrittenTwiceLeavesOnlyTheSecondWritingInTheFile) {
    ixo::testsupport::TempDir dir;
    std::string deep;
    for (int i = 0; i < 65; ++i) deep += "<a>";
    deep += "<b/>";
    for (int i = 0; i < 65; ++i) deep += "</a>";
    const std::string blanks = "x\n" + std::string(600, ' ') + "y";
    // More than one block of output (a megabyte) before the blanks and the deep nodes, so the
    // first writing has reached the file when it stops.
    std::string items;
    for (int i = 0; i < 80000; ++i) items += "<Item>1</Item>";
    struct Case {
        std::string text;
        size_t longestLine;  // in the file written
    };
    for (const Case& c :
         {Case{deep, 128 + std::string_view("<a><b/></a>").size()},
          Case{"<Network>" + items + "<Name>" + blanks + "</Name><Type>1</Type></Network>",
               600 + std::string_view("y</Name>").size()},
          Case{"<Network>" + items + deep + "</Network>",
               128 + std::string_view("<a><a><b/></a></a>").size()}}) {
        Document doc;
        ASSERT_TRUE(doc.LoadText(c.text));
        ASSERT_TRUE(doc.Save(dir / "twice.wov"));
        const std::string saved = dir.Read("twice.wov");
        EXPECT_TRUE(saved == doc.ToText());
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '<'),
                  std::count(c.text.begin(), c.text.end(), '<') + 1);
        size_t longest = 0, start = 0;
        for (size_t end = saved.find('\n'); end != std::string::npos;
             start = end + 1, end = saved.find('\n', start))
            longest = std::max(longest, end - start);
        EXPECT_EQ(longest, c.longestLine);
    }
}

TEST(DocumentTest, ASaveTakesAwayTheTemporariesThatKilledSavesLeftAndNoOtherFile) {
    ixo::testsupport::TempDir dir;
    Document doc;
    ASSERT_TRUE(doc.LoadText("<Network/>"));
    // Left by a save that was killed; held by a save under way (its lock); not ours.
    dir.Write(".net.wov.tmp123", "<Netw");
    const auto held = dir.Write(".net.wov.tmp456", "<Net");
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    for (const char* other : {".net.wov.tmp12x", ".net.wov.tmp", ".other.wov.tmp7", "net.wov.tmp8"})
        dir.Write(other, "x");
    ASSERT_TRUE(doc.Save(dir / "net.wov"));
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"net.wov", ".net.wov.tmp456", ".net.wov.tmp12x",
                                            ".net.wov.tmp", ".other.wov.tmp7", "net.wov.tmp8"}));
    ::close(holder);
}

// The names a file has, seen through a handle opened on it: 0 once it is gone.
nlink_t Names(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_nlink : 99;
}

std::set<std::string> Entries(const ixo::testsupport::TempDir& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.insert(e.path().filename().string());
    return names;
}

// The replaced file is given back after the save returns, by the document's end at the latest;
// a second name of an old file that a killed process left goes with the next save.
TEST(DocumentTest, TheReplacedFileIsGoneWhenTheDocumentIsAndAKilledSavesOldFileWithTheNextSave) {
    ixo::testsupport::TempDir dir;
    const auto path = dir.Write("net.wov", "<a>old</a>");
    const int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    {
        Document doc;
        ASSERT_TRUE(doc.LoadText("<a>new</a>"));
        ASSERT_TRUE(doc.Save(path));
        EXPECT_NE(dir.Read("net.wov").find("<a>new</a>"), std::string::npos);
    }
    EXPECT_EQ(Names(old), 0u);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"net.wov"});
    ::close(old);

    const int killed = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::link(path.c_str(), (dir / ".net.wov.tmp77").c_str()), 0);
    Document doc;
    ASSERT_TRUE(doc.LoadText("<a>newer</a>"));
    ASSERT_TRUE(doc.Save(path));
    doc = Document();
    EXPECT_EQ(Names(killed), 0u);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"net.wov"});
    EXPECT_NE(dir.Read("net.wov").find("<a>newer</a>"), std::string::npos);
    ::close(killed);
}

// Another user's file in a folder both may write: the kernel refuses this user a second name
// for it, and the save replaces it with the plain rename.
TEST(DocumentTest, AFileTheFolderWillNotNameTwiceIsReplacedAllTheSame) {
    if (geteuid() != 0) {
        // The second user is made by setuid: CI runs as root, a developer may not.
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true")
            FAIL() << "needs root to run a second user";
        GTEST_SKIP() << "needs root to run a second user";
    }
    std::ifstream setting("/proc/sys/fs/protected_hardlinks");
    int protectedLinks = 0;
    if (!(setting >> protectedLinks) || protectedLinks != 1)
        GTEST_SKIP() << "the kernel gives anybody a second name for any file";
    ixo::testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const auto path = dir.Write("net.wov", "<a>old</a>");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);

    const pid_t other = ::fork();
    if (other == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        if (::link(path.c_str(), (dir / "second").c_str()) == 0 || errno != EPERM)
            ::_exit(101);  // the folder would take a second name: nothing here is tested
        Document doc;
        const bool saved = doc.LoadText("<a>new</a>") && doc.Save(path, ReadOnlyFile::Replace);
        ::_exit(saved ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(dir.Read("net.wov").find("<a>new</a>"), std::string::npos);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"net.wov"});
    EXPECT_EQ(Names(old), 0u);
    ::close(old);
}

TEST(DocumentTest, AFileKeepsItsEncodingAndItsPermissions) {
    ixo::testsupport::TempDir dir;
    std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>B\xFChne</a>\n";
    auto path = dir.Write("latin.wov", latin1);
    ::chmod(path.c_str(), 0640);
    Document doc;
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(doc.DocumentElement().Text(), "B\xC3\xBChne");  // UTF-8 inside
    ASSERT_TRUE(doc.Save(path));
    EXPECT_NE(dir.Read("latin.wov").find("B\xFChne"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    std::string bom = "\xEF\xBB\xBF<a>x</a>";
    ASSERT_TRUE(doc.Load(dir.Write("bom.wov", bom)));
    ASSERT_TRUE(doc.Save(dir / "bom.wov"));
    EXPECT_TRUE(dir.Read("bom.wov").starts_with("\xEF\xBB\xBF"));
}

// A wide document (many nodes below the document element, or one level further down, as a
// configuration's) is written on several threads; the file holds the very bytes one writer
// gives, whatever lies around the nodes, and so does a document of another shape.
TEST(DocumentTest, AWideDocumentIsSavedByteForByteAsOneWriterWritesIt) {
    ixo::testsupport::TempDir dir;
    auto many = [](int count, const std::string& node) {
        std::string text;
        for (int i = 0; i < count; ++i) text += node;
        return text;
    };
    const std::string node =
        R"(<Node_Properties class="Node" instance="1" note="a &amp; &quot;b&quot;">)"
        R"(<Name>Truss &lt;1&gt;</Name><Type>8581</Type><Empty/><Port><Enabled>1</Enabled>)"
        R"(<EDMX_Start>12</EDMX_Start></Port></Node_Properties>)";
    std::string deep;
    for (int i = 0; i < 66; ++i) deep += "<a>";
    for (int i = 0; i < 66; ++i) deep += "</a>";
    struct Case {
        const char* shape;
        std::string text;
    };
    const Case cases[] = {
        {"many children, no declaration", "<Network>" + many(2000, node) + "</Network>"},
        {"declaration, comments and instructions around the document element",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- before --><?app go?>\n<Network "
         "a=\"1\">" +
             many(1000, node) + "</Network><!-- after --><?app stop?>"},
        {"CDATA, instructions, namespaces and empty elements in the nodes",
         R"(<n:Network xmlns:n="urn:n" xmlns:dt="urn:dt">)" +
             many(1000, R"(<n:Node dt:dt="ui2"><![CDATA[a < b]]><?pi x?><n:E/><x/></n:Node><e/>)") +
             "</n:Network>"},
        {"a configuration: the nodes one level down",
         "<?xml version=\"1.0\"?><Network><Nodes>" + many(1200, node) +
             "</Nodes><Name>net</Name><vPorts><vPort><vPort_ID>1</vPort_ID></vPort></vPorts>"
             "<Empty/><More>" +
             many(40, "<b>1</b>") + "</More></Network>"},
        {"a document element with text", "<Network>text" + many(1000, node) + "</Network>"},
        {"a comment among the nodes",
         "<Network>" + many(500, node) + "<!-- c -->" + many(500, node) + "</Network>"},
        {"too few nodes", "<Network>" + many(999, node) + "</Network>"},
        {"a deep node among many",
         "<Network>" + many(500, node) + deep + many(500, node) + "</Network>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Document doc;
        ASSERT_TRUE(doc.LoadText(c.text));
        ASSERT_TRUE(doc.Save(dir / "wide.wov"));
        EXPECT_TRUE(dir.Read("wide.wov") == doc.ToText());
        ASSERT_TRUE(doc.LoadText("\xEF\xBB\xBF" + c.text));  // the mark comes first, once
        ASSERT_TRUE(doc.Save(dir / "wide.wov"));
        EXPECT_TRUE(dir.Read("wide.wov") == "\xEF\xBB\xBF" + doc.ToText());
    }
}

// A file marked read-only is not replaced behind its owner's back: the save says why and the
// file stays as it was, until the caller (who asked the user) says to replace it.
TEST(DocumentTest, AReadOnlyFileIsReplacedOnlyWhenTheCallerAsks) {
    ixo::testsupport::TempDir dir;
    auto path = dir.Write("locked.wov", "<a>old</a>");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    Document doc;
    ASSERT_TRUE(doc.LoadText("<a>new</a>"));

    SaveResult refused = doc.Save(path);
    EXPECT_EQ(refused.error, SaveError::ReadOnly);
    EXPECT_EQ(refused.message, "the file is read-only");
    EXPECT_EQ(dir.Read("locked.wov"), "<a>old</a>");

    ASSERT_TRUE(doc.Save(path, ReadOnlyFile::Replace));
    EXPECT_NE(dir.Read("locked.wov").find("<a>new</a>"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    EXPECT_TRUE(IsReadOnlyFile(path));
    EXPECT_FALSE(IsReadOnlyFile(dir / "missing.wov"));
    EXPECT_FALSE(IsReadOnlyFile(dir.Path()));
}

TEST(DocumentTest, AFailedLoadSaysWhyAndKeepsWhatTheDocumentHeld) {
    ixo::testsupport::TempDir dir;
    Document doc;
    ASSERT_TRUE(doc.LoadText("<Network><Nodes/></Network>"));

    LoadResult result = doc.LoadText("<Network>\n  <Nodes>\n</Network>");
    EXPECT_EQ(result.error, LoadError::Syntax);
    EXPECT_EQ(result.line, 3u);
    EXPECT_NE(result.message.find("line 3"), std::string::npos) << result.message;
    EXPECT_EQ(doc.Load(dir / "missing.wov").error, LoadError::NotFound);
    EXPECT_EQ(doc.Load(dir.Write("empty.wov", "")).error, LoadError::NoElement);
    EXPECT_EQ(doc.Load(dir.Path()).error, LoadError::Unreadable);

    EXPECT_TRUE(doc.TopLevel("Network").ChildElement("Nodes"));
}

TEST(DocumentTest, AFailedSaveLeavesThePreviousFileWhole) {
    ixo::testsupport::TempDir dir;
    Document doc;
    ASSERT_TRUE(doc.LoadText("<Network/>"));
    SaveResult missing = doc.Save(dir / "no-such-folder" / "x.wov");
    EXPECT_EQ(missing.error, SaveError::CannotCreate);

    // A folder in the target's place: the rename fails, the folder and the folder
    // around it are as they were.
    std::filesystem::create_directory(dir / "taken.wov");
    dir.Write("taken.wov/inside", "kept");
    EXPECT_EQ(doc.Save(dir / "taken.wov").error, SaveError::RenameFailed);
    EXPECT_EQ(dir.Read("taken.wov/inside"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(DocumentTest, CopiesIntoAnotherDocumentKeepTheirTypes) {
    Document source;
    ASSERT_TRUE(source.LoadText(kTyped));
    Document target;
    ASSERT_TRUE(target.LoadText("<Network><Nodes/><Old/></Network>"));
    Node nodes = target.DocumentElement().ChildElement("Nodes");
    Node copy = nodes.AppendCopy(Property(source, "Name").Parent());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.ChildElement("Type").GetTypedValue().value.kind, Kind::UI2);

    Node replaced =
        target.DocumentElement().ChildElement("Old").ReplaceWithCopy(Property(source, "HLL_Time"));
    EXPECT_EQ(replaced.Name(), "HLL_Time");
    EXPECT_FALSE(target.DocumentElement().ChildElement("Old"));

    // Saved and read back, the declarations made on the copies still bind their prefix.
    Document again;
    ASSERT_TRUE(again.LoadText(target.ToText()));
    EXPECT_EQ(again.DocumentElement().ChildElement("HLL_Time").DataType(), "ui4");
    EXPECT_EQ(again.DocumentElement()
                  .ChildElement("Nodes")
                  .FirstChild()
                  .ChildElement("Offset")
                  .GetTypedValue()
                  .value.integer,
              -12);
}

// A value of blanks alone (a node named " ") is the element's whole text: it is read back as it
// was saved, not dropped like the indentation between elements.
TEST(DocumentTest, ATextOfBlanksAloneReadsBackAsSaved) {
    ixo::testsupport::TempDir dir;
    Document doc;
    ASSERT_TRUE(doc.LoadText("<Config>\n  <Name> </Name>\n  <Location>  </Location>\n</Config>\n"));
    EXPECT_EQ(doc.DocumentElement().FirstChildElement().Text(), " ");
    ASSERT_TRUE(doc.Save(dir / "blank.wov"));
    Document again;
    ASSERT_TRUE(again.Load(dir / "blank.wov"));
    EXPECT_EQ(again.DocumentElement().FirstChildElement().Text(), " ");
    EXPECT_EQ(again.ToText(), doc.ToText());
}

// Every character of a value, in text, in an attribute or in a section of character data, reads
// back from the saved file as it was held, read by pugixml (and by xmllint where installed): a
// carriage return among them, which a reader turns into a line feed when it stands raw. A
// character XML 1.0 forbids cannot be in the file in any form: it is left out, wherever it
// stood, so that the file stays one every reader takes. A comment's carriage return is read as
// a line feed, as any reader reads it: a comment holds no value.
TEST(DocumentTest, EveryCharacterAValueHoldsReadsBackFromTheSavedFile) {
    const struct {
        std::string held;
        std::string read;  // by a reader of the saved file
    } cases[] = {
        {"A\r\nB", "A\r\nB"},
        {"A\rB", "A\rB"},
        {"A\nB\tC", "A\nB\tC"},
        {"\x01"
         "A\x1F"
         "B\xEF\xBF\xBE"
         "C\xEF\xBF\xBF",
         "ABC"},
        {"\xF0\x9F\x98\x80 ]]> &#13; \"'<>&", "\xF0\x9F\x98\x80 ]]> &#13; \"'<>&"},
    };
    ixo::testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        Document doc;
        ASSERT_TRUE(
            doc.LoadText("<?xml version=\"1.0\"?>\n<a at=\"\"><t>x</t>"
                         "<d><![CDATA[x]]></d><!--x--></a>"));
        Node a = doc.DocumentElement();
        ASSERT_TRUE(a.ChildElement("t").SetText(c.held));
        ASSERT_TRUE(a.ChildElement("d").FirstChild().SetText(c.held));
        ASSERT_TRUE(a.SetAttribute("at", c.held));
        a.Raw().last_child().set_value(c.held.c_str());
        ASSERT_TRUE(doc.Save(dir / "chars.xml"));

        const std::string bytes = dir.Read("chars.xml");
        if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
            EXPECT_EQ(std::system(("xmllint --noout " + (dir / "chars.xml").string()).c_str()), 0)
                << bytes;
        }
        pugi::xml_document file;
        ASSERT_TRUE(file.load_buffer(bytes.data(), bytes.size(),
                                     pugi::parse_default | pugi::parse_comments));
        pugi::xml_node read = file.child("a");
        EXPECT_EQ(read.child("t").text().get(), c.read) << bytes;
        // A section of character data cannot hold "]]>": it is written as two.
        std::string data;
        for (pugi::xml_node part : read.child("d").children()) data += part.value();
        EXPECT_EQ(data, c.read) << bytes;
        EXPECT_EQ(read.attribute("at").value(), c.read) << bytes;
        std::string comment;  // as a reader gives it: each CR LF and lone CR a line feed
        for (size_t i = 0; i < c.read.size(); ++i)
            if (c.read[i] != '\r')
                comment += c.read[i];
            else if (i + 1 == c.read.size() || c.read[i + 1] != '\n')
                comment += '\n';
        EXPECT_EQ(read.last_child().value(), comment) << bytes;
    }
}

// A file that declares windows-1252 is read as that set (which pugixml does not know) and
// written back in it, byte for byte where nothing changed; a character the set lacks goes into
// a value as a reference.
TEST(DocumentTest, AWindows1252FileIsReadAndWrittenInItsSet) {
    ixo::testsupport::TempDir dir;
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a n=\"\x80\">Caf\xE9 \x93q\x94 "
        "\x81</a>\n";
    Document doc;
    ASSERT_TRUE(doc.Load(dir.Write("w.xml", file)));
    EXPECT_EQ(doc.DocumentElement().Text(), "Caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81");
    EXPECT_EQ(doc.DocumentElement().Attribute("n"), "\xE2\x82\xAC");
    ASSERT_TRUE(doc.Save(dir / "w.xml"));
    EXPECT_EQ(dir.Read("w.xml"), file);
    ASSERT_TRUE(doc.DocumentElement().SetText("\xC5\xBD \xF0\x9F\x98\x80"));
    ASSERT_TRUE(doc.Save(dir / "w.xml"));
    EXPECT_EQ(dir.Read("w.xml"),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a n=\"\x80\">\x8E "
              "&#128512;</a>\n");
}

// A named pipe (or a device) is no file to open: the load says so at once instead of waiting
// for a writer that never comes.
TEST(DocumentTest, APipeIsRefusedWithoutWaiting) {
    ixo::testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.wov").c_str(), 0600), 0);
    Document doc;
    const LoadResult loaded = doc.Load(dir / "pipe.wov");
    EXPECT_EQ(loaded.error, LoadError::Unreadable);
    EXPECT_NE(loaded.message.find("not a file"), std::string::npos) << loaded.message;
}

}  // namespace
}  // namespace xmldom
