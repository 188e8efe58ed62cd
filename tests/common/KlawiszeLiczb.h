#pragma once
// Every number, time and money edit of a window, typed in as a user types: "-3" and letters
// stay in the edit's text until the typing ends; then the text is taken (no message, the
// number on view) or refused with one message naming the field, the edit back to what it
// showed before. Needs Qt Test, the controls library and a shown, active window. And a stand-in
// for a message that takes the activation while it is open.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "common/ScriptedWarnings.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/TypedValueEdit.h"

// The edits of a typed value of the window a user can type in (enabled, not read-only), in
// the order of their objects.
inline QList<QWidget*> EdycjeLiczb(QWidget* okno) {
    QList<QWidget*> edycje;
    for (QWidget* w : okno->findChildren<QWidget*>()) {
        if (!dynamic_cast<ITypedValueEdit*>(w) || w->window() != okno || !w->isEnabled()) continue;
        if (auto* l = qobject_cast<QLineEdit*>(w); l && l->isReadOnly()) continue;
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w); s && s->isReadOnly()) continue;
        edycje << w;
    }
    return edycje;
}

// The field a refusal of the edit names ("" when the edit gives its own words).
inline QString PoleEdycji(QWidget* e) {
    if (auto* c = dynamic_cast<TCurrencyEdit*>(e)) return c->FieldName();
    if (auto* s = dynamic_cast<TTypedSpin<QSpinBox>*>(e)) return s->FieldName();
    if (auto* d = dynamic_cast<TTypedSpin<QDoubleSpinBox>*>(e)) return d->FieldName();
    return {};
}

inline QString TekstEdycji(QWidget* e) {
    if (auto* s = qobject_cast<QAbstractSpinBox*>(e)) return s->text();
    if (auto* l = qobject_cast<QLineEdit*>(e)) return l->text();
    return {};
}

// The pages that hold the edit made the current ones.
inline void PokazStroneEdycji(QWidget* e) {
    for (QWidget* w = e; w && !w->isWindow(); w = w->parentWidget()) {
        auto* stos = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stos) continue;
        if (auto* pc = qobject_cast<QTabWidget*>(stos->parentWidget()))
            pc->setCurrentWidget(w);
        else
            stos->setCurrentWidget(w);
    }
}

// The digits of a text ("9 999 999 999,00 zł" gives "999999999900").
inline QString CyfryTekstu(const QString& tekst) {
    QString cyfry;
    for (QChar c : tekst)
        if (c.unicode() >= u'0' && c.unicode() <= u'9') cyfry += c;
    return cyfry;
}

// Types "-3" (the typing ended by leaving the edit with Tab), "ab" (ended by Enter) and the
// largest numbers, of ten and of twenty digits (ended by Tab), over the edit's text and checks
// what follows. `pole` is the field its refusal names; `wlasne` the words of an edit that names
// its field its own way. A number taken shows exactly as typed and, with `przezZapis` (the
// window's values through what stores them and back), stays so once stored.
inline void SprawdzKlawiszeLiczby(QWidget* e, ScriptedWarnings& warnings, const QString& wlasne = {},
                                  const std::function<void()>& przezZapis = {}) {
    const QString pole = PoleEdycji(e);
    SCOPED_TRACE((e->objectName() + u' ' + pole).toStdString());
    EXPECT_TRUE(!pole.isEmpty() || !wlasne.isEmpty()) << "a refusal of the edit names no field";
    PokazStroneEdycji(e);
    ASSERT_TRUE(e->isVisible() && e->isEnabled());
    const struct {
        const char* klawisze;
        bool enter;
    } wpisy[] = {{"-3", false}, {"ab", true}, {"9999999999", false}, {"99999999999999999999", false}};
    for (const auto& [klawisze, enter] : wpisy) {
        SCOPED_TRACE(klawisze);
        const QString wpisane = QString::fromLatin1(klawisze);
        const bool duza = wpisane.size() >= 10;
        e->setFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(e, "selectAll");
        const QString przed = TekstEdycji(e);
        warnings.clear();
        for (const char* c = klawisze; *c; ++c) QTest::keyClick(e, *c);
        EXPECT_TRUE(TekstEdycji(e).contains(wpisane)) << TekstEdycji(e).toStdString();
        EXPECT_EQ(warnings.count(), 0);  // nothing told while typed
        QTest::keyClick(e, enter ? Qt::Key_Return : Qt::Key_Tab);
        QApplication::processEvents();
        const QStringList odmowy = warnings.texts();
        if (odmowy.isEmpty() && !enter) {
            if (!duza) {
                // Taken: the number is on view as typed, minus and all.
                EXPECT_TRUE(TekstEdycji(e).contains(u'-')) << TekstEdycji(e).toStdString();
                continue;
            }
            // Taken: the very number, on view (its decimal places zeros) and held.
            const QString cyfry = CyfryTekstu(TekstEdycji(e));
            const QString miejsca = cyfry.mid(wpisane.size());
            EXPECT_TRUE(cyfry.startsWith(wpisane) && miejsca.count(u'0') == miejsca.size())
                << TekstEdycji(e).toStdString();
            if (auto* c = dynamic_cast<TCurrencyEdit*>(e)) {
                EXPECT_EQ(c->TakenValue(), wpisane.toLongLong() * 10000);
            }
            if (przezZapis) {
                const QString pokazane = TekstEdycji(e);
                przezZapis();
                EXPECT_EQ(TekstEdycji(e), pokazane) << "stored as another number";
            }
            continue;
        }
        ASSERT_EQ(odmowy.size(), 1) << odmowy.join(u'|').toStdString();
        EXPECT_TRUE(odmowy[0].startsWith(u'!'));
        if (!pole.isEmpty()) {
            EXPECT_TRUE(odmowy[0].contains(QStringLiteral("W polu „") + pole + QStringLiteral("”")))
                << odmowy[0].toStdString();
        } else {
            EXPECT_TRUE(odmowy[0].contains(wlasne)) << odmowy[0].toStdString();
        }
        // A number too big is told the range the field takes.
        if (duza) {
            EXPECT_TRUE(odmowy[0].contains(QStringLiteral(" od ")) && odmowy[0].contains(QStringLiteral(" do ")))
                << odmowy[0].toStdString();
        }
        EXPECT_TRUE(e->hasFocus() || e->isAncestorOf(QApplication::focusWidget()));  // back to be mended
        EXPECT_EQ(TekstEdycji(e), przed);
    }
}

