// The Strong style behind the interface every style offers (search/style.h).
#pragma once

#include "search/style.h"

namespace strong {

engine_style& strong_style();

}  // namespace strong
