/*
 * Tests the installer model TInstalator against a temporary home folder with small made-up
 * programs. The steps build on each other: SzukajProgramow fills Programy and gives each program
 * its state, ZaznaczWedlugStanow checks programs by that state, ZbierzPliki turns the checked ones
 * into Pliki with their total in Razem, and Kopiuj copies that list and then registers what was
 * copied. A change to the source or target folder therefore needs the later steps run again. The
 * tests read the results back from the model, the disk, the registry values and the shortcut
 * files.
 */
#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "KonserwacjaTestEnv.h"
#include "maintenance/Sprzatator.h"
#include "base/DsystemFormat.h"
#include "base/QmvRegistry.h"
#include "platform/QmvPaths.h"
#include "platform/QmvShellLink.h"

using namespace konserwacja;

namespace {

// A replacement for the write call, handed to UstawZapisDoPliku. It fails as a full disk does,
// with -1 and ENOSPC in errno, so the copy must turn errno into its "disk full" message without
// the disk being filled.
long fullDisk(int, const void*, unsigned long) {
    errno = ENOSPC;
    return -1;
}

}  // namespace

// Gives each test a source folder with two programs and one text file, and a model pointed at it.
// The target folder is only named here, so a test that needs older files there writes them itself.
class InstalatorTest : public KonserwacjaTest {
protected:
    void SetUp() override {
        // Must come first: env, whose root the paths below are built from, is used right after it.
        KonserwacjaTest::SetUp();
        source = env->root() + QStringLiteral("/zrodlo/");
        // The space in "Moje programy" is wanted: it makes the quotes around the path matter in
        // the uninstall command and in the shortcuts' Exec line.
        target = env->root() + QStringLiteral("/Moje programy/QMV/");
        makeProgram(source + QStringLiteral("kosztomat"), QStringLiteral("Kosztomierz Plus"), QStringLiteral("2001-12-01"),
                    QStringLiteral("Studio QMV"), QStringLiteral("Kosztomierz Internetowy"));
        makeProgram(source + QStringLiteral("zapamiat"), QStringLiteral("Zapamietak Plus"), QStringLiteral("2001-11-02"));
        writeFile(source + QStringLiteral("czytaj.txt"), "czytaj mnie");
        model = TInstalator();  // made again inside the temporary home
        model.KatalogZrodlowy = source;
        model.KatalogDocelowy = target;
    }

    // Looks for the name among the key's values instead of reading the value, so a value that is
    // present but empty still counts as present. Letter case is ignored.
    bool hasValue(int root, const QString& key, const QString& name) {
        QStringList names;
        GetRegValueNames(root, key, names);
        return names.contains(name, Qt::CaseInsensitive);
    }

    // Both end in a slash, since file names are appended to them directly.
    QString source, target;
    TInstalator model;
};

