// Desktop entries (shell links and autostart entries) as they come from disk, then written
// back: what is read from any file writes an entry that reads back the same. The Exec
// quoting, the Windows command-line rules and the value escapes round-trip too.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <QFile>

#include "platform/QmvShellLink.h"

using namespace qmvlink;

namespace fuzz_desktop_entry {

namespace {

bool same(const LinkData& a, const LinkData& b) {
    return a.target == b.target && a.arguments == b.arguments && a.description == b.description &&
           a.workingDir == b.workingDir && a.iconFile == b.iconFile && a.iconIndex == b.iconIndex &&
           a.showCmd == b.showCmd && a.hotKey == b.hotKey;
}

}  // namespace

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString dir = qmvfuzz::ScratchDir();
    const QString in = dir + QStringLiteral("/in.desktop"), out = dir + QStringLiteral("/out.desktop");
    {
        QFile f(in);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    }
    LinkData d;
    if (load(in, d)) {
        FUZZ_CHECK(save(out, d));
        LinkData r;
        FUZZ_CHECK(load(out, r));
        FUZZ_CHECK(same(d, r));
    }

    const QString text = QString::fromUtf8(bytes);
    FUZZ_CHECK(unescapeValue(escapeValue(text)) == text);
    const QStringList win = splitWindowsArgs(text);
    FUZZ_CHECK(splitWindowsArgs(joinWindowsArgs(win)) == win);
    QStringList argv;
    if (parseExec(text, argv) && !argv.isEmpty()) {
        QStringList again;
        FUZZ_CHECK(parseExec(buildExec(argv.first(), argv.mid(1)), again));
        FUZZ_CHECK(again == argv);
    }
    return 0;
}

}  // namespace fuzz_desktop_entry
