#pragma once
// Typing into a window the way a user does: one key event per character (QTest::keyClicks
// aborts on Polish letters).
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void wpisz(QWidget* w, const QString& tekst) {
    for (QChar c : tekst) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