TEST_F(InstalatorTest, FindsTheMakersProgramsWithTheirStatesAndLines) {
    // This program and the two files after it must stay out of Programy: one has another maker,
    // one has no date, and one is plain text with no program data. That leaves the two programs of
    // SetUp.
    makeProgram(source + QStringLiteral("obcy"), QStringLiteral("Obcy"), QStringLiteral("2001"), QStringLiteral("Inna firma"));
    makeProgram(source + QStringLiteral("bez-daty"), QStringLiteral("Bez daty"), QString());
    writeFile(source + QStringLiteral("nie-program"), "x");
    // Copies on disk: the same build of the planner in the maker's folder, another build of
    // the cost meter in a sub-folder of the home folder.
    makeProgram(qmvpaths::makerDir() + QStringLiteral("zapamiat"), QStringLiteral("Zapamietak Plus"),
                QStringLiteral("2001-11-02"));
    makeProgram(env->home() + QStringLiteral("/stare/kosztomat"), QStringLiteral("Kosztomierz Plus"),
                QStringLiteral("2000-01-01"));
    model.SzukajProgramow();
    ASSERT_EQ(model.Programy.size(), 2u);
    const TProgramDoInstalacji& k = model.Programy[0];
    const TProgramDoInstalacji& z = model.Programy[1];
    // The dates given here decide the states: 2001-12-01 in the source against 2000-01-01 on disk
    // is another version, while 2001-11-02 on both sides is the same one.
    EXPECT_EQ(k.stan, stanInnaWersja);
    EXPECT_EQ(z.stan, stanTaSama);
    const QString kp = source + QStringLiteral("kosztomat");
    EXPECT_EQ(k.linia, QStringLiteral("<z>") + kp + QStringLiteral("</z><b>Kosztomierz Plus</b> <img src=\"ssys:") + kp +
                           QStringLiteral("\"> 2001-12-01 • ") + kp +
                           QStringLiteral("<br>Kosztomierz Internetowy • na dysku jest wersja z 2000-01-01"));
    const QString zp = source + QStringLiteral("zapamiat");
    EXPECT_EQ(z.linia, QStringLiteral("<z>") + zp + QStringLiteral("</z></b>Zapamietak Plus</b> <img src=\"ssys:") + zp +
                           QStringLiteral("\"> 2001-11-02 • ") + zp +
                           QStringLiteral(" • na dysku jest wersja z 2001-11-02...czyli ta sama!"));

    // The three flags check new programs, other versions and programs already there; k and z are
    // the expected marks. No program here is new, so the first flag alone checks nothing.
    struct Case {
        bool nowe, noweWersje, juz;
        bool k, z;
    } cases[] = {{false, false, false, false, false}, {true, false, false, false, false},
                 {false, true, false, true, false},   {false, false, true, false, true},
                 {true, true, true, true, true}};
    for (const Case& c : cases) {
        // Each call sets the marks afresh: the row with only juz follows one that checked the cost
        // meter, and expects it unchecked again.
        model.ZaznaczWedlugStanow(c.nowe, c.noweWersje, c.juz);
        EXPECT_EQ(model.Programy[0].zaznaczony, c.k);
        EXPECT_EQ(model.Programy[1].zaznaczony, c.z);
    }
}

TEST_F(InstalatorTest, TheSourceFileItselfIsNoInstalledCopy) {
    // Installing from a sub-folder of the maker's folder: the search passes the file itself.
    model.KatalogZrodlowy = qmvpaths::makerDir() + QStringLiteral("plyta/");
    makeProgram(model.KatalogZrodlowy + QStringLiteral("kosztomat"), QStringLiteral("Kosztomierz Plus"),
                QStringLiteral("2001-12-01"));
    model.SzukajProgramow();
    ASSERT_EQ(model.Programy.size(), 1u);
    // The only copy under the maker's folder is the source file, so the program counts as new. If
    // the search took that file for an installed copy, the state would be "the same".
    EXPECT_EQ(model.Programy[0].stan, stanNowy);
    EXPECT_TRUE(model.Programy[0].naDysku.isEmpty());
}

