/*
 * Keeps the settings of the four file dialogs, draws the small pictures and runs the account
 * picker. The constructor fills one TOknoPliku per dialog; Wybierz turns such a record into a Qt
 * dialog and writes the chosen folder back, so the next call starts there. Obrazki draws its
 * pictures once and keeps them, and WybierzRachunki hands that list to the pick dialog, whose HTML
 * rows name pictures by index.
 */
#include "finance/TeDM_Groszownik.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>

#include "controls/QmvModal.h"
#include "controls/QmvPickDialog.h"
#include "base/QmvFiles.h"
#include "finance/qmv_dm_Groszownik.h"

namespace groszownik {

std::unique_ptr<TeDM_Groszownik> DM_Groszownik;

namespace {

// The filters of the dialogs.
const QString FiltrPlikowGwk = QStringLiteral("gwk: Groszownik 2000|*.gwk");
const QString FiltrPlikowGw = QStringLiteral("gw: Groszownik 98/99|*.gw");
const QString FiltrEksportu = QStringLiteral(
    "csv, txt: plik tekstowy|*.txt;*.csv|asc: czysty plik Ascii|*.asc|xls: plik Excela|*.xls|doc: plik Worda|*.doc");

// "opis|*.a;*.b|..." as Qt's name filters "opis (*.a *.b)".
QStringList filtryQt(const QString& filtr) {
    const QStringList czesci = filtr.split(u'|');
    QStringList out;
    // Pieces go in pairs, and a last one without a partner is dropped. From "gw: Groszownik
    // 98/99|*.gw" comes "gw: Groszownik 98/99 (*.gw)"; several patterns are split by spaces
    // instead of semicolons.
    for (qsizetype i = 0; i + 1 < czesci.size(); i += 2)
        out << czesci[i] + QStringLiteral(" (") + QString(czesci[i + 1]).replace(u';', u' ') + u')';
    return out;
}

QPixmap obrazek(int i) {
    // Kinds of account: a square with a letter; banks: a circle; cards: a card.
    static const char16_t* litery[] = {u"R", u"C", u"K", u"Kr", u"L", u"G", u"F", u"A", u"P"};
    static const QColor kolory[] = {QColor(0x2e, 0x6d, 0xb4), QColor(0x6a, 0x4c, 0x93), QColor(0xc0, 0x39, 0x2b),
                                    QColor(0x8e, 0x44, 0xad), QColor(0x27, 0xae, 0x60), QColor(0x7f, 0x8c, 0x8d),
                                    QColor(0xd3, 0x54, 0x00), QColor(0x16, 0xa0, 0x85), QColor(0xf3, 0x9c, 0x12)};
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QFont f = g.font();
    f.setPixelSize(9);
    f.setBold(true);
    g.setFont(f);
    // Indexes 0 to 8 read both tables directly, so each table needs nine entries and i must not be
    // negative.
    if (i < 9) {
        g.setBrush(kolory[i]);
        g.setPen(Qt::NoPen);
        g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        g.setPen(Qt::white);
        g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf16(litery[i]));
    } else if (i >= 14 && i <= 16) {
        g.setBrush(kolory[i - 14]);
        g.setPen(Qt::NoPen);
        g.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 2, 2);
        g.setBrush(Qt::white);
        g.drawRect(QRectF(2, 6, 5, 3));
    } else {
        // The remainder reuses the nine colours: 9 and 18 both get colour 0 and are told apart by
        // the digits 0 and 9.
        g.setBrush(kolory[i % 9].darker(130));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        g.setPen(Qt::white);
        g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(i - 9));
    }
    return p;
}

}  // namespace

TeDM_Groszownik::TeDM_Groszownik() {
    const QString dokumenty = GetMyDocumentsDir();
    OpenDialog = {FiltrPlikowGwk, QStringLiteral("gwk"), QString(), false, false, dokumenty};
    SaveDialog = {FiltrPlikowGwk, QStringLiteral("gwk"), QString(), true, true, dokumenty};
    ImportDialog = {FiltrPlikowGw, QString(), QStringLiteral("Wybierz rachunki..."), false, false, QString()};
    ExportDialog = {FiltrEksportu, QStringLiteral("txt"), QString(), true, false, QString()};
}

const QList<QPixmap>& TeDM_Groszownik::Obrazki() {
    // Drawn late because a QPixmap needs the running GUI application. 18 is the highest picture
    // number ObrazekBanku picks for a bank or card; a new picture needs both places changed.
    if (m_obrazki.isEmpty())
        for (int i = 0; i <= 18; ++i) m_obrazki << obrazek(i);
    return m_obrazki;
}

QString TeDM_Groszownik::Wybierz(TOknoPliku& okno, QWidget* parent) {
    QFileDialog d(parent, okno.Tytul, okno.Katalog);
    d.setAcceptMode(okno.Zapis ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(okno.Zapis ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setNameFilters(filtryQt(okno.Filtr));
    if (!okno.Rozszerzenie.isEmpty()) d.setDefaultSuffix(okno.Rozszerzenie);
    // Qt's option is the negative one, hence the negation.
    d.setOption(QFileDialog::DontConfirmOverwrite, !okno.PytajONadpisanie);
    if (ExecModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
    const QString plik = d.selectedFiles().constFirst();
    // Reached after a real choice, so cancelling keeps the old folder.
    okno.Katalog = QFileInfo(plik).absolutePath();
    return plik;
}

std::vector<TKonto*> TeDM_Groszownik::WybierzRachunki(const TKonta& konta, QWidget* parent) {
    TqmvHtmlPickDialog d(parent);
    d.Caption = QStringLiteral("Wybierz rachunek");
    d.MultiSel = true;
    d.ImageList = Obrazki();
    // The account pointer travels as the item's data and comes back through the static_cast below,
    // so nothing but a TKonto* may be put there. The result points at accounts of konta and is
    // good only while they live.
    for (int i = 0; i < konta.Count(); ++i)
        if (TKonto* k = konta.Konto(i)) d.PickItems.append({k->GetOpisHtml(false), k});
    std::vector<TKonto*> out;
    if (!d.Execute()) return out;
    for (const TqmvPickItem& p : d.SelectedItems) out.push_back(static_cast<TKonto*>(p.data));
    return out;
}

}  // namespace groszownik
