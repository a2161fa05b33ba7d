// Helpers for tests that drive the engine's globals directly. Every test binary
// runs each test in a process of its own (gtest_discover_tests), so tests may leave
// the globals as they like.
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "display/util.h"
#include "frontend/common/root_moves.h"
#include "frontend/frontend.h"
#include "frontend/tools/tools.h"
#include "frontend/xboard/xboard.h"
#include "moves/moves.h"
#include "position/data.h"
#include "search/search.h"

inline void ensure_hash_keys() {
    static const bool drawn = (init_hash(), true);
    (void)drawn;
}

// Reads a position as the engine would, keys drawn.
inline void load_position(const char* fen) {
    ensure_hash_keys();
    readFEN(fen);
}

// What the code run by `action` writes to standard output.
template <typename Action>
std::string capture_stdout(Action action) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The moves of the current ply's segment in coordinate notation, space-separated.
inline std::string generated_moves_text() {
    std::string text;
    char buffer[6];
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        buffer[4] = '\0';
        move_text(move_list[i], true, buffer);
        if (!text.empty()) text += ' ';
        text += buffer;
    }
    return text;
}
