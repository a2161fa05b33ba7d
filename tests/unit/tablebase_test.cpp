// The Strong style's Syzygy tablebases: verdicts of known endings against the tables'
// own, the moves the tables allow at the root, the probe inside the search and when
// it holds back, and the folders the engine refuses (missing, empty, damaged) while it
// goes on without them. The tables of three and four pieces are the shared ones;
// without them (or a build without Fathom) the tests are skipped.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/common/time_plan.h"
#include "search_support.h"
#include "strong/tablebases/tablebases.h"
#include "strong/strong_style.h"
#include "strong/threads.h"
#include "styles/styles.h"

namespace {

namespace fs = std::filesystem;
namespace tb = strong::tablebases;

const std::string SHARED_TABLES = ROOKERY_SYZYGY_TABLES;

class Tablebases : public testing::Test {
protected:
    void SetUp() override {
        if (!tb::built_with_tables()) GTEST_SKIP() << "built without Fathom: no tablebases";
        if (!fs::exists(fs::path(SHARED_TABLES) / "KQvK.rtbw"))
            GTEST_SKIP() << "no tables of three and four pieces at " << SHARED_TABLES;
        ensure_hash_keys();
    }

    // The shared tables loaded, with the fifty-move rule as asked.
    static void use_shared_tables(bool fifty_move_rule = true) {
        const std::vector<std::string> said = tb::tables.set_path(SHARED_TABLES);
        ASSERT_EQ(tb::tables.largest(), 4) << (said.empty() ? "" : said.back());
        tb::tables.set_fifty_move_rule(fifty_move_rule);
    }

