/*
 * Runs dialogs built in code, sized in dialog units scaled by the dialog's own font, with controls
 * made by CreateControls or by class names through a case-insensitive factory registry. MakeWindow
 * makes the window, controls and optional menu bar, sends WM_INITDIALOG (OnInitDialog fills the
 * controls through DoDataExchange) and shows it. DoModal then runs a local event loop until
 * EndDialog quits it and destroys the window, whose OnDestroy drops controls and menu so the next
 * run rebuilds them. Return, Escape, Tab, Alt access keys and F1 become focus moves or messages
 * the dialog sends itself.
 */
#include "framework/dialogs/Dialog.h"

#include "framework/base/CommandIds.h"
#include "framework/controls/Button.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/IPAddressCtrl.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListView.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/SpinButton.h"
#include "framework/controls/Static.h"
#include "framework/controls/TabCtrl.h"
#include "framework/controls/ToolBar.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/persist/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <map>

namespace fw {
namespace {

// The dialog base units of the framework's dialog font.
// Dialog base units of a font, as a dialog template's font gives them: across, the average
// width of the 52 letters; down, the font's height.
Size BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 then halving rounds the average of 52 letters: 312 pixels gives 312 / 26 =
    // 12, then (12 + 1) / 2 = 6. Both units are at least 1.
    return {std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())};
}

// Class names compare without regard to case, as window class names always have.
std::string ClassKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::map<std::string, DialogClassFactory>& DialogClasses() {
    // Built on first use, so it exists for any registration, even one made while static objects
    // are initialised.
    static std::map<std::string, DialogClassFactory> classes;
    return classes;
}

}  // namespace

void RegisterDialogClass(std::string_view className, DialogClassFactory factory) {
    // A second registration under the same name, in any case, replaces the first factory.
    DialogClasses()[ClassKey(className)] = std::move(factory);
}

void UnregisterDialogClass(std::string_view className) {
    DialogClasses().erase(ClassKey(className));
}

bool IsDialogClassRegistered(std::string_view className) {
    return DialogClasses().count(ClassKey(className)) != 0;
}

Window* Dialog::AddByClass(std::string_view className, UINT id, const Rect& du, DWORD style) {
    auto it = DialogClasses().find(ClassKey(className));
    // Unknown names, empty factories, null windows and a failed Create all give nullptr; the
    // unique_ptr then deletes any window made.
    if (it == DialogClasses().end() || !it->second)
        return nullptr;
    std::unique_ptr<Window> window = it->second();
    if (!window)
        return nullptr;
    // The rect is in dialog units; child and visible styles are always added.
    if (!window->Create(this, MapDialogRect(du), id, style | WS_CHILD | WS_VISIBLE))
        return nullptr;
    return AddWindow(std::move(window));
}

Dialog::Dialog(Window* parent) : owner_(parent) {
    // Both go through the virtual handlers, so overrides of OnOK and OnCancel answer these ids.
    MapCommand(IDOK, [this] { OnOK(); });
    MapCommand(IDCANCEL, [this] { OnCancel(); });
}

Dialog::~Dialog() {
    // A dialog deleted while its modal loop runs ends that loop first.
    if (loop_)
        loop_->quit();
    owned_.clear();
}

void Dialog::SetTemplate(std::string_view title, int widthDu, int heightDu) {
    title_ = std::string(title);
    widthDu_ = widthDu;
    heightDu_ = heightDu;
}

Rect Dialog::MapDialogRect(const Rect& du) const {
    // The font the dialog and its controls really draw in, so the layout holds at any size.
    const Size base = BaseUnitsOf(font());
    // Across, 4 units make one base unit, down 8, truncating: with base 6 x 13, {7, 7, 50, 14}
    // maps to {10, 11, 75, 22}.
    return {du.left * base.cx / 4, du.top * base.cy / 8, du.right * base.cx / 4,
            du.bottom * base.cy / 8};
}

int Dialog::FontPixelsX(int pixels) const {
    // Scales a pixel measure made for an average width of 6 up with the font, never down: base 8
    // turns 30 into 40; FontPixelsY does the same against a height of 13.
    return pixels * std::max(6, BaseUnitsOf(font()).cx) / 6;
}

int Dialog::FontPixelsY(int pixels) const {
    return pixels * std::max(13, BaseUnitsOf(font()).cy) / 13;
}

