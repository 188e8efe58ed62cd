/*
 * Holds the fields of one shortcut and moves them between this object and a link file through the
 * qmvlink functions. File name and folder are settled first; Load and Save then work on that name,
 * while the two functions that take a name leave the stored one alone. Failures leave as
 * EPBShellLink exceptions.
 */
#include "controls/ShellLnk.h"

#include <QFileInfo>

#include "platform/QmvShellLink.h"

namespace {

QString fileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

[[noreturn]] void raise(qmvlink::LinkError error) { throw EPBShellLink(qmvlink::errorText(error)); }

}  // namespace

TPBShellLink::TPBShellLink() { SetLanguage(TLanguage::lgFrench); }

void TPBShellLink::SetFileName(const QString& name) {
    if (name == m_fileName) return;
    m_fileName = ShellLinkFileName(m_shellFolder, name);
}

void TPBShellLink::SetShellFolder(TShellFolder folder) {
    if (folder == m_shellFolder) return;
    m_shellFolder = folder;
    // Nothing is put between folder and name, so the folder path has to end with its own slash.
    // Going back to sfNone leaves the file where it was.
    if (folder != TShellFolder::sfNone) m_fileName = ShellFolderPath(folder) + fileNamePart(m_fileName);
}

void TPBShellLink::SetLanguage(TLanguage language) {
    m_language = language;
    qmvlink::setLanguage(language == TLanguage::lgEnglish ? qmvlink::Language::English : qmvlink::Language::French);
}

TWindowState TPBShellLink::WindowState() const {
    // The raw number is kept: a loaded 2 reads as normal here, yet SaveToFile passes on 2 until
    // SetWindowState replaces it.
    if (m_showCmd == 3) return TWindowState::wsMaximized;
    if (m_showCmd == 7) return TWindowState::wsMinimized;
    return TWindowState::wsNormal;
}

void TPBShellLink::SetWindowState(TWindowState state) {
    m_showCmd = state == TWindowState::wsMaximized ? 3 : state == TWindowState::wsMinimized ? 7 : 1;
}

// The stored word 0x0341 has key 0x41 and modifier bits 1 and 2, so it becomes 0x6041: Shift, Ctrl
// and the same key. SetHotKey does the reverse.
TShortCut TPBShellLink::HotKey() const {
    TShortCut sc = m_hotKey & 0xFF;
    const int mods = m_hotKey >> 8;
    if (mods & 1) sc |= scShift;
    if (mods & 2) sc |= scCtrl;
    if (mods & 4) sc |= scAlt;
    return sc;
}

void TPBShellLink::SetHotKey(TShortCut shortCut) {
    int mods = 0;
    if (shortCut & scShift) mods |= 1;
    if (shortCut & scCtrl) mods |= 2;
    if (shortCut & scAlt) mods |= 4;
    m_hotKey = uint16_t((shortCut & 0xFF) | (mods << 8));
}

void TPBShellLink::Load() {
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) raise(qmvlink::LinkError::NotFound);
    LoadFromFile(m_fileName);
}

void TPBShellLink::Save() { SaveToFile(m_fileName); }

void TPBShellLink::LoadFromFile(const QString& name) {
    qmvlink::LinkData d;
    // The data goes into a local first, so a failed read leaves the fields as they were.
    if (!qmvlink::load(name, d)) raise(qmvlink::LinkError::Read);
    Description = d.description;
    Target = d.target;
    WorkingDir = d.workingDir;
    Arguments = d.arguments;
    m_showCmd = d.showCmd;
    m_hotKey = d.hotKey;
    FileIcon = TFileIcon{d.iconFile, d.iconIndex};
}

void TPBShellLink::SaveToFile(const QString& name) {
    qmvlink::LinkData d;
    d.description = Description;
    d.target = Target;
    d.workingDir = WorkingDir;
    d.arguments = Arguments;
    d.showCmd = m_showCmd;
    d.hotKey = m_hotKey;
    d.iconFile = FileIcon.FileName;
    d.iconIndex = FileIcon.IconIndex;
    if (!qmvlink::save(name, d)) raise(qmvlink::LinkError::Write);
}
