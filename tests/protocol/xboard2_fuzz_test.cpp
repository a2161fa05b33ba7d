// Protocol-2 input at random, from fixed seeds: every command word with values of
// every kind, moves and broken positions, analysis started and left, searches cut
// short by the next line, NUL and high bytes. The engine must take all of it, write
// only lines of the protocol's kinds (and the board of "show"), and end cleanly.
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "protocol/fuzz_support.h"
#include "protocol/xboard2_support.h"

namespace {

class protocol2_fuzzer : public random_input {
public:
    explicit protocol2_fuzzer(std::uint32_t seed) : random_input(seed) {}

    std::string value() {
        static const std::vector<std::string> values = {"0",    "1",   "-1",  "5",      "0:30", "1:00:00", "0.01",
                                                        "2.5",  "40",  "x",   "",       "1e3",  "+7",      "--3",
                                                        ":",    "5:",  "25+5", "99999999999999999999"};
        return below(6) == 0 ? bytes(below(6)) : pick(values);
    }

    std::string move() {
        static const std::string squares = "abcdefgh12345678";
        std::string text;
        const std::uint32_t length = 2 + below(5);
        for (std::uint32_t i = 0; i < length; ++i) text += squares[below(16)];
        if (below(6) == 0) text += "qrbnkQ"[below(6)];
        return below(2) == 0 ? pick(std::vector<std::string>{"e2e4", "e7e5", "g1f3", "b8c6", "e1g1", "e7e8q", "d5e6"})
                             : text;
    }

    std::string fen() {
        static const std::vector<std::string> fens = {
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
            "r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1",
            "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1",
            "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
            "k7/8/1K6/8/8/8/8/7R w - - 0 1",
            "4k3/8/8/8"};
        return random_input::fen(fens);
    }

    // One or more lines, newlines included. Whatever could make a search long is
    // followed by the settings that keep it short.
    std::string lines() {
        static const std::vector<std::string> words = {
            "xboard", "protover", "accepted", "rejected", "new",    "force",  "go",     "playother", "white",
            "black",  "ping",     "setboard", "edit",     "undo",   "remove", "hint",   "?",         "analyze",
            "exit",   ".",        "result",   "random",   "hard",   "easy",   "post",   "nopost",    "computer",
            "name",   "rating",   "ics",      "cores",    "draw",   "option", "show",   "bk",        "usermove"};
        switch (below(12)) {
            case 0:
            case 1:
                return pick(words) + (below(3) == 0 ? "" : " " + value()) + "\n";
            case 2:
                return "level " + value() + " " + value() + " " + value() + "\n" + SHORT;
            case 3:
                return pick(std::vector<std::string>{"st", "sd", "time", "otim"}) + " " + value() + "\n" + SHORT;
            case 4:
                return "memory " + pick(std::vector<std::string>{"1", "8", "x", "-3", "", "0"}) + "\n";
            case 5:
                return "option " + pick(std::vector<std::string>{"Style", "Hash", "", "Style=", "Style=strong",
                                                                 "Style=Classic", "Evaluation=Network", "EvalFile",
                                                                 "EvalFile=<default>", bytes(6)}) +
                       (below(2) == 0 ? "=" + bytes(below(6)) : "") + "\n";
            case 6:
            case 7:
                return (below(2) == 0 ? "usermove " : "") + move() + "\n";
            case 8:
                return "setboard " + fen() + "\n";
            case 9:
                return "new\n" + SHORT;
            case 10:
                return "edit\n#\nKe1\nc\nKe8\n" + pick(std::vector<std::string>{"Pe4", "xe1", "Qz9", "quit?", ""}) +
                       "\n.\n";
            default:
                return bytes(below(300)) + "\n";
        }
    }

    static inline const std::string SHORT = "st 0.05\nsd 1\n";
};

// The kinds of line the engine writes in protocol 2.
bool is_protocol2_line(const std::string& line) {
    static const std::regex kinds(
        R"((feature .*)|((move |Hint: )[a-h][1-8][a-h][1-8][qrbn]?)|(pong.*)|(Illegal move: .*)|)"
        R"((Error \([a-z ]+\): .*)|(tellusererror Illegal position(: .*)?)|(telluser .*)|(# Syzygy: .*)|)"
        R"((1-0 \{White mates\})|(0-1 \{Black mates\})|(1/2-1/2 \{Stalemate\})|)"
        R"((stat01: \d+ \d+ \d+ \d+ \d+( [a-h][1-8][a-h][1-8][qrbn]?)?)|)"
        R"(([pnbrqkPNBRQK.]{8})|(en passant at [a-h][36])|)");
    thinking_line parsed;
    return std::regex_match(line, kinds) || read_thinking_line(line, parsed);
}

}  // namespace

TEST(Xboard2Fuzz, RandomCommandsWithEveryKindOfValue) {
    for (std::uint32_t seed = 0; seed < 3; ++seed) {
        SCOPED_TRACE(seed);
        protocol2_fuzzer random(0xfeed0000u + seed);
        std::string script = PROTOCOL2_START + protocol2_fuzzer::SHORT;
        // The endgame tables' folders given as bytes of every kind, ahead of the rest.
        for (const char* name : {"egtpath syzygy ", "egtpath ", "option SyzygyPath=", "option SyzygyProbeDepth=",
                                 "option Syzygy50MoveRule=", "option UCI_LimitStrength=", "option UCI_Elo="})
            script += name + std::string("\xff\x01/no\tsuch:\x7f::") + std::to_string(seed) + "\n";
        for (int i = 0; i < 1500; ++i) script += random.lines();
        // The first script ends at "quit", the second at the end of the input in
        // analysis, the third in the middle of a line.
        script += seed == 0 ? "quit\n" : seed == 1 ? "analyze\n" : "setboard 4k3/8/8/8";
        const engine_run run = run_engine({}, script, 120.0);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.err, "");
        int strange = 0;
        for (const auto& line : split_lines(run.out)) {
            if (is_protocol2_line(line)) continue;
            if (++strange <= 5) ADD_FAILURE() << "an unexpected line: " << line;
        }
    }
}
