// The tables in use: the folders of the path that passed their check, loaded into
// Fathom together, and the options that rule the probes.
#include <algorithm>

#include "strong/tablebases/tablebases.h"

namespace strong::tablebases {

tablebase_set tables;

namespace {

// A folder's name as the user is shown it: at most this many characters, anything
// but printable ASCII as '?'.
constexpr std::size_t SHOWN_NAME_LENGTH = 120;

std::string shown_name(const std::string& folder) {
    std::string shown = folder.substr(0, SHOWN_NAME_LENGTH);
    for (char& c : shown)
        if (c < ' ' || c > '~') c = '?';
    return folder.size() > SHOWN_NAME_LENGTH ? shown + "..." : shown;
}

// The folders of a path: its ':'-separated parts, the empty ones left out.
std::vector<std::string> folders_of(const std::string& path) {
    std::vector<std::string> folders;
    if (path == "<empty>") return folders;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) folders.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

}  // namespace

std::vector<std::string> tablebase_set::set_path(const std::string& path) {
    std::vector<std::string> said;
    path_ = path;
    largest_ = 0;
    table_count_ = 0;
    const std::vector<std::string> folders = folders_of(path);
    if (!built_with_tables()) {
        if (!folders.empty()) said.push_back("Syzygy: this build has no tablebases (it was built without Fathom)");
        return said;
    }
    std::string usable;
    int files = 0;
    std::vector<std::string> names;
    for (const std::string& folder : folders) {
        const folder_check check = check_folder(folder);
        if (!check.exists) {
            said.push_back("Syzygy: no folder " + shown_name(folder));
        } else if (!check.damaged.empty()) {
            said.push_back("Syzygy: " + shown_name(check.damaged) + ": the tables of " + shown_name(folder) +
                           " are left out");
        } else if (check.table_files == 0) {
            said.push_back("Syzygy: no tables in " + shown_name(folder));
        } else {
            usable += (usable.empty() ? "" : ":") + folder;
            files += check.table_files;
            names.insert(names.end(), check.tables.begin(), check.tables.end());
        }
    }
    largest_ = load_into_fathom(usable);
    // Every table is loaded now, on this thread: the searches' threads only read them.
    if (largest_ > 0)
        for (const std::string& name : names) probe_material(name, 1, false);
    table_count_ = largest_ > 0 ? files : 0;
    if (largest_ > 0)
        said.push_back("Syzygy: " + std::to_string(table_count_) + " table files of up to " +
                       std::to_string(largest_) + " pieces in use");
    else if (!folders.empty())
        said.push_back("Syzygy: no tables in use; the engine plays on without them");
    return said;
}

void tablebase_set::set_probe_depth(int depth) { probe_depth_ = std::clamp(depth, MIN_PROBE_DEPTH, MAX_PROBE_DEPTH); }

}  // namespace strong::tablebases
