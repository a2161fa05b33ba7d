// The input of the UCI and protocol-2 loops, read on a thread of its own so that the
// lines a search must see at once ("stop", "isready", "?", "quit", ...) reach the
// engine while it searches. The search itself stays on the main thread.
//
// Shared between the reader thread and the main thread, and only this:
//  - `pending` (the lines read and not yet moved to the main thread) and
//    `input_ended`, guarded by `queue_mutex`; `line_arrived` is signalled whenever
//    either changes;
//  - `input_waiting`: whether `pending` holds a line or the input has ended. It is
//    written only with queue_mutex held; the search's poll reads it without the
//    mutex and takes the mutex only when it is set.
// The reader thread touches nothing else: it reads standard input and appends lines.
//
// The main thread's own, in the input's order: `held` (lines the running search has
// examined and kept for the loop), then `unexamined` (lines moved off `pending` that
// it has not examined yet), then `pending`. A search takes each line off the front of
// `unexamined` once, so that a poll costs nothing for lines it has already seen.
// The position, the search and all output belong to the main thread.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <sstream>

#include <pthread.h>

#include "frontend/common/input.h"

namespace {

std::mutex queue_mutex;
std::condition_variable line_arrived;
std::deque<input_line> pending;
bool input_ended = false;
std::atomic<bool> input_waiting{false};

std::deque<input_line> held;
std::deque<input_line> unexamined;

// The reader reads a line at a time into a string: a small stack does, which the
// system gives even under a tight limit of memory where a default one (megabytes of
// address space) would be refused.
constexpr std::size_t READER_STACK_BYTES = std::size_t{1} << 20;
pthread_t reader;
bool reader_started = false;

// Under queue_mutex: whether anything is there to move to the main thread.
void update_waiting() { input_waiting.store(!pending.empty() || input_ended, std::memory_order_relaxed); }

// One line of standard input without its "\n" (or "\r\n"); false at the end of the
// input when nothing more was read. A NUL byte counts as a blank, so that it can
// neither end a word early nor join two lines.
bool read_line(input_line& line) {
    line.text.clear();
    line.too_long = false;
    bool read_any = false;
    flockfile(stdin);
    for (int c = getc_unlocked(stdin); c != EOF; c = getc_unlocked(stdin)) {
        read_any = true;
        if (c == '\n') break;
        if (line.text.size() < MAX_INPUT_LINE) line.text += c == '\0' ? ' ' : static_cast<char>(c);
        else line.too_long = true;
    }
    funlockfile(stdin);
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    if (line.too_long) line.text.clear();
    return read_any;
}

void* read_lines(void*) {
    input_line line;
    while (read_line(line)) {
        const bool last = first_word(line.text) == "quit";
        {
            std::lock_guard<std::mutex> lock(queue_mutex);
            pending.push_back(line);
            update_waiting();
        }
        line_arrived.notify_all();
        if (last) return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        input_ended = true;
        update_waiting();
    }
    line_arrived.notify_all();
    return nullptr;
}

}  // namespace

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

std::string first_word(const std::string& text) {
    const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !is_blank(text[end])) ++end;
    return text.substr(start, end - start);
}

std::optional<std::int64_t> parse_number(const std::string& text) {
    constexpr std::int64_t cap = std::int64_t{1} << 50;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = std::min(cap, value * 10 + (text[i] - '0'));
    }
    return negative ? -value : value;
}

std::string shown(const std::string& text, std::size_t length) {
    std::string result = text.substr(0, length);
    for (char& c : result)
        if (c < ' ' || c > '~') c = '?';
    return text.size() > length ? result + "..." : result;
}

void write_line(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

bool input_pending() { return input_waiting.load(std::memory_order_relaxed) || !unexamined.empty(); }

void start_input_reader() {
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error == 0) {
        error = pthread_attr_setstacksize(&attributes, READER_STACK_BYTES);
        if (error == 0) error = pthread_create(&reader, &attributes, read_lines, nullptr);
        pthread_attr_destroy(&attributes);
    }
    if (error != 0) {
        // Without it no "stop" or "quit" could reach a search: the engine leaves at
        // once, saying why, rather than play on deaf.
        std::fprintf(stderr, "rookery: no thread to read the input with (%s): too little memory under the system's limits\n",
                     std::strerror(error));
        std::exit(1);
    }
    reader_started = true;
}

void join_input_reader() {
    if (reader_started) pthread_join(reader, nullptr);
    reader_started = false;
}

bool take_input_line(input_line& line) {
    for (std::deque<input_line>* taken : {&held, &unexamined}) {
        if (!taken->empty()) {
            line = std::move(taken->front());
            taken->pop_front();
            return true;
        }
    }
    std::unique_lock<std::mutex> lock(queue_mutex);
    line_arrived.wait(lock, [] { return !pending.empty() || input_ended; });
    if (pending.empty()) return false;
    line = std::move(pending.front());
    pending.pop_front();
    update_waiting();
    return true;
}

void begin_search_input() {
    unexamined.insert(unexamined.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
    held.clear();
}

search_news examine_search_input(line_judge judge, bool wait) {
    for (;;) {
        bool ended = false;
        {
            std::lock_guard<std::mutex> lock(queue_mutex);
            for (input_line& line : pending) unexamined.push_back(std::move(line));
            pending.clear();
            ended = input_ended;
            update_waiting();
        }
        while (!unexamined.empty()) {
            input_line line = std::move(unexamined.front());
            unexamined.pop_front();
            switch (judge(line)) {
                case line_use::later:
                    held.push_back(std::move(line));
                    break;
                case line_use::dropped:
                    break;
                case line_use::ends_search:
                    return search_news::ends;
                case line_use::ends_search_kept:
                    held.push_back(std::move(line));
                    return search_news::ends;
                case line_use::event:
                    return search_news::event;
            }
        }
        if (ended) return search_news::ends;
        if (!wait) return search_news::none;
        std::unique_lock<std::mutex> lock(queue_mutex);
        line_arrived.wait(lock, [] { return !pending.empty() || input_ended; });
    }
}
