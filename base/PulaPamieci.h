#pragma once
// Memory for the small records that the data lists hold by the thousand (generic items and
// their texts): blocks in sizes of 16-byte steps up to PulaNajwiekszyBlok, cut from chunks
// of 2 MB that the system is asked to give at once and on huge pages. Reading a list then
// neither calls the heap for each item nor takes a page fault for each page of them. A freed
// block goes to the free blocks of its size and serves the next read; the chunks stay for the
// program's life. Larger requests go to the ordinary heap. Safe from any thread.
#include <cstddef>

inline constexpr std::size_t PulaNajwiekszyBlok = 1024;

// A block of at least rozmiar bytes (16-byte aligned); raises std::bad_alloc.
void* PulaPrzydziel(std::size_t rozmiar);
// Gives back a block of PulaPrzydziel with the same rozmiar; nullptr does nothing.
void PulaZwolnij(void* blok, std::size_t rozmiar) noexcept;
// The bytes of the blocks given out and not given back (the chunks' own size aside).
std::size_t PulaWUzyciu();
