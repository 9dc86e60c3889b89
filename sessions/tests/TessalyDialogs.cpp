#include "sessions/tests/TessalyDialogs.h"
#include "sessions/ActionGen.h"
#include "sessions/Input.h"
#include "sessions/tests/SavedFile.h"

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
#include "grid/controls/CGXControl.h"
#include "testsupport/EventLoopWait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace sessions {

namespace {

using namespace tessaly;

// What the driver saw of the product while it worked the dialogs of one action: the message
// boxes the product showed (answered by the session's hook, which the driver's own wraps),
// and the first fault.
struct Seen {
    int boxes = 0;
    std::string fault;
    // Each box's text and the answer it was given, in order.
    std::vector<std::pair<std::string, int>> asked;
    // Set while a step answers the product's question Yes (the vPort table's Delete).
    bool sayYes = false;
};
Seen* seen = nullptr;
// The run of the dialog being worked, for what a step sees as the dialog closes.
DialogRun* running = nullptr;

std::size_t AskedSoFar() {
    return seen ? seen->asked.size() : 0;
}

// Whether a box with this text was shown since `from` and answered OK.
bool Confirmed(std::size_t from, const std::string& text) {
    for (std::size_t i = from; seen && i < seen->asked.size(); ++i)
        if (seen->asked[i].first == text && seen->asked[i].second == fw::IDOK)
            return true;
    return false;
}

void Fault(const std::string& what) {
    if (seen && seen->fault.empty())
        seen->fault = what;
}

// The dialog of class T that is shown and has not answered yet; null when there is none. No
// wait: the driver looks for it where it must be by now.
template <class T>
T* Shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<T*>(w); d && d->isVisible() && d->Result() == 0)
            return d;
    return nullptr;
}

// Whether the dialog has ended: gone, hidden, or given its answer. An answered dialog stays up
// until its modal loop gets the control back, which the driver, run from that loop, holds: an
// Escape sent to it then would be a second answer, over the first.
template <class T>
bool Ended(const QPointer<T>& dlg) {
    return !dlg || !dlg->isVisible() || dlg->Result() != 0;
}

// A shown dialog becomes the active window as the window system's activation comes through
// the event loop; one that stays behind another window is a fault (the user's keys would go
// elsewhere). The limit only bounds that failure.
template <class T>
bool Active(const QPointer<T>& dlg, const std::string& what) {
    if (ixo::testsupport::PumpUntil([&] { return Ended(dlg) || dlg->isActiveWindow(); }, 3000))
        return true;
    Fault("[dialog came up behind another window] " + what);
    return false;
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

// A step's words, split at each blank: an empty argument (an empty text to type) keeps its
// place, as the generator joins them.
std::vector<std::string> Words(const std::string& step) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t blank; (blank = step.find(' ', from)) != std::string::npos; from = blank + 1)
        out.push_back(step.substr(from, blank - from));
    out.push_back(step.substr(from));
    return out;
}
int Number(const std::vector<std::string>& w, std::size_t i) {
    return i < w.size() ? std::atoi(w[i].c_str()) : 0;
}
std::string Word(const std::vector<std::string>& w, std::size_t i) {
    return i < w.size() ? w[i] : std::string();
}

// Works a dialog that a button opens from within another. A button the user cannot press
// (disabled, as the AIP dialog's bulk buttons are while no port is loaded, or hidden) does
// nothing, at once. A pressed button runs its command, which shows the dialog and runs its
// modal loop, from where the driver works it (`drive`) and closes what it leaves open. The
// command may answer with a message box instead and open nothing; a button that gives
// neither is a fault.
template <class T>
void Nested(fw::Dialog& owner, unsigned button, const std::string& what,
            const std::function<void(T&)>& drive) {
    fw::Window* item = owner.GetDlgItem(button);
    if (!item || !item->isEnabled() || !item->isVisible())
        return;
    const int boxesBefore = seen ? seen->boxes : 0;
    bool returned = false, came = false;
    // The looks scheduled die with this call.
    QObject scope;
    std::function<void()> look = [&] {
        T* dlg = Shown<T>();
        if (!dlg) {
            // Not up yet while the command still runs (a loop of its own before the dialog).
            if (!returned)
                QTimer::singleShot(5, &scope, look);
            return;
        }
        came = true;
        QPointer<T> alive(dlg);
        if (Active(alive, what) && !Ended(alive))
            drive(*dlg);
        if (!Ended(alive))
            QTest::keyClick(alive.data(), Qt::Key_Escape);
    };
    QTimer::singleShot(0, &scope, look);
    Click(owner, button);
    returned = true;
    if (!came && (seen ? seen->boxes : 0) == boxesBefore)
        Fault("[button opened neither its dialog nor a message box] " + what);
}

