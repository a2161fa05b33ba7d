// The engine plays both sides, "go" after "force" after "go", and stockfish, as a
// rules oracle, checks that every move it played was legal and that the game ended
// exactly when and as the engine said. At one fixed depth the engine soon repeats
// itself; a depth of 1 to 3 drawn afresh for every move keeps the games moving.
#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"
#include "support/engine_session.h"

namespace {

struct game_record {
    std::vector<std::string> moves;  // in UCI's lower case
    std::string result;              // the result line, or ""
};

constexpr int PLIES = 300;

game_record play_against_itself(const std::string& fen, unsigned seed) {
    std::minstd_rand depths(seed);
    std::string script = "force\n";
    if (!fen.empty()) script += "setboard " + fen + "\n";
    for (int i = 0; i < PLIES; ++i) script += "sd " + std::to_string(1 + depths() % 3) + "\ngo\nforce\n";
    script += "quit\n";
    const engine_run run = run_engine({}, script, 300.0);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    game_record game;
    for (const auto& line : split_lines(run.out)) {
        if (line.rfind("move ", 0) == 0) {
            EXPECT_TRUE(game.result.empty()) << "a move after the end of the game: " << line;
            std::string move = line.substr(5);
            std::transform(move.begin(), move.end(), move.begin(), [](unsigned char c) { return std::tolower(c); });
            game.moves.push_back(move);
        } else if (line == "1-0 {White mates}" || line == "0-1 {Black mates}" || line == "1/2-1/2 {Stalemate}") {
            EXPECT_TRUE(game.result.empty()) << "a second result: " << line;
            game.result = line;
        }
    }
    return game;
}

// The Strong style plays itself over UCI on a clock of a second and 10 ms a move a
// side, as a tournament runner would send it: the whole game in every "position",
// the clocks in every "go". The game ends at "bestmove 0000" (mate or stalemate);
// the result is named as the xboard loop would name it.
game_record play_strong_on_the_clock(const std::string& fen, int plies) {
    engine_session engine({"--style", "strong"});
    engine.send("uci");
    EXPECT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
    game_record game;
    std::int64_t clock[2] = {1000, 1000};
    const bool white_starts = fen.empty() || fen.find(" w ") != std::string::npos;
    std::string moves;
    for (int i = 0; i < plies; ++i) {
        const int mover = (i % 2 == 0) == white_starts ? 0 : 1;
        engine.send((fen.empty() ? "position startpos" : "position fen " + fen) + (moves.empty() ? "" : " moves" + moves));
        const double started = seconds_now();
        engine.send("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                    " winc 10 binc 10");
        const auto best = engine.read_until_prefix("bestmove ", ENGINE_TIMEOUT);
        EXPECT_TRUE(best) << "no bestmove at ply " << i + 1;
        if (!best) break;
        clock[mover] += 10 - static_cast<std::int64_t>((seconds_now() - started) * 1000);
        EXPECT_GT(clock[mover], 0) << "lost on time at ply " << i + 1;
        // "bestmove e2e4" or "bestmove e2e4 ponder e7e5".
        const std::string move = best->substr(9, best->find(' ', 9) - 9);
        if (move == "0000") {
            game.result = "over";
            break;
        }
        game.moves.push_back(move);
        moves += " " + move;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
    return game;
}

// Checks a game, move by move, against stockfish: every move legal, and the game over
// exactly when the engine said so (with the result it named, when it named one).
void check_game(const std::string& stockfish, const std::string& fen, const game_record& game) {

    const std::string start = fen.empty() ? "position startpos" : "position fen " + fen;
    std::vector<std::string> positions;
    std::string moves_so_far;
    for (std::size_t i = 0; i <= game.moves.size(); ++i) {
        positions.push_back(moves_so_far.empty() ? start : start + " moves" + moves_so_far);
        if (i < game.moves.size()) moves_so_far += " " + game.moves[i];
    }
    const auto legal = stockfish_divides(stockfish, positions, 1);
    ASSERT_EQ(legal.size(), positions.size()) << "stockfish did not answer every position";

    for (std::size_t i = 0; i < game.moves.size(); ++i)
        ASSERT_EQ(legal[i].count(game.moves[i]), 1u)
            << "ply " << i + 1 << ": " << game.moves[i] << " is not legal in: " << positions[i];

    const bool game_over = legal.back().empty();
    EXPECT_EQ(game_over, !game.result.empty()) << "after" << moves_so_far << ": " << game.result;
    if (!game_over || game.result == "over") return;

    // Mate or stalemate: stockfish's diagram names the checkers.
    const engine_run shown = run_program(stockfish, {}, "uci\n" + positions.back() + "\nd\nquit\n", 60.0);
    const auto at = shown.out.find("Checkers:");
    ASSERT_NE(at, std::string::npos) << shown.out;
    const std::string checkers = shown.out.substr(at + 9, shown.out.find('\n', at) - at - 9);
    const bool in_check = checkers.find_first_not_of(' ') != std::string::npos;
    const bool white_to_move = (game.moves.size() % 2 == 0) == (fen.empty() || fen.find(" w ") != std::string::npos);
    const std::string expected = !in_check       ? "1/2-1/2 {Stalemate}"
                                 : white_to_move ? "0-1 {Black mates}"
                                                 : "1-0 {White mates}";
    EXPECT_EQ(game.result, expected);
}

// Plays a game and checks it, move by move, against stockfish.
void check_self_play(const std::string& stockfish, const std::string& fen, unsigned seed) {
    const game_record game = play_against_itself(fen, seed);
    ASSERT_FALSE(game.moves.empty());
    if (game.result.empty()) {
        EXPECT_EQ(game.moves.size(), static_cast<std::size_t>(PLIES));
    }
    check_game(stockfish, fen, game);
}

}  // namespace

TEST(SelfPlayLegality, EveryMoveOfTheEngineIsLegal) {
    REQUIRE_STOCKFISH(stockfish);
    struct game_case {
        std::string fen;  // "" for the start position
        unsigned seed;
    };
    const std::vector<game_case> games = {
        {"", 7},
        {"", 11},
        // Castling both ways, promotions and captures in the first plies.
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
        // Passed pawns that can take en passant and promote.
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 13},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 17},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.fen.empty() ? "the start position" : game.fen);
        check_self_play(stockfish, game.fen, game.seed);
    }
}

// The Strong style's games run longer than the UCI history keeps (a hundred plies
// since the last capture or pawn move) and through its pruning, null moves and
// draws by repetition.
TEST(SlowSelfPlayLegality, EveryMoveOfTheStrongStyleOnTheClockIsLegal) {
    REQUIRE_STOCKFISH(stockfish);
    for (const std::string& fen : {std::string(), std::string("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
                                    std::string("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"),
                                    std::string("4k3/8/8/8/8/8/8/4K2R w K - 0 1")}) {
        SCOPED_TRACE(fen.empty() ? "the start position" : fen);
        const game_record game = play_strong_on_the_clock(fen, 260);
        ASSERT_FALSE(game.moves.empty());
        check_game(stockfish, fen, game);
    }
}
