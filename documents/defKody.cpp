/*
 * Loads the postal-code list at start-up and finds the entry that holds a given code. InicjujKody
 * registers the stream classes before reading the file, and ZnajdzKod builds a hash index when it
 * is first needed. The index holds plain pointers into g_kody, so it must be rebuilt before use
 * whenever the list is replaced.
 */
#include "documents/defKody.h"

#include "base/QmvList.h"

namespace dokumenty {

QMV_IMPLEMENT_CLASS(TKodItem, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TKodPocztowy, tQmvObject)

namespace {

std::unique_ptr<tQmvGenericLIst> g_kody;
QString g_plikKodow;
TIndeksKodow g_indeks;
int g_indeksDla = -1;  // the list's length when the index was made

bool cyfra(QChar c) { return c >= u'0' && c <= u'9'; }

// Entries of other types, and null ones, match neither cast and are skipped.
template <class F>
void kazdyTekst(QmvPersistent* p, F&& f) {
    if (auto* k = dynamic_cast<TKodPocztowy*>(p)) {
        for (const QString& t : k->Teksty) f(t);
    } else if (auto* g = dynamic_cast<tQmvGenericItem*>(p)) {
        for (int i = 0; i < g->Texts.size(); ++i) f(g->Texts.tekst(i));
    }
}

}  // namespace

// The order of reading is the file format and has to match Store.
void TKodPocztowy::Load(tQmvStream& S) {
    for (QString& t : Teksty) t = S.ReadStr();
    S.Read(Blok, sizeof Blok);
}

void TKodPocztowy::Store(tQmvStream& S) {
    for (const QString& t : Teksty) S.WriteStr(t);
    S.Write(Blok, sizeof Blok);
}

bool JestKodemPocztowym(const QString& text) {
    return text.size() == 6 && cyfra(text[0]) && cyfra(text[1]) && text[2] == u'-' && cyfra(text[3]) &&
           cyfra(text[4]) && cyfra(text[5]);
}

void TIndeksKodow::Zbuduj(const tQmvList& lista) {
    m_kody.clear();
    m_kody.reserve(lista.Count());
    for (QmvPersistent* p : lista.Entries())
        kazdyTekst(p, [&](const QString& t) {
            // A code already present is kept, so the first entry in list order wins.
            if (JestKodemPocztowym(t) && !m_kody.contains(t)) m_kody.insert(t, p);
        });
}

QmvPersistent* TIndeksKodow::Znajdz(const QString& kod) const { return m_kody.value(kod, nullptr); }

tQmvGenericLIst* ListaKodow() { return g_kody.get(); }

QString PlikKodow() { return g_plikKodow; }

QmvPersistent* ZnajdzKod(const QString& kod) {
    if (!g_kody || !JestKodemPocztowym(kod)) return nullptr;
    // A length of -1 never equals a count, which forces a build after loading.
    if (g_indeksDla != g_kody->Count()) {
        g_indeks.Zbuduj(*g_kody);
        g_indeksDla = g_kody->Count();
    }
    return g_indeks.Znajdz(kod);
}

void RegisterDefKodyTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::TKodPocztowy);
    // TKodPocztowy is registered last, so finding it means TKodItem is registered as well.
    if (done && done->ClassRef == &TKodPocztowy::StaticClass()) return;
    RegisterType<TKodItem>(qmvid::TKodItem);
    RegisterType<TKodPocztowy>(qmvid::TKodPocztowy);
}

void InicjujKody(const std::function<void(const QString&)>& splashText) {
    const auto status = [&](QStringView text) {
        if (splashText) splashText(text.toString());
    };
    status(TekstRejestrujeBazyKodow);
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    RegisterDefKodyTypes();
    status(TekstOdczytujeKody);
    g_plikKodow = QStringLiteral("Kody.dat");
    g_kody = CreateFromFile<tQmvGenericLIst>(tts_Kody_Pocztowe, g_plikKodow);
    // The old list is gone by now; this keeps the index from serving pointers into it.
    g_indeksDla = -1;
}

void ZwolnijKody() {
    g_kody.reset();
    g_plikKodow.clear();
    g_indeks = TIndeksKodow();
    g_indeksDla = -1;
}

}  // namespace dokumenty
