// A value an edit refuses holds back the buttons that take the window's values, whichever
// comes first: the click or the edit's focus-out; a value is taken when the typing ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "common/KolejnoscKlikniecia.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/TypedValueEdit.h"

namespace {

void type(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::keyClick(w, c.toLatin1());
}

// A day of the month, OK, "Zastosuj" and Anuluj, each click counted.
struct Okno {
    Okno() {
        auto* u = new QHBoxLayout(&d);
        dzien = new TCurrencyEdit(&d);
        dzien->SetDisplayFormat(QStringLiteral("0"));
        dzien->SetDecimalPlaces(0);
        dzien->SetRange(10000, 310000);
        dzien->SetAsInteger(5);
        ok = new TqmvColorButton(bkOK, &d);
        zastosuj = new TqmvColorButton(QStringLiteral("&Zastosuj"), &d);
        zastosuj->SetTakesValues(true);
        anuluj = new TqmvColorButton(bkCancel, &d);
        for (QWidget* w : {static_cast<QWidget*>(dzien), static_cast<QWidget*>(ok),
                           static_cast<QWidget*>(zastosuj), static_cast<QWidget*>(anuluj)})
            u->addWidget(w);
        for (TqmvColorButton* b : {ok, zastosuj, anuluj})
            QObject::connect(b, &TqmvCustomColorButton::OnClick, [this, b] { klikniete << b->text(); });
        QObject::connect(&d, &QDialog::finished, [this](int r) { wynik = r; });
        d.show();
        d.activateWindow();
    }
    // The day typed while the edit has the focus, the edit not left.
    void wpiszDzien(const QString& tekst) {
        dzien->setFocus(Qt::TabFocusReason);
        dzien->selectAll();
        type(dzien, tekst);
    }

    QDialog d;
    TCurrencyEdit* dzien;
    TqmvColorButton *ok, *zastosuj, *anuluj;
    QStringList klikniete;
    int wynik = -1;
};

class TypedValueEditTest : public QmvTest {};

}  // namespace

TEST_F(TypedValueEditTest, RefusedValueStopsOkAndApplyWhicheverComesFirst) {
    const QString odmowa = QStringLiteral("!Wpisz wartość od 1 do 31.");
    Okno o;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&o.d));
    for (TqmvColorButton* b : {o.ok, o.zastosuj}) {
        for (Kolejnosc k : WszystkieKolejnosci) {
            if (k == Kolejnosc::Enter && !b->isDefault()) continue;
            SCOPED_TRACE(b->text().toStdString() + ", " + NazwaKolejnosci(k));
            EXPECT_TRUE(WpiszIKliknij(o.dzien, QStringLiteral("45"), b, k, warnings));
            EXPECT_EQ(warnings.texts(), QStringList{odmowa});
            EXPECT_EQ(warnings.mostOpen, 1);
            EXPECT_EQ(o.klikniete, QStringList());
            EXPECT_EQ(o.wynik, -1);
            EXPECT_TRUE(o.d.isVisible());
            EXPECT_EQ(o.dzien->AsInteger(), 5);
            EXPECT_TRUE(o.dzien->hasFocus());  // back to be mended
        }
    }

    // Anuluj is not held back by a refusal, and its press does not leave the edit: nothing
    // is told.
    EXPECT_TRUE(WpiszIKliknij(o.dzien, QStringLiteral("45"), o.anuluj, Kolejnosc::Mysz, warnings));
    EXPECT_EQ(o.klikniete, QStringList{QStringLiteral("Anuluj")});
    EXPECT_EQ(o.wynik, int(mrCancel));
    EXPECT_EQ(o.dzien->TakenValue(), 50000);  // what is typed goes with the window
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(TypedValueEditTest, ValueTheEditTakesGoesWithTheClick) {
    Okno o;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&o.d));
    int64_t przyZastosuj = 0;
    QObject::connect(o.zastosuj, &TqmvCustomColorButton::OnClick, [&] { przyZastosuj = o.dzien->AsInteger(); });
    o.wpiszDzien(QStringLiteral("12"));
    o.zastosuj->click();
    EXPECT_EQ(przyZastosuj, 12);
    o.wpiszDzien(QStringLiteral("31"));
    QTest::keyClick(o.dzien, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(o.klikniete, (QStringList{QStringLiteral("&Zastosuj"), QStringLiteral("OK")}));
    EXPECT_EQ(o.wynik, int(mrOK));
    EXPECT_EQ(o.dzien->AsInteger(), 31);
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(TypedValueEditTest, EditsOfAWindowOverItAreNotAsked) {
    // A window opened over the one being typed in (a list to choose from) gives its OK: the
    // value typed below is the business of the buttons below.
    QDialog spod;
    auto* e = new TCurrencyEdit(&spod);
    e->SetRange(10000, 310000);
    e->SetAsInteger(5);
    QDialog nad(&spod);
    auto* ok = new TqmvColorButton(bkOK, &nad);
    QFocusEvent wejscie(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e, &wejscie);
    type(e, QStringLiteral("99"));
    EXPECT_TRUE(TakeTypedValues(ok));
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_FALSE(TakeTypedValues(e));
    EXPECT_EQ(e->AsInteger(), 5);
    EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral("!Wpisz wartość od 1 do 31.")});
}

