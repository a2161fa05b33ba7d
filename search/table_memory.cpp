/*
 * Maps table memory aligned for huge pages and judges how large a table the system can bear. The
 * estimates combine physical memory, what the kernel reports as available, the pages an old table
 * would give back and the process's address space limit. Where the system does not answer, they
 * lean towards permitting the size, so a mapping can still fail and its null result must be
 * handled.
 */
#include "search/table_memory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// The memory the system can still give without swapping, or SIZE_MAX where it does
// not say.
std::size_t available_memory() {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) return SIZE_MAX;
    char line[256];
    unsigned long long kilobytes = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file) != nullptr)
        found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
    std::fclose(file);
    // The division keeps the conversion to bytes from overflowing; such a figure counts as
    // unknown.
    return found && kilobytes < SIZE_MAX / 1024 ? static_cast<std::size_t>(kilobytes) * 1024 : SIZE_MAX;
}

// The mapping's pages the system holds: what replacing it gives back.
std::size_t resident_bytes(const void* mapping, std::size_t bytes) {
    if (mapping == nullptr) return 0;
    const long page_size = sysconf(_SC_PAGESIZE);
    if (page_size <= 0) return bytes;
    const auto page = static_cast<std::size_t>(page_size);
    unsigned char in_memory[4096];
    const std::size_t span = sizeof in_memory * page;
    std::size_t resident = 0;
    // One byte of in_memory answers for one page, so a pass covers 4096 pages: 16 MiB with 4 KiB
    // pages.
    for (std::size_t offset = 0; offset < bytes; offset += span) {
        const std::size_t length = std::min(span, bytes - offset);
        void* start = const_cast<unsigned char*>(static_cast<const unsigned char*>(mapping)) + offset;
        if (mincore(start, length, in_memory) != 0) return bytes;
        for (std::size_t i = 0; i < (length + page - 1) / page; ++i) resident += (in_memory[i] & 1) != 0 ? page : 0;
    }
    return resident;
}

// The address space the process has mapped, or 0 where it does not say.
std::size_t mapped_address_space() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(file, "%llu", &pages) == 1;
    std::fclose(file);
    const long page_size = sysconf(_SC_PAGESIZE);
    return read && page_size > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(page_size) : 0;
}

}  // namespace

void* map_on_huge_pages(std::size_t bytes) {
    void* mapped = mmap(nullptr, bytes + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto head = reinterpret_cast<std::uintptr_t>(mapped);
    // Rounds up to a boundary: an aligned head stays, one a byte past moves almost a whole
    // HUGE_PAGE. The extra HUGE_PAGE mapped leaves room for that.
    const std::uintptr_t start = (head + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    // The slack before the boundary and after the table goes back.
    if (start > head) munmap(mapped, start - head);
    const std::uintptr_t end = start + bytes;
    // munmap wants a page-aligned address, so `bytes` has to be a multiple of the page size.
    if (head + bytes + HUGE_PAGE > end) munmap(reinterpret_cast<void*>(end), head + bytes + HUGE_PAGE - end);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(start);
}

std::size_t physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return SIZE_MAX;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page_size);
}

std::size_t memory_for_replacing(const void* mapping, std::size_t bytes) {
    const std::size_t available = available_memory();
    const std::size_t freed = resident_bytes(mapping, bytes);
    // The sum saturates because available may be SIZE_MAX for unknown; physical memory is then the
    // bound.
    const std::size_t room = std::min(physical_memory(), available > SIZE_MAX - freed ? SIZE_MAX : available + freed);
    const std::size_t margin = std::max(room / 100 * TABLE_MEMORY_MARGIN_PERCENT, TABLE_MEMORY_MARGIN_FLOOR);
    // Never less than `bytes`, so the size already held always counts as possible, even when
    // memory is short.
    return std::max(bytes, room > margin ? room - margin : 0);
}

bool leaves_address_space(std::size_t bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    const std::size_t used = mapped_address_space();
    // The order matters: each comparison ensures that the next unsigned subtraction cannot wrap.
    // With a limit of 10 GiB, 3 used and 5 asked, 2 are left to compare with the reserve.
    return limit.rlim_cur >= used && limit.rlim_cur - used >= bytes && limit.rlim_cur - used - bytes >= ADDRESS_SPACE_RESERVE;
}

void touch_pages(void* mapping, std::size_t from, std::size_t to) {
    auto* bytes = static_cast<volatile unsigned char*>(mapping);
    // Starts at the page holding `from`. Writing each byte back makes the kernel supply a real
    // page, where a read could be served by the shared zero page; volatile keeps the compiler from
    // dropping the store.
    for (std::size_t offset = from / SMALL_PAGE * SMALL_PAGE; offset < to; offset += SMALL_PAGE)
        bytes[offset] = bytes[offset];
}
