/*
 * Orders, filters and describes planner entries, and reads an entries file for programs that show
 * them. The functions work on the entries or list the caller passes in and do not reach for the
 * planner's own lists. WpisPasuje is the one test behind both WpisyPasujace and the owner's
 * FiltrujWpisyDnia, so the two agree on which entries a view gets. A description is made by
 * escaping the fields, laying them out by kind and then putting marks in front. The entry class
 * must be registered before a file with entries is read, because items are stored under their
 * class id.
 */
#include "scheduler/Terminarz_dm.h"

#include <QStringList>
#include <climits>
#include <cmath>

#include "base/DsystemFormat.h"
#include "base/DsystemText.h"
#include "base/QmvClock.h"
#include "base/QmvStream.h"
#include "base/SysFormat.h"

namespace zapamietak {

QMV_IMPLEMENT_CLASS(TTerminarzItem, tQmvGenericItem)

TTerminarzItem::TTerminarzItem(int32_t rodzaj) {
    SetRodzaj(rodzaj);
    // The creation moment is the last sort key, so entries with the same time and kind line up in
    // the order they were made.
    SetUtworzono(Now());
}

// ---- order ----------------------------------------------------------------------------------

namespace {

// Gives -1, 0 or 1 using only the less-than operator. A subtraction returned as int would lose
// parts of a day: a difference of 0.25, six hours, would become 0 and count as equal.
template <class T>
int compareValues(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int PorownajWpisy(const TTerminarzItem* a, const TTerminarzItem* b) {
    if (!a || !b) return 0;
    // The first key that differs decides. A zadanie (1) and a kasa (2) at the same moment give -1
    // from the second line, and Utworzono is not looked at.
    if (int c = compareValues(a->DataCzas(), b->DataCzas())) return c;
    if (int c = compareValues(a->Rodzaj(), b->Rodzaj())) return c;
    return compareValues(a->Utworzono(), b->Utworzono());
}

int PorownajWpisy(QmvPersistent* a, QmvPersistent* b) {
    // The casts pick the overload for entries; without them this function would call itself
    // without end. An item of another class becomes null there and compares as 0.
    return PorownajWpisy(dynamic_cast<const TTerminarzItem*>(a), dynamic_cast<const TTerminarzItem*>(b));
}

// ---- the day filter -------------------------------------------------------------------------

namespace {

// The kind alone selects the group, except for kasa, where the sign of the amount and Zrobione
// decide. An amount of -50 not done needs DoZaplaty, the same amount done needs KasaZaplacona. An
// amount of 0, or a kind outside the three, is in no group and never passes.
bool wGrupie(const TTerminarzItem& w, const TFiltrWpisow& f) {
    switch (w.Rodzaj()) {
    case rwNotatka:
        return f.Notatki;
    case rwZadanie:
        return f.Zadania;
    case rwKasa: {
        const int64_t kwota = w.Kwota();
        if (kwota > 0) return f.Wplywy;
        if (kwota < 0) return w.Zrobione() ? f.KasaZaplacona : f.DoZaplaty;
        return false;
    }
    default:
        return false;
    }
}

// Each attribute reads one of two switches, depending on the entry's state, and all three must be
// on. A default filter has them all off and so lets nothing through; to ignore an attribute, set
// both of its switches.
bool maCechy(const TTerminarzItem& w, const TFiltrWpisow& f) {
    return (w.Wazne() ? f.Wazne : f.NieWazne) && (w.Pilne() ? f.Pilne : f.NiePilne) &&
           (w.Zrobione() ? f.Zrobione : f.NieZrobione);
}

}  // namespace

bool WpisPasuje(const TTerminarzItem& wpis, const TFiltrWpisow& filtr) {
    // The whole part of a date is the day and the fraction is the time, so 45000.25 and 45000.75
    // fall on the same day, 45000.
    if (filtr.Data != 0 && std::trunc(wpis.DataCzas()) != std::trunc(filtr.Data)) return false;
    return wGrupie(wpis, filtr) && maCechy(wpis, filtr);
}

// Leaves TempList alone, unlike FiltrujWpisyDnia, so a later filter call does not change the
// result. The pointers hold as long as the list keeps its entries.
std::vector<TTerminarzItem*> WpisyPasujace(const tQmvGenericLIst& lista, const TFiltrWpisow& filtr) {
    std::vector<TTerminarzItem*> wynik;
    for (QmvPersistent* item : lista.Entries()) {
        auto* wpis = dynamic_cast<TTerminarzItem*>(item);
        if (wpis && WpisPasuje(*wpis, filtr)) wynik.push_back(wpis);
    }
    return wynik;
}

// ---- the description ------------------------------------------------------------------------

void OpisWpisuHtml(const TTerminarzItem* entry, int MaxLen, QString& S) {
    S.clear();
    if (!entry) return;
    const TTerminarzItem& w = *entry;
    const int max = MaxLen < 5 ? INT_MAX : MaxLen;
    // Shortened first, then made safe for markup.
    const QString kto = TekstZewnetrznyNaHtml(Skroc(max, w.Kto()));
    // Cutting after the escaping could split an entity in half and leave broken markup.
    const QString co = TekstZewnetrznyNaHtml(Skroc(max, w.Co()));
    const QString gdzie = TekstZewnetrznyNaHtml(Skroc(max, w.Gdzie()));

    // An empty field is left out with its separator.
    const auto zPrzecinkiem = [](std::initializer_list<QString> pola) {
        // The result starts with its separator: fields A and B give ", A, B". The zadanie line can
        // append that directly after the bold part, while the kasa line has to drop the first two
        // characters.
        QString s;
        for (const QString& p : pola)
            if (!p.isEmpty()) s += QStringLiteral(", ") + p;
        return s;
    };
    switch (w.Rodzaj()) {
    case rwNotatka:
        if (!w.Kto().isEmpty())
            S = Formatuj(u"<b>%s</b>   (%s)", {co, kto});
        else
            S = Formatuj(u"<b>%s</b>", {co});
        if (!w.Gdzie().isEmpty()) S += u' ' + TekstZewnetrznyNaHtml(w.Gdzie());
        break;
    case rwZadanie:
        S = QStringLiteral("<b>") + FormatDateTime(u"h:mm", w.DataCzas()) +
            (kto.isEmpty() ? QString() : QStringLiteral(": ") + kto) + QStringLiteral("</b>") + zPrzecinkiem({co, gdzie});
        // The duration is a fraction of a day, so it can be added to the start: 9:30 plus 0.0625
        // (an hour and a half) shows 11:00. The quoted part of the format is literal text. An end
        // after midnight shows its time without the day.
        if (w.CzasTrwania() > 0) S += FormatDateTime(u"\"   ...do \"h:mm", w.DataCzas() + w.CzasTrwania());
        break;
    case rwKasa: {
        const QString reszta = zPrzecinkiem({kto, co, gdzie});
        // The colon appears only when text follows the amount, and mid(2) removes the leading
        // comma and space that zPrzecinkiem wrote.
        S = QStringLiteral("<b>") + KwotaZl(w.Kwota()) + (reszta.isEmpty() ? QStringLiteral("</b>")
                                                                           : QStringLiteral(":</b> ") + reszta.mid(2));
        break;
    }
    default: {
        QStringList pola{TekstZewnetrznyNaHtml(w.Kto()), co, gdzie};
        // A null QString compares equal to an empty one, so this drops the empty fields and join()
        // leaves no stray dashes.
        pola.removeAll(QString());
        S = pola.join(QStringLiteral(" - "));
        break;
    }
    }

    if (!w.Wazne()) ZamienWszystko(QStringLiteral("<b>"), QStringLiteral("</b>"), S);

    // Marks are prepended, so the last one added stands first: repeat, then reminder, then urgent,
    // then the text. A done entry gets neither the urgent nor the reminder mark, but keeps the
    // repeat mark.
    if (w.Zrobione()) {
        S.prepend(u"<S>");
    } else {
        if (w.Pilne()) S.prepend(u"<IMG src=\"idx:2\"> ");
        if (w.Przypomnij()) S.prepend(u"<IMG src=\"idx:4\"> ");
    }
    if (w.Powtarzaj()) S.prepend(u"<IMG src=\"idx:3\"> ");
}

QString OpisWpisuHtml(const TTerminarzItem& entry, int MaxLen) {
    QString s;
    OpisWpisuHtml(&entry, MaxLen, s);
    return s;
}

// ---- classes ------------------------------------------------------------------------------

void RegisterTerminarzTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::TTerminarzItem);
    // The class is compared as well as the id, so only a registration of this very class ends the
    // call early.
    if (done && done->ClassRef == &TTerminarzItem::StaticClass()) return;
    RegisterType<TTerminarzItem>(qmvid::TTerminarzItem);
}

std::unique_ptr<tQmvGenericLIst> WczytajWpisyDoOdczytu(const QString& plik) {
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    RegisterTerminarzTypes();
    // Registration has to be finished before Load meets the first class id. If the file cannot be
    // read or is damaged, the exception leaves through here and the unique_ptr frees a half-filled
    // list.
    tQmvStream strumien;
    strumien.LoadFromFile(plik);
    std::unique_ptr<tQmvGenericLIst> lista(new tQmvGenericLIst(QmvBlank));
    lista->Load(strumien);
    return lista;
}

}  // namespace zapamietak
