#include <gtest/gtest.h>

#include <QFileInfo>
#include <cmath>
#include <cstring>

#include "common/QmvObjectsFixture.h"
#include "platform/QmvFileLayer.h"

namespace {

// A data class as the data units declare them: slot meanings, a default, data after the slots.
class TWpis : public tQmvGenericItem {
    QMV_CLASS(TWpis, tQmvGenericItem)
    TWpis() { SetWazne(true); }
    QMV_TEXT_SLOT(Co, 0)
    QMV_NUMBER_SLOT(Czas, 1)
    QMV_AMOUNT_SLOT(Kwota, 0)
    QMV_FLAG_SLOT(Wazne, 2)
    QMV_DATE_SLOT(Data, 10)
    void Load(tQmvStream& S) override {
        tQmvGenericItem::Load(S);
        Dodatek = S.ReadInt32();
    }
    void Store(tQmvStream& S) override {
        tQmvGenericItem::Store(S);
        S.WriteInt32(Dodatek);
    }
    int32_t Dodatek = 0;
};
QMV_IMPLEMENT_CLASS(TWpis, tQmvGenericItem)

class TUstawienia : public tQmvMegaItem {
    QMV_CLASS(TUstawienia, tQmvMegaItem)
    TUstawienia() = default;
    QMV_MEGA_TEXT_SLOT(Ostatni, 250)
    QMV_MEGA_FLAG_SLOT(Pierwsza, 0)
};
QMV_IMPLEMENT_CLASS(TUstawienia, tQmvMegaItem)

QByteArray zeros(int n) { return QByteArray(n, '\0'); }

QByteArray stored(tQmvObject& item) {
    tQmvStream s;
    item.Store(s);
    return s.Bytes();
}

void fill(tQmvGenericItem& i) {
    i.Texts[0] = QStringLiteral("Ala");
    i.Texts[10] = QStringLiteral("ż");
    i.Numbers[0] = 1;
    i.Numbers[10] = -1;
    i.Amounts[1] = 12345678;
    i.Flags[2] = 2;
    i.Dates[10] = 37256.0;
}

}  // namespace

class QmvGenericListTest : public QmvObjectsTest {};

TEST_F(QmvGenericListTest, EmptyItemsAreZeroBlocksOfFixedSize) {
    tQmvGenericItem g;
    EXPECT_EQ(stored(g), zeros(253));
    tQmvMegaItem m;
    EXPECT_EQ(stored(m), zeros(6026));
}

TEST_F(QmvGenericListTest, SlotLayoutIsByteExact) {
    tQmvGenericItem g;
    fill(g);
    const QByteArray expected = Hex("03 00 41 6C 61") + zeros(18) + Hex("01 00 BF")       // texts
                                + Hex("01 00 00 00") + zeros(36) + Hex("FF FF FF FF")    // numbers
                                + zeros(8) + Hex("4E 61 BC 00 00 00 00 00") + zeros(72)  // amounts
                                + Hex("00 00 02") + zeros(8)                             // flags
                                + zeros(80) + Hex("00 00 00 00 00 31 E2 40");           // dates
    const QByteArray bytes = stored(g);
    EXPECT_EQ(bytes, expected);

    // Read back: every slot, the raw flag byte and a NaN date's bits as they were.
    QByteArray withNan = bytes;
    const QByteArray nan = Hex("01 23 45 67 89 AB F7 7F");
    withNan.replace(withNan.size() - 16, 8, nan);
    tQmvStream in(withNan);
    tQmvGenericItem back;
    back.Load(in);
    EXPECT_EQ(back.Texts[0], QStringLiteral("Ala"));
    EXPECT_EQ(back.Texts[10], QStringLiteral("ż"));
    EXPECT_EQ(back.Amounts[1], 12345678);
    EXPECT_EQ(back.Flags[2], 2);
    EXPECT_TRUE(std::isnan(back.Dates[9]));
    EXPECT_EQ(stored(back), withNan);
}

