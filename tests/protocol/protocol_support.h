// Helpers shared by the protocol tests: reading the engine's output back line by
// line, the board diagrams "show" prints, and stockfish as an independent rules
// oracle (a black box spoken to over UCI).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/engine_process.h"

// Generous: only a hang or a crash comes near it.
inline constexpr double ENGINE_TIMEOUT = 60.0;

inline const std::string START_FEN_TEXT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline const std::string START_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// White's twenty moves in the start position.
inline const std::vector<std::string> START_POSITION_MOVES = {
    "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
    "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};

inline bool is_start_position_move(const std::string& move) {
    for (const auto& legal : START_POSITION_MOVES)
        if (move == legal) return true;
    return false;
}

// The lines of a text, without their newlines; an unterminated last piece counts.
inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Whether the tests and the engine are built with a sanitizer, whose shadow memory
// grows with every page a large table makes resident.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool SANITIZER_BUILD = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool SANITIZER_BUILD = true;
#else
inline constexpr bool SANITIZER_BUILD = false;
#endif
#else
inline constexpr bool SANITIZER_BUILD = false;
#endif

inline bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The machine's memory in megabytes of 1,000,000 bytes, as the engine sizes its table.
inline std::size_t physical_megabytes() {
    return static_cast<std::size_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) /
           1000000;
}

// A field of /proc/meminfo ("MemTotal", "MemAvailable") in megabytes of 1,000,000
// bytes, or -1 where it cannot be read.
inline long long meminfo_megabytes(const std::string& field) {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) return -1;
    char line[256];
    long long megabytes = -1;
    unsigned long long kilobytes = 0;
    const std::string format = field + ": %llu kB";
    while (megabytes < 0 && std::fgets(line, sizeof line, file) != nullptr)
        if (std::sscanf(line, format.c_str(), &kilobytes) == 1) megabytes = static_cast<long long>(kilobytes * 1024 / 1000000);
    std::fclose(file);
    return megabytes;
}

// The memory a table leaves free of `available` MB (the memory available, the table
// it replaces counted in), as the engine keeps it: a tenth, and at least 256 MB.
inline long long table_memory_margin(long long available) { return std::max(available / 10, 256LL); }

// For tests of a table size between the memory the machine has available and its
// total: while it lives, this process holds (and has touched) memory enough that the
// two lie at least 2 GB apart. Not possible without /proc/meminfo, with under 4 GB
// available, or beyond the largest table.
class memory_gap {
public:
    memory_gap() {
        const long long total = meminfo_megabytes("MemTotal");
        const long long available = meminfo_megabytes("MemAvailable");
        possible_ = total >= 0 && available >= 4000 && total <= 65536;
        if (!possible_ || total - available >= 2000) return;
        bytes_ = 2000 * std::size_t{1000000};
        memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory_ == MAP_FAILED) {
            memory_ = nullptr;
            possible_ = false;
            return;
        }
        std::memset(memory_, 1, bytes_);
    }
    ~memory_gap() {
        if (memory_ != nullptr) munmap(memory_, bytes_);
    }
    memory_gap(const memory_gap&) = delete;
    memory_gap& operator=(const memory_gap&) = delete;

    bool possible() const { return possible_; }
    // Half way between the available memory and the total, as they are now, in MB.
    long long size_between() const {
        const long long available = meminfo_megabytes("MemAvailable");
        return available + (meminfo_megabytes("MemTotal") - available) / 2;
    }

private:
    bool possible_ = false;
    std::size_t bytes_ = 0;
    void* memory_ = nullptr;
};

inline std::string error_line(const std::string& word) { return "Error (unknown command): " + word + "\n"; }

inline const std::string ILLEGAL_POSITION = "tellusererror Illegal position\n";

// An "edit" block of the given lines, closed by ".".
inline std::string edit_block(const std::vector<std::string>& lines) {
    std::string text = "edit\n";
    for (const auto& line : lines) text += line + "\n";
    return text + ".\n";
}

// What "show" prints for a FEN placement field: eight rows of eight characters,
// the en-passant line when there is a square, and an empty line.
inline std::string diagram(const std::string& placement, const std::string& en_passant = "") {
    std::string text;
    for (const char c : placement) {
        if (c == '/') text += '\n';
        else if (c >= '1' && c <= '8') text.append(static_cast<std::size_t>(c - '0'), '.');
        else text += c;
    }
    text += '\n';
    if (!en_passant.empty()) text += "en passant at " + en_passant + "\n";
    return text + "\n";
}

// "  3    25     1       812 e2e4 e7e5 g1f3 ": depth, score, seconds, nodes, the line.
inline bool is_search_line(const std::string& line) {
    static const std::regex pattern(R"( *\d+ +-?\d+ +\d+ +\d+ .*)");
    return std::regex_match(line, pattern);
}

inline int count_search_lines(const std::string& out) {
    int count = 0;
    for (const auto& line : split_lines(out))
        if (is_search_line(line)) ++count;
    return count;
}

// The moves the engine announced, in order, without the "move " prefix.
inline std::vector<std::string> announced_moves(const std::string& out) {
    std::vector<std::string> moves;
    for (const auto& line : split_lines(out))
        if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
    return moves;
}

// The output with the search lines taken out: what remains is fixed text.
inline std::string without_search_lines(const std::string& out) {
    std::string text;
    for (const auto& line : split_lines(out))
        if (!is_search_line(line)) text += line + "\n";
    return text;
}

// ---- stockfish --------------------------------------------------------------------

// Where stockfish is: on PATH, or where Debian installs it, or "" when it is not
// installed.
inline std::string stockfish_program() {
    if (program_available("stockfish")) return "stockfish";
    if (access("/usr/games/stockfish", X_OK) == 0) return "/usr/games/stockfish";
    return "";
}

// Declares `program` as stockfish's path; skips the test when it is missing, except
// on CI, where every oracle test must run.
#define REQUIRE_STOCKFISH(program)                                                          \
    const std::string program = stockfish_program();                                        \
    if (program.empty()) {                                                                  \
        if (std::getenv("CI") != nullptr) FAIL() << "stockfish is required on CI";          \
        GTEST_SKIP() << "stockfish is not installed";                                       \
    }

using divide_counts = std::map<std::string, std::uint64_t>;

// Asks stockfish for "go perft depth" after each position command ("position
// startpos moves e2e4", "position fen ..."), all in one process. Each result maps
// every legal move of that position to its leaf count; an empty map is a position
// without a legal move.
inline std::vector<divide_counts> stockfish_divides(const std::string& program,
                                                    const std::vector<std::string>& positions, int depth) {
    std::string script = "uci\n";
    for (const auto& position : positions) script += position + "\ngo perft " + std::to_string(depth) + "\n";
    script += "quit\n";
    const engine_run run = run_program(program, {}, script, 120.0);
    std::vector<divide_counts> results;
    divide_counts current;
    static const std::regex move_line(R"(([a-h][1-8][a-h][1-8][qrbn]?): (\d+))");
    for (const auto& line : split_lines(run.out)) {
        std::smatch match;
        if (std::regex_match(line, match, move_line)) {
            current[match[1]] = std::stoull(match[2]);
        } else if (line.rfind("Nodes searched:", 0) == 0) {
            results.push_back(current);
            current.clear();
        }
    }
    return results;
}
