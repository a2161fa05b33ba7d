#include <array>

#include "eval/eval.h"
#include "position/data.h"

namespace {

// What an entry of each colour's list adds to White's balance, by code + 7. Only
// the codes of the list's own colour count: a stray code in a list adds nothing.
struct list_values {
    std::array<int, 15> white{};
    std::array<int, 15> black{};
};
constexpr list_values make_list_values() {
    list_values values;
    for (int code = 1; code < 8; ++code) {
        values.white[7 + code] = piece_values[code];
        values.black[7 - code] = -piece_values[code];
    }
    return values;
}
constexpr list_values list_value = make_list_values();

inline int value_in(const std::array<int, 15>& values, int code) {
    const unsigned index = static_cast<unsigned>(code) + 7u;
    return index < values.size() ? values[index] : 0;
}

}  // namespace

int evaluate() {
    int balance = 0;
    for (int i = 0; i < piece_count[WHITE]; ++i)
        balance += value_in(list_value.white, pieces[WHITE][i].type);
    for (int i = 0; i < piece_count[BLACK]; ++i)
        balance += value_in(list_value.black, pieces[BLACK][i].type);
    return balance * (1 - 2 * side);
}
