#pragma once
// A signing key of the tests' own, standing in for the maker's: its public half goes into the
// endpoints in force, its private half signs the files a test server offers.
#include <openssl/evp.h>

#include <QByteArray>
#include <memory>

class TKluczTestowy {
public:
    TKluczTestowy() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &m_klucz);
        EVP_PKEY_CTX_free(ctx);
    }
    ~TKluczTestowy() { EVP_PKEY_free(m_klucz); }
    QByteArray publiczny() const {
        QByteArray b(32, '\0');
        size_t n = 32;
        EVP_PKEY_get_raw_public_key(m_klucz, reinterpret_cast<unsigned char*>(b.data()), &n);
        return b;
    }
    QByteArray podpisz(const QByteArray& dane) const {
        QByteArray podpis(64, '\0');
        size_t n = 64;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_klucz);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(podpis.data()), &n,
                       reinterpret_cast<const unsigned char*>(dane.constData()), size_t(dane.size()));
        EVP_MD_CTX_free(ctx);
        return podpis;
    }

private:
    EVP_PKEY* m_klucz = nullptr;
};
