// The fit's evaluations shared out among child processes.
#include <sys/wait.h>
#include <unistd.h>

#include "strong/tuning/tuning.h"

namespace tuning {

// Both ends come from one rounded-down formula, so neighbouring slices meet without gap or
// overlap: 10 items among 3 children give [0,3), [3,6) and [6,10).
slice slice_of(std::size_t count, int child, int children) {
    const auto share = [&](int part) {
        return count * static_cast<std::size_t>(part) / static_cast<std::size_t>(children);
    };
    return {share(child), share(child + 1)};
}

// The work runs in a forked copy of the process, so its changes to memory are lost and only what
// it writes to `output` comes back. The files are returned in child order, for the caller to
// close.
std::vector<std::FILE*> in_children(int children, const std::function<void(int child, std::FILE* output)>& work) {
    std::vector<std::FILE*> outputs;
    std::vector<pid_t> running;
    std::fflush(nullptr);
    for (int child = 0; child < children; ++child) {
        std::FILE* output = std::tmpfile();
        if (output == nullptr) {
            std::perror("rookery-tune: a child's output");
            std::exit(1);
        }
        outputs.push_back(output);
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("rookery-tune: fork");
            std::exit(1);
        }
        if (pid == 0) {
            work(child, output);
            // Flushed by hand, since _Exit skips the exit handlers and static destructors
            // inherited from the parent.
            std::fflush(output);
            std::_Exit(0);
        }
        running.push_back(pid);
    }
    bool failed = false;
    for (const pid_t pid : running) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
    }
    if (failed) {
        std::fprintf(stderr, "rookery-tune: a child process failed\n");
        std::exit(1);
    }
    // The child's writes moved the file offset it shares with the parent.
    for (std::FILE* output : outputs) std::rewind(output);
    return outputs;
}

}  // namespace tuning