TEST_F(InstalatorTest, CollectsOnlyTheMakersFilesOfTheCheckedPrograms) {
    // None of these three may be collected. INSTALUJ.txt is refused by more than its extension,
    // because czytaj.txt from the same folder is taken.
    writeFile(source + QStringLiteral("INSTALUJ.txt"), "instrukcja");
    writeFile(source + QStringLiteral("setup-Instalator.log"), "log");
    writeFile(source + QStringLiteral(".ukryty"), "h");
    // What a build leaves beside the programs.
    for (const char* leftover : {"CTestTestfile.cmake", "cmake_install.cmake", "kosztomat_version_block.cpp",
                                 "build.ninja", "CMakeCache.txt", "moc_predefs.h", "main.cpp.o"})
        writeFile(source + QString::fromLatin1(leftover), "build");
    makeProgram(source + QStringLiteral("test_base"), QStringLiteral("Testy"), QStringLiteral("2001"),
                QStringLiteral("Ktoś inny"));
    QDir().mkpath(source + QStringLiteral("katalog"));
    model.ProgramBiezacy = source + QStringLiteral("zapamiat");
    model.SzukajProgramow();
    model.ZaznaczWedlugStanow(true, false, false);
    // The planner's file still lies in the source folder, but an unchecked program must not slip
    // in as an ordinary accompanying file.
    model.Programy[1].zaznaczony = false;  // the planner is left out
    model.ZbierzPliki();
    QStringList sources;
    for (const TPlikDoInstalacji& f : model.Pliki) sources << QFileInfo(f.zrodlo).fileName();
    EXPECT_EQ(sources, (QStringList{QStringLiteral("kosztomat"), QStringLiteral("czytaj.txt")}));
    EXPECT_EQ(model.Pliki[0].cel, target + QStringLiteral("kosztomat"));
    // Paths keep their letter case.
    EXPECT_EQ(model.Pliki[1].linia, source + QStringLiteral("czytaj.txt -> ") + target +
                                        QStringLiteral("czytaj.txt, 11 B"));
    EXPECT_EQ(model.LiniaIle(), QStringLiteral("1 program, 2 pliki, <b>") + RozmiarSlownie(model.Razem, false) +
                                    QStringLiteral("</b>"));

    // The running program counts with its true size.
    model.Programy[1].zaznaczony = true;
    model.ZbierzPliki();
    ASSERT_EQ(model.Pliki.size(), 3u);
    // The text file follows the first checked program, so the planner lands at index 2. It is also
    // ProgramBiezacy, and its size must still be the one on disk.
    EXPECT_EQ(model.Pliki[2].rozmiar, QFileInfo(source + QStringLiteral("zapamiat")).size());
    qint64 razem = 0;
    for (const TPlikDoInstalacji& f : model.Pliki) razem += QFileInfo(f.zrodlo).size();
    // Razem is compared with a sum taken from the disk after a second ZbierzPliki, so sizes left
    // over from the first collection would show up here.
    EXPECT_EQ(model.Razem, razem);
    EXPECT_EQ(model.LiniaIle(), QStringLiteral("2 programy, 3 pliki, <b>") + RozmiarSlownie(razem, false) +
                                    QStringLiteral("</b>"));
    EXPECT_FALSE(model.DodajPlik(source + QStringLiteral("czytaj.txt"))) << "a line is added once";
    // This file was never written: a missing file is refused with false, just like a repeated one.
    EXPECT_FALSE(model.DodajPlik(source + QStringLiteral("brak.txt")));
}

// The modules go with the programs from beside them; none comes from the folder the build
// keeps them in, nor from any other folder.
TEST_F(InstalatorTest, TakesModulesOnlyFromBesideThePrograms) {
    TInstalator fresh;  // as the installer window makes it
    fresh.KatalogZrodlowy = source;
    fresh.KatalogDocelowy = target;
    fresh.SzukajProgramow();
    fresh.ZaznaczWedlugStanow(true, true, true);
    // Collects again on every call, so the second call sees the modules written after the first.
    auto zrodla = [&] {
        fresh.ZbierzPliki();
        QStringList s;
        for (const TPlikDoInstalacji& f : fresh.Pliki) s << f.zrodlo;
        return s;
    };
    EXPECT_EQ(zrodla(), (QStringList{source + QStringLiteral("kosztomat"), source + QStringLiteral("czytaj.txt"),
                                     source + QStringLiteral("zapamiat")}));

    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // the E of ELF is one.
    const QString modul = writeFile(source + QStringLiteral("libqmvsiec.so"), "\x7f" "ELF modul");
    // Adds the owner's execute right and keeps the others. Even with it the module must not be
    // flagged as a program, which the count "2 programy, 4 pliki" below relies on.
    QFile(modul).setPermissions(QFile(modul).permissions() | QFileDevice::ExeOwner);
    writeFile(env->root() + QStringLiteral("/lib/libqmvdzwiek.so"), "\x7f" "ELF obcy");
    const QStringList s = zrodla();
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(s.contains(modul));
    for (const TPlikDoInstalacji& f : fresh.Pliki) {
        EXPECT_TRUE(f.zrodlo.startsWith(source)) << f.zrodlo.toStdString();
        if (f.zrodlo == modul) {
            EXPECT_EQ(f.cel, target + QStringLiteral("libqmvsiec.so"));
            EXPECT_FALSE(f.program);
        }
    }
    EXPECT_EQ(fresh.LiniaIle(), QStringLiteral("2 programy, 4 pliki, <b>") + RozmiarSlownie(fresh.Razem, false) +
                                    QStringLiteral("</b>"));
}