namespace {

// The same window with the day in a spin box ("co 5 dni").
struct OknoSpin {
    OknoSpin() {
        auto* u = new QHBoxLayout(&d);
        dni = new TTypedSpinBox(&d);
        dni->setRange(1, 31);
        dni->setPrefix(QStringLiteral("co "));
        dni->setSuffix(QStringLiteral(" dni"));
        dni->setValue(5);
        dni->SetFieldName(QStringLiteral("dzień"));
        ok = new TqmvColorButton(bkOK, &d);
        zastosuj = new TqmvColorButton(QStringLiteral("&Zastosuj"), &d);
        zastosuj->SetTakesValues(true);
        for (QWidget* w : {static_cast<QWidget*>(dni), static_cast<QWidget*>(ok), static_cast<QWidget*>(zastosuj)})
            u->addWidget(w);
        for (TqmvColorButton* b : {ok, zastosuj})
            QObject::connect(b, &TqmvCustomColorButton::OnClick, [this, b] { klikniete << b->text(); });
        QObject::connect(dni, &QSpinBox::valueChanged, [this](int v) { zmiany << v; });
        d.show();
        d.activateWindow();
    }

    QDialog d;
    TTypedSpinBox* dni;
    TqmvColorButton *ok, *zastosuj;
    QStringList klikniete;
    QList<int> zmiany;
};

}  // namespace

TEST_F(TypedValueEditTest, SpinBoxRefusesANumberOutOfItsRangeWhicheverComesFirst) {
    const QString odmowa = QStringLiteral("!W polu „dzień” wpisz wartość od 1 do 31.");
    OknoSpin o;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&o.d));
    for (TqmvColorButton* b : {o.ok, o.zastosuj}) {
        for (Kolejnosc k : WszystkieKolejnosci) {
            if (k == Kolejnosc::Enter && !b->isDefault()) continue;
            SCOPED_TRACE(b->text().toStdString() + ", " + NazwaKolejnosci(k));
            // "4" of "45" is in the range: not even that part is taken.
            EXPECT_TRUE(WpiszIKliknij(o.dni, QStringLiteral("45"), b, k, warnings));
            EXPECT_EQ(warnings.texts(), QStringList{odmowa});
            EXPECT_EQ(warnings.mostOpen, 1);
            EXPECT_EQ(o.klikniete, QStringList());
            EXPECT_EQ(o.zmiany, QList<int>());
            EXPECT_EQ(o.dni->value(), 5);
            EXPECT_EQ(o.dni->text(), QStringLiteral("co 5 dni"));
            EXPECT_TRUE(o.dni->hasFocus());  // back to be mended
        }
    }
}

