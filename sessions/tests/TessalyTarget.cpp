#include "sessions/tests/TessalyTarget.h"
#include "sessions/ActionGen.h"
#include "sessions/CellModel.h"
#include "sessions/Input.h"
#include "sessions/SessionRunner.h"
#include "sessions/tests/ConfigRules.h"
#include "sessions/tests/SavedFile.h"
#include "sessions/tests/TessalyDialogs.h"

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/printing/Printing.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRangeList.h"
#include "grid/core/GXLibraryState.h"
#include "testsupport/DoubleClick.h"
#include "xmldom/Document.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace sessions {

// An emptied value is written as the document happens to hold it, an element without text or
// one with an empty text: pictures of the configuration write both alike.
constexpr unsigned kPictureFormat = pugi::format_indent | pugi::format_no_empty_element_tags;

namespace {

const char* const kNodeTypes[] = {"Kolt_1_Port_Node", "Kolt_2_Port_Node", "Kolt_4_Port_Node",
                                  "Kolt_8_Port_Node", "Kolt_Video_Node"};
constexpr int kNodesPerType = 6;
// The first of the user-defined vPorts the configuration holds.
constexpr int kUserVPort = 100;

const struct {
    const char* name;
    unsigned id;
} kMenu[] = {
    {"Undo", fw::ID_EDIT_UNDO},
    {"Redo", fw::ID_EDIT_REDO},
    {"Copy", fw::ID_EDIT_COPY},
    {"Paste", fw::ID_EDIT_PASTE},
    {"FindNext", fw::ID_EDIT_REPEAT},
    {"Find", fw::ID_EDIT_FIND},
    {"Replace", fw::ID_EDIT_REPLACE},
    {"DeleteNode", tessaly::ID_EDIT_DELETE_NODE},
    {"Insert1Port", tessaly::ID_INSERT_FIRST},
    {"InsertVideo", tessaly::ID_INSERT_FIRST + 4},
};

// What a column of the node grid takes, for aiming typing at it.
enum class ColumnKind { Other, Text, Seconds };

// The node grid's columns as the template lays them out, read with pugixml: a column for each
// property with a value type that is not hidden, in the template's order, from column 1.
const std::vector<std::pair<std::string, ColumnKind>>& TemplateColumns() {
    static const std::vector<std::pair<std::string, ColumnKind>> columns = [] {
        std::vector<std::pair<std::string, ColumnKind>> out;
        pugi::xml_document file;
        if (!file.load_file(IXO_DATA_DIR "/template.cfg"))
            return out;
        const auto walk = [&out](auto& self, pugi::xml_node e, const std::string& path) -> void {
            if (std::string(e.attribute("hidden").value()) == "Y")
                return;
            if (!e.first_child()) {
                const std::string type = e.attribute("dt:dt").value();
                if (type.empty())
                    return;
                const std::string ixotype = e.attribute("ixotype").value();
                out.emplace_back(path, ixotype == "time_ms"                  ? ColumnKind::Seconds
                                       : type == "string" && ixotype.empty() ? ColumnKind::Text
                                                                             : ColumnKind::Other);
                return;
            }
            for (pugi::xml_node c : e.children()) self(self, c, path + "." + c.name());
        };
        for (pugi::xml_node g : file.document_element().child("Properties").children())
            walk(walk, g, std::string(".") + g.name());
        return out;
    }();
    return columns;
}

// Whether the template merges a column's cells over each node's rows (a node's own property,
// not a port's): one value per node.
bool MergedColumn(int col) {
    static const std::vector<bool> merged = [] {
        std::vector<bool> out;
        pugi::xml_document file;
        if (!file.load_file(IXO_DATA_DIR "/template.cfg"))
            return out;
        // The same walk as the columns': hidden and untyped leaves have no column.
        const auto walk = [&out](auto& self, pugi::xml_node e) -> void {
            if (std::string(e.attribute("hidden").value()) == "Y")
                return;
            if (!e.first_child()) {
                if (*e.attribute("dt:dt").value())
                    out.push_back(std::string(e.attribute("merge").value()) == "Y");
                return;
            }
            for (pugi::xml_node c : e.children()) self(self, c);
        };
        for (pugi::xml_node g : file.document_element().child("Properties").children())
            walk(walk, g);
        return out;
    }();
    return col >= 1 && col <= static_cast<int>(merged.size()) && merged[col - 1];
}

ColumnKind KindOfColumn(int col) {
    const auto& columns = TemplateColumns();
    return col >= 1 && col <= static_cast<int>(columns.size()) ? columns[col - 1].second
                                                               : ColumnKind::Other;
}

// An open edit of a node grid cell: where, what it showed, what the cell held.
struct Edit {
    bool open = false;   // the cell's control is active or holds typing
    bool typed = false;  // it holds typing that differs from the cell's value
    // Its control says it is changed: stored, the edit runs its column's rules even when the
    // text is the cell's own (an EDMX start of 1 typed over 1 still leaves its vPort).
    bool modified = false;
    ROWCOL row = 0, col = 0;
    std::string shown, stored;
    xmldom::Node element;
};

// Dimmer doubling turned on by the user in one port's check box cell (Space on it, or a paste of
// "1" into it alone), with what the port held before. Worked out from the range rule: the
// doubled range, start + 256 to start + 511, must end by the top of the EDMX space (32767) and
// start no higher than the template's bound for DD_EDMX_Start. One that fits gives the port 256
// channels and the doubled range right after them, and leaves its vPort; one that cannot fit is
// refused and told once, the port as it was.
struct Doubling {
    pugi::xml_node port;  // the port's values in the configuration; null: no doubling turned on
    std::map<std::string, std::string> before;
    bool fits = false;
};

// The elements whose cells the port rules rewrite after an edit of the row (an EDMX end typed
// is replaced at once), or that a vPort fills.
bool Rewritten(xmldom::Node element) {
    pugi::xml_node e = element.Raw();
    if (e && e.type() != pugi::node_element)
        e = e.parent();
    const std::string name = e.name();
    return name == "EDMX_End" || name == "EDMX_Channels" || name == "DMX_Start" ||
           name == "DD_EDMX_End" || name == "vPort" || name == "EDMX_Start" ||
           name == "DD_EDMX_Start" || name == "DD";
}

// Tessaly started as a user starts it, on a configuration of nodes of every type.
class TessalySession : public tessaly::test::TessalyFixture {
public:
    TessalySession();
    ~TessalySession() override {
        fw::SetMessageBoxHook(hook_);
        fw::SetFileDialogHook(fileHook_);
        fw::SetPrintDialogHook(nullptr);
    }
    void TestBody() override {}

    std::string Do(const Action& a);
    // Undoing every step gives the configuration as it was after the last change that no undo
    // covers (the start, an inserted or deleted node, a dialog's OK), redoing them the last;
    // the last, saved and opened again, saves the same. Then the user leaves by `way`.
    std::string End(const std::string& way);
    // The user leaves in the middle of the session, with whatever is open; "save" after the
    // way answers Yes when asked to save.
    std::string LeaveNow(const std::string& how);

private:
    void ShapePorts(const std::vector<xmldom::Node>& nodes);
    std::string Exit(std::string fault, const std::string& way);
    std::string RuleCheck(const std::string& last);
    std::string Reopened(const std::string& last);
    static std::string Normal(std::string xml);
    std::string Saved(const char* name);
    // The configuration in memory, written by pugixml: a picture of the document that saves
    // nothing and leaves its modified flag alone.
    // The configuration as text; the element at `without` left out when given.
    std::string Picture(const std::vector<int>& without = {});
    static std::string Diff(const std::string& want, const std::string& got) {
        return FirstDifference(want, got, "line", 1);
    }

    Edit EditNow();
    std::string Checks(const Action& a, const Edit& before, const std::string& pictureBefore);
    std::string LeftCellCheck(const Action& a, const Edit& before);
    std::string ShownIsDocument();
    std::string MergedCellsCheck();
    std::string NowhereToStore(ROWCOL row, ROWCOL col);
    std::string SavedFileCheck(const std::filesystem::path& path, const Edit& before);
    std::string UncountedChangeCheck();
    std::string DialogCheck(const Action& a, const std::string& pictureBefore);
    std::string AipPatchesCheck(pugi::xml_document& file, const std::string& pictureBefore);
    std::string VPortTableCheck(pugi::xml_document& file, const std::string& pictureBefore);
    Doubling DoublingAhead(const Action& a, const Edit& before);
    std::string DoublingCheck(const Doubling& d);
    // The free texts a replace-all may replace in, by element, as the document held them.
    struct Replacing {
        xmldom::Node element;
        std::string was;
        long maxLength = 0;  // in characters
    };
    using Texts = std::vector<Replacing>;
    Texts ReplaceAllAhead(const Action& a, const Edit& before);
    std::string ReplaceAllCheck(const Action& a, const Texts& texts);
    // The nodes before a Delete Node (the menu, or Delete with nodes' rows selected), each as
    // the configuration held it, and which of them the selection names.
    struct Deletion {
        std::vector<pugi::xml_node> nodes;
        std::vector<std::string> texts;  // empty: an open edit may be stored on the way
        std::set<std::size_t> selected;
    };
    Deletion DeletionAhead(const Action& a, const Edit& before);
    std::string DeletionCheck(const Deletion& d);
    // A value the user enters into one cell (typing it and leaving the cell, a paste of one
    // value, Delete): the element the cell stands for, what was entered, and the configuration
    // as it was.
    struct Entry {
        xmldom::Node element;
        std::vector<int> place;
        std::string entered;
        const char* how = "";
        ROWCOL row = 0, col = 0;
    };
    Entry EntryAhead(const Action& a, const Edit& before);
    std::string EntryCheck(const Action& a, const Entry& entry, const pugi::xml_document& was,
                           bool networkAddressMode);
    // Another program's rows and cells pasted: each cell's element, as a place in the
    // configuration, and the text the harness gives that cell from the clipboard's text.
    struct PastedCell {
        std::vector<int> place;
        std::string text;
        ROWCOL row = 0, col = 0;
        std::size_t paste = 0;  // the grid paste it is in: one per node, or one for all
    };
    std::string PortRangeCheck(const Entry& entry, const pugi::xml_document& was);
    std::vector<PastedCell> BlockPasteAhead(const Action& a, const Edit& before);
    std::string BlockPasteCheck(const std::vector<PastedCell>& cells, const pugi::xml_document& was,
                                bool networkAddressMode);

    QWidget* Focus();
    bool CellPoint(int row, int col, bool button, QPoint& p);
    std::pair<QWidget*, QPoint> At(QPoint p);
    void Perform(const Action& a);
    void PerformClick(const Action& a);
    void MenuCommand(const std::string& name);

