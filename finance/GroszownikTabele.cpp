// The fixed tables of the finance records: account kinds (the payment means and the categories
// are in finance/GroszownikTabele.h), internet-banking services and the bank pictures of
// account numbers.
#include "base/DsystemText.h"
#include "base/QmvRegistry.h"
#include "finance/qmv_dm_Groszownik.h"

namespace groszownik {

namespace {

// Indexed by the account kind, so the order is part of the data: a name moved here would relabel
// stored accounts. The letters drawn by obrazek() follow the same nine kinds.
constexpr QStringView NazwyRodzajowKont[RodzajeKontCount] = {
    u"rachunek bankowy", u"karta charge",        u"karta kredytowa",     u"kredyt",
    u"lokata",           u"budżet lub gotówka",  u"mała firma",          u"akcje lub obligacje",
    u"program lojalnościowy",
};

}  // namespace

// An unknown kind gives an empty text rather than a read past the table.
QString NazwaRodzajuKonta(int rodzaj) {
    return rodzaj >= 0 && rodzaj < RodzajeKontCount ? NazwyRodzajowKont[rodzaj].toString() : QString();
}

bool KategoriaWGrupie(int k, int g) {
    if (k == g) return true;
    // A group takes in the numbers between its own and the next group's, so a new category must be
    // numbered inside the range of its group. A plain category as g matches just itself.
    if (g == KategoriaWydatki) return k > KategoriaWydatki && k < KategoriaWplywy;
    if (g == KategoriaWplywy) return k > KategoriaWplywy && k < KategorieCount;
    return false;
}

QString SerwisInternetowy(int i) {
    // 0 means no service, as does a number past the table. The other result is ready HTML, so a
    // caller must not escape it again.
    if (i <= 0 || i >= SerwisyInternetoweCount) return QStringLiteral("konto nie powiązane z internetem");
    const QString adres =
        ReadSettingString(QStringLiteral("Groszownik"), QStringLiteral("SerwisInternetowy%1").arg(i), QString());
    const QString domyslny = QStringLiteral("https://bank%1.example.pl/").arg(i);
    return Formatuj(u"<a href=\"%s\">serwis internetowy banku nr %d</a>", {TekstZewnetrznyNaHtml(adres.isEmpty() ? domyslny : adres), i});
}

// A leading part counts as a bank number when it has exactly 8 digits: 10512345-1 gives v =
// 10512345, then 105, then picture 12. Otherwise v stays 0 and the result is Kind, unless a card's
// first digit decides.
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
