// UCI input, read on a thread of its own so that "stop", "quit" and "isready" reach
// the engine while it searches. The search itself stays on the main thread.
//
// Shared between the reader thread and the main thread, and only this:
//  - `pending` (the lines read and not yet taken) and `input_ended`, guarded by
//    `queue_mutex`; `line_arrived` is signalled whenever either changes;
//  - `input_waiting`: set whenever a line is added, the input ends or the loop takes
//    a line and leaves others queued; cleared only by a search that has looked at
//    every queued line and found none for itself. It is written only with
//    queue_mutex held; the search's poll reads it without the mutex and takes the
//    mutex only when it is set.
// The reader thread touches nothing else: it reads standard input and appends lines.
// The position, the search and all output belong to the main thread.
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>

#include "frontend/uci.h"

namespace {

std::mutex queue_mutex;
std::condition_variable line_arrived;
std::deque<input_line> pending;
bool input_ended = false;
std::atomic<bool> input_waiting{false};

std::thread reader;

// Under queue_mutex: whether anything is there to look at.
void update_waiting() { input_waiting.store(!pending.empty() || input_ended, std::memory_order_relaxed); }

// One line of standard input without its "\n" (or "\r\n"); false at the end of the
// input when nothing more was read.
bool read_line(input_line& line) {
    line.text.clear();
    line.too_long = false;
    char chunk[4096];
    bool read_any = false;
    while (std::fgets(chunk, sizeof chunk, stdin) != nullptr) {
        read_any = true;
        std::string piece(chunk);
        const bool ended = !piece.empty() && piece.back() == '\n';
        if (ended) piece.pop_back();
        if (line.text.size() + piece.size() > MAX_INPUT_LINE) line.too_long = true;
        else line.text += piece;
        if (ended) break;
    }
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    if (line.too_long) line.text.clear();
    return read_any;
}

void read_lines() {
    input_line line;
    while (read_line(line)) {
        const std::vector<std::string> words = words_of(line.text);
        const bool last = !words.empty() && words[0] == "quit";
        {
            std::lock_guard<std::mutex> lock(queue_mutex);
            pending.push_back(line);
            update_waiting();
        }
        line_arrived.notify_all();
        if (last) return;
    }
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        input_ended = true;
        update_waiting();
    }
    line_arrived.notify_all();
}

// Lines a search answers or drops without ending.
bool ignored_during_search(const std::string& word) {
    return word.empty() || word == "debug" || word == "register" || word == "ponderhit";
}

}  // namespace

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

void write_line(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

bool input_pending() { return input_waiting.load(std::memory_order_relaxed); }

void start_input_reader() {
    reader = std::thread(read_lines);
}

void join_input_reader() {
    if (reader.joinable()) reader.join();
}

bool take_input_line(input_line& line) {
    std::unique_lock<std::mutex> lock(queue_mutex);
    line_arrived.wait(lock, [] { return !pending.empty() || input_ended; });
    if (pending.empty()) return false;
    line = std::move(pending.front());
    pending.pop_front();
    update_waiting();
    return true;
}

bool search_input_ends_search(bool wait) {
    std::unique_lock<std::mutex> lock(queue_mutex);
    for (;;) {
        // The lines at the front that a search answers are answered (or dropped) in
        // order; behind the first line kept for the loop, "isready" waits its turn.
        bool at_front = true;
        for (auto line = pending.begin(); line != pending.end();) {
            const std::vector<std::string> words = words_of(line->text);
            const std::string word = line->too_long || words.empty() ? "" : words[0];
            if (word == "stop") {
                pending.erase(line);
                update_waiting();
                return true;
            }
            if (word == "quit") return true;
            if (at_front && !line->too_long && (word == "isready" || ignored_during_search(word))) {
                if (word == "isready") write_line("readyok");
                line = pending.erase(line);
                continue;
            }
            at_front = false;
            ++line;
        }
        if (input_ended) return true;
        // Only lines for the loop are left: nothing waits for this search any more.
        input_waiting.store(false, std::memory_order_relaxed);
        if (!wait) return false;
        line_arrived.wait(lock);
    }
}
