#pragma once
// The self-eraser: deletes files of one folder, and optionally the folder itself, for a
// program that removes itself. Linux lets a running program delete its own file, so the
// files go at once; the folder is removed when the program ends, and only when it is empty
// by then. No script is written or started.
#include <QString>
#include <QStringList>
#include <functional>

namespace konserwacja {

class TAppEraser {
public:
    TAppEraser() = default;
    // With AutoActive, Erase runs first.
    ~TAppEraser();
    TAppEraser(const TAppEraser&) = delete;
    TAppEraser& operator=(const TAppEraser&) = delete;

    bool AutoActive = false;
    // Also remove the folder when the program ends (only when it is empty by then).
    bool DelPathIfEmpty = false;
    // File names; only the name part of each entry counts. "*AppName*" in any letter case is
    // the running program's file name.
    QStringList Files{QStringLiteral("*AppName*")};
    // The folder; "*AppPath*" in any letter case is the running program's folder.
    QString Path = QStringLiteral("*AppPath*");

    // How often one deletion is tried before it is given up, and what runs between two tries.
    int Tries = 120;
    std::function<void()> Pause;

    // Deletes the listed files that exist; with DelPathIfEmpty the folder waits for the end
    // of the program. True when at least one file was deleted; false for a missing folder,
    // an empty list, or when no listed file existed or could be deleted.
    bool Erase();
};

// The folders that wait for the end of the program. The first Erase that needs it hooks
// RemovePendingFolders to the program's exit.
QStringList PendingFolders();
// Removes each waiting folder that is empty (a few tries each while it is busy) and forgets
// them all. Returns how many were removed.
int RemovePendingFolders();

}  // namespace konserwacja
