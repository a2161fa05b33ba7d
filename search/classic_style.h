// The Classic style: the material-only engine of search/, its globals set from each
// request by its own adapter (search/classic_style.cpp).
#pragma once

#include "search/style.h"

engine_style& classic_style();
