// The endgame-table options both protocols offer: the folders of the Syzygy tables
// (UCI's SyzygyPath, protocol 2's option of that name and "egtpath syzygy"), the
// least depth the search probes them at and whether the fifty-move rule counts. The
// Strong style alone uses the tables.
#pragma once

#include <string>
#include <vector>

// Loads the tables of the path's folders (separated by ':'); what the user is to be
// told, a line each: the folders left out and why, the tables now in use, and, while
// the Classic style plays, that it plays without them.
std::vector<std::string> set_tablebase_path(const std::string& path);
// The path set last ("" for none).
const std::string& tablebase_path();

// SyzygyProbeDepth: the least depth left at which the search probes the tables.
constexpr int MIN_TABLEBASE_PROBE_DEPTH = 1;
constexpr int MAX_TABLEBASE_PROBE_DEPTH = 100;
constexpr int DEFAULT_TABLEBASE_PROBE_DEPTH = 1;
int tablebase_probe_depth();
void set_tablebase_probe_depth(int depth);
bool tablebase_fifty_move_rule();
void set_tablebase_fifty_move_rule(bool on);
