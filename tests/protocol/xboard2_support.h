// Helpers shared by the protocol-2 tests: the handshake as a GUI starts it, the
// feature lines the engine answers with, ping as a barrier, and the thinking lines.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"
#include "support/engine_session.h"

inline const std::string PROTOCOL2_START = "xboard\nprotover 2\n";

inline std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// The index of the first line that begins with `prefix`, or -1.
inline long index_of_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (starts_with(lines[i], prefix)) return static_cast<long>(i);
    return -1;
}

// The output of a protocol-2 script, run after the handshake, without the start-up
// line and the feature lines the handshake draws.
inline std::string after_features(const std::string& out) {
    std::string text;
    bool features_done = false;
    for (const auto& line : split_lines(out)) {
        if (!features_done) {
            features_done = line == "feature done=1";
            continue;
        }
        text += line + "\n";
    }
    return text;
}

// Runs "xboard", "protover 2" and the script (which must not leave the engine to
// search: its input ends with the script, and the end of the input ends a search);
// the output after the features.
inline std::string protocol2_script(const std::string& script) {
    const engine_run run = run_engine({}, PROTOCOL2_START + script, ENGINE_TIMEOUT);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    return after_features(run.out);
}

// A session past the handshake, as a GUI holds it.
inline void start_protocol2(engine_session& engine) {
    engine.send("xboard");
    engine.send("protover 2");
    ASSERT_TRUE(engine.read_until([](const std::string& line) { return line == "feature done=1"; }, ENGINE_TIMEOUT))
        << "no feature done=1";
}

// Sends the lines and then "ping N", and returns what the engine wrote up to its
// "pong N" (not included): the answers to those lines, once all are handled.
inline std::vector<std::string> exchange(engine_session& engine, const std::vector<std::string>& lines,
                                         double timeout = ENGINE_TIMEOUT) {
    static int pings = 0;
    const std::string pong = "pong " + std::to_string(++pings);
    for (const auto& line : lines) engine.send(line);
    engine.send("ping " + std::to_string(pings));
    const std::size_t first = engine.lines().size();
    EXPECT_TRUE(engine.read_until([&](const std::string& line) { return line == pong; }, timeout)) << "no " << pong;
    std::vector<std::string> answers(engine.lines().begin() + static_cast<std::ptrdiff_t>(first), engine.lines().end());
    if (!answers.empty() && answers.back() == pong) answers.pop_back();
    return answers;
}

// Ends a session with "quit": a clean exit and nothing on standard error.
inline void quit_protocol2(engine_session& engine) {
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
}

// Ends a session while the engine searches, by "quit" or (`by_quit` false) by the
// end of its input, as a GUI that goes away: a clean exit within a tenth of a second
// and nothing on standard error.
inline void end_while_searching(engine_session& engine, bool by_quit) {
    const double sent = seconds_now();
    if (by_quit) engine.send("quit");
    else engine.close_input();
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_LT(seconds_now() - sent, 0.100);
    EXPECT_EQ(engine.error_output(), "");
}

// A thinking line: "ply score time nodes pv", time in centiseconds.
struct thinking_line {
    int depth;
    long long score;
    long long centiseconds;
    long long nodes;
    int selective_depth = 0;  // 0: not given (version 1)
    long long speed = 0;      // nodes a second; 0: not given
    std::vector<std::string> pv;
};

inline bool read_thinking_line(const std::string& line, thinking_line& parsed) {
    // Protocol 2's line has the selective depth and the speed after the nodes, and a
    // tab before its moves; version 1's has neither.
    static const std::regex pattern(
        R"( *(\d+) +(-?\d+) +(\d+) +(\d+)(?: (\d+) (\d+))?((?:[ \t][a-h][1-8][a-h][1-8][qrbn]?)*))");
    std::smatch match;
    if (!std::regex_match(line, match, pattern)) return false;
    parsed.depth = std::stoi(match[1]);
    parsed.score = std::stoll(match[2]);
    parsed.centiseconds = std::stoll(match[3]);
    parsed.nodes = std::stoll(match[4]);
    parsed.selective_depth = match[5].matched ? std::stoi(match[5]) : 0;
    parsed.speed = match[6].matched ? std::stoll(match[6]) : 0;
    parsed.pv = split_words(match[7]);
    return true;
}

inline std::vector<thinking_line> thinking_lines(const std::vector<std::string>& lines) {
    std::vector<thinking_line> found;
    thinking_line parsed;
    for (const auto& line : lines)
        if (read_thinking_line(line, parsed)) found.push_back(parsed);
    return found;
}
