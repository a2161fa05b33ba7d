// The FEN reader: lenient, strictly left to right with one index into the text,
// and safe against any text: it never reads past the terminating NUL, never writes
// outside board or a colour's 16 list entries.
#include <climits>
#include <cstdint>

#include "display/util.h"
#include "moves/moves.h"
#include "position/data.h"

std::int64_t d[6];

namespace {

// An optional sign and the digits after it; stops at the first other character.
// Saturates instead of overflowing.
std::int64_t leading_integer(const char* text, int& i) {
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < INT64_MAX / 10 - 9) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

std::int32_t to_int32(std::int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Reads the token from i up to a blank or the end, as a leading integer; leaves i
// on the blank or the NUL.
std::int64_t read_count_token(const char* text, int& i) {
    const std::int64_t value = leading_integer(text, i);
    while (text[i] != '\0' && text[i] != ' ') ++i;
    return value;
}

int piece_code(char letter) {
    switch (letter) {
        case 'P': return PAWN;
        case 'N': return KNIGHT;
        case 'B': return BISHOP;
        case 'R': return ROOK;
        case 'Q': return QUEEN;
        case 'K': return KING;
        case 'p': return -PAWN;
        case 'n': return -KNIGHT;
        case 'b': return -BISHOP;
        case 'r': return -ROOK;
        case 'q': return -QUEEN;
        case 'k': return -KING;
        default: return EMPTY;
    }
}

void reset_position() {
    for (int s = 0; s < BOARD_SLOTS; ++s) board[s] = empty_record(s);
    board_status = 0;
    piece_count[WHITE] = piece_count[BLACK] = 0;
    ply = 0;
    hply = 0;
    ep_location = 0;
    first_move[0] = 0;
    side = WHITE;
    half_move_clock = 0;
    full_move_number = 0;
    game.castling = standard_castling();
}

// A piece that would land off the board, on a square already taken, or in a full
// list is left out: the text cannot describe a position the engine can hold.
void place_piece(int code, int cursor) {
    if (cursor < 0 || cursor >= BOARD_SLOTS || !on_board(cursor)) return;
    if (board[cursor]->type != EMPTY) return;
    const int colour = code > 0 ? WHITE : BLACK;
    if (piece_count[colour] >= MAX_PIECES) return;
    piece_rec& entry = pieces[colour][piece_count[colour]++];
    entry = {code, cursor};
    board[cursor] = &entry;
    if (code == KING || code == -KING) kings[colour] = cursor;
}

bool piece_on(int square, int code) { return board[square]->type == code; }

// A right stays only while its king and rook stand on their home squares, so that
// castling never moves a piece that is not there.
void drop_unsupported_castling() {
    if (!piece_on(4, KING) || !piece_on(7, ROOK)) board_status &= ~WHITE_KINGSIDE;
    if (!piece_on(4, KING) || !piece_on(0, ROOK)) board_status &= ~WHITE_QUEENSIDE;
    if (!piece_on(116, -KING) || !piece_on(119, -ROOK)) board_status &= ~BLACK_KINGSIDE;
    if (!piece_on(116, -KING) || !piece_on(112, -ROOK)) board_status &= ~BLACK_QUEENSIDE;
}

// An en-passant square is real only when an enemy pawn stands just beyond it and
// the square and the pawn's start square are empty: the pawn can just have made its
// double step over it.
void drop_impossible_en_passant() {
    if (ep_location == 0) return;
    const int forward = side == WHITE ? -16 : 16;  // from the square towards the pawn
    const int row = side == WHITE ? 5 : 2;
    const int pawn = side == WHITE ? -PAWN : PAWN;
    const bool real = (ep_location >> 4) == row && piece_on(ep_location, EMPTY) &&
                      piece_on(ep_location - forward, EMPTY) && piece_on(ep_location + forward, pawn);
    if (!real) ep_location = 0;
}

// A Chess960 castling field: KQkq name the outermost rook on that side of the king,
// a file letter the rook on that file of the king's first rank (upper case White's,
// lower case Black's), on whichever side of the king it stands. The rights are
// those the board supports, each with its path; a letter naming no rook of the
// colour beside a king on its first rank gives nothing.
struct chess960_rights {
    int rook_squares[4] = {-1, -1, -1, -1};
};

void read_chess960_letter(char letter, chess960_rights& rights) {
    const bool white = letter == 'K' || letter == 'Q' || (letter >= 'A' && letter <= 'H');
    const int colour = white ? WHITE : BLACK;
    const int rank_start = white ? 0 : 112;
    const int king = kings[colour];
    const int rook = white ? ROOK : -ROOK;
    if (piece_count[colour] == 0 || board[king]->type != (white ? KING : -KING) || (king & 0x70) != rank_start) return;
    int file = -1;
    if (letter == 'K' || letter == 'k') {
        for (int f = 7; f > (king & 7) && file < 0; --f)
            if (piece_on(rank_start + f, rook)) file = f;
    } else if (letter == 'Q' || letter == 'q') {
        for (int f = 0; f < (king & 7) && file < 0; ++f)
            if (piece_on(rank_start + f, rook)) file = f;
    } else {
        file = (white ? letter - 'A' : letter - 'a');
        if (!piece_on(rank_start + file, rook) || file == (king & 7)) file = -1;
    }
    if (file < 0) return;
    const int right = castling_index(colour, file > (king & 7) ? CASTLE_KINGSIDE : CASTLE_QUEENSIDE);
    rights.rook_squares[right] = rank_start + file;
}

bool is_chess960_letter(char c) { return (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h') || c == 'K' || c == 'Q' || c == 'k' || c == 'q'; }

// Reads the field from i, leaving i on the character after it.
void read_chess960_castling(const char* text, int& i) {
    chess960_rights rights;
    for (; is_chess960_letter(text[i]); ++i) read_chess960_letter(text[i], rights);
    board_status = 0;
    for (int right = 0; right < 4; ++right)
        if (rights.rook_squares[right] >= 0) board_status |= static_cast<std::uint8_t>(1 << right);
    game.castling = castling_layout_of(rights.rook_squares, kings);
}

}  // namespace

bool chess960 = false;

void readFEN(const char* text) {
    reset_position();
    int i = 0;

    int cursor = 112;  // a8
    for (; text[i] != '\0' && text[i] != ' '; ++i) {
        const char c = text[i];
        if (c == '/') {
            cursor -= 24;
        } else if (c >= '1' && c <= '8') {
            cursor += c - '0';
        } else if (const int code = piece_code(c); code != EMPTY) {
            place_piece(code, cursor);
            ++cursor;
        }
    }

    // Each field is read only if the text has not ended before it.
    auto read_fields = [&] {
        if (text[i] == '\0') return;
        ++i;  // the blank after the placement
        if (text[i] == '\0') return;
        if (text[i] == 'b') side = BLACK;
        ++i;
        if (text[i] == '\0') return;
        ++i;  // the blank after the side
        if (chess960) {
            read_chess960_castling(text, i);
        } else {
            if (text[i] == 'K') { board_status |= WHITE_KINGSIDE; ++i; }
            if (text[i] == 'Q') { board_status |= WHITE_QUEENSIDE; ++i; }
            if (text[i] == 'k') { board_status |= BLACK_KINGSIDE; ++i; }
            if (text[i] == 'q') { board_status |= BLACK_QUEENSIDE; ++i; }
        }
        if (text[i] == '-') ++i;
        if (text[i] == '\0') return;
        ++i;  // the separator after the castling field, whatever it is
        if (text[i] == '\0') return;
        if (text[i] == '-') {
            ++i;
        } else {
            const char file = text[i++];
            const char rank = text[i];
            if (rank != '\0') ++i;
            ep_location = convertAlgy(rank, file);
        }
    };
    read_fields();

    if (!chess960) drop_unsupported_castling();
    drop_impossible_en_passant();
    set_hash();
    forget_check_state();

    // Clocks and the EPD counts.
    if (text[i] == '\0') return;
    ++i;
    if (text[i] == '\0') return;
    half_move_clock = to_int32(read_count_token(text, i));
    if (text[i] == '\0') return;
    ++i;
    if (text[i] == '\0') return;
    full_move_number = to_int32(read_count_token(text, i));
    if (text[i] != ' ') return;
    ++i;
    for (auto& count : d) {
        while (text[i] != '\0' && text[i] != ' ') ++i;  // the label, unexamined
        if (text[i] == '\0') return;
        ++i;
        count = read_count_token(text, i);
        if (text[i] == '\0') return;
        ++i;
    }
}

bool fen_text_is_playable(const char* text) {
    int i = 0;
    int ranks = 1;
    int squares_in_rank = 0;
    int count[2] = {0, 0};
    int king_count[2] = {0, 0};
    for (; text[i] != '\0' && text[i] != ' '; ++i) {
        const char c = text[i];
        if (c == '/') {
            if (squares_in_rank != 8) return false;
            squares_in_rank = 0;
            ++ranks;
        } else if (c >= '1' && c <= '8') {
            squares_in_rank += c - '0';
        } else if (const int code = piece_code(c); code != EMPTY) {
            const int colour = code > 0 ? WHITE : BLACK;
            ++count[colour];
            if (code == KING || code == -KING) ++king_count[colour];
            const bool back_rank = ranks == 1 || ranks == 8;
            if ((code == PAWN || code == -PAWN) && back_rank) return false;
            ++squares_in_rank;
        }
        if (squares_in_rank > 8 || ranks > 8) return false;
    }
    if (ranks != 8 || squares_in_rank != 8) return false;
    if (king_count[WHITE] != 1 || king_count[BLACK] != 1) return false;
    if (count[WHITE] > MAX_PIECES || count[BLACK] > MAX_PIECES) return false;
    // The side to move must be given.
    return text[i] == ' ' && text[i + 1] != '\0' && text[i + 1] != ' ' && text[i + 1] != '\n' &&
           text[i + 1] != '\r' && text[i + 1] != '\t';
}

bool side_not_to_move_in_check() { return in_check(1 - side); }

bool read_playable_position(const char* text) {
    if (!fen_text_is_playable(text)) return false;
    position_snapshot previous;
    save_position(previous);
    readFEN(text);
    if (!side_not_to_move_in_check()) return true;
    restore_position(previous);
    return false;
}
