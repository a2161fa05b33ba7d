// rookery-datagen: self-play games of the Strong style, written as training positions
// (the options, the output file, the summary of files; the program's entry).
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "position/data.h"
#include "strong/datagen/datagen.h"
#include "strong/network/evaluation_choice.h"
#include "strong/network/network_store.h"

namespace {

// Goes to standard output when help is asked for and to standard error after a usage error. The
// ranges quoted here are typed again in main's number() calls, so a limit changed in one place
// must be changed in the other.
const char usage_text[] =
    "usage: rookery-datagen -o FILE [-t N] [-games N] [-positions N] [-nodes N] [-seed S]\n"
    "                       [-random-plies N] [-book FILE] [-hash MB] [-eval network|fitted]\n"
    "                       [-evalfile FILE]\n"
    "       rookery-datagen -summary FILE...\n"
    "Plays self-play games of rookery's Strong style and writes their quiet positions (not in\n"
    "check, the move played neither a capture nor a promotion, the score no mate) with the\n"
    "search's score (White's view) and the game's result, as training positions.\n"
    "  -o FILE            the output: a new file, or appended to when it holds training positions\n"
    "  -t N               workers: games played at once, each in a process of its own (1 to 256,\n"
    "                     default 1); the search keeps its state in process globals for now\n"
    "  -games N           stop after N games (1 to 10^12)\n"
    "  -positions N       stop once N positions are written (1 to 10^15, whole games)\n"
    "                     without either, the run goes on until interrupted\n"
    "  -nodes N           the search's nodes per move (1 to 10^9, default 5000)\n"
    "  -seed S            the run's seed (0 to 2^64 - 1, default 1): the same seed and options\n"
    "                     give the same file, for any number of workers\n"
    "  -random-plies N    random legal plies played from the start position (0 to 100, default 8),\n"
    "                     or after the book's position (default 0 with -book)\n"
    "  -book FILE         openings from a FEN or EPD file, one a line, chosen by the seed\n"
    "  -hash MB           each worker's table in megabytes (1 to 65536, default 16)\n"
    "  -eval KIND         the Strong style's evaluation: network (the default) or fitted\n"
    "  -evalfile FILE     the network to evaluate with (default: the one built in)\n"
    "  -summary FILE...   checks files of training positions: records, result share, faults\n"
    "Every game starts from a fresh search state. An opening a depth-4 search scores beyond 300\n"
    "centipawns either way is drawn again. A game ends at checkmate, stalemate, the third\n"
    "occurrence of a position, the fifty-move rule or material that cannot mate; it is won when\n"
    "the searches score it 1000 centipawns or more for one side 4 plies in a row; drawn past\n"
    "ply 80 when they score it within 10 centipawns of even 10 plies in a row, or at ply 400.\n"
    "SIGINT or SIGTERM stop the run: the games finished in order are written, the file whole.\n"
    "A progress line goes to standard error every 5 seconds and at the end.\n";

// The 2 is the exit status main hands back for a bad command line, an unreadable book or an output
// that cannot be opened; faults found by summarize give 1.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "rookery-datagen: %s\n", message.c_str());
    std::fputs(usage_text, stderr);
    return 2;
}

// A whole decimal number within [low, high].
bool read_number(const char* text, std::uint64_t low, std::uint64_t high, std::uint64_t& value) {
    const std::size_t length = std::strlen(text);
    // Twenty digits are the length of 2^64 - 1, the largest value asked for. Leading zeros count
    // towards the length, and empty text is refused, since it would otherwise read as 0, which
    // -seed accepts.
    if (length == 0 || length > 20) return false;
    // Twenty nines exceed 64 bits but fit easily in 128, so the total cannot wrap round into the
    // range before it is compared with `high`.
    unsigned __int128 total = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // Signs, spaces and suffixes all fail here: "-1" and "5k" are refused, not wrapped or cut
        // short.
        if (*c < '0' || *c > '9') return false;
        total = total * 10 + static_cast<unsigned>(*c - '0');
    }
    if (total < low || total > high) return false;
    // Lossless, as the total is at most `high`. `value` is written only on success, so a refused
    // text leaves it as it was.
    value = static_cast<std::uint64_t>(total);
    return true;
}

