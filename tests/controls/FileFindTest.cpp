#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "common/QmvTestEnv.h"
#include "controls/FileFind.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

namespace {

// A temporary tree made of native names (any bytes but "/" and NUL).
class Tree {
public:
    // Names that are not UTF-8 are passed over by QTemporaryDir's own removal: removed here by
    // their native names first.
    ~Tree() {
        nftw(nativeRoot().constData(),
             [](const char* path, const struct stat*, int type, struct FTW* at) {
                 if (at->level > 0) (type == FTW_DP ? ::rmdir(path) : ::unlink(path));
                 return 0;
             },
             16, FTW_DEPTH | FTW_PHYS);
    }
    QString root() const { return m_dir.path() + u'/'; }
    QByteArray nativeRoot() const { return QFile::encodeName(root()); }
    void file(const QByteArray& rel) {
        mkdirs(rel.left(rel.lastIndexOf('/') + 1));
        const QByteArray p = nativeRoot() + rel;
        const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << p.constData();
        ASSERT_EQ(::write(fd, "abc", 3), 3);
        ::close(fd);
    }
    void dir(const QByteArray& rel) { mkdirs(rel + '/'); }
    void link(const QByteArray& rel, const QByteArray& target) {
        ASSERT_EQ(::symlink(target.constData(), (nativeRoot() + rel).constData()), 0) << rel.constData();
    }

private:
    // Every folder of a relative path ending in "/", made by its native name.
    void mkdirs(const QByteArray& rel) {
        for (qsizetype i = rel.indexOf('/'); i >= 0; i = rel.indexOf('/', i + 1)) {
            const QByteArray p = nativeRoot() + rel.left(i);
            ASSERT_TRUE(::mkdir(p.constData(), 0755) == 0 || errno == EEXIST) << p.constData();
        }
    }
    QTemporaryDir m_dir;
};

struct Found {
    QStringList files;    // full paths in the order found
    QStringList folders;  // folders entered
    QStringList events;   // both, in order: "F " + folder, "f " + path
    std::map<QString, TSearchRec> records;
    std::map<QString, TSearchRec> via;
    int finished = 0;
};

Found SearchAll(TFileSearch& s) {
    Found f;
    s.OnFileFind = [&](const QString& folder, const TSearchRec& r) {
        f.files << folder + r.Name;
        f.events << "f " + folder + r.Name;
        f.records[folder + r.Name] = r;
    };
    s.OnChangeFolder = [&](const QString& folder, const TSearchRec& r) {
        f.folders << folder;
        f.events << "F " + folder;
        f.via[folder] = r;
    };
    s.OnFinish = [&] { ++f.finished; };
    s.StartSearch();
    return f;
}

QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

class FileSearch : public QmvTest {};

TEST_F(FileSearch, FindsMatchesCaseInsensitivelyFilesBeforeSubFolders) {
    Tree t;
    t.file("a.lnk");
    t.file("B.LNK");
    t.file("c.txt");
    t.file(".ukryty.lnk");
    t.file("bez kropki");
    t.file("Menu/d.lnk");
    t.file("Menu/Programy/e.Lnk");
    t.file("Menu/Programy/QMV/f.lnk");
    t.dir("folder.lnk");  // a folder that matches is reported too
    t.file("Pulpit/g.lnk");
    TFileSearch s;
    s.SearchFile = t.root() + "*.lnk";
    const Found f = SearchAll(s);
    const QString r = t.root();
    EXPECT_EQ(Sorted(f.files),
              Sorted({r + "a.lnk", r + "B.LNK", r + ".ukryty.lnk", r + "folder.lnk", r + "Menu/d.lnk",
                      r + "Menu/Programy/e.Lnk", r + "Menu/Programy/QMV/f.lnk", r + "Pulpit/g.lnk"}));
    EXPECT_EQ(Sorted(f.folders), Sorted({r, r + "folder.lnk/", r + "Menu/", r + "Menu/Programy/",
                                         r + "Menu/Programy/QMV/", r + "Pulpit/"}));
    EXPECT_EQ(f.finished, 1);
    EXPECT_FALSE(s.Searching());

    // each folder is announced before its files, and its files come before anything of its
    // sub-folders
    for (qsizetype i = 0; i < f.events.size(); ++i) {
        if (!f.events[i].startsWith("f ")) continue;
        const QString path = f.events[i].mid(2);
        const QString folder = path.left(path.lastIndexOf(u'/') + 1);
        EXPECT_LT(f.events.indexOf("F " + folder), i) << path.toStdString();
        for (qsizetype j = 0; j < i; ++j) {
            const QString earlier = f.events[j].mid(2);
            EXPECT_FALSE(earlier.startsWith(folder) && earlier.indexOf(u'/', folder.size()) >= 0)
                << earlier.toStdString() << " before " << path.toStdString();
        }
    }
    EXPECT_EQ(f.folders.first(), r);

    // the records
    EXPECT_TRUE(f.via.at(r).Name.isEmpty());
    EXPECT_EQ(f.via.at(r + "Menu/").Name, u"Menu");
    EXPECT_TRUE(f.via.at(r + "Menu/").Attr() & qmvfs::faDirectory);
    EXPECT_EQ(f.records.at(r + "a.lnk").Attr(), qmvfs::faNormal);
    EXPECT_EQ(f.records.at(r + "a.lnk").Size(), 3);
    EXPECT_GT(f.records.at(r + "a.lnk").Time(), 36526.0);  // after 2000
    EXPECT_EQ(f.records.at(r + ".ukryty.lnk").Attr(), qmvfs::faHidden);
    EXPECT_EQ(f.records.at(r + "folder.lnk").Attr(), qmvfs::faDirectory);
    EXPECT_EQ(f.via.at(r).Attr(), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(r + "B.LNK").constData(), 0444), 0);
    EXPECT_EQ(TSearchRec(r, "B.LNK").Attr(), qmvfs::faReadOnly);
    const TSearchRec gone(r, "nie-ma.lnk");  // an entry gone meanwhile
    EXPECT_EQ(gone.Attr(), 0);
    EXPECT_EQ(gone.Size(), 0);
    EXPECT_EQ(gone.Time(), 0);