// Where the user's keys go: the widget with the focus, or the dialog itself when none has it
// (a window system without a window manager gives no focus back as the print progress window
// closes).
QWidget* KeysGoTo(fw::Dialog& dlg) {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &dlg;
}

// A click that turns a vPort's dimmer doubling on, checked against the range rule worked out
// from the row as the table showed it: the doubled range, start + 256 to start + 511, must end
// by 32767. One that fits gives 256 channels and the doubled range right after them; one that
// cannot fit is refused and told once, the row as it was.
void CheckDoublingClick(CGridWnd& grid, ROWCOL row, const std::vector<std::string>& before,
                        int boxesBefore) {
    std::vector<std::string> want = before;
    const unsigned long start = std::strtoul(before[kVPortStart].c_str(), nullptr, 10);
    const bool fits = start + 511 <= 32767;
    if (fits) {
        want[kVPortChannels] = "256";
        want[kVPortEnd] = std::to_string(start + 255);
        want[kVPortDd] = "1";
        want[kVPortDdStart] = std::to_string(start + 256);
        want[kVPortDdEnd] = std::to_string(start + 511);
    }
    const int told = (seen ? seen->boxes : 0) - boxesBefore;
    if (!fits && told != 1)
        Fault("[vports: doubling that cannot fit told " + std::to_string(told) +
              " times] from EDMX start " + before[kVPortStart]);
    for (ROWCOL col = kVPortStart; col <= kVPortDdEnd; ++col)
        if (const std::string now = grid.GetValueRowCol(row, col); now != want[col])
            Fault(std::string(fits ? "[vports: doubling on not as the range rule gives it]"
                                   : "[vports: doubling that cannot fit changed the row]") +
                  " from EDMX start " + before[kVPortStart] + ": column " + std::to_string(col) +
                  " holds \"" + now + "\", the rule gives \"" + want[col] + "\"");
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
        if (r.right - r.left <= 3 || r.bottom - r.top <= 3)
            return;
        // Dimmer doubling off in an editable cell, with no edit open elsewhere that the click
        // would store first: the click turns it on.
        CGXStyle style;
        grid->ComposeStyleRowCol(row, col, &style);
        CGXControl* open = grid->GetCurrentCellControl();
        const bool doubling = col == kVPortDd && grid->IsDataRow(row) && style.GetEnabled() &&
                              grid->GetValueRowCol(row, col) != "1" &&
                              !(open && (open->GetModify() || open->IsActive()));
        std::vector<std::string> before;
        for (ROWCOL c = 0; doubling && c <= kVPortDdEnd; ++c)
            before.push_back(grid->GetValueRowCol(row, c));
        const int boxesBefore = seen ? seen->boxes : 0;
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        if (doubling)
            CheckDoublingClick(*grid, row, before, boxesBefore);
    } else if (what == "type") {
        SendText(Word(w, 1), [&dlg] { return KeysGoTo(dlg); });
    } else if (what == "key") {
        SendKey(Word(w, 1), KeysGoTo(dlg));
    } else if (what == "add") {
        Click(dlg, IDC_VPORT_ADD);
    } else if (what == "delete") {
        Click(dlg, IDC_VPORT_DELETE);
    } else if (what == "deleteuser" && grid) {
        // A vPort at the end of the table (a user-defined one, or one added) deleted: the wheel
        // scrolls down to it, a click on its number selects its row, Delete asks and is told
        // Yes.
        SendWheel(grid, QPoint(grid->width() / 2, grid->height() / 2), -40);
        QApplication::processEvents();
        // The last shown, or as many shown above it as the step says.
        ROWCOL row = grid->GetRowCount();
        for (int above = Number(w, 1); row >= grid->FirstDataRow(); --row)
            if (!grid->IsRowHidden(row) && above-- == 0)
                break;
        const fw::Rect r = grid->CalcRectFromRowCol(row, kVPortId);
        if (row < grid->FirstDataRow() || r.right - r.left <= 3 || r.bottom - r.top <= 3)
            return;
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        if (seen)
            seen->sayYes = true;
        Click(dlg, IDC_VPORT_DELETE);
        if (seen)
            seen->sayYes = false;
    } else if (what == "reset") {
        Click(dlg, IDC_VPORT_RESET);
    } else if (what == "ok") {
        QPointer<CVPorts> alive(&dlg);
        Click(dlg, IDC_VPORT_SAVE);
        // The table as OK took it: what the user confirmed.
        if (alive && alive->Result() == fw::IDOK && grid && running) {
            std::vector<DialogRun::VPortRow> rows;
            for (ROWCOL row = grid->FirstDataRow(); row <= grid->GetRowCount(); ++row) {
                DialogRun::VPortRow shown;
                shown.hidden = grid->IsRowHidden(row);
                for (ROWCOL col = kVPortId; col <= kVPortDdEnd; ++col)
                    shown.cells.push_back(grid->GetValueRowCol(row, col));
                rows.push_back(std::move(shown));
            }
            running->vportsAtOk = std::move(rows);
        }
    } else if (what == "cancel") {
        Click(dlg, fw::IDCANCEL);
    }
}

