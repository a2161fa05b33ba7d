// The real rookery binary (or an opponent engine) driven line by line, as a GUI
// drives it: commands sent one at a time while its answers are read back with
// timeouts, so that what happens while the engine searches (stop, isready, quit)
// and how long it takes can be tested.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <sys/types.h>

class engine_session {
public:
    explicit engine_session(const std::vector<std::string>& arguments = {});
    // Any other program, found on PATH when it names no directory (an opponent
    // engine spoken to over its protocol).
    engine_session(const std::string& program, const std::vector<std::string>& arguments);
    ~engine_session();
    engine_session(const engine_session&) = delete;
    engine_session& operator=(const engine_session&) = delete;

    // Writes the line and its newline to the engine's input.
    void send(const std::string& line);
    // Ends the engine's input, as a GUI that goes away does.
    void close_input();

    // The next line the engine writes, or nothing when none comes within the time.
    std::optional<std::string> read_line(double timeout_seconds);
    // Reads lines until one satisfies `wanted` and returns it; nothing when none does
    // within the time (or the engine's output ends).
    std::optional<std::string> read_until(const std::function<bool(const std::string&)>& wanted,
                                          double timeout_seconds);
    // The same for the first line that begins with `prefix`.
    std::optional<std::string> read_until_prefix(const std::string& prefix, double timeout_seconds);

    // Waits for the engine to exit and returns its exit status; -1 when it has not
    // exited within the time (it is then killed) or did not exit normally.
    int wait_exit(double timeout_seconds);

    // Every line read so far, in order (after wait_exit, every line written).
    const std::vector<std::string>& lines() const { return lines_; }
    // What the engine wrote to standard error (complete once it has exited).
    std::string error_output() const;
    // The engine's process id, while it runs (for reading its memory use).
    pid_t process_id() const { return child_; }

private:
    // Appends what the engine has written, waiting at most this long for it.
    void read_available(int timeout_milliseconds);

    pid_t child_ = -1;
    int to_engine_ = -1;
    int from_engine_ = -1;
    std::string error_file_;
    std::string buffer_;
    bool output_ended_ = false;
    bool exited_ = false;
    int exit_status_ = -1;
    std::vector<std::string> lines_;
};

// Seconds on a steady clock, for timing answers.
double seconds_now();
