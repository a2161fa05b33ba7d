/*
 * Puts both styles into the registry that front ends consult.
 */
#include "styles/styles.h"

#include "search/classic_style.h"
#include "strong/strong_style.h"

void register_styles() {
    register_style(classic_style());
    register_style(strong::strong_style());
}
