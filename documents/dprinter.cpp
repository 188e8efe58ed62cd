/*
 * Runs print jobs and gives the drawing code a canvas, page geometry and text measuring that work
 * alike for the printer and the preview. RozpocznijDrukowanie chooses the target, NowaStrona adds
 * pages, and ZakonczDrukowanie closes the document or shows the preview; Porzuc gives up a job
 * that failed. The free functions reach the job through Druk(), which yields the running job or,
 * between jobs, the state the last one left. Geometry is worked out before drawing, since fonts
 * and margins depend on the resolution, and drawing without a canvas does nothing.
 */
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
#include "controls/ZachowanyMalarz.h"
#include "documents/DokumentyLog.h"
#include "documents/dprinter_elementy.h"
#include "documents/dprinter_opcje.h"
#include "platform/QmvFonts.h"

namespace dokumenty {

namespace {

const QString TekstDrukarkaDrukuje = QStringLiteral(
    "Drukarka twierdzi, że już drukuje.\r\nPrawdopodobnie jest jakiś problem ze sterownikiem drukarki. Gdy "
    "uruchomisz program ponownie, powinno być wszystko ok.");
const QString TekstPrzerwano = QStringLiteral("Przerwano drukowanie.");
// The class library's default face and size of a new canvas.
const QString DomyslnaCzcionka = QStringLiteral("MS Sans Serif");
constexpr int DomyslnyRozmiar = 8;

// The running job (at most one: the printer is one) and what the last one left.
ZadanieDruku* Biezace = nullptr;
// Made at the first call, so it does not depend on the order in which other statics are
// initialised.
ZadanieDruku& Ostatnie() {
    static ZadanieDruku z;
    return z;
}

// This hook and the two below may be empty; the places that use them test for that and fall back
// on a default.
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
    // Written as a negated "inside the range", so that NaN, which fails each comparison, is
    // refused too.
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        throw EIntOverflow(kIntOverflowError);
    return int(v);
}
// Callers widen the first operand to 64 bits, so the sum itself cannot wrap before the range is
// checked here.
int Suma(int64_t v) { return Calkowita((long double)v); }
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Zaokraglone(long double v) { return Calkowita(std::nearbyintl(v)); }

// The class library's round of x * dpi over 254 (v in 0.1 mm), in extended precision.
int DziesiateNaPunkty(int v, int dpi) { return Zaokraglone((long double)v * (1.0L / 254.0L) * (long double)dpi); }

// The text colour belongs to the job and not to the painter, so it is saved beside the painter's
// state.
struct StanCanvas {
    TStanPlotna plotno;
    QColor kolorTekstu;
};

}  // namespace

// What a running job holds besides its state.
struct ZadanieDruku::Zasoby {
    bool trwa = false;
    // While this is set, Porzuc aborts the printer; it must be cleared before a document is ended
    // normally.
    bool naDrukarce = false;                        // a printer document is open
    bool plikNazwanySam = false;                    // a PDF file the engine named
    // Owns the pages behind StronyPodgladu and the preview canvas; both pointers have to be
    // cleared before this is released.
    std::unique_ptr<qmvprint::PreviewPages> strony;  // preview job
    std::unique_ptr<IOknoPodgladu> okno;
    std::unique_ptr<MiernikDruku> miernik;
    // Room for one saved state: a second save replaces the first.
    std::optional<StanCanvas> slot;  // ZapamietajStanCanvas
};

// ---- fonts --------------------------------------------------------------------------------

int PunktyNaPiksele(double points, int dpi) { return Zaokraglone((long double)points * dpi / 72.0L); }

// Turns the size in points into pixels of the target: 10 points at 600 dpi give 83, and at 96 dpi
// 13. The lower limit of 1 is there because Qt refuses a pixel size of zero. A blank name falls
// back on the default face.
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

// Takes the first name whose mapped face is installed, ignoring case, and the default face if none
// is. The name is kept unmapped, because NaUrzadzenie maps it again when the font is used.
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

