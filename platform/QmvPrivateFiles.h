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

}  // namespace qmvfs
