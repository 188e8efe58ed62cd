/*
 * Checks the words TekstWgId gives for numeric ids, from both sides. A table spells out the
 * expected word of each listed id, then a sweep over a wider range counts the ids that give some
 * text. As both counts must agree, a word at an unlisted id in the sweep fails the test just as a
 * missing one does.
 */
#include <gtest/gtest.h>

#include "base/Dsystem_Strings.h"
#include "common/QtPrinters.h"

TEST(TekstWgId, EveryWordOfTheTable) {
    const struct {
        // Word i of a block has the id first + i * step: in the block from 38020 with step 10,
        // word 3 is id 38050.
        int first, step;
        // The comparison is exact, so the trailing spaces in some blocks are part of the expected
        // text.
        std::vector<const char*> words;
    } blocks[] = {
        {38000, 1, {"zero", "jeden", "dwa", "trzy", "cztery", "pięć", "sześć", "siedem", "osiem", "dziewięć",
                    "dziesięć", "jedenaście", "dwanaście", "trzynaście", "czternaście", "piętnaście",
                    "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"}},
        {38020, 10, {"dwadzieścia ", "trzydzieści ", "czterdzieści ", "pięćdziesiąt ", "sześćdziesiąt ",
                     "siedemdziesiąt ", "osiemdziesiąt ", "dziewięćdziesiąt "}},
        {38100, 100, {"sto ", "dwieście ", "trzysta ", "czterysta ", "pięćset ", "sześćset ", "siedemset ",
                      "osiemset ", "dziewięćset "}},
        {39000, 1, {"zerowy", "pierwszy", "drugi", "trzeci", "czwarty", "piąty", "szósty", "siódmy", "ósmy",
                    "dziewiąty", "dziesiąty", "jedenasty", "dwunasty", "trzynasty", "czternasty", "piętnasty",
                    "szesnasty", "siedemnasty", "osiemnasty", "dziewiętnasty"}},
        {39020, 10, {"dwudziesty ", "trzydziesty ", "czterdziesty ", "pięćdziesiąty ", "sześćdziesiąty ",
                     "siedemdziesiąty ", "osiemdziesiąty ", "dziewięćdziesiąty "}},
        {39100, 100, {"sto ", "dwieście ", "trzysta ", "czterysta ", "pięćset ", "sześćset ", "siedemset ",
                      "osiemset ", "dziewięćset "}},
        {40100, 100, {"setny ", "dwusetny ", "trzechsetny ", "czterechsetny ", "pięćsetny ", "sześćsetny ",
                      "siedemsetny ", "osiemsetny ", "dziewięćsetny "}},
        {41010, 1, {"niedzieli", "poniedziałku", "wtorku", "środy", "czwartku", "piątku", "soboty"}},
        {41020, 1, {"stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca", "lipca", "sierpnia", "września",
                    "października", "listopada", "grudnia"}},
    };
    int count = 0;
    for (const auto& b : blocks)
        for (size_t i = 0; i < b.words.size(); ++i, ++count)
            EXPECT_EQ(TekstWgId(b.first + int(i) * b.step), QString::fromUtf8(b.words[i])) << b.first + i * b.step;
    EXPECT_EQ(count, 20 + 8 + 9 + 20 + 8 + 9 + 9 + 7 + 12);

    // Every other id of the ranges is empty.
    int nonEmpty = 0;
    for (int id = 37000; id < 42100; ++id)
        if (!TekstWgId(id).isEmpty()) ++nonEmpty;
    EXPECT_EQ(nonEmpty, count);
    // Gaps beside listed ids, such as 38021 between two tens and 41017 after the last weekday, and
    // two ids the sweep does not reach.
    for (int id : {38021, 38110, 39021, 40000, 40150, 41009, 41017, 41019, 41032, 0, -38000})
        EXPECT_TRUE(TekstWgId(id).isEmpty()) << id;
}
