// rookery-datagen run as a user runs it: the files it writes hold legal positions in
// the format, the same settings give the same bytes whatever the number of workers,
// an interrupt leaves whole games, and bad options are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "moves/moves.h"
#include "position/data.h"
#include "strong/datagen/datagen.h"
#include "support/engine_process.h"

namespace {

// A small budget, so that a game takes a fraction of a second even in a sanitizer
// build.
const std::vector<std::string> QUICK = {"-nodes", "300", "-hash", "1"};

std::string scratch(const std::string& name) {
    return testing::TempDir() + "rookery_datagen_" + std::to_string(getpid()) + "_" + name;
}

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// rookery-datagen (ROOKERY_BINARY in this test) with `options` and QUICK, writing `path`.
engine_run datagen(const std::string& path, std::vector<std::string> options) {
    std::vector<std::string> arguments = {"-o", path};
    arguments.insert(arguments.end(), QUICK.begin(), QUICK.end());
    arguments.insert(arguments.end(), options.begin(), options.end());
    return run_engine(arguments, "", 240.0);
}

// The records of a file that must be in the format: header, whole records.
std::vector<datagen::record> records_of(const std::string& bytes) {
    std::vector<datagen::record> records;
    EXPECT_GE(bytes.size(), datagen::HEADER_BYTES);
    if (bytes.size() < datagen::HEADER_BYTES) return records;
    EXPECT_TRUE(datagen::header_is_valid(reinterpret_cast<const unsigned char*>(bytes.data())));
    EXPECT_EQ(0u, (bytes.size() - datagen::HEADER_BYTES) % datagen::RECORD_BYTES);
    for (std::size_t at = datagen::HEADER_BYTES; at + datagen::RECORD_BYTES <= bytes.size();
         at += datagen::RECORD_BYTES) {
        datagen::record kept;
        std::memcpy(kept.bytes, bytes.data() + at, datagen::RECORD_BYTES);
        records.push_back(kept);
    }
    return records;
}

// The record as FEN (no castling rights or en-passant square: the format keeps none).
std::string fen_of(const datagen::record& kept) {
    const datagen::decoded_record fields = datagen::decode(kept);
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int value = fields.squares[rank * 8 + file];
            if (value < 0) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += std::to_string(empty);
            empty = 0;
            const char letter = "pnbrqk"[value % 8];
            fen += value < 8 ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (empty > 0) fen += std::to_string(empty);
        if (rank > 0) fen += '/';
    }
    fen += fields.side_to_move == 0 ? " w - - " : " b - - ";
    return fen + std::to_string(fields.half_move_clock) + " " + std::to_string(fields.full_move_number);
}

// Every record is a legal position whose side to move is not in check (the generator
// keeps no position in check), with its fields in range; the file's summary counts them.
void expect_valid_file(const std::string& path) {
    const std::vector<datagen::record> records = records_of(contents(path));
    EXPECT_FALSE(records.empty());
    init_hash();
    int results[3] = {0, 0, 0};
    for (std::size_t k = 0; k < records.size(); ++k) {
        ASSERT_EQ("", datagen::record_fault(records[k])) << "record " << k;
        const std::string fen = fen_of(records[k]);
        ASSERT_TRUE(read_playable_position(fen.c_str())) << "record " << k << ": " << fen;
        EXPECT_EQ(datagen::decode(records[k]).side_to_move, side) << fen;
        EXPECT_FALSE(side_to_move_in_check()) << "record " << k << ": " << fen;
        ++results[datagen::decode(records[k]).result];
    }
    const engine_run summary = run_engine({"-summary", path}, "");
    EXPECT_EQ(0, summary.exit_status) << summary.out << summary.err;
    EXPECT_NE(std::string::npos, summary.out.find(": " + std::to_string(records.size()) + " records"))
        << summary.out;
}

TEST(DatagenRun, WritesLegalQuietPositionsInTheFormat) {
    const std::string path = scratch("valid.bin");
    std::remove(path.c_str());
    const engine_run run = datagen(path, {"-games", "3", "-seed", "5"});
    ASSERT_EQ(0, run.exit_status) << run.err;
    // The progress line at the end.
    EXPECT_NE(std::string::npos, run.err.find("games 3  W ")) << run.err;
    expect_valid_file(path);
    std::remove(path.c_str());
}

TEST(DatagenRun, SameSeedSameBytesForAnyNumberOfWorkers) {
    const std::string one = scratch("one.bin"), two = scratch("two.bin"), three = scratch("three.bin"),
                      other = scratch("other.bin");
    for (const std::string& path : {one, two, three, other}) std::remove(path.c_str());
    ASSERT_EQ(0, datagen(one, {"-games", "4", "-seed", "9"}).exit_status);
    ASSERT_EQ(0, datagen(two, {"-games", "4", "-seed", "9", "-t", "2"}).exit_status);
    ASSERT_EQ(0, datagen(three, {"-games", "4", "-seed", "9", "-t", "3", "-random-plies", "8"}).exit_status);
    ASSERT_EQ(0, datagen(other, {"-games", "4", "-seed", "10"}).exit_status);
    const std::string bytes = contents(one);
    EXPECT_GT(bytes.size(), datagen::HEADER_BYTES);
    EXPECT_TRUE(bytes == contents(two));
    EXPECT_TRUE(bytes == contents(three));
    EXPECT_FALSE(bytes == contents(other));
    for (const std::string& path : {one, two, three, other}) std::remove(path.c_str());
}

