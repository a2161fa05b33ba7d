// Notation and text displays: squares, pieces and moves as text, the board
// diagram, the principal variation, the move list and the history.
#pragma once

#include <cstdint>

#include "moves/moves.h"

// Square text, e.g. "e4", into a 3-character buffer. The square must be on the board.
void convertLocation(int square, char* out);

// The square of a rank character and a file character, in this order. Anything
// outside '2'..'8' means rank 1 and anything outside 'b'..'h' the a-file.
int convertAlgy(char rank_char, char file_char);

// Piece letter into a 2-character buffer: upper case for White, lower case for
// Black; nothing is written for a code that is no piece.
void convertPiece(int code, char* out);

// The same letter in lower case for either colour.
void convertPiece2(int code, char* out);

// Coordinate notation of a move ("e2e4", "e7e8q") into a buffer of at least 6
// characters; the promotion letter lower case when `lower_case_promotion`, else in
// the case of the mover's colour.
void move_text(const move_rec& move, bool lower_case_promotion, char* out);

void showBoard();
void showPieces();
void showFullBoard();

void showPV();
// The same for any line of `length` moves.
void showLine(const move_rec* moves, int length);
void showHistory();
void showGenMoves();