// A stored AIP patch read as the node reads it: 16 numbers a DMX channel, 0 for an empty slot;
// each channel's addresses as the dialog's list shows them, ascending and joined by ", ". A
// text that is not a patch is loaded as an empty one: every row empty (`valid` tells which).
std::vector<std::string> StoredRows(const std::string& text, bool* valid = nullptr) {
    constexpr size_t kChannels = 512, kSlots = 16;
    std::vector<std::vector<unsigned long>> channels(kChannels);
    std::vector<unsigned long> numbers;
    std::istringstream in(text);
    bool patch = !text.empty() && text.back() != ',';
    for (std::string piece; patch && std::getline(in, piece, ',');) {
        patch = !piece.empty() && piece.size() <= 5 &&
                piece.find_first_not_of("0123456789") == std::string::npos &&
                std::strtoul(piece.c_str(), nullptr, 10) <= 32767;
        numbers.push_back(std::strtoul(piece.c_str(), nullptr, 10));
    }
    // An address fed by one channel only: read again on a later channel, it moves there.
    std::map<unsigned long, size_t> owner;
    if (patch && numbers.size() == kChannels * kSlots)
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i] == 0)
                continue;
            if (auto o = owner.find(numbers[i]); o != owner.end())
                std::erase(channels[o->second], numbers[i]);
            owner[numbers[i]] = i / kSlots;
            channels[i / kSlots].push_back(numbers[i]);
        }
    if (valid)
        *valid = text.empty() || (patch && numbers.size() == kChannels * kSlots);
    std::vector<std::string> rows;
    for (auto& c : channels) {
        std::sort(c.begin(), c.end());
        std::string row;
        for (unsigned long a : c) row += (row.empty() ? "" : ", ") + std::to_string(a);
        rows.push_back(row);
    }
    return rows;
}

// The port whose patch the dialog has loaded: the node and port the combo boxes show.
xmldom::Node LoadedAipPort(CAIPConfig& dlg) {
    auto* nodes = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_AIP_NODE)->focusProxy());
    auto* ports = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_AIP_PORT)->focusProxy());
    if (!dlg.IsLoaded() || !nodes || !ports)
        return {};
    for (const AipNodeEntry& node : dlg.NodeEntries())
        if (node.comboIndex == nodes->currentIndex())
            for (const AipPortEntry& port : node.ports)
                if (port.comboIndex == ports->currentIndex())
                    return port.element;
    return {};
}

// The AIP dialog followed by the model of its steps: the port loaded (its place), the patch
// it holds now, whether a step changed it since it was loaded (leaving it then stores it), and
// each port's stored patch as the dialog opened or as leaving it stored it.
struct AipFollow {
    std::vector<DialogRun::AipPort> ports;
    int loaded = -1;  // index into ports; -1 while none is loaded
    AipModel patch;
    bool touched = false;
    bool lost = false;  // a step the model cannot follow (two ports the user cannot tell apart)
};
AipFollow* follow = nullptr;

// The port's stored patch as the model knows it; none for a text that is no patch.
std::optional<AipModel::Channels> StoredPatch(const DialogRun::AipPort& port) {
    return port.written ? port.written : AipModel::Read(port.before);
}

// Leaving the loaded port stores it when a step changed it.
void LeavePort() {
    if (follow->loaded >= 0 && follow->touched)
        follow->ports[static_cast<std::size_t>(follow->loaded)].written = follow->patch.Held();
    follow->loaded = -1;
    follow->touched = false;
}

// Exit stores the loaded port; Escape (and Cancel) drops what was not stored yet.
void LeavePortAsClosed(bool exited) {
    if (exited)
        LeavePort();
    follow->loaded = -1;
    follow->touched = false;
}

// A port loaded: its stored patch, or the empty one for a text that is no patch.
void LoadPort(int index) {
    follow->loaded = index;
    follow->touched = false;
    const auto stored =
        index >= 0 ? StoredPatch(follow->ports[static_cast<std::size_t>(index)]) : std::nullopt;
    follow->patch.Set(stored.value_or(AipModel::Channels{}));
}

