#include "base/DataFileKinds.h"

#include "platform/QmvPaths.h"

const char16_t* const DataFileKindNames[DataFileKindCount] = {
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

const char16_t* const DataFileDefaultNames[DataFileKindCount] = {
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

bool IsReferenceDataKind(TDataFileKind kind) {
    switch (kind) {
        case tts_Brak:
        case tts_Kody_Pocztowe:
        case tts_Baza_Bankow:
        case tts_Banki:
        case tts_UrzedySkarbowe_Nowe:
            return true;
        default:
            return false;
    }
}

QString DataFileKindName(TDataFileKind kind) {
    return kind < DataFileKindCount ? QString::fromUtf16(DataFileKindNames[kind]) : QString();
}

QString DataFileDefaultName(TDataFileKind kind) {
    return kind < DataFileKindCount ? QString::fromUtf16(DataFileDefaultNames[kind]) : QString();
}

QString DefaultDataDir() { return qmvpaths::dataDir(); }

// First form: the default folder and name. The locator's search, question and path registry
// come with the settings store.
QString LocateDataFile(TDataFileKind kind, const QString& fileName) {
    Q_UNUSED(fileName);
    return DefaultDataDir() + DataFileDefaultName(kind);
}
