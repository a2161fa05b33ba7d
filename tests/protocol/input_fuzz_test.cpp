// Random input, from a fixed seed: bytes of every value (NULs, newlines, high bytes),
// overlong lines, broken positions and move-like texts after every command word.
// The engine must take all of it, answer only with lines of its own kinds, and end
// cleanly at "quit" or the end of the input.
#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

namespace {

// Every command word but "quit", which ends a script only where a script means it.
const std::vector<std::string> COMMAND_WORDS = {"xboard", "new",  "force", "white", "black",  "st",
                                                "sd",     "time", "otim",  "go",    "hint",   "undo",
                                                "remove", "post", "nopost", "setboard", "show"};

// Settings that could lengthen a search: the depth is put back to 1 after each.
bool is_setting(const std::string& word) { return word == "st" || word == "sd" || word == "time"; }

const std::vector<std::string> POSITIONS = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1",
    "7k/8/6Q1/8/8/8/8/K7 w - - 0 1",
};

const std::string FEN_CHARACTERS = "pnbrqkPNBRQK12345678/ wb-KQkq09ae36";

class fuzzer {
public:
    explicit fuzzer(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }

    // Bytes of any value, a newline or a NUL among them now and then.
    std::string any_bytes(std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(below(256));
        return text;
    }

    // Bytes that look like the settings' numbers: signs, digits, blanks, overflow.
    std::string number_like() {
        static const std::string characters = "0123456789+- \t";
        std::string text;
        const std::uint32_t length = below(24);
        for (std::uint32_t i = 0; i < length; ++i) text += characters[below(static_cast<std::uint32_t>(characters.size()))];
        if (below(4) == 0) text += any_bytes(below(4));
        return text;
    }

    std::size_t junk_length() {
        switch (below(8)) {
            case 0: return 200 + below(900);  // past one read of 255 characters
            case 1: return 250 + below(10);   // around the read size
            default: return below(24);
        }
    }

    // A real position with a few characters changed, put in or taken out.
    std::string broken_position() {
        std::string fen = POSITIONS[below(static_cast<std::uint32_t>(POSITIONS.size()))];
        const std::uint32_t edits = below(4);
        for (std::uint32_t e = 0; e < edits && !fen.empty(); ++e) {
            const std::size_t at = below(static_cast<std::uint32_t>(fen.size()));
            const char c = below(5) == 0 ? static_cast<char>(1 + below(255))
                                         : FEN_CHARACTERS[below(static_cast<std::uint32_t>(FEN_CHARACTERS.size()))];
            switch (below(3)) {
                case 0: fen[at] = c; break;
                case 1: fen.insert(fen.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                default: fen.erase(at, 1); break;
            }
        }
        // No newline inside: the position is one line.
        for (char& c : fen)
            if (c == '\n') c = ' ';
        return fen;
    }

    std::string move_like() {
        std::string text;
        text += static_cast<char>('a' + below(9));  // i is no file
        text += static_cast<char>('0' + below(10));
        text += static_cast<char>('a' + below(9));
        text += static_cast<char>('0' + below(10));
        if (below(2) == 0) text += "qrbnQRBNk \t"[below(11)];
        if (below(4) == 0) text += any_bytes(below(6));
        return text;
    }

    // A square text, now and then one off the board ("i0", "a9").
    std::string square_like() {
        std::string text;
        text += static_cast<char>('a' + below(9));
        text += static_cast<char>('0' + below(10));
        return text;
    }

    // A set-up block of piece, "x", "#" and "c" lines among junk, moves and command
    // words, closed by "." (unless the junk closed it first) and then looked at,
    // searched and moved in.
    std::string setup_block() {
        std::string text = below(2) == 0 ? "edit\n" : "edit\n#\nKe1\nc\nKe8\nc\n";
        const std::uint32_t count = below(40);
        for (std::uint32_t i = 0; i < count; ++i) {
            switch (below(10)) {
                case 0: text += "#\n"; break;
                case 1: text += "c\n"; break;
                case 2: text += "x" + square_like() + "\n"; break;
                case 3:
                case 4:
                case 5: text += "PNBRQKpnbrqkXZ"[below(14)] + square_like() + (below(8) == 0 ? " \r\n" : "\n"); break;
                case 6: text += any_bytes(junk_length()) + "\n"; break;
                case 7: text += move_like() + "\n"; break;
                default: text += COMMAND_WORDS[below(static_cast<std::uint32_t>(COMMAND_WORDS.size()))] + "\n"; break;
            }
        }
        return text + ".\nshow\n" + (below(2) == 0 ? "go\nforce\n" : "") + move_like() + "\n";
    }

    // One or more lines of input.
    std::string lines() {
        switch (below(10)) {
            case 0:
            case 1: {
                const std::string& word = COMMAND_WORDS[below(static_cast<std::uint32_t>(COMMAND_WORDS.size()))];
                if (is_setting(word)) {
                    // Kept to one line, so that the depth reset follows at once.
                    std::string tail = below(2) == 0 ? number_like() : any_bytes(below(12));
                    for (char& c : tail)
                        if (c == '\n') c = ' ';
                    return word + (below(4) == 0 ? "" : " ") + tail + "\nsd 1\n";
                }
                return word + (below(4) == 0 ? "" : " ") + any_bytes(junk_length()) + "\n";
            }
            case 2:
                return "setboard " + any_bytes(junk_length()) + "\n";
            case 3:
            case 4:
                // A broken position, then a look at it, a search of it and a move in it.
                return "setboard " + broken_position() + "\nshow\n" + (below(2) == 0 ? "go\nforce\n" : "") +
                       move_like() + "\n" + (below(3) == 0 ? "hint\n" : "") + (below(3) == 0 ? "undo\n" : "");
            case 5:
            case 6:
                return move_like() + "\n";
            case 7: {
                const std::string& word = COMMAND_WORDS[below(static_cast<std::uint32_t>(COMMAND_WORDS.size()))];
                return word + (is_setting(word) ? "\nsd 1\n" : "\n");
            }
            case 8:
                return any_bytes(junk_length()) + "\n";
            default:
                return below(2) == 0 ? "new\n" : "force\n";
        }
    }

private:
    std::mt19937 random_;
};

// The kinds of line the engine writes.
bool is_engine_line(const std::string& line) {
    static const std::regex move(R"((move |Hint: )[a-h][1-8][a-h][1-8][QRBNqrbn]?)");
    static const std::regex board_row(R"([pnbrqkPNBRQK.]{8})");
    static const std::regex en_passant(R"(en passant at [a-h][36])");
    return line.empty() || line.rfind("Error (unknown command): ", 0) == 0 ||
           line == "tellusererror Illegal position" || line == "1-0 {White mates}" || line == "0-1 {Black mates}" ||
           line == "1/2-1/2 {Stalemate}" || is_search_line(line) || std::regex_match(line, move) ||
           std::regex_match(line, board_row) || std::regex_match(line, en_passant);
}

void expect_clean_run(const std::string& script, const std::string& what) {
    const engine_run run = run_engine({}, script, 120.0);
    EXPECT_FALSE(run.timed_out) << what;
    EXPECT_EQ(run.exit_status, 0) << what << "\n" << run.err;
    int strange = 0;
    for (const auto& line : split_lines(run.out)) {
        if (is_engine_line(line)) continue;
        if (++strange <= 5) ADD_FAILURE() << what << ": an unexpected output line: " << line;
    }
}

}  // namespace

