/*
 * Pins the planner's data from its bytes on disk up to the filtered list of one day. Byte builders
 * spell out entries by hand, fill functions set the same values through the entry's own members,
 * and the tests compare the two when storing and when loading. Tests of starting and saving run
 * InicjujTerminarz, ZapiszTerminarz and ZwolnijTerminarz on real files in the fixture's folders
 * and count the warnings that come up. The state they act on is the shared Terminarz() and
 * TempList(), so a second start within a test comes after ZwolnijTerminarz.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>
#include <string>

#include "TerminarzFixture.h"
#include "base/SaveLedger.h"
#include "base/DataFileKinds.h"
#include "base/QmvCursors.h"
#include "base/QmvList.h"
#include "platform/QmvFileLayer.h"

namespace {

// Day 37256 as a TDateTime, which counts days in its whole part and the time in its fraction:
// kDzien + 0.5 is noon, stored as the double 37256.5.
const TDateTime kDzien = EncodeDate(2001, 12, 31);

// Zero bytes for unused slots. A text is stored as a two-byte length and then its characters, so
// an empty text takes two of them.
QByteArray Z(int n) { return QByteArray(n, '\0'); }
// n empty texts.
QByteArray noTexts(int n) { return Z(2 * n); }

// The three entries as the file holds them: id, 11 texts, Numbers, Amounts, Flags, Dates.
QByteArray noteBytes() {
    // An entry has eleven slots of each sort and the parts must add up to that: 1 + 5 + 1 + 4
    // texts, 44 bytes of four-byte Numbers, 88 bytes of eight-byte Amounts, 11 Flags and 88 bytes
    // of Dates. Co is text 0 and Gdzie text 6. Lengths and numbers go low byte first, and a letter
    // takes one byte, E6 for the Polish ć. The kind of a note is 0, so all its Numbers are zero.
    return Hex("D5 0F") + Hex("0B 00 4B 75 70 69 E6 20 63 68 6C 65 62") + noTexts(5) + Hex("05 00 53 6B 6C 65 70") +
           noTexts(4) + Z(44) + Z(88) + Hex("01") + Z(10) + Hex("00 00 00 00 0C 31 E2 40") + Z(8) +
           Hex("00 00 00 00 50 30 E2 40") + Z(64);
}
QByteArray taskBytes() {
    // The kind 1 sits in Numbers[0] and the way of repeating, 0A for 10, in Numbers[4], with
    // twelve zero bytes for the three slots between. The first three Dates are DataCzas (37256.5),
    // CzasTrwania (0.0625) and Utworzono (37250.75).
    return Hex("D5 0F") + Hex("08 00 5A 65 62 72 61 6E 69 65") + Hex("03 00 4A 61 6E") + noTexts(4) +
           Hex("05 00 42 69 75 72 6F") + noTexts(4) + Hex("01 00 00 00") + Z(12) + Hex("0A 00 00 00") + Z(24) +
           Z(88) + Hex("00 00 01 01 01") + Z(6) + Hex("00 00 00 00 10 31 E2 40") + Hex("00 00 00 00 00 00 B0 3F") +
           Hex("00 00 00 00 58 30 E2 40") + Z(64);
}
// With data in slots the planner does not use (Texts[9], Numbers[7]): kept as they are.
QByteArray cashBytes() {
    // The amount is an eight-byte signed number, so -1234500 is BC 29 ED followed by five FF
    // bytes. The second flag is Zrobione.
    return Hex("D5 0F") + Hex("06 00 43 7A 79 6E 73 7A") + Hex("0C 00 53 70 F3 B3 64 7A 69 65 6C 6E 69 61") +
           noTexts(7) + Hex("01 00 78") + noTexts(1) + Hex("02 00 00 00") + Z(24) + Hex("05 00 00 00") + Z(12) +
           Hex("BC 29 ED FF FF FF FF FF") + Z(80) + Hex("00 01") + Z(9) + Hex("00 00 00 00 00 31 E2 40") + Z(8) +
           Hex("00 00 00 00 48 30 E2 40") + Z(64);
}
QByteArray entriesFile() {
    // A stored list is six bytes of head, the entries one after another and one closing byte. The
    // head is a two-byte and a four-byte number, both 3 for these three entries and both 0 for an
    // empty list, which is therefore seven zero bytes.
    return Hex("03 00 03 00 00 00") + noteBytes() + taskBytes() + cashBytes() + Hex("00");
}

// Has to agree value for value with noteBytes; the kind comes from the constructor. The day
// fractions here and in the other fill functions are sums of powers of two, such as 0.375, so the
// doubles are exact and can be compared byte for byte.
void fillNote(TTerminarzItem& w) {
    w.SetCo(QStringLiteral("Kupić chleb"));
    w.SetGdzie(QStringLiteral("Sklep"));
    w.SetWazne(true);
    w.SetDataCzas(kDzien + 0.375);
    w.SetUtworzono(37250.5);
}
// Counterpart of taskBytes. Wazne and Zrobione stay unset, which is why the first two flag bytes
// there are 00.
void fillTask(TTerminarzItem& w) {
    w.SetCo(QStringLiteral("Zebranie"));
    w.SetKto(QStringLiteral("Jan"));
    w.SetGdzie(QStringLiteral("Biuro"));
    w.SetSposobPowtarzania(10);
    w.SetPowtarzaj(true);
    w.SetPrzypomnij(true);
    w.SetPilne(true);
    w.SetDataCzas(kDzien + 0.5);
    w.SetCzasTrwania(0.0625);
    w.SetUtworzono(37250.75);
}
// Counterpart of cashBytes. Texts[9] and Numbers[7] are written straight into their slots, to show
// that a save carries them through although they mean nothing to the planner.
void fillCash(TTerminarzItem& w) {
    w.SetCo(QStringLiteral("Czynsz"));
    w.SetKto(QStringLiteral("Spółdzielnia"));
    w.Texts[9] = QStringLiteral("x");
    w.Numbers[7] = 5;
    w.SetKwota(-1234500);
    w.SetZrobione(true);
    w.SetDataCzas(kDzien);
    w.SetUtworzono(37250.25);
}

// The bytes of a whole list, head and closing byte included, without going through a file.
QByteArray stored(tQmvList& list) {
    tQmvStream s;
    list.Store(s);
    return s.Bytes();
}

}  // namespace

TEST_F(TerminarzTest, EntriesOfEachKindAreStoredByteForByte) {
    tQmvGenericLIst list;
    // The closing byte of entriesFile is 00, so the flag is set to match it.
    list.SortedFlag = 0;
    for (auto [rodzaj, fill] : {std::pair{rwNotatka, &fillNote}, {rwZadanie, &fillTask}, {rwKasa, &fillCash}}) {
        // The list takes the entry over and frees it, as lists here own their items unless told
        // otherwise.
        auto* w = new TTerminarzItem(rodzaj);
        fill(*w);
        list.Add(w);
    }
    // One entry is checked by itself first, so that a wrong slot shows apart from a mistake in the
    // list's head. Put writes the two-byte id before the entry's slots.
    tQmvStream one;
    one.Put(list.Items(0));
    EXPECT_EQ(one.Bytes().toHex(' '), noteBytes().toHex(' '));
    EXPECT_EQ(stored(list).toHex(' '), entriesFile().toHex(' '));
}

TEST_F(TerminarzTest, EntriesFileLoadsAndSavesBackUnchanged) {
    const QString path = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
    writeFile(path, entriesFile());
    // An empty contacts list has to be on disk as well, so that this start finds both files and
    // has nothing to make or ask about.
    writeFile(env->dataDir() + QStringLiteral("Kontakty Terminarza.dat"), Hex("00 00 00 00 00 00 00"));
    std::vector<QString> splash;
    // The callback receives the texts of the start-up steps; their order is part of what is
    // checked.
    InicjujTerminarz([&](const QString& t) { splash.push_back(t); });
    EXPECT_EQ(splash, (std::vector<QString>{QStringLiteral("Rejestruję bazy danych..."),
                                            QStringLiteral("Odczytuję dzienniki i raporty..."),
                                            QStringLiteral("Odczytuję kontakty...")}));
    ASSERT_TRUE(Terminarz().ListaTerminarza);
    ASSERT_EQ(Terminarz().ListaTerminarza->Count(), 3);
    // Compared in canonical form, so that two spellings of the path to one file count as equal.
    EXPECT_EQ(QFileInfo(Terminarz().PlikTerminarza).canonicalFilePath(), QFileInfo(path).canonicalFilePath());

    const auto* note = Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(0);
    const auto* task = Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(1);
    const auto* cash = Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(2);
    ASSERT_TRUE(note && task && cash);
    EXPECT_EQ(note->Co(), QStringLiteral("Kupić chleb"));
    EXPECT_EQ(note->Gdzie(), QStringLiteral("Sklep"));
    EXPECT_TRUE(note->Wazne());
    EXPECT_EQ(note->DataCzas(), kDzien + 0.375);
    EXPECT_EQ(task->Rodzaj(), rwZadanie);
    EXPECT_EQ(task->SposobPowtarzania(), 10);
    EXPECT_TRUE(task->Powtarzaj() && task->Przypomnij() && task->Pilne() && !task->Zrobione() && !task->Wazne());
    EXPECT_EQ(task->CzasTrwania(), 0.0625);
    EXPECT_EQ(cash->Kto(), QStringLiteral("Spółdzielnia"));
    EXPECT_EQ(cash->Kwota(), -1234500);
    EXPECT_TRUE(cash->Zrobione());
    EXPECT_EQ(cash->PrzypomnijO, 0.0);

    // Nothing was changed since loading, so every byte must come back, including the slots the
    // planner does not use.
    ZapiszTerminarz();
    EXPECT_EQ(readFile(path).toHex(' '), entriesFile().toHex(' '));
    EXPECT_EQ(readFile(env->dataDir() + QStringLiteral("Kontakty Terminarza.dat")), Hex("00 00 00 00 00 00 00"));
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
}

// A first start makes both files empty without a question; a file that was there before and
// is gone is asked about (paths are remembered only without QMV_DATA_DIR).
TEST_F(TerminarzTest, MissingFilesAreMadeQuietlyAtTheFirstStartAndAskedAboutLater) {
    // The fixture's QMV_DATA_DIR is still set here, so both files go to that folder.
    InicjujTerminarz();
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    // A list made from a file keeps the sorted flag 0: seven zero bytes.
    EXPECT_EQ(readFile(env->dataDir() + QStringLiteral("Dane Terminarza.dat")), Hex("00 00 00 00 00 00 00"));
    EXPECT_EQ(readFile(env->dataDir() + QStringLiteral("Kontakty Terminarza.dat")), Hex("00 00 00 00 00 00 00"));
    ASSERT_TRUE(Terminarz().ListaTerminarza && Terminarz().KontaktyTerminarza);
    EXPECT_EQ(Terminarz().ListaTerminarza->Count(), 0);

    // Without QMV_DATA_DIR the data folder falls back to one under the user's home. It must not
    // exist yet, or this would not be a first start there.
    ZwolnijTerminarz();
    QDir(env->dataDir()).removeRecursively();
    qunsetenv("QMV_DATA_DIR");
    const QString data = env->home() + QStringLiteral("/.local/share/QMV/");
    ASSERT_FALSE(QFileInfo::exists(data));
    InicjujTerminarz();
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(Terminarz().PlikTerminarza, data + QStringLiteral("Dane Terminarza.dat"));
    EXPECT_EQ(readFile(data + QStringLiteral("Kontakty Terminarza.dat")), Hex("00 00 00 00 00 00 00"));

    // Only the contacts file is removed, so exactly one question is expected. The start above has
    // remembered its path, which is what turns a quiet creation into a question.
    ZwolnijTerminarz();
    QFile::remove(data + QStringLiteral("Kontakty Terminarza.dat"));
    warnings.answerNo();
    InicjujTerminarz();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.texts()[0],
              data + QStringLiteral("Kontakty Terminarza.dat: Nie powiodła się inicjalizacja bazy danych. Zapewne "
                                    "pliku nie ma jeszcze na dysku.\r\nPlik danych zostanie teraz utworzony. "
                                    "Następnym razem zostanie odczytany automatycznie."));
    // The answer was no, so the file must not be made, whatever the message announces.
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("Kontakty Terminarza.dat")));
}

// The planner started from a build folder keeps its entries in the user's data folder: a clean
// rebuild (the build folder removed) costs nothing.
TEST_F(TerminarzTest, CleanRebuildKeepsThePlannersEntries) {
    // With the variable gone the planner has to choose the data folder itself, and QMV_PROGRAM_DIR
    // below tells it that the program runs from the build tree.
    qunsetenv("QMV_DATA_DIR");
    const QString build = env->root() + QStringLiteral("/build/");
    const QString program = build + QStringLiteral("apps/zapamiat/");
    ASSERT_TRUE(QDir().mkpath(program));
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(program));
    InicjujTerminarz();
    // The date 0 is only a start value: fillTask sets DataCzas again.
    fillTask(*add(rwZadanie, 0));
    ZapiszTerminarz();
    EXPECT_FALSE(Terminarz().PlikTerminarza.startsWith(build));
    ZwolnijTerminarz();

    // Takes away everything below the build folder and then puts back an empty program folder, as
    // a clean rebuild would.
    ASSERT_TRUE(QDir(build).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(program));
    InicjujTerminarz();
    ASSERT_EQ(Terminarz().ListaTerminarza->Count(), 1);
    EXPECT_EQ(Terminarz().ListaTerminarza->ItemAs<TTerminarzItem>(0)->Co(), QStringLiteral("Zebranie"));
    EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'|').toStdString();
    // The second start must not leave data files beside the program either.
    EXPECT_EQ(QDir(program).entryList(QDir::Files), QStringList{});
}

// A truncated entries file keeps the entries read whole, is told with its emergency copy, and
// the next new note does not save over it (nor over the week's copy) unless the user says so.
TEST_F(TerminarzTest, TruncatedEntriesFileIsNeverSavedOverUnasked) {
    InicjujTerminarz();
    // The four texts have the same length, so the four entries take the same number of bytes,
    // which the cut below relies on.
    for (int i = 0; i < 4; ++i) add(rwNotatka, kDzien + i)->SetCo(QStringLiteral("Wpis %1").arg(i + 1));
    ZapiszTerminarz();
    clock.set(EncodeDate(2002, 1, 8));  // a new week: its copy holds the four entries
    ZapiszTerminarz();
    const QString weeksCopy = env->dataDir() + QStringLiteral("Kopia 28 Dane Terminarza.dat");
    const QByteArray good = readFile(Terminarz().PlikTerminarza);
    ASSERT_EQ(readFile(weeksCopy), good);
    ZwolnijTerminarz();
    const QString path = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
    // Cuts inside the second entry. Each entry takes 261 bytes and the file 6 + 4 * 261 + 1 =
    // 1051, so (1051 - 7) / 4 gives 261 again and 6 + 261 + 40 = 307 bytes remain: the head, the
    // first entry whole and 40 bytes of the next.
    const QByteArray cut = good.left(6 + (good.size() - 7) / 4 + 40);
    writeFile(path, cut);

    warnings.clear();
    InicjujTerminarz();
    ASSERT_EQ(Terminarz().ListaTerminarza->Count(), 1);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.shown[0].body.startsWith(QStringLiteral("plik: ") + path + QStringLiteral("\r\n")));
    // The head survives the cut and still promises four entries, which is how the message can give
    // both numbers.
    EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("odczytałem w całości 1 z 4 pozycji")));
    EXPECT_TRUE(warnings.shown[0].body.contains(QStringLiteral("awaryjna kopia zapasowa: ") + env->dataDir() +
                                                QStringLiteral("_akz_")));

    // A new note: the question is left alone, which is a no.
    warnings.clear();
    // A question that runs out of time must count as a refusal, because a yes would replace the
    // damaged file with a list of only two entries.
    warnings.answerTimeout();
    add(rwNotatka, kDzien)->SetCo(QStringLiteral("Nowy"));
    ZapiszTerminarz();
    EXPECT_TRUE(warnings.shown[0].destructive);
    EXPECT_TRUE(warnings.shown[0].header.contains(path));
    // Both older files keep their bytes: the cut file, and the week's copy that still has all four
    // entries.
    EXPECT_EQ(readFile(path), cut);
    EXPECT_EQ(readFile(weeksCopy), good);
    // The note is not lost: it waits in the list's private copy, which the message names.
    const QString kept = SaveLedger::instance().sessionCopy(path);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(readFile(kept).contains(QStringLiteral("Nowy").toLatin1()));
    // The first warning is the question about saving over the file, the second names the private
    // copy.
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.shown[1].body.contains(kept));
}

// A contact is a tQmvItem, the class the other documents use for a party, so loading it depends on
// RegisterQmvDmTypes from the fixture. The expected bytes come from the same storing code: this
// checks the way there and back, not the layout itself.
TEST_F(TerminarzTest, ContactsOfThePartyClassLoad) {
    tQmvGenericLIst kontakty;
    kontakty.SortedFlag = 0;
    auto* k = new tQmvItem;
    k->Dane.Nazwa = QStringLiteral("Jan Kowalski");
    k->Dane.ImieNazwisko = QStringLiteral("Jan Kowalski");
    k->Dane.Skrot = QStringLiteral("JanKowalski");
    k->Dane.Telefon = QStringLiteral("22 123 45 67");
    kontakty.Add(k);
    const QByteArray bytes = stored(kontakty);
    writeFile(env->dataDir() + QStringLiteral("Kontakty Terminarza.dat"), bytes);
    // An empty entries file keeps this start free of anything but the contacts.
    writeFile(env->dataDir() + QStringLiteral("Dane Terminarza.dat"), Hex("00 00 00 00 00 00 00"));
    InicjujTerminarz();
    ASSERT_TRUE(Terminarz().KontaktyTerminarza);
    ASSERT_EQ(Terminarz().KontaktyTerminarza->Count(), 1);
    const auto* read = Terminarz().KontaktyTerminarza->ItemAs<tQmvItem>(0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Dane.Telefon, QStringLiteral("22 123 45 67"));
    ZapiszTerminarz();
    EXPECT_EQ(readFile(env->dataDir() + QStringLiteral("Kontakty Terminarza.dat")), bytes);
    EXPECT_EQ(warnings.count(), 0);
}

// Replaces the cursor service with one that writes down each id it is given. Only the first and
// the last id are checked, so a save may change the cursor in between.
TEST_F(TerminarzTest, SaveShowsTheSaveCursorAndPutsTheDefaultBack) {
    struct Recorder : ICursorService {
        std::vector<int> ids;
        void setCursor(int id) override { ids.push_back(id); }
    } rec;
    ICursorService* old = SetCursorService(&rec);
    // The list and its path are set by hand, without InicjujTerminarz, so the cursor changes
    // recorded are those of the save alone.
    Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
    Terminarz().PlikTerminarza = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
    ZapiszTerminarz();
    // The recorder is a local of this test, so the former service has to be back before it goes
    // out of scope, and before an assertion can end the test early.
    SetCursorService(old);
    ASSERT_FALSE(rec.ids.empty());
    EXPECT_EQ(rec.ids.front(), crSAVE);
    EXPECT_EQ(rec.ids.back(), crDefault);
    EXPECT_TRUE(QFile::exists(Terminarz().PlikTerminarza));
}

// A new entry takes the kind it is given and the clock's time as Utworzono, while its own date
// stays 0 until it is set. The name tables are checked too, since a kind or a way of repeating is
// stored as a number and must keep its place in them: 2 is "kasa".
TEST_F(TerminarzTest, NewEntryTakesItsKindAndTheTimeOfCreation) {
    clock.set(EncodeDate(2002, 3, 4) + EncodeTime(10, 11, 12, 0));
    TTerminarzItem w(rwKasa);
    EXPECT_EQ(w.Rodzaj(), rwKasa);
    EXPECT_EQ(w.Utworzono(), clock.now());
    EXPECT_EQ(w.DataCzas(), 0.0);
    EXPECT_TRUE(w.Co().isEmpty());
    EXPECT_EQ(NazwyRodzajowWpisu[2], u"kasa");
    EXPECT_EQ(SposobyPowtarzania[0], u"jednorazowe");
    EXPECT_EQ(SposobyPowtarzania[9], u"w niedziele i święta");
    EXPECT_EQ(SposobyPowtarzania[13], u"co miesiąc");
}

// ---- order ----------------------------------------------------------------------------------

TEST_F(TerminarzTest, OrderIsDateThenKindThenCreation) {
    // The creation times run against the other keys on purpose: the note b is the newest of the
    // three, yet comes before the tasks at the same time, so the kind must count before creation.
    TTerminarzItem a(rwZadanie), b(rwNotatka), c(rwZadanie);
    for (auto* w : {&a, &b, &c}) w->SetDataCzas(kDzien + 0.5);
    a.SetUtworzono(10);
    b.SetUtworzono(20);
    c.SetUtworzono(5);
    EXPECT_EQ(PorownajWpisy(&b, &a), -1);  // a note before a task at the same time
    EXPECT_EQ(PorownajWpisy(&a, &b), 1);
    EXPECT_EQ(PorownajWpisy(&c, &a), -1);  // two tasks: the earlier created first
    EXPECT_EQ(PorownajWpisy(&a, &a), 0);
    // With nothing to compare against, the answer is 0, neither before nor after.
    EXPECT_EQ(PorownajWpisy(&a, nullptr), 0);
    // Now the date decides against the kind: the note is later than the task and falls behind it.
    b.SetDataCzas(kDzien + 0.6);
    EXPECT_EQ(PorownajWpisy(&a, &b), -1);

    tQmvGenericLIst list;
    // The entries are locals, so the list must not free them.
    list.SetOwnsItems(false);
    for (auto* w : {&b, &a, &c}) list.Add(w);
    list.Sort([](QmvPersistent* x, QmvPersistent* y) { return PorownajWpisy(x, y); });
    // c and a have the same date and kind and differ by creation, 5 before 10; b comes last by its
    // later date.
    EXPECT_EQ(list.Items(0), &c);
    EXPECT_EQ(list.Items(1), &a);
    EXPECT_EQ(list.Items(2), &b);
}

// ---- the day filter -------------------------------------------------------------------------

namespace {

// One row of the filter table: the filter and the names of the entries it should let through.
struct FilterCase {
    const char* name;
    TFiltrWpisow filter;
    std::set<std::string> expected;
};

// A filter with the given groups, for one day or, with data 0, for every day. The attributes come
// in opposite pairs and both halves are on, so they hold nothing back until a case switches one
// off.
TFiltrWpisow groups(bool notatki, bool zadania, bool zaplacona, bool wplywy, bool doZaplaty, TDateTime data) {
    TFiltrWpisow f;
    f.Notatki = notatki;
    f.Zadania = zadania;
    f.KasaZaplacona = zaplacona;
    f.Wplywy = wplywy;
    f.DoZaplaty = doZaplaty;
    f.Data = data;
    f.Wazne = f.NieWazne = f.Pilne = f.NiePilne = f.Zrobione = f.NieZrobione = true;
    return f;
}

// Takes the filter by value, so a case changes its own copy and can be written in one expression.
template <class F>
TFiltrWpisow with(TFiltrWpisow f, F change) {
    change(f);
    return f;
}

}  // namespace

// Runs a table of filters over one set of entries. An entry has to pass three things: the day, its
// group and a chosen half of each attribute pair. Cash is grouped by sign and by Zrobione: a
// negative amount is paid or still to pay, a positive one is income whether done or not.
TEST_F(TerminarzTest, DayFilterTable) {
    std::map<const QmvPersistent*, std::string> names;
    const auto entry = [&](const char* name, int32_t rodzaj, TDateTime when) {
        TTerminarzItem* w = add(rodzaj, when);
        // The filter gives back pointers, so names are looked up by address.
        names[w] = name;
        return w;
    };
    entry("note", rwNotatka, kDzien + 0.001);
    // The last millisecond of the day still belongs to it, and nextDay just after the following
    // midnight does not.
    entry("lateNote", rwNotatka, kDzien + EncodeTime(23, 59, 59, 999));
    entry("nextDay", rwNotatka, kDzien + 1 + 0.02);
    entry("important", rwZadanie, kDzien + 0.5)->SetWazne(true);
    entry("urgent", rwZadanie, kDzien + 0.5)->SetPilne(true);
    entry("doneTask", rwZadanie, kDzien + 0.5)->SetZrobione(true);
    TTerminarzItem* w = entry("paid", rwKasa, kDzien);
    w->SetKwota(-10000);
    w->SetZrobione(true);
    entry("due", rwKasa, kDzien)->SetKwota(-10000);
    entry("income", rwKasa, kDzien)->SetKwota(1);
    w = entry("incomeDone", rwKasa, kDzien);
    w->SetKwota(500000);
    w->SetZrobione(true);
    // An amount of 0 is neither income nor a payment, so no group takes it, even with every group
    // chosen.
    entry("zero", rwKasa, kDzien);
    // The kinds are 0, 1 and 2. Numbers outside that range on either side must be left out by
    // every filter without upsetting it.
    entry("oddKind", 3, kDzien);
    entry("badKind", -1, kDzien);

    const TDateTime d = kDzien + 0.75;  // the time of the filter's date does not count
    const std::vector<FilterCase> cases = {
        {"notes", groups(true, false, false, false, false, d), {"note", "lateNote"}},
        {"tasks", groups(false, true, false, false, false, d), {"important", "urgent", "doneTask"}},
        {"paid out", groups(false, false, true, false, false, d), {"paid"}},
        {"income done or not", groups(false, false, false, true, false, d), {"income", "incomeDone"}},
        {"still to pay", groups(false, false, false, false, true, d), {"due"}},
        {"every group every day",
         groups(true, true, true, true, true, 0),
         {"note", "lateNote", "nextDay", "important", "urgent", "doneTask", "paid", "due", "income", "incomeDone"}},
        {"next day", groups(true, true, true, true, true, kDzien + 1), {"nextDay"}},
        {"done only",
         with(groups(true, true, true, true, true, d), [](auto& f) { f.NieZrobione = false; }),
         {"doneTask", "paid", "incomeDone"}},
        {"important only",
         with(groups(true, true, true, true, true, d), [](auto& f) { f.NieWazne = false; }),
         {"important"}},
        {"not urgent",
         with(groups(false, true, false, false, false, d), [](auto& f) { f.Pilne = false; }),
         {"important", "doneTask"}},
        {"urgent and undone",
         with(groups(false, true, false, false, false, d),
              [](auto& f) {
                  // The conditions add up: only tasks both urgent and not done remain, so
                  // important and doneTask drop out.
                  f.NiePilne = false;
                  f.Zrobione = false;
              }),
         {"urgent"}},
        {"no attribute chosen",
         with(groups(true, true, true, true, true, d),
              [](auto& f) { f.Wazne = f.NieWazne = f.Pilne = f.NiePilne = f.Zrobione = f.NieZrobione = false; }),
         {}},
        {"no group chosen", groups(false, false, false, false, false, d), {}},
    };
    for (const FilterCase& c : cases) {
        // Each call must replace what the case before left in TempList, or names from earlier rows
        // would show up here.
        const int n = FiltrujWpisyDnia(c.filter);
        std::set<std::string> got;
        std::vector<int> order;
        for (int i = 0; i < TempList().Count(); ++i) {
            // An entry the table does not know gets an empty name, which then fails the
            // comparison.
            got.insert(names[TempList().Items(i)]);
            order.push_back(Terminarz().ListaTerminarza->IndexOf(TempList().Items(i)));
        }
        EXPECT_EQ(got, c.expected) << c.name;
        // The set hides an entry given twice, so the returned number is compared as well.
        EXPECT_EQ(n, int(c.expected.size())) << c.name;
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << c.name << ": list order kept";
    }
}

// Uses one entry for each of four groups, at positions 0 to 3: note, paid, income, to pay. Each
// flag alone must find exactly the entry at its position, so two flags mixed up would be noticed.
TEST_F(TerminarzTest, EachFilterFlagChoosesItsOwnGroup) {
    add(rwNotatka, kDzien);
    TTerminarzItem* w = add(rwKasa, kDzien);
    w->SetKwota(-1);
    w->SetZrobione(true);
    add(rwKasa, kDzien)->SetKwota(1);
    add(rwKasa, kDzien)->SetKwota(-1);
    // The day, the attributes all on, then what the case sets.
    const auto filtr = [](auto ustaw) {
        // The group flags are not touched here; the results of 1 below depend on their being off
        // in a new filter.
        TFiltrWpisow f;
        f.Data = kDzien;
        f.Wazne = f.NieWazne = f.Pilne = f.NiePilne = f.Zrobione = f.NieZrobione = true;
        ustaw(f);
        return f;
    };
    // Each group flag alone.
    EXPECT_EQ(FiltrujWpisyDnia(filtr([](auto& f) { f.Notatki = true; })), 1);
    EXPECT_EQ(TempList().Items(0), Terminarz().ListaTerminarza->Items(0));
    EXPECT_EQ(FiltrujWpisyDnia(filtr([](auto& f) { f.KasaZaplacona = true; })), 1);
    EXPECT_EQ(TempList().Items(0), Terminarz().ListaTerminarza->Items(1));
    EXPECT_EQ(FiltrujWpisyDnia(filtr([](auto& f) { f.Wplywy = true; })), 1);
    EXPECT_EQ(TempList().Items(0), Terminarz().ListaTerminarza->Items(2));
    EXPECT_EQ(FiltrujWpisyDnia(filtr([](auto& f) { f.DoZaplaty = true; })), 1);
    EXPECT_EQ(TempList().Items(0), Terminarz().ListaTerminarza->Items(3));
    // Undone only: the paid entry goes; not important only: all stay.
    const auto grupy = [](TFiltrWpisow& f) { f.Notatki = f.KasaZaplacona = f.Wplywy = f.DoZaplaty = true; };
    EXPECT_EQ(FiltrujWpisyDnia(filtr([&](auto& f) {
                  grupy(f);
                  // Only the paid entry is done, so three of the four remain.
                  f.Zrobione = false;
              })),
              3);
    EXPECT_EQ(FiltrujWpisyDnia(filtr([&](auto& f) {
                  grupy(f);
                  // None of the entries is important or urgent, so leaving just the opposite
                  // halves on takes nothing away.
                  f.Wazne = f.Pilne = false;
              })),
              4);
}

TEST_F(TerminarzTest, FilterOnNoListOrAnEmptyOne) {
    TTerminarzItem kept;
    // Something must already be in the scratch list, to tell "left alone" from "emptied".
    TempList().Add(&kept);
    EXPECT_EQ(FiltrujWpisyDnia(groups(true, true, true, true, true, 0)), 0);
    EXPECT_EQ(TempList().Count(), 1) << "nothing touched without a list";
    Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
    // With a list present, even an empty one, the scratch list is cleared first, so the borrowed
    // entry is gone from it.
    EXPECT_EQ(FiltrujWpisyDnia(groups(true, true, true, true, true, 0)), 0);
    EXPECT_EQ(TempList().Count(), 0);
    // The scratch list borrows: freeing the list later frees each entry once.
    add(rwNotatka, kDzien);
    EXPECT_EQ(FiltrujWpisyDnia(groups(true, true, true, true, true, 0)), 1);
    EXPECT_FALSE(TempList().OwnsItems());
    // Freeing the entries must also take them out of the scratch list, which would otherwise keep
    // pointers to freed memory.
    Terminarz().ListaTerminarza.reset();
    EXPECT_EQ(TempList().Count(), 0);
}

// A data folder that refuses writes from the first start: a new entry lives only in the
// program and its private copy. Closing says so; at the next start, the folder writable, the
// copy is offered once: Nie leaves the planner without the entry and is not asked again, Tak
// brings the entry back into "Dane Terminarza.dat".
TEST_F(TerminarzTest, AnEntryKeptAsideAtCloseIsOfferedAtTheNextStart) {
    const QString path = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
    const WritableAgain writable{env->dataDir()};
    // One whole run of the program in a folder that takes no writes: start, add an entry, close.
    // The folder is made writable again at the end, so that the next start can be checked under
    // normal conditions.
    const auto sessionInReadOnlyFolder = [&](const QString& co) {
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faReadOnly));
        InicjujTerminarz();
        auto wpis = std::make_unique<TTerminarzItem>(rwNotatka);
        wpis->SetDataCzas(kDzien);
        wpis->SetCo(co);
        // The planner takes the entry over here; wpis is empty afterwards.
        Terminarz().DodajWpis(std::move(wpis));
        // Warnings from the refused writes before this point do not matter; only what closing says
        // is counted.
        warnings.clear();
        SaveRefusedListsAtClose();
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_TRUE(warnings.shown[0].body.startsWith(QStringLiteral("plik: ") + path + QStringLiteral("\r\nkopia: ")));
        ZwolnijTerminarz();
        ASSERT_TRUE(qmvfs::setAttributes(env->dataDir(), qmvfs::faNormal));
    };
    const auto entries = [] {
        QStringList co;
        for (QmvPersistent* p : Terminarz().ListaTerminarza->Entries()) co << static_cast<TTerminarzItem*>(p)->Co();
        return co;
    };

    sessionInReadOnlyFolder(QStringLiteral("Pierwszy"));
    EXPECT_FALSE(QFileInfo::exists(path));
    warnings.clear();
    warnings.answerNo();
    InicjujTerminarz();
    ASSERT_EQ(warnings.count(), 1);
    // The question is marked destructive, like the one about saving over a damaged file, and says
    // that the file itself does not exist.
    EXPECT_TRUE(warnings.shown[0].destructive);
    EXPECT_TRUE(warnings.shown[0].body.startsWith(QStringLiteral("plik: ") + path + QStringLiteral(" (nie istnieje)")));
    EXPECT_EQ(entries(), QStringList());
    ZwolnijTerminarz();
    warnings.clear();
    // The warnings were cleared, so a count of 0 shows that the refused copy is not offered a
    // second time.
    InicjujTerminarz();
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(entries(), QStringList());
    ZwolnijTerminarz();

    sessionInReadOnlyFolder(QStringLiteral("Drugi"));
    warnings.clear();
    warnings.answerYes();
    InicjujTerminarz();
    ASSERT_EQ(warnings.count(), 1);
    // "Drugi" alone: the entry refused before must not come back along with this one.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Drugi")});
    ZwolnijTerminarz();
    warnings.clear();
    // No ZapiszTerminarz was called since the yes, so finding the entry again without a question
    // shows that accepting the copy already put it on disk.
    InicjujTerminarz();
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Drugi")});
}