    fw::MessageBoxHook hook_;
    fw::FileDialogHook fileHook_;
    int boxes_ = 0;
    bool irreversible_ = false;
    bool exiting_ = false;
    bool saveOnExit_ = false;
    bool forceAnswer_ = false;
    int saves_ = 0;
    // The file the configuration was last saved to, as the harness named it in the file
    // dialog (not as the program says); before the action, and whether the action asked.
    std::string savedTo_, savedToBefore_;
    bool askedForFile_ = false;
    int prints_ = 0;
    DialogRun dialog_;
    std::string lastBox_;
    bool editTakenBack_ = false;  // refused as the user left, and taken back to leave
    // Another program's window, which the focus goes to and comes back from.
    std::unique_ptr<QLineEdit> other_;
    std::string first_;
    std::string layoutFault_;
    // The port whose values a cancelled dialog check leaves out (the rules rewrite them).
    std::vector<int> looseAt_;
    // The configuration undo must give back: the start with every change no undo step covers
    // (a node inserted, a dialog's patch) put in as it came, or the state after the last
    // change that made the undo list forget its steps.
    pugi::xml_document baseline_;
    bool baselineKnown_ = true;
    void Rebase();
    std::string BaselinePicture();
};

// Puts what an action changed outside the undo list (from `before` to `after`) into `base`:
// leaf texts by their place, a node appended at the end. The text at `stored` (the open edit,
// which the command stored first as a step of the undo list) is left out. False when the
// change is of another shape, which the harness cannot put into what undo must give back.
bool CarryOver(pugi::xml_node before, pugi::xml_node after, pugi::xml_node base,
               std::vector<int>& at, const std::vector<int>& stored) {
    const auto elements = [](pugi::xml_node n) {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                out.push_back(c);
        return out;
    };
    const std::vector<pugi::xml_node> b = elements(before), a = elements(after), t = elements(base);
    if (b.size() != t.size() || a.size() < b.size() || a.size() > b.size() + 1)
        return false;
    if (b.empty() && a.empty()) {
        // The stored edit, and all below it, is the undo list's.
        const bool edited = !stored.empty() && stored.size() <= at.size() &&
                            std::equal(stored.begin(), stored.end(), at.begin());
        if (std::string(before.text().get()) != after.text().get() && !edited)
            base.text().set(after.text().get());
        return true;
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        at.push_back(static_cast<int>(i));
        const bool same =
            std::string(b[i].name()) == a[i].name() && CarryOver(b[i], a[i], t[i], at, stored);
        at.pop_back();
        if (!same)
            return false;
    }
    if (a.size() > b.size())
        base.append_copy(a.back());
    return true;
}

// Commands that change the configuration without a step of the undo list.
bool OutsideUndo(const Action& a) {
    // Delete with a node's rows selected deletes the node.
    return a.kind == ActionKind::Dialog || IsKey(a, {"Delete"}) ||
           (a.kind == ActionKind::Menu &&
            (a.text == "DeleteNode" || a.text.rfind("Insert", 0) == 0));
}

TessalySession::TessalySession() {
    hook_ = fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) -> std::optional<int> {
        ++boxes_;
        lastBox_ = r.text;
        const std::vector<int> buttons = r.Buttons();
        const auto has = [&](int b) {
            return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
        };
        if (forceAnswer_)
            return has(fw::IDOK) ? fw::IDOK : has(fw::IDYES) ? fw::IDYES : r.DefaultAnswer();
        // Leaving, the user says whether to save the session's changes.
        int answer = r.DefaultAnswer();
        if (exiting_ && has(fw::IDNO))
            answer = saveOnExit_ ? fw::IDYES : fw::IDNO;
        // Deleting nodes says that it cannot be undone; after it the first state is gone.
        if (r.text.find("cannot be undone") != std::string::npos && answer != fw::IDNO &&
            answer != fw::IDCANCEL)
            irreversible_ = true;
        return answer;
    });
    // Save As and the first Save of a new configuration ask for a file: a new one each time.
    fileHook_ = fw::SetFileDialogHook(
        [this](const fw::FileDialogRequest&) -> std::optional<std::optional<std::string>> {
            askedForFile_ = true;
            savedTo_ = (dir_.Path() / ("saved-" + std::to_string(++saves_) + ".wov")).string();
            return std::optional<std::string>(savedTo_);
        });
    // A print dialog (the vPort table's Print, reached by the keys as well as the button)
    // prints to a file, as a user without a printer does.
    fw::SetPrintDialogHook([this](QPrinter& printer, fw::PrintInfo&, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(
            (dir_.Path() / ("printed-" + std::to_string(++prints_) + ".pdf")).string()));
        return true;
    });
    Start();
    int n = 2;
    std::vector<xmldom::Node> nodes;
    for (const char* type : kNodeTypes)
        for (int i = 0; i < kNodesPerType; ++i)
            nodes.push_back(AddDocNode(AddSimNode(n++, false), type));
    ShapePorts(nodes);
    View().RebuildGrid();
    Frame().MoveWindow({0, 0, 1400, 900});
    QApplication::processEvents();
    View().SetFocus();
    // The generator aims typing at columns by the template's layout: it must be the grid's.
    const auto& columns = TemplateColumns();
    for (ROWCOL c = 1; c <= View().GetColCount(); ++c) {
        const auto* entry = View().EntryForColumn(c);
        if (entry && (c > columns.size() || columns[c - 1].first != entry->path))
            layoutFault_ = "[harness: the template's column layout is not the grid's] column " +
                           std::to_string(c) + " (" + entry->path + ")";
    }
    first_ = Picture();
    baseline_.append_copy(Doc().GetConfigDocument().DocumentElement().Raw());
}

void TessalySession::Rebase() {
    baseline_.reset();
    baseline_.append_copy(Doc().GetConfigDocument().DocumentElement().Raw());
    baselineKnown_ = true;
}

std::string TessalySession::BaselinePicture() {
    std::ostringstream os;
    baseline_.document_element().print(os, "  ", kPictureFormat);
    return os.str();
}

// What a user's configuration holds besides nodes: user-defined vPorts, and DMX ports of every
// kind: inputs, inputs patched through AIP, outputs, and ports that follow a vPort.
void TessalySession::ShapePorts(const std::vector<xmldom::Node>& nodes) {
    CTessalyDoc& doc = Doc();
    const auto set = [&doc](xmldom::Node at, const char* path, const std::string& text) {
        doc.SetNodeText(doc.SkipTextNode(doc.GetProperty(at, path)), text);
    };
    xmldom::Node last;
    for (xmldom::Node v; doc.GetNextVPort(v);) last = v;
    for (int i = 0; last && i < 2; ++i) {
        xmldom::Node v = doc.GetVPortsElement().AppendCopy(last);
        const int start = 20001 + 512 * i, count = i == 0 ? 256 : 512;
        v.ChildElement("vPort_ID").SetText(std::to_string(kUserVPort + i));
        v.ChildElement("EDMX_Start").SetText(std::to_string(start));
        v.ChildElement("EDMX_Channels").SetText(std::to_string(count));
        v.ChildElement("EDMX_End").SetText(std::to_string(start + count - 1));
    }
    int k = 0;
    for (xmldom::Node node : nodes) {
        for (xmldom::Node port = node.FirstChildElement(); port; port = port.NextSiblingElement()) {
            if (port.Name() != "DMX_Port_Properties")
                continue;
            const bool input = k % 3 == 0;
            const char* kind = input ? ".DMX_Input_Port_Properties" : ".DMX_Output_Port_Properties";
            if (input) {
                set(port, ".Input_Output", "0");
                if (k % 2 == 0) {
                    set(port, ".DMX_Input_Port_Properties.AIP", "1");
                    // Every other one holds a patch of its own (a channel near the start
                    // and the last), the others a text that is no patch.
                    std::string patch = std::to_string(k % 7 + 1) + ",0,0";
                    if (k % 4 == 0) {
                        std::vector<int> numbers(512 * 16, 0);
                        numbers[static_cast<size_t>(k % 7) * 16] = 100 + k;
                        numbers[511 * 16] = 200 + k;
                        patch.clear();
                        for (int n : numbers)
                            patch += (patch.empty() ? "" : ",") + std::to_string(n);
                    }
                    doc.SetAipPatch(port, patch);
                }
            }
            if (k % 4 == 1 && last) {
                set(port, (std::string(kind) + ".EDMX_Start").c_str(), "20001");
                set(port, (std::string(kind) + ".EDMX_Channels").c_str(), "256");
                set(port, (std::string(kind) + ".EDMX_End").c_str(), "20256");
                set(port, (std::string(kind) + ".vPort").c_str(), std::to_string(kUserVPort));
            }
            ++k;
        }
    }
}

namespace {

std::string PictureOf(pugi::xml_document& doc, const std::vector<int>& without) {
    if (!without.empty())
        if (pugi::xml_node n = AtPlace(doc, without))
            n.parent().remove_child(n);
    std::ostringstream os;
    doc.document_element().print(os, "  ", kPictureFormat);
    return os.str();
}

}  // namespace

std::string TessalySession::Picture(const std::vector<int>& without) {
    pugi::xml_document copy;
    copy.append_copy(Doc().GetConfigDocument().DocumentElement().Raw());
    return PictureOf(copy, without);
}

Edit TessalySession::EditNow() {
    Edit e;
    CGXControl* c = View().GetCurrentCellControl();
    if (!c || !View().GetCurrentCell(e.row, e.col) || !(c->GetModify() || c->IsActive()))
        return e;
    e.open = true;
    c->GetCurrentText(e.shown);
    e.stored = View().GetValueRowCol(e.row, e.col);
    e.element = View().ElementOfCell(e.row, e.col);
    // An edit window open with other than the cell holds shows the user's change even when
    // its control does not say it is modified.
    const bool edit = dynamic_cast<CGXEditControl*>(c) != nullptr;
    e.modified = c->GetModify();
    std::string held;
    const bool holds = e.element && Doc().GetNodeText(e.element, held);
    // A list shows its line's name over the value its cell holds: a choice of the line the
    // document holds already is no change (the pasted name of the same line, say).
    e.typed = (c->GetModify() || (edit && c->IsActive())) && e.shown != e.stored &&
              !(holds && DocumentTextFor(e.element, e.shown) == held);
    // A change that ends where the cell's text was (a spin down from 1.5 seconds, shown "1",
    // to 1 second) still changes the document when stored: it is the user's edit as well.
    e.typed = e.typed || (c->GetModify() && holds && DocumentTextFor(e.element, e.shown) != held);
    return e;
}

