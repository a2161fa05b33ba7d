/*
 * Runs a program as a child process, with its standard input and output on pipes and its standard
 * error in a temporary file. Output passes from the pipe through read_available into buffer_,
 * where read_line cuts it into lines and records each in lines_. The other reading methods are
 * built on these two. wait_exit reaps the child once and keeps the status for later calls.
 */
#include "support/engine_session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ROOKERY_BINARY
#error "ROOKERY_BINARY must name the engine binary under test"
#endif

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

engine_session::engine_session(const std::vector<std::string>& arguments) : engine_session(ROOKERY_BINARY, arguments) {}

engine_session::engine_session(const std::string& program, const std::vector<std::string>& arguments) {
    char error_template[] = "/tmp/rookery_session_stderr_XXXXXX";
    const int error_fd = mkstemp(error_template);
    // mkstemp has replaced the X's in the array by now, so this is the real name, which
    // error_output reads and the destructor unlinks.
    error_file_ = error_template;
    int in_pipe[2], out_pipe[2];
    // Close-on-exec, so that no other engine started meanwhile holds this one's
    // input open.
    if (error_fd < 0 || pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) return;
    // Writing to an engine that has gone then fails in send instead of killing the test process.
    std::signal(SIGPIPE, SIG_IGN);
    child_ = fork();
    if (child_ == 0) {
        // The copies dup2 makes are not close-on-exec, so these three stay open in the new
        // program.
        dup2(in_pipe[0], STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(error_fd, STDERR_FILENO);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], error_fd}) close(fd);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        // Reached only when execvp fails; wait_exit then reports 127.
        _exit(127);
    }
    close(in_pipe[0]);
    // While this process held a write end too, reading would never see the end of the output.
    close(out_pipe[1]);
    close(error_fd);
    to_engine_ = in_pipe[1];
    from_engine_ = out_pipe[0];
}

engine_session::~engine_session() {
    // Closing first lets an engine that quits at end of input leave by itself before the wait
    // below kills it.
    close_input();
    if (!exited_ && child_ > 0) wait_exit(10.0);
    if (from_engine_ >= 0) close(from_engine_);
    if (!error_file_.empty()) unlink(error_file_.c_str());
}

void engine_session::send(const std::string& line) {
    if (to_engine_ < 0) return;
    const std::string text = line + "\n";
    std::size_t written = 0;
    // write may take only part of the text, so the loop goes on from what was accepted.
    while (written < text.size()) {
        const ssize_t n = write(to_engine_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

void engine_session::close_input() {
    if (to_engine_ >= 0) close(to_engine_);
    to_engine_ = -1;
}

// Does one poll and at most one read, so it may add nothing or only part of a line; callers loop.
void engine_session::read_available(int timeout_milliseconds) {
    if (output_ended_) return;
    pollfd descriptor{from_engine_, POLLIN, 0};
    const int ready = poll(&descriptor, 1, timeout_milliseconds);
    if (ready <= 0) return;
    char chunk[65536];
    const ssize_t n = read(from_engine_, chunk, sizeof chunk);
    if (n > 0) buffer_.append(chunk, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) output_ended_ = true;
}

std::optional<std::string> engine_session::read_line(double timeout_seconds) {
    const double deadline = seconds_now() + timeout_seconds;
    for (;;) {
        const auto end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            lines_.push_back(line);
            return line;
        }
        const double left = deadline - seconds_now();
        if (output_ended_ || left <= 0) return std::nullopt;
        // The added millisecond keeps a short remainder from becoming a zero wait: 0.0004 s left
        // gives 0 + 1 = 1 ms.
        read_available(static_cast<int>(left * 1000) + 1);
    }
}

std::optional<std::string> engine_session::read_until(const std::function<bool(const std::string&)>& wanted,
                                                      double timeout_seconds) {
    // One deadline covers all the lines, so a steady stream of unwanted ones does not extend the
    // wait.
    const double deadline = seconds_now() + timeout_seconds;
    for (;;) {
        const auto line = read_line(deadline - seconds_now());
        if (!line) return std::nullopt;
        if (wanted(*line)) return line;
    }
}

std::optional<std::string> engine_session::read_until_prefix(const std::string& prefix, double timeout_seconds) {
    return read_until([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, timeout_seconds);
}

int engine_session::wait_exit(double timeout_seconds) {
    if (exited_) return exit_status_;
    if (child_ <= 0) return -1;
    const double deadline = seconds_now() + timeout_seconds;
    int status = 0;
    bool killed = false;
    // Reading on meanwhile, so that an engine with more to say never blocks on a full
    // pipe; then whatever is still on the way.
    while (waitpid(child_, &status, WNOHANG) != child_) {
        if (seconds_now() > deadline) {
            kill(child_, SIGKILL);
            waitpid(child_, &status, 0);
            killed = true;
            break;
        }
        // With the output ended read_available returns at once, so the sleep keeps this loop from
        // spinning.
        if (output_ended_) usleep(1000);
        else read_available(1);
    }
    while (!output_ended_) read_available(1000);
    // Moves the complete lines still in buffer_ into lines_.
    while (read_line(0)) {
    }
    exited_ = true;
    exit_status_ = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit_status_;
}

std::string engine_session::error_output() const {
    std::ifstream file(error_file_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
