// Runs the real rookery binary as a GUI does: a script on its standard input, its
// standard output and error read back.
#pragma once

#include <string>
#include <vector>

struct engine_run {
    std::string out;
    std::string err;
    int exit_status = -1;  // -1 when it did not exit normally
    bool timed_out = false;
};

// Starts the engine binary with `arguments`, writes `input` to it, closes its
// input and collects everything it writes until it exits or `timeout_seconds` pass
// (then it is killed).
engine_run run_engine(const std::vector<std::string>& arguments, const std::string& input,
                      double timeout_seconds = 60.0);

// The same for any program on PATH (an opponent engine used as an oracle).
engine_run run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, double timeout_seconds = 60.0);

// Whether a program is on PATH.
bool program_available(const std::string& program);
