/*
 * Runs a program as a child process, feeds it the whole input and collects its standard output,
 * standard error and exit status under one deadline. Both ways of running share a single routine
 * and differ in whether the program is looked up on PATH. One poll loop serves all three pipes, so
 * a child that writes much before it has read its input cannot deadlock with the parent. The loop
 * ends when both output pipes have closed or the time is up, and the child is then reaped.
 */
#include "support/engine_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ROOKERY_BINARY
#error "ROOKERY_BINARY must name the engine binary under test"
#endif

namespace {

engine_run run(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
               double timeout_seconds, bool search_path) {
    engine_run result;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return result;
    const pid_t child = fork();
    if (child == 0) {
        dup2(in_pipe[0], STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        // The child must drop its copy of the input pipe's write end, or its standard input would
        // never end.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (search_path) execvp(program.c_str(), argv.data());
        else execv(program.c_str(), argv.data());
        // Reached only when exec fails; _exit keeps the child from flushing stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent held these write ends, its reads would never see the end of the output.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // A write to a child that has already exited then fails with EPIPE instead of killing the test
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

    std::size_t written = 0;
    int to_child = in_pipe[1];
    if (input.empty()) {
        close(to_child);
        to_child = -1;
    }
    bool out_open = true, err_open = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    char buffer[65536];
    while (out_open || err_open) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            result.timed_out = true;
            kill(child, SIGKILL);
            break;
        }
        pollfd fds[3];
        int count = 0;
        int out_index = -1, err_index = -1, in_index = -1;
        if (out_open) { fds[count] = {out_pipe[0], POLLIN, 0}; out_index = count++; }
        if (err_open) { fds[count] = {err_pipe[0], POLLIN, 0}; err_index = count++; }
        if (to_child >= 0) { fds[count] = {to_child, POLLOUT, 0}; in_index = count++; }
        // Rounded up: with 0.4 ms left the cast gives 0, and poll would spin rather than wait.
        const int milliseconds =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
        if (poll(fds, count, milliseconds) < 0 && errno != EINTR) break;
        if (in_index >= 0 && (fds[in_index].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(to_child, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // Any other failure counts as all written: the pipe is closed and the output is still
            // collected.
            if (n < 0 && errno != EAGAIN) written = input.size();
            if (written >= input.size()) {
                close(to_child);
                to_child = -1;
            }
        }
        // One read a round; data left after a hang-up is read first, and the stream closes at the
        // 0 that follows.
        auto drain = [&](int index, int fd, std::string& sink, bool& open) {
            if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) sink.append(buffer, static_cast<std::size_t>(n));
            else open = false;
        };
        drain(out_index, out_pipe[0], result.out, out_open);
        drain(err_index, err_pipe[0], result.err, err_open);
    }
    if (to_child >= 0) close(to_child);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal, as after the timeout, leaves exit_status at its initial value.
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    return result;
}

}  // namespace

engine_run run_engine(const std::vector<std::string>& arguments, const std::string& input, double timeout_seconds) {
    return run(ROOKERY_BINARY, arguments, input, timeout_seconds, false);
}

engine_run run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, double timeout_seconds) {
    return run(program, arguments, input, timeout_seconds, true);
}

bool program_available(const std::string& program) {
    const std::string command = "command -v '" + program + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
