/*
 * Checks Ed25519 signatures and seals short secrets with a key kept in the user's configuration
 * folder. ChronSekret and OdkryjSekret mirror each other: both get the key from KluczUzytkownika,
 * which makes it on first use, and both depend on the same layout of marker, IV, ciphertext and
 * tag. Failures come back as false, an empty text or no value, not as exceptions, so callers have
 * to look at the result.
 */
#include "maintenance/PodpisPliku.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "maintenance/KonserwacjaLog.h"

namespace konserwacja {

bool SprawdzPodpis(const QByteArray& dane, const QByteArray& podpis, const QByteArray& kluczPubliczny) {
    // The calls below pass 64 and 32 as fixed lengths along with bare pointers, so shorter arrays
    // would be read past their end.
    if (podpis.size() != 64 || kluczPubliczny.size() != 32) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> klucz(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(kluczPubliczny.constData()), 32),
        &EVP_PKEY_free);
    if (!klucz) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; for the same reason the data goes
    // through EVP_DigestVerify in one piece.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, klucz.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(podpis.constData()), 64,
                            reinterpret_cast<const unsigned char*>(dane.constData()), size_t(dane.size())) == 1;
}

namespace {

const QByteArray Znacznik = "qmvs1:";

// With XDG_CONFIG_HOME=/home/u/cfg the result is /home/u/cfg/QMV/klucz-sekretow; unset, empty or
// "cfg" falls back to .config in the home folder.
QString PlikKlucza() {
    // $XDG_CONFIG_HOME, a relative value ignored (this module does without the platform library).
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/QMV/klucz-sekretow");
}

// The user's key: read, or made once with the user's rights only.
std::optional<QByteArray> KluczUzytkownika() {
    const QString sciezka = PlikKlucza();
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    const QByteArray lokalna = QFile::encodeName(sciezka);
    // Never waits on a pipe or a device at the key's name: only a regular file is read.
    int fd = ::open(lokalna.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    // Only a missing file leads to a new key. After any other error the old one may still be
    // there, and replacing it would make the secrets already sealed unreadable.
    if (fd < 0 && errno == ENOENT) {
        unsigned char nowy[32];
        if (RAND_bytes(nowy, sizeof nowy) != 1) return std::nullopt;
        // O_EXCL refuses an existing file, so a key another process made in the meantime is not
        // overwritten; the new bytes are then dropped and the file is opened again below.
        const int w = ::open(lokalna.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (w >= 0) {
            const bool ok = ::write(w, nowy, sizeof nowy) == ssize_t(sizeof nowy);
            ::close(w);
            // A key cut short would fail the 32-byte read on every later call, so it is removed
            // and the next call can start over.
            if (!ok) {
                ::unlink(lokalna.constData());
                return std::nullopt;
            }
        }
        fd = ::open(lokalna.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    }
    if (fd < 0) return std::nullopt;
    struct stat st {};
    QByteArray klucz(32, '\0');
    // Tested on the open descriptor, so the answers concern the very file that is read. Mode 0600
    // passes; 0640 leaves 040 under the mask 077 and is refused.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0 &&
                    ::read(fd, klucz.data(), 32) == 32;
    ::close(fd);
    if (!ok) {
        qCWarning(lcKonserwacja) << "the key file of protected secrets is not the user's own or is damaged";
        return std::nullopt;
    }
    return klucz;
}

}  // namespace

QString ChronSekret(const QString& sekret) {
    if (sekret.isEmpty()) return QString();
    const std::optional<QByteArray> klucz = KluczUzytkownika();
    if (!klucz) return QString();
    unsigned char iv[12];
    // A fresh IV for each call, as GCM loses its protection when one repeats under the same key.
    // Sealing the same secret twice therefore gives different texts.
    if (RAND_bytes(iv, sizeof iv) != 1) return QString();
    const QByteArray jawny = sekret.toUtf8();
    QByteArray szyfr(jawny.size(), '\0');
    unsigned char tag[16];
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0, k = 0;
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(klucz->constData()), iv) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(szyfr.data()), &n,
                          reinterpret_cast<const unsigned char*>(jawny.constData()), int(jawny.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(szyfr.data()) + n, &k) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag) != 1)
        return QString();
    // IV, ciphertext, tag: a secret of 10 bytes gives 12 + 10 + 16 = 38, which is 52 characters in
    // Base64 and 58 with the marker.
    const QByteArray calosc = QByteArray(reinterpret_cast<const char*>(iv), 12) + szyfr +
                              QByteArray(reinterpret_cast<const char*>(tag), 16);
    return QString::fromLatin1(Znacznik + calosc.toBase64());
}

std::optional<QString> OdkryjSekret(const QString& chroniony) {
    // An empty text is a valid answer, the form ChronSekret gives the empty secret, and differs
    // from no value, which means failure.
    if (chroniony.isEmpty()) return QString();
    const QByteArray t = chroniony.toLatin1();
    if (!t.startsWith(Znacznik)) return std::nullopt;
    const QByteArray calosc = QByteArray::fromBase64(t.mid(Znacznik.size()));
    // 28 is the IV and the tag together; anything shorter would make the length of the ciphertext
    // below negative.
    if (calosc.size() < 28) return std::nullopt;
    const std::optional<QByteArray> klucz = KluczUzytkownika();
    if (!klucz) return std::nullopt;
    const QByteArray szyfr = calosc.mid(12, calosc.size() - 28);
    QByteArray tag = calosc.right(16);
    QByteArray jawny(szyfr.size(), '\0');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0, k = 0;
    // The tag has to be set before the final step, which compares it. Until that succeeds jawny
    // holds unverified bytes, so it is returned only afterwards.
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(klucz->constData()),
                           reinterpret_cast<const unsigned char*>(calosc.constData())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(jawny.data()), &n,
                          reinterpret_cast<const unsigned char*>(szyfr.constData()), int(szyfr.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(jawny.data()) + n, &k) != 1)
        return std::nullopt;
    return QString::fromUtf8(jawny);
}

}  // namespace konserwacja
