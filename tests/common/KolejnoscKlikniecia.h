#pragma once
// A value typed into an edit and a click on a button of its window, in each order a user can
// bring them. Needs Qt Test and an active window.
#include <QAbstractButton>
#include <QApplication>
#include <QMetaObject>
#include <QTest>
#include <utility>

#include "common/ScriptedWarnings.h"

enum class Kolejnosc {
    Enter,          // Enter in the edit: the default button's click, the edit not left
    Klik,           // a click that leaves the focus in the edit (a window shortcut, a touch)
    Mysz,           // the mouse: its press takes the focus from the edit, its release clicks
    PodczasOdmowy,  // the edit left first, the click while the refusal it made is open
};

inline const Kolejnosc WszystkieKolejnosci[] = {Kolejnosc::Enter, Kolejnosc::Klik, Kolejnosc::Mysz,
                                                Kolejnosc::PodczasOdmowy};

inline const char* NazwaKolejnosci(Kolejnosc k) {
    switch (k) {
        case Kolejnosc::Enter: return "Enter w polu";
        case Kolejnosc::Klik: return "klik przed wyjściem z pola";
        case Kolejnosc::Mysz: return "mysz";
        case Kolejnosc::PodczasOdmowy: return "klik podczas odmowy";
    }
    return "";
}

// Types `tekst` over the text of the focused edit and clicks `b` in the order `k`, then lets
// the events that follow run. The messages told before are cleared; false when the order
// could not be brought about (no message was open for the click to come in).
inline bool WpiszIKliknij(QWidget* pole, const QString& tekst, QAbstractButton* b, Kolejnosc k,
                          ScriptedWarnings& warnings) {
    warnings.clear();
    warnings.mostOpen = 0;
    bool klikniete = false;
    warnings.whileOpen = [&](const WarningRequest&) {
        if (k == Kolejnosc::PodczasOdmowy && !std::exchange(klikniete, true)) b->click();
    };
    pole->setFocus(Qt::TabFocusReason);
    QMetaObject::invokeMethod(pole, "selectAll");
    for (QChar c : tekst) QTest::keyClick(pole, c.toLatin1());
    switch (k) {
        case Kolejnosc::Enter: QTest::keyClick(pole, Qt::Key_Return); break;
        case Kolejnosc::Klik: b->click(); break;
        case Kolejnosc::Mysz: QTest::mouseClick(b, Qt::LeftButton); break;
        case Kolejnosc::PodczasOdmowy: b->setFocus(Qt::ShortcutFocusReason); break;  // as a shortcut does
    }
    QApplication::processEvents();
    warnings.whileOpen = nullptr;
    return k != Kolejnosc::PodczasOdmowy || klikniete;
}