TEST_F(QmvGenericListTest, ReadsAreTolerantInsideTheBlocks) {
    tQmvGenericItem g;
    fill(g);
    const QByteArray texts = Hex("02 00 41 42") + zeros(20);

    // Data that ends right after the texts: the blocks keep their values.
    tQmvGenericItem a;
    fill(a);
    tQmvStream s1(texts);
    a.Load(s1);
    EXPECT_EQ(a.Texts[0], QStringLiteral("AB"));
    EXPECT_TRUE(a.Texts[10].isEmpty());
    EXPECT_EQ(a.Numbers[10], -1);
    EXPECT_EQ(a.Flags[2], 2);
    EXPECT_EQ(a.Dates[10], 37256.0);

    // Two bytes into the numbers: only the low half of slot 0 changes.
    tQmvGenericItem b;
    b.Numbers[0] = 0x11223344;
    b.Numbers[1] = 5;
    tQmvStream s2(texts + Hex("AA BB"));
    b.Load(s2);
    EXPECT_EQ(b.Numbers[0], 0x1122BBAA);
    EXPECT_EQ(b.Numbers[1], 5);

    // A text that runs past the end is the read error.
    tQmvStream s3(Hex("02 00 41 42 05 00 43"));
    EXPECT_THROW(b.Load(s3), EReadError);
}

TEST_F(QmvGenericListTest, MegaSlotsFollowTheGenericOnes) {
    TUstawienia m;
    m.Texts[0] = QStringLiteral("g");
    m.SetOstatni(QStringLiteral("m"));
    m.SetPierwsza(true);
    m.MegaDates[250] = 37256.5;
    const QByteArray bytes = stored(m);
    ASSERT_EQ(bytes.size(), 6026 + 2);
    EXPECT_EQ(bytes.left(3), Hex("01 00 67"));
    // The mega texts begin after the 254 bytes of the generic item; the last one is "m".
    EXPECT_EQ(bytes.mid(254 + 500, 3), Hex("01 00 6D"));
    const int flags = 254 + 503 + 1004 + 2008;
    EXPECT_EQ(bytes.mid(flags, 2), Hex("01 00"));
    EXPECT_EQ(bytes.right(8), Hex("00 00 00 00 10 31 E2 40"));

    tQmvStream in(bytes);
    TUstawienia back(QmvBlank);
    back.Load(in);
    EXPECT_EQ(back.Ostatni(), QStringLiteral("m"));
    EXPECT_TRUE(back.Pierwsza());
    EXPECT_EQ(stored(back), bytes);

    // Data that ends after the mega texts: the mega blocks keep their values.
    tQmvStream texts(zeros(253 + 502));
    back.Load(texts);
    EXPECT_TRUE(back.Texts[0].isEmpty());
    EXPECT_TRUE(back.Ostatni().isEmpty());
    EXPECT_TRUE(back.Pierwsza());
    EXPECT_EQ(back.MegaDates[250], 37256.5);
    // Generic data alone lacks the mega texts.
    tQmvStream generic(zeros(253));
    EXPECT_THROW(back.Load(generic), EReadError);
}

TEST_F(QmvGenericListTest, AssignFrom) {
    tQmvGenericItem g;
    fill(g);
    tQmvMegaItem m;
    m.MegaTexts[7] = QStringLiteral("zostaje");
    m.MegaAmounts[250] = 99;

    // A generic source: the 11 slots of each kind, the mega slots stay.
    m.AssignFrom(&g);
    EXPECT_EQ(m.Texts[0], QStringLiteral("Ala"));
    EXPECT_EQ(m.Flags[2], 2);
    EXPECT_EQ(m.MegaTexts[7], QStringLiteral("zostaje"));
    EXPECT_EQ(m.MegaAmounts[250], 99);

    // A mega source: everything.
    tQmvMegaItem copy;
    copy.AssignFrom(&m);
    EXPECT_EQ(stored(copy), stored(m));
    // A mega source into a generic item: the generic slots.
    tQmvGenericItem plain;
    plain.AssignFrom(&m);
    EXPECT_EQ(stored(plain), stored(g));

    // nullptr empties the generic and the mega slots.
    m.AssignFrom(nullptr);
    EXPECT_EQ(stored(m), zeros(6026));
    plain.AssignFrom(nullptr);
    EXPECT_EQ(stored(plain), zeros(253));
}

