#pragma once
// The technical-contact wizard: the user picks a kind of message, checks the personal data
// and the facts about the program and the computer, writes the message and sends the report
// by fax (printed on a fax printer), by post (printed), through the mail program or straight
// to the maker's mail server. What the window computes lives in the routines below.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QRadioButton;
class QPlainTextEdit;
class QTableWidget;
class TqmvWizardFrame;
class TqmvHTMLComboBox;
class TqmvHtmlCheckBox;

namespace dokumenty {
class TqmvUserData;
}

namespace konserwacja {

enum TRodzajKontaktu { rkBrak, rkTechnikalia, rkZlotaRybka, rkInne };
enum TFormaKontaktu { fkBrak, fkFaks, fkPoczta, fkMail, fkInternet };

// "Kontakt techniczny", "Złota Rybka", "Kontakt ogólny"; empty for none.
QString TekstRodzajuKontaktu(TRodzajKontaktu rodzaj);

// One row of a grid: its label and value.
struct TWierszRaportu {
    QString etykieta;
    QString wartosc;
};

// The facts of the information grid, for the program file given (empty: the running one).
std::vector<TWierszRaportu> InformacjeTechniczne(const QString& plikProgramu = QString());
// "System" of the grid: the distribution's name and version and the kernel release.
QString OpisSystemu();
// "RAM i dysk" of the grid from the text of /proc/meminfo.
QString OpisPamieci(const QString& meminfo);
// The printers whose name holds "faks", "fax" or "bitware" (any case), with their indexes.
std::vector<std::pair<int, QString>> DrukarkiFaksowe(const QStringList& drukarki);

// The report in mini-HTML: header, message, sender and facts, then the template filling
// (the date, the fields of the form). What the user typed (the message, the cells) is
// escaped and put in after the filling, so it is neither read as markup nor filled in.
QString RaportKontaktu(TRodzajKontaktu rodzaj, const QString& tresc, const std::vector<TWierszRaportu>& dane,
                       const std::vector<TWierszRaportu>& informacje, const QWidget* formularz);
// The report as the plain text of the mail routes.
QString RaportTekstem(const QString& raport);
// The subject: program name + " - " + kind text.
QString TematKontaktu(const QString& program, TRodzajKontaktu rodzaj);

// Shows the wizard; always false.
bool PokazKontaktTechniczny(const QString& NazwaProgramu);

class TeKontaktTechniczny : public QDialog {
    Q_OBJECT
public:
    explicit TeKontaktTechniczny(const QString& NazwaProgramu, QWidget* parent = nullptr);
    ~TeKontaktTechniczny() override;

    TqmvWizardFrame* Frame() const { return m_frame; }
    TRodzajKontaktu Rodzaj() const;
    TFormaKontaktu Forma() const;
    std::vector<TWierszRaportu> Informacje() const;
    // Builds and sends the report the chosen way; mrOK when it went out (the wizard closes),
    // else mrNone. Raises when no usable way is chosen.
    int Wyslij();

    QRadioButton *rbTechnikalia, *rbZlotaRybka, *rbInne;
    QRadioButton *rbFaksem, *rbPoczta, *rbMailem, *rbInternetem;
    TqmvHTMLComboBox* cbFaks;
    dokumenty::TqmvUserData* qmvUserData1;
    QTableWidget* sgInformacje;
    QPlainTextEdit* mTresc;

private:
    void wczytajUstawienia();
    void zapiszUstawienia();
    QString m_program;
    TqmvWizardFrame* m_frame;
    std::vector<std::pair<int, QString>> m_faksy;
};

}  // namespace konserwacja
