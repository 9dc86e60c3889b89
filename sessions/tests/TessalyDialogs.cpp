#include "sessions/tests/TessalyDialogs.h"
#include "sessions/ActionGen.h"
#include "sessions/Input.h"

#include "editor/ui/AIPConfig.h"
#include "editor/ui/BindNodesDlg.h"
#include "editor/ui/ChangePasswordDlg.h"
#include "editor/ui/CopyFromPort.h"
#include "editor/ui/GridWnd.h"
#include "editor/ui/MainFrm.h"
#include "editor/ui/OneToOnePatchDlg.h"
#include "editor/ui/PasswordEntry.h"
#include "editor/ui/RangePatchDlg.h"
#include "editor/ui/TessalyResources.h"
#include "editor/ui/VPorts.h"
#include "framework/dialogs/MessageBox.h"
#include "testsupport/EventLoopWait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sstream>

namespace sessions {

namespace {

using namespace tessaly;

// The dialog of class T once it is up and active; null when none came.
template <class T>
T* Up() {
    T* found = nullptr;
    ixo::testsupport::PumpUntil(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<T*>(w); d && d->isVisible() && d->isActiveWindow())
                    found = d;
            return found != nullptr;
        },
        3000);
    return found;
}

void Click(fw::Dialog& dlg, unsigned id) {
    if (fw::Window* item = dlg.GetDlgItem(id); item && item->isEnabled())
        QTest::mouseClick(item->focusProxy() ? item->focusProxy() : item, Qt::LeftButton);
    QApplication::processEvents();
}

void TypeInto(fw::Dialog& dlg, unsigned id, const std::string& text) {
    fw::Window* item = dlg.GetDlgItem(id);
    auto* line = item ? qobject_cast<QLineEdit*>(item->focusProxy()) : nullptr;
    if (!line || !line->isEnabled())
        return;
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    SendText(text, [line] { return static_cast<QWidget*>(line); });
}

// Picks a combo line with the keyboard, as a user does.
void Pick(fw::Dialog& dlg, unsigned id, int line) {
    fw::Window* item = dlg.GetDlgItem(id);
    auto* combo = item ? qobject_cast<QComboBox*>(item->focusProxy()) : nullptr;
    if (!combo || !combo->isEnabled() || line >= combo->count())
        return;
    combo->setFocus();
    if (combo->currentIndex() < 0)
        QTest::keyClick(combo, Qt::Key_Home);
    while (combo->currentIndex() < line) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > line) QTest::keyClick(combo, Qt::Key_Up);
    QApplication::processEvents();
}

// Clicks a line of a list box.
void PickLine(fw::Dialog& dlg, unsigned id, int line) {
    fw::Window* item = dlg.GetDlgItem(id);
    auto* list = item ? qobject_cast<QListWidget*>(item->focusProxy()) : nullptr;
    if (!list || line >= list->count())
        return;
    const QRect r = list->visualItemRect(list->item(line));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QApplication::processEvents();
}

std::vector<std::string> Words(const std::string& step) {
    std::istringstream in(step);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}
int Number(const std::vector<std::string>& w, std::size_t i) {
    return i < w.size() ? std::atoi(w[i].c_str()) : 0;
}
std::string Word(const std::vector<std::string>& w, std::size_t i) {
    return i < w.size() ? w[i] : std::string();
}

// Whether the dialog has ended: gone, hidden, or given its answer. An answered dialog stays up
// until its modal loop gets the control back, which the driver, run from that loop, holds: an
// Escape sent to it then would be a second answer, over the first.
template <class T>
bool Ended(const QPointer<T>& dlg) {
    return !dlg || !dlg->isVisible() || dlg->Result() != 0;
}

// Works a dialog that a button opens from within another: schedules `drive` for when it is
// up, then clicks the button (which returns once the dialog is closed).
template <class T>
void Nested(fw::Dialog& owner, unsigned button, const std::function<void(T&)>& drive) {
    QTimer::singleShot(0, [drive] {
        if (T* dlg = Up<T>()) {
            QPointer<T> alive(dlg);
            drive(*dlg);
            if (!Ended(alive))
                QTest::keyClick(dlg, Qt::Key_Escape);
        }
    });
    Click(owner, button);
}

