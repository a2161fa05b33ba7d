// The perft suite runner: every row's position counted to depth 5 against its
// expected counts.
#include <cinttypes>
#include <cstdio>
#include <unistd.h>

#include "frontend/tools/tools.h"
#include "search/search.h"

// Returns the number of failing rows, not failing depths, which main turns into exit status 1 when
// it is not zero.
int perft_main(const perft_suite_row* rows, int count) {
    mode = MODE_PERFT;
    const std::int64_t started = getTime();
    // Progress is drawn only when standard error is a terminal, so redirected output gets no
    // carriage returns.
    const bool show_progress = isatty(STDERR_FILENO) != 0;
    int failures = 0;
    for (int row = 0; row < count; ++row) {
        if (show_progress) std::fprintf(stderr, "\rrow %d of %d", row + 1, count);
        readFEN(rows[row].epd);
        for (int depth = 1; depth <= 5; ++depth) {
            perft = 0;
            Perft(depth);
            if (static_cast<std::int64_t>(perft) != d[depth - 1]) {
                std::printf("%s\n", rows[row].epd);
                std::printf("failed at depth %d\n", depth);
                ++failures;
                // The first mismatch ends the row, so its deeper counts are skipped and it adds at
                // most one failure.
                break;
            }
        }
    }
    // Twenty blanks cover the progress text: "row 126 of 126" takes 14 columns.
    if (show_progress) std::fprintf(stderr, "\r%*s\r", 20, "");
    std::printf("Perfts completed in %d seconds.\n", static_cast<int>(getTime() - started));
    return failures;
}