bool Dialog::MakeWindow(Window* parent, bool modal) {
    if (IsCreated())
        return true;
    // Cleared before WM_INITDIALOG so an EndDialog made there can be seen below.
    ended_ = false;
    result_ = 0;
    const Rect size = MapDialogRect({0, 0, widthDu_, heightDu_});
    Rect r{0, 0, size.Width(), size.Height()};
    // Centred over the owner, else on the screen.
    QRect over = parent ? parent->window()->geometry()
                        : (QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry()
                                                         : QRect(0, 0, 800, 600));
    // Centred over the owner's top-level window, else the primary screen, else an 800 x 600 area.
    r.Offset(over.center().x() - size.Width() / 2, over.center().y() - size.Height() / 2);
    SetWindowText(title_);
    if (!Create(parent, r, 0, WS_POPUP | WS_CAPTION | WS_SYSMENU))
        return false;
    setWindowFlag(Qt::Dialog, true);
    if (modal)
        setWindowModality(Qt::ApplicationModal);
    CreateControls();
    // Must follow CreateControls: the menu bar moves the controls down by its height.
    BuildMenuBar();
    QPointer<Dialog> alive(this);
    // OnInitDialog answers through WindowProc; nonzero asks for the default focus below.
    const bool defaultFocus = SendMessage(WM_INITDIALOG) != 0;
    // The handler may have deleted the dialog; the guarded pointer is then null and nothing here
    // touches the object.
    if (!alive)
        return false;
    // EndDialog during initialisation leaves the dialog unshown, and DoModal then skips its loop.
    if (ended_)
        return true;
    ShowWindow(SW_SHOW);
    activateWindow();
    if (defaultFocus) {
        // The first enabled, visible tab stop among all descendants, in the order findChildren
        // gives.
        for (Window* w : findChildren<Window*>()) {
            if ((w->GetStyle() & WS_TABSTOP) && w->isEnabled() && w->isVisibleTo(this)) {
                GotoDlgCtrl(w);
                break;
            }
        }
    }
    return true;
}

int Dialog::DoModal() {
    CancelModeForModal();
    if (!MakeWindow(owner_, true))
        return -1;
    if (!ended_) {
        QEventLoop loop;
        // EndDialog and the destructor quit the loop through this pointer; it is cleared once exec
        // returns.
        loop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
        loop_ = nullptr;
    }
    // The window goes in every case, so the next call rebuilds its controls; result_ holds what
    // EndDialog set, 0 if it never ran.
    DestroyWindow();
    return result_;
}

bool Dialog::CreateModeless(Window* parent) {
    owner_ = parent;
    return MakeWindow(parent, false);
}

void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    // A modal dialog is destroyed by DoModal once its loop returns; a shown modeless one is
    // destroyed here.
    if (loop_) {
        loop_->quit();
    } else if (IsCreated() && isVisible()) {
        DestroyWindow();
    }
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    try {
        // DoDataExchange reports a bad field by throwing DataExchangeFailure, turned into false
        // here.
        DoDataExchange(dx);
    } catch (const DataExchangeFailure&) {
        return false;
    }
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::OnInitDialog() {
    // True asks MakeWindow to focus the first tab stop.
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // A failed validation keeps the dialog open.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT Dialog::WindowProc(Message& msg) {
    if (msg.id == WM_INITDIALOG)
        return OnInitDialog() ? 1 : 0;
    return Window::WindowProc(msg);
}

// The controls go with the window, so that the next DoModal makes them afresh.
void Dialog::OnDestroy() {
    owned_.clear();
    // The actions belong to the bar's menus, so their list goes with it.
    menuActions_.clear();
    delete menuBar_;  // made afresh with the controls
    menuBar_ = nullptr;
}

void Dialog::SetMenu(std::vector<MenuDef> popups) {
    menu_ = std::move(popups);
}

QAction* Dialog::MenuAction(unsigned id) const {
    for (const auto& [itemId, action] : menuActions_) {
        if (itemId == id)
            return action;
    }
    return nullptr;
}

