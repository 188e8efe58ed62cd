/*
 * Pins down the binary stream format for strings and registered objects. Most tests produce bytes
 * through written(), which returns what a lambda put into a stream, compare them with literal hex,
 * and read them back with a second stream. Object tests also depend on the type registry: Put
 * looks up a class to write its two-byte id, and Get turns the id into a new instance, so a test
 * class has to go through RegisterType before it can travel. The remaining tests feed the reader
 * damaged or deeply nested bytes, or load a real file and change the stream or the file
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <unistd.h>

#include "base/Cp1250.h"
#include "common/QmvObjectsFixture.h"

namespace {

// An item whose plain constructor sets defaults and whose Load reads one byte.
class TDefaultsItem : public tQmvObject {
    QMV_CLASS(TDefaultsItem, tQmvObject)
    TDefaultsItem() : Value(7), Name(QStringLiteral("domyślna")) {}
    // Value and Name are left out of the data, so after a read they show what construction alone
    // put there.
    void Load(tQmvStream& S) override { S.ReadBuffer(&Byte, 1); }
    void Store(tQmvStream& S) override { S.WriteByte(Byte); }
    // The plain constructor replaces this 0 with 7. A 0 found after Get therefore proves that the
    // plain constructor did not run.
    int Value = 0;
    QString Name;
    uint8_t Byte = 0;
};
QMV_IMPLEMENT_CLASS(TDefaultsItem, tQmvObject)

// Registered but neither an item nor a list.
class TNeither : public QmvPersistent {
    QMV_CLASS(TNeither, QmvPersistent)
    TNeither() = default;
};
QMV_IMPLEMENT_CLASS(TNeither, QmvPersistent)

// A child of a registered class that declares itself but is not registered.
class TChildItem : public tQmvGenericItem {
    QMV_CLASS(TChildItem, tQmvGenericItem)
    TChildItem() = default;
};
QMV_IMPLEMENT_CLASS(TChildItem, tQmvGenericItem)

// A child that forgot to declare itself: it has no class reference of its own.
class TUndeclaredChild : public tQmvGenericItem {};

class TOtherItem : public tQmvObject {
    QMV_CLASS(TOtherItem, tQmvObject)
    TOtherItem() = default;
};
QMV_IMPLEMENT_CLASS(TOtherItem, tQmvObject)

QByteArray repeated(char c, int n) { return QByteArray(n, c); }

}  // namespace

class QmvStreamTest : public QmvObjectsTest {};

// A string is a little-endian 16-bit length followed by cp1250 bytes. Up to 30000 bytes the short
// form is used (30000 is 0x7530, written 30 75). One more byte switches to the long form: the
// marker FF FF, then a 32-bit length, so 30001 becomes FF FF 31 75 00 00.
TEST_F(QmvStreamTest, StringFormsAreByteExactAndReadBack) {
    const QString x30000(30000, u'x'), x30001(30001, u'x');
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), Hex("00 00")},
        {QStringLiteral("abc"), Hex("03 00 61 62 63")},
        {QStringLiteral("Zażółć"), Hex("06 00 5A 61 BF F3 B3 E6")},
        {x30000, Hex("30 75") + repeated('x', 30000)},
        {x30001, Hex("FF FF 31 75 00 00") + repeated('x', 30001)},
    };
    for (const Case& c : cases) {
        // Labels a failure with the length, because two of the texts run to 30000 characters or
        // more.
        SCOPED_TRACE(c.text.size());
        const QByteArray bytes = written([&](tQmvStream& s) { s.WriteStr(c.text); });
        EXPECT_EQ(bytes, c.bytes);
        tQmvStream in(bytes);
        EXPECT_EQ(in.ReadStr(), c.text);
        EXPECT_EQ(in.Position(), bytes.size());
        // StrRead works one level below ReadStr: it returns undecoded cp1250 bytes in an optional.
        // A short length of 0 gives no value there, while ReadStr turns the same bytes into an
        // empty string.
        tQmvStream raw(bytes);
        const auto p = raw.StrRead();
        if (c.text.isEmpty())
            EXPECT_FALSE(p.has_value());
        else
            EXPECT_EQ(*p, cp1250::encode(c.text));
        // The raw writer gives the same bytes.
        const QByteArray enc = cp1250::encode(c.text);
        // The empty case passes a null pointer here; the check after the loop passes a pointer to
        // an empty text. Both must come out as length 0.
        EXPECT_EQ(written([&](tQmvStream& s) { s.StrWrite(c.text.isEmpty() ? nullptr : enc.constData()); }), c.bytes);
    }
    EXPECT_EQ(written([](tQmvStream& s) { s.StrWrite(""); }), Hex("00 00"));
}

TEST_F(QmvStreamTest, ReaderAcceptsWhatTheWriterNeverMakes) {
    // A short form up to 32767 bytes.
    tQmvStream longShort(Hex("FF 7F") + repeated('a', 32767));
    EXPECT_EQ(longShort.ReadStr(), QString(32767, u'a'));

    // -2 and other negative lengths are "no text" and consume only the length.
    tQmvStream minus(Hex("FE FF 00 80 01 00 41"));
    EXPECT_FALSE(minus.StrRead().has_value());
    EXPECT_EQ(minus.Position(), 2);
    EXPECT_EQ(minus.ReadStr(), QString());
    EXPECT_EQ(minus.Position(), 4);
    EXPECT_EQ(minus.ReadStr(), QStringLiteral("A"));

    // A text that begins with its zero byte is an empty text, not "no text".
    tQmvStream zero(Hex("01 00 00 FF FF 00 00 00 00"));
    auto p = zero.StrRead();
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->isEmpty());
    p = zero.StrRead();  // long form of length 0
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->isEmpty());
    EXPECT_EQ(zero.Remaining(), 0);
}

TEST_F(QmvStreamTest, ZeroByteEndsTheText) {
    // The writer measures up to the first zero character, so five characters go out as length 2
    // and "cd" is dropped.
    EXPECT_EQ(written([](tQmvStream& s) { s.WriteStr(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")); }),
              Hex("02 00 61 62"));
    // The reader consumes the stated length even when the text ends earlier: 2 length bytes plus 5
    // body bytes leave the position at 7. The same holds for the long form with "x", zero, "y". If
    // it stopped at the zero instead, the final "ok" would be read from the wrong place.
    tQmvStream in(Hex("05 00 61 62 00 63 64 FF FF 03 00 00 00 78 00 79 02 00 6F 6B"));
    EXPECT_EQ(in.ReadStr(), QStringLiteral("ab"));
    EXPECT_EQ(in.Position(), 7);
    EXPECT_EQ(*in.StrRead(), QByteArray("x"));
    EXPECT_EQ(in.ReadStr(), QStringLiteral("ok"));
}

// The stated length has to be compared with the bytes that remain before a buffer is made for it.
// The last case claims 2147483647 bytes and supplies none, so a reader that allocated first would
// ask for 2 GB just to fail.
TEST_F(QmvStreamTest, DamagedStringsAreReadErrorsBeforeAnyAllocation) {
    const char* cases[] = {
        "",                      // no length
        "05",                    // half a length
        "03 00 61 62",           // body past the end
        "FF FF",                 // long form without its length
        "FF FF 05 00",           // half a long length
        "FF FF 05 00 00 00 61",  // long body past the end
        "FF FF FF FF FF FF",     // long length -1
        "FF FF 00 00 00 80",     // long length most negative
        "FF FF FF FF FF 7F",     // 2 GB that are not there
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        tQmvStream a(Hex(c));
        EXPECT_THROW(a.ReadStr(), EReadError);
        // A second stream, so that StrRead meets the same bytes from the start and not from
        // wherever ReadStr gave up.
        tQmvStream b(Hex(c));
        EXPECT_EQ(RaisedText([&] { b.StrRead(); }), QStringLiteral("Stream read error"));
    }
}

TEST_F(QmvStreamTest, EveryByteSurvivesTheTextRoundTrip) {
    QByteArray all;
    // Zero is left out because it would end the text. The other 255 values include 81, 83, 88, 90
    // and 98 hex, which cp1250 leaves unassigned; each still needs a character of its own, or the
    // bytes written back would differ.
    for (int b = 1; b < 256; ++b) all.append(char(b));
    const QByteArray data = Hex("FF 00") + all;
    tQmvStream in(data);
    const QString text = in.ReadStr();
    EXPECT_EQ(text.size(), 255);
    EXPECT_EQ(written([&](tQmvStream& s) { s.WriteStr(text); }), data);
}

TEST_F(QmvStreamTest, PlainReadsTakeWhatIsThere) {
    tQmvStream s(Hex("01 02 03"));
    char buf[8] = {};
    // Read returns the number of bytes it could deliver, 3 of 8 and then 0 at the end. ReadBuffer
    // wants the full count: from position 1 two bytes remain, so asking for 3 raises.
    EXPECT_EQ(s.Read(buf, 8), 3);
    EXPECT_EQ(s.Read(buf, 8), 0);
    s.SetPosition(1);
    EXPECT_THROW(s.ReadBuffer(buf, 3), EReadError);
    // The raw content can be changed in place.
    s.Memory()[0] = 'Z';
    EXPECT_EQ(s.Bytes(), QByteArray("Z\x02\x03"));
}

TEST_F(QmvStreamTest, ObjectsCarryTheirClassIds) {
    tQmvList list;
    tQmvSortedList sorted;
    tQmvGenericLIst generic;
    // The id leads as a little-endian 16-bit number: 50 is 32 00, 700 is BC 02 and 712 is C8 02.
    // The two sorted kinds close with one extra byte, their flag. A null object is the id 0 and
    // nothing more.
    EXPECT_EQ(written([&](tQmvStream& s) { s.Put(&list); }), Hex("32 00 00 00 00 00 00 00"));
    EXPECT_EQ(written([&](tQmvStream& s) { s.Put(&sorted); }), Hex("BC 02 00 00 00 00 00 00 01"));
    EXPECT_EQ(written([&](tQmvStream& s) { s.Put(&generic); }), Hex("C8 02 00 00 00 00 00 00 01"));
    EXPECT_EQ(written([&](tQmvStream& s) { s.Put(nullptr); }), Hex("00 00"));

    // 64 00 is id 100, which also produces a tQmvList, just as 50 does. The zero id in the middle
    // must yield a null pointer and consume two bytes only, so that the generic list after it is
    // still found.
    tQmvStream in(Hex("64 00 00 00 00 00 00 00  32 00 00 00 00 00 00 00  00 00  C8 02 00 00 00 00 00 00 01"));
    auto a = in.Get();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ClassName(), QStringLiteral("tQmvList"));
    EXPECT_EQ(in.Get()->ClassName(), QStringLiteral("tQmvList"));
    EXPECT_EQ(in.Get(), nullptr);
    auto g = in.Get();
    ASSERT_NE(dynamic_cast<tQmvGenericLIst*>(g.get()), nullptr);
    EXPECT_EQ(in.Remaining(), 0);
    // The class name is the exact spelling.
    EXPECT_EQ(generic.ClassName(), QStringLiteral("tQmvGenericLIst"));
}

TEST_F(QmvStreamTest, UnregisteredIdOnReadRaisesWithTheUnsignedNumber) {
    // These bytes would be -1 as a signed number; the message has to print 65535. On reading, the
    // error is raised without showing a warning first, unlike on writing.
    tQmvStream in(Hex("FF FF"));
    EXPECT_EQ(RaisedText([&] { in.Get(); }), QStringLiteral("202: Próba obsługi niezarejestrowanego typu numer 65535."));
    EXPECT_EQ(warnings.count(), 0);
    // Half an id is a plain read error, not an unknown type.
    tQmvStream end(Hex("32"));
    EXPECT_THROW(end.Get(), EReadError);
}

TEST_F(QmvStreamTest, UnregisteredClassOnWriteIsShownThenRaised) {
    TChildItem child;
    TUndeclaredChild undeclared;
    const QString text = QStringLiteral("202: Próba obsługi niezarejestrowanego typu numer 0.");
    // Neither class has an id, so the message names number 0 for both. The lookup must fail before
    // the first byte goes out: the size of 0 shows that no partial object is left in the stream.
    for (QmvPersistent* obj : {static_cast<QmvPersistent*>(&child), static_cast<QmvPersistent*>(&undeclared)}) {
        warnings.clear();
        tQmvStream s;
        EXPECT_THROW(s.Put(obj), EqmvException);
        EXPECT_EQ(s.Size(), 0);
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_EQ(warnings.lastText(), text);
    }
}

TEST_F(QmvStreamTest, ClassThatIsNeitherItemNorListIsRefused) {
    // Registering such a class succeeds; the refusal comes when Get or Put meets it. 4999 is
    // 0x1387, hence 87 13 below.
    RegisterType<TNeither>(4999);
    const QString text = QStringLiteral("203: Nie można odczytać ze strumienia typu TNeither.");
    tQmvStream in(Hex("87 13"));
    EXPECT_EQ(RaisedText([&] { in.Get(); }), text);
    TNeither n;
    tQmvStream out;
    EXPECT_EQ(RaisedText([&] { out.Put(&n); }), text);
}

TEST_F(QmvStreamTest, RegistryIdsAndNames) {
    const tQmvList* reg = TypeRegistry();
    ASSERT_TRUE(reg);
    std::vector<int> ids;
    // The cast is unchecked, so the registry list may hold nothing but tQmvRecObject entries.
    for (int i = 0; i < reg->Count(); ++i) ids.push_back(static_cast<tQmvRecObject*>(reg->Items(i))->ID);
    // The entries do not stand in numeric order: 700 comes before 101. Code that searches the list
    // cannot rely on rising ids.
    EXPECT_EQ(ids, (std::vector<int>{50, 100, 700, 101, 711, 712, 713}));

    // A unit registers once.
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    EXPECT_EQ(reg->Count(), 7);

    RegisterType<TDefaultsItem>(qmvid::TTerminarzItem);
    // An id belongs to the class that took it first. The second class is refused under its own
    // name, and the lookup of 4053 still returns the first.
    EXPECT_EQ(RaisedText([] { RegisterType<TOtherItem>(qmvid::TTerminarzItem); }),
              QStringLiteral("201: Identyfikator \"TOtherItem\" jest już w użyciu."));
    EXPECT_EQ(FindRegisteredType(4053)->ClassRef, &TDefaultsItem::StaticClass());

    // Names are compared with case: the spelling with a small "i" finds nothing. A class
    // registered twice is found under its first id, so tQmvList gives 50 and not 100.
    EXPECT_EQ(FindRegisteredClass(QStringLiteral("tQmvGenericLIst"))->ID, 712);
    EXPECT_EQ(FindRegisteredClass(QStringLiteral("tQmvGenericList")), nullptr);
    EXPECT_EQ(FindRegisteredClass(QStringLiteral("tQmvList"))->ID, 50);
    EXPECT_EQ(FindRegisteredType(4054), nullptr);

    // Once the registry is gone, both lookups must answer null instead of reaching into the freed
    // list.
    FreeTypeRegistry();
    EXPECT_EQ(FindRegisteredType(50), nullptr);
    EXPECT_EQ(FindRegisteredClass(QStringLiteral("tQmvList")), nullptr);
    EXPECT_EQ(TypeRegistry(), nullptr);
}

TEST_F(QmvStreamTest, ReadObjectsAreBlankInstances) {
    RegisterType<TDefaultsItem>(4053);
    TDefaultsItem made;
    EXPECT_EQ(made.Value, 7);
    made.Byte = 0x5A;
    const QByteArray bytes = written([&](tQmvStream& s) { s.Put(&made); });
    // 4053 is 0x0FD5, so the id is D5 0F; the 5A after it is the one byte Store wrote.
    EXPECT_EQ(bytes, Hex("D5 0F 5A"));
    tQmvStream in(bytes);
    auto obj = in.Get();
    auto* item = dynamic_cast<TDefaultsItem*>(obj.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Byte, 0x5A);
    EXPECT_EQ(item->Value, 0);
    EXPECT_TRUE(item->Name.isEmpty());

    // A sorted list's flag is 1 after the plain constructor, 0 when read without its byte.
    EXPECT_EQ(tQmvSortedList().SortedFlag, 1);
    // The data stops where the flag byte would follow. That is accepted, and the flag stays 0
    // rather than taking the constructor's 1.
    tQmvStream noFlag(Hex("BC 02 00 00 00 00 00 00"));
    auto sorted = noFlag.Get();
    EXPECT_EQ(dynamic_cast<tQmvSortedList*>(sorted.get())->SortedFlag, 0);
}

TEST_F(QmvStreamTest, ListsNestedDeeperThan64LevelsAreRefused) {
    const auto nested = [](int depth) {
        QByteArray b;
        // Each wrapper is a list with one entry, and the next list follows as that entry. Depth 64
        // is thus 63 wrappers around one empty list.
        for (int i = 1; i < depth; ++i) b += Hex("32 00 01 00 01 00 00 00");
        return b + Hex("32 00 00 00 00 00 00 00");
    };
    tQmvStream ok(nested(64));
    auto top = ok.Get();
    ASSERT_TRUE(top);
    int depth = 1;
    // Walks down through entry 0 until a list is empty; depth starts at 1 because the top list
    // counts too.
    for (auto* l = dynamic_cast<tQmvList*>(top.get()); l->Count(); l = l->ItemAs<tQmvList>(0)) ++depth;
    EXPECT_EQ(depth, 64);

    tQmvStream deep(nested(65));
    EXPECT_THROW(deep.Get(), EReadError);
    // With 200000 levels the limit has to act on the way down, since one nested call per level
    // could exhaust the call stack before the data ran out.
    tQmvStream hostile(nested(200000));
    EXPECT_EQ(RaisedText([&] { hostile.Get(); }), QStringLiteral("Stream read error"));
    // The stream is usable afterwards: the count of levels went back.
    tQmvStream again(nested(64));
    EXPECT_TRUE(again.Get());
}

TEST_F(QmvStreamTest, OneClassUnderTwoIdsIsWrittenWithTheFirst) {
    RegisterType<TOtherItem>(3000);
    RegisterType<TOtherItem>(3001);
    // B9 0B is 3001, the second id. The object does not remember it: Put looks up the class and
    // writes the first id, 3000, as B8 0B.
    tQmvStream in(Hex("B9 0B"));
    auto obj = in.Get();
    EXPECT_EQ(obj->ClassName(), QStringLiteral("TOtherItem"));
    EXPECT_EQ(written([&](tQmvStream& s) { s.Put(obj.get()); }), Hex("B8 0B"));
}

TEST_F(QmvStreamTest, DamagedDataGivesOrdinaryErrorsOnly) {
    // A list with a generic item, a mega item, an empty entry and a nested list.
    tQmvGenericLIst list;
    auto* g = new tQmvGenericItem;
    // 40000 characters push this text into the long form, so the damage below can hit both kinds
    // of length.
    g->Texts[3] = QString(40000, u'ł');
    list.Add(g);
    list.Add(new tQmvMegaItem);
    list.Add(nullptr);
    auto* inner = new tQmvList;
    inner->Add(new tQmvGenericItem);
    list.Add(inner);
    tQmvStream out;
    out.Put(&list);
    const QByteArray good = out.Bytes();

    // The result is ignored because damaged bytes may still parse. Only QmvError and what derives
    // from it is swallowed; another kind of exception escapes and fails the test.
    const auto tryRead = [](const QByteArray& bytes) {
        tQmvStream in(bytes);
        try {
            in.Get();
        } catch (const QmvError&) {
        }
    };
    for (int cut = 0; cut < good.size(); cut += 7) tryRead(good.left(cut));
    // A fixed seed and a local generator make the same 2000 damaged copies on each run, so a
    // failure can be repeated.
    uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        QByteArray bad = good;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Takes the higher bits of the seed, because the low bits of this kind of generator
            // repeat after a short period.
            const int pos = int((seed >> 8) % uint32_t(bad.size()));
            seed = seed * 1103515245u + 12345u;
            bad[pos] = char(seed >> 16);
        }
        tryRead(bad);
    }
    SUCCEED();
}

// What the stream hands out or is changed in lives on its own, and the file is never written
// through the stream's memory.
TEST_F(QmvStreamTest, AFileReadInPlaceIsNeverChangedAndOutlivesNothing) {
    // The explicit length 2 keeps the zero byte, at which a plain C string would end.
    const QByteArray content = QByteArray("\x05\x00", 2) + "abcde" + QByteArray(5000, 'x');
    const QString path = writeFile(env->dataDir() + "strumien.dat", content);
    // Declared outside the block so that it is compared after the stream it came from has been
    // destroyed.
    QByteArray handedOut;
    {
        tQmvStream s;
        s.LoadFromFile(path);
        EXPECT_EQ(s.Size(), content.size());
        EXPECT_EQ(s.ReadStr(), "abcde");
        handedOut = s.Bytes();
        s.SetPosition(0);
        // Overwrites the length 5 with 3, and the next line turns the "a" behind it into "Z". The
        // copy taken above and the file must both keep the old bytes.
        s.WriteInt16(3);
        s.Memory()[2] = 'Z';
        EXPECT_EQ(s.Bytes().left(4), QByteArray("\x03\x00Zb", 4));
    }
    EXPECT_EQ(handedOut, content);
    EXPECT_EQ(readFile(path), content);

    // Writes past the end, a cut and a clear after a read in place.
    tQmvStream s;
    s.LoadFromFile(path);
    // The position may lie beyond the end. Writing one byte there fills the gap with zeros, so two
    // skipped bytes and the value 1 add 00 00 01.
    s.SetPosition(s.Size() + 2);
    s.WriteByte(1);
    EXPECT_EQ(s.Bytes(), content + QByteArray("\0\0\x01", 3));
    s.LoadFromFile(path);
    s.SetSize(3);
    EXPECT_EQ(s.Bytes(), content.left(3));
    s.LoadFromFile(path);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    // An empty file and a missing one.
    s.LoadFromFile(writeFile(env->dataDir() + "pusty.dat", QByteArray()));
    EXPECT_EQ(s.Size(), 0);
    EXPECT_THROW(s.LoadFromFile(env->dataDir() + "brak.dat"), EInOutError);
    EXPECT_EQ(readFile(path), content);
}

// What the stream read stays its own when the file is cut afterwards (another program
// writing it anew).
TEST_F(QmvStreamTest, AFileCutAfterItWasReadLeavesTheStreamWhole) {
    const QByteArray tail(64 * 1024, 'x');
    const QByteArray content = QByteArray("\x05\x00", 2) + "abcde" + tail;
    const QString path = writeFile(env->dataDir() + "strumien.dat", content);
    tQmvStream s;
    s.LoadFromFile(path);
    // Empties the file behind the stream's back. If the stream still read through a mapping of the
    // file, touching pages past the new end would kill the process with SIGBUS.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 0), 0);
    EXPECT_EQ(s.ReadStr(), "abcde");
    // Prefilled with zeros, so bytes that Read failed to deliver could not pass for the expected
    // "x".
    QByteArray rest(tail.size(), '\0');
    EXPECT_EQ(s.Read(rest.data(), rest.size()), tail.size());
    EXPECT_EQ(rest, tail);
}