TEST_F(TypedValueEditTest, SpinBoxTakesAnAllowedNumberWhenTheTypingEnds) {
    OknoSpin o;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&o.d));
    int przyZastosuj = 0;
    QObject::connect(o.zastosuj, &TqmvCustomColorButton::OnClick, [&] { przyZastosuj = o.dni->value(); });
    EXPECT_TRUE(WpiszIKliknij(o.dni, QStringLiteral("12"), o.zastosuj, Kolejnosc::Klik, warnings));
    EXPECT_EQ(przyZastosuj, 12);
    o.dni->setFocus(Qt::TabFocusReason);
    o.dni->selectAll();
    type(o.dni, QStringLiteral("31"));
    EXPECT_EQ(o.dni->value(), 12);  // not yet: the typing goes on
    QTest::keyClick(o.dni, Qt::Key_Tab);
    EXPECT_EQ(o.dni->value(), 31);
    // The arrows step from a number in the range; a number out of it is refused first.
    o.dni->setFocus(Qt::TabFocusReason);
    o.dni->selectAll();
    type(o.dni, QStringLiteral("99"));
    QTest::keyClick(o.dni, Qt::Key_Down);
    EXPECT_EQ(o.dni->value(), 31);
    EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral("!W polu „dzień” wpisz wartość od 1 do 31.")});
    EXPECT_EQ(o.zmiany, (QList<int>{12, 31}));
}

TEST_F(TypedValueEditTest, CurrencyEditTakesItsValueWhenTheTypingEndsAndNamesItsField) {
    // No window button waits for the value (an options page applied as it changes).
    QWidget strona;
    auto* u = new QHBoxLayout(&strona);
    auto* e = new TCurrencyEdit(&strona);
    e->SetDecimalPlaces(0);
    e->SetRange(10000, 3600000);
    e->SetAsInteger(90);
    e->SetFieldName(QStringLiteral("Limity czasu – dziennie"));
    auto* inne = new TCurrencyEdit(&strona);
    u->addWidget(e);
    u->addWidget(inne);
    QList<int64_t> wziete;
    QObject::connect(e, &TCurrencyEdit::ValueTaken, [&](int64_t v) { wziete << v / 10000; });
    strona.show();
    strona.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&strona));

    for (const char* koniec : {"Enter", "Tab"}) {
        SCOPED_TRACE(koniec);
        warnings.clear();
        wziete.clear();
        e->setFocus(Qt::TabFocusReason);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        type(e, QStringLiteral("1000"));
        EXPECT_EQ(e->TakenValue(), 900000);  // "100" of it was in the range
        QTest::keyClick(e, QByteArray(koniec) == "Enter" ? Qt::Key_Return : Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(warnings.texts(),
                  QStringList{QStringLiteral("!W polu „Limity czasu – dziennie” wpisz wartość od 1 do 360.")});
        EXPECT_EQ(e->AsInteger(), 90);
        EXPECT_TRUE(wziete.isEmpty()) << wziete.size();

        warnings.clear();
        e->setFocus(Qt::TabFocusReason);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        type(e, QStringLiteral("120"));
        EXPECT_TRUE(wziete.isEmpty()) << wziete.size();
        QTest::keyClick(e, QByteArray(koniec) == "Enter" ? Qt::Key_Return : Qt::Key_Tab);
        EXPECT_EQ(wziete, QList<int64_t>{120});
        EXPECT_EQ(warnings.count(), 0);
        e->SetAsInteger(90);
    }
}

namespace {

// A button that closes its window without its values, made as the windows make them.
const struct {
    const char* nazwa;
    TqmvColorButton* (*zrob)(QWidget*);
} kZamykajace[] = {
    {"Anuluj", [](QWidget* r) { return new TqmvColorButton(bkCancel, r); }},
    {"&Anuluj, mrCancel",
     [](QWidget* r) {
         auto* b = new TqmvColorButton(QStringLiteral("&Anuluj"), r);
         b->SetModalResult(mrCancel);
         b->SetCancel(true);
         return b;
     }},
    {"&Zamknij", [](QWidget* r) { return new TqmvColorButton(bkClose, r); }},
};

// Each kind of edit holding 5 (of 1 to 31), and the value it has taken.
const struct {
    const char* nazwa;
    QWidget* (*zrob)(QWidget*);
    double (*wartosc)(QWidget*);
} kPola[] = {
    {"TCurrencyEdit",
     [](QWidget* r) -> QWidget* {
         auto* e = new TCurrencyEdit(r);
         e->SetDecimalPlaces(0);
         e->SetRange(10000, 310000);
         e->SetAsInteger(5);
         return e;
     },
     [](QWidget* w) { return double(static_cast<TCurrencyEdit*>(w)->TakenValue() / 10000); }},
    {"TTypedSpinBox",
     [](QWidget* r) -> QWidget* {
         auto* e = new TTypedSpinBox(r);
         e->setRange(1, 31);
         e->setValue(5);
         return e;
     },
     [](QWidget* w) { return double(static_cast<TTypedSpinBox*>(w)->value()); }},
    {"TTypedDoubleSpinBox",
     [](QWidget* r) -> QWidget* {
         auto* e = new TTypedDoubleSpinBox(r);
         e->setDecimals(1);
         e->setRange(1, 31);
         e->setValue(5);
         return e;
     },
     [](QWidget* w) { return static_cast<TTypedDoubleSpinBox*>(w)->value(); }},
};

// An edit, the default OK and a button that closes the window.
struct OknoZamykane {
    OknoZamykane(QWidget* (*pole)(QWidget*), TqmvColorButton* (*zamykajacy)(QWidget*)) {
        auto* u = new QHBoxLayout(&d);
        e = pole(&d);
        ok = new TqmvColorButton(bkOK, &d);
        b = zamykajacy(&d);
        for (QWidget* w : {e, static_cast<QWidget*>(ok), static_cast<QWidget*>(b)}) u->addWidget(w);
        QObject::connect(ok, &TqmvCustomColorButton::OnClick, [this] { okKlikniete = true; });
        d.show();
        d.activateWindow();
    }
    void wpisz(const QString& tekst) {
        e->setFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(e, "selectAll");
        type(e, tekst);
    }

