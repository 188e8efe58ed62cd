/*
 * Runs the poppler tools as child processes and turns their output into text, a page count or a
 * list of image files. A failed run yields empty output, which the readers turn into an empty text
 * or 0 pages. Apart from that, it installs a printer that writes to a file.
 */
#include "common/PdfTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

QByteArray Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A tool that can't start, takes over 60 s, crashes or exits non-zero gives the same empty
    // result.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

}  // namespace

QString PdfText(const QString& pdf) {
    return QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

int PdfPages(const QString& pdf) {
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                         QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QStringList PdfToPng(const QString& pdf, const QString& prefix, int dpi) {
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    const QFileInfo fi(prefix);
    QStringList out;
    // pdftoppm pads page numbers to equal width, so name order is page order.
    for (const QString& f : QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        out << fi.absolutePath() + u'/' + f;
    return out;
}

qmvprint::QtPrinter* UsePdfPrinter(const QString& path, std::unique_ptr<qmvprint::IPrinter>* previous) {
    QFile::remove(path);
    auto p = std::make_unique<qmvprint::QtPrinter>();
    p->setPrinterIndex(int(p->printers().size()) - 1);
    p->setOutputFileName(path);
    qmvprint::QtPrinter* raw = p.get();
    std::unique_ptr<qmvprint::IPrinter> old = qmvprint::SetPrinter(std::move(p));
    // On a second call with the same holder the first printer saved stays there, and the one just
    // replaced is destroyed with old.
    if (previous && !*previous) *previous = std::move(old);
    return raw;
}
