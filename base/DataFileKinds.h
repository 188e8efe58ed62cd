#pragma once
// The 41 kinds of data file, their names (also the registry value of each file's path) and
// default file names, and the locator that finds a kind's file.
#include <QString>
#include <cstdint>

enum TDataFileKind : uint8_t {
    tts_Brak = 0,
    tts_Dziennik_Wypelniaka = 1,
    tts_Kontrahenci = 2,
    tts_Uzytkownicy = 3,
    tts_RaportKasowy = 4,
    tts_Faktury = 5,
    tts_Towary = 6,
    tts_Dziennik_Kosztomierza = 7,
    tts_Konta_Pocztowe = 8,
    tts_Kody_Pocztowe = 9,
    tts_Aplikacje_Internetowe = 10,
    tts_Groszownik = 11,
    tts_Urzedy_Skarbowe = 12,
    tts_Groszownik_typowe_konta = 13,
    tts_Groszownik_Stali_Kontrahenci = 14,
    tts_Groszownik_Sklepy = 15,
    tts_Groszownik_Bankomaty = 16,
    tts_Tytuly_Platnosci_Wypelniaka = 17,
    tts_Tytuly_Platnosci_Podatkow = 18,
    tts_Groszownik_TYtulyAsystenta = 19,
    tts_Groszownik_Zakupy = 20,
    tts_Plan_Wypelniaka = 21,
    tts_Baza_Bankow = 22,
    tts_Dane_Terminarza = 23,
    tts_Kontakty_Terminarza = 24,
    tts_Prasowka_Terminarza = 25,
    tts_Komunikacja = 26,
    tts_Wzorce = 27,
    tts_Zamowienia = 28,
    ttsPlodyRolne = 29,
    ttsFakturyRR = 30,
    ttsUstawieniaKosztomierza = 31,
    ttsStaryDialupItem = 32,
    ttsGroszownikSzybkiStart = 33,
    ttsKursyWalut = 34,
    ttsLimityGW = 35,
    tts_Banki = 36,
    tts_UrzedySkarbowe_Nowe = 37,
    tts_TaryfyInternetowe = 38,
    tts_Nowy_DialupItems = 39,
    tts_WZtki = 40,
};

inline constexpr int DataFileKindCount = 41;

// Kinds that hold reference data shipped with the programs: never offered for creation.
inline constexpr TDataFileKind ReferenceDataKinds[] = {tts_Brak, tts_Kody_Pocztowe, tts_Baza_Bankow, tts_Banki,
                                                       tts_UrzedySkarbowe_Nowe};
bool IsReferenceDataKind(TDataFileKind kind);