// The port a node line and a port number name, by what the user sees (the node's name and
// address, the port's number); -1 when none, and the model is lost when two match.
int PortNamed(CAIPConfig& aip, const std::string& nodeLine, const std::string& number) {
    xmldom::Node found;
    for (const AipNodeEntry& node : aip.NodeEntries())
        if (node.name + " " + node.ip.GetText() == nodeLine)
            for (const AipPortEntry& port : node.ports)
                if (std::to_string(port.number) == number) {
                    if (found)
                        follow->lost = true;
                    found = port.element;
                }
    if (!found)
        return -1;
    const std::vector<int> place =
        ElementPath(found.ChildElement("DMX_Input_Port_Properties").ChildElement("AIP_Patch"));
    for (std::size_t i = 0; i < follow->ports.size(); ++i)
        if (follow->ports[i].place == place)
            return static_cast<int>(i);
    follow->lost = true;
    return -1;
}

std::string LineText(fw::Dialog& dlg, unsigned id) {
    fw::Window* item = dlg.GetDlgItem(id);
    auto* line = item ? qobject_cast<QLineEdit*>(item->focusProxy()) : nullptr;
    return line ? line->text().toStdString() : std::string();
}

std::string ComboText(fw::Dialog& dlg, unsigned id) {
    fw::Window* item = dlg.GetDlgItem(id);
    auto* combo = item ? qobject_cast<QComboBox*>(item->focusProxy()) : nullptr;
    return combo && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
}

int ComboIndex(fw::Dialog& dlg, unsigned id) {
    fw::Window* item = dlg.GetDlgItem(id);
    auto* combo = item ? qobject_cast<QComboBox*>(item->focusProxy()) : nullptr;
    return combo ? combo->currentIndex() : -1;
}

// Patch (and Enter, and Exit with the focus in a patch field) with the fields as they show.
void ModelPatch(CAIPConfig& dlg) {
    const int dmx = AipModel::DmxField(LineText(dlg, IDC_AIP_DMX));
    const int edmx = AipModel::EdmxField(LineText(dlg, IDC_AIP_EDMX));
    if (dmx >= 0 && dmx <= AipModel::kChannels && edmx >= 0 && follow->patch.Patch(dmx, edmx))
        follow->touched = true;
}

// Exit keeps the patch the user sees: the port's stored patch, read as the node reads it,
// holds on each DMX channel the addresses its row showed as the dialog closed.
void CheckAipExit(const std::vector<std::string>& shown, xmldom::Node port) {
    const xmldom::Node stored =
        port.ChildElement("DMX_Input_Port_Properties").ChildElement("AIP_Patch");
    if (!stored)
        return;
    const std::vector<std::string> rows = StoredRows(stored.Text());
    for (size_t c = 0; c < shown.size() && c < rows.size(); ++c)
        if (shown[c] != rows[c])
            return Fault("[aip: Exit stored other than the patch shown] DMX " +
                         std::to_string(c + 1) + " showed \"" + shown[c] + "\", the port holds \"" +
                         rows[c] + "\"");
}

// The port a Copy From Port dialog has picked, found by what its two combo boxes show: the
// node's line (name and address) and the port's number. Null while either is not picked.
xmldom::Node PickedCopySource(CAIPConfig& aip, CCopyFromPort& copy) {
    auto* nodes = qobject_cast<QComboBox*>(copy.GetDlgItem(IDC_COPY_NODE)->focusProxy());
    auto* ports = qobject_cast<QComboBox*>(copy.GetDlgItem(IDC_COPY_PORT)->focusProxy());
    if (!nodes || !ports || nodes->currentIndex() < 0 || ports->currentIndex() < 0)
        return {};
    const std::string line = nodes->currentText().toStdString();
    const std::string number = ports->currentText().toStdString();
    // Two nodes of one name and address cannot be told apart by what the user sees.
    xmldom::Node found;
    for (const AipNodeEntry& node : aip.NodeEntries())
        if (node.name + " " + node.ip.GetText() == line)
            for (const AipPortEntry& port : node.ports)
                if (std::to_string(port.number) == number) {
                    if (found)
                        return {};
                    found = port.element;
                }
    return found;
}