// Polish has three forms: the singular for exactly 1, "pliki" for endings 2 to 4, and "plików" for
// the rest. The endings 12 to 14 also take "plików", so 22 gives "pliki" but 112 gives "plików",
// and 1001 is not singular.
TEST(LiczbaPlikow, PluralFormsOfTheWizards) {
    const std::pair<int, const char*> przypadki[] = {{0, "0 plików"},   {1, "1 plik"},     {2, "2 pliki"},
                                                     {4, "4 pliki"},    {5, "5 plików"},   {12, "12 plików"},
                                                     {22, "22 pliki"},  {33, "33 pliki"},  {112, "112 plików"},
                                                     {1001, "1001 plików"}};
    for (const auto& [n, tekst] : przypadki) EXPECT_EQ(LiczbaPlikow(n), QString::fromUtf8(tekst)) << n;
    EXPECT_EQ(LiczbaProgramow(1), "1 program");
    EXPECT_EQ(LiczbaProgramow(3), "3 programy");
    EXPECT_EQ(LiczbaProgramow(0), "0 programów");
    TSprzatator::TWynikUsuwania w;
    // Only the file count is set, so the "0 B" expected below also shows that the size starts at
    // zero.
    w.pliki = 22;
    EXPECT_EQ(TSprzatator::LiniaUsunietych(w), "Usunąłem łącznie 22 pliki, 0 B.");
}