// The colour goes into KolorTekstu, from which RysujTekst and the HTML options take it; setting
// the painter's font alone would leave the old text colour.
void UstawCzcionke(const TCzcionka& font) {
    ZadanieDruku& z = Druk();
    if (!z.PlotnoDruku) return;
    z.PlotnoDruku->setFont(font.NaUrzadzenie(z.RozdzielczoscY));
    z.KolorTekstu = ColorToQColor(font.Kolor);
}

// Works on the painter's present font, so the face and style stay and the size alone changes.
void UstawRozmiarCzcionki(int points) {
    ZadanieDruku& z = Druk();
    if (!z.PlotnoDruku) return;
    QFont f = z.PlotnoDruku->font();
    f.setPixelSize(std::max(1, PunktyNaPiksele(points, z.RozdzielczoscY)));
    z.PlotnoDruku->setFont(f);
}

// ---- the windows --------------------------------------------------------------------------

TWyborDrukarki UstawWyborDrukarki(TWyborDrukarki wybor) {
    // The old hook is returned, so a caller can set its own for a while and then put the former
    // one back.
    TWyborDrukarki old = std::move(Wybor());
    Wybor() = std::move(wybor);
    return old;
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

// ---- jobs ---------------------------------------------------------------------------------

ZadanieDruku& Druk() { return Biezace ? *Biezace : Ostatnie(); }

bool TrwaDrukowanie() { return Biezace != nullptr; }

// Resets the StanDruku part alone; the assignment through the base leaves the object's resources
// untouched.
void ResetujDrukowanie() {
    ZadanieDruku& o = Ostatnie();
    static_cast<StanDruku&>(o) = StanDruku{};
}

// A printer still busy at this point is ended first and the warning raised afterwards, so the next
// attempt can find it free.
bool SprawdzDrukarke() {
    qmvprint::IPrinter& printer = qmvprint::Printer();
    if (printer.isPrinting()) {
        printer.end();
        RaiseWarning(TekstDrukarkaDrukuje);
    }
    return true;
}

ZadanieDruku::ZadanieDruku() : d(std::make_unique<Zasoby>()) {}

// A running job is given up here, or Biezace would go on pointing at a destroyed object.
ZadanieDruku::~ZadanieDruku() {
    if (d->trwa) Porzuc();
}

bool ZadanieDruku::Trwa() const { return d->trwa; }

void ZadanieDruku::Wejdz() {
    d->trwa = true;
    Biezace = this;
}

// The job is over: what it leaves is what readers between jobs see. A file named for it in
// the system's dialog is not the next job's.
void ZadanieDruku::Wyjdz() {
    d->trwa = false;
    qmvprint::Printer().setOutputFileName(QString());
    if (Biezace == this) Biezace = nullptr;
    // When the job is itself the kept object there is nothing to copy, and its pointers were
    // already cleared in Porzuc.
    if (this == &Ostatnie()) return;
    StanDruku& o = Ostatnie();
    // Copies the StanDruku part, so geometry and flags stay readable after the job. The two
    // pointers are cleared next because what they point at belongs to the finished job.
    o = *this;
    o.PlotnoDruku = nullptr;
    o.StronyPodgladu = nullptr;
}

// The common way out for failures, closed previews and printed jobs. The canvas pointers go first,
// then the printer document if one is still open, then the resources; Wyjdz comes after them so
// that it copies a state without live pointers. A second call does nothing.
void ZadanieDruku::Porzuc() {
    if (!d->trwa) return;
    PlotnoDruku = nullptr;
    StronyPodgladu = nullptr;
    if (d->naDrukarce) qmvprint::Printer().abort();
    d->naDrukarce = false;
    d->strony.reset();
    d->okno.reset();
    d->miernik.reset();
    d->slot.reset();
    Wyjdz();
    SetScreenCursor(crDefault);
}

// The measurer is tied to a device and to RozdzielczoscY, so it has to be made after the geometry
// is final.
void ZadanieDruku::NowyMiernik(QPaintDevice* device) {
    TMiernikDruku& f = FabrykaMiernika();
    d->miernik = f ? f(device, RozdzielczoscY) : std::make_unique<MiernikDruku>(device, RozdzielczoscY);
}

// Without a canvas the measurer is made with no device, and measuring still works from the
// resolution alone.
MiernikDruku& ZadanieDruku::Miernik() {
    if (!d->miernik) NowyMiernik(PlotnoDruku ? PlotnoDruku->device() : nullptr);
    return *d->miernik;
}

// What a new canvas starts with, then what every job sets (step 7 of beginning a job).
void ZadanieDruku::PoczatekPlotna(bool stanZadania) {
    // The font is set through UstawCzcionke, which acts on Druk(), so Wejdz must have made this
    // job the current one. The flag picks the font: the options' text font for a job's first page,
    // the default face at 8 points for later preview pages.
    QPainter* p = PlotnoDruku;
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

bool ZadanieDruku::RozpocznijDrukowanie(const QString& Title, const TRodzajZadania& Rodzaj) {
    OpcjeDruku();  // the settings are read before the first job
    // A job begun while another draws would take the printer from under it.
    if (Biezace) RaiseWarning(TekstDrukarkaDrukuje);
    Wydrukowano = false;
    SprawdzDrukarke();
    // These flags are set before the first GeometriaDrukarki, because Marginesy36 chooses the
    // margins by them.
    TrybFaktury = Rodzaj.TrybFaktury;
    MarginesyUzytkownika = Rodzaj.MarginesyUzytkownika;
    DziurkiWydruku = Rodzaj.DziurkiWydruku;
    SetScreenCursor(crHP01);
    bool wybrano = false;
    try {
        // Measured before the dialog, so that the hook already receives a job with valid geometry.
        GeometriaDrukarki();
        wybrano = Wybor() ? Wybor()(*this, Title) : true;
        // Without a dialog hook the job goes straight to the printer, with no preview.
        if (!Wybor()) {
            qmvprint::Printer().setTitle(Title);
            Podglad = false;
        }
    } catch (...) {
        SetScreenCursor(crDefault);
        throw;
    }
    if (!wybrano) {
        Podglad = false;
        // Wejdz has not run yet; the call serves to clear the output file name and to leave the
        // state, with Wydrukowano false, for readers between jobs.
        Wyjdz();
        SetScreenCursor(crDefault);
        RaiseWarning(TekstPrzerwano);
    }
    // The dialog's choices (printer, orientation) measured again.
    SetScreenCursor(crHP01);

    qmvprint::IPrinter& printer = qmvprint::Printer();
    // From here on Druk() means this job, and a failure is cleaned up by Porzuc in the catch
    // below.
    Wejdz();
    try {
        GeometriaDrukarki();
        // A preview needs a window: with no hook, or when the hook returns none, Podglad becomes
        // false and the job is printed instead.
        if (Podglad && OknoPodgladu()) d->okno = OknoPodgladu()(*this);
        Podglad = d->okno != nullptr;
        if (Podglad) {
            // The factors are ten-thousandths and must be computed before the resolution is
            // overwritten with 96: at 600 dpi, 96 / 600 * 10000 gives 1600.
            WspolczynnikPodgladuX = Zaokraglone(96.0L / RozdzielczoscX * 10000.0L);
            WspolczynnikPodgladuY = Zaokraglone(96.0L / RozdzielczoscY * 10000.0L);
            RozdzielczoscX = RozdzielczoscY = 96;
            GeometriaPodgladu();
            d->strony = std::make_unique<qmvprint::PreviewPages>();
            StronyPodgladu = d->strony.get();
            PlotnoDruku = d->strony->addPage(RozmiarKartki);
            BiezacaStrona = 0;
        } else {
            printer.setTitle(Title);
            // Asked before begin(): an empty name here means that a file made by this job was not
            // named by the user, and ZakonczDrukowanie then tells where it went.
            d->plikNazwanySam = printer.outputFileName().isEmpty();
            PlotnoDruku = printer.begin();
            if (!PlotnoDruku) RaiseWarning(printer.errorString());
            // Set once begin() has succeeded, so a failure before this point does not abort a
            // document that was never opened.
            d->naDrukarce = true;
            SetScreenCursor(crHP02);
            // Measured again with the document open, so the margins rest on the values that hold
            // while drawing.
            GeometriaDrukarki();
        }
        NowyMiernik(PlotnoDruku->device());
        PoczatekPlotna(true);
        DrukujZnakiDziurkacza();
    } catch (...) {
        Porzuc();
        throw;
    }
    return true;
}

// A preview page brings a new canvas with the default font, whereas the printer goes on with the
// same canvas and its settings. Callers that need a certain font on the new page should set it
// again after this call.
bool ZadanieDruku::NowaStrona() {
    if (!d->trwa) return true;
    if (d->strony) {
        PlotnoDruku = d->strony->addPage(RozmiarKartki);
        // BiezacaStrona counts from zero, so it is one less than the number of pages.
        BiezacaStrona = d->strony->count() - 1;
        PoczatekPlotna(false);
    } else {
        qmvprint::Printer().newPage();
    }
    DrukujZnakiDziurkacza();
    return true;
}

// Calling it with no running job is harmless and returns true. The preview is shown modally before
// Porzuc, because the window needs the pages while it is open.
bool ZadanieDruku::ZakonczDrukowanie() {
    if (!d->trwa) return true;
    if (d->strony) {
        SetScreenCursor(crDefault);
        d->strony->finish();
        // With the canvas gone, the text functions return at once if something calls them while
        // the preview is shown.
        PlotnoDruku = nullptr;
        BiezacaStrona = 0;
        try {
            if (d->okno) d->okno->PokazModalnie();
        } catch (const QmvError& e) {
            // A failure of the preview window is shown to the user and goes no further, so the job
            // is still closed below.
            ShowInformation(e.message());
        } catch (const std::exception& e) {
            ShowInformation(QString::fromUtf8(e.what()));
        }
        Porzuc();
    } else {
        qmvprint::IPrinter& printer = qmvprint::Printer();
        const bool nazwanySam = d->plikNazwanySam;
        PlotnoDruku = nullptr;
        // Cleared before Porzuc, which would otherwise abort the document that is about to be
        // ended.
        d->naDrukarce = false;
        // The measurer is tied to the printer's device and is released before end(). The job is
        // also off the books by then, so a warning raised below leaves nothing half open.
        Porzuc();
        printer.end();
        printer.setOutputFileName(QString());
        // Raised before Wydrukowano is set, so the flag stays false when the printer reports an
        // error.
        if (!printer.errorString().isEmpty()) RaiseWarning(printer.errorString());
        Wydrukowano = true;
        // Porzuc has already copied the state with the flag still false, so the copy has to be
        // corrected too.
        Ostatnie().Wydrukowano = true;
        if (nazwanySam && !printer.lastOutputFile().isEmpty())
            ShowInformation(QStringLiteral("Wydruk zapisałem w pliku:\r\n") + printer.lastOutputFile());
    }
    SetScreenCursor(crDefault);
    return true;
}

// Tries the normal ending first, which keeps the pages drawn so far. A further failure is logged
// and not passed on, since the caller is already dealing with an error.
void ZadanieDruku::ZakonczDrukowaniePoBledzie() {
    try {
        ZakonczDrukowanie();
    } catch (const std::exception& e) {
        qCWarning(lcDokumenty) << "ending a failed print job:" << e.what();
        if (d->trwa) Porzuc();
    }
}

int ZadanieDruku::LiczbaStron() const {
    if (d->strony) return d->strony->count();
    return qmvprint::Printer().pageNumber();
}

// ---- geometry -----------------------------------------------------------------------------

// Steps 3 to 6 of the geometry, in the current resolution's units.
void ZadanieDruku::Marginesy36(QPoint offset, QSize sheet, QSize printable) {
    // The physical margins are the strips the printer cannot reach: with a sheet of 4960, a
    // printable width of 4760 and an offset of 100, the right one is 4960 - 4760 - 100 = 100.
    MarginesyFizyczne.Lewy = offset.x();
    MarginesyFizyczne.Gorny = offset.y();
    MarginesyFizyczne.Prawy = Suma(int64_t(sheet.width()) - printable.width() - offset.x());
    MarginesyFizyczne.Dolny = Suma(int64_t(sheet.height()) - printable.height() - offset.y());
    Marginesy = MarginesyFizyczne;
    // Margins are only ever raised, so a small setting cannot push the print into the unprintable
    // strip.
    auto podnies = [](int& m, int limit) { m = Wiekszy(m, limit); };
    // Room for punch holes is 0.8 inch, which is 480 dots at 600 dpi.
    const int lewyDziurki = Zaokraglone(0.8L * RozdzielczoscX);
    if (TrybFaktury) {
        const TOpcjeFaktur& f = OpcjeFaktur();
        // The options hold whole millimetres and MmNaY takes tenths, hence the factor 10: 15 mm
        // become 150 and, at 600 dpi, 354 dots.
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
        // Half an inch on each side when neither invoice nor user margins apply: 300 dots at 600
        // dpi.
        podnies(Marginesy.Gorny, RozdzielczoscY / 2);
        podnies(Marginesy.Dolny, RozdzielczoscY / 2);
        podnies(Marginesy.Lewy, RozdzielczoscX / 2);
        podnies(Marginesy.Prawy, RozdzielczoscX / 2);
        if (DziurkiWydruku) podnies(Marginesy.Lewy, lewyDziurki);
    }
    // Measured from the corner of the sheet, unlike the two rectangles below. Those use canvas
    // coordinates, whose origin is the corner of the printable area, so the offset is taken off: a
    // left margin of 354 with an offset of 100 starts at 254.
    ObszarDrukarki = TRect{offset.x(), offset.y(), Suma(int64_t(printable.width()) + offset.x()),
                           Suma(int64_t(printable.height()) + offset.y())};
    ProstokatKartki = TRect{-offset.x(), -offset.y(), Suma(int64_t(sheet.width()) - offset.x()),
                            Suma(int64_t(sheet.height()) - offset.y())};
    ProstokatDruku = TRect{Suma(int64_t(Marginesy.Lewy) - offset.x()), Suma(int64_t(Marginesy.Gorny) - offset.y()),
                           Suma(int64_t(sheet.width()) - Marginesy.Prawy - offset.x()),
                           Suma(int64_t(sheet.height()) - Marginesy.Dolny - offset.y())};
}

void ZadanieDruku::GeometriaDrukarki() {
    const qmvprint::PageGeometry g = qmvprint::Printer().geometry();
    RozdzielczoscX = g.dpiX;
    RozdzielczoscY = g.dpiY;
    PrzesuniecieWydruku = g.offset;
    RozmiarKartki = g.sheet;
    RozmiarObszaru = g.printable;
    Marginesy36(PrzesuniecieWydruku, RozmiarKartki, RozmiarObszaru);
}

// Scales the printer's values in place, so it may run once after each GeometriaDrukarki. The
// resolution must already be 96, because Marginesy36 converts millimetres with it. A width of 4960
// with the factor 1600 gives 793.6, rounded to 794.
void ZadanieDruku::GeometriaPodgladu() {
    const auto skaluj = [](int v, int64_t f) { return Zaokraglone((long double)v * f * 0.0001L); };
    PrzesuniecieWydruku = QPoint(skaluj(PrzesuniecieWydruku.x(), WspolczynnikPodgladuX),
                                 skaluj(PrzesuniecieWydruku.y(), WspolczynnikPodgladuY));
    RozmiarKartki = QSize(skaluj(RozmiarKartki.width(), WspolczynnikPodgladuX),
                          skaluj(RozmiarKartki.height(), WspolczynnikPodgladuY));
    // Kept in a local value: RozmiarObszaru itself stays in the printer's units.
    const QSize obszar(skaluj(RozmiarObszaru.width(), WspolczynnikPodgladuX),
                       skaluj(RozmiarObszaru.height(), WspolczynnikPodgladuY));
    Marginesy36(PrzesuniecieWydruku, RozmiarKartki, obszar);
}

// Takes tenths of a millimetre, 254 to the inch: 100 at 600 dpi give 236.22, rounded to 236.
int ZadanieDruku::MmNaX(int v) const { return DziesiateNaPunkty(v, RozdzielczoscX); }
int ZadanieDruku::MmNaY(int v) const { return DziesiateNaPunkty(v, RozdzielczoscY); }
// For a distance from the edge of the sheet: 236 dots with an offset of 100 lie at 136 on the
// canvas.
int ZadanieDruku::MmNaXOdBrzegu(int v) const { return Suma(int64_t(MmNaX(v)) - PrzesuniecieWydruku.x()); }
int Wiekszy(int a, int b) { return a > b ? a : b; }
bool DrukarkaKolorowa() { return qmvprint::Printer().isColor(); }

// ---- canvas -------------------------------------------------------------------------------

void ZadanieDruku::ZapamietajStanCanvas(QPainter* Canvas) {
    if (!Canvas) return;
    d->slot = StanCanvas{TStanPlotna::Z(*Canvas), KolorTekstu};
}

void ZadanieDruku::PrzywrocStanCanvas(QPainter* Canvas) {
    auto& slot = d->slot;
    if (!Canvas || !slot) return;
    slot->plotno.NaPlotno(*Canvas);
    KolorTekstu = slot->kolorTekstu;
    // A saved state is used up by restoring it, so a second restore without a new save does
    // nothing.
    slot.reset();
}

QString TekstStopki() { return ApplicationTitle(); }

void DrukujStopke() {
    // The printable area in canvas coordinates: the band lies 5 mm above the printable
    // bottom, centred on the printable width, on the printer and in the preview alike.
    const int dx = Druk().PrzesuniecieWydruku.x(), dy = Druk().PrzesuniecieWydruku.y();
    DrukujNapis(nullptr, Druk().ObszarDrukarki.Left - dx, Druk().ObszarDrukarki.Bottom - dy - MmNaY(50), Druk().ObszarDrukarki.Right - dx,
                TekstStopki(), DT_CENTER | DT_BOTTOM | DT_SINGLELINE, 4);
}

// ---- measuring and drawing text -----------------------------------------------------------

MiernikDruku::MiernikDruku(QPaintDevice* device, int dpiY) : m_device(device), m_dpiY(dpiY > 0 ? dpiY : 96) {}
MiernikDruku::~MiernikDruku() = default;

// Returns a handle, the font's index in m_fonts; an equal font gets the same handle again. Size
// and hinting are settled before the look-up, so the key matches what is stored.
int MiernikDruku::addFont(const QFont& qfont) {
    QFont f = qfont;
    // Qt reports no pixel size for a font set in points, so the size is worked out from the
    // measurer's resolution.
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

// The font argument must be a handle from addFont of this same measurer, as it indexes m_fonts
// directly.
double MiernikDruku::ascent(int font) { return m_fonts[size_t(font)].metrics->ascent(); }
double MiernikDruku::descent(int font) { return m_fonts[size_t(font)].metrics->descent(); }

double MiernikDruku::advance(int font, QStringView text) {
    if (text.isEmpty()) return 0;
    Font& f = m_fonts[size_t(font)];
    const QString run = QString::fromRawData(text.data(), text.size());
    // Longer runs are measured each time; runs of up to 40 characters are remembered, since words
    // and short lines tend to come back.
    if (text.size() > 40) return f.metrics->horizontalAdvance(run);
    const auto known = f.advances.constFind(run);
    if (known != f.advances.cend()) return *known;
    // Emptying the whole cache at 8192 entries bounds its memory; the widths are simply measured
    // again when needed.
    if (f.advances.size() >= 8192) f.advances.clear();
    const double w = f.metrics->horizontalAdvance(run);
    f.advances.insert(QString(run.constData(), run.size()), w);  // a copy: the run is borrowed
    return w;
}

// Draws with the font stored under the handle, so the text comes out in the same font it was
// measured with; the QFont argument is not used.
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
    o.textColor = Druk().KolorTekstu;
    o.linkColor = Qt::black;
    o.images = nullptr;
    o.scale = 1.0;
    return o;
}

QSize RozmiarUkladu(const minihtml::Layout& layout, MiernikDruku& m) {
    const QSizeF s = layout.size();
    if (layout.lineCount() == 0) return QSize(0, m.lineHeight(m.addFont(Druk().PlotnoDruku->font())));
    return QSize(int(std::ceil(s.width() - 1e-6)), int(std::ceil(s.height() - 1e-6)));
}

}  // namespace

// Goes through the same steps as RysujHtml except the drawing, so measured and drawn sizes agree
// while font and width are the same. Of the rectangle it uses the width alone.
QSize MierzHtml(const QString& html, const TRect& r) {
    if (!Druk().PlotnoDruku) return {};
    MiernikDruku& m = Miernik();
    const minihtml::HtmlDocument doc = DokumentDruku(html);
    const minihtml::Layout layout(doc, Druk().PlotnoDruku->font(), r.Width(), OpcjeHtmlDruku(), m);
    return RozmiarUkladu(layout, m);
}

QSize RysujHtml(const QString& html, const TRect& r) {
    if (!Druk().PlotnoDruku) return {};
    MiernikDruku& m = Miernik();
    const minihtml::HtmlDocument doc = DokumentDruku(html);
    const minihtml::Layout layout(doc, Druk().PlotnoDruku->font(), r.Width(), OpcjeHtmlDruku(), m);
    layout.draw(*Druk().PlotnoDruku, QPointF(r.Left, r.Top));
    return RozmiarUkladu(layout, m);
}

namespace {

// The text's lines at the width (word break at blanks; a word wider than the width keeps a
// line of its own).
QStringList LinieDT(const QString& text, int format, double width, MiernikDruku& m, int font) {
    QStringList out;
    if (format & DT_SINGLELINE) {
        QString s = text;
        // Each break character becomes a blank of its own, so a CR LF pair leaves two.
        for (QChar& c : s)
            if (c == u'\r' || c == u'\n') c = u' ';
        out << s;
        return out;
    }
    // The pair stands first in the pattern, so CR LF counts as one break and not as two with an
    // empty line between them.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(breaks)) {
        // A line that fits is kept as written; one that has to be wrapped loses its leading
        // blanks, and runs of blanks between words shrink to one.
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
            // If "aa bb" fits and "aa bb cc" does not, "aa bb" is put out and "cc" starts the next
            // line. The test for an empty current keeps an overlong word from putting out an empty
            // line before it.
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

// With DT_CALCRECT it draws nothing and sets the band's right and bottom edges to the text's size;
// otherwise the band stays as it is. Both ways return the height of the lines together, so a
// caller can measure first and draw afterwards with the same format.
int RysujTekst(const QString& text, TRect& band, int format) {
    if (!Druk().PlotnoDruku) return 0;
    MiernikDruku& m = Miernik();
    const int font = m.addFont(Druk().PlotnoDruku->font());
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
    // Vertical alignment applies to single-line text alone. With a line height of 20 and a band
    // from 100 to 200, the bottom gives 180 and the centre 140; other text starts at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM) top = band.Bottom - lineH;
        else if (format & DT_VCENTER) top = band.Top + (band.Height() - lineH) / 2;
    }
    const bool clip = !(format & DT_NOCLIP);
    QPainter& plotno = *Druk().PlotnoDruku;
    // Read before the clip is changed, because the lifting below must not remove a clip the caller
    // had set.
    const bool hadClip = plotno.hasClipping();
    {
        // put back also when a failure of the target leaves the drawing
        const ZachowanyMalarz zachowany(plotno);
        plotno.setPen(Druk().KolorTekstu);
        // Intersecting keeps the text inside the caller's own clip as well as inside the band.
        if (clip) plotno.setClipRect(band.qrect(), Qt::IntersectClip);
        for (int i = 0; i < lines.size(); ++i) {
            const double w = m.advance(font, lines[i]);
            double x = band.Left;
            // Centring goes before right alignment if both flags are given, and each line is
            // placed by its own width.
            if (format & DT_CENTER) x = band.Left + (band.Width() - w) / 2;
            else if (format & DT_RIGHT) x = band.Right - w;
            // Qt draws from the baseline, so the ascent is added to the top of the line.
            m.drawText(plotno, font, plotno.font(), QPointF(x, top + i * lineH + ascent), lines[i]);
        }
    }
    if (clip && !hadClip) {
        // A preview page (QPicture) replays a clip that held while something was drawn past
        // the restore: it is lifted in so many words.
        plotno.setClipRect(QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25));
        plotno.setClipping(false);
    }
    return height;
}

}  // namespace dokumenty
