/*
 * Builds an address entry from four number fields in a row with dot labels between them, each
 * field sending its key presses to this control's eventFilter. A user's change to a field clamps
 * it, sends EN_CHANGE and, on a third digit, moves focus on and sets movedOn_, which eventFilter
 * reads so that a point typed next does not move again. SetAddress and ClearAddress raise
 * settingByCode_ so the per-field handler stays silent, then send one EN_CHANGE themselves.
 */
#include "framework/controls/IPAddressCtrl.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace fw {

bool IPAddressCtrl::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    if (!Window::Create(parent, rect, id, style | WS_CHILD))
        return false;
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto* f = new QLineEdit(box);
        f->setFrame(false);
        f->setAlignment(Qt::AlignCenter);
        f->setMaxLength(3);
        // At most three digits per field; a value above 255 that still reaches the text is set to
        // 255 by the handler below.
        f->setValidator(new QIntValidator(0, 255, f));
        f->installEventFilter(this);
        // The address is one Tab stop, as one field: Tab leaves it from any of its parts.
        if (i > 0)
            f->setFocusPolicy(Qt::ClickFocus);
        connect(f, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (settingByCode_)
                return;
            if (text.toInt() > 255)
                fields_[i]->setText("255");
            NotifyParentCommand(EN_CHANGE);
            // After a third digit focus moves on; the last field has nowhere to go.
            if (text.size() == 3 && i + 1 < fields_.size()) {
                SetFieldFocus(static_cast<int>(i + 1));
                movedOn_ = true;
            }
        });
        layout->addWidget(f);
        if (i + 1 < fields_.size())
            layout->addWidget(new QLabel(".", box));
        fields_[i] = f;
    }
    SetInner(box);
    // Focus given to the control goes to the first field, the only one Tab reaches.
    setFocusProxy(fields_[0]);
    return true;
}

bool IPAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Alt with a letter is an access key of the dialog around: it goes there.
        if ((k->modifiers() & Qt::AltModifier) && k->key() >= Qt::Key_0 && k->key() <= Qt::Key_Z &&
            window() != this) {
            // Sent only when the control sits in a window other than itself.
            QCoreApplication::sendEvent(window(), event);
            return true;
        }
        const bool separator = k->key() == Qt::Key_Period || k->key() == Qt::Key_Space;
        // Any key press clears movedOn_, so it swallows a separator only when typed as the very
        // next key.
        const bool movedOn = std::exchange(movedOn_, false);
        if (separator && movedOn)
            return true;  // "192." typed: the move after "192" was this one
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (watched != fields_[i] || !separator)
                continue;
            // A point or space moves on from a filled field other than the last; in every case it
            // is swallowed, never typed.
            if (i + 1 < fields_.size() && !fields_[i]->text().isEmpty())
                SetFieldFocus(static_cast<int>(i + 1));
            return true;
        }
    }
    return Control::eventFilter(watched, event);
}

int IPAddressCtrl::GetAddress(std::uint32_t& address) const {
    address = 0;
    int filled = 0;
    for (QLineEdit* f : fields_) {
        const QString t = f->text();
        address = (address << 8) | static_cast<std::uint32_t>(std::clamp(t.toInt(), 0, 255));
        if (!t.isEmpty())
            ++filled;
    }
    return filled;
}

void IPAddressCtrl::SetAddress(std::uint32_t address) {
    SetAddress(static_cast<int>(address >> 24), static_cast<int>((address >> 16) & 0xFF),
               static_cast<int>((address >> 8) & 0xFF), static_cast<int>(address & 0xFF));
}

void IPAddressCtrl::SetAddress(int f0, int f1, int f2, int f3) {
    const int v[4] = {f0, f1, f2, f3};
    settingByCode_ = true;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // Values are clamped, so -5 shows as 0 and 300 as 255.
        fields_[i]->setText(QString::number(std::clamp(v[i], 0, 255)));
    }
    settingByCode_ = false;
    NotifyParentCommand(EN_CHANGE);
}

void IPAddressCtrl::ClearAddress() {
    settingByCode_ = true;
    for (QLineEdit* f : fields_) f->clear();
    settingByCode_ = false;
    NotifyParentCommand(EN_CHANGE);
}

bool IPAddressCtrl::IsBlank() const {
    return std::all_of(fields_.begin(), fields_.end(),
                       [](QLineEdit* f) { return f->text().isEmpty(); });
}

void IPAddressCtrl::SetFieldFocus(int field) {
    if (field < 0 || field > 3)
        return;
    fields_[static_cast<std::size_t>(field)]->setFocus();
    fields_[static_cast<std::size_t>(field)]->selectAll();
}

// Text not made of four dot-separated parts clears the control; a part that is not a number reads
// as 0.
void IPAddressCtrl::SetWindowText(std::string_view text) {
    const QStringList parts =
        QString::fromUtf8(text.data(), static_cast<int>(text.size())).split('.');
    if (parts.size() != 4) {
        ClearAddress();
        return;
    }
    SetAddress(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

std::string IPAddressCtrl::GetWindowText() const {
    std::uint32_t a = 0;
    // Blank fields read as 0, so an empty control gives 0.0.0.0.
    GetAddress(a);
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
           std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

}  // namespace fw