// Copy From Port without Append shows the picked port's stored patch, read as the node reads
// it, in place of what was there. A stored text that is no patch is refused and told.
void CheckCopy(CAIPConfig& dlg, xmldom::Node source) {
    const xmldom::Node stored =
        source.ChildElement("DMX_Input_Port_Properties").ChildElement("AIP_Patch");
    bool valid = false;
    const std::vector<std::string> rows = StoredRows(stored ? stored.Text() : "", &valid);
    auto* list = qobject_cast<QTreeWidget*>(dlg.GetDlgItem(IDC_AIP_LIST)->focusProxy());
    if (!valid || !list)
        return;
    for (int c = 0; c < list->topLevelItemCount() && c < static_cast<int>(rows.size()); ++c)
        if (const std::string shown = list->topLevelItem(c)->text(1).toStdString();
            shown != rows[static_cast<size_t>(c)])
            return Fault("[aip: Copy From Port did not show the picked port's patch] DMX " +
                         std::to_string(c + 1) + " shows \"" + shown + "\", the port holds \"" +
                         rows[static_cast<size_t>(c)] + "\"");
}

// Clicks a bulk dialog's "Append to current patch" when the step says so.
void ToggleAppend(fw::Dialog& dlg, unsigned id, const std::vector<std::string>& w, std::size_t at) {
    if (Word(w, at) == "toggle")
        Click(dlg, id);
}

