/*
 * Checks how a numeric edit turns stored integers into shown text and typed text back into
 * integers. Values are held in ten-thousandths, so 25000 is 2.5. Tests that type follow one path:
 * focus in swaps the formatted text for a bare number, keys change the text while Value() already
 * reads it, and focus out or TakeValue() either takes the number or refuses it and restores the
 * old one. After a focus out the refusal message waits for the event loop, so those tests call
 * processEvents() before looking for it; TakeValue() tells it before returning. Tests of messages
 * use the QmvTest fixture, whose warnings object records what was told.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>

#include "common/QmvTestEnv.h"
#include "controls/QmvCurrencyEdit.h"

namespace {

// Hands the event straight to the widget, so its focus handling has finished when the call
// returns. No window has to be shown or activated for it.
void focusIn(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

void focusOut(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// Keys go in one at a time through toLatin1(), so the text must be Latin-1; another character
// would arrive as a null one.
void type(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::keyClick(w, c.toLatin1());
}

}  // namespace

TEST(CurrencyEdit, ShowsTheValueThroughItsFormat) {
    TCurrencyEdit e;
    // 22150000 is 2215, which "00:00" splits into 22:15. The empty format groups thousands and
    // rounds to two places, so 12345678 (1234.5678) shows as 1 234,57.
    const struct {
        const char* format;
        int64_t units;
        const char* text;
    } tabela[] = {
        {"00:00", 8000000, "08:00"},        {"00:00", 22150000, "22:15"},
        {"00:00", 0, "00:00"},              {"0.##\" sek.\"", 1800000, "180 sek."},
        {"0.##\" sek.\"", 25000, "2,5 sek."}, {"0.00\" zł\"", 3000, "0,30 zł"},
        {"0\" minut\"", 600000, "60 minut"}, {"", 12345678, "1 234,57"},
    };
    for (const auto& c : tabela) {
        e.SetDisplayFormat(QString::fromUtf8(c.format));
        e.SetValue(c.units);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.text)) << c.format;
    }
}

TEST(CurrencyEdit, TypingGivesExactValues) {
    TCurrencyEdit e;
    e.SetDisplayFormat(QStringLiteral("0.00\" zł\""));
    e.SetValue(3000);
    // No step here types a value of -1, so it would still stand if the signal did not come.
    int64_t zgloszone = -1;
    QObject::connect(&e, &TCurrencyEdit::ValueChanged, [&](int64_t v) { zgloszone = v; });

    focusIn(&e);
    EXPECT_EQ(e.text(), QStringLiteral("0,3"));
    // The text is emptied first, or the keys would be added to the "0,3" already there.
    e.clear();
    type(&e, QStringLiteral("12.34"));  // the point becomes a comma
    EXPECT_EQ(e.text(), QStringLiteral("12,34"));
    EXPECT_EQ(e.Value(), 123400);  // read while still typing
    EXPECT_EQ(zgloszone, 123400);
    focusOut(&e);
    EXPECT_EQ(e.text(), QStringLiteral("12,34 zł"));

    // Parts of numbers.
    focusIn(&e);
    e.clear();
    // A minus alone counts as 0 until a digit follows, and a comma at the end adds nothing: "-7,"
    // is already -70000.
    type(&e, QStringLiteral("-"));
    EXPECT_EQ(e.Value(), 0);
    type(&e, QStringLiteral("7,"));
    EXPECT_EQ(e.Value(), -70000);
    focusOut(&e);
    EXPECT_EQ(e.text(), QStringLiteral("-7,00 zł"));
}

class CurrencyEditRange : public QmvTest {};

TEST_F(CurrencyEditRange, AValueOutsideTheRangeOrAnHourThatIsNoneIsToldAndNotTaken) {
    TCurrencyEdit e;
    e.SetDisplayFormat(QStringLiteral(",0.##\" zł\""));
    // Bounds are in ten-thousandths too: 2 to 999 999 999.
    e.SetRange(20000, 9999999990000);
    e.SetValue(100000);
    focusIn(&e);
    e.clear();
    type(&e, QStringLiteral("-5"));
    EXPECT_EQ(e.Value(), -50000);  // while typed
    // Refusal() only returns the words and tells nobody; the count below is still 0.
    EXPECT_EQ(e.Refusal(e.Value()), QStringLiteral("Wpisz wartość od 2 do 999\u00A0999\u00A0999."));
    focusOut(&e);
    EXPECT_EQ(e.Value(), 100000);  // the value it had, not a bound
    EXPECT_EQ(e.text(), QStringLiteral("10 zł"));
    EXPECT_EQ(warnings.count(), 0);  // told once the focus has settled
    QCoreApplication::processEvents();
    EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral("!Wpisz wartość od 2 do 999\u00A0999\u00A0999.")});
    // A value inside is taken.
    focusIn(&e);
    e.clear();
    type(&e, QStringLiteral("2"));
    focusOut(&e);
    EXPECT_EQ(e.Value(), 20000);
    QCoreApplication::processEvents();
    EXPECT_EQ(warnings.count(), 1);

    // A time of day is a whole number whose last two digits are the minutes: 830 is 08:30.
    TCurrencyEdit g;
    g.SetDisplayFormat(QStringLiteral("00:00"));
    g.SetDecimalPlaces(0);
    g.SetTimeOfDay(true);
    g.SetAsInteger(830);
    // Hour 25 with minute 99, hour 24, minute 60, and a value below zero. As the old value comes
    // back after each, the next row starts from 08:30 again.
    for (const char* zla : {"2599", "2400", "1260", "-1"}) {
        focusIn(&g);
        g.clear();
        type(&g, QString::fromLatin1(zla));
        focusOut(&g);
        EXPECT_EQ(g.text(), QStringLiteral("08:30")) << zla;
    }
    QCoreApplication::processEvents();
    // No events ran inside the loop, so the four messages waited until now and join the one from
    // the first edit.
    EXPECT_EQ(warnings.count(), 5);
    EXPECT_EQ(warnings.lastText(), QStringLiteral("!Wpisz godzinę od 00:00 do 23:59 jako liczbę, na przykład 830 dla 8:30."));
    // An empty string means the value is accepted. Refusal() takes ten-thousandths, hence the
    // factor; 0 and 2359 are the two ends of the day.
    for (const char* dobra : {"0", "2359", "1200"}) EXPECT_EQ(g.Refusal(QString::fromLatin1(dobra).toLongLong() * 10000), QString()) << dobra;
}

TEST_F(CurrencyEditRange, DurationsAndValuesBelowZeroAreRefused) {
    const QString czas = QStringLiteral("Wpisz czas jako godziny, minuty i sekundy (minuty i sekundy od 0 do 59), "
                                        "na przykład 13005 dla 1:30:05.");
    const QString ujemna = QStringLiteral("Wpisz wartość nie mniejszą od zera.");
    TCurrencyEdit d;
    d.SetDisplayFormat(QStringLiteral("0:00:00"));
    d.SetDecimalPlaces(0);
    d.SetDuration(true);
    TCurrencyEdit n;
    n.SetNotNegative(true);
    // Rows for d hold whole numbers, scaled by 10000 in the loop, while rows for n are already
    // ten-thousandths, so -1 there is -0.0001 and still refused. For d, 2599 has 99 seconds and
    // 6000 has 60 minutes, but 1000000 is 100:00:00 and passes: hours are not held to a day.
    const struct {
        TCurrencyEdit* e;
        int64_t value;
        QString why;
    } tabela[] = {
        {&d, 2599, czas},  {&d, 6000, czas}, {&d, -1, czas}, {&d, 1000000, {}}, {&d, 235959, {}}, {&d, 0, {}},
        {&n, -50000, ujemna}, {&n, -1, ujemna}, {&n, 0, {}}, {&n, 12345, {}},
    };
    for (const auto& c : tabela) EXPECT_EQ(c.e->Refusal(c.e == &d ? c.value * 10000 : c.value), c.why) << c.value;

    // Typed and ended by TakeValue: told at once, the old value back.
    d.SetAsInteger(13005);
    focusIn(&d);
    d.clear();
    type(&d, QStringLiteral("2599"));
    // False means the typed number was refused. The message is checked without processEvents(),
    // unlike after a focus out.
    EXPECT_FALSE(d.TakeValue());
    EXPECT_EQ(d.AsInteger(), 13005);
    EXPECT_EQ(warnings.lastText(), QLatin1Char('!') + czas);
    focusIn(&n);
    n.clear();
    type(&n, QStringLiteral("-5"));
    focusOut(&n);
    // No value was ever set on n, so the one that comes back is its initial 0.
    EXPECT_EQ(n.Value(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(warnings.lastText(), QLatin1Char('!') + ujemna);
    EXPECT_EQ(warnings.count(), 2);
    focusIn(&n);
    n.clear();
    type(&n, QStringLiteral("5"));
    EXPECT_TRUE(n.TakeValue());
    EXPECT_EQ(n.Value(), 50000);
}

TEST(CurrencyEdit, UnitInItsNumberForms) {
    TCurrencyEdit e;
    e.SetDisplayFormat(QStringLiteral("0"));
    e.SetDecimalPlaces(0);
    e.SetUnitForms(QStringLiteral("godzina"), QStringLiteral("godziny"), QStringLiteral("godzin"));
    // The form follows the Polish plural, not just the last digit: 2 and 22 take the second form,
    // but 12 takes the third, as 5 and 0 do.
    const std::pair<int, const char*> tabela[] = {{1, "1 godzina"},  {2, "2 godziny"},   {5, "5 godzin"},
                                                  {12, "12 godzin"}, {22, "22 godziny"}, {0, "0 godzin"}};
    for (const auto& [n, tekst] : tabela) {
        e.SetAsInteger(n);
        EXPECT_EQ(e.text(), QString::fromUtf8(tekst));
    }
}

TEST(CurrencyEdit, WholeNumbers) {
    TCurrencyEdit e;
    e.SetDisplayFormat(QStringLiteral("00:00"));
    e.SetDecimalPlaces(0);
    focusIn(&e);
    e.clear();
    type(&e, QStringLiteral("15"));
    // While typing, the digits stay bare; "00:00" would make them 00:15, and the next keys would
    // land in the wrong text.
    EXPECT_EQ(e.text(), QStringLiteral("15"));
    type(&e, QStringLiteral("30"));
    EXPECT_EQ(e.AsInteger(), 1530);
    focusOut(&e);
    EXPECT_EQ(e.text(), QStringLiteral("15:30"));

    // A value with more decimals than can be typed is kept while it is not typed over.
    TCurrencyEdit s;
    s.SetDisplayFormat(QStringLiteral("0.##\" sek.\""));
    // 25 is 0.0025, which neither the format nor the typed places can hold. Focus out must
    // therefore not read the value back from the text when nothing was typed.
    s.SetValue(25);
    focusIn(&s);
    focusOut(&s);
    EXPECT_EQ(s.Value(), 25);
}

TEST(CurrencyEdit, TypedDecimalsPastThePlacesAreRoundedHalvesToEven) {
    // With two places, 1,235 and 1,245 both give 1.24, since a half goes to the even digit, but
    // 1,2451 is past the half and gives 1.25. With four places the last digit is one unit: 0,00015
    // is 1.5 units and 0,000250 is 2.5, and both round to 2.
    const struct {
        int places;
        const char* typed;
        int64_t units;
    } tabela[] = {
        {2, "1,234", 12300},   {2, "1,235", 12400},  {2, "1,245", 12400},  {2, "1,2451", 12500},
        {2, "-1,235", -12400}, {2, "-0,005", 0},     {0, "2,5", 20000},    {0, "3,5", 40000},
        {0, "-2,51", -30000},  {4, "0,00015", 2},    {4, "0,000250", 2},   {4, "12,3", 123000},
    };
    for (const auto& c : tabela) {
        TCurrencyEdit e;
        e.SetDecimalPlaces(c.places);
        e.SetRoundTypedDecimals(true);
        focusIn(&e);
        e.clear();
        type(&e, QString::fromLatin1(c.typed));
        EXPECT_EQ(e.text(), QString::fromLatin1(c.typed)) << c.typed;  // every decimal is taken
        EXPECT_EQ(e.Value(), c.units) << c.typed;
    }
}

// Off (the default), a decimal past the places, like a letter, a second comma or a minus where
// no value below zero is taken, stays in the text while it is typed; when the typing ends it
// is refused in the field's words, once, and the value it had is back.
TEST_F(CurrencyEditRange, AKeyTheEditCannotTakeStaysInItsTextAndIsRefusedWhenTheTypingEnds) {
    // Builds the full message from the bare refusal: the field's name goes in front and the first
    // letter becomes small, so "Wpisz liczbę." ends as "wpisz liczbę.". The text must not be
    // empty, as its first character is read.
    const auto pole = [](QString why) { return QStringLiteral("!W polu „pole” ") + why.replace(0, 1, why[0].toLower()); };
    const QString godzina = QStringLiteral("Wpisz godzinę od 00:00 do 23:59 jako liczbę, na przykład 830 dla 8:30.");
    const QString zakres = QStringLiteral("Wpisz wartość od 2 do 999\u00A0999\u00A0999.");
    const QString dzien = QStringLiteral("Wpisz wartość od 1 do 31.");
    const QString czas = QStringLiteral("Wpisz czas od 0:00:00 do 99999:59:59 jako godziny, minuty i sekundy (minuty i "
                                        "sekundy od 0 do 59), na przykład 13005 dla 1:30:05.");
    const struct {
        const char* rodzaj;  // "kwota" (2 places), "zakres" (2 to 999 999 999), "nieujemna", "godzina",
                             // "dzien" (1 to 31, not negative), "czas" (0:00:00 to 99999:59:59)
        const char* wpisane;
        QString odmowa;
    } tabela[] = {
        {"kwota", "1,235", QStringLiteral("Wpisz liczbę z najwyżej 2 miejscami po przecinku.")},
        {"kwota", "12a", QStringLiteral("Wpisz liczbę.")},
        {"kwota", "1,2,3", QStringLiteral("Wpisz liczbę.")},
        {"kwota", "5-", QStringLiteral("Wpisz liczbę.")},
        {"zakres", "abc", zakres},
        {"zakres", "-3", zakres},
        {"zakres", "1000000000", zakres},
        {"nieujemna", "-3", QStringLiteral("Wpisz wartość nie mniejszą od zera.")},
        {"nieujemna", "-", QStringLiteral("Wpisz wartość nie mniejszą od zera.")},
        {"godzina", "-", godzina},
        {"nieujemna", "x", QStringLiteral("Wpisz liczbę nie mniejszą od zera.")},
        {"godzina", "8,30", godzina},
        {"godzina", "8:30", godzina},
        {"godzina", "-3", godzina},
        // A range below zero names the range, not zero; a number past what the edit reads names
        // the most it reads.
        {"dzien", "-3", dzien},
        {"dzien", "0", dzien},
        {"dzien", "99999999999999999999", dzien},
        {"kwota", "999999999999999",
         QStringLiteral("Wpisz wartość od -99\u00A0999\u00A0999\u00A0999\u00A0999,99 do "
                        "99\u00A0999\u00A0999\u00A0999\u00A0999,99.")},
        {"nieujemna", "99999999999999999999",
         QStringLiteral("Wpisz wartość od 0 do 99\u00A0999\u00A0999\u00A0999\u00A0999,99.")},
        {"czas", "9999995959", czas},
        {"czas", "2599", czas},
    };
    for (const auto& c : tabela) {
        SCOPED_TRACE(std::string(c.rodzaj) + " " + c.wpisane);
        // Both ways to end the typing must give the same single message and the same old value.
        for (const bool takeValue : {false, true}) {
            warnings.clear();
            TCurrencyEdit e;
            e.SetFieldName(QStringLiteral("pole"));
            const std::string r = c.rodzaj;
            // "kwota" matches none of these conditions and so runs on the edit's defaults.
            if (r == "zakres") e.SetRange(20000, 9999999990000);
            if (r == "nieujemna" || r == "dzien" || r == "czas") e.SetNotNegative(true);
            if (r == "dzien" || r == "czas") e.SetDecimalPlaces(0);
            if (r == "dzien") e.SetRange(10000, 310000);
            if (r == "czas") {
                e.SetDisplayFormat(QStringLiteral("0:00:00"));
                e.SetDuration(true);
                // 999995959 is 99999:59:59 written as digits. The row "9999995959" has valid
                // minutes and seconds but 999999 hours, so the range alone refuses it.
                e.SetRange(0, TCurrencyEdit::Jednostki(999995959));
            }
            if (r == "godzina") {
                e.SetDisplayFormat(QStringLiteral("00:00"));
                e.SetDecimalPlaces(0);
                e.SetTimeOfDay(true);
            }
            // The starting value has to be one the kind accepts, as it is what a refusal brings
            // back.
            e.SetAsInteger(r == "godzina" ? 1200 : 5);
            int64_t wziete = -1;
            QObject::connect(&e, &TCurrencyEdit::ValueTaken, [&](int64_t v) { wziete = v; });
            focusIn(&e);
            // Taken after focus in, so it is the bare editing text; TakeValue() must restore that
            // form, not the display format.
            const QString przed = e.text();
            e.clear();
            type(&e, QString::fromLatin1(c.wpisane));
            EXPECT_EQ(e.text(), QString::fromLatin1(c.wpisane));  // every key stays while typed
            EXPECT_EQ(warnings.count(), 0);
            if (takeValue) {
                EXPECT_FALSE(e.TakeValue());
                EXPECT_EQ(e.text(), przed);
            } else {
                focusOut(&e);
                QCoreApplication::processEvents();
            }
            // Comparing the whole list also proves that the message came only once.
            EXPECT_EQ(warnings.texts(), QStringList{pole(c.odmowa)});
            EXPECT_EQ(e.AsInteger(), r == "godzina" ? 1200 : 5);
            EXPECT_EQ(e.TakenValue(), e.Value());
            EXPECT_EQ(wziete, -1);  // nothing taken
        }
    }
}

// A figure shows as it is when clicked into: read-only, through its display format; one to
// type over, with every decimal place it has, though fewer can be typed.
TEST(CurrencyEdit, AFigureFocusedShowsItsWholeValue) {
    // The places limit typing, not what is shown: 12345 with two places still opens as 1,2345. A
    // read-only edit keeps its format, which rounds -1.2345 to -1,23 zł.
    const struct {
        bool tylkoDoOdczytu;
        int miejsc;
        int64_t units;
        const char* text;
    } tabela[] = {
        {true, 0, 16000, "1,60 zł"}, {true, 2, 16000, "1,60 zł"},  {true, 0, -12345, "-1,23 zł"},
        {false, 0, 16000, "1,6"},    {false, 2, 12345, "1,2345"}, {false, 2, 16000, "1,6"},
        {false, 0, 20000, "2"},
    };
    for (const auto& c : tabela) {
        SCOPED_TRACE(std::string(c.text));
        TCurrencyEdit e;
        e.SetDisplayFormat(QStringLiteral(",0.00\" zł\""));
        e.SetDecimalPlaces(c.miejsc);
        e.setReadOnly(c.tylkoDoOdczytu);
        e.SetValue(c.units);
        focusIn(&e);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        focusOut(&e);
        // Passing through without typing must not cut the value to its places: 1.6 stays 1.6 even
        // with none.
        EXPECT_EQ(e.Value(), c.units);
    }
}
