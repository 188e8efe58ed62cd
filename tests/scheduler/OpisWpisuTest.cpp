/*
 * Checks the one-line HTML description of a planner entry against exact expected strings. Every
 * table case starts from the same task, changes only what it is about, and is run through both
 * forms of OpisWpisuHtml, the one returning the text and the one filling a string. The cases cover
 * the layouts for tasks, notes, cash and another kind, then icons, empty fields, shortening and
 * escaping. A separate test covers the end time, where adding fractions of a day can land just
 * under the minute.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TerminarzFixture.h"

namespace {

// The last day of the year, so an entry running past midnight also ends in the next year.
const TDateTime kDzien = EncodeDate(2001, 12, 31);

struct OpisCase {
    const char* name;
    // Runs after task905, so it needs to set only what differs from that task; whatever it leaves
    // alone still shows in the expected text.
    std::function<void(TTerminarzItem&)> fill;
    int maxLen;
    QString expected;
};

// The base entry runs from 9:05 for 1:30, hence the "...do 10:35" in cases that keep the duration.
// It is not set as important, so its text opens with </b>; cases that call SetWazne(true) open
// with <b> instead.
void task905(TTerminarzItem& w) {
    w.SetRodzaj(rwZadanie);
    w.SetDataCzas(kDzien + EncodeTime(9, 5, 0, 0));
    w.SetCzasTrwania(EncodeTime(1, 30, 0, 0));
    w.SetKto(QStringLiteral("Jan Kowalski"));
    w.SetCo(QStringLiteral("Zebranie"));
    w.SetGdzie(QStringLiteral("Biuro"));
}

}  // namespace

TEST_F(TerminarzTest, DescriptionTable) {
    const std::vector<OpisCase> cases = {
        {"task with duration, not important",
         [](TTerminarzItem&) {}, 120,
         QStringLiteral("</b>9:05: Jan Kowalski</b>, Zebranie, Biuro   ...do 10:35")},
        {"the same, repeating",
         [](TTerminarzItem& w) { w.SetPowtarzaj(true); }, 120,
         QStringLiteral("<IMG src=\"idx:3\"> </b>9:05: Jan Kowalski</b>, Zebranie, Biuro   ...do 10:35")},
        {"important task without duration",
         [](TTerminarzItem& w) {
             w.SetWazne(true);
             // A zero duration means no end time, so the "...do" part is left out.
             w.SetCzasTrwania(0);
         },
         120, QStringLiteral("<b>9:05: Jan Kowalski</b>, Zebranie, Biuro")},
        {"urgent, reminded and repeating: repeat, remind, urgent",
         [](TTerminarzItem& w) {
             w.SetWazne(true);
             w.SetPilne(true);
             w.SetPrzypomnij(true);
             w.SetPowtarzaj(true);
             w.SetCzasTrwania(0);
         },
         120,
         QStringLiteral("<IMG src=\"idx:3\"> <IMG src=\"idx:4\"> <IMG src=\"idx:2\"> "
                        "<b>9:05: Jan Kowalski</b>, Zebranie, Biuro")},
        {"done: struck through, neither urgent nor remind icon",
         [](TTerminarzItem& w) {
             w.SetWazne(true);
             w.SetZrobione(true);
             // Both flags are set on purpose: being done must suppress their icons, idx:2 and
             // idx:4.
             w.SetPilne(true);
             w.SetPrzypomnij(true);
             w.SetCzasTrwania(0);
         },
         120, QStringLiteral("<S><b>9:05: Jan Kowalski</b>, Zebranie, Biuro")},
        {"done and repeating",
         [](TTerminarzItem& w) {
             w.SetZrobione(true);
             // The repeat icon survives being done and stands before the <S>, outside the struck
             // text.
             w.SetPowtarzaj(true);
             w.SetCzasTrwania(0);
         },
         120, QStringLiteral("<IMG src=\"idx:3\"> <S></b>9:05: Jan Kowalski</b>, Zebranie, Biuro")},
        {"note with who",
         [](TTerminarzItem& w) {
             // A note puts what first and who in brackets after it. The time and duration left
             // over from the base task must not appear.
             w.SetRodzaj(rwNotatka);
             w.SetWazne(true);
         },
         120, QStringLiteral("<b>Zebranie</b>   (Jan Kowalski) Biuro")},
        {"note without who",
         [](TTerminarzItem& w) {
             w.SetRodzaj(rwNotatka);
             w.SetWazne(true);
             // Without who, the brackets go, and the three spaces before them shrink to the single
             // one before the place.
             w.SetKto(QString());
         },
         120, QStringLiteral("<b>Zebranie</b> Biuro")},
        {"note without who and place, not important",
         [](TTerminarzItem& w) {
             w.SetRodzaj(rwNotatka);
             w.SetKto(QString());
             w.SetGdzie(QString());
         },
         120, QStringLiteral("</b>Zebranie</b>")},
        {"cash paid out",
         [](TTerminarzItem& w) {
             w.SetRodzaj(rwKasa);
             w.SetWazne(true);
             // Amounts are integers in ten-thousandths of a złoty: -12345000 / 10000 = -1234.50,
             // shown with a grouped thousand and a decimal comma.
             w.SetKwota(-12345000);
         },
         120, QStringLiteral("<b>-1 234,50 zł:</b> Jan Kowalski, Zebranie, Biuro")},
        {"cash coming in, not important",
         [](TTerminarzItem& w) {
             w.SetRodzaj(rwKasa);
             w.SetKwota(5000);
             w.SetGdzie(QString());
         },
         120, QStringLiteral("</b>0,50 zł:</b> Jan Kowalski, Zebranie")},
        {"empty fields are left out with their separators",
         [](TTerminarzItem& w) {
             w.SetWazne(true);
             w.SetCzasTrwania(0);
             // The colon after the time belongs to who and disappears with it; the comma belongs
             // to what and stays.
             w.SetKto(QString());
             w.SetGdzie(QString());
         },
         120, QStringLiteral("<b>9:05</b>, Zebranie")},
        {"a task with the time alone",
         [](TTerminarzItem& w) {
             w.SetWazne(true);
             w.SetKto(QString());
             w.SetCo(QString());
             w.SetGdzie(QString());
         },
         120, QStringLiteral("<b>9:05</b>   ...do 10:35")},
        {"cash with the amount alone",
         [](TTerminarzItem& w) {
             w.SetRodzaj(rwKasa);
             w.SetWazne(true);
             // With nothing after the amount its colon is dropped as well; 5000 gives 0,50.
             w.SetKwota(5000);
             w.SetKto(QString());
             w.SetCo(QString());
             w.SetGdzie(QString());
         },
         120, QStringLiteral("<b>0,50 zł</b>")},
        {"another kind without what",
         [](TTerminarzItem& w) {
             // A kind outside task, note and cash gets neither time nor bold, just the filled
             // fields joined by " - ".
             w.SetRodzaj(7);
             w.SetCo(QString());
         },
         120, QStringLiteral("Jan Kowalski - Biuro")},
        {"another kind: who in full",
         [](TTerminarzItem& w) {
             w.SetRodzaj(7);
             w.SetKto(QStringLiteral("Przedsiębiorstwo Handlowe Kowalski"));
         },
         10, QStringLiteral("Przedsiębiorstwo Handlowe Kowalski - Zebranie - Biuro")},
        {"shortened who, what and where",
         [](TTerminarzItem& w) {
             // The limit is not the same for each field. With 10, what is cut to 10 characters
             // including the ellipsis, while who and where are cut to 6: "Jan K…" and "Sala …".
             w.SetWazne(true);
             w.SetCzasTrwania(0);
             w.SetCo(QStringLiteral("Zebranie zarządu spółki"));
             w.SetGdzie(QStringLiteral("Sala konferencyjna"));
         },
         10, QStringLiteral("<b>9:05: Jan K…</b>, Zebranie …, Sala …")},
        {"MaxLen 4 shortens nothing",
         [](TTerminarzItem& w) {
             w.SetWazne(true);
             w.SetCzasTrwania(0);
             w.SetCo(QStringLiteral("Zebranie zarządu spółki"));
         },
         4, QStringLiteral("<b>9:05: Jan Kowalski</b>, Zebranie zarządu spółki, Biuro")},
        {"a note's place is never shortened",
         [](TTerminarzItem& w) {
             w.SetRodzaj(rwNotatka);
             w.SetWazne(true);
             w.SetKto(QString());
             w.SetGdzie(QStringLiteral("Sala konferencyjna"));
         },
         10, QStringLiteral("<b>Zebranie</b> Sala konferencyjna")},
        {"typed markup stays text",
         [](TTerminarzItem& w) {
             w.SetRodzaj(rwNotatka);
             w.SetWazne(true);
             // Markup characters in all three fields must come out as entities, so that only tags
             // added by the formatter act as markup. Unescaped, the typed IMG would look just like
             // one of the entry's own icons.
             w.SetKto(QStringLiteral("<b>Ala</b>"));
             w.SetCo(QStringLiteral("<a href=\"x\">klik</a> & co"));
             w.SetGdzie(QStringLiteral("<IMG src=\"idx:1\">"));
         },
         250,
         QStringLiteral("<b>&lt;a href=&quot;x&quot;&gt;klik&lt;/a&gt; &amp; co</b>   (&lt;b&gt;Ala&lt;/b&gt;) "
                        "&lt;IMG src=&quot;idx:1&quot;&gt;")},
    };
    for (const OpisCase& c : cases) {
        TTerminarzItem w;
        // The order matters: the base task is set on a fresh entry first, and the case then
        // overrides it. The other way round, task905 would undo changes to kind, duration or
        // texts.
        task905(w);
        c.fill(w);
        EXPECT_EQ(OpisWpisuHtml(w, c.maxLen), c.expected) << c.name;
        // Starts non-empty to show that the text is replaced, not appended to.
        QString out = QStringLiteral("old");
        OpisWpisuHtml(&w, c.maxLen, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST_F(TerminarzTest, DescriptionEndTimeIsNotThrownOffByRounding) {
    // 9:05 + 1:30 as days is a hair below 10:35.
    TTerminarzItem w;
    task905(w);
    // Counted in minutes from kDzien, the end is 545 + 90 = 635, which is 10:35. If the sum falls
    // a hair short, cutting off the fraction gives 634 and the text would say 10:34.
    ASSERT_LT((w.DataCzas() + w.CzasTrwania() - kDzien) * 1440, 635.0 + 1e-6);
    EXPECT_TRUE(OpisWpisuHtml(w, 120).endsWith(QStringLiteral("...do 10:35")));
    // 23:00 plus two hours passes midnight; only the time of day is shown, so the end reads 1:00
    // and not 25:00.
    w.SetDataCzas(kDzien + EncodeTime(23, 0, 0, 0));
    w.SetCzasTrwania(EncodeTime(2, 0, 0, 0));
    EXPECT_TRUE(OpisWpisuHtml(w, 120).endsWith(QStringLiteral("...do 1:00")));
}
