#pragma once
// Detached Ed25519 signatures of downloaded files and secrets kept protected for the current
// user (the proxy password): never stored in the clear.
#include <QByteArray>
#include <QString>
#include <optional>

namespace konserwacja {

// True when podpis (64 bytes) is a valid Ed25519 signature of dane under kluczPubliczny (32
// raw bytes).
bool SprawdzPodpis(const QByteArray& dane, const QByteArray& podpis, const QByteArray& kluczPubliczny);

// A secret in protected form: sealed (AES-256-GCM) with a key of the current user kept in a
// file only the user may read ($XDG_CONFIG_HOME/QMV/klucz-sekretow, made on first use).
// Empty when the key cannot be had; the empty secret gives the empty text.
QString ChronSekret(const QString& sekret);
// The secret of a protected form; none when it was not sealed with this user's key or was
// changed.
std::optional<QString> OdkryjSekret(const QString& chroniony);

}  // namespace konserwacja
