// "edit": the version-1 way of setting up a position, square by square, in a block
// of lines that ends with ".". The block builds a board of its own; the game
// position changes only at the ".", when that board is taken as "setboard" takes a
// position.
#include <cctype>
#include <cstring>
#include <string>

#include "frontend/xboard/xboard.h"
#include "moves/moves.h"

namespace {

bool block_open = false;

// The board being set up, by 64-square number (a1 = 0, h8 = 63): the FEN letter of
// the piece standing there, upper case for White, or '\0' for an empty square.
char setup_board[64];

// The colour that piece lines place: White at the start of every block, changed by
// each "c".
int placing_colour = WHITE;

// The side to move when the block opened; the set-up position keeps it.
int side_at_edit = WHITE;

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The 64-square number of a square text such as "e2", or -1.
int square_of(const char* text) {
    if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return -1;
    return (text[1] - '1') * 8 + (text[0] - 'a');
}

// The FEN letter that a piece line's letter places for the colour being placed, or
// '\0' when the letter names no piece. Either case names the same piece.
char placed_letter(char letter) {
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper != 'P' && upper != 'N' && upper != 'B' && upper != 'R' && upper != 'Q' && upper != 'K') return '\0';
    return placing_colour == WHITE ? upper : static_cast<char>(upper - 'A' + 'a');
}

void close_block() {
    block_open = false;
    // The side to move from before the block, all four castling rights (the reader
    // keeps those whose king and rook stand on their original squares), no
    // en-passant square.
    const std::string fen = fen_placement(setup_board) + (side_at_edit == BLACK ? " b" : " w") + " KQkq - 0 1";
    set_position(fen.c_str());
}

}  // namespace

// The set-up starts from the game position, so that a block of a few "x" and piece
// lines edits it; a GUI's block usually begins with "#" and builds it afresh.
void edit_command() {
    board_letters(setup_board);
    placing_colour = WHITE;
    side_at_edit = side;
    block_open = true;
}

bool edit_block_open() { return block_open; }

// A set-up line is read without the white space around it, so that a trailing
// blank or a CR before the newline does not spoil it; what remains must be exactly
// "#", "c", ".", a piece letter and a square ("Pe2", "ke8") or "x" and a square
// ("xa1"). Anything else, "Pe9", "Pe2 Pe4", "quit" or "edit" among it, is ignored
// and the block stays open. A NUL ends the line, as it ends a command word.
void edit_line(const char* line) {
    while (is_blank(*line)) ++line;
    std::size_t length = std::strlen(line);
    while (length > 0 && is_blank(line[length - 1])) --length;

    if (length == 1) {
        if (line[0] == '.') close_block();
        else if (line[0] == '#') std::memset(setup_board, 0, sizeof setup_board);
        else if (line[0] == 'c') placing_colour = 1 - placing_colour;
        return;
    }
    if (length != 3) return;
    const int square = square_of(line + 1);
    if (square < 0) return;
    if (line[0] == 'x') {
        setup_board[square] = '\0';
        return;
    }
    if (const char letter = placed_letter(line[0]); letter != '\0') setup_board[square] = letter;
}