// Every game starts from a fresh search state: from a book of one position and no
// random plies, every game is the same game, so two games write the first one twice.
TEST(DatagenRun, EveryGameStartsFromAFreshSearchState) {
    const std::string book = scratch("book.epd"), single = scratch("single.bin"), twice = scratch("twice.bin");
    write_file(book, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n");
    std::remove(single.c_str());
    std::remove(twice.c_str());
    ASSERT_EQ(0, datagen(single, {"-games", "1", "-book", book}).exit_status);
    ASSERT_EQ(0, datagen(twice, {"-games", "2", "-book", book}).exit_status);
    const std::string game = contents(single).substr(datagen::HEADER_BYTES);
    EXPECT_FALSE(game.empty());
    EXPECT_TRUE(contents(twice) == contents(single) + game);
    for (const std::string& path : {book, single, twice}) std::remove(path.c_str());
}

// A file that holds training positions is appended to, a trailing partial record cut
// off first; any other file is refused and left as it was.
TEST(DatagenRun, AppendsToAFileOfTrainingPositions) {
    const std::string first = scratch("first.bin"), second = scratch("second.bin"), both = scratch("both.bin");
    for (const std::string& path : {first, second, both}) std::remove(path.c_str());
    ASSERT_EQ(0, datagen(first, {"-games", "1", "-seed", "3"}).exit_status);
    ASSERT_EQ(0, datagen(second, {"-games", "1", "-seed", "4"}).exit_status);
    write_file(both, contents(first) + "part");
    ASSERT_EQ(0, datagen(both, {"-games", "1", "-seed", "4"}).exit_status);
    EXPECT_TRUE(contents(both) == contents(first) + contents(second).substr(datagen::HEADER_BYTES));

    write_file(both, "not training positions at all");
    const engine_run refused = datagen(both, {"-games", "1"});
    EXPECT_EQ(2, refused.exit_status);
    EXPECT_EQ("not training positions at all", contents(both));
    for (const std::string& path : {first, second, both}) std::remove(path.c_str());
}

// Interrupted, the run writes the games finished in order and exits 0: the file is
// whole, and the games in it are those a run stopped at its position count writes.
TEST(DatagenRun, InterruptLeavesWholeGamesInOrder) {
    const std::string path = scratch("interrupted.bin"), limited = scratch("limited.bin");
    std::remove(path.c_str());
    std::remove(limited.c_str());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
        execl(ROOKERY_BINARY, ROOKERY_BINARY, "-o", path.c_str(), "-t", "2", "-nodes", "300", "-hash", "1", "-seed",
              "21", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until a few games are written (or a generous minute has passed).
    const auto started = std::chrono::steady_clock::now();
    while (contents(path).size() < datagen::HEADER_BYTES + 100 * datagen::RECORD_BYTES &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::vector<datagen::record> records = records_of(contents(path));
    ASSERT_FALSE(records.empty());
    expect_valid_file(path);
    ASSERT_EQ(0, datagen(limited, {"-seed", "21", "-positions", std::to_string(records.size())}).exit_status);
    EXPECT_TRUE(contents(limited) == contents(path));
    std::remove(path.c_str());
    std::remove(limited.c_str());
}

TEST(DatagenRun, RefusesBadOptions) {
    const std::string path = scratch("refused.bin"), unplayable = scratch("unplayable.epd");
    std::remove(path.c_str());
    // No king, a side not to move in check, a checkmate, no position at all.
    write_file(unplayable, "8/8/8/8/8/8/8/8 w - - 0 1\n4k3/8/8/8/8/8/8/4R1K1 w - - 0 1\n"
                           "R3k3/8/4K3/8/8/8/8/8 b - - 0 1\nhello\n");
    const std::vector<std::vector<std::string>> cases = {
        {},                                    // no output
        {"-o"},                                // no value
        {"-o", path, "-t", "0"},
        {"-o", path, "-t", "257"},
        {"-o", path, "-games", "0"},
        {"-o", path, "-games", "ten"},
        {"-o", path, "-positions", "-5"},
        {"-o", path, "-nodes", "0"},
        {"-o", path, "-nodes", "5000x"},
        {"-o", path, "-nodes", "99999999999999999999999"},
        {"-o", path, "-seed", "18446744073709551616"},
        {"-o", path, "-seed", "-1"},
        {"-o", path, "-random-plies", "101"},
        {"-o", path, "-hash", "0"},
        {"-o", path, "-book", scratch("no-such-book.epd")},
        {"-o", path, "-book", unplayable},
        {"-o", path, "-eval", "handmade"},
        {"-o", path, "-evalfile", scratch("no-such-network.rknn")},
        {"-o", path, "-evalfile", unplayable},  // a book, no network
        {"-o", path, "-colour", "white"},
        {"-o", ""},
        {"-summary"},
    };
    for (const auto& arguments : cases) {
        const engine_run run = run_engine(arguments, "");
        std::string shown;
        for (const std::string& word : arguments) shown += word + " ";
        EXPECT_EQ(2, run.exit_status) << shown;
        EXPECT_NE(std::string::npos, run.err.find("usage: rookery-datagen")) << shown;
    }
    // No refused run leaves a file behind.
    EXPECT_FALSE(std::ifstream(path).good());
    std::remove(unplayable.c_str());
}

}  // namespace
