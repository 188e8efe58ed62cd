/*
 * Runs the shell helpers on files, folders and settings of a test environment and checks both
 * their results and what they leave behind. The DsystemShell fixture replaces the opener of
 * addresses with one that records them, so no browser starts, and puts the old one back at the
 * end. ShortcutCheck builds on it with a program path and the shortcut expected for it. There the
 * answer set for the next question decides whether a shortcut file is written, and the tests then
 * read back the file and the recorded path.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "base/DsystemShell.h"
#include "base/QmvRegistry.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvShellLink.h"
#include "platform/QmvUrlOpener.h"

namespace {

class DsystemShell : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        // The lambda holds this fixture's pointer, so TearDown must put the old opener back before
        // the fixture is gone.
        m_oldOpener = SetUrlOpener([this](const QUrl& u) {
            opened << u.toString();
            return openerAnswer;
        });
    }
    void TearDown() override {
        SetUrlOpener(m_oldOpener);
        SetProgramFilePath(QString());
        QmvTest::TearDown();
    }
    QString dir() { return env->root() + QStringLiteral("/pliki/"); }

    QStringList opened;
    // What the replaced opener reports; set to false it plays a desktop that could not open the
    // address.
    bool openerAnswer = true;

private:
    UrlOpener m_oldOpener;
};

}  // namespace

TEST_F(DsystemShell, OtworzAdresOpensOnlyWebAndMailAddresses) {
    struct Case {
        const char* address;
        const char* opened;  // nullptr: refused
    } cases[] = {
        {"www.qmv.example.pl", "http://www.qmv.example.pl"},
        {"  qmv.example.pl/cennik.html ", "http://qmv.example.pl/cennik.html"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"http://www.qmv.example.pl", "http://www.qmv.example.pl"},
        {"https://www.qmv.example.pl/a?b=1", "https://www.qmv.example.pl/a?b=1"},
        {"HTTPS://WWW.QMV.EXAMPLE.PL", "https://www.qmv.example.pl"},
        {"ftp://ftp.qmv.example.pl/plik.zip", "ftp://ftp.qmv.example.pl/plik.zip"},
        {"mailto:jan@qmv.example.pl", "mailto:jan@qmv.example.pl"},
        {"MAILTO:Jan@qmv.example.pl", "mailto:Jan@qmv.example.pl"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"c:\\windows\\notepad.exe", nullptr},
        {"smb://serwer/udzial", nullptr},
        {"mailto:", nullptr},
        {"http://", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Without this a refused address would still show the one opened by the case before it.
        opened.clear();
        const bool ok = OtworzAdres(QString::fromUtf8(c.address));
        if (c.opened) {
            EXPECT_TRUE(ok) << c.address;
            EXPECT_EQ(opened, QStringList{QString::fromUtf8(c.opened)}) << c.address;
        } else {
            EXPECT_FALSE(ok) << c.address;
            EXPECT_TRUE(opened.isEmpty()) << c.address;
        }
    }
    // The desktop's failure is the result.
    openerAnswer = false;
    EXPECT_FALSE(OtworzAdres(QStringLiteral("www.qmv.example.pl")));
}

TEST_F(DsystemShell, FoldersKeepTheirCase) {
    QString p = QStringLiteral("/Dane/Programy");
    DodajBackslash(p);
    EXPECT_EQ(p, QStringLiteral("/Dane/Programy/"));
    DodajBackslash(p);
    EXPECT_EQ(p, QStringLiteral("/Dane/Programy/"));
    QString empty;
    // An empty path must stay empty, since a lone slash would name the root folder.
    DodajBackslash(empty);
    EXPECT_EQ(empty, QString());

    EXPECT_EQ(KatalogProgramu(), env->programDir());
    EXPECT_EQ(KatalogDanych(), env->dataDir());
    // A program installed on the Desktop keeps its data in the documents folder; one that only
    // runs from there keeps it in the user's data folder.
    qunsetenv("QMV_DATA_DIR");
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(env->home() + QStringLiteral("/Desktop")));
    EXPECT_EQ(KatalogDanych(), env->home() + QStringLiteral("/.local/share/QMV/"));
    // Only this setting changes between the two checks, so the recorded Desktop path is what moves
    // the data to Documents.
    WriteRegString(HKCU, QmvRegKey, QStringLiteral("Czcionki"), env->home() + QStringLiteral("/Desktop/"));
    EXPECT_EQ(KatalogDanych(), env->home() + QStringLiteral("/Documents/"));
}

// A result of zero or more is the number of bytes written: the three of "abc", which is not
// compressed and is copied as it is. Negative results are errors, -7 for an empty path and -2 for
// a missing source.
TEST_F(DsystemShell, RozpakujLZNeedsBothPaths) {
    const QString src = writeFile(dir() + "a.txt", "abc");
    EXPECT_EQ(RozpakujLZ(QString(), dir() + "b.txt"), -7);
    EXPECT_EQ(RozpakujLZ(src, QString()), -7);
    EXPECT_EQ(RozpakujLZ(src, dir() + "b.txt"), 3);
    EXPECT_EQ(RozpakujLZ(dir() + "brak.txt", dir() + "c.txt"), -2);
}

// The copy goes beside the source under its full name with "Kopia " in front, so an expanded copy
// still ends in tx_. The function returns the copy's path, or an empty string when no copy was
// made.
TEST_F(DsystemShell, KopiaZapasowaPliku) {
    // A compressed file is expanded into its copy.
    const QString lz = writeFile(dir() + "plik.tx_", Hex("53 5A 44 44 88 F0 27 33 41 00 09 00 00 00 07 41 42 43 F0 F3"));
    EXPECT_EQ(KopiaZapasowaPliku(lz), dir() + "Kopia plik.tx_");
    EXPECT_EQ(readFile(dir() + "Kopia plik.tx_"), QByteArray("ABCABCABC"));
    // A plain file is copied, over an older copy.
    const QString plain = writeFile(dir() + "dane.dat", Hex("00 01 02 FF"));
    writeFile(dir() + "Kopia dane.dat", "stara");
    EXPECT_EQ(KopiaZapasowaPliku(plain), dir() + "Kopia dane.dat");
    EXPECT_EQ(readFile(dir() + "Kopia dane.dat"), Hex("00 01 02 FF"));
    // An empty file gives an empty copy, not an error.
    const QString empty = writeFile(dir() + "pusty.dat", {});
    // Zero bytes are a success here because the source is empty too; in the next test zero from a
    // compressed file is an error.
    EXPECT_EQ(KopiaZapasowaPliku(empty), dir() + "Kopia pusty.dat");
    EXPECT_TRUE(QFileInfo(dir() + "Kopia pusty.dat").isFile());

    // A missing file gives nothing; so does an old copy that cannot be deleted.
    EXPECT_EQ(KopiaZapasowaPliku(dir() + "brak.dat"), QString());
    EXPECT_FALSE(QFile::exists(dir() + "Kopia brak.dat"));
    const QString locked = writeFile(dir() + "blok.dat", "nowe");
    writeFile(dir() + "Kopia blok.dat", "stara");
    // On Linux the folder's permissions decide whether a file can be deleted, so the read-only
    // mark of the old copy has to be respected by the code itself.
    QFile::setPermissions(dir() + "Kopia blok.dat", QFileDevice::ReadOwner);
    EXPECT_EQ(KopiaZapasowaPliku(locked), QString());
    EXPECT_EQ(readFile(dir() + "Kopia blok.dat"), QByteArray("stara"));
    // A folder that is not empty stands at the copy's name and cannot be removed like a file.
    QDir().mkpath(dir() + "Kopia katalog.dat/x");
    EXPECT_EQ(KopiaZapasowaPliku(writeFile(dir() + "katalog.dat", "x")), QString());
}

// Unlike a missing source, a damaged one raises an error, and its message ends with the expander's
// result code.
TEST_F(DsystemShell, KopiaZapasowaPlikuRaisesTheExpandersError) {
    struct Case {
        const char* bytes;
        const char* message;
    } cases[] = {
        // A header cut short cannot be read.
        {"53 5A 44 44 88 F0 27 33 41 00", "Błąd biblioteki LZ -3"},
        // A compressed file that expands to nothing: no copy of a file that had bytes.
        {"53 5A 44 44 88 F0 27 33 41 00 00 00 00 00", "Błąd biblioteki LZ 0"},
    };
    for (const Case& c : cases) {
        const QString src = writeFile(dir() + "zly.tx_", Hex(c.bytes));
        try {
            KopiaZapasowaPliku(src);
            ADD_FAILURE() << "no error for " << c.bytes;
        } catch (const QmvError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST_F(DsystemShell, ZamienPlikNeverLosesTheDestination) {
    const QString src = writeFile(dir() + "nowy.dat", "nowy");
    const QString dst = writeFile(dir() + "dane.dat", "stary");
    EXPECT_TRUE(ZamienPlik(src, dst));
    EXPECT_EQ(readFile(dst), QByteArray("nowy"));
    EXPECT_FALSE(QFile::exists(src));

    // No source: the destination stays.
    EXPECT_FALSE(ZamienPlik(src, dst));
    EXPECT_EQ(readFile(dst), QByteArray("nowy"));
    // A read-only destination is not replaced; the source stays too.
    writeFile(src, "inny");
    // A plain rename would replace a read-only file on Linux if the folder is writable, so the
    // destination's own permission must be checked first. The two reads below show that neither
    // file was touched.
    QFile::setPermissions(dst, QFileDevice::ReadOwner);
    EXPECT_FALSE(ZamienPlik(src, dst));
    EXPECT_EQ(readFile(dst), QByteArray("nowy"));
    EXPECT_EQ(readFile(src), QByteArray("inny"));
    // A new destination is simply the source renamed.
    EXPECT_TRUE(ZamienPlik(src, dir() + "trzeci.dat"));
    EXPECT_EQ(readFile(dir() + "trzeci.dat"), QByteArray("inny"));
}

TEST_F(DsystemShell, DoSchowkaPutsTextOnTheClipboard) {
    EXPECT_TRUE(DoSchowka(QStringLiteral("<b>Taryfa</b> zażółć")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("<b>Taryfa</b> zażółć"));
}

// The fixture's clock moves on by exactly the time waited, so the case of over an hour costs no
// real time. Waits run to the millisecond below one day; 86400 seconds, anything longer shown here
// and a negative time wait 1 ms, while zero does not wait.
TEST_F(DsystemShell, CzekajWaitsOnTheClock) {
    struct Case {
        double seconds;
        int64_t ms;
    } cases[] = {{0.25, 250}, {1.5, 1500}, {3661.007, 3661007}, {0, 0}, {90000, 1}, {86400, 1}, {-2, 1}};
    for (const Case& c : cases) {
        const int64_t before = clock.monotonicMs();
        Czekaj(c.seconds);
        EXPECT_EQ(clock.monotonicMs() - before, c.ms) << c.seconds;
    }
}

// Blanks around an address are ignored, but one inside it is refused. The domain needs a dot that
// is not at its end. The last filled-in bad address has the right shape and is refused for its
// domain.
TEST_F(DsystemShell, PoprawnyEmail) {
    const char* good[] = {"jan@qmv.example.pl", "  Jan.Kowalski@Poczta.PL  ", "a@b.c"};
    const char* bad[] = {"a@b", "a@.", "jan kowalski@qmv.pl", "jan@qmv,pl", "jan@qmv.pl.", "janqmv.pl",
                         "jan@DARMOWA.example.pl", ""};
    for (const char* a : good) EXPECT_TRUE(PoprawnyEmail(QString::fromUtf8(a))) << a;
    for (const char* a : bad) EXPECT_FALSE(PoprawnyEmail(QString::fromUtf8(a))) << a;
}

// With a known folder the path in the name is dropped and .lnk in any case gives way to .desktop.
// With sfNone the path stays, an ending .DESKTOP is kept as written, and another ending is added
// to: a.b becomes a.b.desktop. A name with nothing left before .lnk gives an empty string.
TEST_F(DsystemShell, ShortcutFileNames) {
    const QString desktop = env->home() + QStringLiteral("/Desktop/");
    EXPECT_EQ(ShellFolderPath(TShellFolder::sfDesktop), desktop);
    EXPECT_EQ(ShellFolderPath(TShellFolder::sfStartMenu), env->home() + QStringLiteral("/.local/share/applications/"));
    EXPECT_EQ(ShellFolderPath(TShellFolder::sfFavorites), QString());
    EXPECT_EQ(ShellLinkFileName(TShellFolder::sfDesktop, QStringLiteral("Prog")), desktop + QStringLiteral("Prog.desktop"));
    EXPECT_EQ(ShellLinkFileName(TShellFolder::sfDesktop, QStringLiteral("/inny/Prog.LNK")),
              desktop + QStringLiteral("Prog.desktop"));
    EXPECT_EQ(ShellLinkFileName(TShellFolder::sfNone, QStringLiteral("/x/Prog.DESKTOP")), QStringLiteral("/x/Prog.DESKTOP"));
    EXPECT_EQ(ShellLinkFileName(TShellFolder::sfNone, QStringLiteral("a.b")), QStringLiteral("a.b.desktop"));
    EXPECT_EQ(ShellLinkFileName(TShellFolder::sfNone, QStringLiteral(".lnk")), QString());
    EXPECT_EQ(ShellLinkFileName(TShellFolder::sfDesktop, QString()), QString());
}

namespace {

class ShortcutCheck : public DsystemShell {
protected:
    void SetUp() override {
        DsystemShell::SetUp();
        program = env->programDir() + QStringLiteral("zapamiat");
        SetProgramFilePath(program);
        link = env->home() + QStringLiteral("/Desktop/Zapamietak Plus.desktop");
    }
    // The default "-" tells a value that was never written from one written empty.
    QString recorded() {
        return ReadRegValue(HKCU, QStringLiteral("Software\\QMV\\Lnk"), QStringLiteral("Zapamietak Plus"), QStringLiteral("-"));
    }
    qmvlink::LinkData readLink() {
        qmvlink::LinkData d;
        EXPECT_TRUE(qmvlink::load(link, d));
        return d;
    }
    QString program, link;
};

}  // namespace

TEST_F(ShortcutCheck, MissingShortcutIsOfferedAndMade) {
    warnings.answerYes();
    SprawdzSkrot(TShellFolder::sfDesktop, QStringLiteral("Zapamietak Plus.lnk"), QStringLiteral("Zapamietak Plus"));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(), QStringLiteral("Czy stworzyć automatycznie skrót do programu?\r\n"
                                                  "lokalizacja: skrótu: ") +
                                       env->home() + QStringLiteral("/Desktop/\r\nprogram: Zapamietak Plus"));
    const qmvlink::LinkData d = readLink();
    EXPECT_EQ(d.target, program);
    EXPECT_EQ(d.description, QStringLiteral("Zapamietak Plus"));
    // The recorded path is that of the .desktop file, although the call named a .lnk.
    EXPECT_EQ(recorded(), link);

    // A shortcut that is right asks nothing.
    warnings.clear();
    SprawdzSkrot(TShellFolder::sfDesktop, QStringLiteral("Zapamietak Plus.lnk"), QStringLiteral("Zapamietak Plus"));
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(ShortcutCheck, RefusedShortcutIsStillRecorded) {
    warnings.answerNo();
    SprawdzSkrot(TShellFolder::sfDesktop, QStringLiteral("Zapamietak Plus.lnk"), QStringLiteral("Zapamietak Plus"));
    EXPECT_FALSE(QFile::exists(link));
    EXPECT_EQ(recorded(), link);
}

// The three calls work on the same wrong shortcut: the first two leave it wrong, so the next one
// has a reason to ask again. Only the target may differ after a repair, which is why the shortcut
// is saved with arguments as well.
TEST_F(ShortcutCheck, WrongShortcutIsRepairedOnlyOnAnAnswer) {
    qmvlink::LinkData other;
    other.target = QStringLiteral("/opt/stary/zapamiat");
    other.arguments = QStringLiteral("/auto");
    ASSERT_TRUE(qmvlink::save(link, other));

    // Nie: left as it is, path recorded.
    warnings.answerNo();
    SprawdzSkrot(TShellFolder::sfDesktop, QStringLiteral("Zapamietak Plus"), QStringLiteral("Zapamietak Plus"));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(),
              QStringLiteral("Znalazłem skrót do programu, ale wskazuje na inny plik, niż powinien. Poprawić?\r\n"
                             "program: Zapamietak Plus\r\nlokalizacja skrótu: ") +
                  env->home() + QStringLiteral("/Desktop/\r\nplik: /opt/stary/zapamiat"));
    // The question is marked as destructive because a yes overwrites a shortcut that already
    // exists.
    EXPECT_TRUE(warnings.shown.back().destructive);
    EXPECT_EQ(readLink().target, QStringLiteral("/opt/stary/zapamiat"));
    EXPECT_EQ(recorded(), link);

    // Left alone until the countdown: not repaired either.
    warnings.answerTimeout();
    SprawdzSkrot(TShellFolder::sfDesktop, QStringLiteral("Zapamietak Plus"), QStringLiteral("Zapamietak Plus"));
    EXPECT_EQ(readLink().target, QStringLiteral("/opt/stary/zapamiat"));

    // Tak: the target changes, the rest of the shortcut stays.
    warnings.answerYes();
    SprawdzSkrot(TShellFolder::sfDesktop, QStringLiteral("Zapamietak Plus"), QStringLiteral("Zapamietak Plus"));
    const qmvlink::LinkData d = readLink();
    EXPECT_EQ(d.target, program);
    EXPECT_EQ(d.arguments, QStringLiteral("/auto"));
}

TEST_F(ShortcutCheck, AFailingSaveRaisesTheComponentsError) {
    // A folder with something in it takes the shortcut's place, so the question is asked but the
    // file cannot be written.
    QDir().mkpath(env->home() + QStringLiteral("/Desktop/Zapamietak Plus.desktop/x"));
    warnings.answerYes();
    // With French set, the expected text can only come from the shortcut component and not from
    // the program's Polish messages.
    qmvlink::setLanguage(qmvlink::Language::French);
    try {
        SprawdzSkrot(TShellFolder::sfDesktop, QStringLiteral("Zapamietak Plus"), QStringLiteral("Zapamietak Plus"));
        ADD_FAILURE() << "no error";
    } catch (const EPBShellLink& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erreur en écriture."));
    }
}

// One call checks the Desktop and the menu, each with its own question. No answer is set here, so
// the shortcuts are made on the fixture's default answer.
TEST_F(ShortcutCheck, ProgramShortcutsOnTheDesktopAndInTheMenu) {
    // A program file without version information is named by its file name.
    SprawdzSkrotyProgramu();
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(QFile::exists(env->home() + QStringLiteral("/Desktop/zapamiat.desktop")));
    EXPECT_TRUE(QFile::exists(env->home() + QStringLiteral("/.local/share/applications/zapamiat.desktop")));

    // The uninstaller gets no Desktop shortcut.
    warnings.clear();
    // The program file's name alone marks the uninstaller, so changing the path is enough to
    // switch the behaviour.
    SetProgramFilePath(env->programDir() + QStringLiteral("Sprzatator"));
    SprawdzSkrotyProgramu();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.lastText().contains(QStringLiteral("/.local/share/applications/")));
    EXPECT_FALSE(QFile::exists(env->home() + QStringLiteral("/Desktop/Sprzatator.desktop")));
}