std::string TessalySession::Do(const Action& a) {
    if (!layoutFault_.empty())
        return layoutFault_;
    const Edit before = EditNow();
    // What a cancelled dialog leaves: the configuration as it was, with the open edit stored
    // (the command stores it before the dialog comes).
    // An edit its property's rule refuses is told and thrown away instead.
    std::string picture;
    if (a.kind == ActionKind::Dialog) {
        picture = Picture();
        pugi::xml_document copy;
        copy.append_copy(Doc().GetConfigDocument().DocumentElement().Raw());
        if (before.typed)
            if (pugi::xml_node e = AtPlace(copy, ElementPath(before.element)))
                e.text().set(DocumentTextFor(before.element, before.shown).c_str());
        std::ostringstream os;
        copy.document_element().print(os, "  ", kPictureFormat);
        const std::set<std::string> was = RuleBreaks(picture), edited = RuleBreaks(os.str());
        // An edit of a port's range is stored, and the rules then rewrite the port's other
        // values: the rest of the configuration is what is known. So is one its control says is
        // changed with the cell's own text (a spin down at its minimum): stored, it runs the
        // rules as well (the port leaves its vPort).
        looseAt_.clear();
        if ((before.typed || before.modified) && Rewritten(before.element)) {
            looseAt_ = ElementPath(before.element);
            looseAt_.pop_back();
        }
        // An emptied whole number is refused as well (told, and thrown away).
        const bool emptied = before.typed && before.shown.empty() && EmptyRefused(before.element);
        if (!emptied && std::includes(was.begin(), was.end(), edited.begin(), edited.end()))
            picture = PictureOf(copy, looseAt_);
        else
            picture = Picture(looseAt_);
    }
    // A command or a dialog may change the configuration outside the undo list.
    const bool outside = OutsideUndo(a);
    pugi::xml_document was;
    if (outside)
        was.append_copy(Doc().GetConfigDocument().DocumentElement().Raw());
    CGXGridParam* param = View().GetParam();
    const CGXCommand* newestStep =
        param->GetUndoList().empty() ? nullptr : param->GetUndoList().front().get();
    const Doubling doubling = DoublingAhead(a, before);
    const Texts replacing = ReplaceAllAhead(a, before);
    const Deletion deletion = DeletionAhead(a, before);
    const Entry entry = EntryAhead(a, before);
    const std::vector<PastedCell> pastedBlock = BlockPasteAhead(a, before);
    pugi::xml_document held;
    held.append_copy(Doc().GetConfigDocument().DocumentElement().Raw());
    const bool networkAddressMode = Doc().IsNetworkAddressMode();
    boxes_ = 0;
    irreversible_ = false;
    Perform(a);
    QApplication::processEvents();
    if (std::string f = Checks(a, before, picture); !f.empty())
        return f;
    if (std::string f = EntryCheck(a, entry, held, networkAddressMode); !f.empty())
        return f;
    if (std::string f = PortRangeCheck(entry, held); !f.empty() && !Skipped("portrange"))
        return f;
    if (std::string f = BlockPasteCheck(pastedBlock, held, networkAddressMode);
        !f.empty() && !Skipped("pasted"))
        return f;
    if (std::string f = DoublingCheck(doubling); !f.empty() && !Skipped("doubling"))
        return f;
    if (std::string f = ReplaceAllCheck(a, replacing); !f.empty() && !Skipped("replaced"))
        return f;
    if (std::string f = DeletionCheck(deletion); !f.empty() && !Skipped("deleted"))
        return f;
    // Delete over cells (not a node's rows) clears them as a step undo takes back.
    const bool deleteWasAStep = IsKey(a, {"Delete"}) && !param->GetUndoList().empty() &&
                                param->GetUndoList().front().get() != newestStep;
    if (outside && !deleteWasAStep) {
        const pugi::xml_node now = Doc().GetConfigDocument().DocumentElement().Raw();
        if (param->GetUndoList().empty() && param->GetRedoList().empty())
            Rebase();
        else {
            // The places count from the document: the root element is the first.
            std::vector<int> at{0};
            // An edit of a port's range: the rules' rewrite of the port is in its undo step,
            // also when the text stored is the one the cell held.
            const bool edited = before.element && (before.typed || before.modified);
            std::vector<int> stored = edited ? ElementPath(before.element) : std::vector<int>();
            if (edited && Rewritten(before.element))
                stored.pop_back();
            if (!CarryOver(was.document_element(), now, baseline_.document_element(), at, stored))
                baselineKnown_ = false;
        }
    }
    return {};
}

std::string TessalySession::Checks(const Action& a, const Edit& before,
                                   const std::string& pictureBefore) {
    // Deleting a node stores an open edit first: a refused one is told before the question.
    const bool storesThenAsks = a.kind == ActionKind::Menu && a.text == "DeleteNode";
    const int allowed = a.kind == ActionKind::DoubleClick || storesThenAsks ? 2 : 1;
    if (boxes_ > allowed && a.kind != ActionKind::Dialog && !Skipped("boxes"))
        return "[several message boxes for one action] " + std::to_string(boxes_) +
               " boxes, last \"" + lastBox_ + "\"";
    if (std::string f = LeftCellCheck(a, before); !f.empty() && !Skipped("left"))
        return f;
    if (std::string f = ShownIsDocument(); !f.empty() && !Skipped("shown"))
        return f;
    if (std::string f = MergedCellsCheck(); !f.empty() && !Skipped("merged"))
        return f;
    if (std::string f = PortsFollowTheirVPorts(Doc().GetConfigDocument().DocumentElement());
        !f.empty() && !Skipped("vports"))
        return "[port does not hold its vPort's range] " + f;
    if (a.kind == ActionKind::Save && !Skipped("saved")) {
        // A file named that the save did not write: the configuration keeps its old file.
        if (askedForFile_ && !std::filesystem::exists(savedTo_))
            savedTo_ = savedToBefore_;
        // Once saved, a configuration is saved to its file again without asking.
        else if (a.text == "save" && askedForFile_ && !savedToBefore_.empty())
            return "[Save asked for a file name again] the configuration was saved to " +
                   savedToBefore_;
        const std::string path = savedTo_;
        // A save that told of an edit it could not store wrote nothing: the file is as it was
        // and the document keeps its changes (the edit itself is checked above).
        if (path.empty() || (boxes_ > 0 && Doc().IsModified()))
            return {};
        if (std::string f = SavedFileCheck(path, before); !f.empty())
            return f;
    }
    if (std::string f = UncountedChangeCheck(); !f.empty() && !Skipped("uncounted"))
        return f;
    if (a.kind == ActionKind::Dialog && !Skipped("dialogs"))
        return DialogCheck(a, pictureBefore);
    return {};
}

// A configuration that says it has no changes holds what its file holds: a change it does not
// count is not asked about when the user leaves, and is lost.
std::string TessalySession::UncountedChangeCheck() {
    // The configuration's own flag: leaving asks by it.
    const fw::Document* doc = Frame().ActiveTessalyDocument();
    if (doc == nullptr || Doc().IsModified() || doc->GetPathName().empty())
        return {};
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(doc->GetPathName(), ignored))
        return {};
    SavedFile file;
    if (!file.Load(doc->GetPathName()))
        return "[the configuration's file does not read as XML] " + file.Error();
    if (std::string f = file.DifferenceFrom(Doc().GetConfigDocument().DocumentElement());
        !f.empty())
        return "[a change the configuration does not count: leaving would not ask to save it] " + f;
    return {};
}

// An edit that ends stores what was shown, in its column's form (an address in its dotted
// form; the port rules may rewrite the range cells at once); one thrown away leaves the cell as
// it was; one a message box refused is still open with what was typed.
std::string TessalySession::LeftCellCheck(const Action& a, const Edit& before) {
    if (!before.typed || a.kind == ActionKind::Menu || a.kind == ActionKind::Dialog ||
        a.kind == ActionKind::ReplaceAll || IsKey(a, {"Ctrl+Y"}))
        return {};
    const Edit now = EditNow();
    const bool same = now.open && now.row == before.row && now.col == before.col;
    if (same) {
        const bool typing = a.kind == ActionKind::Type || a.kind == ActionKind::Key;
        if (boxes_ > 0 && !typing && now.shown != before.shown)
            return "[typed text gone as a message box showed] row " + std::to_string(before.row) +
                   ", column " + std::to_string(before.col) + ": the edit showed \"" +
                   before.shown + "\", now \"" + now.shown + "\"";
        // The focus leaving and coming back stores the edit, or leaves it open as it was: an
        // editor open again on the cell's old value lost the typing.
        const std::string cell = View().GetValueRowCol(before.row, before.col);
        if (a.kind == ActionKind::FocusAway && now.shown != before.shown &&
            !SameValue(before.element, before.shown, cell) && !Rewritten(before.element))
            return "[typed text gone as the focus left] row " + std::to_string(before.row) +
                   ", column " + std::to_string(before.col) + ": the edit showed \"" +
                   before.shown + "\", now \"" + now.shown + "\", the cell holds \"" + cell + "\"";
        return {};
    }
    if (a.kind == ActionKind::Save && boxes_ > 0)
        return {};
    // A sort moves the node's rows: the cell left is where its element now stands.
    ROWCOL row = before.row;
    if (before.element && View().ElementOfCell(row, before.col) != before.element)
        for (ROWCOL r = 1; r <= View().GetRowCount(); ++r)
            if (View().ElementOfCell(r, before.col) == before.element)
                row = r;
    const std::string cell = View().GetValueRowCol(row, before.col);
    // A double click on a column's title or on the grid's own column header above it sorts: it
    // commits the open edit or, when the column's rule refuses it, tells so and discards it.
    const bool sorts = a.kind == ActionKind::DoubleClick && a.row >= 0 &&
                       static_cast<ROWCOL>(a.row) <= View().HeaderRows() && a.col > 0;
    if (sorts && boxes_ > 0 && cell == before.stored)
        return {};
    if (IsKey(a, {"Escape", "Ctrl+Z", "Alt+Backspace"})) {
        if (cell == before.stored)
            return {};
        return "[thrown-away edit changed the cell] row " + std::to_string(before.row) +
               ", column " + std::to_string(before.col) + ": held \"" + before.stored +
               "\", now \"" + cell + "\"";
    }
    if (IsKey(a, {"Ctrl+V", "Shift+Insert"}))
        return {};  // a paste into a cell whose control does not paste replaces its value
    if (cell == before.shown || SameValue(before.element, before.shown, cell) ||
        Rewritten(before.element) || (IsKey(a, {"Delete"}) && cell.empty()))
        return {};
    return "[left cell holds other than what was edited] row " + std::to_string(before.row) +
           ", column " + std::to_string(before.col) + " (" + PathText(before.element) +
           "): the edit showed \"" + before.shown + "\", the cell now holds \"" + cell + "\"";
}