void Dialog::BuildMenuBar() {
    if (menu_.empty())
        return;
    auto* bar = new QMenuBar(this);
    // Kept inside the dialog rather than in a system menu bar, so its height counts in the layout.
    bar->setNativeMenuBar(false);
    menuBar_ = bar;
    for (const MenuDef& popup : menu_)
        FillMenu(bar->addMenu(QString::fromStdString(popup.text)), popup.items);
    const int height = bar->sizeHint().height();
    bar->setGeometry(0, 0, width(), height);
    // Only direct Window children move, so the bar itself stays at the top; the dialog then grows
    // by the same height.
    for (Window* child : findChildren<Window*>(Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() + height);
    resize(width(), this->height() + height);
    bar->show();
}

void Dialog::FillMenu(QMenu* menu, const std::vector<MenuDef>& items) {
    for (const MenuDef& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (!item.items.empty()) {
            FillMenu(menu->addMenu(QString::fromStdString(item.text)), item.items);
        } else {
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            const unsigned id = item.id;
            menuActions_.emplace_back(id, action);
            connect(action, &QAction::triggered, this, [this, id] {
                // Menu items send WM_COMMAND with notify code 0, the same message path buttons
                // use.
                SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
            });
        }
    }
    // Each menu and submenu refreshes its own items just before it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

void Dialog::UpdateMenu(QMenu* menu) {
    for (const auto& [id, action] : menuActions_) {
        if (!menu->actions().contains(action))
            continue;
        const CmdUI ui = QueryCommandState(id, action->text().toStdString());
        // An unset enabled state enables the item; an unset check or text leaves the action as it
        // was.
        action->setEnabled(ui.enabled().value_or(true));
        if (ui.check()) {
            action->setCheckable(true);
            action->setChecked(*ui.check() != 0);
        }
        if (ui.text())
            action->setText(QString::fromStdString(*ui.text()));
    }
}

void Dialog::OnSize(UINT type, int cx, int cy) {
    Window::OnSize(type, cx, cy);
    if (menuBar_)
        menuBar_->setGeometry(0, 0, cx, menuBar_->sizeHint().height());
}

void Dialog::OnClose() {
    // The close box sends the same command as the Cancel button.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

bool Dialog::IsDialogMessage(const Message& msg) {
    if (msg.id != WM_KEYDOWN)
        return false;
    if (msg.wParam == VK_ESCAPE) {
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
    }
    if (msg.wParam == VK_TAB) {
        Window* from = Window::FromWidget(QApplication::focusWidget());
        // Shift-Tab goes back; when nothing takes the Tab key the null result is ignored by
        // GotoDlgCtrl.
        GotoDlgCtrl(GetNextDlgTabItem(from, IsKeyDown(VK_SHIFT)));
        return true;
    }
    if (msg.wParam != VK_RETURN)
        return false;
    // The focused push button, else the default one.
    UINT id = defId_;
    // (Only a button of this dialog: the focus may still lie in the window that opened it.)
    auto* b = qobject_cast<Button*>(Window::FromWidget(QApplication::focusWidget()));
    if (b && isAncestorOf(b)) {
        if (b->Kind() == BS_PUSHBUTTON || b->Kind() == BS_DEFPUSHBUTTON)
            id = b->GetDlgCtrlID();
    }
    // A missing control still gets the command sent with lParam 0; a disabled one swallows Return.
    // Either way the key counts as handled.
    Window* w = GetDlgItem(id);
    if (!w || w->isEnabled()) {
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), BN_CLICKED),
                    w ? static_cast<LPARAM>(w->Handle().value) : 0);
    }
    return true;
}

void Dialog::keyPressEvent(QKeyEvent* e) {
    // Return and Enter count only without Ctrl or Alt; Escape counts with any modifier.
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if ((plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) ||
        e->key() == Qt::Key_Escape) {
        IsDialogMessage(
            Message{WM_KEYDOWN, e->key() == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN, 0, {}});
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Space && (e->modifiers() & Qt::AltModifier)) {
        ShowSystemMenu(ClientToScreen(Point{0, 0}));
        e->accept();
        return;
    }
    if ((e->modifiers() & Qt::AltModifier) && GotoAccessKey(e->key())) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_F1 && plain) {
        SendMessage(WM_HELP);
        e->accept();
        return;
    }
    Window::keyPressEvent(e);
}

void Dialog::SetDlgItemText(UINT id, std::string_view text) {
    if (Window* w = GetDlgItem(id))
        w->SetWindowText(text);
}

std::string Dialog::GetDlgItemText(UINT id) const {
    Window* w = GetDlgItem(id);
    return w ? w->GetWindowText() : std::string();
}

void Dialog::SetDlgItemInt(UINT id, int value, bool isSigned) {
    SetDlgItemText(id,
                   isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
}

int Dialog::GetDlgItemInt(UINT id, bool* ok, bool isSigned) const {
    const std::string text = GetDlgItemText(id);
    bool good = false;
    const QString t = QString::fromStdString(text).trimmed();
    const qlonglong v = t.toLongLong(&good);
    // Trimmed text parses as 64 bits, then must fit the 32-bit range asked for: " 42 " gives 42;
    // "3000000000" fails signed but passes unsigned, returned as the int with the same bits,
    // -1294967296. Failure returns 0.
    good = good && (isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v >= 0 && v <= UINT32_MAX));
    if (ok)
        *ok = good;
    return good ? static_cast<int>(v) : 0;
}

void Dialog::CheckDlgButton(UINT id, int state) {
    if (auto* b = qobject_cast<Button*>(GetDlgItem(id)))
        b->SetCheck(state);
}

