#include "eval/eval.h"
#include "position/data.h"

// Only the codes of a list's own colour count: a stray code in a list adds nothing.
int evaluate() {
    int balance = 0;
    for (int i = 0; i < piece_count[WHITE]; ++i) {
        const int code = pieces[WHITE][i].type;
        if (code > 0 && code < 8) balance += piece_values[code];
    }
    for (int i = 0; i < piece_count[BLACK]; ++i) {
        const int code = pieces[BLACK][i].type;
        if (code < 0 && code > -8) balance -= piece_values[-code];
    }
    return balance * (1 - 2 * side);
}