    // "*.*" is every name, those without a dot too
    s.SearchFile = t.root() + "*.*";
    s.RecurseSubFolders = false;
    const Found all = SearchAll(s);
    EXPECT_EQ(Sorted(all.files), Sorted({r + "a.lnk", r + "B.LNK", r + "c.txt", r + ".ukryty.lnk", r + "bez kropki",
                                         r + "Menu", r + "folder.lnk", r + "Pulpit"}));
    EXPECT_EQ(all.folders, QStringList{r});  // without sub-folders, the one folder is still announced

    s.SearchFile = t.root() + "*.";
    s.RecurseSubFolders = true;
    EXPECT_EQ(Sorted(SearchAll(s).files), Sorted({r + "bez kropki", r + "Menu", r + "Menu/Programy", r + "Menu/Programy/QMV",
                                            r + "Pulpit"}));
    s.SearchFile = t.root() + "?.LNK";
    EXPECT_EQ(Sorted(SearchAll(s).files), Sorted({r + "a.lnk", r + "B.LNK", r + "Menu/d.lnk", r + "Menu/Programy/e.Lnk",
                                            r + "Menu/Programy/QMV/f.lnk", r + "Pulpit/g.lnk"}));
}

TEST_F(FileSearch, OddNames) {
    Tree t;
    const QByteArray names[] = {"spacja w nazwie.lnk", "nowa\nlinia.lnk", "gwiazdka*.lnk", "pytajnik?.lnk",
                                "\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87.LNK",  // "żółć.LNK"
                                "-minus.lnk", "back\\slash.lnk", "[nawias].lnk", "'apo'\"cudzy\".lnk", "%20.lnk",
                                QByteArray(251, 'x') + ".lnk"};
    for (const QByteArray& n : names) t.file("d\xc5\xba\xc5\xbag/" + n);  // in "dźźg/"
    t.file("\xff\xfe.lnk");              // not UTF-8: passed over
    t.file("z\xe9le/ukryte.lnk");        // and so is a folder of such a name, with what it holds
    TFileSearch s;
    s.SearchFile = t.root() + QString::fromUtf8("*.lnk");
    const Found f = SearchAll(s);
    QStringList expected;
    for (const QByteArray& n : names) expected << t.root() + QString::fromUtf8("dźźg/") + QFile::decodeName(n);
    EXPECT_EQ(Sorted(f.files), Sorted(expected));
    for (const QString& p : f.files) EXPECT_TRUE(QFile::exists(p)) << p.toStdString();  // the paths name the files

    // a mask with Polish letters matches without regard to case
    s.SearchFile = t.root() + QString::fromUtf8("ŻÓŁĆ.lnk");
    EXPECT_EQ(SearchAll(s).files, QStringList{t.root() + QString::fromUtf8("dźźg/żółć.LNK")});
    // a mask's "*" and "?" are wildcards even where a name holds them
    s.SearchFile = t.root() + "gwiazdka?.lnk";
    EXPECT_EQ(Sorted(SearchAll(s).files), Sorted({t.root() + QString::fromUtf8("dźźg/gwiazdka*.lnk")}));
}