int Dialog::IsDlgButtonChecked(UINT id) const {
    auto* b = qobject_cast<Button*>(GetDlgItem(id));
    return b ? b->GetCheck() : 0;
}

void Dialog::CheckRadioButton(UINT first, UINT last, UINT checked) {
    // Every id from first to last inclusive is set; ids without a button are skipped, and a
    // checked id outside the range clears them all.
    for (UINT id = first; id <= last; ++id)
        CheckDlgButton(id, id == checked ? BST_CHECKED : BST_UNCHECKED);
}

UINT Dialog::GetCheckedRadioButton(UINT first, UINT last) const {
    // The lowest checked id in the range, 0 when none is.
    for (UINT id = first; id <= last; ++id) {
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    }
    return 0;
}

bool Dialog::GotoAccessKey(int key) {
    // Only key codes from Key_0 to Key_Z can be access keys.
    if (key < Qt::Key_0 || key > Qt::Key_Z)
        return false;
    const QChar wanted = QChar(key).toLower();
    // A label's access key takes the user to the control after it: the first one that takes
    // the Tab key, in the order the dialog's controls were made.
    bool after = false;
    for (QObject* child : children()) {
        auto* w = qobject_cast<Window*>(child);
        if (!w || !w->isVisibleTo(this))
            continue;
        if (after && (w->GetStyle() & WS_TABSTOP) && w->isEnabled()) {
            GotoDlgCtrl(w);
            return true;
        }
        auto* label = qobject_cast<Static*>(w);
        if (!after && label && !(label->GetStyle() & SS_NOPREFIX)) {
            // Removing "&&" drops escaped ampersands, so in "Save && &Exit" the access key is e.
            const QString text = QString::fromStdString(label->GetWindowText()).replace("&&", "");
            const qsizetype at = text.indexOf('&');
            // A match arms the search; later labels are not read again, and the next enabled tab
            // stop, hidden windows skipped, gets the focus.
            after = at >= 0 && at + 1 < text.size() && text[at + 1].toLower() == wanted;
        }
    }
    return false;
}

void Dialog::GotoDlgCtrl(Window* control) {
    if (!control)
        return;
    control->SetFocus();
    // An edit reached this way has all its text selected.
    if (auto* e = qobject_cast<Edit*>(control))
        e->SetSel(0, -1);
    if (auto* address = qobject_cast<IPAddressCtrl*>(control))
        address->SetFieldFocus(0);  // its first field, all of it selected
}

Window* Dialog::GetNextDlgTabItem(Window* from, bool previous) const {
    // The dialog's own controls in the order they were made, each standing for the windows
    // inside it (a grid's cell editor is the grid).
    std::vector<Window*> all;
    int at = -1;
    for (QObject* child : children()) {
        auto* w = qobject_cast<Window*>(child);
        if (!w)
            continue;
        // The child that is, or contains, the focused window marks the start; with none, Tab
        // starts at the first child and Shift-Tab at the last.
        if (from && (w == from || w->isAncestorOf(from)))
            at = static_cast<int>(all.size());
        all.push_back(w);
    }
    const int n = static_cast<int>(all.size());
    for (int step = 1; step <= n; ++step) {
        const int i = at < 0 ? (previous ? n - step : step - 1)
                             : ((at + (previous ? -step : step)) % n + n) % n;
        Window* w = all[static_cast<std::size_t>(i)];
        if ((w->GetStyle() & WS_TABSTOP) && w->isEnabled() && w->isVisibleTo(this))
            return w;
    }
    return nullptr;
}

void Dialog::SetDefID(UINT id) {
    // The old default button loses its look before the new id is stored; an id with no button is
    // still stored, and Return sends it.
    if (auto* old = qobject_cast<Button*>(GetDlgItem(defId_)))
        old->SetDefault(false);
    defId_ = id;
    if (auto* b = qobject_cast<Button*>(GetDlgItem(id)))
        b->SetDefault(true);
}

void Dialog::EnableToolTips(bool enable) {
    // All descendant windows with a nonzero id; the tip comes from CommandTip, else the string
    // table.
    for (Window* w : findChildren<Window*>()) {
        const UINT id = w->GetDlgCtrlID();
        if (id == 0)
            continue;
        std::string tip = CommandTip(id);
        if (tip.empty())
            tip = LoadString(id);
        // The tip also goes on the focus proxy, the inner widget of a composite control; disabling
        // clears both.
        QWidget* shown = w->focusProxy() ? w->focusProxy() : w;
        shown->setToolTip(enable ? QString::fromStdString(tip) : QString());
        w->setToolTip(enable ? QString::fromStdString(tip) : QString());
    }
}

}  // namespace fw
