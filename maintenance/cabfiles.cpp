/*
 * Packs files into a cabinet, lists what one holds and extracts chosen entries, leaving the format
 * itself to the qmvcab layer. An extraction lists the cabinet again, gives each chosen entry a
 * target path, and only then lets qmvcab write, so a refused name stops the pass before the first
 * file. Callers who want the marked entries fill and mark CABFileContents first, since the marks
 * are matched by name against that fresh listing. Failures become ECABFileError, except in
 * ReadContents, which returns false. ExtractOffThread wraps an extraction in a worker thread and
 * swaps the component's callbacks for the duration.
 */
#include "maintenance/cabfiles.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <atomic>
#include <exception>
#include <cstring>

#include "base/BledySystemowe.h"
#include "base/Cp1250.h"
#include "base/QmvApp.h"
#include "base/DsystemText.h"
#include "base/QmvWarning.h"
#include "maintenance/KonserwacjaLog.h"
#include "platform/QmvCabinet.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

namespace konserwacja {

namespace {

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole string.
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString decodeName(const qmvcab::Entry& e) {
    return e.nameIsUtf8() ? QString::fromUtf8(e.name) : cp1250::decode(e.name);
}

// The whole part of the sum is the day and the fraction is the time of day; the DOS fields carry
// no milliseconds, hence the 0.
TDateTime dateOf(const qmvcab::Entry& e) {
    const qmvcab::DosFields f = qmvcab::FromDos(e.dosDate, e.dosTime);
    return EncodeDate(f.year, f.month, f.day) + EncodeTime(f.hour, f.minute, f.second, 0);
}

}  // namespace

// lzxLowest gives 15 * 256 + 3 = 3843 and lzxHighest gives 21 * 256 + 3 = 5379. A memory value
// past lzxHighest, or an unknown type, falls back to MSZIP.
int CompressionCode(TCompressionType type, TLZXMemory memory) {
    switch (type) {
        case typNone:
            return 0;
        case typMSZIP:
            return 1;
        case typLZX:
            if (memory <= lzxHighest) return (15 + int(memory)) * 256 + 3;
            return 1;
    }
    return 1;
}

// The code is the index into the table, so the order of the texts must not change. Codes 0 to 8
// have a text; 9 or -1 gives "Unknown error".
QString FciErrorText(int code) {
    static const char* const texts[] = {
        "No error",
        "Failure opening file to be stored in cabinet",
        "Failure reading file to be stored in cabinet",
        "Insufficient memory in FCI",
        "Could not create a temporary file",
        "Unknown compression type",
        "Could not create cabinet file",
        "Client requested abort",
        "Failure compressing data",
    };
    if (code < 0 || code >= int(std::size(texts))) return QStringLiteral("Unknown error");
    return QString::fromLatin1(texts[code]);
}

QString FdiErrorText(int code) {
    switch (code) {
        case 0:
            return QStringLiteral("No error");
        case qmvcab::exCabinetNotFound:
            return QStringLiteral("Cabinet not found");
        case qmvcab::exNotACabinet:
            return QStringLiteral("File is not a cabinet");
        case qmvcab::exCorrupt:
            return QStringLiteral("Cabinet file is corrupt");
        case qmvcab::exTargetFile:
            return QStringLiteral("Failure writing to target file");
    }
    return QStringLiteral("Unknown error");
}

// The header is the first of these that is not empty: the caller's text, the name known for the
// code, then the bare number, as in "Error 5".
void ShowSystemError(int code, const QString& text) {
    if (code == 0) return;
    WarningRequest r;
    r.caption = QStringLiteral("Error");
    r.header = text;
    if (r.header.isEmpty()) r.header = WindowsErrorName(code);
    if (r.header.isEmpty()) r.header = QStringLiteral("Error %1").arg(code);
    r.seconds = -1;
    r.systemBox = true;
    r.information = true;  // a report: OK alone
    CurrentWarningService()->showDialog(r);
}

// The deque keeps references to earlier entries valid while more are appended, so a returned entry
// can be filled in later, until Clear.
TCABFileEntry& TCABFileContents::Add() { return m_items.emplace_back(); }

bool TCABFileContents::Contains(const QString& name) const {
    for (const TCABFileEntry& e : m_items)
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool TCABFileContents::IsMarked(const QString& name) const {
    for (const TCABFileEntry& e : m_items)
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0) return e.Marked;
    return false;
}

TCABFile::TCABFile() : CompressionType(typMSZIP) {}

bool TCABFile::CreateCAB() {
    std::vector<qmvcab::Source> sources;
    for (int i = 0; i < CABFileContents.Count(); ++i) {
        const TCABFileEntry& e = CABFileContents.Items(i);
        // Each Name is resolved against the current folder at the time of this call, so changing
        // that folder beforehand changes which files are packed.
        const QString source = qmvpaths::absoluteFromCurrent(e.Name);
        QString name = fileNameOf(source);
        // Folders inside the cabinet are separated by backslashes. RelPath "doc" and "doc\" both
        // store /a/b.txt as "doc\b.txt".
        if (!e.RelPath.isEmpty()) name = (e.RelPath.endsWith(u'\\') ? e.RelPath : e.RelPath + u'\\') + name;
        sources.push_back({source, name.toUtf8()});
    }
    const int code = CompressionCode(CompressionType, LZXMemory);
    m_total = qmvcab::TotalSourceBytes(sources);
    m_compressed = 0;
    m_uncompressed = 0;
    // The callback ignores the layer's own total and reports m_total, so the listener sees the
    // same figure TotalSourceBytes returns.
    const qmvcab::Failure f = qmvcab::Create(CABFile, sources, code, ReplaceExisting, [this](int64_t done, int64_t) {
        m_uncompressed = done;
        if (OnCompressProgress) OnCompressProgress(this, done, m_total);
    });
    if (f) {
        qCWarning(lcKonserwacja) << "The cabinet" << CABFile << "was not written:" << FciErrorText(f.error) << f.path
                                 << f.detail;
        // A file call that failed shows the system's text, as the cabinet library's callbacks do.
        if (f.osError && (f.error == qmvcab::errReadSource || (f.error == qmvcab::errCabFile && f.osError != EEXIST)))
            ShowSystemError(qmvfs::errnoToWindows(f.osError), QString::fromLocal8Bit(std::strerror(f.osError)));
        throw ECABFileError(FciErrorText(f.error));
    }
    // This is the size of the finished file on disk, the cabinet's own structures included. After
    // a failure it stays 0.
    m_compressed = QFileInfo(CABFile).size();
    return true;
}

bool TCABFile::ReadContents() {
    m_mode = 0;
    // Cleared before the listing is tried, so a failure leaves no entries of an earlier cabinet
    // behind.
    CABFileContents.Clear();
    std::vector<qmvcab::Entry> entries;
    QString why;
    if (!qmvcab::List(CABFile, entries, &why)) {
        qCDebug(lcKonserwacja) << "The cabinet" << CABFile << "was not listed:" << why;
        return false;
    }
    for (const qmvcab::Entry& e : entries) {
        TCABFileEntry& n = CABFileContents.Add();
        n.Name = decodeName(e);
        n.Date = dateOf(e);
        n.Size = e.size;
    }
    return true;
}

void TCABFile::ExtractAll() { extract(1, QString(), -1, QString()); }
void TCABFile::ExtractFile(const QString& name) {
    m_extractName = name;
    extract(2, name, -1, QString());
}
void TCABFile::ExtractMarked() { extract(3, QString(), -1, QString()); }
void TCABFile::ExtractTo(int index, const QString& path) { extract(2, QString(), index, path); }

// A non-negative index picks exactly that entry and overrides mode; with -1 the mode decides.
// ExtractTo therefore passes mode 2 with an empty name that is not compared.
void TCABFile::extract(uint8_t mode, const QString& name, int index, const QString& path) {
    m_mode = mode;
    std::vector<qmvcab::Entry> entries;
    QString why;
    if (!qmvcab::List(CABFile, entries, &why)) {
        qCWarning(lcKonserwacja) << "The cabinet" << CABFile << "cannot be read:" << why;
        // Any listing failure of an existing file is reported as "File is not a cabinet"; the
        // precise reason goes to the log only.
        throw ECABFileError(FdiErrorText(QFileInfo::exists(CABFile) ? qmvcab::exNotACabinet : qmvcab::exCabinetNotFound));
    }
    if (index >= int(entries.size())) throw ECABFileError(FdiErrorText(qmvcab::exCorrupt));
    const QString folder = TargetPath.isEmpty() ? qmvpaths::currentDir() : qmvpaths::absoluteFromCurrent(TargetPath);
    // The Marked flag of the first entry of each name, looked up once per entry.
    QHash<QString, bool> marked;
    if (mode == 3 && index < 0)
        for (int i = 0; i < CABFileContents.Count(); ++i) {
            // Case folding makes the key match names as IsMarked does. If "A.TXT" is marked and a
            // later "a.txt" is not, the key keeps true and the cabinet's entries of both spellings
            // are extracted.
            const QString key = CABFileContents.Items(i).Name.toCaseFolded();
            if (!marked.contains(key)) marked.insert(key, CABFileContents.Items(i).Marked);
        }
    // Every chosen name is checked before anything is written.
    std::vector<QString> targets(entries.size());
    // targets runs parallel to entries. An entry that is not chosen keeps an empty path, and the
    // callback below hands that to qmvcab::Extract.
    for (int i = 0; i < int(entries.size()); ++i) {
        const QString n = decodeName(entries[size_t(i)]);
        bool chosen = false;
        if (index >= 0) chosen = i == index;
        else if (mode == 1) chosen = true;
        else if (mode == 2) chosen = n.compare(name, Qt::CaseInsensitive) == 0;
        else if (mode == 3) chosen = marked.value(n.toCaseFolded(), false);
        if (!chosen) continue;
        if (index >= 0) {
            // The caller's path is taken as it is; neither TargetPath nor the name check applies
            // to it.
            targets[size_t(i)] = path;
            continue;
        }
        targets[size_t(i)] = qmvcab::SafePath(folder, n, &why);
        if (targets[size_t(i)].isEmpty()) {
            qCWarning(lcKonserwacja) << "The cabinet" << CABFile << "holds a name that is refused:" << n << why;
            // As a file that cannot be created under that name: the system's text, then the
            // pass fails.
            ShowSystemError(kErrorInvalidName, InvalidNameText + CRLF + TekstZewnetrznyNaHtml(n));
            throw ECABFileError(UnsafeNameText + QStringLiteral(": ") + n);
        }
    }
    const qmvcab::Failure f = qmvcab::Extract(
        CABFile, [&](int i, const qmvcab::Entry&) { return targets[size_t(i)]; },
        [this](const QString& p) {
            // Overwriting is allowed unless a handler clears the flag.
            bool allow = true;
            if (OnOverWriteFile) OnOverWriteFile(this, p, allow);
            return allow;
        },
        [this](const QString& p, int64_t done, int64_t total) {
            if (OnDecompressProgress) OnDecompressProgress(this, p, done, total);
        });
    if (f) {
        qCWarning(lcKonserwacja) << "Extracting from" << CABFile << "failed:" << FdiErrorText(f.error) << f.path
                                 << f.detail;
        throw ECABFileError(FdiErrorText(f.error));
    }
}

void ExtractOffThread(TCABFile& cab, const std::function<void()>& work) {
    const auto progress = cab.OnDecompressProgress;
    const auto overwrite = cab.OnOverWriteFile;
    // Must be created on the calling thread, because queued calls run on the thread their context
    // object lives in.
    QObject here;  // what the worker posts to runs on this thread
    std::atomic<bool> posted{false};
    cab.OnDecompressProgress = [&](TCABFile* sender, const QString& file, int64_t pos, int64_t tot) {
        // One report waits at a time; the last of a file always goes.
        if (!progress || (pos < tot && posted.exchange(true))) return;
        QMetaObject::invokeMethod(
            &here,
            [&, sender, file, pos, tot] {
                // Cleared before the listener runs, so the worker can queue a newer report
                // meanwhile.
                posted = false;
                progress(sender, file, pos, tot);
            },
            Qt::QueuedConnection);
    };
    if (overwrite)
        cab.OnOverWriteFile = [&](TCABFile* sender, const QString& file, bool& allow) {
            // The worker blocks until the answer is in allow, which also keeps the captured
            // references valid.
            QMetaObject::invokeMethod(&here, [&] { overwrite(sender, file, allow); }, Qt::BlockingQueuedConnection);
        };
    std::exception_ptr error;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            // An exception must not leave the thread's function, so it is kept here and raised
            // again at the end.
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Connected before the start so that the end of a very short run is not missed; the queued
    // quit waits until the loop runs.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    // Windows keep painting and timers keep running; the user's input waits.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    // Delivers reports still queued while the locals they refer to exist and before the original
    // callbacks return.
    QCoreApplication::sendPostedEvents(&here);
    cab.OnDecompressProgress = progress;
    cab.OnOverWriteFile = overwrite;
    // Comes last, so the callbacks are restored on failure too.
    if (error) std::rethrow_exception(error);
}

}  // namespace konserwacja
