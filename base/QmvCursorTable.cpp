/*
 * Turns cursor ids into Qt cursors and shows them over the whole application. RegisterCursor fills
 * a table of names, CursorById looks an id up there and picks a picture or a stock shape, and the
 * installed service puts the result on Qt's override cursor. The table is shared and has no lock.
 */
#include "base/QmvCursorTable.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>

namespace {

QHash<int, QString>& table() {
    // Made at the first call, so that registrations run during static initialisation find it
    // ready.
    static QHash<int, QString> t;
    return t;
}

Qt::CursorShape stockShape(const QString& name) {
    if (name == QLatin1String("HAND") || name == QLatin1String("GLOSNIK")) return Qt::PointingHandCursor;
    if (name == QLatin1String("ITEM")) return Qt::DragMoveCursor;
    // Prefix tests cover the numbered or longer names of a family: "DRAGSONGS" matches here,
    // "HP01" and "CRD_01" below.
    if (name.startsWith(QLatin1String("DRAGSONG"))) return Qt::DragCopyCursor;
    if (name == QLatin1String("HELP")) return Qt::WhatsThisCursor;
    if (name == QLatin1String("SAVE") || name == QLatin1String("READ") || name.startsWith(QLatin1String("HP")))
        return Qt::WaitCursor;
    for (const char* frames : {"CRD_", "PAP_", "KELN", "DUPEK", "SKEJT"})
        if (name.startsWith(QLatin1String(frames))) return Qt::BusyCursor;
    if (name == QLatin1String("MONITOR")) return Qt::BusyCursor;
    return Qt::ArrowCursor;
}

class ScreenCursors : public ICursorService {
public:
    void setCursor(int id) override {
        // Override cursors need a GUI application; without one the call leaves m_active as it was.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        if (id == crDefault) {
            if (m_active) QGuiApplication::restoreOverrideCursor();
            m_active = false;
            return;
        }
        const QCursor c = CursorById(id);
        // Qt stacks override cursors, and this service keeps at most one entry of its own there.
        // From the start, crSAVE, crREAD and crDefault run set, change and restore, so a single
        // restore brings the normal cursor back. Calling set each time would leave entries behind.
        if (m_active) {
            QGuiApplication::changeOverrideCursor(c);
        } else {
            QGuiApplication::setOverrideCursor(c);
            m_active = true;
        }
    }

private:
    bool m_active = false;
};

}  // namespace

void RegisterCursor(int id, const QString& resourceName) { table().insert(id, resourceName); }

QString CursorResourceName(int id) { return table().value(id); }

QCursor CursorById(int id) {
    // Answered before the table is asked, so a name registered for this id has no effect here.
    if (id == crHourGlass) return QCursor(Qt::WaitCursor);
    const QString name = CursorResourceName(id);
    if (name.isEmpty()) return QCursor(Qt::ArrowCursor);
    const QString res = QStringLiteral(":/cursors/") + name + QStringLiteral(".png");
    if (QFile::exists(res)) {
        const QPixmap pm(res);
        // A picture that exists but cannot be decoded falls through to the stock shape.
        if (!pm.isNull()) return QCursor(pm);
    }
    return QCursor(stockShape(name));
}

void ClearCursorTable() { table().clear(); }

void InstallScreenCursorService() {
    // Static, because the cursor service keeps only a pointer to it.
    static ScreenCursors service;
    SetCursorService(&service);
}
