/*
 * Holds the state of the link parameters pages and carries out their buttons. Wczytaj fills the
 * fields from the dial-up item, the dialer and the registry; WczytajLaczenie does so for the
 * connection page alone, so that a button there can refresh it without losing the choices on the
 * tariff page. The chosen tariff is an index into Taryfy, and the methods that change it finish in
 * odswiezTaryfe, which brings the descriptions and package flags into line. The dialer works on
 * its Entry, so that is set before it is asked anything. Without an item, the methods that need
 * one return early.
 */
#include "costmeter/ParametryLacza.h"

#include <algorithm>

#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/QmvEndpoints.h"
#include "base/QmvError.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "costmeter/DialUp.h"
#include "costmeter/DialupItems.h"
#include "costmeter/KosztomierzLog.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/mjras.h"
#include "platform/RasBackend.h"

namespace kosztomierz {

namespace {

const QString kEnableAutodial = QStringLiteral("EnableAutodial");
const QString kEnableAutodisconnect = QStringLiteral("EnableAutodisconnect");
const QString kEnableExitDisconnect = QStringLiteral("EnableExitDisconnect");

// Overwrites the characters of a secret before it is let go.
void wymaz(QString& s) {
    // The fill has to come first: clear alone would let the buffer go with the text still in it.
    s.fill(QChar(0));
    s.clear();
}

}  // namespace

QString NieDajeSieUstawicHasla() {
    return QStringLiteral("Niestety, nie daje się ustawić hasła.Zerknij na ") + AdresWWWProducenta +
           QStringLiteral(" i poczytaj o tym więcej w dziale porad technicznych.");
}

QString KluczProfiluPolaczenia(const QString& Nazwa) {
    // A backslash separates registry keys, so a name holding one would point at a different key.
    // Callers take the empty result as "no profile" and must test for it.
    if (Nazwa.isEmpty() || Nazwa.contains(u'\\')) return {};
    return QStringLiteral("RemoteAccess\\Profile\\") + Nazwa;
}

QString OpisRyczaltuPodstawowego(const TTaryfaInternetowa& Taryfa) {
    return Formatuj(u"%s za %d min.", {KwotaZl(Taryfa.RyczaltStandardowyCena()), Taryfa.RyczaltStandardowyMinut()});
}

QString OpisRyczaltuSpecjalnego(const TTaryfaInternetowa& Taryfa) {
    return Formatuj(u"%s za %d min. %s", {KwotaZl(Taryfa.RyczaltSpecjalnyCena()), Taryfa.RyczaltSpecjalnyMinut(),
                                          PrzedzialGodzin(Taryfa.RyczaltSpecjalnyOd(), Taryfa.RyczaltSpecjalnyDo())});
}

TParametryLacza::TParametryLacza(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend)
    : m_item(Item), m_dialUp(std::make_unique<TDialUp>(nullptr, std::move(backend))) {
    m_dialUp->DialMode = dmAsync;
    m_dialUp->SetLanguage(ralgPolish);
    // Asked once, when the object is made; the hint is filled only if the backend cannot store
    // dial parameters.
    MoznaUstawicHaslo = m_dialUp->Backend().canSetDialParams();
    if (!MoznaUstawicHaslo) UwagaOHasle = kHasloTylkoAdministrator;
}

// Defined here because deleting m_dialUp needs the complete TDialUp type.
TParametryLacza::~TParametryLacza() = default;

QString TParametryLacza::nazwaWpisu() const { return m_item ? m_item->Nazwa() : QString(); }

// ---- the tariff page

TTaryfaInternetowa* TParametryLacza::Taryfa() const {
    // An index of -1 means that no tariff is chosen, and callers must expect null.
    if (WybranaTaryfa < 0 || WybranaTaryfa >= int(Taryfy.size())) return nullptr;
    return Taryfy[size_t(WybranaTaryfa)];
}

void TParametryLacza::WypelnijTaryfy() {
    // The tariff chosen so far is read only while the list still holds it: the tariff windows
    // may have deleted it.
    if (const TTaryfaInternetowa* t = Taryfa(); t && ListaTaryf) {
        for (int i = 0; i < ListaTaryf->Count(); ++i) {
            if (ListaTaryf->Items(i) != t) continue;
            m_zapamietana = t;
            m_nazwaZapamietanej = t->Nazwa();
            break;
        }
    }
    // The old choice has to be remembered before this point, because Taryfa() looks it up in the
    // list being emptied.
    Taryfy.clear();
    LinieTaryf.clear();
    WybranaTaryfa = -1;
    if (ListaTaryf) {
        for (int i = 0; i < ListaTaryf->Count(); ++i) {
            auto* t = dynamic_cast<TTaryfaInternetowa*>(ListaTaryf->Items(i));
            // Other kinds of tariff are skipped, so an index here can differ from the one in
            // ListaTaryf. Taryfy and LinieTaryf grow together and share their indexes.
            if (!t) continue;
            Taryfy.push_back(t);
            LinieTaryf << OpisTaryfy(*t, false);
        }
    }
    // The tariff chosen before, when the tariff windows left it in the list (the same object
    // under the same name: a deleted tariff's memory may hold a new one).
    for (size_t i = 0; i < Taryfy.size(); ++i)
        if (Taryfy[i] == m_zapamietana && Taryfy[i]->Nazwa() == m_nazwaZapamietanej) WybranaTaryfa = int(i);
    odswiezTaryfe();
}

void TParametryLacza::WybierzTaryfe(int index) {
    // An index out of range clears the choice. The remembered tariff is kept even then, so a later
    // WypelnijTaryfy can choose it again.
    WybranaTaryfa = index >= 0 && index < int(Taryfy.size()) ? index : -1;
    if (const TTaryfaInternetowa* t = Taryfa()) {
        m_zapamietana = t;
        m_nazwaZapamietanej = t->Nazwa();
    }
    odswiezTaryfe();
}

void TParametryLacza::WybierzTaryfe(const TTaryfaInternetowa* taryfa) {
    // The pointer is only compared, not followed; null or a tariff outside the list ends as -1.
    const auto it = std::find(Taryfy.begin(), Taryfy.end(), taryfa);
    WybierzTaryfe(taryfa && it != Taryfy.end() ? int(it - Taryfy.begin()) : -1);
}

void TParametryLacza::odswiezTaryfe() {
    const TTaryfaInternetowa* t = Taryfa();
    if (t) {
        lbOpisTaryfy = QStringLiteral("taryfa: ") + OpisTaryfy(*t, true);
        lbOpisRyczaltuPodstawowego = OpisRyczaltuPodstawowego(*t);
        lbOpisRyczaltuSpecjalnego = OpisRyczaltuSpecjalnego(*t);
    } else {
        lbOpisTaryfy = kBezTaryfyWybierz;
    }
    // Testing t first makes both packages unavailable when no tariff is chosen.
    RyczaltPodstawowyDostepny = t && t->RyczaltStandardowy();
    RyczaltSpecjalnyDostepny = t && t->RyczaltSpecjalny();
}

// ---- reading

void TParametryLacza::Wczytaj() {
    // Runs before the item is checked, so the tariff list is filled even without one.
    WypelnijTaryfy();
    if (!m_item) return;
    // The item's own fields first: nothing below can leave them unread.
    lbNazwa = m_item->Nazwa();
    cbRyczaltPodstawowy = m_item->RyczaltStd();
    cbRyczaltSpecjalny = m_item->RyczaltUlg();
    // A stored day outside the allowed range is shown as the nearest allowed one.
    ceDzienRozliczenia = std::clamp(m_item->DzienRozliczenia(), kNajwczesniejszyDzienRozliczenia,
                                    kNajpozniejszyDzienRozliczenia);
    cbDomyslne = m_item->Domyslne();
    bUstawDomyslneEnabled = !m_item->Domyslne();
    // The item's own tariff replaces the choice WypelnijTaryfy has just restored; one that is not
    // in the list leaves none chosen.
    WybierzTaryfe(ZnajdzTaryfe(m_item->Taryfa()));
    WczytajLaczenie();
}

void TParametryLacza::WczytajLaczenie() {
    if (!m_item) return;
    lbTelefon.clear();
    try {
        if (TqmvRasEntry* e = RasEntryPolaczenia(m_item)) {
            lbTelefon = e->PhoneNumber;
            lbNazwa = m_item->Nazwa();
        }
    } catch (const QmvError& e) {
        // An entry gone from the phone book: its page shows what the item knows.
        qCInfo(lcKosztomierz) << "link parameters: no watched entry for" << m_item->Nazwa() << ":" << e.message();
        lbTelefon = QStringLiteral("(brak w książce połączeń)");
    }
    // The user name and the password state below are asked for without naming a connection, so the
    // entry must be set first.
    m_dialUp->Entry = nazwaWpisu();
    lbUser.clear();
    HasloZapisane = false;
    if (const int kod = m_dialUp->GetUserName(lbUser); kod != ras::errNone) {
        qCInfo(lcKosztomierz) << "link parameters: user name of" << m_item->Nazwa() << "not read, code" << kod;
        // A failed read gets its own text, so that it is not taken for an empty user name.
        lbUser = kNieOdczytane;
    }
    ras::DialParams p;
    const int kodHasla = m_dialUp->GetDialParams(p);
    if (kodHasla != ras::errNone)
        qCInfo(lcKosztomierz) << "link parameters: password state of" << m_item->Nazwa() << "not read, code" << kodHasla;
    // The mask only for a secret that is there; one the dialer may find elsewhere is said so;
    // a file that could not be read is never said to have no password.
    HasloZapisane = p.passwordStored;
    lbHaslo = kodHasla != ras::errNone ? kNieOdczytane
              : p.passwordStored       ? TDialUp::kStoredPasswordMask
              : p.secretElsewhere      ? kHasloWPlikuSekretow
                                       : kHasloNieUstawione;
    EdycjaWpisuDostepna = m_dialUp->Backend().canEditEntries();
    const QString plik = m_dialUp->Backend().entryFile(nazwaWpisu());
    // Without an editor the hint points to the entry's file when the backend knows it, and
    // otherwise to the system settings.
    PodpowiedzEdycjiWpisu =
        EdycjaWpisuDostepna ? QString()
                            : QStringLiteral("Nie ma programu do zmiany połączeń (np. nm-connection-editor). ") +
                                  (plik.isEmpty() ? QStringLiteral("Zmień ustawienia połączenia w systemie.")
                                                  : QStringLiteral("Numer i ustawienia połączenia są w pliku %1 "
                                                                   "(zmienia go administrator).")
                                                        .arg(plik));

    // Only the number 1 turns the box on.
    cbAutoConnect = ReadRegInteger(HKCU, kKluczUstawienInternetu, kEnableAutodial, 0) == 1;
    const QString profil = KluczProfiluPolaczenia(m_item->Nazwa());
    ProfilDostepny = !profil.isEmpty();
    // The flag is tested first, so the registry is not read under an empty key, and both boxes are
    // off when the connection has no profile.
    cbAutoDisconnect = ProfilDostepny && ReadRegInteger(HKCU, profil, kEnableAutodisconnect, 0) == 1;
    cbExitDisconnect = ProfilDostepny && ReadRegInteger(HKCU, profil, kEnableExitDisconnect, 0) == 1;
}

// ---- what the buttons do

void TParametryLacza::Zatwierdz() {
    const TTaryfaInternetowa* t = Taryfa();
    if (!t) RaiseWarning(kMusiszUstawicTaryfe);
    if (!m_item) return;
    m_item->SetTaryfa(t->Nazwa());
    // A package is on only when the tariff offers it: the model's flags, not what is shown.
    m_item->SetRyczaltStd(RyczaltPodstawowyDostepny && cbRyczaltPodstawowy);
    m_item->SetRyczaltUlg(RyczaltSpecjalnyDostepny && cbRyczaltSpecjalny);
    // Asks the item, not the boxes, so a ticked package that the tariff does not offer brings no
    // message.
    if (m_item->RyczaltStd() || m_item->RyczaltUlg())
        ShowInformation(QStringLiteral("Ustawiłeś Ryczalt połączeń internetowych płatnych ryczałtowo. ") + CRLF +
                            QStringLiteral("Program zacznie go naliczać od następnego odświeżenia rachunku."));
    // Clamped again, as the field may have changed since Wczytaj.
    m_item->SetDzienRozliczenia(
        std::clamp(ceDzienRozliczenia, kNajwczesniejszyDzienRozliczenia, kNajpozniejszyDzienRozliczenia));
    ZapiszWszystko();
}

void TParametryLacza::UstawDomyslne() {
    if (!m_item) return;
    m_item->SetDomyslne(true);
    // The default is kept twice: as a flag on the item and, by name, in the RemoteAccess key.
    WriteRegString(HKCU, QStringLiteral("RemoteAccess"), QStringLiteral("Default"), m_item->Nazwa());
    ZapiszWszystko();
    // The page changes only once ZapiszWszystko has returned, so an exception there leaves it as
    // it was.
    cbDomyslne = true;
    bUstawDomyslneEnabled = false;
    ShowWarning(kUstawionoDomyslne);
}

void TParametryLacza::ZapiszRozlaczanie() {
    if (!m_item) return;
    const QString profil = KluczProfiluPolaczenia(m_item->Nazwa());
    // Without a profile key nothing is written, and the reading below turns both boxes off again.
    if (!profil.isEmpty()) {
        WriteRegInteger(HKCU, profil, kEnableAutodisconnect, cbAutoDisconnect ? 1 : 0);
        WriteRegInteger(HKCU, profil, kEnableExitDisconnect, cbExitDisconnect ? 1 : 0);
    }
    // Only the connection page is read again: the choices on the tariff page stay.
    WczytajLaczenie();
}

void TParametryLacza::ZapiszLaczenieAutomatyczne() {
    // Needs no item: this is one setting for the user, not one per connection.
    WriteRegInteger(HKCU, kKluczUstawienInternetu, kEnableAutodial, cbAutoConnect ? 1 : 0);
}

void TParametryLacza::EdytujWpis() {
    if (!m_item) return;
    m_dialUp->Entry = nazwaWpisu();
    // A failed edit leaves as an exception carrying the error text, so the caller has to catch it.
    if (const int kod = m_dialUp->EditEntry(); kod != ras::errNone) throw QmvError(ras::ErrorText(kod));
}

bool TParametryLacza::UstawNazweIHaslo(const QString& Nazwa, QString& Secret) {
    // The destructor wipes the caller's string on each return and on an exception, so Secret comes
    // back empty whatever the result. It has to stand before the first return.
    struct Wymaz {
        QString& s;
        ~Wymaz() { wymaz(s); }
    } wymazNaKoniec{Secret};
    if (!m_item) return false;
    m_dialUp->Entry = nazwaWpisu();

    QString obecna;
    m_dialUp->GetUserName(obecna);
    const bool nowaNazwa = Nazwa != obecna;
    // An empty Secret means "keep the stored password"; this method cannot be used to remove one.
    const bool noweHaslo = !Secret.isEmpty();
    if (!nowaNazwa && !noweHaslo) {
        ShowWarning(kNicNieZmieniono);
        return false;
    }

    int blad = ras::errNone;
    if (nowaNazwa) {
        blad = m_dialUp->SetUserName(Nazwa);
        QString zapisana;
        // A name that reads back differently counts as not stored, while a failed reading does
        // not.
        if (blad == ras::errNone && m_dialUp->GetUserName(zapisana) == ras::errNone && zapisana != Nazwa)
            blad = ras::errGenFailure;
    }
    // Tried only if the name went through. If the password then fails, the result is false
    // although the new name is already stored.
    if (noweHaslo && blad == ras::errNone) {
        blad = m_dialUp->SetPassword(Secret);
        bool jest = false;
        // Stricter than for the name: a failed check counts as a failure too. Only the presence of
        // a password is tested, not its text.
        if (blad == ras::errNone && (m_dialUp->HasStoredPassword(jest) != ras::errNone || !jest))
            blad = ras::errGenFailure;
    }
    // Read again after success and failure alike, before a message opens, so the page shows what
    // is really stored.
    WczytajLaczenie();
    if (blad == ras::errNone) {
        ShowWarning(kParametryUstawione);
        return true;
    }
    qCInfo(lcKosztomierz) << "link parameters: user name or password of" << m_item->Nazwa() << "not stored, code"
                          << blad;
    // A backend that does not support the change gets the text about the administrator; other
    // codes get their general error text.
    const QString powod = blad == ras::errNotSupported ? kHasloTylkoAdministrator : ras::ErrorText(blad);
    ShowInformation(NieDajeSieUstawicHasla() + CRLF + powod);
    return false;
}

}  // namespace kosztomierz
