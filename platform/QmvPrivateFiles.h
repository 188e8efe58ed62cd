#pragma once
// Files the program keeps for its user alone, outside the data folder: private folders and
// files created only where nobody else could have put anything first.
//  - A private folder is a real folder (not a link) owned by this user that no one else can
//    write or enter.
//  - A private file is mode 0600 and is made under its final name only if that name is free:
//    an entry already there (a file, a link, a dangling link) is never followed or replaced.
#include <QByteArray>
#include <QString>

namespace qmvfs {

// Whether dir is a private folder (see above).
bool isPrivateFolder(const QString& dir);
// Makes dir (its parents as usual, itself 0700) when missing; a folder of ours that others
// could write or enter is made 0700. True when dir is then private.
bool makePrivateFolder(const QString& dir);
// A new private folder parent/prefixXXXXXX (mkdtemp), checked after it is made; "" when none
// could be made.
QString makeTempPrivateFolder(const QString& parent, const QString& prefix);
// Writes bytes to the new file path, complete before it gets its name. False (lastError()
// errAlreadyExists) when path names anything already.
bool createPrivateFile(const QString& path, const QByteArray& bytes);
// Replaces the regular file of ours at path (never through a link) with bytes, or creates it
// as createPrivateFile does when the name is free. Refused (errAccessDenied) when path is a
// link, not a regular file or not ours.
bool replacePrivateFile(const QString& path, const QByteArray& bytes);
// Writes bytes over the regular file of ours at path itself (never through a link), for a
// folder that takes no new names. Not atomic: a failure may leave a part of bytes there.
bool rewritePrivateFileInPlace(const QString& path, const QByteArray& bytes);

// Whether path itself (not what a link there names) is a regular file of this user.
bool isOwnRegularFile(const QString& path);
// Why readPrivateFile read nothing.
enum class ReadRefusal {
    None,
    Gone,       // nothing is there
    NotOwn,     // a link, not a regular file, another user's, or larger than maxSize
    Transient,  // its folder is not private now, or opening or reading it failed
};
// Reads the file path only if it is a regular file of this user (opened without following a
// link, a FIFO never waited on) of at most maxSize bytes, in a private folder. False with the
// reason in why (and its kind in refusal) otherwise.
bool readPrivateFile(const QString& path, qint64 maxSize, QByteArray& bytes, QString& why,
                     ReadRefusal* refusal = nullptr);

}  // namespace qmvfs
