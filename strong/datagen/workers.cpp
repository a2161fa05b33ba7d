// The run: worker processes play the games (the Strong search keeps its state in
// process globals, so games run side by side in processes of their own, each a copy
// of this one), worker k of N the games numbered k, k + N, k + 2N, ..., and send each
// finished game over a pipe; the parent alone writes the file, the games in number
// order (those that finish early wait), whole games only, flushed after each.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstring>
#include <map>

#include "strong/datagen/datagen.h"

namespace datagen {

namespace {

// A game on the pipe: its number (8 bytes), its result (1), its record count (4),
// then the records.
constexpr std::size_t MESSAGE_HEAD_BYTES = 13;
constexpr std::int64_t PROGRESS_INTERVAL_MS = 5000;

volatile sig_atomic_t interrupted = 0;
void note_interrupt(int) { interrupted = 1; }

bool write_all(int fd, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

void send_game(int fd, const game_record& played) {
    std::vector<unsigned char> message(MESSAGE_HEAD_BYTES + played.positions.size() * RECORD_BYTES);
    const std::uint64_t number = played.number;
    const std::uint32_t count = static_cast<std::uint32_t>(played.positions.size());
    for (int i = 0; i < 8; ++i) message[i] = static_cast<unsigned char>((number >> (8 * i)) & 0xff);
    message[8] = played.result;
    for (int i = 0; i < 4; ++i) message[9 + i] = static_cast<unsigned char>((count >> (8 * i)) & 0xff);
    for (std::size_t k = 0; k < played.positions.size(); ++k)
        std::memcpy(&message[MESSAGE_HEAD_BYTES + k * RECORD_BYTES], played.positions[k].bytes, RECORD_BYTES);
    if (!write_all(fd, message.data(), message.size())) _exit(1);
}

// A worker's life: its games, until the run's last or until it is killed.
[[noreturn]] void work(const settings& chosen, const std::vector<std::string>& book_fens, int index, int fd) {
    if (!prepare_player(chosen, book_fens)) _exit(1);
    for (std::uint64_t number = static_cast<std::uint64_t>(index); chosen.games == 0 || number < chosen.games;
         number += static_cast<std::uint64_t>(chosen.workers))
        send_game(fd, play_game(chosen, book_fens, number));
    _exit(0);
}

struct worker {
    pid_t pid = -1;
    int fd = -1;
    std::vector<unsigned char> pending;  // bytes read that make no whole game yet
};

// What the parent has written, and what it holds back.
struct collector {
    std::FILE* output = nullptr;
    std::uint64_t next_game = 0;
    std::map<std::uint64_t, game_record> waiting;
    std::uint64_t positions = 0;
    std::uint64_t results[3] = {0, 0, 0};
    bool write_failed = false;

    // Writes the games that are next in order, until the run's limits.
    void write_ready(const settings& chosen) {
        for (auto found = waiting.find(next_game); found != waiting.end() && !limits_reached(chosen);
             found = waiting.find(next_game)) {
            const game_record& played = found->second;
            for (const record& kept : played.positions)
                if (std::fwrite(kept.bytes, 1, RECORD_BYTES, output) != RECORD_BYTES) write_failed = true;
            if (std::fflush(output) != 0) write_failed = true;
            positions += played.positions.size();
            ++results[played.result <= 2 ? played.result : DRAWN];
            waiting.erase(found);
            ++next_game;
        }
    }

    bool limits_reached(const settings& chosen) const {
        return (chosen.games != 0 && next_game >= chosen.games) ||
               (chosen.positions != 0 && positions >= chosen.positions);
    }
};

// The whole games in a worker's pending bytes, moved to the collector.
void take_games(worker& from, collector& into) {
    std::size_t at = 0;
    while (from.pending.size() - at >= MESSAGE_HEAD_BYTES) {
        const unsigned char* head = &from.pending[at];
        std::uint64_t number = 0;
        for (int i = 7; i >= 0; --i) number = (number << 8) | head[i];
        std::uint32_t count = 0;
        for (int i = 3; i >= 0; --i) count = (count << 8) | head[9 + i];
        const std::size_t size = MESSAGE_HEAD_BYTES + std::size_t{count} * RECORD_BYTES;
        if (from.pending.size() - at < size) break;
        game_record played;
        played.number = number;
        played.result = head[8];
        played.positions.resize(count);
        for (std::uint32_t k = 0; k < count; ++k)
            std::memcpy(played.positions[k].bytes, head + MESSAGE_HEAD_BYTES + std::size_t{k} * RECORD_BYTES,
                        RECORD_BYTES);
        into.waiting[number] = std::move(played);
        at += size;
    }
    from.pending.erase(from.pending.begin(), from.pending.begin() + static_cast<std::ptrdiff_t>(at));
}

// Reads what the worker has sent; false at the end of its pipe.
bool read_worker(worker& from) {
    unsigned char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(from.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        from.pending.insert(from.pending.end(), buffer, buffer + got);
        return true;
    }
}

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void print_progress(const collector& written, std::int64_t started_ms) {
    const double seconds = static_cast<double>(now_ms() - started_ms) / 1000.0;
    const std::uint64_t games = written.results[0] + written.results[1] + written.results[2];
    const auto share = [&](int result) {
        return games == 0 ? 0 : static_cast<int>((written.results[result] * 100 + games / 2) / games);
    };
    std::fprintf(stderr, "positions %" PRIu64 "  %.0f/s  games %" PRIu64 "  W %d%% D %d%% B %d%%\n",
                 written.positions, seconds > 0 ? static_cast<double>(written.positions) / seconds : 0.0, games,
                 share(WHITE_WON), share(DRAWN), share(BLACK_WON));
}

}  // namespace

int run(const settings& chosen, const std::vector<std::string>& book_fens, std::FILE* output) {
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    // Writes to the file go on through an interrupt; the wait for the workers (poll)
    // returns from it.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::vector<worker> workers(static_cast<std::size_t>(chosen.workers));
    std::fflush(nullptr);
    for (int index = 0; index < chosen.workers; ++index) {
        int ends[2];
        if (pipe(ends) != 0) {
            std::perror("rookery-datagen: pipe");
            return 1;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("rookery-datagen: fork");
            return 1;
        }
        if (pid == 0) {
            // The parent alone answers an interrupt (a terminal sends it to every
            // process of the group), and a worker ends with its parent.
            signal(SIGINT, SIG_IGN);
            signal(SIGTERM, SIG_DFL);
            signal(SIGPIPE, SIG_DFL);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() == 1) _exit(1);
            close(ends[0]);
            for (int earlier = 0; earlier < index; ++earlier) close(workers[static_cast<std::size_t>(earlier)].fd);
            work(chosen, book_fens, index, ends[1]);
        }
        close(ends[1]);
        workers[static_cast<std::size_t>(index)].pid = pid;
        workers[static_cast<std::size_t>(index)].fd = ends[0];
    }

