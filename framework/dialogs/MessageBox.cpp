/*
 * Shows a message box, or lets an installed hook answer it, and returns the answer as IDOK,
 * IDCANCEL and the like. MessageBoxRequest turns the type bits into the ordered buttons and the
 * default one. MessageBox asks the hook first; otherwise ShowReal builds a QMessageBox with those
 * buttons, the default and Escape buttons, and a width that fits the title. AppMessageBox titles
 * the box with the program's name and gives it the focus window as owner. ScopedMessageBoxAnswers
 * installs a hook that records each request and returns scripted answers, and puts the earlier
 * hook back when it ends.
 */
#include "framework/dialogs/MessageBox.h"
#include "framework/base/QtText.h"

#include "framework/base/AppName.h"
#include "framework/persist/FrameworkTexts.h"
#include "framework/persist/StringTable.h"
#include "framework/window/Window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace fw {
namespace {

// A function-local static, so the hook exists from first use; an empty function means none is
// installed.
MessageBoxHook& InstalledHook() {
    static MessageBoxHook hook;
    return hook;
}

// An answer with no case shows "?" on its button.
const char* ButtonText(int answer) {
    switch (answer) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "&Abort";
        case IDRETRY:
            return "&Retry";
        case IDIGNORE:
            return "&Ignore";
        case IDYES:
            return "&Yes";
        case IDNO:
            return "&No";
        default:
            return "?";
    }
}

// Only the icon bits count; no icon or an unknown one gives none.
QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The answer Escape gives: Cancel when the box has it, OK for a box with OK alone; the boxes
// without either (Yes/No, Abort/Retry/Ignore) cannot be escaped.
std::optional<int> EscapeAnswer(const std::vector<int>& buttons) {
    for (int b : buttons) {
        if (b == IDCANCEL)
            return b;
    }
    if (buttons.size() == 1 && buttons[0] == IDOK)
        return IDOK;
    return std::nullopt;
}

// The title bar's icon and buttons beside the title, as window managers draw them.
constexpr int kTitleBarExtras = 120;

// A window manager cuts a title longer than its box ("DMX Node Pro..." over a one-line text):
// the box is made wide enough for its title, in the bold face title bars use.
void FitTitle(QMessageBox& box) {
    // The spacer needs QMessageBox's grid layout; without one, or with an empty title, the box
    // keeps Qt's width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.windowTitle().isEmpty())
        return;
    QFont bold = box.font();
    bold.setBold(true);
    // A title 200 pixels wide in bold gives a 320-pixel minimum width.
    const int wide = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
    // A zero-height row spanning every column sets the width without adding height.
    grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

int ShowReal(Window* owner, const MessageBoxRequest& req) {
    QMessageBox box(IconOf(req.type), ToQString(req.caption), ToQString(req.text),
                    QMessageBox::NoButton, owner ? owner->window() : QApplication::activeWindow());
    // Plain text, so text that looks like markup is shown as written.
    box.setTextFormat(Qt::PlainText);
    std::map<QAbstractButton*, int> answers;
    const std::vector<int> buttons = req.Buttons();
    for (int b : buttons) {
        // Every button has the same role, so the map is what ties each button to its answer.
        QPushButton* pb = box.addButton(ButtonText(b), QMessageBox::ActionRole);
        answers[pb] = b;
        if (b == req.DefaultAnswer())
            box.setDefaultButton(pb);
        if (EscapeAnswer(buttons) == b)
            box.setEscapeButton(pb);
    }
    FitTitle(box);
    box.exec();
    // When no mapped button was clicked, the answer is the one Escape gives, else the default.
    auto it = answers.find(box.clickedButton());
    if (it != answers.end())
        return it->second;
    return EscapeAnswer(buttons).value_or(req.DefaultAnswer());
}

}  // namespace

std::vector<int> MessageBoxRequest::Buttons() const {
    // Any other value of the type bits gives OK alone.
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

int MessageBoxRequest::DefaultAnswer() const {
    const std::vector<int> b = Buttons();
    // The default button's number sits from bit 8 up: (type & MB_DEFMASK) of 0x100 gives index 1,
    // IDNO for Yes/No; an index past the buttons falls back to the first.
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return index < b.size() ? b[index] : b.front();
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxHook old = std::move(InstalledHook());
    InstalledHook() = std::move(hook);
    return old;
}

int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type) {
    MessageBoxRequest req{std::string(text), std::string(caption), type, owner};
    CancelModeForModal();
    // A hook that returns no answer lets the real box appear.
    if (InstalledHook()) {
        if (std::optional<int> answer = InstalledHook()(req))
            return *answer;
    }
    return ShowReal(owner, req);
}

int AppMessageBox(std::string_view text, unsigned type) {
    // Title: the program's name, else the framework's application title, else Qt's application
    // name.
    std::string title = ApplicationName();
    if (title.empty())
        title = FrameworkString(AFX_IDS_APP_TITLE);
    if (title.empty())
        title = QCoreApplication::applicationName().toStdString();
    // A null focus window leaves ShowReal to put the box over Qt's active window.
    return MessageBox(Window::GetFocus(), text, title, type);
}

int AppMessageBox(unsigned stringId, unsigned type) {
    return AppMessageBox(FrameworkString(stringId), type);
}

ScopedMessageBoxAnswers::ScopedMessageBoxAnswers(std::vector<int> answers)
    : answers_(std::move(answers)) {
    // The hook holds this, so the object must stay in place for as long as it is installed.
    previous_ = SetMessageBoxHook([this](const MessageBoxRequest& req) -> std::optional<int> {
        asked.push_back(req);
        if (answers_.empty())
            return req.DefaultAnswer();
        // Answers are used in order and the last one repeats: {IDYES, IDNO} for three boxes gives
        // IDYES, IDNO, IDNO; with none, each box gets its default.
        const std::size_t i = std::min(asked.size() - 1, answers_.size() - 1);
        return answers_[i];
    });
}

ScopedMessageBoxAnswers::~ScopedMessageBoxAnswers() {
    // The hook in place at construction comes back, so nested scopes must end in reverse order.
    SetMessageBoxHook(std::move(previous_));
}

}  // namespace fw
