#pragma once
// What the link-parameters window keeps and does for one dial-up entry, without the window:
// the tariff page (the tariff chosen from the tariff list, the packages it offers, the billing
// day) and the connection page (user name, whether a password is stored, the default
// connection, the automatic dialing and disconnecting switches). The item's tariff, packages
// and billing day change only on Zatwierdz; the switches, the default connection and the user
// name and password take effect at once.
//
// A stored password never comes here: the model knows only whether there is one. A new one
// passes straight through to the Remote Access layer and is wiped afterwards.
#include <QString>
#include <memory>
#include <vector>

#include "costmeter/TaryfyInternetowe.h"

namespace ras {
class IRasBackend;
}

namespace kosztomierz {

class TDialUp;
class TDialupItem;

// The texts of the window.
inline const QString kBezTaryfyWybierz = QStringLiteral("(wybierz lub dodaj nową taryfę)");
inline const QString kMusiszUstawicTaryfe = QStringLiteral("Musisz ustawić taryfę dla tego połączenia!");
inline const QString kHasloNieUstawione = QStringLiteral("- (nie ustawione) -");
inline const QString kHasloWPlikuSekretow = QStringLiteral("- (w pliku sekretów pppd) -");
// What a refused or failed read of the connection's file shows instead of the user or the password.
inline const QString kNieOdczytane = QStringLiteral("- (nie mogę odczytać pliku połączenia) -");
inline const QString kParametryUstawione = QStringLiteral("Parametry ustawione pomyślnie.");
inline const QString kNicNieZmieniono =
    QStringLiteral("Nie wpisałeś nowej nazwy użytkownika ani hasła, więc niczego nie zmieniłem.");
inline const QString kUstawionoDomyslne =
    QStringLiteral("Ustawiłem połączenie jako domyślne.Będzie to widoczne po następnym uruchomieniu programu.");
// Shown on the connection page when the system keeps the user names and passwords of its
// connections where this program may not write them (pppd's peers and secrets files).
inline const QString kHasloTylkoAdministrator = QStringLiteral(
    "Nazwę użytkownika i hasło tego połączenia trzymają pliki systemu (/etc/ppp/peers, pap-secrets i "
    "chap-secrets), które może zmieniać tylko administrator. Kosztomierz nie zmieni ich ani nie "
    "przechowuje hasła u siebie: poproś administratora o ich ustawienie.");
// The failure text of the user name and password, with the maker's web address.
QString NieDajeSieUstawicHasla();

// The registry places of the switches (current user).
inline const QString kKluczUstawienInternetu =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
// "RemoteAccess\Profile\" + the entry name; empty for a name that would reach another key.
QString KluczProfiluPolaczenia(const QString& Nazwa);

// "%s za %d min." of the basic package and "%s za %d min. %s" of the special one.
QString OpisRyczaltuPodstawowego(const TTaryfaInternetowa& Taryfa);
QString OpisRyczaltuSpecjalnego(const TTaryfaInternetowa& Taryfa);

// The day of the month a bill may start on.
inline constexpr int kNajwczesniejszyDzienRozliczenia = 1;
inline constexpr int kNajpozniejszyDzienRozliczenia = 31;
// The billing day's field, as refusals name it.
inline const QString kPoleDniaRozliczenia = QStringLiteral("Nowy rachunek zaczyna się dnia");

class TParametryLacza {
public:
    // Item may be nullptr (the window then shows nothing of an entry); backend: the process's
    // default when null.
    explicit TParametryLacza(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend = nullptr);
    ~TParametryLacza();

    TDialupItem* Item() const { return m_item; }

    // ---- the tariff page --------------------------------------------------------------------
    // The tariffs of the list in order, one line each in the combo.
    std::vector<TTaryfaInternetowa*> Taryfy;
    QStringList LinieTaryf;  // OpisTaryfy without zones
    int WybranaTaryfa = -1;  // index into Taryfy, -1 for none
    TTaryfaInternetowa* Taryfa() const;
    // Refills the tariffs and chooses the one chosen before when it is still in the list.
    void WypelnijTaryfy();
    // Chooses a tariff (-1 none) and brings the texts and the package boxes up to date.
    void WybierzTaryfe(int index);
    void WybierzTaryfe(const TTaryfaInternetowa* taryfa);
    QString lbOpisTaryfy;
    QString lbOpisRyczaltuPodstawowego;
    QString lbOpisRyczaltuSpecjalnego;
    // Whether the chosen tariff offers each package (the boxes show only then).
    bool RyczaltPodstawowyDostepny = false;
    bool RyczaltSpecjalnyDostepny = false;
    // The boxes as the user set them.
    bool cbRyczaltPodstawowy = false;
    bool cbRyczaltSpecjalny = false;
    int ceDzienRozliczenia = kNajwczesniejszyDzienRozliczenia;

    // ---- the connection page ----------------------------------------------------------------
    QString lbNazwa;
    QString lbTelefon;
    QString lbUser;
    QString lbHaslo;  // a fixed mask, kHasloWPlikuSekretow, kHasloNieUstawione or kNieOdczytane
    bool HasloZapisane = false;  // stored with the entry
    // Whether the system's editor of entries can be opened; when not, the hint says where the
    // entry is changed by hand.
    bool EdycjaWpisuDostepna = false;
    QString PodpowiedzEdycjiWpisu;
    bool cbDomyslne = false;
    bool bUstawDomyslneEnabled = false;
    bool cbAutoConnect = false;
    bool cbAutoDisconnect = false;
    bool cbExitDisconnect = false;
    // Whether the switches of the entry's profile can be written (a name with "\" cannot).
    bool ProfilDostepny = false;
    // Whether the system lets this program set the user name and password.
    bool MoznaUstawicHaslo = true;
    // What the connection page says about the password; empty when nothing needs saying.
    QString UwagaOHasle;

    // FormShow: the item's own fields first, then what Remote Access and the registry say
    // (a failure there leaves its texts as placeholders and is logged, never the item's).
    void Wczytaj();
    // The connection page alone, read again.
    void WczytajLaczenie();

    // OK: raises kMusiszUstawicTaryfe without a tariff (nothing is stored); otherwise stores
    // the tariff, the packages the tariff offers and the billing day, tells about a package
    // that is on and saves all lists.
    void Zatwierdz();
    // Makes the entry the default connection (the registry value and the item) and saves.
    void UstawDomyslne();
    // Writes the two disconnect switches, then reads the connection page again.
    void ZapiszRozlaczanie();
    // Writes the automatic dialing switch.
    void ZapiszLaczenieAutomatyczne();
    // The system's editor of the entry; raises the Remote Access error text on a failure.
    void EdytujWpis();
    // Sets what was typed: the user name when it differs from the stored one, the password
    // when one was typed (an empty box keeps the stored password). Secret is wiped. Tells the
    // user the outcome; true only when everything asked for was stored.
    bool UstawNazweIHaslo(const QString& Nazwa, QString& Secret);

private:
    void odswiezTaryfe();
    QString nazwaWpisu() const;

    TDialupItem* m_item = nullptr;
    std::unique_ptr<TDialUp> m_dialUp;
    const TTaryfaInternetowa* m_zapamietana = nullptr;
    QString m_nazwaZapamietanej;
};

}  // namespace kosztomierz