void AipStep(CAIPConfig& dlg, const std::vector<std::string>& w) {
    const std::string what = Word(w, 0);
    // The model follows a step only while a port is loaded, as the editing buttons do.
    const bool loaded = follow->loaded >= 0;
    const std::size_t asked = AskedSoFar();
    if (what == "node") {
        const int was = ComboIndex(dlg, IDC_AIP_NODE);
        Pick(dlg, IDC_AIP_NODE, Number(w, 1));
        if (ComboIndex(dlg, IDC_AIP_NODE) != was)
            LeavePort();
    } else if (what == "port") {
        const int was = ComboIndex(dlg, IDC_AIP_PORT);
        Pick(dlg, IDC_AIP_PORT, Number(w, 1));
        if (ComboIndex(dlg, IDC_AIP_PORT) != was) {
            LeavePort();
            LoadPort(PortNamed(dlg, ComboText(dlg, IDC_AIP_NODE), ComboText(dlg, IDC_AIP_PORT)));
        }
    } else if (what == "dmx") {
        TypeInto(dlg, IDC_AIP_DMX, Word(w, 1));
    } else if (what == "edmx") {
        TypeInto(dlg, IDC_AIP_EDMX, Word(w, 1));
    } else if (what == "patch") {
        if (loaded)
            ModelPatch(dlg);
        Click(dlg, IDC_AIP_PATCH);
    } else if (what == "unpatch") {
        if (loaded) {
            const int edmx = AipModel::EdmxField(LineText(dlg, IDC_AIP_EDMX));
            const int dmx = AipModel::DmxField(LineText(dlg, IDC_AIP_DMX));
            if (edmx >= 1)
                follow->touched = follow->patch.Patch(0, edmx) || follow->touched;
            else if (dmx >= 1 && dmx <= AipModel::kChannels)
                follow->touched = follow->patch.Patch(dmx, 0) || follow->touched;
        }
        Click(dlg, IDC_AIP_UNPATCH);
    } else if (what == "clear") {
        Click(dlg, IDC_AIP_CLEAR);
        if (loaded && Confirmed(asked, "Are you sure you want to clear the patch?")) {
            follow->patch.Clear();
            follow->touched = true;
        }
    } else if (what == "revert") {
        Click(dlg, IDC_AIP_REVERT);
        if (loaded &&
            Confirmed(asked,
                      "Are you sure you want to revert to the previously save configuration?"))
            LoadPort(follow->loaded);
    } else if (what == "onetoone") {
        int start = -1;
        bool append = false;
        Nested<COneToOnePatchDlg>(
            dlg, IDC_AIP_ONE_TO_ONE, "aip: 1 to 1 Patch",
            [w, &start, &append](COneToOnePatchDlg& d) {
                ToggleAppend(d, IDC_ONE_TO_ONE_APPEND, w, 3);
                TypeInto(d, IDC_ONE_TO_ONE_EDMX, Word(w, 1));
                start = AipModel::OneToOneStart(LineText(d, IDC_ONE_TO_ONE_EDMX));
                append = d.IsDlgButtonChecked(IDC_ONE_TO_ONE_APPEND) == fw::BST_CHECKED;
                Click(d, Word(w, 2) == "ok" ? fw::IDOK : fw::IDCANCEL);
            });
        if (loaded && Word(w, 2) == "ok" && start > 0 &&
            Confirmed(asked, "Are you sure you want to do this One to One patch?")) {
            if (!append)
                follow->patch.Clear();
            for (int i = 1; i <= AipModel::kChannels; ++i) follow->patch.Patch(i, start + i - 1);
            follow->touched = true;
        }
    } else if (what == "range") {
        std::optional<AipModel::Range> range;
        bool append = true;
        Nested<CRangePatchDlg>(
            dlg, IDC_AIP_RANGE, "aip: Range Patch", [w, &range, &append](CRangePatchDlg& d) {
                ToggleAppend(d, IDC_RANGE_APPEND, w, 5);
                TypeInto(d, IDC_RANGE_DMX_START, Word(w, 1));
                TypeInto(d, IDC_RANGE_DMX_END, Word(w, 2));
                TypeInto(d, IDC_RANGE_EDMX, Word(w, 3));
                range = AipModel::RangeFields(LineText(d, IDC_RANGE_DMX_START),
                                              LineText(d, IDC_RANGE_DMX_END),
                                              LineText(d, IDC_RANGE_EDMX));
                append = d.IsDlgButtonChecked(IDC_RANGE_APPEND) == fw::BST_CHECKED;
                Click(d, Word(w, 4) == "ok" ? fw::IDOK : fw::IDCANCEL);
            });
        if (loaded && Word(w, 4) == "ok" && range &&
            Confirmed(asked, "Are you sure you want to do this range patch?")) {
            if (!append)
                follow->patch.Clear();
            for (int dmx = range->dmxStart; dmx <= range->dmxEnd; ++dmx)
                follow->patch.Patch(dmx,
                                    range->edmx == 0 ? 0 : range->edmx + dmx - range->dmxStart);
            follow->touched = true;
        }
    } else if (what == "copy") {
        xmldom::Node source;
        int from = -1;
        bool append = false;
        Nested<CCopyFromPort>(
            dlg, IDC_AIP_COPY_FROM_PORT, "aip: Copy From Port",
            [w, &dlg, &source, &from, &append](CCopyFromPort& d) {
                ToggleAppend(d, IDC_COPY_APPEND, w, 4);
                Pick(d, IDC_COPY_NODE, Number(w, 1));
                Pick(d, IDC_COPY_PORT, Number(w, 2));
                const bool ok = Word(w, 3) == "ok";
                append = d.IsDlgButtonChecked(IDC_COPY_APPEND) == fw::BST_CHECKED;
                // OK closes the dialog once a node and a port are picked.
                if (ok && ComboIndex(d, IDC_COPY_NODE) >= 0 && ComboIndex(d, IDC_COPY_PORT) >= 0)
                    from = PortNamed(dlg, ComboText(d, IDC_COPY_NODE), ComboText(d, IDC_COPY_PORT));
                if (ok && d.GetDlgItem(fw::IDOK)->isEnabled() && !append)
                    source = PickedCopySource(dlg, d);
                Click(d, ok ? fw::IDOK : fw::IDCANCEL);
            });
        if (source)
            CheckCopy(dlg, source);
        // A stored text that is no patch is refused, the patch kept as it was.
        if (loaded && from >= 0) {
            if (const auto stored = StoredPatch(follow->ports[static_cast<std::size_t>(from)])) {
                if (!append)
                    follow->patch.Clear();
                follow->patch.Add(*stored);
                follow->touched = true;
            }
        }
    } else if (what == "exit") {
        const xmldom::Node port = LoadedAipPort(dlg);
        std::vector<std::string> shown;
        auto* list = qobject_cast<QTreeWidget*>(dlg.GetDlgItem(IDC_AIP_LIST)->focusProxy());
        for (int i = 0; port && list && i < list->topLevelItemCount(); ++i)
            shown.push_back(list->topLevelItem(i)->text(1).toStdString());
        QPointer<CAIPConfig> alive(&dlg);
        Click(dlg, fw::IDOK);
        // With the focus in a patch field, Exit patches and the dialog stays.
        if (alive && alive->Result() == fw::IDOK) {
            LeavePort();
            if (port)
                CheckAipExit(shown, port);
        } else if (alive && loaded) {
            ModelPatch(*alive);
        }
    } else if (what == "escape") {
        QTest::keyClick(&dlg, Qt::Key_Escape);
    }
}