TEST_F(QmvGenericListTest, ItemFiles) {
    const QString path = env->dataDir() + QStringLiteral("ustawienia.dat");
    tQmvGenericItem g;
    fill(g);
    // A missing file: false, and the item is written there with its present content.
    EXPECT_FALSE(g.LoadFromFile(path));
    EXPECT_EQ(readFile(path), stored(g));

    tQmvGenericItem back;
    EXPECT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(stored(back), stored(g));

    // A damaged file: false, and it is not overwritten.
    const QString bad = writeFile(env->dataDir() + QStringLiteral("zly.dat"), Hex("05 00 41"));
    EXPECT_FALSE(back.LoadFromFile(bad));
    EXPECT_EQ(readFile(bad), Hex("05 00 41"));

    EXPECT_FALSE(ItemLoadFromFile(nullptr, path));
    EXPECT_FALSE(ItemSaveToFile(&g, QString()));
    EXPECT_EQ(warnings.count(), 0);

    // A read-only file: the attribute question; refused, the save gives false.
    ASSERT_TRUE(qmvfs::setAttributes(path, qmvfs::faReadOnly));
    warnings.answerNo();
    tQmvGenericItem other;
    EXPECT_FALSE(other.SaveToFile(path));
    EXPECT_EQ(readFile(path), stored(g));
    EXPECT_EQ(warnings.count(), 2);
    EXPECT_TRUE(other.SaveToFile(path));
    EXPECT_EQ(readFile(path), zeros(253));
}

TEST_F(QmvGenericListTest, DataClassesInAGenericListFile) {
    RegisterType<TWpis>(qmvid::TTerminarzItem);
    const QString path = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
    tQmvGenericLIst list;
    auto* w = new TWpis;
    w->SetCo(QStringLiteral("Zapłacić"));
    w->SetKwota(1234500);
    w->SetData(37256.0);
    w->Dodatek = 0x01020304;
    list.Add(w);
    ASSERT_TRUE(list.SaveToFile(path, true));

    QByteArray item = stored(*w);
    EXPECT_EQ(item.size(), 253 + 8 + 4);
    EXPECT_EQ(readFile(path), Hex("01 00 01 00 00 00 D5 0F") + item + Hex("01"));
    EXPECT_EQ(item.right(4), Hex("04 03 02 01"));

    QString located = path;
    auto back = CreateFromFile<tQmvGenericLIst>(tts_Dane_Terminarza, located);
    EXPECT_EQ(located, path);
    ASSERT_EQ(back->Count(), 1);
    auto* r = back->ItemAs<TWpis>(0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Co(), QStringLiteral("Zapłacić"));
    EXPECT_EQ(r->Kwota(), 1234500);
    EXPECT_EQ(r->Dodatek, 0x01020304);
    EXPECT_TRUE(r->Wazne());
    EXPECT_EQ(r->Data(), 37256.0);

    // An item of an unregistered class: shown and raised while storing, the save fails and the
    // file stays.
    back->Add(new TUstawienia);
    warnings.clear();
    EXPECT_FALSE(back->SaveToFile(path, false));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.texts()[0], QStringLiteral("202: Próba obsługi niezarejestrowanego typu numer 0."));
    EXPECT_TRUE(warnings.lastText().endsWith(QStringLiteral("\r\n202: Próba obsługi niezarejestrowanego typu numer 0.")));
    EXPECT_EQ(readFile(path), Hex("01 00 01 00 00 00 D5 0F") + item + Hex("01"));
}