    QDialog d;
    QWidget* e;
    TqmvColorButton *ok, *b;
    bool okKlikniete = false;
};

}  // namespace

// A button that closes its window without its values closes it at the first click of the
// mouse whatever is typed: its press does not take the focus from the edit, so nothing is
// refused on the way (the refusal's message would take the release); nothing is told and the
// edit keeps its value. Reached by Tab, Enter on it is its own click, not OK's.
TEST_F(TypedValueEditTest, ClosingButtonsCloseAtTheFirstClickWhateverIsTyped) {
    for (const auto& z : kZamykajace) {
        for (const auto& p : kPola) {
            SCOPED_TRACE(std::string(z.nazwa) + ", " + p.nazwa);
            warnings.clear();
            {
                OknoZamykane o(p.zrob, z.zrob);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&o.d));
                o.wpisz(QStringLiteral("45"));
                QTest::mousePress(o.b, Qt::LeftButton);
                QApplication::processEvents();
                QTest::mouseRelease(o.b, Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_FALSE(o.d.isVisible());
                EXPECT_NE(o.d.result(), int(mrOK));
                EXPECT_FALSE(o.okKlikniete);
                EXPECT_EQ(p.wartosc(o.e), 5);
                EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
            }
            warnings.clear();
            {
                OknoZamykane o(p.zrob, z.zrob);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&o.d));
                o.wpisz(QStringLiteral("12"));
                o.b->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(o.b->hasFocus());
                QTest::keyClick(o.b, Qt::Key_Return);
                QApplication::processEvents();
                EXPECT_FALSE(o.d.isVisible());
                EXPECT_NE(o.d.result(), int(mrOK));
                EXPECT_FALSE(o.okKlikniete);
                EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
            }
        }
    }
}

namespace {

// A shift in millimetres, one decimal, both ways from 0.
struct OknoPrzesuniecia {
    OknoPrzesuniecia() {
        auto* u = new QHBoxLayout(&d);
        mm = new TTypedDoubleSpinBox(&d);
        mm->setRange(-150, 150);
        mm->setDecimals(1);
        mm->setSingleStep(0.5);
        mm->setSuffix(QStringLiteral(" mm w prawo"));
        mm->setValue(2.5);
        mm->SetFieldName(QStringLiteral("lewy górny"));
        ok = new TqmvColorButton(bkOK, &d);
        zastosuj = new TqmvColorButton(QStringLiteral("&Zastosuj"), &d);
        zastosuj->SetTakesValues(true);
        for (QWidget* w : {static_cast<QWidget*>(mm), static_cast<QWidget*>(ok), static_cast<QWidget*>(zastosuj)})
            u->addWidget(w);
        for (TqmvColorButton* b : {ok, zastosuj})
            QObject::connect(b, &TqmvCustomColorButton::OnClick, [this, b] { klikniete << b->text(); });
        QObject::connect(mm, &QDoubleSpinBox::valueChanged, [this](double v) { zmiany << v; });
        d.show();
        d.activateWindow();
    }

