// A count of the table's false hits, for a build made to measure them
// (-DROOKERY_TABLE_AUDIT=ON): every store also files the position's 32-bit hash,
// castling rights and en-passant square, a second identity drawn independently of
// the 64-bit key, under the key in an audit array; every hit whose key is still
// filed there is checked against it. The counts are printed at exit. In every other
// build the calls are empty.
#pragma once

#include <cstdint>

#include "position/position.h"

namespace strong {

#ifdef ROOKERY_TABLE_AUDIT
void audit_store(const position& pos);
void audit_hit(const position& pos);
#else
inline void audit_store(const position&) {}
inline void audit_hit(const position&) {}
#endif

}  // namespace strong
