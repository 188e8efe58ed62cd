#pragma once
// Scroll bars whose thumb reads as the thumb: a darker box on a light groove. The default
// style draws its thumb lighter than the groove, so the groove left below a thumb at the top
// looked like the thumb at the bottom (and the groove on both sides like two thumbs).
class QAbstractScrollArea;

// The list's scroll bars draw their thumb darker than their groove.
void DarkThumbScrollBars(QAbstractScrollArea* list);