    collector written;
    written.output = output;
    const std::int64_t started_ms = now_ms();
    std::int64_t next_progress = started_ms + PROGRESS_INTERVAL_MS;
    bool failed = false;
    int open = chosen.workers;
    while (open > 0 && !interrupted && !written.limits_reached(chosen)) {
        std::vector<pollfd> watched;
        std::vector<std::size_t> owners;
        for (std::size_t k = 0; k < workers.size(); ++k) {
            if (workers[k].fd < 0) continue;
            watched.push_back({workers[k].fd, POLLIN, 0});
            owners.push_back(k);
        }
        const std::int64_t wait = std::max<std::int64_t>(0, next_progress - now_ms());
        const int ready = poll(watched.data(), watched.size(), static_cast<int>(wait));
        if (ready < 0 && errno != EINTR) {
            std::perror("rookery-datagen: poll");
            failed = true;
            break;
        }
        for (std::size_t i = 0; ready > 0 && i < watched.size(); ++i) {
            if (watched[i].revents == 0) continue;
            worker& from = workers[owners[i]];
            if (read_worker(from)) {
                take_games(from, written);
                continue;
            }
            close(from.fd);
            from.fd = -1;
            --open;
            int status = 0;
            waitpid(from.pid, &status, 0);
            from.pid = -1;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !from.pending.empty()) {
                std::fprintf(stderr, "rookery-datagen: worker %zu failed\n", owners[i]);
                failed = true;
            }
        }
        written.write_ready(chosen);
        if (written.write_failed) {
            std::perror("rookery-datagen: writing the output");
            failed = true;
        }
        if (failed) break;
        if (now_ms() >= next_progress) {
            print_progress(written, started_ms);
            next_progress += PROGRESS_INTERVAL_MS;
        }
    }

    // The workers still at work stop; the games they had sent whole are kept, and
    // those that come next in order written.
    for (worker& each : workers) {
        if (each.pid > 0) kill(each.pid, SIGKILL);
    }
    for (worker& each : workers) {
        if (each.fd >= 0) {
            while (read_worker(each)) take_games(each, written);
            take_games(each, written);
            close(each.fd);
        }
        if (each.pid > 0) waitpid(each.pid, nullptr, 0);
    }
    written.write_ready(chosen);
    if (chosen.games != 0 && !interrupted && !failed && written.next_game < chosen.games) {
        std::fprintf(stderr, "rookery-datagen: the workers ended before game %" PRIu64 "\n", written.next_game);
        failed = true;
    }
    print_progress(written, started_ms);
    if (written.write_failed) failed = true;
    return failed ? 1 : 0;
}

}  // namespace datagen
