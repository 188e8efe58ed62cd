#pragma once
// What the cost meter's windows share when they build their controls: a control named as the
// form names it, a bold plain-text label, and a handler whose error goes to the message dialog.
#include <QLabel>
#include <QString>
#include <cstdint>
#include <exception>

#include "base/QmvApplication.h"
#include "platform/QmvColors.h"

namespace kosztomierz {

// What the cost meter's edits take at most, in the units of TCurrencyEdit (1/10000): money
// 999 999 999,99 zł, and a count or minutes as many as an int32_t slot holds.
inline constexpr int64_t kNajwiekszaKwota = int64_t(99999999999) * 100;
inline constexpr int64_t kNajwiekszaLiczba = int64_t(2147483647) * 10000;

// The first frame of the "PAP" cursor, stepped while Remote Access is asked.
inline constexpr int kKursorPap = 121;

template <class W>
W* Nazwany(W* w, const char* nazwa) {
    w->setObjectName(QString::fromLatin1(nazwa));
    return w;
}

inline QLabel* PogrubionyNapis(QWidget* rodzic, const char* nazwa) {
    auto* l = Nazwany(new QLabel(rodzic), nazwa);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Runs a handler; an error is shown and false returned.
template <class F>
bool ObsluzZdarzenie(F&& f) {
    try {
        f();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
    }
    return false;
}

}  // namespace kosztomierz