// The summary of files of training positions; 0 when every one is whole and valid.
int summarize(int count, char** names) {
    // One bad file sets the status and the loop goes on, so every name given is still looked at.
    int status = 0;
    for (int k = 0; k < count; ++k) {
        std::FILE* file = std::fopen(names[k], "rb");
        if (file == nullptr) {
            std::fprintf(stderr, "rookery-datagen: cannot open %s\n", names[k]);
            status = 1;
            continue;
        }
        unsigned char header[datagen::HEADER_BYTES];
        if (std::fread(header, 1, sizeof header, file) != sizeof header || !datagen::header_is_valid(header)) {
            std::printf("%s: not a file of training positions\n", names[k]);
            std::fclose(file);
            status = 1;
            continue;
        }
        std::uint64_t records = 0, faults = 0, results[3] = {0, 0, 0};
        std::string first_fault;
        datagen::record kept;
        std::size_t got = 0;
        // Reading by single bytes makes `got` a byte count: the short read that ends the loop
        // leaves in it the length of a partial record, or 0 when the file ends on a record's
        // boundary.
        while ((got = std::fread(kept.bytes, 1, datagen::RECORD_BYTES, file)) == datagen::RECORD_BYTES) {
            ++records;
            // Checked before decoding: only a record without a fault reaches the decode below,
            // whose result indexes the three counters.
            const std::string fault = datagen::record_fault(kept);
            if (!fault.empty()) {
                // `records` is already counted up, so the numbering starts at 1; the old value of
                // `faults` is 0 only once, which keeps the first fault's text.
                if (faults++ == 0) first_fault = "record " + std::to_string(records) + ": " + fault;
                continue;
            }
            ++results[datagen::decode(kept).result];
        }
        std::fclose(file);
        const std::uint64_t valid = records - faults;
        const auto share = [&](int result) {
            // Shares are of the valid records alone: with 200 records, 10 of them faulty and 95
            // won by White, W is 95 / 190 = 50.0 %. A file with a header and no valid record shows
            // zeros instead of dividing by zero.
            return valid == 0 ? 0.0 : 100.0 * static_cast<double>(results[result]) / static_cast<double>(valid);
        };
        std::printf("%s: %" PRIu64 " records  W %.1f%% D %.1f%% B %.1f%%", names[k], records,
                    share(datagen::WHITE_WON), share(datagen::DRAWN), share(datagen::BLACK_WON));
        if (got > 0) std::printf("  a trailing partial record of %zu bytes", got);
        if (faults > 0) std::printf("  %" PRIu64 " faulty, first %s", faults, first_fault.c_str());
        std::printf("\n");
        if (faults > 0) status = 1;
    }
    return status;
}

