#pragma once
// Errors are exceptions whose message is the text shown to the user.
#include <QByteArray>
#include <QString>
#include <exception>

// The general exception; every error of the system derives from it.
class QmvError : public std::exception {
public:
    explicit QmvError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define QMV_DECLARE_ERROR(Name, Base)                                        \
    class Name : public Base {                                               \
    public:                                                                  \
        using Base::Base;                                                    \
    }

// The maker's own exception (class ids, lists).
QMV_DECLARE_ERROR(EqmvException, QmvError);
// Reading past the end of a stream; the message is "Stream read error".
QMV_DECLARE_ERROR(EReadError, QmvError);
// A value outside its range; the message is "Range check error".
QMV_DECLARE_ERROR(ERangeError, QmvError);
// Integer arithmetic that overflowed; "Integer overflow".
QMV_DECLARE_ERROR(EIntOverflow, QmvError);
// A text or value that cannot be converted.
QMV_DECLARE_ERROR(EConvertError, QmvError);
// File input and output.
QMV_DECLARE_ERROR(EInOutError, QmvError);

inline const QString kStreamReadError = QStringLiteral("Stream read error");
inline const QString kRangeCheckError = QStringLiteral("Range check error");
inline const QString kIntOverflowError = QStringLiteral("Integer overflow");
inline const QString kFileAlreadyExists = QStringLiteral("File already exists");
