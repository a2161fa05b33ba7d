#include "search/search.h"

move_rec move_to_play() {
    if (!no_move(pv[0][0])) return pv[0][0];
    // Nothing was recorded at the root: the search was cut off inside its first root
    // move (a crowded capture search can outlast a whole small budget) or never ran.
    // The first legal move in the order the search tries them is still a move.
    ply = 0;
    generate_moves();
    drop_excluded_root_moves();
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        sort(i);
        if (make_move(move_list[i])) {
            take_back();
            return move_list[i];
        }
    }
    return move_rec{};
}
