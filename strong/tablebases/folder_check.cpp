// Whether a folder's tables are fit to load. Fathom trusts its files: a truncated
// one it reports on standard output, and on one damaged inside it fails an assertion
// and ends the program, or reads outside its data. So every table file is looked at
// here first (its name, its size, its header), and then the folder is loaded and
// every table probed in a child process: whatever the library does to the child, this
// process learns which table it was probing and never loads the folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "strong/tablebases/tablebases.h"

namespace strong::tablebases {

namespace {

namespace fs = std::filesystem;

// The first bytes of every win/draw/loss and distance-to-zero file.
constexpr std::array<unsigned char, 4> WDL_MAGIC = {0x71, 0xE8, 0x23, 0x5D};
constexpr std::array<unsigned char, 4> DTZ_MAGIC = {0xD7, 0x66, 0x0C, 0xA5};
// Every table file is a whole number of 64-byte blocks and a 16-byte trailer.
constexpr std::uintmax_t BLOCK_BYTES = 64;
constexpr std::uintmax_t TRAILER_BYTES = 16;

// The child's whole trial may take this long before it counts as failed (a library
// lost in a damaged file's data would run for ever).
constexpr unsigned TRIAL_SECONDS = 30;
// Positions probed per table: enough to read every table's header and several of its
// blocks, few enough to take milliseconds.
constexpr int TRIAL_POSITIONS = 32;

// "KRPvKR": a king, then queens, rooks, bishops, knights and pawns, for each side;
// the side with the king first in the name is White.
bool is_table_name(const std::string& name) {
    const std::size_t versus = name.find('v');
    if (versus == std::string::npos || name.size() - 1 > static_cast<std::size_t>(MAX_TABLE_PIECES)) return false;
    const std::string sides[2] = {name.substr(0, versus), name.substr(versus + 1)};
    for (const std::string& pieces : sides) {
        if (pieces.empty() || pieces[0] != 'K') return false;
        if (pieces.find_first_not_of("QRBNP", 1) != std::string::npos) return false;
    }
    return true;
}

// Why the file is no table file the library can read, or "" when it looks like one.
std::string file_fault(const fs::path& file, bool win_draw_loss) {
    std::error_code error;
    const std::uintmax_t bytes = fs::file_size(file, error);
    if (error) return "cannot be read";
    if (bytes < BLOCK_BYTES + TRAILER_BYTES || bytes % BLOCK_BYTES != TRAILER_BYTES) return "is cut short";
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 4> magic{};
    if (!in.read(reinterpret_cast<char*>(magic.data()), magic.size())) return "cannot be read";
    if (magic != (win_draw_loss ? WDL_MAGIC : DTZ_MAGIC)) return "has no table header";
    return "";
}

// In the child: loads the folder, probes every table, names each on `report` before
// probing it, and ends with 0 when the library came through.
[[noreturn]] void trial_in_child(const std::string& folder, const std::set<std::string>& names, int report) {
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0) {
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
    }
    alarm(TRIAL_SECONDS);
    load_into_fathom(folder);
    for (const std::string& name : names) {
        const std::string line = name + "\n";
        if (write(report, line.data(), line.size()) < 0) _exit(2);
        probe_material(name, TRIAL_POSITIONS, true);
    }
    _exit(0);
}

// The table the library failed on in the folder, or "" when it came through.
std::string library_fault(const std::string& folder, const std::set<std::string>& names) {
    int report[2];
    if (pipe(report) != 0) return "";
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return "";
    }
    if (child == 0) {
        close(report[0]);
        trial_in_child(folder, names, report[1]);
    }
    close(report[1]);
    std::string said;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(report[0], buffer, sizeof buffer);
        if (got > 0) said.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    // The last table named is the one being probed.
    if (!said.empty() && said.back() == '\n') said.pop_back();
    const std::size_t line = said.rfind('\n');
    const std::string last = line == std::string::npos ? said : said.substr(line + 1);
    return last.empty() ? "the tables" : last;
}

}  // namespace

folder_check check_folder(const std::string& folder) {
    folder_check check;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return check;
    check.exists = true;
    std::set<std::string> names;
    fs::directory_iterator entry(folder, error);
    if (error) {
        check.damaged = folder + " cannot be read";
        return check;
    }
    for (; entry != fs::directory_iterator(); entry.increment(error)) {
        if (error) break;
        const fs::path file = entry->path();
        const std::string extension = file.extension().string();
        const bool win_draw_loss = extension == ".rtbw";
        if ((!win_draw_loss && extension != ".rtbz") || !is_table_name(file.stem().string())) continue;
        const std::string fault = file_fault(file, win_draw_loss);
        if (!fault.empty()) {
            check.damaged = file.filename().string() + " " + fault;
            return check;
        }
        ++check.table_files;
        names.insert(file.stem().string());
    }
    check.tables.assign(names.begin(), names.end());
    if (check.table_files == 0) return check;
    const std::string failed = library_fault(folder, names);
    if (!failed.empty()) check.damaged = failed + " makes the probing library fail";
    return check;
}

}  // namespace strong::tablebases