TEST_F(FileSearch, LinksAreFollowedButNeverIntoALoop) {
    Tree t, outside;
    outside.file("cel.lnk");
    outside.file("dalej/drugi.lnk");
    t.file("Menu/a.lnk");
    t.link("Menu/pętla", "..");          // back to the root
    t.link("Menu/ja", ".");              // to itself
    t.link("Menu/Programy", "../Menu");  // a loop through a sibling name
    t.link("obcy", QFile::encodeName(outside.root()));
    t.link("obcy2", QFile::encodeName(outside.root() + "dalej"));  // a second way into it
    t.link("wiszący.lnk", "nie-ma-takiego");                       // dangling: reported as itself
    t.link("dowiązanie.lnk", "Menu/a.lnk");
    TFileSearch s;
    s.SearchFile = t.root() + "*.lnk";
    const Found f = SearchAll(s);
    const QString r = t.root();
    const QStringList files = Sorted(f.files);
    EXPECT_TRUE(files.contains(r + "Menu/a.lnk"));
    EXPECT_TRUE(files.contains(r + QString::fromUtf8("wiszący.lnk")));
    EXPECT_TRUE(files.contains(r + QString::fromUtf8("dowiązanie.lnk")));
    EXPECT_TRUE(files.contains(r + "obcy/cel.lnk"));
    // "dalej" is reached twice (through obcy and obcy2) and searched once
    EXPECT_EQ(files.filter("drugi.lnk").size(), 1);
    EXPECT_EQ(files.size(), 5);
    EXPECT_EQ(f.folders.size(), 4);  // root, Menu, obcy, and dalej once
    EXPECT_EQ(f.finished, 1);
    EXPECT_EQ(f.records.at(r + QString::fromUtf8("dowiązanie.lnk")).Size(), 3);  // the target's
    EXPECT_EQ(f.records.at(r + QString::fromUtf8("wiszący.lnk")).Attr(), qmvfs::faNormal);

    // a link given as the folder to search is followed
    s.SearchFile = r + "obcy/*.*";
    EXPECT_EQ(Sorted(SearchAll(s).files), Sorted({r + "obcy/cel.lnk", r + "obcy/dalej", r + "obcy/dalej/drugi.lnk"}));
}

TEST_F(FileSearch, StopEndsAtOnceAndFinishStillFires) {
    Tree t;
    for (int i = 0; i < 3; ++i) t.file(QByteArray("r") + QByteArray::number(i) + ".lnk");
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) t.file(QByteArray("k") + QByteArray::number(i) + "/p" + QByteArray::number(j) + ".lnk");
    TFileSearch s;
    s.SearchFile = t.root() + "*.lnk";
    int found = 0, folders = 0, finished = 0;
    s.OnFileFind = [&](const QString&, const TSearchRec&) {
        ++found;
        s.Stop = true;
    };
    s.OnChangeFolder = [&](const QString&, const TSearchRec&) { ++folders; };
    s.OnFinish = [&] { ++finished; };
    s.StartSearch();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(s.Stop);

    // another control sets Stop while events are processed
    s.OnFileFind = [&](const QString&, const TSearchRec&) { ++found; };
    found = 0;
    QTimer::singleShot(0, &s, [&] { s.Stop = true; });
    s.StartSearch();  // clears Stop first; the first find lets events in
    EXPECT_EQ(found, 1);
    EXPECT_EQ(finished, 2);

    // a second start from a handler is ignored; the search goes on
    found = 0;
    s.OnFileFind = [&](const QString&, const TSearchRec&) {
        ++found;
        s.StartSearch();
    };
    s.StartSearch();
    EXPECT_EQ(found, 28);
    EXPECT_EQ(finished, 3);
}

TEST_F(FileSearch, DestroyedWhileSearching) {
    Tree t;
    t.file("r.lnk");
    for (int i = 0; i < 3; ++i) t.file(QByteArray("k") + QByteArray::number(i) + "/p.lnk");
    int found = 0, finished = 0;
    {
        auto* s = new TFileSearch;
        s->SearchFile = t.root() + "*.lnk";
        s->OnFileFind = [&](const QString&, const TSearchRec&) { ++found; };
        s->OnFinish = [&] { ++finished; };
        QTimer::singleShot(0, [s] { delete s; });  // the window holding it closes meanwhile
        s->StartSearch();
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(finished, 0);
    {
        auto* s = new TFileSearch;
        s->SearchFile = t.root() + "*.lnk";
        s->OnFileFind = [&](const QString&, const TSearchRec&) { delete s; };
        s->StartSearch();  // returns at once
    }
}

TEST_F(FileSearch, MissingUnreadableAndRelative) {
    Tree t;
    t.file("a.lnk");
    t.file("zamkniety/b.lnk");
    TFileSearch s;
    s.SearchFile = t.root() + "nie-ma/*.lnk";
    Found f = SearchAll(s);
    EXPECT_TRUE(f.files.isEmpty());
    EXPECT_TRUE(f.folders.isEmpty());
    EXPECT_EQ(f.finished, 1);

    if (::geteuid() != 0) {  // root reads any folder
        ASSERT_EQ(::chmod(QFile::encodeName(t.root() + "zamkniety").constData(), 0), 0);
        s.SearchFile = t.root() + "*.lnk";
        f = SearchAll(s);
        ::chmod(QFile::encodeName(t.root() + "zamkniety").constData(), 0755);
        EXPECT_EQ(f.files, QStringList{t.root() + "a.lnk"});
        EXPECT_EQ(f.finished, 1);
    }

    // a mask without a folder is searched in the current folder
    qmvpaths::setCurrentDir(t.root() + "zamkniety");
    s.SearchFile = QStringLiteral("*.LNK");
    EXPECT_EQ(SearchAll(s).files, QStringList{t.root() + "zamkniety/b.lnk"});
    s.SearchFile = QStringLiteral("");  // nothing matches an empty mask
    EXPECT_TRUE(SearchAll(s).files.isEmpty());
    qmvpaths::setCurrentDir(QString());
}