// Shows the window and checks each of its edits; the number of edits checked.
inline int SprawdzKlawiszeLiczbOkna(QWidget& okno, ScriptedWarnings& warnings, const QString& wlasne = {},
                                    const std::function<void()>& przezZapis = {}) {
    SCOPED_TRACE(okno.metaObject()->className());
    okno.show();
    okno.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&okno));
    int ile = 0;
    for (QWidget* e : EdycjeLiczb(&okno)) {
        PokazStroneEdycji(e);
        if (!e->isVisible()) continue;  // shown only for some settings
        SprawdzKlawiszeLiczby(e, warnings, wlasne, przezZapis);
        ++ile;
    }
    return ile;
}

// Clicks into each shown read-only number, time or money edit of the window, as a user does
// to select or copy its figure; the number of them. Each keeps showing the figure it showed
// before the click (a money edit: its value through its display format), not a rounding.
inline int SprawdzLiczbyDoOdczytu(QWidget& okno) {
    int ile = 0;
    for (QWidget* w : okno.findChildren<QWidget*>()) {
        if (!dynamic_cast<ITypedValueEdit*>(w) || w->window() != &okno || !w->isVisible()) continue;
        auto* l = qobject_cast<QLineEdit*>(w);
        auto* s = qobject_cast<QAbstractSpinBox*>(w);
        if (!(l && l->isReadOnly()) && !(s && s->isReadOnly())) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        const QString przed = TekstEdycji(w);
        if (auto* c = dynamic_cast<TCurrencyEdit*>(w)) {
            EXPECT_EQ(przed, c->DisplayText());
        }
        QTest::mouseClick(s ? static_cast<QWidget*>(s->findChild<QLineEdit*>()) : w, Qt::LeftButton);
        if (w->focusPolicy() != Qt::NoFocus) w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(TekstEdycji(w), przed);
        ++ile;
    }
    return ile;
}

// While a scripted message is open, a window of its own takes the activation from the window
// below, as the window system does with a real message (and gives it back once it is closed
// by clear()). A message told while another waits for its activation stands beside it.
class TKomunikatyZabierajaAktywacje {
public:
    explicit TKomunikatyZabierajaAktywacje(ScriptedWarnings& warnings) {
        warnings.whileOpen = [this](const WarningRequest&) {
            QWidget* komunikat = m_okna.emplace_back(std::make_unique<QWidget>()).get();
            komunikat->show();
            komunikat->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(komunikat));
        };
    }
    TKomunikatyZabierajaAktywacje(const TKomunikatyZabierajaAktywacje&) = delete;
    TKomunikatyZabierajaAktywacje& operator=(const TKomunikatyZabierajaAktywacje&) = delete;
    void clear() { m_okna.clear(); }

private:
    std::vector<std::unique_ptr<QWidget>> m_okna;
};
