// The file search over a tree of 100,000 files, side by side with `find` on the same tree
// (goal: within 1.5 times find's time). The tree is made once in /tmp and kept for later
// runs: 10 x 10 x 10 folders of 100 files each, one file in ten a shortcut.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "controls/FileFind.h"

// Times TFileSearch and a spawned find process over one shared tree on disk. Search and Find both
// call MakeTree before their timed loop, so building the tree is never measured. Search counts
// hits through a callback, while Find goes through RunFind and checks only that the process
// succeeded.
extern char** environ;

namespace {

const QString kTree = QStringLiteral("/tmp/qmv-bench-filesearch");
constexpr int kFiles = 100000;

bool MakeTree() {
    // The marker is created last, so a tree left half made by an interrupted run has none and is
    // deleted and rebuilt.
    const QString done = kTree + QStringLiteral("/.gotowe");
    if (QFile::exists(done)) return true;
    QDir(kTree).removeRecursively();
    int n = 0;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 10; ++c) {
                const QString dir = QStringLiteral("%1/Folder %2/sub%3/Ostatni%4/").arg(kTree).arg(a).arg(b).arg(c);
                if (!QDir().mkpath(dir)) return false;
                for (int i = 0; i < 100; ++i, ++n) {
                    // Shortcuts alternate in letter case: n = 10 gives "skrót10.lnk" and n = 20
                    // gives "skrót20.LNK". That is why the find side uses -iname.
                    const QString name = i % 10 == 0 ? QStringLiteral("skrót%1.%2").arg(n).arg(n % 20 ? "lnk" : "LNK")
                                                     : QStringLiteral("plik%1.dat").arg(n);
                    const QByteArray p = QFile::encodeName(dir + name);
                    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    if (fd < 0) return false;
                    ::close(fd);
                }
            }
    QFile f(done);
    // The count is tested first, so a wrong total leaves no marker behind.
    return n == kFiles && f.open(QIODevice::WriteOnly);
}

void Search(benchmark::State& state, const QString& mask) {
    if (!MakeTree()) return state.SkipWithError("cannot make the tree");
    TFileSearch s;
    s.SearchFile = kTree + u'/' + mask;
    qint64 found = 0, chars = 0;
    s.OnFileFind = [&](const QString& folder, const TSearchRec& r) {
        ++found;
        chars += folder.size() + r.Name.size();
    };
    for (auto _ : state) {
        // Reset each round, as the callback adds to both by reference; the "found" counter then
        // holds one search's hits, not the sum over rounds.
        found = chars = 0;
        s.StartSearch();
        benchmark::DoNotOptimize(chars);
    }
    state.counters["found"] = double(found);
}

// Runs find with the arguments, its output thrown away; returns its exit status.
int RunFind(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the spawn
    // returns; the array must end with a null pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "find", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // This is the raw wait status: an exit code of 1 comes back as 256 on Linux, so compare it
    // with 0 only.
    return status;
}

void Find(benchmark::State& state, const std::vector<std::string>& extra) {
    if (!MakeTree()) return state.SkipWithError("cannot make the tree");
    std::vector<std::string> args{"find", kTree.toStdString()};
    args.insert(args.end(), extra.begin(), extra.end());
    // Each round includes starting the process and waiting for its end, not just the walk.
    for (auto _ : state)
        if (RunFind(args) != 0) return state.SkipWithError("find failed");
}

void BM_FileSearch_Shortcuts(benchmark::State& state) { Search(state, QStringLiteral("*.lnk")); }
void BM_Find_Shortcuts(benchmark::State& state) { Find(state, {"-iname", "*.lnk"}); }
void BM_FileSearch_Everything(benchmark::State& state) { Search(state, QStringLiteral("*.*")); }
void BM_Find_Everything(benchmark::State& state) { Find(state, {}); }

BENCHMARK(BM_FileSearch_Shortcuts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find_Shortcuts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileSearch_Everything)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find_Everything)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::UruchomZQt(argc, argv); }