    QDialog d;
    TTypedDoubleSpinBox* mm;
    TqmvColorButton *ok, *zastosuj;
    QStringList klikniete;
    QList<double> zmiany;
};

}  // namespace

// The numbers of a refused range keep their thousands together with no-break spaces, so that
// the message never breaks a line inside one; the blank before a unit is an ordinary one.
TEST(TypedValueEditRefusal, NumbersOfTheRangeKeepTheirThousandsTogether) {
    TTypedSpinBox dni;
    dni.setRange(-1500, 99999);
    dni.setSuffix(QStringLiteral(" dni"));
    dni.SetFieldName(QStringLiteral("co … dni"));
    TTypedDoubleSpinBox mm;
    mm.setDecimals(1);
    mm.setRange(-1500.5, 12345.5);
    TCurrencyEdit minuty;
    minuty.SetDisplayFormat(QStringLiteral("0"));
    minuty.SetDecimalPlaces(0);
    minuty.SetRange(0, 14390000);
    minuty.SetUnitForms(QStringLiteral("minuta"), QStringLiteral("minuty"), QStringLiteral("minut"));
    TCurrencyEdit kwota;
    kwota.SetRange(20000, 9999999990000);
    const struct {
        QString odmowa;
        QString oczekiwana;
    } przypadki[] = {
        {dni.Refusal(QStringLiteral("100000 dni")),
         QStringLiteral("W polu „co … dni” wpisz wartość od -1\u00A0500 do 99\u00A0999.")},
        {mm.Refusal(QStringLiteral("20000")), QStringLiteral("Wpisz wartość od -1\u00A0500,5 do 12\u00A0345,5.")},
        {minuty.Refusal(20000000), QStringLiteral("Wpisz wartość od 0 do 1\u00A0439 minut.")},
        {kwota.Refusal(-10000), QStringLiteral("Wpisz wartość od 2 do 999\u00A0999\u00A0999.")},
    };
    for (const auto& p : przypadki) EXPECT_EQ(p.odmowa, p.oczekiwana);
}

TEST_F(TypedValueEditTest, DecimalSpinBoxRefusesANumberOutOfItsRangeWhicheverComesFirst) {
    const QString odmowa = QStringLiteral("!W polu „lewy górny” wpisz wartość od -150 do 150.");
    OknoPrzesuniecia o;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&o.d));
    EXPECT_EQ(o.mm->text(), QStringLiteral("2,5 mm w prawo"));
    for (TqmvColorButton* b : {o.ok, o.zastosuj}) {
        for (Kolejnosc k : WszystkieKolejnosci) {
            if (k == Kolejnosc::Enter && !b->isDefault()) continue;
            for (const char* zle : {"200", "-150.5"}) {
                SCOPED_TRACE(b->text().toStdString() + ", " + NazwaKolejnosci(k) + ", " + zle);
                // "20" of "200" is in the range: not even that part is taken.
                EXPECT_TRUE(WpiszIKliknij(o.mm, QString::fromLatin1(zle), b, k, warnings));
                EXPECT_EQ(warnings.texts(), QStringList{odmowa});
                EXPECT_EQ(warnings.mostOpen, 1);
                EXPECT_EQ(o.klikniete, QStringList());
                EXPECT_EQ(o.zmiany, QList<double>());
                EXPECT_EQ(o.mm->value(), 2.5);
                EXPECT_EQ(o.mm->text(), QStringLiteral("2,5 mm w prawo"));
                EXPECT_TRUE(o.mm->hasFocus());  // back to be mended
            }
        }
    }
}

TEST_F(TypedValueEditTest, DecimalSpinBoxTakesACommaOrAPointWhenTheTypingEnds) {
    OknoPrzesuniecia o;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&o.d));
    double przyZastosuj = 0;
    QObject::connect(o.zastosuj, &TqmvCustomColorButton::OnClick, [&] { przyZastosuj = o.mm->value(); });
    const struct {
        const char* wpisane;
        double wartosc;
        const char* pokazane;
    } przypadki[] = {
        {"-12.5", -12.5, "-12,5 mm w prawo"},
        {"3,2", 3.2, "3,2 mm w prawo"},
        {"150", 150, "150,0 mm w prawo"},
        {"7,", 7, "7,0 mm w prawo"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wpisane);
        EXPECT_TRUE(WpiszIKliknij(o.mm, QString::fromLatin1(p.wpisane), o.zastosuj, Kolejnosc::Klik, warnings));
        EXPECT_EQ(przyZastosuj, p.wartosc);
        EXPECT_EQ(o.mm->text(), QString::fromUtf8(p.pokazane));
    }
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    EXPECT_EQ(o.zmiany, (QList<double>{-12.5, 3.2, 150, 7}));
}

