/*
 * Checks how ReportLastError turns the file layer's last error code into a text, a warning or an
 * exception. The code is state of the layer and no argument: a failed file call or setLastError
 * leaves it there for the report to pick up. The first argument holds flags: 1 shows the text, 3
 * raises it as a QmvError, 0 only fills the text.
 */
#include <gtest/gtest.h>

#include "base/BledySystemowe.h"
#include "base/QmvError.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvFileLayer.h"

class BledySystemoweTest : public QmvTest {
protected:
    // The last error outlives a test, so it is cleared here; otherwise a code set by hand, such as
    // -1, would still be there for the next test.
    void TearDown() override {
        qmvfs::setLastError(qmvfs::errNone);
        QmvTest::TearDown();
    }
};

TEST_F(BledySystemoweTest, LastErrorOfTheFileLayerIsShownOrRaised) {
    QByteArray bytes;
    // The failed read leaves code 2, which both reports below use, so no other file call may come
    // between.
    ASSERT_FALSE(qmvfs::readWholeFile(env->dataDir() + "brak.dat", bytes));
    QString text = "przed";
    ReportLastError(1, text);
    EXPECT_EQ(text, "Błąd systemowy nr 2: ERROR_FILE_NOT_FOUND");
    EXPECT_EQ(warnings.texts(), QStringList{text});

    warnings.clear();
    text.clear();
    try {
        ReportLastError(3, text);
        FAIL() << "not raised";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), "Błąd systemowy nr 2: ERROR_FILE_NOT_FOUND");
    }
    // The text is filled before the throw, and raising takes the place of the warning.
    EXPECT_EQ(text, "Błąd systemowy nr 2: ERROR_FILE_NOT_FOUND");
    EXPECT_EQ(warnings.count(), 0);

    // Neither flag: only the text.
    qmvfs::setLastError(-1);
    ReportLastError(0, text);
    EXPECT_EQ(text, "Błąd systemowy nr -1: LZERROR_BADINHANDLE");
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(BledySystemoweTest, CodeWithoutNameDoesNothing) {
    // Even with flags 3 a code without a name neither raises nor touches the text.
    for (int code : {0, 7, 9999, -9}) {
        qmvfs::setLastError(code);
        QString text = "bez zmian";
        EXPECT_NO_THROW(ReportLastError(3, text));
        EXPECT_EQ(text, "bez zmian") << code;
    }
    EXPECT_EQ(warnings.count(), 0);
}

TEST(BledySystemoweNames, EveryCodeTheLayersProduceHasAName) {
    const int codes[] = {qmvfs::errFileNotFound,   qmvfs::errPathNotFound,       qmvfs::errTooManyOpenFiles,
                         qmvfs::errAccessDenied,   qmvfs::errInvalidHandle,      qmvfs::errNotEnoughMemory,
                         qmvfs::errNotSameDevice,  qmvfs::errWriteFault,         qmvfs::errReadFault,
                         qmvfs::errSharingViolation, qmvfs::errNotSupported,     qmvfs::errFileExists,
                         qmvfs::errInvalidParameter, qmvfs::errBrokenPipe,       qmvfs::errDiskFull,
                         qmvfs::errCallNotImplemented, qmvfs::errInvalidName,    qmvfs::errDirNotEmpty,
                         qmvfs::errAlreadyExists,  qmvfs::errFilenameTooLong,    qmvfs::errTimeout,
                         qmvfs::errCantResolveFilename, qmvfs::errFileTooLarge};
    for (int c : codes) EXPECT_FALSE(WindowsErrorName(c).isEmpty()) << c;
    // Unused errno numbers need a name too, such as 41 on Linux.
    for (int e = 1; e < 134; ++e)
        EXPECT_FALSE(WindowsErrorName(qmvfs::errnoToWindows(e)).isEmpty()) << "errno " << e;
    struct Case {
        int code;
        const char* name;
    } cases[] = {{5, "ERROR_ACCESS_DENIED"},  {32, "ERROR_SHARING_VIOLATION"}, {80, "ERROR_FILE_EXISTS"},
                 {112, "ERROR_DISK_FULL"},    {183, "ERROR_ALREADY_EXISTS"},   {-8, "LZERROR_UNKNOWNALG"},
                 {-5, "LZERROR_GLOBALLOC"}, {223, "ERROR_FILE_TOO_LARGE"}};
    for (const Case& c : cases) EXPECT_EQ(WindowsErrorName(c.code), c.name);
}
