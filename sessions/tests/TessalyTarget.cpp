#include "sessions/tests/TessalyTarget.h"
#include "sessions/ActionGen.h"

#include "editor/ui/TessalyResources.h"
#include "editor/ui/tests/TessalyFixture.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/core/GXLibraryState.h"
#include "sessions/Input.h"
#include "sessions/SessionRunner.h"
#include "xmldom/Document.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace sessions {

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

// Tessaly started as a user starts it, on a configuration of nodes of every type.
class TessalySession : public tessaly::test::TessalyFixture {
public:
    TessalySession() {
        hook_ = fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) -> std::optional<int> {
            ++boxes_;
            lastBox_ = r.text;
            // Leaving, the user does not save the session's changes.
            const std::vector<int> buttons = r.Buttons();
            const bool no = std::find(buttons.begin(), buttons.end(), fw::IDNO) != buttons.end();
            const int answer = exiting_ && no ? fw::IDNO : r.DefaultAnswer();
            // Deleting nodes says that it cannot be undone; after it the first state is gone.
            if (r.text.find("cannot be undone") != std::string::npos && answer != fw::IDNO &&
                answer != fw::IDCANCEL)
                irreversible_ = true;
            return answer;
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
        first_ = Saved("first");
    }
    ~TessalySession() override { fw::SetMessageBoxHook(hook_); }
    void TestBody() override {}

    std::string Do(const Action& a) {
        boxes_ = 0;
        Perform(a);
        QApplication::processEvents();
        if (boxes_ > (a.kind == ActionKind::DoubleClick ? 2 : 1))
            return "[several message boxes for one action] " + std::to_string(boxes_) +
                   " boxes, last \"" + lastBox_ + "\"";
        return {};
    }