TEST_F(InstalatorTest, CopiesThenRegistersProgramsShortcutsAndFonts) {
    writeFile(source + QStringLiteral("Tahoma.ttf"), "font");
    writeFile(target + QStringLiteral("tahomabd.ttf"), "old bold font");
    writeFile(source + QStringLiteral("tahomabd.ttf"), "new bold font");
    // An older file in the target: with the default options it is replaced without a question, as
    // the comparison with the source below shows.
    writeFile(target + QStringLiteral("czytaj.txt"), "stara wersja");
    model.SzukajProgramow();
    model.ZaznaczWedlugStanow(true, true, true);
    model.ZbierzPliki();
    std::vector<int> seen;
    const TWynikKopiowania w = model.Kopiuj({}, [&](const TPostepKopiowania& s) { seen.push_back(s.indeks); });
    ASSERT_TRUE(w.udane) << w.blad.toStdString();
    EXPECT_EQ(w.skopiowane, 5);  // both programs, the text and the two font files of the folder
    // Progress comes once for each file, with an index that starts at 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(w.raport.size(), 2);
    EXPECT_TRUE(w.raport[0].startsWith(QStringLiteral("- Kosztomierz Plus, 2.0.1.7  (")));
    for (const QString& name : {QStringLiteral("kosztomat"), QStringLiteral("zapamiat"), QStringLiteral("czytaj.txt")})
        EXPECT_EQ(readFile(target + name), readFile(source + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("kosztomat")).isExecutable());
    EXPECT_FALSE(QFileInfo(target + QStringLiteral("czytaj.txt")).isExecutable());
    for (const QString& name : QDir(target).entryList(QDir::Hidden | QDir::Files))
        EXPECT_FALSE(name.startsWith(u'.')) << "no temporary file stays: " << name.toStdString();

    // The uninstall entry, quoted; install dates by day number; the fonts' folder.
    EXPECT_EQ(ReadRegValue(HKLM, KluczDeinstalacjiQmv, QStringLiteral("DisplayName"), QString()),
              QStringLiteral("QMV - Usuwanie plików i programów"));
    EXPECT_EQ(ReadRegValue(HKLM, KluczDeinstalacjiQmv, QStringLiteral("UninstallString"), QString()),
              u'"' + target + QStringLiteral("kosztomat\" /sprzatator"));
    EXPECT_EQ(ReadRegValue(HKLM, KluczDeinstalacji, QStringLiteral("kosztomat"), QString()), QStringLiteral("37256"));
    EXPECT_EQ(ReadRegValue(HKLM, KluczDeinstalacji, QStringLiteral("zapamiat"), QString()), QStringLiteral("37256"));
    EXPECT_FALSE(hasValue(HKLM, KluczDeinstalacji, QStringLiteral("czytaj.txt")));
    EXPECT_EQ(ReadRegValue(HKCU, QmvRegKey, QStringLiteral("Czcionki"), QString()), target);
    // The folder is recorded as an install, for the uninstaller.
    EXPECT_EQ(ReadRegValue(HKLM, KluczInstalacjiQmv, target, QString()), QStringLiteral("37256"));

    // Shortcuts on the desktop and in the menu, the path quoted in Exec.
    for (TShellFolder folder : {TShellFolder::sfDesktop, TShellFolder::sfStartMenu}) {
        const QString link = ShellLinkFileName(folder, QStringLiteral("Kosztomierz Plus.desktop"));
        const QString text = QString::fromUtf8(readFile(link));
        EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"") + target + QStringLiteral("kosztomat\"\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=application-x-executable\n"))) << text.toStdString();
        // The name is given without ".desktop" here and with it above; ShellLinkFileName has to
        // lead to the shortcut's file in both cases.
        EXPECT_TRUE(QFileInfo::exists(ShellLinkFileName(folder, QStringLiteral("Zapamietak Plus"))));
    }

    // A second install a day later keeps the first install dates; the fonts are there.
    clock.set(clock.now() + 1);
    // Runs on the Pliki collected before the first install, and with no progress callback, which
    // Kopiuj has to accept.
    EXPECT_TRUE(model.Kopiuj({}, nullptr).udane);
    // The clock has moved on by one day, so a rewritten date would read 37257.
    EXPECT_EQ(ReadRegValue(HKLM, KluczDeinstalacji, QStringLiteral("kosztomat"), QString()), QStringLiteral("37256"));
}

TEST_F(InstalatorTest, FontsAreCopiedOnlyWhenMissingInTheTarget) {
    writeFile(source + QStringLiteral("Tahoma.ttf"), "font");
    writeFile(target + QStringLiteral("tahomabd.ttf"), "old bold font");
    writeFile(source + QStringLiteral("tahomabd.ttf"), "new bold font");
    model.SzukajProgramow();
    model.ZaznaczWedlugStanow(true, true, true);
    // Only the program files: the fonts come after the copy.
    model.ZbierzPliki();
    // With the fonts out of the list, any font that reaches the target was put there by the step
    // after the copy.
    std::erase_if(model.Pliki, [](const TPlikDoInstalacji& f) { return f.zrodlo.endsWith(QStringLiteral(".ttf")); });
    ASSERT_TRUE(model.Kopiuj({}, nullptr).udane);
    // The source file is "Tahoma.ttf", so the font is found whatever its letter case and stored
    // under the lower-case name. The bold one already in the target keeps its old content.
    EXPECT_EQ(readFile(target + QStringLiteral("tahoma.ttf")), QByteArray("font"));
    EXPECT_EQ(readFile(target + QStringLiteral("tahomabd.ttf")), QByteArray("old bold font"));
}

