/*
 * Checks how GetAppNameInfo describes a program file: the display name, version and text fields
 * come from the version block inside it, and the name falls back to the file's own name when the
 * block names neither product nor company, or when block or file is missing. Each test reuses one
 * info object across its calls, so a value left from an earlier call would show up.
 */
#include <gtest/gtest.h>

#include "base/NazwaAplikacji.h"
#include "common/QmvTestEnv.h"
#include "platform/VersionBlock.h"

class NazwaAplikacjiTest : public QmvTest {
protected:
    // The block sits between filler bytes, so the reader has to find it inside the file, not at
    // its start or end.
    QString program(const QString& name, const QList<QPair<QString, QString>>& strings) {
        const uint16_t v[4] = {2, 1, 0, 5};
        return writeFile(env->programDir() + name, QByteArray(3000, '\x7f') + qmvver::encodeVersionBlock(v, strings) +
                                                      QByteArray(100, '\0'));
    }
};

TEST_F(NazwaAplikacjiTest, DisplayNameFromTheVersionBlock) {
    TNazwaAplikacji info;
    GetAppNameInfo(program("x.exe", {{"ProductName", "X"}}), info);
    // An empty company name still leaves its parentheses in the display name.
    EXPECT_EQ(info.Nazwa, "X () 2.1.0.5");
    EXPECT_EQ(info.Wersja, "2.1.0.5");
    EXPECT_EQ(info.CompanyName, "");

    GetAppNameInfo(program("kosztomat", {{"CompanyName", "QMV"},
                                         {"ProductName", "Kosztomierz Plus"},
                                         {"InternalName", "kosztomat"},
                                         {"OriginalFilename", "kosztomat"},
                                         {"Comments", "2001-03-15"},
                                         {"FileDescription", "Licznik kosztów połączeń"}}),
                   info);
    EXPECT_EQ(info.Nazwa, "Kosztomierz Plus (QMV) 2.1.0.5");
    EXPECT_EQ(info.InternalName, "kosztomat");
    EXPECT_EQ(info.OriginalFilename, "kosztomat");
    EXPECT_EQ(info.ProductName, "Kosztomierz Plus");
    EXPECT_EQ(info.Comments, "2001-03-15");
    EXPECT_EQ(info.FileDescription, "Licznik kosztów połączeń");

    GetAppNameInfo(program("firma.exe", {{"CompanyName", "QMV"}}), info);
    // Without a product name the parts are joined all the same, so the result starts with a space.
    EXPECT_EQ(info.Nazwa, " (QMV) 2.1.0.5");
}

TEST_F(NazwaAplikacjiTest, WithoutVersionBlockTheFileNameUpToItsFirstDot) {
    TNazwaAplikacji info;
    // A value from before the call has to be emptied, not kept.
    info.Comments = "stare";
    GetAppNameInfo(writeFile(env->programDir() + "planer.nowy.exe", QByteArray(500, 'M')), info);
    EXPECT_EQ(info.Nazwa, "planer");
    EXPECT_EQ(info.Wersja, "");
    EXPECT_EQ(info.Comments, "");
    EXPECT_EQ(info.ProductName, "");
    // A block without product and company names is named by the file too.
    GetAppNameInfo(program("pusty.bin", {{"Comments", "x"}}), info);
    EXPECT_EQ(info.Nazwa, "pusty");
    // Only the name falls back; the version still comes from the block.
    EXPECT_EQ(info.Wersja, "2.1.0.5");
    GetAppNameInfo(env->programDir() + "brak.exe", info);
    EXPECT_EQ(info.Nazwa, "brak");
}
