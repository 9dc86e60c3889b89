// Real key events for action lines: key names and typed text.
#pragma once

#include "sessions/Action.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <string>

namespace sessions {

// Key names of action lines.
struct KeyName {
    const char* name;
    Qt::Key key;
};
inline const KeyName kKeys[] = {
    {"Return", Qt::Key_Return}, {"Tab", Qt::Key_Tab},
    {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
    {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
    {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
    {"PgUp", Qt::Key_PageUp},   {"PgDown", Qt::Key_PageDown},
    {"Escape", Qt::Key_Escape}, {"F2", Qt::Key_F2},
    {"Delete", Qt::Key_Delete}, {"Backspace", Qt::Key_Backspace},
    {"Space", Qt::Key_Space},   {"Insert", Qt::Key_Insert},
    {"C", Qt::Key_C},           {"X", Qt::Key_X},
    {"V", Qt::Key_V},           {"Z", Qt::Key_Z},
    {"Y", Qt::Key_Y},           {"A", Qt::Key_A},
    {"F", Qt::Key_F},           {"H", Qt::Key_H},
};

inline bool ParseKey(const std::string& text, Qt::Key& key, Qt::KeyboardModifiers& mods) {
    mods = Qt::NoModifier;
    std::string rest = text;
    for (;;) {
        const auto plus = rest.find('+');
        if (plus == std::string::npos || plus == 0)
            break;
        const std::string m = rest.substr(0, plus);
        if (m == "Ctrl")
            mods |= Qt::ControlModifier;
        else if (m == "Shift")
            mods |= Qt::ShiftModifier;
        else if (m == "Alt")
            mods |= Qt::AltModifier;
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    for (const auto& k : kKeys)
        if (rest == k.name) {
            key = k.key;
            return true;
        }
    return false;
}

// Each character as a key of its own to where the keyboard is (asked again for each, as the
// first one may open a cell's edit window), its messages run. A character beyond the first
// plane (an emoji) comes as one key event carrying both halves of its pair, as a keyboard or
// an input method gives it.
inline void SendText(const std::string& text, const std::function<QWidget*()>& focus) {
    const QString all = QString::fromUtf8(text.c_str());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar ch = all[i];
        if (ch.unicode() < 128) {
            QTest::keyClicks(focus(), QString(ch));
        } else if (ch.isHighSurrogate() && i + 1 < all.size() && all[i + 1].isLowSurrogate()) {
            const QString pair = all.mid(i, 2);
            ++i;
            QTest::sendKeyEvent(QTest::Press, focus(), Qt::Key_unknown, pair, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focus(), Qt::Key_unknown, pair, Qt::NoModifier);
        } else {
            // A letter a keyboard types: its key code is the capital's code point.
            const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, focus(), key, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focus(), key, QString(ch), Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }
}

// The modifiers of a click by their names ("Shift", "Ctrl", "Ctrl+Shift"); none for "".
inline Qt::KeyboardModifiers ParseModifiers(const std::string& text) {
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (text.find("Shift") != std::string::npos)
        mods |= Qt::ShiftModifier;
    if (text.find("Ctrl") != std::string::npos)
        mods |= Qt::ControlModifier;
    return mods;
}

// A key by its name ("Ctrl+V", "Shift+Tab") to a widget; an unknown name sends nothing.
inline void SendKey(const std::string& name, QWidget* to) {
    Qt::Key key{};
    Qt::KeyboardModifiers mods;
    if (ParseKey(name, key, mods))
        QTest::keyClick(to, key, mods);
}

// Another program's use of the clipboard (text, nothing at all, only HTML); false for an
// action that is none of these.
inline bool PutOnClipboard(const Action& a) {
    switch (a.kind) {
        case ActionKind::OutsideText:
            QApplication::clipboard()->setText(QString::fromUtf8(a.text.c_str()));
            return true;
        case ActionKind::ClipEmpty:
            QApplication::clipboard()->clear();
            return true;
        case ActionKind::ClipHtml: {
            auto* data = new QMimeData;
            data->setHtml(QString::fromUtf8(a.text.c_str()));
            QApplication::clipboard()->setMimeData(data);
            return true;
        }
        default:
            return false;
    }
}

// The mouse wheel turned by `notches` (120 units each) over a point of a widget.
inline void SendWheel(QWidget* w, QPoint at, int notches) {
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace sessions
