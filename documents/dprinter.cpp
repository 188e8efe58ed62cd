#include "documents/dprinter.h"

#include <QFontDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvCursors.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "documents/DokumentyLog.h"
#include "documents/dprinter_elementy.h"
#include "documents/dprinter_opcje.h"
#include "platform/QmvFonts.h"

namespace dokumenty {

bool TrybFaktury = false, MarginesyUzytkownika = false, DziurkiWydruku = true, Podglad = false, Wydrukowano = false;
int RozdzielczoscX = 0, RozdzielczoscY = 0;
QPoint PrzesuniecieWydruku;
QSize RozmiarKartki;
TMarginesy MarginesyFizyczne, Marginesy;
TRect ProstokatDruku, ProstokatKartki, ObszarDrukarki;
QPainter* PlotnoDruku = nullptr;
QColor KolorTekstu = Qt::black;
qmvprint::PreviewPages* StronyPodgladu = nullptr;
int BiezacaStrona = 0;
int64_t WspolczynnikPodgladuX = 0, WspolczynnikPodgladuY = 0;

namespace {

const QString TekstDrukarkaDrukuje = QStringLiteral(
    "Drukarka twierdzi, że już drukuje.\r\nPrawdopodobnie jest jakiś problem ze sterownikiem drukarki. Gdy "
    "uruchomisz program ponownie, powinno być wszystko ok.");
const QString TekstPrzerwano = QStringLiteral("Przerwano drukowanie.");
// The class library's default face and size of a new canvas.
const QString DomyslnaCzcionka = QStringLiteral("MS Sans Serif");
constexpr int DomyslnyRozmiar = 8;

// The job in progress.
struct Zadanie {
    bool trwa = false;
    bool naDrukarce = false;                        // a printer document is open
    bool plikNazwanySam = false;                    // a PDF file the engine named
    std::unique_ptr<qmvprint::PreviewPages> strony;  // preview job
    std::unique_ptr<IOknoPodgladu> okno;
    std::unique_ptr<MiernikDruku> miernik;
};
Zadanie& Biezace() {
    static Zadanie z;
    return z;
}

QSize RozmiarObszaru;  // the printer's printable size, as GeometriaDrukarki found it

TWyborDrukarki& Wybor() {
    static TWyborDrukarki w;
    return w;
}
TOknoPodgladu& OknoPodgladu() {
    static TOknoPodgladu o;
    return o;
}
TMiernikDruku& FabrykaMiernika() {
    static TMiernikDruku f;
    return f;
}

// A value of geometry arithmetic, checked against the integer range.
int Calkowita(long double v) {
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        throw EIntOverflow(kIntOverflowError);
    return int(v);
}
int Suma(int64_t v) { return Calkowita((long double)v); }
int Zaokraglone(long double v) { return Calkowita(std::nearbyintl(v)); }

// The class library's round of x * dpi over 254 (v in 0.1 mm), in extended precision.
int DziesiateNaPunkty(int v, int dpi) { return Zaokraglone((long double)v * (1.0L / 254.0L) * (long double)dpi); }

// Steps 3 to 6 of the geometry, in the current resolution's units.
void Marginesy36(QPoint offset, QSize sheet, QSize printable) {
    MarginesyFizyczne.Lewy = offset.x();
    MarginesyFizyczne.Gorny = offset.y();
    MarginesyFizyczne.Prawy = Suma(int64_t(sheet.width()) - printable.width() - offset.x());
    MarginesyFizyczne.Dolny = Suma(int64_t(sheet.height()) - printable.height() - offset.y());
    Marginesy = MarginesyFizyczne;
    auto podnies = [](int& m, int limit) { m = Wiekszy(m, limit); };
    const int lewyDziurki = Zaokraglone(0.8L * RozdzielczoscX);
    if (TrybFaktury) {
        const TOpcjeFaktur& f = OpcjeFaktur();
        podnies(Marginesy.Gorny, MmNaY(Suma(int64_t(f.GornyMargines) * 10)));
        podnies(Marginesy.Dolny, MmNaY(Suma(int64_t(f.DolnyMargines) * 10)));
        podnies(Marginesy.Lewy, MmNaX(Suma(int64_t(f.LewyMargines) * 10)));
        podnies(Marginesy.Prawy, MmNaX(Suma(int64_t(f.PrawyMargines) * 10)));
        if (DziurkiWydruku) podnies(Marginesy.Lewy, lewyDziurki);
    } else if (MarginesyUzytkownika) {
        const TOpcjeDruku& o = OpcjeDruku();
        podnies(Marginesy.Gorny, MmNaY(Suma(int64_t(o.GornyMargines) * 10)));
        podnies(Marginesy.Dolny, MmNaY(Suma(int64_t(o.DolnyMargines) * 10)));
        podnies(Marginesy.Lewy, MmNaX(Suma(int64_t(o.LewyMargines) * 10)));
        podnies(Marginesy.Prawy, MmNaX(Suma(int64_t(o.PrawyMargines) * 10)));
    } else {
        podnies(Marginesy.Gorny, RozdzielczoscY / 2);
        podnies(Marginesy.Dolny, RozdzielczoscY / 2);
        podnies(Marginesy.Lewy, RozdzielczoscX / 2);
        podnies(Marginesy.Prawy, RozdzielczoscX / 2);
        if (DziurkiWydruku) podnies(Marginesy.Lewy, lewyDziurki);
    }
    ObszarDrukarki = TRect{offset.x(), offset.y(), Suma(int64_t(printable.width()) + offset.x()),
                           Suma(int64_t(printable.height()) + offset.y())};
    ProstokatKartki = TRect{-offset.x(), -offset.y(), Suma(int64_t(sheet.width()) - offset.x()),
                            Suma(int64_t(sheet.height()) - offset.y())};
    ProstokatDruku = TRect{Suma(int64_t(Marginesy.Lewy) - offset.x()), Suma(int64_t(Marginesy.Gorny) - offset.y()),
                           Suma(int64_t(sheet.width()) - Marginesy.Prawy - offset.x()),
                           Suma(int64_t(sheet.height()) - Marginesy.Dolny - offset.y())};
}

// What a new canvas starts with, then what every job sets (step 7 of beginning a job).
void PoczatekPlotna(QPainter* p, bool stanZadania) {
    p->setBackgroundMode(Qt::TransparentMode);
    p->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    p->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    if (stanZadania) {
        UstawCzcionke(OpcjeDruku().TextFont);
    } else {
        TCzcionka domyslna;
        domyslna.Nazwa = DomyslnaCzcionka;
        domyslna.Rozmiar = DomyslnyRozmiar;
        UstawCzcionke(domyslna);
    }
}

// Drops what a job began without printing or showing it.
void PorzucZadanie() {
    Zadanie& z = Biezace();
    PlotnoDruku = nullptr;
    StronyPodgladu = nullptr;
    if (z.naDrukarce) qmvprint::Printer().abort();
    z.naDrukarce = false;
    z.strony.reset();
    z.okno.reset();
    z.miernik.reset();
    z.trwa = false;
    SetScreenCursor(crDefault);
}

void NowyMiernik(QPaintDevice* device) {
    TMiernikDruku& f = FabrykaMiernika();
    Biezace().miernik = f ? f(device, RozdzielczoscY) : std::make_unique<MiernikDruku>(device, RozdzielczoscY);
}

struct StanCanvas {
    TStanPlotna plotno;
    QColor kolorTekstu;
};
std::optional<StanCanvas>& SlotCanvas() {
    static std::optional<StanCanvas> slot;
    return slot;
}

}  // namespace

// ---- fonts --------------------------------------------------------------------------------

int PunktyNaPiksele(double points, int dpi) { return Zaokraglone((long double)points * dpi / 72.0L); }

QFont TCzcionka::NaUrzadzenie(int dpiY) const {
    QFont f(MapFontFace(Nazwa.trimmed().isEmpty() ? DomyslnaCzcionka : Nazwa));
    f.setPixelSize(std::max(1, PunktyNaPiksele(Rozmiar, dpiY)));
    f.setBold(Pogrubiona);
    f.setItalic(Kursywa);
    f.setUnderline(Podkreslona);
    f.setStrikeOut(Przekreslona);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TCzcionka UtworzCzcionke(const QStringList& Names, int Size) {
    const QStringList families = QFontDatabase::families();
    auto zainstalowana = [&](const QString& face) {
        const QString mapped = MapFontFace(face);
        return std::any_of(families.begin(), families.end(),
                           [&](const QString& f) { return f.compare(mapped, Qt::CaseInsensitive) == 0; });
    };
    TCzcionka c;
    c.Nazwa = DomyslnaCzcionka;
    for (const QString& n : Names)
        if (zainstalowana(n)) {
            c.Nazwa = n;
            break;
        }
    c.Rozmiar = Size;
    c.Kolor = clBlack;
    return c;
}

void UstawCzcionke(const TCzcionka& font) {
    if (!PlotnoDruku) return;
    PlotnoDruku->setFont(font.NaUrzadzenie(RozdzielczoscY));
    KolorTekstu = ColorToQColor(font.Kolor);
}

void UstawRozmiarCzcionki(int points) {
    if (!PlotnoDruku) return;
    QFont f = PlotnoDruku->font();
    f.setPixelSize(std::max(1, PunktyNaPiksele(points, RozdzielczoscY)));
    PlotnoDruku->setFont(f);
}

// ---- state and the windows ----------------------------------------------------------------

void ResetujDrukowanie() {
    if (Biezace().trwa) PorzucZadanie();
    TrybFaktury = false;
    MarginesyUzytkownika = false;
    DziurkiWydruku = true;
    Podglad = false;
    Wydrukowano = false;
    RozdzielczoscX = RozdzielczoscY = 0;
    PrzesuniecieWydruku = QPoint();
    RozmiarKartki = QSize();
    RozmiarObszaru = QSize();
    MarginesyFizyczne = Marginesy = TMarginesy{};
    ProstokatDruku = ProstokatKartki = ObszarDrukarki = TRect{};
    PlotnoDruku = nullptr;
    KolorTekstu = Qt::black;
    StronyPodgladu = nullptr;
    BiezacaStrona = 0;
    WspolczynnikPodgladuX = WspolczynnikPodgladuY = 0;
    SlotCanvas().reset();
}

TWyborDrukarki UstawWyborDrukarki(TWyborDrukarki wybor) {
    TWyborDrukarki old = std::move(Wybor());
    Wybor() = std::move(wybor);
    return old;
}

bool WybierzDrukarke(const QString& Title) {
    if (Wybor()) return Wybor()(Title);
    qmvprint::Printer().setTitle(Title);
    Podglad = false;
    return true;
}

TOknoPodgladu UstawOknoPodgladu(TOknoPodgladu okno) {
    TOknoPodgladu old = std::move(OknoPodgladu());
    OknoPodgladu() = std::move(okno);
    return old;
}

TMiernikDruku UstawMiernikDruku(TMiernikDruku miernik) {
    TMiernikDruku old = std::move(FabrykaMiernika());
    FabrykaMiernika() = std::move(miernik);
    return old;
}

MiernikDruku& Miernik() {
    Zadanie& z = Biezace();
    if (!z.miernik) NowyMiernik(PlotnoDruku ? PlotnoDruku->device() : nullptr);
    return *z.miernik;
}

// ---- jobs ---------------------------------------------------------------------------------

bool SprawdzDrukarke() {
    qmvprint::IPrinter& printer = qmvprint::Printer();
    if (printer.isPrinting()) {
        printer.end();
        RaiseWarning(TekstDrukarkaDrukuje);
    }
    return true;
}

bool RozpocznijDrukowanie(const QString& Title, bool PunchHoles, bool InvoiceMode, bool UserMargins) {
    OpcjeDruku();  // the settings are read before the first job
    // A job begun while another draws would take its canvas and pages from under it.
    if (Biezace().trwa) RaiseWarning(TekstDrukarkaDrukuje);
    Wydrukowano = false;
    SprawdzDrukarke();
    const auto flagi = [&] {
        TrybFaktury = InvoiceMode;
        MarginesyUzytkownika = UserMargins;
        DziurkiWydruku = PunchHoles;
    };
    flagi();
    SetScreenCursor(crHP01);
    bool wybrano = false;
    try {
        GeometriaDrukarki();
        wybrano = WybierzDrukarke(Title);
    } catch (...) {
        SetScreenCursor(crDefault);
        throw;
    }
    if (!wybrano) {
        Podglad = false;
        SetScreenCursor(crDefault);
        RaiseWarning(TekstPrzerwano);
    }
    // A job run from inside the dialog (the test page from the print options) has left its
    // own flags, resolution and geometry: this job's are set again.
    flagi();
    Wydrukowano = false;
    SetScreenCursor(crHP01);

    qmvprint::IPrinter& printer = qmvprint::Printer();
    Zadanie& z = Biezace();
    z.trwa = true;
    try {
        GeometriaDrukarki();
        if (Podglad && OknoPodgladu()) z.okno = OknoPodgladu()();
        Podglad = z.okno != nullptr;
        if (Podglad) {
            WspolczynnikPodgladuX = Zaokraglone(96.0L / RozdzielczoscX * 10000.0L);
            WspolczynnikPodgladuY = Zaokraglone(96.0L / RozdzielczoscY * 10000.0L);
            RozdzielczoscX = RozdzielczoscY = 96;
            GeometriaPodgladu();
            z.strony = std::make_unique<qmvprint::PreviewPages>();
            StronyPodgladu = z.strony.get();
            PlotnoDruku = z.strony->addPage(RozmiarKartki);
            BiezacaStrona = 0;
        } else {
            printer.setTitle(Title);
            z.plikNazwanySam = printer.outputFileName().isEmpty();
            PlotnoDruku = printer.begin();
            if (!PlotnoDruku) RaiseWarning(printer.errorString());
            z.naDrukarce = true;
            SetScreenCursor(crHP02);
            GeometriaDrukarki();
        }
        NowyMiernik(PlotnoDruku->device());
        PoczatekPlotna(PlotnoDruku, true);
        DrukujZnakiDziurkacza();
    } catch (...) {
        PorzucZadanie();
        throw;
    }
    return true;
}

bool NowaStrona() {
    Zadanie& z = Biezace();
    if (!z.trwa) return true;
    if (z.strony) {
        PlotnoDruku = z.strony->addPage(RozmiarKartki);
        BiezacaStrona = z.strony->count() - 1;
        PoczatekPlotna(PlotnoDruku, false);
    } else {
        qmvprint::Printer().newPage();
    }
    DrukujZnakiDziurkacza();
    return true;
}

bool ZakonczDrukowanie() {
    Zadanie& z = Biezace();
    if (!z.trwa) return true;
    if (z.strony) {
        SetScreenCursor(crDefault);
        z.strony->finish();
        PlotnoDruku = nullptr;
        BiezacaStrona = 0;
        try {
            if (z.okno) z.okno->PokazModalnie();
        } catch (const QmvError& e) {
            ShowWarning(e.message());
        } catch (const std::exception& e) {
            ShowWarning(QString::fromUtf8(e.what()));
        }
        PorzucZadanie();
    } else {
        qmvprint::IPrinter& printer = qmvprint::Printer();
        const bool nazwanySam = z.plikNazwanySam;
        PlotnoDruku = nullptr;
        z.naDrukarce = false;
        PorzucZadanie();
        printer.end();
        printer.setOutputFileName(QString());
        if (!printer.errorString().isEmpty()) RaiseWarning(printer.errorString());
        Wydrukowano = true;
        if (nazwanySam && !printer.lastOutputFile().isEmpty())
            ShowInformation(QStringLiteral("Wydruk zapisałem w pliku:\r\n") + printer.lastOutputFile());
    }
    SetScreenCursor(crDefault);
    return true;
}

void ZakonczDrukowaniePoBledzie() {
    try {
        ZakonczDrukowanie();
    } catch (const std::exception& e) {
        qCWarning(lcDokumenty) << "ending a failed print job:" << e.what();
        PorzucZadanie();
    }
}

bool TrwaDrukowanie() { return Biezace().trwa; }

int LiczbaStron() {
    const Zadanie& z = Biezace();
    if (z.strony) return z.strony->count();
    return qmvprint::Printer().pageNumber();
}

// ---- geometry -----------------------------------------------------------------------------

void GeometriaDrukarki() {
    const qmvprint::PageGeometry g = qmvprint::Printer().geometry();
    RozdzielczoscX = g.dpiX;
    RozdzielczoscY = g.dpiY;
    PrzesuniecieWydruku = g.offset;
    RozmiarKartki = g.sheet;
    RozmiarObszaru = g.printable;
    Marginesy36(PrzesuniecieWydruku, RozmiarKartki, RozmiarObszaru);
}

void GeometriaPodgladu() {
    const auto skaluj = [](int v, int64_t f) { return Zaokraglone((long double)v * f * 0.0001L); };
    PrzesuniecieWydruku = QPoint(skaluj(PrzesuniecieWydruku.x(), WspolczynnikPodgladuX),
                                 skaluj(PrzesuniecieWydruku.y(), WspolczynnikPodgladuY));
    RozmiarKartki = QSize(skaluj(RozmiarKartki.width(), WspolczynnikPodgladuX),
                          skaluj(RozmiarKartki.height(), WspolczynnikPodgladuY));
    const QSize obszar(skaluj(RozmiarObszaru.width(), WspolczynnikPodgladuX),
                       skaluj(RozmiarObszaru.height(), WspolczynnikPodgladuY));
    Marginesy36(PrzesuniecieWydruku, RozmiarKartki, obszar);
}

int MmNaX(int v) { return DziesiateNaPunkty(v, RozdzielczoscX); }
int MmNaY(int v) { return DziesiateNaPunkty(v, RozdzielczoscY); }
int MmNaXOdBrzegu(int v) { return Suma(int64_t(MmNaX(v)) - PrzesuniecieWydruku.x()); }
int Wiekszy(int a, int b) { return a > b ? a : b; }
bool DrukarkaKolorowa() { return qmvprint::Printer().isColor(); }

// ---- canvas -------------------------------------------------------------------------------

void ZapamietajStanCanvas(QPainter* Canvas) {
    if (!Canvas) return;
    SlotCanvas() = StanCanvas{TStanPlotna::Z(*Canvas), KolorTekstu};
}

void PrzywrocStanCanvas(QPainter* Canvas) {
    auto& slot = SlotCanvas();
    if (!Canvas || !slot) return;
    slot->plotno.NaPlotno(*Canvas);
    KolorTekstu = slot->kolorTekstu;
    slot.reset();
}

QString TekstStopki() { return ApplicationTitle(); }

void DrukujStopke() {
    // The printable area in canvas coordinates: the band lies 5 mm above the printable
    // bottom, centred on the printable width, on the printer and in the preview alike.
    const int dx = PrzesuniecieWydruku.x(), dy = PrzesuniecieWydruku.y();
    DrukujNapis(nullptr, ObszarDrukarki.Left - dx, ObszarDrukarki.Bottom - dy - MmNaY(50), ObszarDrukarki.Right - dx,
                TekstStopki(), DT_CENTER | DT_BOTTOM | DT_SINGLELINE, 4);
}

// ---- measuring and drawing text -----------------------------------------------------------

MiernikDruku::MiernikDruku(QPaintDevice* device, int dpiY) : m_device(device), m_dpiY(dpiY > 0 ? dpiY : 96) {}
MiernikDruku::~MiernikDruku() = default;

int MiernikDruku::addFont(const QFont& qfont) {
    QFont f = qfont;
    if (f.pixelSize() <= 0) f.setPixelSize(std::max(1, PunktyNaPiksele(f.pointSizeF(), m_dpiY)));
    f.setHintingPreference(QFont::PreferNoHinting);
    const auto known = m_handles.constFind(f);
    if (known != m_handles.cend()) return *known;
    Font entry;
    entry.font = m_device ? QFont(f, m_device) : f;
    entry.metrics = std::make_unique<QFontMetricsF>(entry.font, m_device);
    m_fonts.push_back(std::move(entry));
    m_handles.insert(f, int(m_fonts.size()) - 1);
    return int(m_fonts.size()) - 1;
}

double MiernikDruku::ascent(int font) { return m_fonts[size_t(font)].metrics->ascent(); }
double MiernikDruku::descent(int font) { return m_fonts[size_t(font)].metrics->descent(); }

double MiernikDruku::advance(int font, QStringView text) {
    if (text.isEmpty()) return 0;
    Font& f = m_fonts[size_t(font)];
    const QString run = QString::fromRawData(text.data(), text.size());
    if (text.size() > 40) return f.metrics->horizontalAdvance(run);
    const auto known = f.advances.constFind(run);
    if (known != f.advances.cend()) return *known;
    if (f.advances.size() >= 8192) f.advances.clear();
    const double w = f.metrics->horizontalAdvance(run);
    f.advances.insert(QString(run.constData(), run.size()), w);  // a copy: the run is borrowed
    return w;
}

void MiernikDruku::drawText(QPainter& painter, int font, const QFont&, QPointF pos, QStringView text) {
    painter.setFont(m_fonts[size_t(font)].font);
    painter.drawText(pos, QString::fromRawData(text.data(), text.size()));
}

namespace {

minihtml::HtmlDocument DokumentDruku(const QString& html) {
    minihtml::HtmlDocument doc = minihtml::HtmlDocument::parse(html);
    // nothing a text names is ever loaded for a printout: no pictures, no files' icons
    std::erase_if(doc.items, [](const minihtml::Item& it) { return it.kind == minihtml::ItemKind::Image; });
    return doc;
}

minihtml::Options OpcjeHtmlDruku() {
    minihtml::Options o;
    o.textColor = KolorTekstu;
    o.linkColor = Qt::black;
    o.images = nullptr;
    o.scale = 1.0;
    return o;
}

QSize RozmiarUkladu(const minihtml::Layout& layout, MiernikDruku& m) {
    const QSizeF s = layout.size();
    if (layout.lineCount() == 0) return QSize(0, m.lineHeight(m.addFont(PlotnoDruku->font())));
    return QSize(int(std::ceil(s.width() - 1e-6)), int(std::ceil(s.height() - 1e-6)));
}

}  // namespace

QSize MierzHtml(const QString& html, const TRect& r) {
    if (!PlotnoDruku) return {};
    MiernikDruku& m = Miernik();
    const minihtml::HtmlDocument doc = DokumentDruku(html);
    const minihtml::Layout layout(doc, PlotnoDruku->font(), r.Width(), OpcjeHtmlDruku(), m);
    return RozmiarUkladu(layout, m);
}

QSize RysujHtml(const QString& html, const TRect& r) {
    if (!PlotnoDruku) return {};
    MiernikDruku& m = Miernik();
    const minihtml::HtmlDocument doc = DokumentDruku(html);
    const minihtml::Layout layout(doc, PlotnoDruku->font(), r.Width(), OpcjeHtmlDruku(), m);
    layout.draw(*PlotnoDruku, QPointF(r.Left, r.Top));
    return RozmiarUkladu(layout, m);
}

namespace {

// The text's lines at the width (word break at blanks; a word wider than the width keeps a
// line of its own).
QStringList LinieDT(const QString& text, int format, double width, MiernikDruku& m, int font) {
    QStringList out;
    if (format & DT_SINGLELINE) {
        QString s = text;
        for (QChar& c : s)
            if (c == u'\r' || c == u'\n') c = u' ';
        out << s;
        return out;
    }
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(breaks)) {
        if (!(format & DT_WORDBREAK) || m.advance(font, line) <= width) {
            out << line;
            continue;
        }
        QString current;
        qsizetype i = 0;
        while (i < line.size()) {
            qsizetype e = i;
            while (e < line.size() && line[e] != u' ') ++e;
            const QString word = line.mid(i, e - i);
            const QString candidate = current.isEmpty() ? word : current + u' ' + word;
            if (!current.isEmpty() && m.advance(font, candidate) > width) {
                out << current;
                current = word;
            } else {
                current = candidate;
            }
            i = e;
            while (i < line.size() && line[i] == u' ') ++i;
        }
        out << current;
    }
    return out;
}

}  // namespace

int RysujTekst(const QString& text, TRect& band, int format) {
    if (!PlotnoDruku) return 0;
    MiernikDruku& m = Miernik();
    const int font = m.addFont(PlotnoDruku->font());
    const int lineH = m.lineHeight(font);
    const double ascent = std::ceil(m.ascent(font) - 1e-6);
    const QStringList lines = LinieDT(text, format, band.Width(), m, font);
    const int height = Suma(int64_t(lineH) * lines.size());
    if (format & DT_CALCRECT) {
        double widest = 0;
        for (const QString& l : lines) widest = std::max(widest, m.advance(font, l));
        band.Right = band.Left + int(std::ceil(widest - 1e-6));
        band.Bottom = band.Top + height;
        return height;
    }
    double top = band.Top;
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM) top = band.Bottom - lineH;
        else if (format & DT_VCENTER) top = band.Top + (band.Height() - lineH) / 2;
    }
    const bool clip = !(format & DT_NOCLIP);
    const bool hadClip = PlotnoDruku->hasClipping();
    PlotnoDruku->save();
    PlotnoDruku->setPen(KolorTekstu);
    if (clip) PlotnoDruku->setClipRect(band.qrect(), Qt::IntersectClip);
    for (int i = 0; i < lines.size(); ++i) {
        const double w = m.advance(font, lines[i]);
        double x = band.Left;
        if (format & DT_CENTER) x = band.Left + (band.Width() - w) / 2;
        else if (format & DT_RIGHT) x = band.Right - w;
        m.drawText(*PlotnoDruku, font, PlotnoDruku->font(), QPointF(x, top + i * lineH + ascent), lines[i]);
    }
    PlotnoDruku->restore();
    if (clip && !hadClip) {
        // A preview page (QPicture) replays a clip that held while something was drawn past
        // the restore: it is lifted in so many words.
        PlotnoDruku->setClipRect(QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25));
        PlotnoDruku->setClipping(false);
    }
    return height;
}

}  // namespace dokumenty
