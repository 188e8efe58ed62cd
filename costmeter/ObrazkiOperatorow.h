#pragma once
// The operator pictures that tariff descriptions refer to as "<IMG src="idx:n">": 0 TP SA,
// 1 Netia, 2 Dialog.
#include <QList>
#include <QPixmap>

namespace kosztomierz {

QList<QPixmap> ObrazkiOperatorow();

}  // namespace kosztomierz
