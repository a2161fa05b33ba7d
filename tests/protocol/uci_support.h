// Helpers shared by the UCI tests: a whole exchange with the engine as a GUI holds
// it, and reading its answers back.
#pragma once

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"
#include "support/engine_session.h"

// The options, as "uci" lists them.
inline const std::vector<std::string> UCI_OPTIONS = {
    "option name Hash type spin default 220 min 1 max 65536",
    "option name Clear Hash type button",
    "option name Threads type spin default 1 min 1 max 1024",
    "option name MultiPV type spin default 1 min 1 max 256",
    "option name Ponder type check default false",
    "option name Move Overhead type spin default 10 min 0 max 5000",
    "option name UCI_ShowWDL type check default false",
    "option name UCI_Chess960 type check default false",
    "option name Style type combo default Classic var Classic var Strong",
    "option name SyzygyPath type string default <empty>",
    "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
    "option name Syzygy50MoveRule type check default true",
    "option name UCI_LimitStrength type check default false",
    "option name UCI_Elo type spin default 1600 min 1200 max 2400",
    "option name EvalFile type string default <default>",
    "option name Evaluation type combo default Network var Fitted var Network",
};

// The answer to "uci": the engine's name and author, its options, "uciok".
inline std::vector<std::string> uci_handshake() {
    std::vector<std::string> lines = {"id name rookery 1.1", "id author the rookery developers"};
    lines.insert(lines.end(), UCI_OPTIONS.begin(), UCI_OPTIONS.end());
    lines.push_back("uciok");
    return lines;
}
inline const std::vector<std::string> UCI_HANDSHAKE = uci_handshake();

// Starts a session as a GUI does: "uci" and its uciok; then, when there are any, the
// option commands, and "isready" and its readyok.
inline void begin_uci_session(engine_session& engine, const std::vector<std::string>& options = {}) {
    engine.send("uci");
    ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
    if (options.empty()) return;
    for (const auto& option : options) engine.send(option);
    engine.send("isready");
    ASSERT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
}

// Holds a UCI exchange: "uci", then each command in turn, waiting after each "go"
// (but "go infinite" and "go perft") for its bestmove as a GUI does, then "quit".
// Returns every line the engine wrote; the session's exit status and standard error
// are checked on the way. `arguments` go on the engine's command line.
inline std::vector<std::string> uci_exchange(const std::vector<std::string>& commands, double timeout = ENGINE_TIMEOUT,
                                             const std::vector<std::string>& arguments = {}) {
    engine_session engine(arguments);
    engine.send("uci");
    EXPECT_TRUE(engine.read_until_prefix("uciok", timeout)) << "no uciok";
    for (const auto& command : commands) {
        engine.send(command);
        if (starts_with(command, "go") && command.find("infinite") == std::string::npos &&
            command.find("perft") == std::string::npos) {
            EXPECT_TRUE(engine.read_until_prefix("bestmove", timeout)) << "no bestmove for " << command;
        }
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(timeout), 0);
    EXPECT_EQ(engine.error_output(), "");
    return engine.lines();
}

// The lines that begin with `prefix`.
inline std::vector<std::string> lines_starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (starts_with(line, prefix)) found.push_back(line);
    return found;
}

// The lines a search reports its depths with: the "info depth" lines but the ones
// naming the root move under search ("currmove"), which a long search sends too.
inline std::vector<std::string> depth_reports(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const auto& line : lines_starting(lines, "info depth"))
        if (line.find(" currmove ") == std::string::npos) found.push_back(line);
    return found;
}

// The move of a bestmove line ("e2e4" of "bestmove e2e4 ponder e7e5").
inline std::string bestmove_of(const std::string& line) {
    const std::string rest = line.substr(std::min<std::size_t>(line.size(), 9));
    return rest.substr(0, rest.find(' '));
}

// The move the engine would ponder on after a bestmove line ("e7e5" of "bestmove e2e4
// ponder e7e5"), or "" when it offers none.
inline std::string ponder_move_of(const std::string& line) {
    const auto at = line.find(" ponder ");
    return at == std::string::npos ? "" : line.substr(at + 8);
}

// The moves of the bestmove lines, in order.
inline std::vector<std::string> best_moves(const std::vector<std::string>& lines) {
    std::vector<std::string> moves;
    for (const auto& line : lines_starting(lines, "bestmove ")) moves.push_back(bestmove_of(line));
    return moves;
}

// The text after "Fen: " of each "d".
inline std::vector<std::string> shown_fens(const std::vector<std::string>& lines) {
    std::vector<std::string> fens;
    for (const auto& line : lines_starting(lines, "Fen: ")) fens.push_back(line.substr(5));
    return fens;
}

// The number after `name` in an info line ("nodes", "depth", "time"), or -1.
inline long long info_value(const std::string& line, const std::string& name) {
    const std::regex pattern("(^| )" + name + " (-?\\d+)( |$)");
    std::smatch match;
    if (!std::regex_search(line, match, pattern)) return -1;
    return std::stoll(match[2]);
}

// Whether a line is one a GUI accepts from a UCI engine.
inline bool is_uci_line(const std::string& line) {
    static const std::regex pattern(
        R"((id (name|author) .+)|uciok|readyok|(option name .+ type (spin|check|button|combo|string)( .+)?)|)"
        R"((bestmove (0000|[a-h][1-8][a-h][1-8][qrbn]?( ponder [a-h][1-8][a-h][1-8][qrbn]?)?))|(info string .*)|)"
        R"((info( (depth|seldepth|multipv|nodes|nps|hashfull|tbhits|time) \d+| score (cp|mate) -?\d+( lowerbound| upperbound)?( wdl \d+ \d+ \d+)?)+)"
        R"(( pv( [a-h][1-8][a-h][1-8][qrbn]?)+)?))");
    return std::regex_match(line, pattern);
}
