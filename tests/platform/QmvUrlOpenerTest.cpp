/*
 * Swaps the shared URL opener for one that records what reaches it, then sends a table of links
 * through the classifier and the opening call. The classifier goes by how the link begins, while
 * opening is stricter, so a link may count as web or mail and still be refused. The previous
 * opener is put back at the end, because the setting outlives the test.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/QmvUrlOpener.h"

TEST(UrlOpener, OnlyAllowedWebAndMailAddressesReachTheOpener) {
    QStringList opened;
    UrlOpener old = SetUrlOpener([&](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    struct Case {
        const char* link;
        bool webOrMail;
        bool opens;
    } cases[] = {
        {"http://qmv.example/", true, true},
        {"https://qmv.example/cennik?x=1", true, true},
        {"ftp://ftp.qmv.example/pub/a.cab", true, true},
        {"mailto:pomoc@qmv.example", true, true},
        {"HTTPS://QMV.EXAMPLE/", true, true},
        {"file:///etc/passwd", true, false},
        {"javascript://alert(1)", true, false},
        {"smb://serwer/udzial", true, false},
        {"http://", true, false},
        {"mailto:", true, false},
        // a mail address may bring its subject and text, never an attachment or more people
        {"mailto:jan@qmv.example?subject=Plan%20dnia&BODY=tre%C5%9B%C4%87", true, true},
        {"mailto:jan@qmv.example?", true, true},
        {"mailto:jan@qmv.example?attach=/etc/passwd", true, false},
        {"mailto:jan@qmv.example?subject=x&attachment=%2Fhome%2Fjan%2F.ssh%2Fid_rsa", true, false},
        {"mailto:jan@qmv.example?%61ttach=/etc/passwd", true, false},
        {"mailto:jan@qmv.example?bcc=ktos@inny.example", true, false},
        {"xmailto:a@b", true, false},
        {"R:12", false, false},
        {"/kopie/qmvKopia.cab", false, false},
        {"www.qmv.example", false, false},
    };
    for (const Case& c : cases) {
        const QString link = QString::fromUtf8(c.link);
        EXPECT_EQ(IsWebOrMailLink(link), c.webOrMail) << c.link;
        opened.clear();
        EXPECT_EQ(OpenWebLink(link), c.opens) << c.link;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.link;
    }
    SetUrlOpener(nullptr);
    EXPECT_FALSE(OpenWebLink("https://qmv.example/"));  // no opener installed: nothing opens
    SetUrlOpener(old);
}
