#pragma once
// The screen's cursor list: ids registered with the names of their pictures, and the service
// that shows them (over Qt's override cursor). A picture is the resource ":/cursors/NAME.png"
// when the program carries one; otherwise the desktop's own cursor of the same meaning (a
// hand for "HAND", the busy cursors for the animated frames, "SAVE" and "READ" ...). An id
// nobody registered shows the normal arrow.
#include <QCursor>
#include <QString>

#include "base/QmvCursors.h"

// Ids of the start-up's table beside those of QmvCursors.h.
enum : int {
    crHourGlass = -11,  // the system's hourglass
    crHand = 3,
    crItem = 4,
    crPAP = 121,
    crKELN = 141,
    crDRAGSONG = 150,
    crDRAGSONGS = 151,
    crGLOSNIK = 159,
    crHELP = 161,
    crMONITOR = 171,
    crDUPEK = 211,
    crSKEJT = 221,
};

void RegisterCursor(int id, const QString& resourceName);
// The name registered for an id ("" for none).
QString CursorResourceName(int id);
// The cursor an id shows.
QCursor CursorById(int id);
// Forgets every registration.
void ClearCursorTable();

// Installs the service that shows the cursors on the screen (programs; tests keep the
// remembering one).
void InstallScreenCursorService();
