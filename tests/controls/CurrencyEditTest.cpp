#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include "common/QmvTestEnv.h"
#include "controls/QmvCurrencyEdit.h"

namespace {

void focusIn(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

void focusOut(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

void type(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::keyClick(w, c.toLatin1());
}

}  // namespace

TEST(CurrencyEdit, ShowsTheValueThroughItsFormat) {
    TCurrencyEdit e;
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
    int64_t zgloszone = -1;
    QObject::connect(&e, &TCurrencyEdit::ValueChanged, [&](int64_t v) { zgloszone = v; });

    focusIn(&e);
    EXPECT_EQ(e.text(), QStringLiteral("0,3"));
    e.clear();
    type(&e, QStringLiteral("12.3x45"));  // the point becomes a comma, letters and a third decimal are refused
    EXPECT_EQ(e.text(), QStringLiteral("12,34"));
    EXPECT_EQ(e.Value(), 123400);  // read while still typing
    EXPECT_EQ(zgloszone, 123400);
    focusOut(&e);
    EXPECT_EQ(e.text(), QStringLiteral("12,34 zł"));

    // Parts of numbers.
    focusIn(&e);
    e.clear();
    type(&e, QStringLiteral("-"));
    EXPECT_EQ(e.Value(), 0);
    type(&e, QStringLiteral("7,"));
    EXPECT_EQ(e.Value(), -70000);
    focusOut(&e);
    EXPECT_EQ(e.text(), QStringLiteral("-7,00 zł"));
}

TEST(CurrencyEdit, WholeNumbersAndRange) {
    TCurrencyEdit e;
    e.SetDisplayFormat(QStringLiteral("00:00"));
    e.SetDecimalPlaces(0);
    e.SetRange(0, 23590000);
    focusIn(&e);
    e.clear();
    type(&e, QStringLiteral("1,5"));
    EXPECT_EQ(e.text(), QStringLiteral("15"));
    type(&e, QStringLiteral("30000"));
    EXPECT_EQ(e.AsInteger(), 1530000);
    focusOut(&e);
    EXPECT_EQ(e.AsInteger(), 2359);  // brought into the range
    EXPECT_EQ(e.text(), QStringLiteral("23:59"));

    // A value with more decimals than can be typed is kept while it is not typed over.
    TCurrencyEdit s;
    s.SetDisplayFormat(QStringLiteral("0.##\" sek.\""));
    s.SetValue(25);
    focusIn(&s);
    focusOut(&s);
    EXPECT_EQ(s.Value(), 25);
}

TEST(CurrencyEdit, TypedDecimalsPastThePlacesAreRoundedHalvesToEven) {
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
    // Off (the default): a decimal past the places cannot be typed.
    TCurrencyEdit e;
    e.SetDecimalPlaces(2);
    focusIn(&e);
    e.clear();
    type(&e, QStringLiteral("1,235"));
    EXPECT_EQ(e.text(), QStringLiteral("1,23"));
    EXPECT_EQ(e.Value(), 12300);
}
