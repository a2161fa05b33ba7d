/*
 * Checks the whole output and exit status of a minimal xboard session.
 */
#include "support/engine_process.h"

#include <gtest/gtest.h>

TEST(ProtocolSmoke, NewAndQuitWriteOneNewline) {
    const engine_run run = run_engine({}, "xboard\nnew\nquit\n");
    EXPECT_EQ(run.out, "\n");
    EXPECT_EQ(run.exit_status, 0);
}