// The typing ends wherever the focus goes from the edit: while another window (a message) had
// it, the focus moved on inside the edit's window (no focus-out came to the edit for that);
// once the window is active again the value is taken and shown in its display format.
TEST_F(TypedValueEditTest, TheTypingEndsWhenTheFocusMovedOnWhileTheWindowWasAway) {
    QWidget okno;
    auto* u = new QHBoxLayout(&okno);
    auto* godziny = new TCurrencyEdit(&okno);
    godziny->SetDisplayFormat(QStringLiteral("0"));
    godziny->SetDecimalPlaces(0);
    godziny->SetUnitForms(QStringLiteral("godzina"), QStringLiteral("godziny"), QStringLiteral("godzin"));
    godziny->SetRange(10000, 560000);
    godziny->SetAsInteger(5);
    auto* godzina = new TCurrencyEdit(&okno);
    godzina->SetDisplayFormat(QStringLiteral("00:00"));
    godzina->SetDecimalPlaces(0);
    godzina->SetTimeOfDay(true);
    auto* dni = new TTypedSpinBox(&okno);
    dni->setRange(1, 31);
    dni->setSuffix(QStringLiteral(" dni"));
    dni->setValue(5);
    auto* inne = new QLineEdit(&okno);
    for (QWidget* w : std::initializer_list<QWidget*>{godziny, godzina, dni, inne}) u->addWidget(w);
    okno.show();
    okno.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&okno));
    QWidget komunikat;  // the window that takes the activation for a while

    const struct {
        QAbstractSpinBox* spin;
        TCurrencyEdit* edycja;
        const char* wpisane;
        const char* pokazane;
    } pola[] = {{nullptr, godziny, "7", "7 godzin"}, {nullptr, godzina, "0", "00:00"}, {dni, nullptr, "12", "12 dni"}};
    for (const auto& p : pola) {
        QWidget* pole = p.spin ? static_cast<QWidget*>(p.spin) : p.edycja;
        SCOPED_TRACE(p.wpisane);
        pole->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pole, Qt::Key_A, Qt::ControlModifier);
        type(pole, QString::fromLatin1(p.wpisane));
        komunikat.show();
        komunikat.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&komunikat));
        inne->setFocus(Qt::OtherFocusReason);  // the window not active: its focus child alone
        komunikat.hide();
        okno.windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == okno.windowHandle(); }));
        QApplication::processEvents();
        EXPECT_TRUE(inne->hasFocus());
        EXPECT_EQ(p.spin ? p.spin->text() : p.edycja->text(), QString::fromUtf8(p.pokazane));
    }
    EXPECT_EQ(godziny->TakenValue(), 70000);
    EXPECT_EQ(godzina->TakenValue(), 0);
    EXPECT_EQ(dni->value(), 12);
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
}

// Esc on a combo box's open list closes the list alone, not the window through its Anuluj;
// the next Esc is the window's.
TEST_F(TypedValueEditTest, EscOnAnOpenListClosesTheListAlone) {
    QDialog d;
    auto* u = new QHBoxLayout(&d);
    auto* lista = new QComboBox(&d);
    lista->addItems({QStringLiteral("jeden"), QStringLiteral("dwa")});
    auto* anuluj = new TqmvColorButton(bkCancel, &d);
    u->addWidget(lista);
    u->addWidget(anuluj);
    int wynik = -1;
    QObject::connect(&d, &QDialog::finished, [&](int r) { wynik = r; });
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    lista->setFocus(Qt::TabFocusReason);
    lista->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // As the system brings the key: to the focused window, its shortcuts asked first.
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(wynik, -1);
    d.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == d.windowHandle(); }));
    QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(wynik, int(mrCancel));
}