    // Undoing every step gives the first saved configuration, redoing them the last; the last,
    // saved and opened again, saves the same. Then the user leaves the program `way` (an
    // exit action's text).
    std::string End(const std::string& way) {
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
        if (irreversible_)
            return Exit(Reopened(last), way);
        int undone = 0;
        while (undone < 2000 && View().Undo()) {
            ++undone;
            QApplication::processEvents();
        }
        if (std::string now = Saved("undone"); now != first_)
            return "[undo of every step does not give the first configuration]\n" +
                   Diff(first_, now);
        for (int i = 0; i < undone && View().Redo(); ++i) QApplication::processEvents();
        if (std::string now = Saved("redone"); now != last)
            return "[redo of every step does not give the last configuration]\n" + Diff(last, now);
        return Exit(Reopened(last), way);
    }

private:
    // What a user's configuration holds besides nodes: user-defined vPorts, and DMX ports of
    // every kind: inputs, inputs patched through AIP, outputs, and ports that follow a vPort.
    void ShapePorts(const std::vector<xmldom::Node>& nodes) {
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
            for (xmldom::Node port = node.FirstChildElement(); port;
                 port = port.NextSiblingElement()) {
                if (port.Name() != "DMX_Port_Properties")
                    continue;
                const bool input = k % 3 == 0;
                const char* kind =
                    input ? ".DMX_Input_Port_Properties" : ".DMX_Output_Port_Properties";
                if (input) {
                    set(port, ".Input_Output", "0");
                    if (k % 2 == 0) {
                        set(port, ".DMX_Input_Port_Properties.AIP", "1");
                        doc.SetAipPatch(port, std::to_string(k % 7 + 1) + ",0,0");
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

    // The user leaves with whatever is open (a find dialog among it), from the program's running
    // loop: through File, Exit, or by the window manager closing the main window. The program
    // then ends as it does after its loop: the application's exit, the application object
    // gone, then the toolkit's end, which ends the grid library.
    std::string Exit(std::string fault, const std::string& way) {
        if (!fault.empty())
            return fault;
        exiting_ = true;
        QTimer::singleShot(0, [this, way, &fault] {
            App().RunIdle();
            if (way == "close-box") {
                QCloseEvent close;
                QCoreApplication::sendEvent(Frame().windowHandle(), &close);
            } else if (QAction* exit = Frame().MenuAction(fw::ID_APP_EXIT)) {
                exit->trigger();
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
    // Values that break their property's rule in the template's terms (min, max, maxlen, the
    // datatype's range, an IPv4 address), each as "path: text".
    static std::set<std::string> RuleBreaks(const std::string& xml) {
        std::set<std::string> out;
        xmldom::Document doc;
        if (!doc.LoadText(xml))
            return {"(the configuration does not load)"};
        const std::function<void(xmldom::Node, const std::string&)> walk =
            [&](xmldom::Node n, const std::string& path) {
                int index = 0;
                for (xmldom::Node c = n.FirstChildElement(); c; c = c.NextSiblingElement()) {
                    const std::string here =
                        path + "/" + std::string(c.Name()) + "[" + std::to_string(index++) + "]";
                    if (c.FirstChildElement()) {
                        walk(c, here);
                        continue;
                    }
                    const std::string text = c.Text();
                    if (text.empty())
                        continue;
                    const auto attr = [&](const char* a) {
                        return std::string(c.Attribute(a).value_or(""));
                    };
                    const std::string type = attr("dt:dt"), ixotype = attr("ixotype");
                    const bool integer = type == "ui1" || type == "ui2" || type == "ui4" ||
                                         type == "i1" || type == "i2" || type == "i4";
                    char* end = nullptr;
                    const double v = std::strtod(text.c_str(), &end);
                    const bool number = end && *end == '\0';
                    std::string broken;
                    // A whole number as typing gives it: digits, a "-" before them at most, no
                    // leading zero; the node and the rules read nothing else ("+100" as 0).
                    const std::size_t digits = text[0] == '-' ? 1 : 0;
                    const bool plain =
                        text.size() > digits &&
                        text.find_first_not_of("0123456789", digits) == std::string::npos &&
                        (text[digits] != '0' || text.size() == digits + 1) && text != "-0";
                    if (integer && (!plain || !number))
                        broken = "not a whole number in its plain form";
                    else if (type == "boolean" && text != "0" && text != "1")
                        broken = "not 0 or 1";
                    else if (type.starts_with("ui") && number && v < 0)
                        broken = "below 0";
                    else if (!attr("min").empty() && number &&
                             v < std::strtod(attr("min").c_str(), nullptr))
                        broken = "below min";
                    else if (!attr("max").empty() && number &&
                             v > std::strtod(attr("max").c_str(), nullptr))
                        broken = "above max";
                    else if (!attr("maxlen").empty() &&
                             static_cast<long>(QString::fromUtf8(text.c_str()).size()) >
                                 std::atol(attr("maxlen").c_str()))
                        broken = "longer than maxlen";
                    else if (ixotype == "IPv4") {
                        int a = 0, b = 0, d = 0, e = 0;
                        char tail = 0;
                        if (std::sscanf(text.c_str(), "%d.%d.%d.%d%c", &a, &b, &d, &e, &tail) !=
                                4 ||
                            a < 0 || a > 255 || b < 0 || b > 255 || d < 0 || d > 255 || e < 0 ||
                            e > 255)
                            broken = "not an IPv4 address";
                    }
                    if (!broken.empty())
                        out.insert(here + ": \"" + text + "\" (" + broken + ")");
                }
            };
        walk(doc.DocumentElement(), "");
        return out;
    }
    std::string RuleCheck(const std::string& last) {
        const std::set<std::string> before = RuleBreaks(first_);
        for (const std::string& b : RuleBreaks(last))
            if (!before.count(b))
                return "[stored value its column's rule refuses] " + b;
        return {};
    }
    std::string Reopened(const std::string& last) {
        if (!Doc().OnOpenDocument(dir_.Path() / "last.wov"))
            return "[the saved configuration does not open]";
        if (std::string now = Saved("reopened"); Normal(now) != Normal(last))
            return "[save and reopen does not give the same configuration]\n" + Diff(last, now);
        return {};
    }
    // An emptied element is written "<Name ...></Name>" while it holds an empty text and
    // "<Name ... />" once read back: the same document.
    static std::string Normal(std::string xml) {
        for (std::size_t close = xml.find("></"); close != std::string::npos;
             close = xml.find("></", close)) {
            const std::size_t open = xml.rfind('<', close);
            const std::size_t end = xml.find('>', close + 1);
            if (open == std::string::npos || end == std::string::npos || xml[open + 1] == '/') {
                close += 3;
                continue;
            }
            const std::string name =
                xml.substr(open + 1, xml.find_first_of(" >", open + 1) - open - 1);
            if (xml.compare(close + 3, end - close - 3, name) != 0) {
                close += 3;
                continue;
            }
            xml.replace(close, end - close + 1, " />");
        }
        return xml;
    }
    std::string Saved(const char* name) {
        const auto path = dir_.Path() / (std::string(name) + ".wov");
        if (!Doc().OnSaveDocument(path))
            return "(not saved)";
        std::ifstream in(path, std::ios::binary);
        std::ostringstream os;
        os << in.rdbuf();
        return os.str();
    }
    static std::string Diff(const std::string& want, const std::string& got) {
        return FirstDifference(want, got, "line", 1);
    }

    QWidget* Focus() {
        if (QWidget* p = QApplication::activePopupWidget())
            return p;
        return KeyTarget();
    }
    bool CellPoint(int row, int col, bool button, QPoint& p) {
        const fw::Rect r =
            View().CalcRectFromRowCol(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col));
        if (r.right - r.left < 4 || r.bottom - r.top < 4)
            return false;
        p = button ? QPoint(r.right - 6, (r.top + r.bottom) / 2)
                   : QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
    }
    std::pair<QWidget*, QPoint> At(QPoint p) {
        QWidget* w = View().childAt(p);
        if (!w)
            return {&View(), p};
        return {w, w->mapFrom(&View(), p)};
    }

    void Perform(const Action& a) {
        switch (a.kind) {
            case ActionKind::Type:
                SendText(a.text, [this] { return Focus(); });
                break;
            case ActionKind::Key:
                SendKey(a.key, Focus());
                break;
            case ActionKind::Click:
            case ActionKind::ClickButton:
            case ActionKind::DoubleClick: {
                QPoint p;
                if (!CellPoint(a.row, a.col, a.kind == ActionKind::ClickButton, p))
                    break;
                auto [w, q] = At(p);
                if (a.kind == ActionKind::DoubleClick)
                    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, q);
                else
                    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, q);
                break;
            }
            case ActionKind::Drag: {
                QPoint p, q;
                if (!CellPoint(a.row, a.col, false, p) || !CellPoint(a.row2, a.col2, false, q))
                    break;
                QTest::mousePress(&View(), Qt::LeftButton, Qt::NoModifier, p);
                QTest::mouseMove(&View(), q);
                QTest::mouseRelease(&View(), Qt::LeftButton, Qt::NoModifier, q);
                break;
            }
            case ActionKind::OutsideText:
                QApplication::clipboard()->setText(QString::fromUtf8(a.text.c_str()));
                break;
            case ActionKind::FocusAway:
                Frame().SetFocus();
                QApplication::processEvents();
                View().SetFocus();
                break;
            case ActionKind::Find:
                View().OnFindNext(a.text, true, false);
                break;
            case ActionKind::ReplaceAll:
                View().OnReplaceAll(a.text, a.text2, false);
                break;
            case ActionKind::Menu:
                // As a user picks it: the menu's items are brought up to date, a grey one does
                // nothing.
                App().RunIdle();
                for (const auto& m : kMenu)
                    if (a.text == m.name)
                        if (QAction* act = Frame().MenuAction(m.id); act && act->isEnabled()) {
                            // A node inserted is no step of the undo list: the first state is
                            // gone after it.
                            if (m.id >= tessaly::ID_INSERT_FIRST && m.id <= tessaly::ID_INSERT_LAST)
                                irreversible_ = true;
                            act->trigger();
                        }
                break;
            case ActionKind::Resize:
            case ActionKind::LongFind:
            case ActionKind::Widget:
            case ActionKind::ClipEmpty:
            case ActionKind::ClipHtml:
            case ActionKind::RightClick:
            case ActionKind::Wheel:
            case ActionKind::Fill:
            case ActionKind::ColResize:
            case ActionKind::Save:
            case ActionKind::Dialog:
                break;  // the grid window's own actions
            case ActionKind::Exit:
                break;  // the session's end
        }
        QApplication::processEvents();
    }

    fw::MessageBoxHook hook_;
    int boxes_ = 0;
    bool irreversible_ = false;
    bool exiting_ = false;
    std::string lastBox_;
    std::string first_;
};

}  // namespace

rc::Gen<Action> TessalyTarget::Actions(const std::vector<Action>&) const {
    using namespace rc;
    const auto texts =
        gen::element<std::string>("5", "-", "-5", "3.5", "x", "10.0.0.7", "1", "0", "300", "512",
                                  "\xc3\xa9", "abc", "1.2.3", "65535", " ", "100", "101", "64");
    // Texts put on the clipboard by another program: besides what the user types, numbers
    // written as typing does not give them, and texts that only start like one.
    const auto outside =
        gen::oneOf(texts, gen::element<std::string>("+100", "100 ", " 100", "0100", "+3", " 1",
                                                    "1e2", "0x10", "100abc", "", "-0", "+64"));
    const auto keys = gen::element<std::string>(
        "Return", "Tab", "Shift+Tab", "Left", "Right", "Up", "Down", "Home", "End", "PgUp",
        "PgDown", "Escape", "F2", "Delete", "Backspace", "Space", "Alt+Down", "Ctrl+C", "Ctrl+V",
        "Shift+Insert", "Ctrl+Z", "Ctrl+Y", "Alt+Backspace", "Ctrl+F", "Ctrl+H");
    const auto menus =
        gen::element<std::string>("Undo", "Redo", "Copy", "Paste", "FindNext", "DeleteNode", "Find",
                                  "Replace", "Insert1Port", "InsertVideo");
    const auto row = gen::inRange(0, 36);
    const auto col = gen::inRange(0, 24);
    // Leaving ends a session early, so it comes about once in a few sessions; a session
    // without it ends through File, Exit.
    const auto exits = gen::element<std::string>("file-exit", "close-box");
    return LeavingOut(gen::weightedOneOf<Action>({
        {24, TextAction(ActionKind::Type, texts)},
        {40, KeyAction(keys)},
        {24, CellAction(ActionKind::Click, row, col)},
        {4, CellAction(ActionKind::DoubleClick, row, col)},
        {4, CellAction(ActionKind::ClickButton, row, col)},
        {4, TextAction(ActionKind::OutsideText, outside)},
        {4, gen::just(MakeAction(ActionKind::FocusAway))},
        {4, ReplaceAllAction(texts)},
        {12, TextAction(ActionKind::Menu, menus)},
        {1, TextAction(ActionKind::Exit, exits)},
    }));
}

std::string TessalyTarget::Run(const std::vector<Action>& actions,
                               const std::function<void(std::size_t)>& beforeStep) {
    TessalySession s;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        beforeStep(i);
        // Leaving ends the session: what follows is never run.
        if (actions[i].kind == ActionKind::Exit)
            return s.End(actions[i].text);
        if (std::string f = s.Do(actions[i]); !f.empty())
            return f + "\n  after step " + std::to_string(i + 1) + " (" + ToLine(actions[i]) + ")";
    }
    beforeStep(actions.size());
    return s.End("file-exit");
}

}  // namespace sessions