    // A temporary folder of this test's own, removed at its end.
    fs::path scratch_folder() {
        const fs::path folder = fs::temp_directory_path() /
                                ("rookery-tables-" + std::to_string(getpid()) + "-" + std::to_string(scratch_count_++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        scratch_.push_back(folder);
        return folder;
    }
    // A copy of one shared table's two files in a folder of its own.
    fs::path folder_with_table(const std::string& table) {
        const fs::path folder = scratch_folder();
        for (const char* extension : {".rtbw", ".rtbz"}) {
            fs::copy_file(fs::path(SHARED_TABLES) / (table + extension), folder / (table + extension));
            fs::permissions(folder / (table + extension), fs::perms::owner_read | fs::perms::owner_write);
        }
        return folder;
    }
    void TearDown() override {
        for (const fs::path& folder : scratch_) fs::remove_all(folder);
    }

private:
    std::vector<fs::path> scratch_;
    int scratch_count_ = 0;
};

const char* verdict_name(tb::verdict result) {
    switch (result) {
        case tb::verdict::loss: return "loss";
        case tb::verdict::blessed_loss: return "blessed loss";
        case tb::verdict::draw: return "draw";
        case tb::verdict::cursed_win: return "cursed win";
        case tb::verdict::win: return "win";
    }
    return "?";
}

// The verdict for the side to move of the game's position.
std::string probed_verdict() {
    tb::verdict result = tb::verdict::draw;
    if (!tb::probe_verdict(game, result)) return "no answer";
    return verdict_name(result);
}

// ---- Verdicts --------------------------------------------------------------------

// Known endings, each with the verdict the tables give it (Fathom's command line on
// the same files agrees): the side to move's.
TEST_F(Tablebases, VerdictsOfKnownEndingsAreTheTables) {
    use_shared_tables();
    const struct {
        const char* fen;
        const char* verdict;
    } cases[] = {
        {"8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", "win"},                // KQvK
        {"8/8/8/8/8/3k4/8/3KQ3 b - - 0 1", "loss"},               // the same, the bare king to move
        {"8/8/3k4/3r4/8/8/3R4/3K4 w - - 0 1", "draw"},            // KRvKR
        {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", "win"},               // KPvK, the king on the sixth before its pawn
        {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", "loss"},              // ... whoever is to move
        {"k7/8/1K6/P7/8/8/8/8 w - - 0 1", "draw"},                // KPvK, the rook's pawn and the corner
        {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "draw"},              // KPvK, the defender in front
        {"8/8/8/4k3/8/8/8/KBN5 w - - 0 1", "win"},                // KBNvK
        {"8/8/8/4k3/8/8/8/KBN5 b - - 0 1", "loss"},
        {"8/8/8/4k3/8/8/8/KNN5 w - - 0 1", "draw"},               // KNNvK cannot force mate
        {"4k3/8/8/8/8/8/6r1/K2Q4 w - - 0 1", "win"},              // KQvKR
        {"8/8/8/8/8/2k5/2p5/4K2R b - - 0 1", "win"},              // KRvKP: the pawn queens
        {"8/8/8/8/3k4/8/2pK4/8 w - - 0 1", "draw"},               // KvKP: the pawn is taken
        {"8/8/8/8/8/k7/p7/2K5 w - - 0 1", "loss"},                // KvKP: the pawn queens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        load_position(c.fen);
        EXPECT_EQ(probed_verdict(), c.verdict);
    }
}

// The tables answer only for what they hold: more pieces than the largest table, or a
// castling right, gets no verdict, and the root is left to the search.
TEST_F(Tablebases, NoAnswerBeyondTheTables) {
    use_shared_tables();
    for (const char* fen : {"8/8/8/4k3/8/8/3P4/KBN5 w - - 0 1", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1"}) {
        SCOPED_TRACE(fen);
        load_position(fen);
        EXPECT_EQ(probed_verdict(), "no answer");
        EXPECT_EQ(tb::choose_root_moves(game, nullptr, 0).count, 0);
    }
}

// ---- The root ------------------------------------------------------------------------

// The verdict of the game's position after `move`, for the side that played it.
tb::verdict verdict_after(const move_rec& move) {
    tb::verdict reply = tb::verdict::draw;
    EXPECT_TRUE(make_move(move));
    // A position at its final verdict (checkmate, stalemate) has no entry: the moves
    // of the cases below never end the game at once.
    EXPECT_TRUE(tb::probe_verdict(game, reply));
    take_back();
    return static_cast<tb::verdict>(4 - static_cast<int>(reply));
}

// Win, draw or loss as the fifty-move rule counts them.
int outcome(tb::verdict result) {
    switch (result) {
        case tb::verdict::win: return 1;
        case tb::verdict::loss: return -1;
        default: return 0;
    }
}

// Ten endings of three and four pieces, with the tables' verdict and the moves that
// keep it where others throw it away: every move the tables allow keeps the verdict,
// and each case's expected move is among them.
TEST_F(Tablebases, RootMovesKeepTheWinOrTheDraw) {
    use_shared_tables();
    const struct {
        const char* fen;
        const char* verdict;
        const char* kept;  // a move the tables choose (the only one that keeps it, where there is one)
        std::vector<const char*> thrown;  // moves that throw it away
    } cases[] = {
        {"8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", "win", "e1e5", {"e1c3", "e1e3", "e1e4"}},
        {"8/8/8/8/8/3k4/8/3KQ3 b - - 0 1", "loss", "d3d4", {}},
        {"8/8/3k4/3r4/8/8/3R4/3K4 w - - 0 1", "draw", "d2d5", {"d2d3", "d2d4"}},
        {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", "win", "e6d6", {"e6d5", "e6f5"}},
        {"k7/8/1K6/P7/8/8/8/8 w - - 0 1", "draw", "a5a6", {}},
        {"8/8/8/4k3/8/8/8/KBN5 w - - 0 1", "win", "a1b2", {"b1e4", "b1f5"}},
        {"4k3/8/8/8/8/8/6r1/K2Q4 w - - 0 1", "win", "d1h5", {"d1g1", "d1d2", "d1d8"}},
        {"8/8/8/8/8/2k5/2p5/4K2R w - - 0 1", "win", "e1e2", {"e1f2", "h1h3", "e1f1", "h1h8"}},
        {"8/8/8/8/3k4/8/2pK4/8 w - - 0 1", "draw", "d2c2", {"d2c1", "d2e1", "d2e2"}},
        {"8/8/8/8/8/2k5/2p5/4K2R b - - 0 1", "win", "c2c1q", {"c2c1n", "c2c1b", "c3b2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        load_position(c.fen);
        const std::string before = position_signature();
        const tb::root_choice choice = tb::choose_root_moves(game, nullptr, 0);
        EXPECT_EQ(position_signature(), before);
        ASSERT_GT(choice.count, 0);
        EXPECT_EQ(verdict_name(choice.result), std::string(c.verdict));
        EXPECT_GT(choice.probed, choice.count - 1);
        std::vector<std::string> allowed;
        for (int i = 0; i < choice.count; ++i) {
            allowed.push_back(coordinate_text(choice.moves[i]));
            EXPECT_EQ(outcome(verdict_after(choice.moves[i])), outcome(choice.result)) << allowed.back();
        }
        const auto has = [&](const char* move) {
            return std::find(allowed.begin(), allowed.end(), move) != allowed.end();
        };
        if (outcome(choice.result) != -1) {
            EXPECT_TRUE(has(c.kept)) << c.kept;
        }
        for (const char* move : c.thrown) EXPECT_FALSE(has(move)) << move;
        // The score says the verdict: far above any evaluation for a win, short of a mate.
        switch (outcome(choice.result)) {
            case 1: EXPECT_GT(choice.score, tb::TABLE_WIN_SCORE - 1000); break;
            case -1: EXPECT_LT(choice.score, -(tb::TABLE_WIN_SCORE - 1000)); break;
            default: EXPECT_EQ(choice.score, 0); break;
        }
        EXPECT_LT(choice.score, MATE_THRESHOLD);
        EXPECT_GT(choice.score, -MATE_THRESHOLD);
    }
}

// A win is played nearest to zeroing: every allowed move shares the least distance,
// which is the root's own distance less its move.
TEST_F(Tablebases, AWinIsPlayedNearestToZeroing) {
    use_shared_tables();
    load_position("8/8/8/8/8/3k4/8/3KQ3 w - - 0 1");
    tb::root_move_verdict probed[MAX_MOVES_PER_PLY];
    const int count = tb::probe_root_moves(game, probed);
    ASSERT_EQ(count, 18);
    int nearest = 1 << 20;
    for (int i = 0; i < count; ++i)
        if (probed[i].result == tb::verdict::win) nearest = std::min(nearest, probed[i].distance_to_zeroing);
    const tb::root_choice choice = tb::choose_root_moves(game, nullptr, 0);
    ASSERT_EQ(choice.count, 1);
    EXPECT_EQ(coordinate_text(choice.moves[0]), "e1e5");
    EXPECT_EQ(choice.score, tb::TABLE_WIN_SCORE - nearest);
}

// Near the end of the fifty moves a win the rule would spoil counts as a draw, unless
// the rule is set aside: then it is a win again.
TEST_F(Tablebases, TheFiftyMoveRuleTurnsALateWinIntoADraw) {
    for (const bool rule : {true, false}) {
        SCOPED_TRACE(rule ? "Syzygy50MoveRule true" : "Syzygy50MoveRule false");
        use_shared_tables(rule);
        load_position("8/8/8/4k3/8/8/8/KBN5 w - - 90 80");
        const tb::root_choice choice = tb::choose_root_moves(game, nullptr, 0);
        ASSERT_GT(choice.count, 0);
        EXPECT_EQ(verdict_name(choice.result), std::string("cursed win"));
        if (rule) {
            EXPECT_EQ(choice.score, 0);
        } else {
            EXPECT_GT(choice.score, tb::TABLE_WIN_SCORE - 1000);
        }
    }
}

// searchmoves narrows the tables' choice: the best of the moves allowed.
TEST_F(Tablebases, TheRootChoosesOnlyAmongTheAllowedMoves) {
    use_shared_tables();
    load_position("8/8/8/8/3k4/8/2pK4/8 w - - 0 1");
    // Every move but the one that keeps the draw.
    move_rec others[MAX_MOVES_PER_PLY];
    int count = 0;
    for (const char* move : {"d2c1", "d2e1", "d2e2"}) ASSERT_TRUE(find_generated_move(move, others[count++]));
    const tb::root_choice choice = tb::choose_root_moves(game, others, count);
    ASSERT_GT(choice.count, 0);
    EXPECT_EQ(verdict_name(choice.result), std::string("loss"));
    EXPECT_LT(choice.score, 0);
}

// A mate the search proved stands where the tables agree; otherwise their score does.
TEST_F(Tablebases, ShownRootScore) {
    tb::root_choice win;
    win.score = tb::TABLE_WIN_SCORE - 9;
    EXPECT_EQ(tb::shown_root_score(win, MATE_SCORE - 5), MATE_SCORE - 5);
    EXPECT_EQ(tb::shown_root_score(win, 900), win.score);
    EXPECT_EQ(tb::shown_root_score(win, -(MATE_SCORE - 4)), win.score);
    tb::root_choice draw;
    EXPECT_EQ(tb::shown_root_score(draw, 350), 0);
}

// ---- Inside the search ------------------------------------------------------------

// Plays a coordinate move in the game as a search would (make_move goes a ply deeper).
void play_search_move(const char* text) {
    move_rec move{};
    ASSERT_TRUE(find_generated_move(text, move)) << text;
    ASSERT_TRUE(make_move(move)) << text;
}

// A capture into the tables ends the line with the verdict, the score lowered by the
// plies from the root; a quiet move, a null move after the capture, a castling right,
// a depth short of the probe depth or a table too small hold the probe back.
TEST_F(Tablebases, TheSearchProbesAfterACaptureOrAPawnMoveOnly) {
    use_shared_tables();
    // KRPvKR: White's Rxd5 takes the rook and leaves KRPvK, Black to move: a loss.
    load_position("1k6/8/8/3r4/8/8/3R2P1/3K4 w - - 0 1");
    int score = 0;
    EXPECT_FALSE(tb::probe_in_search(game, 5, score)) << "the root is the root choice's";
    play_search_move("d2d5");
    ASSERT_TRUE(tb::probe_in_search(game, 5, score));
    EXPECT_EQ(score, -(tb::TABLE_WIN_SCORE - 1));
    tb::tables.set_probe_depth(6);
    EXPECT_FALSE(tb::probe_in_search(game, 5, score)) << "short of the probe depth";
    tb::tables.set_probe_depth(1);

    play_search_move("b8c7");
    EXPECT_FALSE(tb::probe_in_search(game, 5, score)) << "a king's move: the clock is not 0";
    // A pawn's move brings the clock back to 0.
    play_search_move("g2g4");
    ASSERT_TRUE(tb::probe_in_search(game, 5, score));
    EXPECT_EQ(score, -(tb::TABLE_WIN_SCORE - 3));
    // A null move after it: the side to move now played the pawn.
    side = static_cast<std::int16_t>(1 - side);
    EXPECT_FALSE(tb::probe_in_search(game, 5, score));
    side = static_cast<std::int16_t>(1 - side);

    // No tables in use: nothing is probed.
    tb::tables.set_path("");
    EXPECT_FALSE(tb::probe_in_search(game, 5, score));
}

TEST_F(Tablebases, TheSearchLeavesPositionsWithCastlingRightsAlone) {
    use_shared_tables();
    // Qxb2 takes the last pawn and leaves KRvKQ, but White keeps its right to castle
    // in the first position: no table holds that.
    for (const char* rights : {"K", "-"}) {
        SCOPED_TRACE(rights);
        load_position((std::string("6k1/8/8/8/8/1q6/1P6/4K2R b ") + rights + " - 0 1").c_str());
        play_search_move("b3b2");
        int score = 0;
        EXPECT_EQ(tb::probe_in_search(game, 5, score), std::string(rights) == "-");
    }
}

// The Strong search itself: its line into the tables ends with their verdict, which
// the root's score shows, and the hits are counted; without tables the same search
// scores the rook it wins.
TEST_F(Tablebases, TheStrongSearchEndsItsLinesInTheTables) {
    register_styles();
    set_current_style(strong::strong_style());
    mode = MODE_NONE;
    strong::clear_search_state();
    const char* fen = "1k6/8/8/3r4/8/8/3R2P1/3K4 w - - 0 1";
    for (const bool with_tables : {true, false}) {
        SCOPED_TRACE(with_tables ? "with tables" : "without tables");
        if (with_tables) use_shared_tables();
        else tb::tables.set_path("");
        load_position(fen);
        const std::vector<printed_line> lines = think_to_depth(6);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(coordinate_text(last_result.best), "d2d5");
        EXPECT_TRUE(line_is_legal(lines.back().pv)) << lines.back().raw;
        if (with_tables) {
            EXPECT_EQ(lines.back().score, tb::TABLE_WIN_SCORE - 1) << lines.back().raw;
            EXPECT_GT(strong::total_tablebase_hits(), 0u);
        } else {
            EXPECT_LT(lines.back().score, 3000) << lines.back().raw;
            EXPECT_EQ(strong::total_tablebase_hits(), 0u);
        }
    }
}

// ---- Refusals ----------------------------------------------------------------------

// The last line says which tables are in use; any line before it why a folder is not.
std::string all_said(const std::vector<std::string>& said) {
    std::string text;
    for (const std::string& line : said) text += line + "\n";
    return text;
}

// Loading probes a position of every table (on the game's position, put back): the
// game is as it was, moves made included.
TEST_F(Tablebases, TheSharedTablesLoad) {
    load_position(TACTICAL_FEN);
    play_search_move("e2a6");
    const std::string before = position_signature();
    const std::vector<std::string> said = tb::tables.set_path(SHARED_TABLES);
    EXPECT_EQ(position_signature(), before);
    ASSERT_EQ(said.size(), 1u) << all_said(said);
    EXPECT_EQ(said.back(), "Syzygy: 70 table files of up to 4 pieces in use");
    EXPECT_EQ(tb::tables.largest(), 4);
}

// A folder that does not exist, one with no table and one with a damaged table each
// get a line; the engine goes on with the good folders of the path, or with none.
TEST_F(Tablebases, FoldersThatCannotServeAreLeftOutWithAMessage) {
    const fs::path empty = scratch_folder();
    std::ofstream(empty / "README.txt") << "no tables here\n";
    const fs::path missing = empty / "no-such-folder";

    // The header of a win/draw/loss file overwritten.
    const fs::path bad_header = folder_with_table("KRvK");
    {
        std::fstream file(bad_header / "KRvK.rtbw", std::ios::in | std::ios::out | std::ios::binary);
        file.write("\0\0\0\0", 4);
    }
    // A distance-to-zero file cut short.
    const fs::path cut_short = folder_with_table("KQvK");
    fs::resize_file(cut_short / "KQvK.rtbz", 1000);
    // Every byte after the header garbled: the library itself fails on it (it ends
    // the program it runs in), which the check finds in a process of its own.
    const fs::path garbled = folder_with_table("KPvK");
    {
        std::fstream file(garbled / "KPvK.rtbw", std::ios::in | std::ios::out | std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (std::size_t i = 8; i + 16 < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
        file.seekp(0);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    const struct {
        std::string path;
        std::string message;
    } refusals[] = {
        {missing.string(), "Syzygy: no folder " + missing.string()},
        {empty.string(), "Syzygy: no tables in " + empty.string()},
        {bad_header.string(), "Syzygy: KRvK.rtbw has no table header: the tables of " + bad_header.string() +
                                  " are left out"},
        {cut_short.string(), "Syzygy: KQvK.rtbz is cut short: the tables of " + cut_short.string() + " are left out"},
        {garbled.string(), "Syzygy: KPvK makes the probing library fail: the tables of " + garbled.string() +
                               " are left out"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.path);
        const std::vector<std::string> said = tb::tables.set_path(refusal.path);
        ASSERT_EQ(said.size(), 2u) << all_said(said);
        EXPECT_EQ(said[0], refusal.message);
        EXPECT_EQ(said[1], "Syzygy: no tables in use; the engine plays on without them");
        EXPECT_EQ(tb::tables.largest(), 0);
        load_position("8/8/8/8/8/3k4/8/3KQ3 w - - 0 1");
        EXPECT_EQ(tb::choose_root_moves(game, nullptr, 0).count, 0);
    }

    // With the good folder among them, its tables are used.
    const std::vector<std::string> said =
        tb::tables.set_path(missing.string() + ":" + garbled.string() + "::" + SHARED_TABLES);
    ASSERT_EQ(said.size(), 3u) << all_said(said);
    EXPECT_EQ(said[2], "Syzygy: 70 table files of up to 4 pieces in use");
    EXPECT_EQ(tb::tables.largest(), 4);
    load_position("8/8/8/8/8/3k4/8/3KQ3 w - - 0 1");
    EXPECT_EQ(probed_verdict(), "win");

    // And an empty path, or "<empty>", puts the tables away again.
    for (const char* none : {"", "<empty>"}) {
        EXPECT_TRUE(tb::tables.set_path(none).empty());
        EXPECT_EQ(tb::tables.largest(), 0);
    }
}

}  // namespace
