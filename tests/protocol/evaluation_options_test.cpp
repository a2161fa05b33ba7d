// The Strong style's evaluation options in both protocols: "Evaluation" chooses the
// fitted terms or the network, "EvalFile" loads a network file; a file that is
// missing, cut short or a directory is refused with a line naming it and the
// reason, and the network in force plays on, node for node as before.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "protocol/uci_support.h"
#include "protocol/xboard2_support.h"

namespace {

const std::string MIDDLEGAME = "position fen r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R w KQkq - 3 5";

// The nodes of the last depth of a search to depth 7 of the middlegame.
long long uci_search_nodes(engine_session& engine) {
    engine.send(MIDDLEGAME);
    engine.send("go depth 7");
    long long nodes = -1;
    EXPECT_TRUE(engine.read_until(
        [&](const std::string& line) {
            if (starts_with(line, "info depth 7 ")) nodes = info_value(line, "nodes");
            return starts_with(line, "bestmove");
        },
        ENGINE_TIMEOUT));
    return nodes;
}

// The info string lines the commands bring, up to the readyok after them.
std::vector<std::string> uci_answers(engine_session& engine, const std::vector<std::string>& commands) {
    const std::size_t before = engine.lines().size();
    for (const auto& command : commands) engine.send(command);
    engine.send("isready");
    EXPECT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
    return lines_starting({engine.lines().begin() + static_cast<long>(before), engine.lines().end()}, "info string");
}

// A network file cut short, in the test's temporary directory.
std::string truncated_network() {
    const std::string path = testing::TempDir() + "rookery_" + std::to_string(getpid()) + "_short.rknn";
    std::ifstream source(std::string(ROOKERY_SOURCE_DIR) + "/strong/network/default.rknn", std::ios::binary);
    std::vector<char> bytes(1000);
    source.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(UciEvaluationOptions, BadFilesAreRefusedAndTheNetworkInForcePlaysOn) {
    const std::vector<std::string> network = {"setoption name Style value Strong",
                                              "setoption name Evaluation value Network"};
    engine_session fresh;
    begin_uci_session(fresh, network);
    const long long network_nodes = uci_search_nodes(fresh);
    fresh.send("quit");

    const std::string short_file = truncated_network();
    engine_session engine;
    begin_uci_session(engine, network);
    EXPECT_EQ(uci_answers(engine, {"setoption name EvalFile value /nonexistent"}),
              std::vector<std::string>{"info string EvalFile /nonexistent refused: cannot be opened (No such file or directory)"});
    EXPECT_EQ(uci_answers(engine, {"setoption name EvalFile value " + short_file}),
              std::vector<std::string>{"info string EvalFile " + short_file +
                                       " refused: truncated (1000 bytes of 394796)"});
    EXPECT_EQ(uci_answers(engine, {"setoption name EvalFile value /"}),
              std::vector<std::string>{"info string EvalFile / refused: a directory, not a file"});
    EXPECT_EQ(uci_search_nodes(engine), network_nodes);
    // The default again, by name or by nothing at all; a choice that is no choice.
    const std::vector<std::string> loaded =
        uci_answers(engine, {"setoption name EvalFile value <default>", "setoption name EvalFile value"});
    ASSERT_EQ(loaded.size(), 2u);
    for (const auto& line : loaded) EXPECT_TRUE(starts_with(line, "info string EvalFile <default> loaded (scale ")) << line;
    EXPECT_EQ(uci_answers(engine, {"setoption name Evaluation value Neural"}),
              std::vector<std::string>{
                  "info string option Evaluation: \"Neural\" is not one of its choices, the option is unchanged"});
    EXPECT_EQ(uci_search_nodes(engine), network_nodes);
    // The fitted evaluation searches otherwise, and as a fresh process does.
    uci_answers(engine, {"setoption name Evaluation value Fitted"});
    engine_session fitted;
    begin_uci_session(fitted, {"setoption name Style value Strong", "setoption name Evaluation value Fitted"});
    const long long fitted_nodes = uci_search_nodes(fitted);
    fitted.send("quit");
    EXPECT_NE(fitted_nodes, network_nodes);
    EXPECT_EQ(uci_search_nodes(engine), fitted_nodes);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    std::remove(short_file.c_str());
}

TEST(Xboard2EvaluationOptions, BadFilesAreToldToTheUserAndTheNetworkPlaysOn) {
    engine_session engine({"--style", "strong"});
    start_protocol2(engine);
    EXPECT_EQ(exchange(engine, {"option Evaluation=Network", "option EvalFile=/nonexistent"}),
              std::vector<std::string>{"telluser EvalFile /nonexistent refused: cannot be opened (No such file or directory)"});
    EXPECT_EQ(exchange(engine, {"option Evaluation=Neural"}),
              std::vector<std::string>{"Error (bad option value): option Evaluation=Neural"});
    EXPECT_EQ(exchange(engine, {"option EvalFile=<default>"}), std::vector<std::string>{});
    const std::vector<thinking_line> lines = thinking_lines(
        exchange(engine, {"post", "force", "setboard 4k3/pp4pp/8/8/8/8/PP4PP/4K3 w - - 0 1", "sd 6", "go"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().depth, 6);
    quit_protocol2(engine);
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

}  // namespace
