// The memory of a transposition table, for both styles' tables: whole huge pages on a
// huge-page boundary (the tables are probed at random, and on ordinary 4 KiB pages
// nearly every probe would also miss the TLB), zero-filled and untouched until
// written, the question whether the machine has the memory for a new one, and the
// smaller table a process starts with where the default cannot be had.
#pragma once

#include <cstddef>
#include <cstdio>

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
// none): of what the system can still give without swapping (MemAvailable, Linux)
// and what the old table's resident pages give back, never more than the machine
// has, all but a margin left to the rest of the machine (TABLE_MEMORY_MARGIN_PERCENT
// of it, and at least TABLE_MEMORY_MARGIN_FLOOR); but always the old table's size.
std::size_t memory_for_replacing(const void* mapping, std::size_t bytes);
constexpr std::size_t TABLE_MEMORY_MARGIN_PERCENT = 10;
constexpr std::size_t TABLE_MEMORY_MARGIN_FLOOR = std::size_t{256} * 1000000;

// Makes the pages of [from, to) of the mapping resident, by writing each its own
// first byte again: nothing the table holds changes.
void touch_pages(void* mapping, std::size_t from, std::size_t to);

// ---- The table of the start ---------------------------------------------------------

// What a process under a limit of address space (ulimit -v) keeps beside a table of
// the start: the stacks of the input thread and of the search threads, the heap and
// the libraries' mappings.
constexpr std::size_t ADDRESS_SPACE_RESERVE = std::size_t{64} << 20;

// Whether mapping `bytes` more leaves the process ADDRESS_SPACE_RESERVE of its limit
// of address space; true where it has no limit.
bool leaves_address_space(std::size_t bytes);

// The sizes a table of the start steps down through, in megabytes of 1,000,000 bytes,
// when the one wanted cannot be had: 128, 64, 32, ..., 1, then 0.
inline int smaller_table_megabytes(int megabytes) { return megabytes > 128 ? 128 : megabytes / 2; }

// Makes a table of the start by make(megabytes), which maps one of that size or
// returns false: of `wanted` megabytes, or where that cannot be had (the memory
// refused, or too little address space left beside it) of the largest size below it
// that can, which one line on standard error says (standard output is the
// interface's, and a version-1 xboard session must see nothing there). The smallest
// size is tried whatever address space it leaves. The size made, or 0.
template <class Make>
int make_start_table(const char* table_name, int wanted, Make make) {
    for (int megabytes = wanted; megabytes > 0; megabytes = smaller_table_megabytes(megabytes)) {
        const std::size_t mapped = in_huge_pages(static_cast<std::size_t>(megabytes) * 1000000) + HUGE_PAGE;
        if ((megabytes > 1 && !leaves_address_space(mapped)) || !make(megabytes)) continue;
        if (megabytes != wanted)
            std::fprintf(stderr, "rookery: no memory for %s at %d MB: it starts at %d MB\n", table_name, wanted,
                         megabytes);
        return megabytes;
    }
    return 0;
}
