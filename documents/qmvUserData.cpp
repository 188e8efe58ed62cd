/*
 * Keeps the user's personal data in the registry and lets the user edit it in a grid. One index
 * ties the parts together: a label's position in UserDataValueNames is also its grid row and its
 * place in the string lists passed around. The base grid handles display, movement by Enter and
 * the completeness check, and the derived grid adds storage. It loads in its constructor, then
 * writes the whole set back after an accepted edit and again on destruction.
 */
#include "documents/qmvUserData.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "base/DsystemFormat.h"
#include "base/QmvApp.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "documents/DokumentyLog.h"

namespace dokumenty {

namespace {

// The extra row, number 14, has an empty label. Loops that stop at UserDataCount pass it by, so
// text typed there is neither collected nor stored.
constexpr int kWiersze = UserDataCount + 1;
constexpr int kSzerokoscEtykiet = 80;

}  // namespace

QStringList WczytajDaneUzytkownika() {
    QStringList out;
    for (QStringView name : UserDataValueNames)
        out << ReadRegValue(HKCU, UserDataRegKey, name.toString(), QString());
    return out;
}

void ZapiszDaneUzytkownika(const QStringList& wartosci) {
    // value(i) gives an empty text past the end of a short list, so the fields it lacks are
    // overwritten with empty texts and do not keep their stored values.
    for (int i = 0; i < UserDataCount; ++i)
        if (!WriteRegString(HKCU, UserDataRegKey, UserDataValueNames[i].toString(), wartosci.value(i)))
            qCWarning(lcDokumenty) << "dane użytkownika nie zapisane:" << UserDataValueNames[i];
}

bool DaneUzytkownikaKompletne(const QStringList& w) {
    // Positions 0, 1, 3 and 5 are Imię, Nazwisko, Adres and Miasto, so a change of order in
    // UserDataValueNames must be followed here. Lengths 3, 3, 6 and 4 just pass.
    return w.value(0).size() >= 3 && w.value(1).size() >= 3 && w.value(3).size() >= 6 && w.value(5).size() >= 4;
}

// ---------------------------------------------------------------- the grid

TqmvUserInfo::TqmvUserInfo(QWidget* parent) : QTableWidget(kWiersze, 2, parent) {
    // The size of the original's dialogs: the labels fit their 80 pixels.
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(15);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < kWiersze; ++row) {
        auto* label = new QTableWidgetItem(row < UserDataCount ? UserDataValueNames[row].toString() : QString());
        // The fixed column: shown, never edited or chosen.
        label->setFlags(Qt::ItemIsEnabled);
        label->setBackground(palette().button());
        setItem(row, 0, label);
        setItem(row, 1, new QTableWidgetItem);
    }
    verticalHeader()->setDefaultSectionSize(17);
    ustawSzerokosci();
    setCurrentCell(0, 1);
}

void TqmvUserInfo::ustawSzerokosci() {
    setColumnWidth(0, kSzerokoscEtykiet);
    // At a width of 300 the values get 300 - 80 - 16 = 204 pixels; below 96 the difference is
    // negative and is held at 0.
    setColumnWidth(1, std::max(0, width() - kSzerokoscEtykiet - 16));
}

void TqmvUserInfo::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    ustawSzerokosci();
}

void TqmvUserInfo::keyPressEvent(QKeyEvent* event) {
    // Outside an edit the key is consumed here, even on the last row where nothing moves. During
    // an edit it goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const int row = currentRow();
        if (row + 1 < rowCount()) setCurrentCell(row + 1, currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TqmvUserInfo::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint != QAbstractItemDelegate::SubmitModelCache) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    // Enter in an editor arrives as SubmitModelCache. The base class gets NoHint, so it only
    // closes the editor and the step down is made here; Tab and Escape come with other hints and
    // keep Qt's own handling.
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const int row = currentRow();
    if (row + 1 < rowCount()) setCurrentCell(row + 1, currentColumn());
}

QString TqmvUserInfo::Wartosc(int row) const {
    const QTableWidgetItem* it = item(row, 1);
    return it ? it->text() : QString();
}

void TqmvUserInfo::UstawWartosc(int row, const QString& value) {
    if (QTableWidgetItem* it = item(row, 1)) it->setText(value);
}

QStringList TqmvUserInfo::Wartosci() const {
    QStringList out;
    for (int row = 0; row < UserDataCount; ++row) out << Wartosc(row);
    return out;
}

void TqmvUserInfo::AddToStrings(const QString& format, QStringList& lines) const {
    for (int row = 0; row < UserDataCount; ++row)
        lines << Formatuj(format, {item(row, 0)->text(), Wartosc(row)});
}

bool TqmvUserInfo::CheckData() {
    if (DaneUzytkownikaKompletne(Wartosci())) return true;
    WarningRequest r;
    r.caption = ApplicationTitle();
    SplitWarning(TekstBrakDanychUzytkownika.toString(), r.header, r.body);
    r.seconds = -1;
    r.systemBox = true;
    r.information = true;  // a report: OK alone
    CurrentWarningService()->showDialog(r);
    return false;
}

TqmvUserData::TqmvUserData(QWidget* parent) : TqmvUserInfo(parent) { LoadData(); }

// The cells belong to the base class, which is destroyed after this body, so they can still be
// read here.
TqmvUserData::~TqmvUserData() { SaveData(); }

void TqmvUserData::LoadData() {
    const QStringList w = WczytajDaneUzytkownika();
    for (int row = 0; row < UserDataCount; ++row) UstawWartosc(row, w.value(row));
}

void TqmvUserData::SaveData() { ZapiszDaneUzytkownika(Wartosci()); }

void TqmvUserData::commitData(QWidget* editor) {
    // The base call moves the editor's text into the cell. SaveData reads the cells, so the
    // reverse order would store the old text.
    QTableWidget::commitData(editor);
    SaveData();
}

}  // namespace dokumenty