Doubling TessalySession::DoublingAhead(const Action& a, const Edit& before) {
    Doubling d;
    const bool space = a.kind == ActionKind::Type && a.text == " ";
    const bool paste =
        IsKey(a, {"Ctrl+V", "Shift+Insert"}) || (a.kind == ActionKind::Menu && a.text == "Paste");
    ROWCOL row = 0, col = 0;
    if (!(space || paste) || before.open || !View().GetCurrentCell(row, col))
        return d;
    // Only where the keys reach the grid (not a Find or Replace window open beside it).
    QWidget* keys = Focus();
    if (keys != &View() && !View().isAncestorOf(keys))
        return d;
    if (paste) {
        // Into the current cell alone, from a clipboard that holds just "1".
        CGXRangeList& selected = View().GetParam()->m_SelRects;
        if (!selected.IsEmpty() &&
            (selected.GetCount() > 1 || !(selected.GetHead() == CGXRange(row, col))))
            return d;
        QString text = QApplication::clipboard()->text();
        while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
        if (text != "1")
            return d;
    }
    pugi::xml_node leaf = View().ElementOfCell(row, col).Raw();
    if (leaf && leaf.type() != pugi::node_element)
        leaf = leaf.parent();
    if (!leaf || std::string(leaf.name()) != "DD" || std::string(leaf.text().get()) == "1" ||
        std::string(leaf.attribute("edit").value()) == "N")
        return d;
    // A grey cell does not apply to the port's direction: Space and a paste leave it alone.
    CGXStyle style;
    View().ComposeStyleRowCol(row, col, &style);
    if (!style.GetEnabled() || style.GetReadOnly())
        return d;
    d.port = leaf.parent();
    for (pugi::xml_node c = d.port.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            d.before[c.name()] = c.text().get();
    const unsigned long start = std::strtoul(d.before["EDMX_Start"].c_str(), nullptr, 10);
    const pugi::xml_attribute top = d.port.child("DD_EDMX_Start").attribute("max");
    d.fits = start + 511 <= 32767 && (!top || start + 256 <= top.as_ullong());
    return d;
}

std::string TessalySession::DoublingCheck(const Doubling& d) {
    if (!d.port)
        return {};
    std::map<std::string, std::string> want = d.before;
    if (d.fits) {
        const unsigned long start = std::strtoul(want["EDMX_Start"].c_str(), nullptr, 10);
        const auto has = [&](const char* leaf, unsigned long value) {
            if (want.count(leaf))
                want[leaf] = std::to_string(value);
        };
        want["DD"] = "1";
        has("EDMX_Channels", 256);
        has("EDMX_End", start + 255);
        has("DD_EDMX_Start", start + 256);
        has("DD_EDMX_End", start + 511);
        has("vPort", 0);
    }
    for (const auto& [leaf, text] : want) {
        const std::string now = d.port.child(leaf.c_str()).text().get();
        if (now != text)
            return std::string(d.fits ? "[doubling on not as the range rule gives it] "
                                      : "[doubling that cannot fit changed the port] ") +
                   d.port.name() + " from EDMX start " + d.before.at("EDMX_Start") + ": " + leaf +
                   " holds \"" + now + "\", the rule gives \"" + text + "\"";
    }
    if (!d.fits && boxes_ != 1)
        return "[doubling that cannot fit told " + std::to_string(boxes_) +
               " times] from EDMX start " + d.before.at("EDMX_Start");
    return {};
}

// A property's maximum length in characters, read from the template (40 when it names none).
long MaxLengthOf(const std::string& path) {
    static const std::map<std::string, long> lengths = [] {
        std::map<std::string, long> out;
        pugi::xml_document file;
        if (!file.load_file(IXO_DATA_DIR "/template.cfg"))
            return out;
        const auto walk = [&out](auto& self, pugi::xml_node e, const std::string& at) -> void {
            if (!e.first_child()) {
                const char* max = e.attribute("maxlen").value();
                out[at] = *max ? std::atol(max) : 40;
                return;
            }
            for (pugi::xml_node c : e.children()) self(self, c, at + "." + c.name());
        };
        for (pugi::xml_node g : file.document_element().child("Properties").children())
            walk(walk, g, std::string(".") + g.name());
        return out;
    }();
    const auto it = lengths.find(path);
    return it == lengths.end() ? 40 : it->second;
}

// Replace All in a column of free text (a name, a location) from the current cell down: each
// element of a cell from there on, as the document held it (the open edit's aside: it replaces
// from its caret).
TessalySession::Texts TessalySession::ReplaceAllAhead(const Action& a, const Edit& before) {
    tessaly::CTessalyView& view = View();
    ROWCOL row = 0, col = 0;
    // The model compares without regard to case in ASCII only.
    const bool ascii = std::all_of(a.text.begin(), a.text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (a.kind != ActionKind::ReplaceAll || !ascii || !view.GetCurrentCell(row, col) ||
        KindOfColumn(static_cast<int>(col)) != ColumnKind::Text)
        return {};
    const long max = MaxLengthOf(TemplateColumns()[col - 1].first);
    Texts texts;
    for (ROWCOL r = row; r <= view.GetRowCount(); ++r) {
        const xmldom::Node e = view.ElementOfCell(r, col);
        std::string text;
        if (!e || (before.open && e == before.element) ||
            std::any_of(texts.begin(), texts.end(),
                        [&](const auto& t) { return t.element == e; }) ||
            !Doc().GetNodeText(e, text))
            continue;
        texts.push_back({e, text, max});
    }
    return texts;
}

// Each element is replaced once, every occurrence left to right and the replacements not
// searched again, even where its property stands on each row of its node; or it is as it was
// (a cell that takes no typing, a refused value); a result longer than the property allows
// keeps its first characters, as a paste does.
std::string TessalySession::ReplaceAllCheck(const Action& a, const Texts& texts) {
    for (const auto& [element, was, max] : texts) {
        std::string now;
        if (!Doc().GetNodeText(element, now) || now == was)
            continue;
        const std::string replaced = model::ReplacedAll(was, a.text, a.text2);
        const auto characters = [](const std::string& s) {
            return static_cast<long>(QString::fromStdString(s).toUcs4().size());
        };
        if (now == replaced ||
            (replaced.starts_with(now) && characters(now) == max && characters(replaced) > max))
            continue;
        return "[replace-all other than replacing once] " + PathText(element) + ": \"" + was +
               "\" became \"" + now + "\", not \"" + replaced + "\"";
    }
    return {};
}

// Every cell the grid shows holds what the document holds for its property, read from the
// document's elements (not from the grid); the cell being edited is not stored yet.
std::string TessalySession::ShownIsDocument() {
    tessaly::CTessalyView& view = View();
    ROWCOL curRow = 0, curCol = 0;
    const bool current = view.GetCurrentCell(curRow, curCol);
    CGXControl* control = view.GetCurrentCellControl();
    const bool editing = control && (control->GetModify() || control->IsActive());
    // An edit window open without a change to store shows the cell as it is: what it shows
    // otherwise is thrown away as the user leaves.
    if (current && editing && !control->GetModify() &&
        dynamic_cast<CGXEditControl*>(control) != nullptr) {
        std::string text;
        control->GetCurrentText(text);
        if (const std::string cell = view.GetValueRowCol(curRow, curCol); text != cell)
            return "[edit window shows other than its cell, with no change to store] row " +
                   std::to_string(curRow) + ", column " + std::to_string(curCol) + ": shows \"" +
                   text + "\", the cell holds \"" + cell + "\"";
    }
    for (ROWCOL r = 1; r <= view.GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= view.GetColCount(); ++c) {
            if (current && editing && r == curRow && c == curCol)
                continue;
            const xmldom::Node element = view.ElementOfCell(r, c);
            std::string text;
            if (!element) {
                if (std::string f = NowhereToStore(r, c); !f.empty())
                    return f;
                continue;
            }
            if (!Doc().GetNodeText(element, text))
                continue;
            const std::string shown = view.GetValueRowCol(r, c);
            if (SameValue(element, shown, text))
                continue;
            return "[shown cell other than the document holds] row " + std::to_string(r) +
                   ", column " + std::to_string(c) + " (" + PathText(element) + "): shows \"" +
                   shown + "\", the document holds \"" + text + "\"";
        }
    return {};
}

// A node's own property is shown once over the node's rows: at every such column, each run of
// rows of one node (a sort may part a node's rows) is one merged cell, and no merged cell
// reaches into another node's rows, where typing into it would change the wrong node. Which
// node a row is is read from the elements its cells stand for, which the check above holds to
// the document; a row whose cells stand for none is the node its row header names.
std::string TessalySession::MergedCellsCheck() {
    tessaly::CTessalyView& view = View();
    const ROWCOL first = view.HeaderRows() + 1, last = view.GetRowCount();
    if (last < first)
        return {};
    std::vector<pugi::xml_node> nodeOf(last + 1);
    for (ROWCOL r = first; r <= last; ++r) {
        const pugi::xml_node header = view.NodeOfRow(r).Raw();
        for (ROWCOL c = 1; c <= view.GetColCount(); ++c) {
            pugi::xml_node e = view.ElementOfCell(r, c).Raw();
            while (e && e.parent() && std::string_view(e.parent().name()) != "Nodes")
                e = e.parent();
            if (!e || !e.parent())
                continue;
            if (header && e != header)
                return "[a row's cells stand for another node than its header names] row " +
                       std::to_string(r) + ", column " + std::to_string(c) + ": " +
                       PathText(xmldom::Node(e)) + ", the header " + PathText(xmldom::Node(header));
            nodeOf[r] = e;
            break;
        }
        if (!nodeOf[r])
            nodeOf[r] = header;
    }
    for (ROWCOL c = 1; c <= view.GetColCount(); ++c) {
        if (!MergedColumn(static_cast<int>(c)))
            continue;
        for (ROWCOL r = first; r <= last;) {
            ROWCOL end = r;
            while (nodeOf[r] && end < last && nodeOf[end + 1] == nodeOf[r]) ++end;
            CGXRange block;
            const bool covered = view.GetCoveredCellsRowCol(r, c, block) != nullptr;
            const bool whole = end == r ? !covered || block.top == block.bottom
                                        : covered && block.top == r && block.bottom == end;
            if (nodeOf[r] && !whole)
                return "[a node's own property is not one cell over the node's rows] column " +
                       std::to_string(c) + ": rows " + std::to_string(r) + " to " +
                       std::to_string(end) + " are " + PathText(xmldom::Node(nodeOf[r])) +
                       (covered ? ", merged over rows " + std::to_string(block.top) + " to " +
                                      std::to_string(block.bottom)
                                : ", not merged");
            r = end + 1;
        }
    }
    return {};
}

// A node row's cell of a property column that takes typing stands for an element of the
// document: typing into one that has none would be shown and saved nowhere.
std::string TessalySession::NowhereToStore(ROWCOL row, ROWCOL col) {
    tessaly::CTessalyView& view = View();
    if (row <= view.HeaderRows() || view.NodeIndexOfRow(row) < 0 || !view.EntryForColumn(col))
        return {};
    CGXStyle style;
    view.ComposeStyleRowCol(row, col, &style);
    if (!style.GetEnabled() || style.GetReadOnly())
        return {};
    return "[cell takes typing the document has no place for] row " + std::to_string(row) +
           ", column " + std::to_string(col) + " (" + view.EntryForColumn(col)->path +
           "), showing \"" + view.GetValueRowCol(row, col) + "\"";
}

// A saved file, read back with pugixml, holds the document as it is in memory and every cell
// the grid shows; an edit open as the user saved is in it, unless the save asked.
std::string TessalySession::SavedFileCheck(const std::filesystem::path& path, const Edit& before) {
    SavedFile file;
    if (!file.Load(path))
        return "[saved file does not read as XML] " + file.Error();
    if (std::string f = file.DifferenceFrom(Doc().GetConfigDocument().DocumentElement());
        !f.empty())
        return "[saved file other than the document in memory] " + f;
    tessaly::CTessalyView& view = View();
    for (ROWCOL r = 1; r <= view.GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= view.GetColCount(); ++c) {
            const xmldom::Node element = view.ElementOfCell(r, c);
            std::string text;
            if (!element || !Doc().GetNodeText(element, text))
                continue;
            const auto saved = file.TextAt(ElementPath(element));
            if (saved && *saved == text)
                continue;
            if (before.typed && r == before.row && c == before.col)
                continue;  // the open edit: below
            return "[saved file other than the document holds] " + PathText(element) +
                   ": the document \"" + text + "\", the file \"" + saved.value_or("(none)") + "\"";
        }
    if (before.typed && boxes_ == 0 && !Skipped("savededit")) {
        const auto saved = file.TextAt(ElementPath(before.element));
        if (!saved ||
            (!SameValue(before.element, before.shown, *saved) && !Rewritten(before.element)))
            return "[save with an edit open lost the edit] " + PathText(before.element) +
                   ": the edit showed \"" + before.shown + "\", the file holds \"" +
                   saved.value_or("(none)") + "\"";
    }
    return {};
}

namespace {

std::string NodeText(pugi::xml_node node) {
    std::ostringstream os;
    node.print(os, "  ", kPictureFormat);
    return os.str();
}

}  // namespace

// The nodes a Delete Node is to take: those of the rows selected whole, each row's header
// showing its node's place among the configuration's nodes (the n-th, counted from 0).
TessalySession::Deletion TessalySession::DeletionAhead(const Action& a, const Edit& before) {
    Deletion d;
    if (!(a.kind == ActionKind::Menu && a.text == "DeleteNode") && !IsKey(a, {"Delete"}))
        return d;
    const pugi::xml_node nodes = Doc().GetConfigDocument().DocumentElement().Raw().child("Nodes");
    for (pugi::xml_node n = nodes.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            d.nodes.push_back(n);
    std::vector<ROWCOL> rows;
    View().GetSelectedRows(rows, true, false);
    for (ROWCOL row : rows) {
        const std::string header = View().GetValueRowCol(row, 0);
        char* end = nullptr;
        const unsigned long index = std::strtoul(header.c_str(), &end, 10);
        if (!header.empty() && *end == '\0' && index < d.nodes.size())
            d.selected.insert(index);
    }
    if (!before.open)
        for (pugi::xml_node n : d.nodes) d.texts.push_back(NodeText(n));
    return d;
}

// A Delete Node the user said Yes to takes the nodes selected, each once, and no other; the
// nodes it leaves are as they were.
std::string TessalySession::DeletionCheck(const Deletion& d) {
    if (d.nodes.empty() || !irreversible_)
        return {};
    std::vector<pugi::xml_node> now;
    const pugi::xml_node nodes = Doc().GetConfigDocument().DocumentElement().Raw().child("Nodes");
    for (pugi::xml_node n = nodes.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            now.push_back(n);
    std::vector<pugi::xml_node> want;
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < d.nodes.size(); ++i)
        if (!d.selected.count(i)) {
            want.push_back(d.nodes[i]);
            kept.push_back(i);
        }
    std::string selected;
    for (std::size_t i : d.selected) selected += (selected.empty() ? "" : ", ") + std::to_string(i);
    if (now != want)
        return "[Delete Node took other nodes than those selected] " +
               std::to_string(d.nodes.size()) + " nodes, selected " + selected + "; " +
               std::to_string(now.size()) + " left, " + std::to_string(want.size()) + " should be";
    for (std::size_t k = 0; k < kept.size() && !d.texts.empty(); ++k)
        if (const std::string text = NodeText(now[k]); text != d.texts[kept[k]])
            return "[Delete Node changed a node it left] node " + std::to_string(kept[k]) + "\n" +
                   Diff(d.texts[kept[k]], text);
    return {};
}

// The value the user enters into one cell: an edit left by Return, Tab or a click elsewhere, a
// paste of one value into the current cell alone, Delete on the current cell alone.
TessalySession::Entry TessalySession::EntryAhead(const Action& a, const Edit& before) {
    Entry e;
    if (before.typed) {
        const bool leaves =
            IsKey(a, {"Return", "Tab", "Shift+Tab"}) ||
            (a.kind == ActionKind::Click && a.key.empty() &&
             (a.row != static_cast<int>(before.row) || a.col != static_cast<int>(before.col)));
        if (!leaves || !before.element)
            return e;
        e.element = before.element;
        e.entered = before.shown;
        e.how = "typed";
        e.row = before.row;
        e.col = before.col;
    } else {
        const bool paste = IsKey(a, {"Ctrl+V", "Shift+Insert"}) ||
                           (a.kind == ActionKind::Menu && a.text == "Paste");
        const bool clear = IsKey(a, {"Delete"});
        ROWCOL row = 0, col = 0;
        if (!(paste || clear) || before.open || !View().GetCurrentCell(row, col))
            return e;
        // Only where the keys reach the grid (not a Find or Replace window open beside it).
        if (QWidget* keys = Focus(); !paste && keys != &View() && !View().isAncestorOf(keys))
            return e;
        CGXRangeList& selected = View().GetParam()->m_SelRects;
        if (!selected.IsEmpty() &&
            (selected.GetCount() > 1 || !(selected.GetHead() == CGXRange(row, col))))
            return e;
        if (paste) {
            QString text = QApplication::clipboard()->text();
            while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
            if (text.isEmpty() || text.contains('\t') || text.contains('\n') || text.contains('\r'))
                return e;
            e.entered = text.toStdString();
            e.how = "pasted";
        } else {
            e.how = "deleted";
        }
        e.element = View().ElementOfCell(row, col);
        e.row = row;
        e.col = col;
    }
    if (e.element)
        e.place = ElementPath(e.element);
    return e;
}

// A value entered into a port's range leaves the range whole, as the port rules make it: it
// ends at start + channels - 1, the channels cut to end by the top address (32767) and, where
// the DMX start or the channels were entered, by an input port's last DMX channel (512); a
// doubled start entered is followed by the doubled end 255 above it, by the top address too.
// Worked out from the port's values in the configuration after the action, not from the grid.
std::string TessalySession::PortRangeCheck(const Entry& entry, const pugi::xml_document& was) {
    if (!entry.element || entry.place.empty() || boxes_ > 0)
        return {};
    if (const Edit open = EditNow();
        open.open && open.typed && open.row == entry.row && open.col == entry.col)
        return {};
    static const std::set<std::string> kRange = {"DMX_Start",  "EDMX_Start", "EDMX_Channels",
                                                 "EDMX_End",   "DD",         "DD_EDMX_Start",
                                                 "DD_EDMX_End"};
    const pugi::xml_node target = AtPlace(was, entry.place);
    const std::string group = target.parent().name(), leaf = target.name();
    if ((group != "DMX_Input_Port_Properties" && group != "DMX_Output_Port_Properties") ||
        !kRange.count(leaf))
        return {};
    std::vector<int> at = entry.place;
    at.pop_back();
    const pugi::xml_node port =
        AtPlace(Doc().GetConfigDocument().DocumentElement().Raw().parent(), at);
    const auto print = [](pugi::xml_node n) {
        std::ostringstream out;
        n.print(out, "", pugi::format_raw);
        return out.str();
    };
    // A value refused, or the one the port held already, leaves the port as it was.
    if (print(port) == print(AtPlace(was, at)))
        return {};
    const auto number = [&](const char* name, long& v) {
        const std::string t = port.child(name).text().get();
        if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos)
            return false;
        v = std::strtol(t.c_str(), nullptr, 10);
        return true;
    };
    const std::string where = PathText(xmldom::Node(port));
    long start = 0, channels = 0, end = 0, dmx = 0, ddStart = 0, ddEnd = 0;
    if (leaf == "DD_EDMX_Start") {
        if (number("DD_EDMX_Start", ddStart) && number("DD_EDMX_End", ddEnd) &&
            ddEnd != std::min(ddStart + 255, 32767L))
            return "[a port's doubled end does not follow its doubled start] " + where +
                   ": doubled start " + std::to_string(ddStart) + ", doubled end " +
                   std::to_string(ddEnd);
        return {};
    }
    if (!number("EDMX_Start", start) || !number("EDMX_Channels", channels) ||
        !number("EDMX_End", end))
        return {};
    if (channels > 32768 - start || end != start + channels - 1)
        return "[a port's range does not hold together after a value entered into it] " + where +
               ": " + leaf + " entered; start " + std::to_string(start) + ", " +
               std::to_string(channels) + " channels, end " + std::to_string(end);
    if ((leaf == "DMX_Start" || leaf == "EDMX_Channels") && number("DMX_Start", dmx) && dmx >= 1 &&
        channels > 513 - dmx)
        return "[an input port's channels run past its last DMX channel] " + where + ": " + leaf +
               " entered; DMX start " + std::to_string(dmx) + ", " + std::to_string(channels) +
               " channels";
    return {};
}

// Another program's text of several cells, pasted at the current cell alone: its lines are
// split at a line end (CR LF, CR or LF; one that ends the text ends its last line) and each
// line at its tabs (a tab that ends a line ends an empty last cell). Line i goes into the row i
// below the current one, cell j into the column j to the right; where every column the text
// reaches holds one value per node, line i goes into the i-th node from the current cell's
// node instead, however many rows each node has. A value one line of one cell is the entry
// check's.
std::vector<TessalySession::PastedCell> TessalySession::BlockPasteAhead(const Action& a,
                                                                        const Edit& before) {
    std::vector<PastedCell> out;
    const bool menu = a.kind == ActionKind::Menu && a.text == "Paste";
    ROWCOL row = 0, col = 0;
    if (!(menu || IsKey(a, {"Ctrl+V", "Shift+Insert"})) || before.open ||
        !View().GetCurrentCell(row, col) || col == 0 || row <= View().HeaderRows())
        return out;
    if (QWidget* keys = Focus(); !menu && keys != &View() && !View().isAncestorOf(keys))
        return out;
    CGXRangeList& selected = View().GetParam()->m_SelRects;
    if (!selected.IsEmpty() &&
        (selected.GetCount() > 1 || !(selected.GetHead() == CGXRange(row, col))))
        return out;
    // Only another program's plain text: the grid's own copy pastes its cells' styles.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || mime->formats() != QStringList{"text/plain"})
        return out;
    const std::string text = mime->text().toStdString();
    if (text.empty())
        return out;
    const std::vector<std::vector<std::string>> lines = model::TextCells(text);
    std::size_t width = 0;
    for (const auto& l : lines) width = std::max(width, l.size());
    if (lines.size() < 2 && width < 2)
        return out;
    bool perNode = lines.size() >= 2 && View().NodeOfRow(row);
    for (std::size_t j = 0; j < width && perNode; ++j)
        perNode = MergedColumn(static_cast<int>(col + j));
    // The first row of each node from the current cell's node down, in the order shown.
    std::vector<ROWCOL> targets;
    if (perNode) {
        targets.push_back(row);
        for (ROWCOL r = row + 1; r <= View().GetRowCount() && targets.size() < lines.size(); ++r)
            if (View().NodeOfRow(r) != View().NodeOfRow(r - 1))
                targets.push_back(r);
    } else {
        for (ROWCOL r = row; r <= View().GetRowCount() && targets.size() < lines.size(); ++r)
            targets.push_back(r);
    }
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = 0; j < lines[i].size(); ++j) {
            const ROWCOL c = col + static_cast<ROWCOL>(j);
            if (c > View().GetColCount() || View().IsColHidden(c))
                continue;
            if (const xmldom::Node e = View().ElementOfCell(targets[i], c))
                out.push_back({ElementPath(e), lines[i][j], targets[i], c, perNode ? i : 0});
        }
    return out;
}

// Each cell of a pasted block holds what its text says for its property (a text longer than
// the property allows keeps its first characters), unless a message box told of a refusal; a
// cell the user cannot change and a port's range the rules rewrite are the other checks'.
std::string TessalySession::BlockPasteCheck(const std::vector<PastedCell>& cells,
                                            const pugi::xml_document& was,
                                            bool networkAddressMode) {
    if (cells.empty() || boxes_ > 0)
        return {};
    // A paste refused whole (a cell's control takes no such text) leaves everything as it was,
    // as a refused value of one cell does.
    const pugi::xml_node now = Doc().GetConfigDocument().DocumentElement().Raw();
    if (const auto changed = ChangedLeaves(was.document_element(), now);
        changed && changed->empty())
        return {};
    const auto characters = [](const std::string& t) {
        return static_cast<long>(QString::fromStdString(t).toUcs4().size());
    };
    // A cell the harness knows its property may refuse (one the user cannot change, a list's,
    // a text its rule refuses) may refuse its paste whole: one that left every cell as it was.
    std::set<std::size_t> refused;
    for (std::size_t paste = 0; paste <= cells.back().paste; ++paste) {
        bool unchanged = true, refusable = false;
        for (const PastedCell& cell : cells) {
            if (cell.paste != paste)
                continue;
            const pugi::xml_node target = AtPlace(was, cell.place);
            unchanged = unchanged && std::string_view(target.text().get()) ==
                                         AtPlace(now.parent(), cell.place).text().get();
            refusable =
                refusable || !target || LockedByRules(target, networkAddressMode) ||
                target.attribute("enum") ||
                !BrokenRule(xmldom::Node(target), DocumentTextFor(xmldom::Node(target), cell.text))
                     .empty();
        }
        if (unchanged && refusable)
            refused.insert(paste);
    }
    for (const PastedCell& cell : cells) {
        const pugi::xml_node target = AtPlace(was, cell.place);
        if (!target || refused.count(cell.paste) || LockedByRules(target, networkAddressMode) ||
            Rewritten(xmldom::Node(target)))
            continue;
        const std::string held = AtPlace(now.parent(), cell.place).text().get();
        if (HoldsEntered(xmldom::Node(target), cell.text, held))
            continue;
        std::string property;
        for (pugi::xml_node n = target;
             n && n.parent() && std::string_view(n.parent().name()) != "Nodes"; n = n.parent())
            property = "." + std::string(n.name()) + property;
        if (cell.text.starts_with(held) && characters(held) == MaxLengthOf(property))
            continue;
        return "[a pasted block's cell does not hold its text] row " + std::to_string(cell.row) +
               ", column " + std::to_string(cell.col) + " (" + PathText(xmldom::Node(target)) +
               "): \"" + cell.text + "\" pasted, it holds \"" + held + "\" (held \"" +
               target.text().get() + "\")";
    }
    return {};
}

// What the user enters into a cell goes into the element the cell stands for, and nowhere
// else but the port's range the rules keep; a property the editing rules lock is never
// changed by the user's typing, pasting or deleting; and a configuration that changed counts
// the change, so that leaving asks to save it. The expectations come from the configuration
// as it was (read with pugixml), the template's rules and what was entered, not from the grid.
std::string TessalySession::EntryCheck(const Action& a, const Entry& entry,
                                       const pugi::xml_document& was, bool networkAddressMode) {
    const pugi::xml_node now = Doc().GetConfigDocument().DocumentElement().Raw();
    const auto changed = ChangedLeaves(was.document_element(), now);
    const bool differs = !changed || !changed->empty();
    if (differs && !Doc().IsModified() && a.kind != ActionKind::Save && !IsKey(a, {"Ctrl+S"}) &&
        !Skipped("counted"))
        return "[a change the configuration does not count: leaving would not ask to save "
               "it]" +
               (changed ? " " + PathText(xmldom::Node(AtPlace(was, changed->front()))) : "");
    if (!changed || changed->empty())
        return {};
    // What the user cannot change (as the rules stand before the action) stays; undo and redo
    // put back what was, the dialogs and the node commands are checked on their own.
    const bool user =
        a.kind != ActionKind::Dialog && !IsKey(a, {"Ctrl+Z", "Ctrl+Y", "Alt+Backspace"}) &&
        !(a.kind == ActionKind::Menu && (a.text == "Undo" || a.text == "Redo" ||
                                         a.text == "DeleteNode" || a.text.rfind("Insert", 0) == 0));
    // A paste stores a row's cells from the left, each by the rules as the cells before it left
    // the port: a direction or AIP pasted ahead of a cell may open it (every cell the rules
    // lock lies to the right of what locks it), so a cell the port as it now stands leaves open
    // may have taken its paste.
    const bool paste =
        IsKey(a, {"Ctrl+V", "Shift+Insert"}) || (a.kind == ActionKind::Menu && a.text == "Paste");
    if (user && !Skipped("locked"))
        for (const std::vector<int>& place : *changed) {
            const pugi::xml_node e = AtPlace(was, place);
            if (paste && !LockedByRules(AtPlace(now.parent(), place), networkAddressMode))
                continue;
            if (LockedByRules(e, networkAddressMode) && !Rewritten(xmldom::Node(e)))
                return "[a property the editing rules lock changed] " + PathText(xmldom::Node(e)) +
                       ": held \"" + e.text().get() + "\", now \"" +
                       AtPlace(now.parent(), place).text().get() + "\"";
        }
    if (!entry.element || entry.place.empty() || Skipped("entered"))
        return {};
    // An edit still open on its cell was not left.
    if (const Edit open = EditNow();
        open.open && open.row == entry.row && open.col == entry.col && open.typed)
        return {};
    const pugi::xml_node target = AtPlace(was, entry.place);
    // The port rules and a vPort rewrite the range of the port whose value was entered.
    const pugi::xml_node group = target.parent();
    const std::string groupName = group.name();
    const bool port =
        groupName == "DMX_Input_Port_Properties" || groupName == "DMX_Output_Port_Properties";
    std::vector<int> groupPlace = entry.place;
    groupPlace.pop_back();
    for (const std::vector<int>& place : *changed) {
        const bool inGroup = port && place.size() == entry.place.size() &&
                             std::equal(groupPlace.begin(), groupPlace.end(), place.begin());
        if (place != entry.place && !inGroup)
            return std::string("[a value ") + entry.how +
                   " into one cell changed another element] " + "row " + std::to_string(entry.row) +
                   ", column " + std::to_string(entry.col) + " stands for " +
                   PathText(xmldom::Node(target)) + "; " +
                   PathText(xmldom::Node(AtPlace(was, place))) + " changed from \"" +
                   AtPlace(was, place).text().get() + "\" to \"" +
                   AtPlace(now.parent(), place).text().get() + "\"";
    }
    // A refused value is told; the rules may replace what was entered in a port's range.
    if (boxes_ > 0 || LockedByRules(target, networkAddressMode) || Rewritten(xmldom::Node(target)))
        return {};
    const pugi::xml_node after = AtPlace(now.parent(), entry.place);
    const std::string text = after.text().get();
    if (HoldsEntered(xmldom::Node(target), entry.entered, text))
        return {};
    // A paste longer than the property allows keeps its first characters.
    const auto characters = [](const std::string& t) {
        return static_cast<long>(QString::fromStdString(t).toUcs4().size());
    };
    std::string property;
    for (pugi::xml_node n = target;
         n && n.parent() && std::string_view(n.parent().name()) != "Nodes"; n = n.parent())
        property = "." + std::string(n.name()) + property;
    const std::string path = PathText(xmldom::Node(target));
    if (std::string(entry.how) == "pasted" && entry.entered.starts_with(text) &&
        characters(text) == MaxLengthOf(property))
        return {};
    return std::string("[the element does not hold the value ") + entry.how + " into its cell] " +
           "row " + std::to_string(entry.row) + ", column " + std::to_string(entry.col) + " (" +
           path + "): \"" + entry.entered + "\" entered, it holds \"" + text + "\" (held \"" +
           target.text().get() + "\")";
}

// A dialog cancelled leaves the configuration as it was; whatever a dialog did, the grid shows
// what the document holds (checked with every action).
std::string TessalySession::DialogCheck(const Action& a, const std::string& pictureBefore) {
    if (!dialog_.fault.empty())
        return dialog_.fault;
    // Binding moves a network node's binding: it is never bound to two configured nodes.
    if (a.text == "bind") {
        const std::set<std::string> before = SharedMacAddresses(pictureBefore);
        for (const std::string& mac : SharedMacAddresses(Picture()))
            if (!before.count(mac))
                return "[bind left a network node bound to two configured nodes] " + mac;
    }
    const bool cancelled = !dialog_.ok && (a.text == "vports" || a.text == "password");
    if (dialog_.opened && cancelled)
        if (std::string now = Picture(looseAt_); now != pictureBefore)
            return "[cancelled dialog changed the configuration] " + a.text + "\n" +
                   Diff(pictureBefore, now);
    if (!dialog_.opened)
        return {};
    // What the dialog left, as a file: saved, and read back by pugixml.
    const std::filesystem::path path = dir_.Path() / "after-dialog.wov";
    if (!Doc().GetConfigDocument().Save(path))
        return "[the configuration could not be saved after a dialog] " + a.text;
    pugi::xml_document file;
    if (!file.load_file(path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single))
        return "[the configuration saved after a dialog does not read as XML] " + a.text;
    if (!Doc().IsModified() && !Skipped("dialogflag")) {
        pugi::xml_document copy;
        copy.append_copy(file.document_element());
        if (std::string now = PictureOf(copy, looseAt_); now != pictureBefore)
            return "[a dialog changed the configuration without marking it changed: leaving "
                   "would not ask to save] " +
                   a.text + "\n" + Diff(pictureBefore, now);
    }
    if (a.text == "aip" && dialog_.aipFollowed && !Skipped("patches"))
        if (std::string f = AipPatchesCheck(file, pictureBefore); !f.empty())
            return f;
    if (a.text == "vports" && dialog_.vportsAtOk && !Skipped("vporttable"))
        return VPortTableCheck(file, pictureBefore);
    return {};
}

namespace {

// The text a table cell shows and the text the file holds are the same value: the same
// number (leading zeros aside) or the same text.
bool SameNumber(const std::string& cell, const std::string& held) {
    const auto whole = [](const std::string& t) {
        return !t.empty() && t.size() <= 9 &&
               t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (whole(cell) && whole(held))
        return std::strtoul(cell.c_str(), nullptr, 10) == std::strtoul(held.c_str(), nullptr, 10);
    return cell == held;
}

// What a vPort's numbers must be, whatever the user typed or clicked: its range starts at an
// EDMX address, holds 1 to 512 channels and ends at start + channels - 1, by the top address
// 32767 at the latest; dimmer doubling is on or off, and the doubled range is 256 addresses
// that end by the top address too. The empty text when they hold, else what does not.
std::string VPortRangeFault(pugi::xml_node vPort) {
    const auto number = [&](const char* path, long& out) {
        const std::string t = vPort.first_element_by_path(path).child_value();
        if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::strtol(t.c_str(), nullptr, 10);
        return true;
    };
    long start = 0, channels = 0, end = 0, ddStart = 0, ddEnd = 0;
    const std::string on = vPort.first_element_by_path("Dimmer_Doubling/Enabled").child_value();
    if (!number("EDMX_Start", start) || !number("EDMX_Channels", channels) ||
        !number("EDMX_End", end) || !number("Dimmer_Doubling/EDMX_Start", ddStart) ||
        !number("Dimmer_Doubling/EDMX_End", ddEnd) || (on != "0" && on != "1"))
        return "a value is no number";
    if (start < 1 || channels < 1 || channels > 512 || end != start + channels - 1 || end > 32767)
        return "start " + std::to_string(start) + ", " + std::to_string(channels) +
               " channels, end " + std::to_string(end);
    if (ddEnd != ddStart + 255 || ddEnd > 32767)
        return "doubled range " + std::to_string(ddStart) + " to " + std::to_string(ddEnd);
    return {};
}

}  // namespace

// Each AIP port holds what the model of the user's steps says: a port left or exited with a
// change, that patch (read as the node reads it); any other port, its text as it was. Nothing
// else of the configuration changed.
std::string TessalySession::AipPatchesCheck(pugi::xml_document& file,
                                            const std::string& pictureBefore) {
    for (const DialogRun::AipPort& port : dialog_.aipPorts) {
        pugi::xml_node held = AtPlace(file, port.place);
        const std::string text = held ? held.child_value() : "";
        std::string where;
        for (pugi::xml_node n = held.parent(); n && n.parent(); n = n.parent())
            where = "/" + std::string(n.name()) + where;
        where = "the AIP patch of " + where;
        if (port.written) {
            const auto patch = AipModel::Read(text);
            if (!patch)
                return "[aip: a port's patch was stored as a text that is no patch] " + where +
                       ": \"" + text.substr(0, 40) + "\"";
            if (std::string d = FirstChannelDifference(*port.written, *patch); !d.empty())
                return "[aip: a port left with a change does not hold the patch its steps made] " +
                       where + ": " + d;
        } else if (text != port.before) {
            return "[aip: a port not left with a change holds another text] " + where + ": \"" +
                   port.before.substr(0, 40) + "\" became \"" + text.substr(0, 40) + "\"";
        }
        if (held)
            held.text().set(port.before.c_str());
    }
    if (std::string now = PictureOf(file, looseAt_); now != pictureBefore)
        return "[aip: the dialog changed more than its ports' patches]\n" +
               Diff(pictureBefore, now);
    return {};
}

// OK stores the table the user confirmed: the vPorts in the order the table showed them, each
// with the values of its row, the deleted ones gone; a port that followed a deleted vPort
// follows none ("0").
std::string TessalySession::VPortTableCheck(pugi::xml_document& file,
                                            const std::string& pictureBefore) {
    static const char* const kLeaves[] = {"vPort_ID",
                                          "EDMX_Start",
                                          "EDMX_Channels",
                                          "EDMX_End",
                                          "Dimmer_Doubling/Enabled",
                                          "Dimmer_Doubling/EDMX_Start",
                                          "Dimmer_Doubling/EDMX_End"};
    const pugi::xml_node table = file.document_element().child("vPorts");
    const auto isElement = [](pugi::xml_node n) { return n.type() == pugi::node_element; };
    pugi::xml_node vPort = table.find_child(isElement);
    std::size_t shown = 0;
    for (const DialogRun::VPortRow& row : *dialog_.vportsAtOk) {
        if (row.hidden)
            continue;
        ++shown;
        if (!vPort)
            return "[vports: OK stored fewer vPorts than the table showed] the file ends before "
                   "vPort " +
                   row.cells[0];
        for (std::size_t col = 0; col < std::size(kLeaves) && col < row.cells.size(); ++col) {
            const std::string held = vPort.first_element_by_path(kLeaves[col]).child_value();
            if (!SameNumber(row.cells[col], held))
                return "[vports: OK stored other than the table showed] vPort " + row.cells[0] +
                       " (the " + std::to_string(shown) + ". shown): " + kLeaves[col] +
                       " showed \"" + row.cells[col] + "\", the file holds \"" + held + "\"";
        }
        vPort = vPort.next_sibling();
        while (vPort && !isElement(vPort)) vPort = vPort.next_sibling();
    }
    if (vPort)
        return "[vports: OK stored a vPort the table did not show] vPort " +
               std::string(vPort.child_value("vPort_ID"));
    pugi::xml_document before;
    before.load_string(pictureBefore.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    // Every vPort the dialog changed or added holds a range the rules allow; the table and the
    // file agreeing says nothing of that, as both come from the dialog's own arithmetic.
    std::map<std::string, std::string> was;
    for (pugi::xml_node v : before.document_element().child("vPorts").children("vPort")) {
        std::ostringstream out;
        v.print(out, "", pugi::format_raw);
        was[v.child_value("vPort_ID")] = out.str();
    }
    for (pugi::xml_node v : table.children("vPort")) {
        std::ostringstream out;
        v.print(out, "", pugi::format_raw);
        const auto it = was.find(v.child_value("vPort_ID"));
        if (it != was.end() && it->second == out.str())
            continue;
        if (std::string fault = VPortRangeFault(v); !fault.empty())
            return "[vports: OK stored a range the rules do not allow] vPort " +
                   std::string(v.child_value("vPort_ID")) + ": " + fault;
    }
    std::set<std::string> gone;
    for (pugi::xml_node v : before.document_element().child("vPorts").children("vPort"))
        gone.insert(v.child_value("vPort_ID"));
    for (pugi::xml_node v : table.children("vPort")) gone.erase(v.child_value("vPort_ID"));
    for (const std::string& number : gone) {
        const pugi::xpath_node port = file.document_element().child("Nodes").select_node(
            (".//vPort[.='" + number + "']").c_str());
        if (port)
            return "[vports: a port still follows a vPort OK deleted] vPort " + number + " at " +
                   std::string(port.node().parent().name());
    }
    return {};
}

std::string TessalySession::End(const std::string& way) {
    // Escape throws an open edit away; it goes to the main window, so that a dialog open
    // beside it (Find, Replace) stays open as the user leaves.
    QWidget* keys = KeyTarget();
    QTest::keyClick(keys && keys->window() == &Frame() ? keys : &View(), Qt::Key_Escape);
    // An edit Escape leaves open is thrown away by the first Undo, which is no step.
    if (CGXControl* c = View().GetCurrentCellControl(); c && c->GetModify())
        View().Undo();
    QApplication::processEvents();
    const std::string last = Saved("last");
    if (std::string f = RuleCheck(last); !f.empty())
        return f;
    if (std::string f = SavedFileCheck(dir_.Path() / "last.wov", Edit{}); !f.empty())
        return f;
    const std::string lastPicture = Picture();
    int undone = 0;
    while (undone < 2000 && View().Undo()) {
        ++undone;
        QApplication::processEvents();
    }
    if (std::string now = Picture(), want = BaselinePicture();
        baselineKnown_ && now != want && !Skipped("undo"))
        return "[undo of every step does not give the configuration undo must give back]\n" +
               Diff(want, now);
    for (int i = 0; i < undone && View().Redo(); ++i) QApplication::processEvents();
    if (std::string now = Picture(); now != lastPicture && !Skipped("undo"))
        return "[redo of every step does not give the last configuration]\n" +
               Diff(lastPicture, now);
    return Exit(Reopened(last), way);
}

std::string TessalySession::LeaveNow(const std::string& how) {
    const Edit before = EditNow();
    const std::string way = how.substr(0, how.find(' '));
    saveOnExit_ = how.find("save") != std::string::npos;
    const std::string pathBefore = Frame().ActiveTessalyDocument()->GetPathName();
    // The edited element's place, taken while the document is still there.
    const std::vector<int> place = before.typed ? ElementPath(before.element) : std::vector<int>();
    const std::string where = before.typed ? PathText(before.element) : std::string();
    const bool rewritten = before.typed && Rewritten(before.element);
    pugi::xml_document copy;
    if (before.typed)
        copy.append_copy(before.element.Raw().type() == pugi::node_element
                             ? before.element.Raw()
                             : before.element.Raw().parent());
    boxes_ = 0;
    std::string fault = Exit({}, way);
    if (!fault.empty())
        return fault;
    // Leaving with an edit open holds the edit (in the file saved as the program asked) or
    // asked whether to save it.
    if (before.typed && !Skipped("leaving")) {
        if (boxes_ == 0)
            return "[left the program with an edit open, neither stored nor asked] " + where +
                   ": the edit showed \"" + before.shown + "\"";
        // An edit refused as the user left, and taken back, is in no file.
        if (saveOnExit_ && !editTakenBack_) {
            const std::filesystem::path saved =
                pathBefore.empty() ? dir_.Path() / ("saved-" + std::to_string(saves_) + ".wov")
                                   : std::filesystem::path(pathBefore);
            SavedFile file;
            if (!file.Load(saved))
                return "[leaving with an edit open saved no readable file] " + file.Error();
            const auto text = file.TextAt(place);
            const xmldom::Node element(copy.first_child());
            if (!text || (!SameValue(element, before.shown, *text) && !rewritten))
                return "[leaving with an edit open saved without the edit] " + where +
                       ": the edit showed \"" + before.shown + "\", the file holds \"" +
                       text.value_or("(none)") + "\"";
        }
    }
    return {};
}

// The user leaves with whatever is open (a find dialog among it), from the program's running
// loop: through File, Exit, or by the window manager closing the main window. The program then
// ends as it does after its loop: the application's exit, the application object gone, then
// the toolkit's end, which ends the grid library.
std::string TessalySession::Exit(std::string fault, const std::string& way) {
    if (!fault.empty())
        return fault;
    exiting_ = true;
    QTimer::singleShot(0, [this, way, &fault] {
        App().RunIdle();
        const auto leave = [this, way] {
            if (way == "close-box") {
                QCloseEvent close;
                QCoreApplication::sendEvent(Frame().windowHandle(), &close);
            } else if (QAction* exit = Frame().MenuAction(fw::ID_APP_EXIT)) {
                exit->trigger();
            }
        };
        const int boxesBefore = boxes_;
        leave();
        // An open edit the cell refuses is told and the program stays: the user takes the
        // edit back with Escape and leaves again.
        if (App().GetMainWnd() && boxes_ > boxesBefore) {
            editTakenBack_ = true;
            if (QWidget* keys = QApplication::focusWidget())
                QTest::keyClick(keys, Qt::Key_Escape);
            QApplication::processEvents();
            leave();
        }
        if (App().GetMainWnd()) {
            fault = "[leaving by " + way + " leaves the main window open]";
            QCoreApplication::exit(1);
        }
    });
    QCoreApplication::exec();
    if (!fault.empty())
        return fault;
    app_->ExitInstance();
    app_.reset();
    GXTerminateLibrary();
    return {};
}

std::string TessalySession::RuleCheck(const std::string& last) {
    const std::set<std::string> before = RuleBreaks(first_);
    for (const std::string& b : RuleBreaks(last))
        if (!before.count(b) && !Skipped("rules"))
            return "[stored value its column's rule refuses] " + b;
    return {};
}

std::string TessalySession::Reopened(const std::string& last) {
    if (!Doc().OnOpenDocument(dir_.Path() / "last.wov"))
        return "[the saved configuration does not open]";
    if (std::string now = Saved("reopened"); Normal(now) != Normal(last))
        return "[save and reopen does not give the same configuration]\n" + Diff(last, now);
    // The grid of the configuration opened again shows what the file holds, the file read by
    // pugixml rather than by the document that wrote it.
    SavedFile file;
    if (!file.Load(dir_.Path() / "last.wov"))
        return "[saved file does not read as XML] " + file.Error();
    tessaly::CTessalyView& view = View();
    view.RebuildGrid();
    for (ROWCOL r = view.HeaderRows() + 1; r <= view.GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= view.GetColCount(); ++c) {
            const xmldom::Node element = view.ElementOfCell(r, c);
            if (!element) {
                if (std::string f = NowhereToStore(r, c); !f.empty())
                    return f + " (opened again)";
                continue;
            }
            const std::string shown = view.GetValueRowCol(r, c);
            const auto saved = file.TextAt(ElementPath(element));
            if (!saved || !SameValue(element, shown, *saved))
                return "[configuration opened again shows other than the file holds] " +
                       PathText(element) + ": shows \"" + shown + "\", the file holds \"" +
                       saved.value_or("(none)") + "\"";
        }
    return {};
}

// An emptied element is written "<Name ...></Name>" while it holds an empty text and
// "<Name ... />" once read back: the same document.
std::string TessalySession::Normal(std::string xml) {
    for (std::size_t close = xml.find("></"); close != std::string::npos;
         close = xml.find("></", close)) {
        const std::size_t open = xml.rfind('<', close);
        const std::size_t end = xml.find('>', close + 1);
        if (open == std::string::npos || end == std::string::npos || xml[open + 1] == '/') {
            close += 3;
            continue;
        }
        const std::string name = xml.substr(open + 1, xml.find_first_of(" >", open + 1) - open - 1);
        if (xml.compare(close + 3, end - close - 3, name) != 0) {
            close += 3;
            continue;
        }
        xml.replace(close, end - close + 1, " />");
    }
    return xml;
}

std::string TessalySession::Saved(const char* name) {
    const auto path = dir_.Path() / (std::string(name) + ".wov");
    if (!Doc().OnSaveDocument(path))
        return "(not saved)";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

QWidget* TessalySession::Focus() {
    if (QWidget* p = QApplication::activePopupWidget())
        return p;
    return KeyTarget();
}

bool TessalySession::CellPoint(int row, int col, bool button, QPoint& p) {
    const fw::Rect r =
        View().CalcRectFromRowCol(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col));
    if (r.right - r.left < 4 || r.bottom - r.top < 4)
        return false;
    p = button ? QPoint(r.right - 6, (r.top + r.bottom) / 2)
               : QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

std::pair<QWidget*, QPoint> TessalySession::At(QPoint p) {
    return ixo::testsupport::WidgetAt(&View(), p);
}

void TessalySession::PerformClick(const Action& a) {
    // A cell out of sight is scrolled to first, as the user does with the scroll bars.
    if (a.row >= 0 && a.col >= 0 && static_cast<ROWCOL>(a.row) <= View().GetRowCount() &&
        static_cast<ROWCOL>(a.col) <= View().GetColCount()) {
        View().ScrollCellInView(static_cast<ROWCOL>(a.row), static_cast<ROWCOL>(a.col));
        QApplication::processEvents();
    }
    QPoint p;
    if (!CellPoint(a.row, a.col, a.kind == ActionKind::ClickButton, p))
        return;
    auto [w, q] = At(p);
    const Qt::KeyboardModifiers mods = ParseModifiers(a.key);
    // A context menu runs its own loop until it is answered: the user closes it with Escape
    // (the session would otherwise wait in it for ever).
    if (a.kind == ActionKind::RightClick)
        QTimer::singleShot(0, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                QTest::keyClick(menu, Qt::Key_Escape);
        });
    if (a.kind == ActionKind::DoubleClick)
        // As the window system delivers it (the test library's double click sends the
        // double-click event alone and leaves the button held).
        ixo::testsupport::DoubleClick(&View(), p, mods);
    else
        QTest::mouseClick(w, a.kind == ActionKind::RightClick ? Qt::RightButton : Qt::LeftButton,
                          mods, q);
}

// As a user picks it: the menu's items are brought up to date, a grey one does nothing.
void TessalySession::MenuCommand(const std::string& name) {
    App().RunIdle();
    for (const auto& m : kMenu)
        if (name == m.name)
            if (QAction* act = Frame().MenuAction(m.id); act && act->isEnabled()) {
                // A node inserted is no step of the undo list.
                if (m.id >= tessaly::ID_INSERT_FIRST && m.id <= tessaly::ID_INSERT_LAST)
                    irreversible_ = true;
                act->trigger();
            }
}

void TessalySession::Perform(const Action& a) {
    switch (a.kind) {
        case ActionKind::Type:
            SendText(a.text, [this] { return Focus(); });
            break;
        case ActionKind::Key:
            SendKey(a.key, Focus());
            break;
        case ActionKind::Click:
        case ActionKind::ClickButton:
        case ActionKind::DoubleClick:
        case ActionKind::RightClick:
            PerformClick(a);
            break;
        case ActionKind::Drag: {
            QPoint p, q;
            if (!CellPoint(a.row, a.col, false, p) || !CellPoint(a.row2, a.col2, false, q))
                break;
            QTest::mousePress(&View(), Qt::LeftButton, Qt::NoModifier, p);
            QTest::mouseMove(&View(), q);
            QTest::mouseRelease(&View(), Qt::LeftButton, Qt::NoModifier, q);
            break;
        }
        case ActionKind::Wheel: {
            QPoint p;
            if (!CellPoint(a.row, a.col, false, p))
                break;
            auto [w, q] = At(p);
            SendWheel(w, q, a.row2);
            break;
        }
        case ActionKind::OutsideText:
        case ActionKind::ClipEmpty:
        case ActionKind::ClipHtml:
            PutOnClipboard(a);
            break;
        case ActionKind::FocusAway: {
            // Another window takes the focus and gives it back where it was, as the window
            // manager does (moving it to the frame would pass it straight on to the view).
            if (!other_) {
                other_ = std::make_unique<QLineEdit>();
                other_->setGeometry(0, 0, 200, 30);
                other_->show();
            }
            const QPointer<QWidget> had = QApplication::focusWidget();
            QApplication::setActiveWindow(other_.get());
            other_->setFocus();
            QApplication::processEvents();
            QApplication::setActiveWindow(&Frame());
            other_->clearFocus();
            if (had && had->window() == &Frame() && had->isVisible())
                had->setFocus(Qt::ActiveWindowFocusReason);
            else
                View().SetFocus();
            break;
        }
        case ActionKind::Find:
            View().OnFindNext(a.text, a.text2.find("up") == std::string::npos,
                              a.text2.find("case") != std::string::npos);
            break;
        case ActionKind::ReplaceAll:
            View().OnReplaceAll(a.text, a.text2, false);
            break;
        case ActionKind::Menu:
            MenuCommand(a.text);
            break;
        case ActionKind::Save:
            // As a user picks it from the File menu.
            askedForFile_ = false;
            savedToBefore_ = savedTo_;
            App().RunIdle();
            if (QAction* act = Frame().MenuAction(a.text == "save-as" ? fw::ID_FILE_SAVE_AS
                                                                      : fw::ID_FILE_SAVE);
                act && act->isEnabled())
                act->trigger();
            break;
        case ActionKind::Dialog:
            dialog_ = RunDialog(Frame(), a.text, a.text2, forceAnswer_);
            break;
        case ActionKind::Resize:
        case ActionKind::ColResize:
        case ActionKind::Fill:
        case ActionKind::LongFind:
        case ActionKind::Widget:
            break;  // the grid window's own actions
        case ActionKind::Exit:
            break;  // the session's end
    }
    QApplication::processEvents();
}

}  // namespace

rc::Gen<Action> TessalyTarget::Actions(const std::vector<Action>& history) const {
    using namespace rc;
    const auto texts = gen::element<std::string>(
        "5", "-", "-5", "3.5", "x", "10.0.0.7", "1", "0", "300", "512", "\xc3\xa9", "abc", "1.2.3",
        "65535", " ", "100", "101", "64", "\xf0\x9f\x98\x80", "10.0.0.300", "20001");
    // Texts put on the clipboard by another program: besides what the user types, numbers
    // written as typing does not give them, texts that only start like one, and rows of cells.
    const auto outside = gen::oneOf(
        texts, gen::element<std::string>("+100", "100 ", " 100", "0100", "+3", " 1", "1e2", "0x10",
                                         "100abc", "", "-0", "+64", "5\t6", "1\r\n2\r\n",
                                         "7\t8\n9\t10\n", "Stage left\r\nFOH\r\nDimmers\r\n",
                                         "\xc3\x9cn\xc3\xaf\n\xf0\x9f\x8e\xb5\tx\n"));
    const auto keys = gen::element<std::string>(
        "Return", "Tab", "Shift+Tab", "Left", "Right", "Up", "Down", "Home", "End", "PgUp",
        "PgDown", "Escape", "F2", "Delete", "Backspace", "Space", "Alt+Down", "Ctrl+C", "Ctrl+V",
        "Shift+Insert", "Ctrl+Z", "Ctrl+Y", "Alt+Backspace", "Ctrl+F", "Ctrl+H", "Ctrl+Home",
        "Ctrl+End", "Shift+Down", "Shift+Right", "Ctrl+S");
    const auto menus =
        gen::element<std::string>("Undo", "Redo", "Copy", "Paste", "FindNext", "DeleteNode", "Find",
                                  "Replace", "Insert1Port", "InsertVideo");
    // Every row of the configuration and a few inserted nodes', every column: a cell out of
    // sight is scrolled to before it is clicked.
    const auto row = gen::inRange(0, 112);
    const auto col = gen::inRange(0, static_cast<int>(TemplateColumns().size()) + 1);
    // Leaving ends a session early, so it comes about once in a few sessions; a session
    // without it ends through File, Exit.
    const auto exits =
        gen::element<std::string>("file-exit", "close-box", "file-exit save", "close-box save");
    const auto find = gen::map(gen::pair(TextAction(ActionKind::Find, texts),
                                         gen::element<std::string>("", "up", "case", "up case")),
                               [](auto p) {
                                   p.first.text2 = p.second;
                                   return p.first;
                               });
    const auto modified = gen::map(gen::pair(CellAction(ActionKind::Click, row, col),
                                             gen::element<std::string>("Shift", "Ctrl")),
                                   [](auto p) {
                                       p.first.key = p.second;
                                       return p.first;
                                   });
    auto next = gen::weightedOneOf<Action>({
        {24, TextAction(ActionKind::Type, texts)},
        {40, KeyAction(keys)},
        {24, CellAction(ActionKind::Click, row, col)},
        {3, modified},
        {4, CellAction(ActionKind::DoubleClick, row, col)},
        {4, CellAction(ActionKind::ClickButton, row, col)},
        {2, CellAction(ActionKind::RightClick, row, col)},
        {2, WheelAction(row, col)},
        {5, TextAction(ActionKind::OutsideText, outside)},
        {1, gen::just(MakeAction(ActionKind::ClipEmpty))},
        {1, TextAction(ActionKind::ClipHtml, gen::just(std::string("<b>5</b>")))},
        {4, gen::just(MakeAction(ActionKind::FocusAway))},
        {2, find},
        {4, ReplaceAllAction(texts)},
        {12, TextAction(ActionKind::Menu, menus)},
        {3, TextAction(ActionKind::Save, gen::element<std::string>("save", "save-as"))},
        {12, DialogAction()},
        {1, TextAction(ActionKind::Exit, exits)},
    });
    // One who has just clicked a cell often types into it, empties it or pastes into it; one who
    // has just typed or emptied a cell often leaves it, saves or leaves the program with the
    // edit open.
    const Action* last = history.empty() ? nullptr : &history.back();
    // Typing aimed at a text column is often other than ASCII, at a seconds column a number of
    // seconds.
    if (last && last->kind == ActionKind::Click && last->key.empty() && last->row > 0 &&
        last->col > 0) {
        auto aimed = texts;
        if (KindOfColumn(last->col) == ColumnKind::Text)
            aimed = gen::element<std::string>("\xc3\xa9",
                                              "\xc3\x9cn\xc3\xaf"
                                              "c\xc3\xb8"
                                              "de",
                                              "\xf0\x9f\x98\x80",
                                              "a\xf0\x9f\x8e\xb5"
                                              "b",
                                              "abc", " ", "x", "R&D <\"1\">");
        else if (KindOfColumn(last->col) == ColumnKind::Seconds)
            aimed = gen::element<std::string>("0", "1", "3", "5", "60", "61", "3600", "3601");
        next = gen::weightedOneOf<Action>(
            {{4, next},
             {1, TextAction(ActionKind::Type, texts)},
             {1, TextAction(ActionKind::Type, aimed)},
             {1, KeyAction(gen::element<std::string>("Delete", "Backspace"))},
             {1, KeyAction(gen::element<std::string>("Ctrl+V", "Shift+Insert"))}});
        // At a node's own property, another program's column of values, one for each node.
        if (MergedColumn(last->col))
            next = gen::weightedOneOf<Action>(
                {{6, next},
                 {1, TextAction(ActionKind::OutsideText,
                                gen::element<std::string>("Stage left\r\nFOH\r\nDimmers\r\n",
                                                          "A\nB", "10.0.0.7\r\n10.0.0.8"))}});
    } else if (last && last->kind == ActionKind::OutsideText) {
        // What another program put on the clipboard is often pasted next.
        next = gen::weightedOneOf<Action>(
            {{3, next},
             {1, KeyAction(gen::element<std::string>("Ctrl+V", "Shift+Insert"))},
             {1, TextAction(ActionKind::Menu, gen::just(std::string("Paste")))}});
    } else if (last && (last->kind == ActionKind::Type || IsKey(*last, {"Delete", "Backspace"})))
        next = gen::weightedOneOf<Action>(
            {{4, next},
             {1, KeyAction(gen::element<std::string>("Return", "Tab", "Escape", "Ctrl+Z"))},
             {1, TextAction(ActionKind::Save, gen::element<std::string>("save", "save-as"))}});
    // One who has just worked a dialog often goes on to another (or the same again), or saves.
    else if (last && last->kind == ActionKind::Dialog)
        next = gen::weightedOneOf<Action>(
            {{2, next},
             {2, DialogAction()},
             {1, TextAction(ActionKind::Save, gen::element<std::string>("save", "save-as"))}});
    return LeavingOut(next);
}

std::string TessalyTarget::Run(const std::vector<Action>& actions,
                               const std::function<void(std::size_t)>& beforeStep) {
    TessalySession s;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        beforeStep(i);
        // Leaving ends the session: what follows is never run.
        if (actions[i].kind == ActionKind::Exit) {
            if (std::string f = s.LeaveNow(actions[i].text); !f.empty())
                return f + "\n  after step " + std::to_string(i + 1) + " (" + ToLine(actions[i]) +
                       ")";
            return {};
        }
        if (std::string f = s.Do(actions[i]); !f.empty())
            return f + "\n  after step " + std::to_string(i + 1) + " (" + ToLine(actions[i]) + ")";
    }
    beforeStep(actions.size());
    return s.End("file-exit");
}

}  // namespace sessions
