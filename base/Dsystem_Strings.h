#pragma once
// The Polish words that number and date texts are built from, by numeric text id.
#include <QString>

// 38000+n: cardinals 0..19; 38000+10t: tens 2..9 ("dwadzieścia "); 38000+100h: hundreds
// ("sto "); 39000+n: ordinals 0..19; 39000+10t: ordinal tens; 39000+100h: hundreds inside a
// compound ordinal; 40000+100h: whole-hundred ordinals ("setny "); 41010..41016: weekdays in
// the genitive, Sunday first; 41020..41031: months in the genitive. Tens and hundreds end
// with a blank. Any other id gives the empty text.
QString TekstWgId(int id);
