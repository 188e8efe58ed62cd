// The tariffs file, read as the cost meter reads it, then what the windows do with each
// tariff: its description drawn with the operators' icons (as the tariff list and the main
// window draw it), the zones and prices of a unit, and a ten-minute connection priced.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "base/QmvList.h"
#include "base/SysDate.h"
#include "controls/MiniHtml.h"
#include "costmeter/TaryfyInternetowe.h"
#include "costmeter/dm_kosztomat.h"

using namespace kosztomierz;

namespace fuzz_tariffs {

namespace {

const QList<QPixmap>& OperatorIcons() {
    static const QList<QPixmap> icons = [] {
        QList<QPixmap> l;
        for (QColor c : {QColor(Qt::blue), QColor(Qt::green), QColor(Qt::red)}) {
            QPixmap p(16, 16);
            p.fill(c);
            l << p;
        }
        return l;
    }();
    return icons;
}

}  // namespace

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    auto list = std::make_unique<tQmvList>();
    qmvfuzz::LoadList(*list, data, size);
    ListaTaryf = std::move(list);

    QImage canvas(240, 80, QImage::Format_ARGB32_Premultiplied);
    minihtml::Options options;
    options.images = &OperatorIcons();
    // A working day's morning and a Saturday night (2001-12-31 is a Monday).
    const TDateTime starts[] = {EncodeDate(2001, 12, 31) + EncodeTime(7, 55, 0, 0),
                                EncodeDate(2001, 12, 29) + EncodeTime(23, 58, 30, 0)};
    for (QmvPersistent* p : ListaTaryf->Entries()) {
        auto* t = dynamic_cast<TTaryfaInternetowa*>(p);
        if (!t) continue;
        ZnajdzTaryfe(t->Nazwa());
        OperatorTaryfy(t->Nazwa());
        for (bool strefy : {false, true}) {
            const QString html = OpisTaryfy(*t, strefy);
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            DrawHtml(painter, html, canvas.rect(), options);
        }
        for (TDateTime start : starts) {
            try {
                StrefaImpulsu(*t, start);
                CenaImpulsu(*t, start);
                WOknieRyczaltuSpecjalnego(*t, start);
                DlugoscImpulsu(*t, start);
            } catch (const QmvError&) {
            }
            TKosztPolaczenia koszt;
            try {
                ObliczKosztPolaczenia(*t, koszt, start, start + EncodeTime(0, 10, 0, 0));
            } catch (const QmvError&) {
            }
        }
    }
    ListaTaryf.reset();
    return 0;
}

}  // namespace fuzz_tariffs