void VPortsStep(CVPorts& dlg, const std::vector<std::string>& w) {
    CGridWnd* grid = dlg.Grid();
    const std::string what = Word(w, 0);
    if (what == "cell" && grid) {
        const ROWCOL row = static_cast<ROWCOL>(Number(w, 1)),
                     col = static_cast<ROWCOL>(Number(w, 2));
        if (row > grid->GetRowCount() || col > grid->GetColCount())
            return;
        const fw::Rect r = grid->CalcRectFromRowCol(row, col);
        if (r.right - r.left > 3 && r.bottom - r.top > 3)
            QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                              QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    } else if (what == "type") {
        SendText(Word(w, 1), [] { return QApplication::focusWidget(); });
    } else if (what == "key") {
        SendKey(Word(w, 1), QApplication::focusWidget());
    } else if (what == "add") {
        Click(dlg, IDC_VPORT_ADD);
    } else if (what == "delete") {
        Click(dlg, IDC_VPORT_DELETE);
    } else if (what == "reset") {
        Click(dlg, IDC_VPORT_RESET);
    } else if (what == "ok") {
        Click(dlg, IDC_VPORT_SAVE);
    } else if (what == "cancel") {
        Click(dlg, fw::IDCANCEL);
    }
}

void AipStep(CAIPConfig& dlg, const std::vector<std::string>& w) {
    const std::string what = Word(w, 0);
    if (what == "node") {
        Pick(dlg, IDC_AIP_NODE, Number(w, 1));
    } else if (what == "port") {
        Pick(dlg, IDC_AIP_PORT, Number(w, 1));
    } else if (what == "dmx") {
        TypeInto(dlg, IDC_AIP_DMX, Word(w, 1));
    } else if (what == "edmx") {
        TypeInto(dlg, IDC_AIP_EDMX, Word(w, 1));
    } else if (what == "patch") {
        Click(dlg, IDC_AIP_PATCH);
    } else if (what == "unpatch") {
        Click(dlg, IDC_AIP_UNPATCH);
    } else if (what == "clear") {
        Click(dlg, IDC_AIP_CLEAR);
    } else if (what == "revert") {
        Click(dlg, IDC_AIP_REVERT);
    } else if (what == "onetoone") {
        Nested<COneToOnePatchDlg>(dlg, IDC_AIP_ONE_TO_ONE, [w](COneToOnePatchDlg& d) {
            TypeInto(d, IDC_ONE_TO_ONE_EDMX, Word(w, 1));
            Click(d, Word(w, 2) == "ok" ? fw::IDOK : fw::IDCANCEL);
        });
    } else if (what == "range") {
        Nested<CRangePatchDlg>(dlg, IDC_AIP_RANGE, [w](CRangePatchDlg& d) {
            TypeInto(d, IDC_RANGE_DMX_START, Word(w, 1));
            TypeInto(d, IDC_RANGE_DMX_END, Word(w, 2));
            TypeInto(d, IDC_RANGE_EDMX, Word(w, 3));
            Click(d, Word(w, 4) == "ok" ? fw::IDOK : fw::IDCANCEL);
        });
    } else if (what == "copy") {
        Nested<CCopyFromPort>(dlg, IDC_AIP_COPY_FROM_PORT, [w](CCopyFromPort& d) {
            Pick(d, IDC_COPY_NODE, Number(w, 1));
            Pick(d, IDC_COPY_PORT, Number(w, 2));
            Click(d, Word(w, 3) == "ok" ? fw::IDOK : fw::IDCANCEL);
        });
    } else if (what == "exit") {
        Click(dlg, fw::IDOK);
    } else if (what == "escape") {
        QTest::keyClick(&dlg, Qt::Key_Escape);
    }
}

