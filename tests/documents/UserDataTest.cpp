/*
 * Tests the two-column grid in which users enter their own details, stored as named values under
 * one registry key. Creating the grid reads the values, while finishing an edit or destroying the
 * grid writes them back as text. TqmvUserInfo works on the same rows, checks that the required
 * ones are filled in and formats them for reports. The tests address values by row number, so the
 * order of the rows matters to them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "documents/qmvUserData.h"

using namespace dokumenty;

namespace {

using UserDataTest = QmvTest;

}  // namespace

TEST_F(UserDataTest, AFirstStartShowsEmptyValuesAndClosingMakesTheKey) {
    QStringList names;
    // The test relies on starting without the key, so that its later presence can only come from
    // the grid.
    EXPECT_FALSE(GetRegValueNames(HKCU, UserDataRegKey, names));
    {
        TqmvUserData grid;
        EXPECT_EQ(grid.rowCount(), 15);
        EXPECT_EQ(grid.columnCount(), 2);
        EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("Imię"));
        EXPECT_EQ(grid.item(11, 0)->text(), QStringLiteral("Numer konta"));
        // The last of the 15 rows has no name and holds no value, which is why 14 values are
        // expected below.
        EXPECT_EQ(grid.item(14, 0)->text(), QString());
        EXPECT_EQ(grid.Wartosci(), QStringList(14, QString()));
        EXPECT_FALSE(grid.item(0, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
    }
    ASSERT_TRUE(GetRegValueNames(HKCU, UserDataRegKey, names));
    EXPECT_EQ(names.size(), 14);
    EXPECT_TRUE(names.contains(QStringLiteral("Imię")));
    // The default "x" tells a stored empty text from a missing value, which would come back as
    // "x".
    EXPECT_EQ(ReadRegValue(HKCU, UserDataRegKey, QStringLiteral("Regon"), QStringLiteral("x")), QString());
}

TEST_F(UserDataTest, AnEditIsSavedAtOnceAndANumberIsReadAsText) {
    WriteRegString(HKCU, UserDataRegKey, QStringLiteral("Imię"), QStringLiteral("Jan"));
    // Stored as an integer on purpose: the grid has to show it as digits and later write it back
    // as text.
    WriteRegInteger(HKCU, UserDataRegKey, QStringLiteral("NIP"), 1234567890);
    TqmvUserData grid;
    grid.resize(300, 300);
    grid.show();
    EXPECT_EQ(grid.Wartosc(0), QStringLiteral("Jan"));
    EXPECT_EQ(grid.Wartosc(12), QStringLiteral("1234567890"));
    EXPECT_EQ(grid.columnWidth(0), 80);
    EXPECT_EQ(grid.columnWidth(1), 300 - 80 - 16);

    // Typing into "Nazwisko" and leaving the cell saves it before the grid is closed.
    grid.setCurrentCell(1, 1);
    grid.editItem(grid.item(1, 1));
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // Each character goes in as the text of a key press with key code 0, so Ł and ę arrive as they
    // are.
    for (QChar ch : QStringLiteral("Nowak-Łęcka")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(editor, &press);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit is taken over through the event loop, so the test waits for the move to the next
    // row before it reads the value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.currentRow() == 2; }));  // taken; the cell below is current
    EXPECT_EQ(grid.Wartosc(1), QStringLiteral("Nowak-Łęcka"));
    EXPECT_EQ(ReadRegValue(HKCU, UserDataRegKey, QStringLiteral("Nazwisko"), QString()), QStringLiteral("Nowak-Łęcka"));
    // The number is written back as text.
    EXPECT_EQ(ReadRegValue(HKCU, UserDataRegKey, QStringLiteral("NIP"), QString()), QStringLiteral("1234567890"));
    // Code that reads the value as an integer must still get the number after it has become text.
    EXPECT_EQ(ReadRegInteger(HKCU, UserDataRegKey, QStringLiteral("NIP"), 0), 1234567890);

    // Enter outside an editor moves down.
    grid.setCurrentCell(3, 1);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentRow(), 4);
    // Leaves a picture for people to look at; nothing is checked on it.
    grid.grab().save(TestOutputDir() + QStringLiteral("/dane-uzytkownika.png"));
}

// Pins minimum lengths, counted in characters and not UTF-8 bytes. Three letters are enough for a
// first name and two are not; a town of four passes and one of three fails. "Dług5" is too short
// for an address.
TEST_F(UserDataTest, CheckDataWantsNameSurnameAddressAndTown) {
    struct Case {
        const char *imie, *nazwisko, *adres, *miasto;
        bool ok;
    } cases[] = {
        {"Jan", "Nowak", "Długa 5", "Łódź", true},
        {"Jan", "Nowak", "Długa 5", "Łód", false},
        {"Ja", "Nowak", "Długa 5", "Łódź", false},
        {"Jan", "No", "Długa 5", "Łódź", false},
        {"Jan", "Nowak", "Dług5", "Łódź", false},
        {"", "", "", "", false},
    };
    for (const Case& c : cases) {
        // The recorded warnings would otherwise add up over the cases, and the counts below would
        // be wrong.
        warnings.clear();
        TqmvUserInfo grid;
        // All four required rows are set in each round, even to empty text, so values saved by an
        // earlier grid cannot slip in.
        grid.UstawWartosc(0, QString::fromUtf8(c.imie));
        grid.UstawWartosc(1, QString::fromUtf8(c.nazwisko));
        grid.UstawWartosc(3, QString::fromUtf8(c.adres));
        grid.UstawWartosc(5, QString::fromUtf8(c.miasto));
        EXPECT_EQ(grid.CheckData(), c.ok) << c.imie << c.nazwisko << c.adres << c.miasto;
        if (c.ok) {
            EXPECT_EQ(warnings.count(), 0);
        } else {
            ASSERT_EQ(warnings.count(), 1);
            EXPECT_TRUE(warnings.shown[0].systemBox);
            EXPECT_TRUE(warnings.shown[0].information);  // a report: OK alone
            EXPECT_EQ(warnings.lastText(), QStringLiteral("Musisz podać wszystkie dane poprawnie!\r\n"
                                                          "Wymagane są: imię, nazwisko, adres i miasto!"));
        }
    }
}

TEST_F(UserDataTest, LinesForAReport) {
    TqmvUserInfo grid;
    grid.UstawWartosc(0, QStringLiteral("Jan"));
    grid.UstawWartosc(13, QStringLiteral("0123"));
    QStringList lines{QStringLiteral("przed")};
    grid.AddToStrings(QStringLiteral("%s:   <b>%s</b>"), lines);
    // Lines are added after those already there: one before plus 14 values, so row n ends up at
    // index n + 1. Empty values get a line too.
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[1], QStringLiteral("Imię:   <b>Jan</b>"));
    EXPECT_EQ(lines[2], QStringLiteral("Nazwisko:   <b></b>"));
    EXPECT_EQ(lines[14], QStringLiteral("Regon:   <b>0123</b>"));
}
