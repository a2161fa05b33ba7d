/*
 * Keeps the list of styles on offer and a pointer to the one in play. The list holds pointers
 * only, so a registered style must outlive its use here. The Classic style is added on demand, and
 * only while the list is empty, so whatever registers first takes index 0 and becomes the default.
 */
#include "search/style.h"

#include <cctype>
#include <string>

#include "search/classic_style.h"

namespace {

constexpr int MAX_STYLES = 8;
engine_style* styles[MAX_STYLES] = {};
int registered = 0;
engine_style* in_play = nullptr;

std::string lower_case(const char* text) {
    std::string lower;
    for (const char* c = text; *c != '\0'; ++c)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return lower;
}

}  // namespace

void register_style(engine_style& style) {
    for (int i = 0; i < registered; ++i)
        if (styles[i] == &style) return;
    if (registered == MAX_STYLES) return;
    styles[registered++] = &style;
}

int style_count() {
    if (registered == 0) register_style(classic_style());
    return registered;
}

engine_style& style_at(int index) {
    // Called for its side effect: it fills an empty list, so index 0 is valid. Other indices are
    // the caller's to check.
    style_count();
    return *styles[index];
}

engine_style* find_style(const char* name) {
    const std::string wanted = lower_case(name);
    for (int i = 0; i < style_count(); ++i)
        if (lower_case(styles[i]->name()) == wanted) return styles[i];
    return nullptr;
}

engine_style& current_style() {
    if (in_play == nullptr) in_play = &style_at(0);
    return *in_play;
}

void set_current_style(engine_style& style) {
    register_style(style);
    in_play = &style;
}

bool is_default_style(const engine_style& style) { return &style == &style_at(0); }
