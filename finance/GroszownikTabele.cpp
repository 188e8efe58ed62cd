// The fixed tables of the finance records: account kinds, payment means, categories with their
// descriptions, internet-banking services and the bank pictures of account numbers.
#include "base/DsystemText.h"
#include "base/QmvRegistry.h"
#include "finance/qmv_dm_Groszownik.h"

namespace groszownik {

const QStringView NazwyRodzajowKont[RodzajeKontCount] = {
    u"rachunek bankowy", u"karta charge",        u"karta kredytowa",     u"kredyt",
    u"lokata",           u"budżet lub gotówka",  u"mała firma",          u"akcje lub obligacje",
    u"program lojalnościowy",
};

QString NazwaRodzajuKonta(int rodzaj) {
    return rodzaj >= 0 && rodzaj < RodzajeKontCount ? NazwyRodzajowKont[rodzaj].toString() : QString();
}

const QStringView NarzedziaPlatnosci[NarzedziaPlatnosciCount] = {u"gotówka", u"karta", u"bankomat",
                                                                  u"czek",    u"przelew", u"inne"};

const QStringView Kategorie[KategorieCount] = {
    u"",
    u"[Transfery]",
    u"- WYDATKI -",
    // 3..45
    u"Alimenty",
    u"Alkohol",
    u"Biurowe",
    u"Czynsz",
    u"Darowizny, prezenty, łapówki",
    u"Energia elektryczna",
    u"Gaz",
    u"Jedzenie na mieście",
    u"Jedzenie na telefon",
    u"Kosmetyki",
    u"Koszty działalności gospodarczej",
    u"Knajpy",
    u"Leczenie - Lekarze i usługi medyczne",
    u"Leczenie- Leki",
    u"Nauka, czesne, kursy, szkolenia",
    u"Odsetki zapłacone",
    u"Opieka nad dzieckiem",
    u"Opłaty pocztowe",
    u"Opłaty i prowizje bankowe",
    u"Papierosy",
    u"Pracownicy - wynagrodzenia",
    u"Podatek dochodowy",
    u"Podatek VAT",
    u"Podatki - Inne",
    u"Pożyczki udzielone",
    u"Prasa, książki",
    u"Raty kredytu, leasingu, pożyczek",
    u"Mieszkanie - zakup, remont i wyposażenie",
    u"Rozrywka",
    u"Samochód - Paliwo, remonty, eksploatacja",
    u"Składki ZUS",
    u"Swiadczenia",
    u"Taksówki",
    u"Telefon, internet, komórka",
    u"Transport, bilety",
    u"Ubezpieczenie - Mieszkaniowe i inne",
    u"Ubezpieczenie - Samochodowe",
    u"Ubezpieczenie - Na życie",
    u"Ubezpieczenie - III filar i emerytalne",
    u"Ubrania i obuwie",
    u"Używki",
    u"Wypłaty gotówkowe",
    u"Zywność",
    // 46..55
    u" Własna kategoria wydatków 1",
    u" Własna kategoria wydatków 2",
    u" Własna kategoria wydatków 3",
    u" Własna kategoria wydatków 4",
    u" Własna kategoria wydatków 5",
    u" Własna kategoria wydatków 6",
    u" Własna kategoria wydatków 7",
    u" Własna kategoria wydatków 8",
    u" Własna kategoria wydatków 9",
    u" Własna kategoria wydatków 10",
    u"- WPŁYWY - ",
    // 57..70
    u"Alimenty otrzymane",
    u"Darowizny i upominki otrzymane",
    u"Dywidendy",
    u"Honoraria",
    u"Inne wplywy",
    u"Kredyty otrzymane",
    u"Odsetki otrzymane",
    u"Pensja i inne wynagrodzenia",
    u"Pożyczki oddane",
    u"Renty i emerytury",
    u"Wpłaty gotówkowe",
    u"Wpływy z działalności gospodarczej",
    u"Zasiłki",
    u"Zwrot podatku",
    // 71..80
    u" Własna kategoria wpływów 1",
    u" Własna kategoria wpływów 2",
    u" Własna kategoria wpływów 3",
    u" Własna kategoria wpływów 4",
    u" Własna kategoria wpływów 5",
    u" Własna kategoria wpływów 6",
    u" Własna kategoria wpływów 7",
    u" Własna kategoria wpływów 8",
    u" Własna kategoria wpływów 9",
    u" Własna kategoria wpływów 10",
};

const QStringView OpisyKategorii[KategorieCount] = {
    u"",
    u"przeniesienia pieniędzy między własnymi rachunkami",
    u"wszystkie wydatki",
    u"świadczenia alimentacyjne płacone na rzecz innych osób",
    u"piwo, wino, wódka i inne napoje alkoholowe",
    u"artykuły biurowe, papier, materiały do drukarki",
    u"czynsz i opłaty za mieszkanie",
    u"darowizny, prezenty i datki",
    u"rachunki za prąd",
    u"rachunki za gaz",
    u"restauracje, bary, stołówki",
    u"jedzenie zamawiane z dowozem",
    u"kosmetyki i środki higieny",
    u"wydatki związane z prowadzoną działalnością",
    u"kawiarnie, puby i kluby",
    u"wizyty lekarskie, badania, zabiegi",
    u"lekarstwa i środki medyczne",
    u"opłaty za naukę, kursy i szkolenia",
    u"odsetki od kredytów i pożyczek",
    u"żłobek, przedszkole, opiekunka",
    u"znaczki, listy, paczki",
    u"opłaty i prowizje pobierane przez banki",
    u"papierosy i tytoń",
    u"wynagrodzenia wypłacane pracownikom",
    u"zaliczki i dopłaty podatku dochodowego",
    u"podatek od towarów i usług",
    u"pozostałe podatki i opłaty urzędowe",
    u"pieniądze pożyczone innym",
    u"gazety, czasopisma, książki",
    u"raty kredytów, leasingu i pożyczek",
    u"zakup, remont i wyposażenie mieszkania",
    u"kino, teatr, koncerty, hobby",
    u"paliwo, naprawy i utrzymanie samochodu",
    u"składki na ubezpieczenia społeczne",
    u"świadczenia na rzecz innych",
    u"przejazdy taksówkami",
    u"rachunki telefoniczne, internet, telefon komórkowy",
    u"bilety komunikacji, przejazdy",
    u"ubezpieczenie mieszkania i majątku",
    u"ubezpieczenie samochodu",
    u"ubezpieczenie na życie",
    u"oszczędzanie na emeryturę",
    u"odzież i obuwie",
    u"kawa, herbata, słodycze i inne przyjemności",
    u"gotówka pobrana z rachunku",
    u"wszelkie produkty żywnościowe",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wydatki w kategorii nazwanej przez Ciebie",
    u"wszystkie wpływy",
    u"świadczenia alimentacyjne otrzymane",
    u"darowizny, upominki i spadki otrzymane",
    u"dywidendy z akcji i udziałów",
    u"honoraria za umowy o dzieło i zlecenia",
    u"wpływy, które nie pasują do innych kategorii",
    u"kredyty i pożyczki otrzymane",
    u"odsetki od lokat i rachunków",
    u"wynagrodzenie za pracę, premie",
    u"zwroty pieniędzy pożyczonych innym",
    u"renty i emerytury",
    u"gotówka wpłacona na rachunek",
    u"przychody z prowadzonej działalności",
    u"zasiłki i zapomogi",
    u"zwroty podatków",
    u"wpływy w kategorii nazwanej przez Ciebie",
    u"wpływy w kategorii nazwanej przez Ciebie",
    u"wpływy w kategorii nazwanej przez Ciebie",
    u"wpływy w kategorii nazwanej przez Ciebie",
    u"wpływy w kategorii nazwanej przez Ciebie",
    u"wpływy w kategorii nazwanej przez Ciebie",
    u"wpływy w kategorii nazwanej przez Ciebie",
    u"wpływy w kategorii nazwanej przez Ciebie",
    u"wpływy w kategorii nazwanej przez Ciebie",
    u"wpływy w kategorii nazwanej przez Ciebie",
};

bool KategoriaWGrupie(int k, int g) {
    if (k == g) return true;
    if (g == KategoriaWydatki) return k > KategoriaWydatki && k < KategoriaWplywy;
    if (g == KategoriaWplywy) return k > KategoriaWplywy && k < KategorieCount;
    return false;
}

QString SerwisInternetowy(int i) {
    if (i <= 0 || i >= SerwisyInternetoweCount) return QStringLiteral("konto nie powiązane z internetem");
    const QString adres =
        ReadSettingString(QStringLiteral("Groszownik"), QStringLiteral("SerwisInternetowy%1").arg(i), QString());
    const QString domyslny = QStringLiteral("https://bank%1.example.pl/").arg(i);
    return Formatuj(u"<a href=\"%s\">serwis internetowy banku nr %d</a>", {TekstZewnetrznyNaHtml(adres.isEmpty() ? domyslny : adres), i});
}

int ObrazekBanku(const QString& Number, int Kind) {
    const qsizetype dash = Number.indexOf(u'-');
    const QString pierwsza = dash < 0 ? Number : Number.left(dash);
    int64_t v = 0;
    if (pierwsza.size() == 8) {
        bool cyfry = true;
        for (QChar c : pierwsza) cyfry = cyfry && c >= u'0' && c <= u'9';
        if (cyfry) v = pierwsza.toLongLong();
    }
    if (v == 10300019) return 9;
    if ((Kind == rkKartaCharge || Kind == rkKartaKredytowa) && !Number.isEmpty()) {
        if (Number.front() == u'4') return 14;
        if (Number.front() == u'5') return 15;
        if (Number.front() == u'6') return 16;
    }
    switch (v / 100000) {
    case 102:
        return 11;
    case 105:
        return 12;
    case 106:
        return 17;
    case 107:
    case 108:
    case 110:
    case 124:
        return 10;
    case 109:
        return 13;
    case 194:
        return 18;
    default:
        return Kind;
    }
}

}  // namespace groszownik