// The output opened for appending whole records: a new or empty file gets the
// header; one that holds training positions loses a trailing partial record. Null,
// with `why`, for anything else.
std::FILE* open_output(const std::string& path, std::string& why) {
    // Append mode creates a missing file, never truncates an existing one and puts every write at
    // the end; the "+" allows the header to be read back.
    std::FILE* file = std::fopen(path.c_str(), "ab+");
    if (file == nullptr) {
        why = "cannot open " + path + " for writing";
        return nullptr;
    }
    struct stat facts {};
    // The size and the truncation below mean something only for a regular file, so a pipe or a
    // terminal is turned away.
    if (fstat(fileno(file), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        std::fclose(file);
        why = path + " is not a regular file";
        return nullptr;
    }
    const auto size = static_cast<std::uint64_t>(facts.st_size);
    if (size == 0) {
        unsigned char header[datagen::HEADER_BYTES];
        datagen::write_header(header);
        // The flush brings a write error to light before any game is played, and leaves no header
        // bytes in the stdio buffer for a forked worker to inherit.
        if (std::fwrite(header, 1, sizeof header, file) != sizeof header || std::fflush(file) != 0) {
            std::fclose(file);
            why = "cannot write " + path;
            return nullptr;
        }
        return file;
    }
    unsigned char header[datagen::HEADER_BYTES];
    // Where an append stream first reads from is left to the C library, so the position is set
    // explicitly.
    std::rewind(file);
    // The size is tested first; it also keeps the unsigned subtraction below from wrapping.
    if (size < datagen::HEADER_BYTES || std::fread(header, 1, sizeof header, file) != sizeof header ||
        !datagen::header_is_valid(header)) {
        std::fclose(file);
        why = path + " exists and is not a file of training positions";
        return nullptr;
    }
    // The division drops the remainder: with, say, a 16-byte header and 32-byte records, 100 bytes
    // give 16 + 84 / 32 * 32 = 80. New records appended after a partial one would all be read out
    // of step.
    const std::uint64_t whole =
        datagen::HEADER_BYTES + (size - datagen::HEADER_BYTES) / datagen::RECORD_BYTES * datagen::RECORD_BYTES;
    if (whole != size && ftruncate(fileno(file), static_cast<off_t>(whole)) != 0) {
        std::fclose(file);
        why = "cannot cut the partial record off " + path;
        return nullptr;
    }
    // C requires a positioning call between reading and writing on an update stream, and the
    // header has just been read.
    std::fseek(file, 0, SEEK_END);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    init_hash();
    // Recognised only as the first argument; everything after it is taken as a file name.
    if (argc >= 2 && std::strcmp(argv[1], "-summary") == 0) {
        if (argc == 2) return usage_error("-summary needs a file");
        return summarize(argc - 2, argv + 2);
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    datagen::settings chosen;
    // Every option takes exactly one value, hence the step of two; an option given twice keeps its
    // last value.
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage_error(option + " needs a value");
        const char* text = argv[i + 1];
        std::uint64_t value = 0;
        const auto number = [&](std::uint64_t low, std::uint64_t high) {
            return read_number(text, low, high, value);
        };
        // Built before the option is known, so that each branch can refuse its value with the same
        // message.
        const std::string bad = "bad value for " + option + ": \"" + text + "\"";
        if (option == "-o") {
            if (*text == '\0') return usage_error(bad);
            chosen.output = text;
        } else if (option == "-t") {
            if (!number(1, 256)) return usage_error(bad);
            // The range check comes first, so the narrowing to int loses nothing.
            chosen.workers = static_cast<int>(value);
        } else if (option == "-games") {
            if (!number(1, 1000000000000ULL)) return usage_error(bad);
            chosen.games = value;
        } else if (option == "-positions") {
            if (!number(1, 1000000000000000ULL)) return usage_error(bad);
            chosen.positions = value;
        } else if (option == "-nodes") {
            if (!number(1, 1000000000)) return usage_error(bad);
            chosen.nodes = value;
        } else if (option == "-seed") {
            if (!number(0, UINT64_MAX)) return usage_error(bad);
            chosen.seed = value;
        } else if (option == "-random-plies") {
            if (!number(0, 100)) return usage_error(bad);
            chosen.random_plies = static_cast<int>(value);
            // Remembered because the default depends on -book, which may come later on the command
            // line.
            chosen.random_plies_given = true;
        } else if (option == "-book") {
            // An empty name must be refused, as an empty `book` means no book further down.
            if (*text == '\0') return usage_error(bad);
            chosen.book = text;
        } else if (option == "-hash") {
            if (!number(1, 65536)) return usage_error(bad);
            chosen.hash_megabytes = static_cast<int>(value);
        } else if (option == "-eval") {
            // Chosen before the workers are forked, so that every game uses it.
            if (!strong::evaluation_from_name(text, strong::evaluation_in_use)) return usage_error(bad);
        } else if (option == "-evalfile") {
            std::string why;
            if (!strong::network_in_force.load(text, why)) return usage_error(std::string("-evalfile ") + text + ": " + why);
        } else {
            return usage_error("unknown option " + option);
        }
    }
    if (chosen.output.empty()) return usage_error("-o FILE is needed");
    // Done after the loop so that the order of options does not matter: -book alone gives 0 plies,
    // -book with -random-plies 4 gives 4 either way round.
    if (!chosen.book.empty() && !chosen.random_plies_given) chosen.random_plies = 0;

    std::vector<std::string> book_fens;
    if (!chosen.book.empty()) {
        std::string why;
        if (!datagen::read_book(chosen.book, book_fens, why)) return usage_error(why);
    }
    std::string why;
    // Opened last, once the options and the book have passed, so that a mistake in them neither
    // creates a file nor cuts an existing one.
    std::FILE* output = open_output(chosen.output, why);
    if (output == nullptr) return usage_error(why);
    const int status = datagen::run(chosen, book_fens, output);
    // Closing writes out what is still buffered, so a failure here makes the exit status 1 even
    // where the run reported success.
    if (std::fclose(output) != 0) return 1;
    return status;
}
