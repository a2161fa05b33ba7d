// The memory of a transposition table, for both styles' tables: whole huge pages on a
// huge-page boundary (the tables are probed at random, and on ordinary 4 KiB pages
// nearly every probe would also miss the TLB), zero-filled and untouched until
// written, and the question whether the machine has the memory for a new one.
#pragma once

#include <cstddef>

constexpr std::size_t HUGE_PAGE = std::size_t{1} << 21;
constexpr std::size_t SMALL_PAGE = 4096;

inline std::size_t in_huge_pages(std::size_t bytes) { return (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE; }

// Zero-filled anonymous memory of `bytes` (whole huge pages) on a huge-page boundary,
// with huge pages asked for, or null. Nothing is touched: the pages stay the
// system's zero page until written.
void* map_on_huge_pages(std::size_t bytes);

// Memory the machine has at all: a table beyond it could be mapped where the system
// promises more than it has, and the engine killed for it once the table is written.
std::size_t physical_memory();

// The memory a table may take in place of the one at `mapping` (`bytes` long, or
// none): what the system can still give without swapping (MemAvailable, Linux) and
// what the old table's resident pages give back; never more than the machine has.
std::size_t memory_for_replacing(const void* mapping, std::size_t bytes);

// Makes the pages of [from, to) of the mapping resident, by writing each its own
// first byte again: nothing the table holds changes.
void touch_pages(void* mapping, std::size_t from, std::size_t to);
