// The styles the program offers: the one place that knows them all, so that the
// front ends need know none (search/style.h).
#pragma once

// Registers the Classic style, the default, and the Strong style, in that order.
void register_styles();