inline constexpr const char16_t* const DataFileKindNames[DataFileKindCount] = {
    u"tts_Brak",
    u"tts_Dziennik_Wypelniaka",
    u"tts_Kontrahenci",
    u"tts_Uzytkownicy",
    u"tts_RaportKasowy",
    u"tts_Faktury",
    u"tts_Towary",
    u"tts_Dziennik_Kosztomierza",
    u"tts_Konta_Pocztowe",
    u"tts_Kody_Pocztowe",
    u"tts_Aplikacje_Internetowe",
    u"tts_Groszownik",
    u"tts_Urzedy_Skarbowe",
    u"tts_Groszownik_typowe_konta",
    u"tts_Groszownik_Stali_Kontrahenci",
    u"tts_Groszownik_Sklepy",
    u"tts_Groszownik_Bankomaty",
    u"tts_Tytuly_Platnosci_Wypelniaka",
    u"tts_Tytuly_Platnosci_Podatkow",
    u"tts_Groszownik_TYtulyAsystenta",
    u"tts_Groszownik_Zakupy",
    u"tts_Plan_Wypelniaka",
    u"tts_Baza_Bankow",
    u"tts_Dane_Terminarza",
    u"tts_Kontakty_Terminarza",
    u"tts_Prasowka_Terminarza",
    u"tts_Komunikacja",
    u"tts_Wzorce",
    u"tts_Zamowienia",
    u"ttsPlodyRolne",
    u"ttsFakturyRR",
    u"ttsUstawieniaKosztomierza",
    u"ttsStaryDialupItem",
    u"ttsGroszownikSzybkiStart",
    u"ttsKursyWalut",
    u"ttsLimityGW",
    u"tts_Banki",
    u"tts_UrzedySkarbowe_Nowe",
    u"tts_TaryfyInternetowe",
    u"tts_Nowy_DialupItems",
    u"tts_WZtki",
};
inline constexpr const char16_t* const DataFileDefaultNames[DataFileKindCount] = {
    u"ttsBrak.dat",
    u"Dziennik Wypelniaka.dat",
    u"Kontrahenci.dat",
    u"Użytkownicy.dat",
    u"Raport kasowy.dat",
    u"Faktury.dat",
    u"Towary.dat",
    u"Raporty Kosztomierza.dat",
    u"Konta pocztowe.dat",
    u"Kody.dat",
    u"Aplikacje Internetowe.dat",
    u"Domowa Kasa.gw",
    u"urzedy.dat",
    u"typowe.dat",
    u"StaliKontrahenci.dat",
    u"sklepy.dat",
    u"bankomaty.dat",
    u"Tytuły płatności.dat",
    u"Tytuły płatności podatków.dat",
    u"Tytuły Asystenta Groszownika.dat",
    u"zakupy.dat",
    u"Plan Wypelniaka.dat",
    u"banki98.dat",
    u"Dane Terminarza.dat",
    u"Kontakty Terminarza.dat",
    u"Prasówka Terminarza.dat",
    u"Komunikacja.dat",
    u"Wzorce.dat",
    u"zamowienia.dat",
    u"PlodyRolne.dat",
    u"FakturyRR.dat",
    u"Ustawienia Kosztomierza.dat",
    u"Połączenia Kosztomierza.dat",
    u"Groszownik SzybkiStart.dat",
    u"Kursy walut.dat",
    u"Limity GW.dat",
    u"banki.dat",
    u"skarbowe.dat",
    u"Taryfy Internetowe.dat",
    u"Połączenia Dial-Up.dat",
    u"WuZetki.dat",
};

QString DataFileKindName(TDataFileKind kind);
QString DataFileDefaultName(TDataFileKind kind);

// The default data folder, with a trailing "/": the folder QMV_DATA_DIR names; else the
// program's folder when the installer put the program there (it records its target folder in
// HKCU "Software\QMV", value "Czcionki") and that folder is writable, but the documents
// folder when the program's folder is the user's desktop folder (compared without regard to
// letter case); else $XDG_DATA_HOME/QMV. A folder the program merely runs from (a build
// folder) is never the data folder.
QString DefaultDataDir();
// Whether the installer recorded the program's own folder as its target.
bool ProgramFolderInstalled();

// Whether the path of a kind's file is remembered in "Software\QMV\ścieżki" (never with
// QMV_DATA_DIR, which neither reads nor writes the remembered paths).
bool DataFilePathRemembered(TDataFileKind kind);

// The path to use for a kind's file; fileName is the caller's suggestion. With QMV_DATA_DIR:
// the kind's default name in that folder, nothing searched, asked or remembered. Otherwise,
// in this order: the path remembered in the local machine's "Software\QMV\ścieżki" under the
// kind's name (its folder replaced by the default data folder when that folder is gone);
// else a file of the kind's default name in the current folder, the default data folder,
// documents, the maker's folder, the program's folder and its parent, or a direct sub-folder
// of one of them, taken after the user agrees ("qmvregZnalazlemPlikGdzieIndziej" skips the
// question); else the default data folder with the default name. The result is remembered
// when its file exists, or when the user answered the question (and its folder exists): a
// file never met is not. Names are matched without regard to letter case.
QString LocateDataFile(TDataFileKind kind, const QString& fileName);
// Remembers a kind's path (not with QMV_DATA_DIR).
void RememberDataFilePath(TDataFileKind kind, const QString& path);