void PasswordStep(CPasswordEntry& dlg, const std::vector<std::string>& w) {
    const std::string what = Word(w, 0);
    if (what == "type") {
        TypeInto(dlg, IDC_PASSWORD, Word(w, 1));
    } else if (what == "new") {
        Nested<CChangePasswordDlg>(dlg, IDC_NEW_PASSWORD_BUTTON, [w](CChangePasswordDlg& d) {
            TypeInto(d, IDC_OLD_PASSWORD, Word(w, 1));
            TypeInto(d, IDC_NEW_PASSWORD, Word(w, 2));
            TypeInto(d, IDC_CONFIRM_PASSWORD, Word(w, 3));
            Click(d, fw::IDOK);
        });
    } else if (what == "ok") {
        Click(dlg, fw::IDOK);
    } else if (what == "cancel") {
        Click(dlg, fw::IDCANCEL);
    }
}

void BindStep(CBindNodesDlg& dlg, const std::vector<std::string>& w) {
    const std::string what = Word(w, 0);
    if (what == "config")
        PickLine(dlg, IDC_BIND_CONFIG_LIST, Number(w, 1));
    else if (what == "network")
        PickLine(dlg, IDC_BIND_NETWORK_LIST, Number(w, 1));
    else if (what == "bind")
        Click(dlg, IDC_BIND);
    else if (what == "unbind")
        Click(dlg, IDC_UNBIND);
    else if (what == "allconfig")
        Click(dlg, IDC_BIND_ALL_CONFIG);
    else if (what == "allnetwork")
        Click(dlg, IDC_BIND_ALL_NETWORK);
    else if (what == "close")
        Click(dlg, fw::IDOK);
}

template <class T>
bool Visible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<T*>(w); d && d->isVisible())
            return true;
    return false;
}

bool DialogIsUp(const std::string& name) {
    if (name == "vports")
        return Visible<CVPorts>();
    if (name == "aip")
        return Visible<CAIPConfig>();
    if (name == "password")
        return Visible<CPasswordEntry>();
    return Visible<CBindNodesDlg>();
}

// Runs each step of the script on the dialog while it is up, then closes what is left open.
template <class T>
void Drive(const std::string& script, void (*step)(T&, const std::vector<std::string>&),
           DialogRun& run, bool& forceAnswer) {
    T* dlg = Up<T>();
    if (!dlg)
        return;
    run.opened = true;
    std::istringstream in(script);
    QPointer<T> alive(dlg);
    for (std::string s; !Ended(alive) && std::getline(in, s, ';');) {
        step(*dlg, Words(s));
        // A button's command may come through the event loop: the dialog ends there.
        ixo::testsupport::PumpUntil([&] { return Ended(alive); }, 200);
    }
    if (!Ended(alive)) {
        forceAnswer = true;
        QTest::keyClick(alive.data(), Qt::Key_Escape);
        forceAnswer = false;
    }
    run.ok = !alive || alive->Result() == fw::IDOK;
}

}  // namespace

DialogRun RunDialog(tessaly::CMainFrame& frame, const std::string& name, const std::string& script,
                    bool& forceAnswer) {
    DialogRun run;
    unsigned command = 0;
    std::function<void()> drive;
    if (name == "vports") {
        command = ID_EDIT_VPORTS;
        drive = [&] { Drive<CVPorts>(script, VPortsStep, run, forceAnswer); };
    } else if (name == "aip") {
        command = ID_EDIT_AIP;
        drive = [&] { Drive<CAIPConfig>(script, AipStep, run, forceAnswer); };
    } else if (name == "password") {
        command = ID_EDIT_NETWORK_ADDRESSES;
        drive = [&] { Drive<CPasswordEntry>(script, PasswordStep, run, forceAnswer); };
    } else if (name == "bind") {
        command = ID_NET_BIND;
        drive = [&] { Drive<CBindNodesDlg>(script, BindStep, run, forceAnswer); };
    } else {
        return run;
    }
    // The driver looks for the dialog now and then from the event loop, and works it once it
    // is up. The command may run the loop before its dialog comes (storing an open edit
    // first); a command whose dialog does not come at all (leaving network-address mode asks
    // nothing) leaves the driver with nothing to do.
    bool done = false, commandDone = false;
    int tries = 0;
    std::function<void()> attempt = [&] {
        if (done)
            return;
        if (DialogIsUp(name)) {
            drive();
            done = true;
        } else if (commandDone || ++tries > 150) {
            done = true;
        } else {
            QTimer::singleShot(20, attempt);
        }
    };
    QTimer::singleShot(0, attempt);
    frame.ExecuteCommand(command);
    commandDone = true;
    ixo::testsupport::PumpUntil([&] { return done; }, 10000);
    return run;
}