void PasswordStep(CPasswordEntry& dlg, const std::vector<std::string>& w) {
    const std::string what = Word(w, 0);
    if (what == "type") {
        TypeInto(dlg, IDC_PASSWORD, Word(w, 1));
    } else if (what == "new") {
        Nested<CChangePasswordDlg>(dlg, IDC_NEW_PASSWORD_BUTTON, "password: New Password",
                                   [w](CChangePasswordDlg& d) {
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

bool DialogIsUp(const std::string& name) {
    if (name == "vports")
        return Shown<CVPorts>() != nullptr;
    if (name == "aip")
        return Shown<CAIPConfig>() != nullptr;
    if (name == "password")
        return Shown<CPasswordEntry>() != nullptr;
    return Shown<CBindNodesDlg>() != nullptr;
}

// Runs each step of the script on the dialog while it is up, then closes what is left open.
template <class T>
void Drive(const std::string& name, const std::string& script,
           void (*step)(T&, const std::vector<std::string>&), DialogRun& run, bool& forceAnswer) {
    QPointer<T> alive(Shown<T>());
    if (!alive)
        return;
    run.opened = true;
    if (Active(alive, name)) {
        std::istringstream in(script);
        for (std::string s; !Ended(alive) && std::getline(in, s, ';');) {
            step(*alive, Words(s));
            QApplication::processEvents();
        }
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
    AipFollow aipFollow;
    follow = &aipFollow;
    running = &run;
    unsigned command = 0;
    std::function<void()> drive;
    if (name == "vports") {
        command = ID_EDIT_VPORTS;
        drive = [&] { Drive<CVPorts>("vports", script, VPortsStep, run, forceAnswer); };
    } else if (name == "aip") {
        command = ID_EDIT_AIP;
        drive = [&] {
            // Every port's stored patch as the dialog opens.
            if (CAIPConfig* dlg = Shown<CAIPConfig>())
                for (const AipNodeEntry& node : dlg->NodeEntries())
                    for (const AipPortEntry& port : node.ports)
                        if (const xmldom::Node patch =
                                port.element.ChildElement("DMX_Input_Port_Properties")
                                    .ChildElement("AIP_Patch"))
                            aipFollow.ports.push_back({ElementPath(patch), patch.Text(), {}});
            Drive<CAIPConfig>("aip", script, AipStep, run, forceAnswer);
        };
    } else if (name == "password") {
        command = ID_EDIT_NETWORK_ADDRESSES;
        drive = [&] { Drive<CPasswordEntry>("password", script, PasswordStep, run, forceAnswer); };
    } else if (name == "bind") {
        command = ID_NET_BIND;
        drive = [&] { Drive<CBindNodesDlg>("bind", script, BindStep, run, forceAnswer); };
    } else {
        return run;
    }
    // The driver counts the boxes the product shows while it works the dialogs; the session's
    // hook answers them.
    Seen now;
    seen = &now;
    fw::MessageBoxHook previous;
    previous = fw::SetMessageBoxHook([&](const fw::MessageBoxRequest& r) -> std::optional<int> {
        ++now.boxes;
        const std::vector<int> buttons = r.Buttons();
        std::optional<int> answer =
            now.sayYes && std::find(buttons.begin(), buttons.end(), fw::IDYES) != buttons.end()
                ? std::optional<int>(fw::IDYES)
            : previous ? previous(r)
                       : std::nullopt;
        now.asked.emplace_back(r.text, answer.value_or(0));
        return answer;
    });
    // The driver looks for the dialog from the event loop, and works it once it is up. The
    // command may run the loop before its dialog comes (storing an open edit first); a command
    // whose dialog does not come at all (leaving network-address mode asks nothing) leaves the
    // driver with nothing to do.
    bool done = false, commandDone = false;
    QObject scope;  // the looks scheduled die with this call
    std::function<void()> attempt = [&] {
        if (done)
            return;
        if (DialogIsUp(name)) {
            drive();
            done = true;
        } else if (commandDone) {
            done = true;
        } else {
            QTimer::singleShot(5, &scope, attempt);
        }
    };
    QTimer::singleShot(0, &scope, attempt);
    frame.ExecuteCommand(command);
    commandDone = true;
    attempt();
    fw::SetMessageBoxHook(previous);
    seen = nullptr;
    // What the AIP dialog left each port, by the model, once it has ended as it ends.
    if (name == "aip" && run.opened) {
        LeavePortAsClosed(run.ok);
        run.aipPorts = aipFollow.ports;
        run.aipFollowed = !aipFollow.lost;
    }
    follow = nullptr;
    running = nullptr;
    // Every one of these commands but leaving network-address mode opens its dialog.
    if (!run.opened && name != "password")
        Fault("[command opened no dialog] " + name);
    run.fault = now.fault;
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
        gen::element<std::string>("add", "delete", "deleteuser 0", "deleteuser 1", "reset"),
        // A value typed into a vPort's start, channels or doubled start and entered.
        gen::map(gen::tuple(gen::inRange(2, 17), gen::element(1, 2, 5),
                            gen::element<std::string>("1", "300", "2000", "32700", "513", "256")),
                 [](auto t) {
                     return "cell " + std::to_string(std::get<0>(t)) + " " +
                            std::to_string(std::get<1>(t)) + ";type " + std::get<2>(t) +
                            ";key Return";
                 }));
    // Now and then the bulk dialog's Append box is clicked before its fields are typed.
    const auto append = gen::element<std::string>("", "", "", " toggle");
    // A channel and an address typed and patched.
    const auto patchTyped =
        gen::map(gen::pair(gen::element<std::string>("1", "10", "300", "512", "0"),
                           gen::element<std::string>("100", "2/1", "32767", "0", "513")),
                 [](auto p) { return "dmx " + p.first + ";edmx " + p.second + ";patch"; });
    // Ranges a user patches (DMX 10 to 12 from EDMX 100) beside ones the dialog refuses.
    const auto userRange =
        gen::map(gen::tuple(gen::element<std::string>("1", "10", "300", "512", "0"),
                            gen::element<std::string>("12", "300", "512", "1", "513"),
                            gen::element<std::string>("100", "2/1", "1", "0", "x"),
                            gen::element<std::string>("ok", "ok", "cancel"), append),
                 [](auto t) {
                     return "range " + std::get<0>(t) + " " + std::get<1>(t) + " " +
                            std::get<2>(t) + " " + std::get<3>(t) + std::get<4>(t);
                 });
    // A one-to-one patch from a start the user means (2/1 is EDMX 513), now and then appended.
    const auto userOneToOne =
        gen::map(gen::pair(gen::element<std::string>("1", "2/1", "300", "20001"), append),
                 [](auto p) { return "onetoone " + p.first + " ok" + p.second; });
    // A change, then Revert: the port shows its stored patch again.
    const auto thenRevert = gen::map(patchTyped, [](std::string s) { return s + ";revert"; });
    // Another port's patch copied in with Append.
    const auto appendedCopy = gen::map(gen::pair(small, gen::element(0, 0, 0, 1)), [](auto p) {
        return "copy " + std::to_string(p.first) + " " + std::to_string(p.second) + " ok toggle";
    });
    const auto aipStep = gen::oneOf(
        patchTyped, patchTyped, userRange, userOneToOne, thenRevert, appendedCopy,
        gen::map(small, [](int n) { return "node " + std::to_string(n); }),
        gen::map(gen::inRange(0, 3), [](int n) { return "port " + std::to_string(n); }),
        gen::map(text, [](std::string t) { return "dmx " + t; }),
        gen::map(text, [](std::string t) { return "edmx " + t; }),
        gen::element<std::string>("patch", "patch", "unpatch", "clear", "revert"),
        gen::map(gen::tuple(text, gen::element<std::string>("ok", "cancel"), append),
                 [](auto t) {
                     return "onetoone " + std::get<0>(t) + " " + std::get<1>(t) + std::get<2>(t);
                 }),
        userRange,
        gen::map(gen::tuple(text, text, text, gen::element<std::string>("ok", "cancel")),
                 [](auto t) {
                     return "range " + std::get<0>(t) + " " + std::get<1>(t) + " " +
                            std::get<2>(t) + " " + std::get<3>(t);
                 }),
        // Most nodes have one AIP port: the first port line is the one most often there.
        gen::map(gen::tuple(small, gen::element(0, 0, 0, 1),
                            gen::element<std::string>("ok", "cancel"), append),
                 [](auto t) {
                     return "copy " + std::to_string(std::get<0>(t)) + " " +
                            std::to_string(std::get<1>(t)) + " " + std::get<2>(t) + std::get<3>(t);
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
    // The dialogs that store into the configuration come up most.
    return gen::weightedOneOf<Action>({
        {3, dialog("vports", script(vportStep, gen::element<std::string>("ok", "ok", "cancel")))},
        // Most AIP scripts begin where the user begins: a node and its port picked.
        {4, dialog("aip", gen::map(gen::pair(gen::inRange(0, 4),
                                             script(aipStep, gen::element<std::string>(
                                                                 "exit", "exit", "escape"))),
                                   [](auto p) {
                                       return p.first == 3 ? p.second
                                                           : "node " + std::to_string(p.first) +
                                                                 ";port 0;" + p.second;
                                   }))},
        {1, dialog("password", script(passwordStep, gen::element<std::string>("ok", "cancel")))},
        {1, dialog("bind", script(bindStep, gen::just(std::string("close"))))},
    });
}

}  // namespace sessions
