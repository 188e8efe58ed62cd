#pragma once
// The document units' classes registered afresh for each test, and what the tests of their
// stream forms share.
#include <gtest/gtest.h>

#include <memory>

#include "common/QmvObjectsFixture.h"
#include "documents/JednostkiDokumentow.h"
#include "documents/Qmv_dm.h"

class DokumentyTest : public QmvObjectsTest {
protected:
    void SetUp() override {
        QmvObjectsTest::SetUp();
        dokumenty::RegisterDokumentyTypes();
    }
    void TearDown() override {
        dokumenty::ZwolnijQmvDm();
        QmvObjectsTest::TearDown();
    }
};

inline QByteArray Z(int n) { return QByteArray(n, '\0'); }

// Put of the item gives the bytes; Get of the bytes reads an item of the same class to their
// end, and its Put gives them back. Returns the item read (nullptr when it was none).
inline std::unique_ptr<QmvPersistent> SprawdzZapis(QmvPersistent* item, const QByteArray& bytes) {
    const std::string name = item->ClassName().toStdString();
    tQmvStream out;
    out.Put(item);
    EXPECT_EQ(out.Bytes().toHex(' '), bytes.toHex(' ')) << name;
    tQmvStream in(bytes);
    std::unique_ptr<QmvPersistent> back = in.Get();
    EXPECT_EQ(in.Remaining(), 0) << name;
    if (!back) {
        ADD_FAILURE() << name << ": nothing read";
        return back;
    }
    EXPECT_EQ(back->ClassName(), item->ClassName());
    tQmvStream again;
    again.Put(back.get());
    EXPECT_EQ(again.Bytes().toHex(' '), bytes.toHex(' ')) << name;
    return back;
}

// A person with every field the documents and templates show: a correspondence address that
// differs, NIP, PESEL, telephone, e-mail, account, identity card.
inline dokumenty::TDane PrzykladowaStrona() {
    dokumenty::TDane d;
    d.Nazwa = d.ImieNazwisko = QStringLiteral("Jan Kowalski");
    d.Adres = QStringLiteral("Polna 1");
    d.Kod = QStringLiteral("00-001");
    d.Miasto = QStringLiteral("Łódź");
    d.AdresW = QStringLiteral("Krótka 2");
    d.KodW = QStringLiteral("30-002");
    d.MiastoW = QStringLiteral("Kraków");
    d.NIP = QStringLiteral("123-456-78-90");
    d.Pesel = QStringLiteral("70010112345");
    d.Telefon = QStringLiteral("22 123");
    d.Email = QStringLiteral("jan@x.pl");
    d.Konto = QStringLiteral("11 2222");
    d.Bank = QStringLiteral("PKO");
    d.Dowod = QStringLiteral("ABC123");
    d.DowodWystawca = QStringLiteral("Prezydent");
    d.DowodDataW = QStringLiteral("2001");
    return d;
}
