/*
 * Keeps the event loop alive when code run by an event throws. notify catches whatever escapes a
 * handler and gives it to HandleException, which ends the loop on EHalt and otherwise gets a text
 * from ExceptionMessage and shows it. The texts on the screen at the moment are kept in g_showing,
 * which the handler reads again when another error arrives before the first message is closed.
 */
#include "base/QmvApplication.h"

#include <QLibraryInfo>
#include <QPointer>
#include <QWidget>
#include <QStringList>
#include <QTranslator>
#include <cstdio>
#include <new>

#include "base/DsystemStartup.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "platform/LocalZone.h"

namespace {
QStringList g_showing;
// Turns null by itself when the window is destroyed, so ApplicationMainForm never returns a
// dangling pointer.
QPointer<QWidget> g_mainForm;
}  // namespace

QWidget* ApplicationMainForm() { return g_mainForm; }
void SetApplicationMainForm(QWidget* form) { g_mainForm = form; }

TQmvApplication::TQmvApplication(int& argc, char** argv) : QApplication(argc, argv) { qmvtz::WatchLocalZone(this); }

bool TQmvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
    }
    // An event whose handler threw counts as not handled.
    return false;
}

QString ExceptionMessage(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to learn the type held by an exception_ptr. QmvError must be
        // caught before std::exception, its base, so that its own text is returned without a trip
        // through UTF-8.
        std::rethrow_exception(error);
    } catch (const QmvError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("!Wystąpił nieznany błąd programu.");
}

void HandleException(const std::exception_ptr& error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EHalt&) {
            QCoreApplication::exit(0);
            return;
        } catch (...) {
        }
        const QString message = ExceptionMessage(error);
        // A timer failing at each tick would otherwise pile up one message after another while the
        // first is still open.
        if (g_showing.contains(message)) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            return;
        }
        g_showing << message;
        // Takes the text off the list even if showing it throws; a text left there would keep the
        // same error off the screen for the rest of the run.
        struct Done {
            QString m;
            ~Done() { g_showing.removeOne(m); }
        } done{message};
        // An error is told, not asked: OK alone.
        ShowInformation(message);
    } catch (...) {
        std::fprintf(stderr, "error while showing an error\n");
    }
}

bool InstallPolishTranslations() {
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    // Qt does not take ownership of an installed translator; the application object, its parent,
    // keeps it alive and deletes it.
    QCoreApplication::installTranslator(t);
    return true;
}
