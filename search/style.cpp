/*
 * Keeps the search style in use and converts styles to names and back, ignoring case.
 */
#include <cctype>

#include "search/search.h"

search_style style = search_style::classic;

const char* style_name(search_style chosen) { return chosen == search_style::strong ? "Strong" : "Classic"; }

bool style_from_name(const std::string& name, search_style& chosen) {
    std::string lower;
    // tolower is undefined for a negative char, hence the cast to unsigned.
    for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "classic") chosen = search_style::classic;
    else if (lower == "strong") chosen = search_style::strong;
    else return false;
    return true;
}