// Three scripts of random lines: one ends at "quit" with junk after it, one at the
// end of the input, one in the middle of an unterminated line.
TEST(InputFuzz, RandomLinesAfterEveryCommandWord) {
    for (std::uint32_t script_number = 0; script_number < 3; ++script_number) {
        fuzzer random(0x5eed0000u + script_number);
        std::string script = "sd 1\n";
        for (int i = 0; i < 3000; ++i) script += random.lines();
        if (script_number == 0) script += "quit " + random.any_bytes(40) + "\n";
        if (script_number == 2) script += "setboard 4k3/8/8/8";
        expect_clean_run(script, "script " + std::to_string(script_number));
    }
}

// Set-up blocks of random lines, and a script that ends inside one.
TEST(InputFuzz, RandomSetUpBlocks) {
    fuzzer random(0xed17u);
    std::string script = "sd 1\n";
    for (int i = 0; i < 600; ++i) script += random.setup_block();
    script += "edit\n#\nKe1\n";
    expect_clean_run(script, "set-up blocks");
}

// Nothing but bytes: no line structure at all.
TEST(InputFuzz, RawBytes) {
    fuzzer random(0xb17e5u);
    expect_clean_run("sd 1\n" + random.any_bytes(1 << 16), "raw bytes");
}

// Every command word followed by every kind of tail, all in one script.
TEST(InputFuzz, EveryCommandWordWithEveryKindOfTail) {
    fuzzer random(0x7a11u);
    std::string script = "sd 1\n";
    const std::vector<std::string> tails = {std::string(1, '\0'), std::string("\0\0\0x", 4), "\xff\xfe\x80",
                                            std::string(300, 'z'), std::string(1000, ' '), "\r", "\t\t",
                                            "-99999999999999999999", "99999999999999999999", "+", "-", "0x10"};
    for (const auto& word : COMMAND_WORDS) {
        for (const auto& tail : tails) {
            script += word + " " + tail + "\n" + word + tail + "\n";
            if (is_setting(word)) script += "sd 1\n";
        }
    }
    script += "quit\n";
    expect_clean_run(script, "command words");
}
