#pragma once
// The pictures of the cost meter's main window: the coloured status squares that status
// texts refer to as "<IMG src="idx:n">", the tray pictures that go with them, and the
// program's picture.
#include <QIcon>
#include <QList>
#include <QPixmap>

namespace kosztomierz {

// Indexes of the status squares.
enum TProstokatStatusu : int {
    psBialy = 0,         // a connection ended
    psZielony = 1,       // connected
    psZolty = 2,         // opening
    psCzerwony = 3,      // ended before it was connected
    psSzary = 4,         // disconnected, nothing before
    psPomaranczowy = 5,  // authenticating
};
// The status squares in the order of their indexes.
QList<QPixmap> ProstokatyStatusu();

// The tray pictures.
enum class TObrazekTraya {
    Program,
    icoBialy,
    icoZolty,
    icoZielony,
    icoSzary,
    icoPomar,
    icoCzerw,
    przBoth,      // connected, traffic both ways
    przReceived,  // connected, only received
    przTransmit,  // connected, only sent
};
QPixmap ObrazekTraya(TObrazekTraya obrazek, int rozmiar = 22);
QIcon IkonaTraya(TObrazekTraya obrazek);

// The program's picture (window icon, top bar).
QPixmap ObrazekProgramu(int rozmiar);
QIcon IkonaProgramu();

}  // namespace kosztomierz
