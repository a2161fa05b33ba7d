// UCI input at random, from fixed seeds: every command with values of every kind,
// broken positions, NUL and high bytes, searches stopped at once. The engine must
// take all of it, write only UCI (and the board of "d"), give one bestmove per go
// and end cleanly.
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "protocol/fuzz_support.h"
#include "protocol/uci_support.h"

namespace {

// Builds a UCI script one piece at a time: line() picks a kind of command and fills it from
// value(), move() and fen(), which mix well-formed text with broken text. All draws come from the
// generator seeded in the constructor, so a seed gives the same script again as long as the draws
// and their order stay as they are.
class uci_fuzzer : public random_input {
public:
    explicit uci_fuzzer(std::uint32_t seed) : random_input(seed) {}

    std::string value() {
        // The two numbers of twenty digits do not fit in 64 bits, so they try the overflow path of
        // whatever reads a number.
        static const std::vector<std::string> values = {"0",  "1",  "-1", "5", "30", "200", "1000", "99999999999999999999",
                                                        "-99999999999999999999", "x", "", "1e3", "+7", "--3"};
        // One value in six is zero to five random bytes instead of an entry of the list.
        return below(6) == 0 ? bytes(below(6)) : pick(values);
    }

    std::string move() {
        static const std::string squares = "abcdefgh12345678";
        std::string text;
        // Three to six characters, files and ranks mixed freely, so the shape of a real move such
        // as a2b3 comes up only by chance; the suffix below can add a seventh.
        const std::uint32_t length = 3 + below(4);
        for (std::uint32_t i = 0; i < length; ++i) text += squares[below(16)];
        if (below(6) == 0) text += "qrbnkQ"[below(6)];
        // A third of the moves come from the list, so that some can be legal where they are
        // played; the random text has been drawn by then either way.
        return below(3) == 0 ? pick(std::vector<std::string>{"e2e4", "e7e5", "g1f3", "b8c6", "e1g1", "e7e8q"}) : text;
    }

    std::string fen() {
        static const std::vector<std::string> fens = {
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
            "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
            "7k/8/6Q1/8/8/8/8/K7 w - - 0 1",
            "4k3/8/8/8"};
        // The base class's name is needed: this fen() hides the one that takes a list.
        return random_input::fen(fens);
    }

    // One line (or a go and its stop), newline included.
    std::string line() {
        // Out of twelve draws, two give a position, three a search, one an option, and nine to
        // eleven fall to the default.
        switch (below(12)) {
            case 0:
            case 1: {
                std::string text = below(2) == 0 ? "position startpos" : "position fen " + fen();
                if (below(3) != 0) {
                    text += " moves";
                    for (std::uint32_t i = below(8); i > 0; --i) text += " " + move();
                }
                return text + "\n";
            }
            case 2:
            case 3:
            case 4: {
                static const std::vector<std::string> words = {"wtime", "btime", "winc", "binc", "movestogo",
                                                               "movetime", "depth", "nodes", "infinite", "ponder",
                                                               "searchmoves", "mate"};
                std::string text = "go";
                for (std::uint32_t i = below(6); i > 0; --i) text += " " + pick(words) + " " + value();
                // The stop goes out with its go, since words such as infinite may start a search
                // that would not end by itself.
                return text + "\nstop\n";
            }
            case 5: {
                // The options the engine has, in any case, or a name of no option; the
                // table's size kept small, so that the run stays quick.
                static const std::vector<std::string> names = {
                    "MultiPV",    "multipv",    "Threads",          "Ponder",          "PONDER",     "Move Overhead",
                    "Style",      "Clear Hash", "Hash",             "EvalFile",        "Evaluation", "SyzygyPath",
                    "syzygypath", "SyzygyProbeDepth", "Syzygy50MoveRule", "UCI_LimitStrength", "uci_elo"};
                if (below(2) == 0) return "setoption name " + bytes(below(8)) + " value " + value() + "\n";
                const std::string& name = pick(names);
                // Hash never takes a value(), which could ask for 1000.
                const std::string setting =
                    name == "Hash" ? pick(std::vector<std::string>{"0", "1", "16", "-5", "x", ""})
                    : below(3) == 0 ? pick(std::vector<std::string>{"true", "false", "Strong", "classic", "TRUE", "Network",
                                                                    "fitted", "<default>"})
                                    : value();
                // One setting in four has no value part at all, the form a button such as Clear
                // Hash takes.
                return "setoption name " + name + (below(4) == 0 ? "" : " value " + setting) + "\n";
            }
            case 6:
                return pick(std::vector<std::string>{"isready", "ucinewgame", "stop", "ponderhit", "debug on", "register later",
                                                     "uci", "d", ""}) +
                       "\n";
            case 7:
                // The NUL is built by count, because a literal "\0" would be appended as an empty
                // C string.
                return "isready" + std::string(1, '\0') + bytes(below(8)) + "\n";
            case 8:
                // The leading x keeps this line from starting with "go", which the test would
                // count as a search.
                return "x" + bytes(below(300)) + "\n";
            default:
                return pick(std::vector<std::string>{"isready", "position startpos moves e2e4 e7e5"}) + " " +
                       bytes(below(10)) + "\n";
        }
    }
};

// The lines of "d" besides its FEN.
bool is_board_line(const std::string& line) {
    // The whole line must match: a rank of the board is exactly eight characters, as in
    // "r...k..r".
    static const std::regex row(R"([pnbrqkPNBRQK.]{8}|en passant at [a-h][36]|Fen: .*)");
    return line.empty() || std::regex_match(line, row);
}

}  // namespace

TEST(UciFuzz, RandomCommandsWithEveryKindOfValue) {
    for (std::uint32_t seed = 0; seed < 3; ++seed) {
        SCOPED_TRACE(seed);
        uci_fuzzer random(0xc0de0000u + seed);
        std::string script = "uci\n";
        int searches = 0;
        for (int i = 0; i < 400; ++i) {
            const std::string line = random.line();
            // A go and its stop arrive as one string, so the pair counts as one search.
            if (line.rfind("go", 0) == 0) ++searches;
            script += line;
        }
        // With seed 2 no quit is sent: the input ends while the engine is searching, and that
        // search still owes its bestmove, hence the extra count.
        script += seed == 2 ? "go infinite\n" : "quit\n";  // the last one ends inside a search
        if (seed == 2) ++searches;
        const engine_run run = run_engine({}, script, 120.0);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.err, "");
        const auto lines = split_lines(run.out);
        int strange = 0;
        for (const auto& line : lines) {
            if (is_uci_line(line) || is_board_line(line)) continue;
            // The first five strange lines are shown, which keeps the report short; one is enough
            // to fail the test.
            if (++strange <= 5) ADD_FAILURE() << "an unexpected line: " << line;
        }
        EXPECT_EQ(best_moves(lines).size(), static_cast<std::size_t>(searches));
    }
}
