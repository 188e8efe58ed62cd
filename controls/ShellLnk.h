#pragma once
// The shortcut component: reads and writes shell links, which on Linux are desktop entries
// (.desktop files) in the XDG folders. What a desktop entry lacks (the icon index, the
// window's show command, the hot key) is kept in keys of our own, so a link reads back as it
// was written; none of them has an effect on the desktop.
#include <QString>
#include <cstdint>

#include "base/DsystemShell.h"
#include "controls/FileIcon.h"

// The class library's short cut: the key in the low byte, and these modifier bits.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

enum class TLanguage { lgFrench, lgEnglish };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// EPBShellLink (base/DsystemShell.h) is the component's error; its texts follow the
// language last assigned to any link (French after each construction).
class TPBShellLink {
public:
    TPBShellLink();

    QString Arguments;
    QString Description;
    TFileIcon FileIcon;
    QString Target;
    QString WorkingDir;

    // The .desktop file. Setting a name (only when it differs): with a shell folder, the
    // name's file-name part goes into that folder; ".lnk" becomes ".desktop", which is
    // added unless there; a name that is nothing but the extension gives "".
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& name);
    // Setting a folder other than sfNone (only when it changes) moves FileName into it.
    TShellFolder ShellFolder() const { return m_shellFolder; }
    void SetShellFolder(TShellFolder folder);

    TLanguage Language() const { return m_language; }
    void SetLanguage(TLanguage language);

    // The show command: 3 maximized, 7 minimized, anything else normal; written as 1, 7, 3.
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    int ShowCommand() const { return m_showCmd; }

    // The hot key as a short cut (the stored word holds the key and the bits 1 Shift,
    // 2 Control, 4 Alt in its high byte).
    TShortCut HotKey() const;
    void SetHotKey(TShortCut shortCut);
    uint16_t HotKeyWord() const { return m_hotKey; }

    // Load raises the not-found text when FileName does not exist.
    void Load();
    void Save();
    void LoadFromFile(const QString& name);
    void SaveToFile(const QString& name);

private:
    QString m_fileName;
    TShellFolder m_shellFolder = TShellFolder::sfNone;
    TLanguage m_language = TLanguage::lgFrench;
    int m_showCmd = 1;
    uint16_t m_hotKey = 0;
};