rc::Gen<Action> DialogAction() {
    using namespace rc;
    const auto small = gen::inRange(0, 6);
    const auto text = gen::element<std::string>("1", "300", "513", "0", "2/1", "65/1", "x", "",
                                                "32767", "-5", "20001", "1/513");
    const auto vportStep = gen::oneOf(
        gen::map(gen::pair(gen::inRange(0, 70), gen::inRange(0, 9)),
                 [](auto p) {
                     return "cell " + std::to_string(p.first) + " " + std::to_string(p.second);
                 }),
        gen::map(text, [](std::string t) { return "type " + t; }),
        gen::map(gen::element<std::string>("Return", "Tab", "Escape", "Down", "F2"),
                 [](std::string k) { return "key " + k; }),
        gen::element<std::string>("add", "delete", "reset"));
    const auto aipStep = gen::oneOf(
        gen::map(small, [](int n) { return "node " + std::to_string(n); }),
        gen::map(gen::inRange(0, 3), [](int n) { return "port " + std::to_string(n); }),
        gen::map(text, [](std::string t) { return "dmx " + t; }),
        gen::map(text, [](std::string t) { return "edmx " + t; }),
        gen::element<std::string>("patch", "patch", "unpatch", "clear", "revert"),
        gen::map(gen::pair(text, gen::element<std::string>("ok", "cancel")),
                 [](auto p) { return "onetoone " + p.first + " " + p.second; }),
        gen::map(gen::tuple(text, text, text, gen::element<std::string>("ok", "cancel")),
                 [](auto t) {
                     return "range " + std::get<0>(t) + " " + std::get<1>(t) + " " +
                            std::get<2>(t) + " " + std::get<3>(t);
                 }),
        gen::map(gen::tuple(small, gen::inRange(0, 3), gen::element<std::string>("ok", "cancel")),
                 [](auto t) {
                     return "copy " + std::to_string(std::get<0>(t)) + " " +
                            std::to_string(std::get<1>(t)) + " " + std::get<2>(t);
                 }));
    const auto passwords = gen::element<std::string>("Pelur", "pelur", "x", "Pelur2");
    const auto passwordStep =
        gen::oneOf(gen::map(passwords, [](std::string t) { return "type " + t; }),
                   gen::map(gen::tuple(passwords, passwords, passwords), [](auto t) {
                       return "new " + std::get<0>(t) + " " + std::get<1>(t) + " " + std::get<2>(t);
                   }));
    const auto bindStep =
        gen::oneOf(gen::map(small, [](int n) { return "config " + std::to_string(n); }),
                   gen::map(small, [](int n) { return "network " + std::to_string(n); }),
                   gen::element<std::string>("bind", "unbind", "allconfig", "allnetwork"));
    const auto script = [](rc::Gen<std::string> steps, rc::Gen<std::string> endings) {
        return gen::map(
            gen::pair(gen::resize(5, gen::container<std::vector<std::string>>(steps)), endings),
            [](auto p) {
                std::string out;
                for (const std::string& s : p.first) out += s + ";";
                return out + p.second;
            });
    };
    const auto dialog = [](const char* name, rc::Gen<std::string> scripts) {
        return gen::map(scripts, [name](std::string s) {
            Action a = MakeAction(ActionKind::Dialog);
            a.text = name;
            a.text2 = std::move(s);
            return a;
        });
    };
    return gen::oneOf(
        dialog("vports", script(vportStep, gen::element<std::string>("ok", "cancel"))),
        dialog("aip", script(aipStep, gen::element<std::string>("exit", "escape"))),
        dialog("password", script(passwordStep, gen::element<std::string>("ok", "cancel"))),
        dialog("bind", script(bindStep, gen::just(std::string("close")))));
}

}  // namespace sessions