TEST_F(InstalatorTest, AskedReplacementsAreSkippedWhenRefused) {
    writeFile(target + QStringLiteral("czytaj.txt"), "stara wersja");
    model.SzukajProgramow();
    model.ZaznaczWedlugStanow(true, true, true);
    model.ZbierzPliki();
    TOpcjeKopiowania opcje;
    opcje.potwierdzajZastapienie = true;
    warnings.answerNo();
    const TWynikKopiowania w = model.Kopiuj(opcje, nullptr);
    // A refused replacement is not a failure. There is just one question, because czytaj.txt is
    // the only file already in the target.
    EXPECT_TRUE(w.udane);
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(readFile(target + QStringLiteral("czytaj.txt")), QByteArray("stara wersja"));
    EXPECT_TRUE(warnings.shown[0].destructive);
}

TEST_F(InstalatorTest, AFailedCopyStopsWithTheSystemsMessageAndRegistersNothing) {
    struct Case {
        const char* name;
        // Runs after ZbierzPliki and just before Kopiuj, so the list was sound when it was made. A
        // source removed earlier would simply not be collected.
        std::function<void()> spoil;
        QString message;
    };
    // The parent "plik" is made as an ordinary file, so no folder can be created below it.
    const QString blocked = env->root() + QStringLiteral("/plik/QMV/");
    Case cases[] = {
        {"target not writable", [&] { writeFile(env->root() + QStringLiteral("/plik"), "a file in the way");
                                        model.KatalogDocelowy = blocked;
                                        // The target paths are stored in Pliki, so the list has to
                                        // be collected again after the target changes.
                                        model.ZbierzPliki(); },
         QStringLiteral("Błąd systemowy nr 3: ERROR_PATH_NOT_FOUND\r\n") + env->root() + QStringLiteral("/plik/QMV")},
        {"disk full", [&] { UstawZapisDoPliku(&fullDisk); },
         QStringLiteral("Błąd systemowy nr 112: ERROR_DISK_FULL\r\n") + target + QStringLiteral("kosztomat")},
        {"source missing", [&] { QFile::remove(source + QStringLiteral("zapamiat")); },
         QStringLiteral("Plik nie istnieje.\r\n") + source + QStringLiteral("zapamiat")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the first case, which leaves the model pointed at the blocked folder.
        model.KatalogDocelowy = target;
        model.SzukajProgramow();
        model.ZaznaczWedlugStanow(true, true, true);
        model.ZbierzPliki();
        c.spoil();
        const TWynikKopiowania w = model.Kopiuj({}, nullptr);
        EXPECT_FALSE(w.udane);
        EXPECT_EQ(w.blad, c.message);
        EXPECT_FALSE(hasValue(HKLM, KluczDeinstalacjiQmv, QStringLiteral("UninstallString")));
        // In the last case the cost meter stands before the missing planner in the list and still
        // gets no entry: registering waits until the whole copy has succeeded.
        EXPECT_FALSE(hasValue(HKLM, KluczDeinstalacji, QStringLiteral("kosztomat")));
        EXPECT_FALSE(hasValue(HKCU, QmvRegKey, QStringLiteral("Czcionki")));
        EXPECT_FALSE(QFileInfo::exists(ShellLinkFileName(TShellFolder::sfDesktop, QStringLiteral("Kosztomierz Plus"))));
        // No half-written file is left behind.
        for (const QString& name : QDir(target).entryList(QDir::Hidden | QDir::Files))
            EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
        // Puts the normal writing back; otherwise the case after "disk full" would fail with that
        // error instead of its own. The checks above are EXPECT, not ASSERT, so a failed one still
        // lets the loop reach this line.
        UstawZapisDoPliku(nullptr);
    }
}
