#pragma once
// The system's busy cursors by id. The programs install a service that shows them; tests and
// programs without a display keep the built-in one, which only remembers the id.

enum TQmvCursor {
    crDefault = 0,
    crCRD = 111,   // first frame of "CRD_01".."CRD_10": a small copy is being made
    crHP01 = 131,  // a print job begins
    crHP02 = 132,  // a print job runs
    crSAVE = 181,  // lists are written
    crREAD = 191,  // lists are read
};

class ICursorService {
public:
    virtual ~ICursorService() = default;
    virtual void setCursor(int id) = 0;
};

ICursorService* SetCursorService(ICursorService* service);

// Shows the cursor of that id (crDefault: the normal one).
void SetScreenCursor(int id);
int CurrentScreenCursor();

// Shows a cursor for its lifetime and puts the one before it back on every path.
class CursorGuard {
public:
    explicit CursorGuard(int id) : m_previous(CurrentScreenCursor()) { SetScreenCursor(id); }
    ~CursorGuard() { SetScreenCursor(m_previous); }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    int m_previous;
};
