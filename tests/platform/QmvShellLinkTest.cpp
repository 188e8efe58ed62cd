/*
 * Checks desktop entry files used as program shortcuts, from the text rules up to whole files.
 * Writing goes through two layers: quoteExecArg() protects an argument inside the Exec line, then
 * escapeValue() protects the line as a value in the file; reading undoes them in the opposite
 * order. save() and load() carry a LinkData through those layers, and X-QMV keys hold what the
 * standard keys cannot. Windows-style argument text has its own split and join pair, and the error
 * texts follow the language set last.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "common/QmvTestEnv.h"
#include "platform/QmvShellLink.h"

using namespace qmvlink;

TEST(ShellLinkExec, ArgumentsAreQuotedAsTheDesktopEntryRulesSay) {
    struct Case {
        const char* arg;
        const char* quoted;
    } cases[] = {
        {"/opt/qmv/zapamiat", "/opt/qmv/zapamiat"},
        {"/home/jan/Moje programy/zapamiat", "\"/home/jan/Moje programy/zapamiat\""},
        {"100%", "100%%"},
        {"a\"b", "\"a\\\"b\""},
        {"$HOME", "\"\\$HOME\""},
        {"`x`", "\"\\`x\\`\""},
        {"c:\\qmv", "\"c:\\\\qmv\""},
        {"a;b|c&d", "\"a;b|c&d\""},
        {"", "\"\""},
        {"zażółć", "zażółć"},
    };
    for (const Case& c : cases) {
        const QString arg = QString::fromUtf8(c.arg);
        EXPECT_EQ(quoteExecArg(arg), QString::fromUtf8(c.quoted)) << c.arg;
        QStringList argv;
        // Reading the quoted form back must give the very same argument; prog stands first because
        // the first word of the line is the program.
        ASSERT_TRUE(parseExec(QStringLiteral("prog ") + quoteExecArg(arg), argv));
        EXPECT_EQ(argv, (QStringList{QStringLiteral("prog"), arg})) << c.arg;
    }
}

TEST(ShellLinkExec, ForeignLinesAreRead) {
    QStringList argv;
    // The launcher would fill %u with an address; here it yields no argument, not even an empty
    // one.
    ASSERT_TRUE(parseExec(QStringLiteral("firefox %u"), argv));
    EXPECT_EQ(argv, QStringList{QStringLiteral("firefox")});
    // Quotes keep the blank in the path, runs of blanks separate only once, and %% comes back as a
    // single percent sign.
    ASSERT_TRUE(parseExec(QStringLiteral("\"/opt/my app/run\"   --x %F  100%%"), argv));
    EXPECT_EQ(argv, (QStringList{QStringLiteral("/opt/my app/run"), QStringLiteral("--x"), QStringLiteral("100%")}));
    // A failed parse also empties argv, which still held three words from the line before.
    EXPECT_FALSE(parseExec(QStringLiteral("\"unclosed"), argv));
    EXPECT_TRUE(argv.isEmpty());
}

// A backslash is an ordinary character unless a quote follows, so c:\qmv and \\serwer\x stay
// whole. Before a quote, one backslash makes the quote literal, and two give one backslash and let
// the quote close the argument.
TEST(ShellLinkExec, WindowsCommandLinesSplitAndJoin) {
    struct Case {
        const char* text;
        QStringList args;
    } cases[] = {
        {"/auto", {"/auto"}},
        {"  -o   c:\\qmv  ", {"-o", "c:\\qmv"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\\\"b", {"a\"b"}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"\\\\serwer\\x", {"\\\\serwer\\x"}},
        {"\"\"", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitWindowsArgs(QString::fromUtf8(c.text)), c.args) << c.text;
        // Only the arguments must survive joining, not the text: the blanks around -o in the
        // second case need not come back.
        EXPECT_EQ(splitWindowsArgs(joinWindowsArgs(c.args)), c.args) << c.text;
    }
}

TEST(ShellLinkValue, StringEscapesComeBeforeQuoting) {
    EXPECT_EQ(escapeValue(QStringLiteral(" a\\b\nc\td")), QStringLiteral("\\sa\\\\b\\nc\\td"));
    // An escape that is not known, here \;, keeps its backslash.
    EXPECT_EQ(unescapeValue(QStringLiteral("\\sa\\\\b\\nc\\td\\;")), QStringLiteral(" a\\b\nc\td\\;"));
    // A backslash in a quoted argument takes four in the file.
    EXPECT_EQ(escapeValue(quoteExecArg(QStringLiteral("a b\\c"))), QStringLiteral("\"a b\\\\\\\\c\""));
}

class ShellLinkFile : public QmvTest {};

TEST_F(ShellLinkFile, WritesADesktopEntry) {
    LinkData d;
    d.target = QStringLiteral("/opt/Moje programy/zapamiat");
    d.arguments = QStringLiteral("/auto");
    d.description = QStringLiteral("Zapamietak Plus");
    d.workingDir = QStringLiteral("/opt/Moje programy");
    d.iconFile = QStringLiteral("/opt/Moje programy/zapamiat.png");
    d.iconIndex = 2;
    d.showCmd = 7;
    // Written in decimal below: 0x0241 is 2 * 256 + 65 = 577.
    d.hotKey = 0x0241;
    const QString path = env->root() + QStringLiteral("/apps/Zapamietak Plus.desktop");
    ASSERT_TRUE(save(path, d));
    // The whole text is compared, so key order counts too. The arguments appear twice: in Exec for
    // launchers, and in X-QMV-Arguments as they were given.
    EXPECT_EQ(QString::fromUtf8(readFile(path)),
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Version=1.0\n"
                             "Name=Zapamietak Plus\n"
                             "Comment=Zapamietak Plus\n"
                             "Exec=\"/opt/Moje programy/zapamiat\" /auto\n"
                             "Path=/opt/Moje programy\n"
                             "Icon=/opt/Moje programy/zapamiat.png\n"
                             "Terminal=false\n"
                             "X-QMV-Arguments=/auto\n"
                             "X-QMV-IconIndex=2\n"
                             "X-QMV-ShowCmd=7\n"
                             "X-QMV-HotKey=577\n"));
    // Desktop launchers run only files marked executable.
    EXPECT_TRUE(QFileInfo(path).isExecutable());
}

TEST_F(ShellLinkFile, ReadsBackAsWritten) {
    LinkData d;
    d.target = QStringLiteral("/home/jan/100% \"pewne\"/kosztomat");
    // The double blanks and the quotes would be lost if the arguments were rebuilt from the words
    // of Exec, so an exact match depends on the separate key.
    d.arguments = QStringLiteral("-o  \"c:\\Program Files\\QMV\"  /x");
    // The leading blank, line break and final backslash each need an escape; a raw line break
    // would end the value early.
    d.description = QStringLiteral(" Opis\nw dwóch liniach\\");
    d.iconFile = QStringLiteral("ikona");
    const QString path = env->root() + QStringLiteral("/a.desktop");
    ASSERT_TRUE(save(path, d));
    LinkData r;
    ASSERT_TRUE(load(path, r));
    EXPECT_EQ(r.target, d.target);
    EXPECT_EQ(r.arguments, d.arguments);
    EXPECT_EQ(r.description, d.description);
    EXPECT_EQ(r.workingDir, QString());
    EXPECT_EQ(r.iconFile, d.iconFile);
    EXPECT_EQ(r.iconIndex, 0);
    // showCmd was not set above, and its value when left alone is 1, not 0.
    EXPECT_EQ(r.showCmd, 1);
    EXPECT_EQ(r.hotKey, 0);
}

// Blanks and other white space at either end of a value survive the round trip: the writer
// escapes a leading blank only, so the reader keeps what stands up to the end of the line.
TEST_F(ShellLinkFile, WhiteSpaceAtTheEndsOfValuesReadsBack) {
    const QString path = env->root() + QStringLiteral("/b.desktop");
    for (const char* edge : {" ", "\v", "\f", "\t", "  \v\f "}) {
        const QString e = QString::fromUtf8(edge);
        LinkData d;
        // White space follows the path here, so it has to stay part of the program name inside
        // Exec and not be taken for a separator.
        d.target = QStringLiteral("/opt/program") + e;
        d.arguments = QStringLiteral("/auto") + e;
        d.description = e + QStringLiteral("Opis") + e;
        d.workingDir = QStringLiteral("/opt") + e;
        d.iconFile = e + QStringLiteral("ikona") + e;
        ASSERT_TRUE(save(path, d));
        LinkData r;
        ASSERT_TRUE(load(path, r));
        EXPECT_EQ(r.target, d.target) << edge;
        EXPECT_EQ(r.arguments, d.arguments) << edge;
        EXPECT_EQ(r.description, d.description) << edge;
        EXPECT_EQ(r.workingDir, d.workingDir) << edge;
        EXPECT_EQ(r.iconFile, d.iconFile) << edge;
    }
}

TEST_F(ShellLinkFile, ReadsEntriesOfOtherPrograms) {
    // Covers what other writers produce: a comment before the group, a translated Name, blanks
    // around the equals sign, and a second group whose Exec must not replace the first.
    const QString path = writeFile(env->root() + QStringLiteral("/firefox.desktop"),
                                   "# comment\n[Desktop Entry]\nName=Firefox\nName[pl]=Firefox PL\n"
                                   "Exec = firefox --new-window %u\nIcon=firefox\n"
                                   "[Desktop Action new]\nExec=other\n");
    LinkData r;
    ASSERT_TRUE(load(path, r));
    EXPECT_EQ(r.target, QStringLiteral("firefox"));
    EXPECT_EQ(r.arguments, QStringLiteral("--new-window"));
    // The description is not filled from Name; with no Comment in the entry it stays empty.
    EXPECT_EQ(r.description, QString());
    EXPECT_EQ(r.iconFile, QStringLiteral("firefox"));

    // An entry of type Link has no Exec, so its URL becomes the target.
    writeFile(path, "[Desktop Entry]\nType=Link\nURL=http://www.qmv.example.pl\n");
    ASSERT_TRUE(load(path, r));
    EXPECT_EQ(r.target, QStringLiteral("http://www.qmv.example.pl"));

    // Without a [Desktop Entry] group the text is refused, as is a file that does not exist.
    writeFile(path, "not a desktop entry\n");
    EXPECT_FALSE(load(path, r));
    EXPECT_FALSE(load(env->root() + QStringLiteral("/missing.desktop"), r));
    // The path names a folder, which cannot be written as a file.
    EXPECT_FALSE(save(env->root(), LinkData()));
}

TEST(ShellLinkTexts, FollowTheLanguage) {
    // The language is shared state that errorText() goes by, so it is set before the texts are
    // asked for.
    setLanguage(Language::English);
    EXPECT_EQ(errorText(LinkError::NotFound), QStringLiteral("Link not found."));
    EXPECT_EQ(errorText(LinkError::CreateInstance), QStringLiteral("\"CoCreateInstance\" failed."));
    setLanguage(Language::French);
    EXPECT_EQ(errorText(LinkError::NotFound), QStringLiteral("Lien non trouvé."));
    EXPECT_EQ(errorText(LinkError::Write), QStringLiteral("Erreur en écriture."));
    EXPECT_EQ(errorText(LinkError::Read), QStringLiteral("Erreur en lecture."));
    // The name of the failed call stays untranslated inside the French sentence.
    EXPECT_EQ(errorText(LinkError::QueryInterface), QStringLiteral("\"PersistFile QueryInterface\" a échoué."));
}
