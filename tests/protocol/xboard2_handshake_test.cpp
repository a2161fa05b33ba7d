// Protocol 2 from "protover 2" on: the features, the commands a GUI sends that must
// draw no error, the errors that remain, and a session without the line (or with
// "protover 1") exactly as before.
#include <map>
#include <string>
#include <vector>

#include "protocol/xboard2_support.h"

namespace {

// FEATURE=VALUE pairs of the feature lines, quotes kept off string values; every
// option feature under "option", one after another.
std::map<std::string, std::string> features_of(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> features;
    static const std::regex pair(R"re(([a-z]+)=("([^"]*)"|[0-9]+))re");
    for (const auto& line : lines) {
        for (auto it = std::sregex_iterator(line.begin(), line.end(), pair); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1];
            const std::string value = (*it)[3].matched ? (*it)[3].str() : (*it)[2].str();
            features[name] += features.count(name) && name == "option" ? "|" + value : value;
        }
    }
    return features;
}

// A version-1 session that plays, searches, sets up and refuses: every line of its
// output is fixed but the seconds of the search lines.
const std::string VERSION1_SESSION =
    "new\nsd 2\ne2e4\nshow\nforce\nundo\nundo\nshow\nsetboard 4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1\nshow\nd5e6\nshow\n"
    "ping 4\nlevel 40 5 0\nusermove e2e4\nfoo\nhint\nquit\n";

// The endgame tables' options, after the others.
const std::string SYZYGY_OPTIONS = "SyzygyPath -path |SyzygyProbeDepth -spin 1 1 100|Syzygy50MoveRule -check 1";
// The level's options, last.
const std::string LEVEL_OPTIONS = "|UCI_LimitStrength -check 0|UCI_Elo -spin 1600 1200 2400";

// The output with the seconds column of the search lines blanked: a search can
// cross a second boundary or not.
std::string without_seconds(const std::string& out) {
    static const std::regex seconds(R"(^( *\d+ +-?\d+ +)\d+( +\d+ ))");
    std::string text;
    for (const auto& line : split_lines(out)) text += std::regex_replace(line, seconds, "$1s$2") + "\n";
    return text;
}

}  // namespace

TEST(Xboard2Handshake, ProtoverTwoIsAnsweredWithFeatureLinesEndingInDone) {
    for (const std::string version : {"2", "3", "10"}) {
        SCOPED_TRACE("protover " + version);
        const engine_run run = run_engine({}, "xboard\nprotover " + version + "\nquit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(run.exit_status, 0);
        std::vector<std::string> lines = split_lines(run.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "");  // the start-up line, before any command is read
        lines.erase(lines.begin());
        for (const auto& line : lines) EXPECT_TRUE(starts_with(line, "feature ")) << line;
        EXPECT_EQ(lines.back(), "feature done=1");
        const auto features = features_of(lines);
        const std::map<std::string, std::string> expected = {
            {"myname", "rookery 1.1"}, {"setboard", "1"}, {"ping", "1"},     {"analyze", "1"},  {"colors", "0"},
            {"usermove", "1"},         {"san", "0"},      {"sigint", "0"},   {"sigterm", "0"},  {"reuse", "1"},
            {"draw", "0"},             {"time", "1"},     {"memory", "1"},   {"playother", "1"}, {"done", "1"},
            {"variants", "normal,fischerandom"},        {"egt", "syzygy"},
            {"option", "Style -combo *Classic /// Strong|Move Overhead -spin 10 0 5000|Clear Hash -button|"
                       "Evaluation -combo Fitted /// *Network|EvalFile -file <default>|" + SYZYGY_OPTIONS + LEVEL_OPTIONS}};
        for (const auto& [name, value] : expected) {
            ASSERT_TRUE(features.count(name)) << "no feature " << name;
            EXPECT_EQ(features.at(name), value) << name;
        }
    }
}

// The style chosen on the command line shows as the combo's current choice.
TEST(Xboard2Handshake, TheStyleOptionShowsTheStyleChosen) {
    const engine_run run = run_engine({"--style", "strong"}, PROTOCOL2_START + "quit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(features_of(split_lines(run.out)).at("option"),
              "Style -combo Classic /// *Strong|Move Overhead -spin 10 0 5000|Clear Hash -button|"
              "Evaluation -combo Fitted /// *Network|EvalFile -file <default>|" + SYZYGY_OPTIONS + LEVEL_OPTIONS);
}

// The name says the style, so that games and tournament tables tell the styles
// apart: "rookery 1.1" for the Classic style, "rookery 1.1 Strong" once the Strong
// style is chosen, on the command line, or by the option, which announces the new
// name at once (xboard takes a myname feature at any time: the games it saves name
// the style in play) and the features give it again. Both styles used to call
// themselves "rookery 1.1", and a style chosen by the option left the name as it was.
TEST(Xboard2Handshake, TheNameSaysTheStyle) {
    const auto names = [](const std::vector<std::string>& arguments, const std::string& script) {
        const engine_run run = run_engine(arguments, PROTOCOL2_START + script + "quit\n", ENGINE_TIMEOUT);
        std::vector<std::string> found;
        for (const auto& line : split_lines(run.out))
            if (starts_with(line, "feature myname=")) found.push_back(features_of({line}).at("myname"));
        return found;
    };
    EXPECT_EQ(names({"--style", "strong"}, ""), std::vector<std::string>{"rookery 1.1 Strong"});
    EXPECT_EQ(names({"--style", "classic"}, ""), std::vector<std::string>{"rookery 1.1"});
    EXPECT_EQ(names({}, "option Style=Strong\nprotover 2\noption Style=Classic\nprotover 2\n"),
              (std::vector<std::string>{"rookery 1.1", "rookery 1.1 Strong", "rookery 1.1 Strong", "rookery 1.1",
                                        "rookery 1.1"}));
    EXPECT_EQ(names({"--style", "strong"}, "option Style=Strong\noption Style=classic\noption Style=Classic\n"),
              (std::vector<std::string>{"rookery 1.1 Strong", "rookery 1.1"}))
        << "the style in play chosen again announces nothing";
}

// Without "protover 2" every byte is what it was: "protover" with no version, with
// version 1 or with one that is no whole number of at least 2 is an unknown command
// of the version-1 loop, which plays on as before.
TEST(Xboard2Handshake, WithoutProtoverTwoEveryByteStaysAsBefore) {
    const engine_run plain = run_engine({}, "xboard\n" + VERSION1_SESSION, ENGINE_TIMEOUT);
    ASSERT_EQ(plain.exit_status, 0);
    EXPECT_NE(plain.out.find("move "), std::string::npos);
    for (const std::string line : {"protover", "protover 1", "protover 0", "protover -2", "protover 2.0",
                                   "protover two", "protover 1 2"}) {
        SCOPED_TRACE(line);
        const engine_run run = run_engine({}, "xboard\n" + line + "\n" + VERSION1_SESSION, ENGINE_TIMEOUT);
        EXPECT_EQ(without_seconds(run.out), without_seconds("\n" + error_line("protover") + plain.out.substr(1)));
        EXPECT_EQ(run.exit_status, 0);
    }
}

// The game reached before the line goes on in protocol 2.
TEST(Xboard2Handshake, ProtoverLaterInTheSessionKeepsTheGame) {
    const engine_run run = run_engine({}, "new\nforce\ne2e4\ne7e5\nprotover 2\nshow\nusermove e2e4\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(after_features(run.out),
              diagram("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR", "e6") + "Illegal move: e2e4\n");
}

// What xboard, PyChess and their kind send in protocol 2, in force mode so that the
// engine never starts to search: none of it draws an error, and only ping answers
// (and the two changes of style, with the new name).
TEST(Xboard2Handshake, TheCommandsGuisSendDrawNoError) {
    const std::vector<std::string> lines = {
        "accepted setboard", "rejected usermove", "accepted done", "xboard", "new", "random", "force",
        "computer", "hard", "easy", "name Fairy-Max 5.0b", "rating 2100 1800", "ics -", "post", "nopost",
        "memory 16", "memory 220", "cores 4", "option Style=Strong", "option Style=Classic", "option Style = classic",
        "option Move Overhead=50", "option Move Overhead=99999", "option Clear Hash",
        "level 40 5 0", "level 0 0:15 0", "level 0 2 1", "level 40 0:30 0.5", "level 0 0:01 0.01",
        "level 40 25+5 0", "time 30000", "otim -150", "st 5", "sd 3", "sd 0", "result 1-0 {White mates}",
        "result *", "?", "exit", ".", "draw", "white", "black", "force", "undo", "remove", "edit", "#", "Ke1",
        "c", "Ke8", ".", "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "playother", "force", "bk_is_no_command"};
    std::string script;
    for (const auto& line : lines) script += line + "\n";
    EXPECT_EQ(protocol2_script(script + "ping 12\nquit\n"),
              "feature myname=\"rookery 1.1 Strong\"\nfeature myname=\"rookery 1.1\"\n" +
                  error_line("bk_is_no_command") + "pong 12\n");
}

TEST(Xboard2Handshake, UnknownCommandsAndUnreadableValuesDrawOneErrorLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"foo bar", "Error (unknown command): foo"},
        {"New", "Error (unknown command): New"},
        {"uci", "Error (unknown command): uci"},
        {"bk", "Error (unknown command): bk"},
        {"variant suicide", "Error (unsupported variant): suicide"},
        {"level 40 5", "Error (bad values): level 40 5"},
        {"level x 5 0", "Error (bad values): level x 5 0"},
        {"level 40 :30 0", "Error (bad values): level 40 :30 0"},
        {"level 40 5 -1", "Error (bad values): level 40 5 -1"},
        {"st", "Error (bad values): st"},
        {"st -3", "Error (bad values): st -3"},
        {"sd five", "Error (bad values): sd five"},
        {"time", "Error (bad values): time"},
        {"otim 12a", "Error (bad values): otim 12a"},
        {"memory lots", "Error (bad memory size): lots"},
        {"memory", "Error (bad memory size): memory"},
        {"option Colour=Blue", "Error (unknown option): option Colour=Blue"},
        {"option Style=Modern", "Error (bad option value): option Style=Modern"},
        {"  option Style", "Error (bad option value): option Style"},
        {"option Move Overhead=fast", "Error (bad option value): option Move Overhead=fast"},
        {"usermove", "Error (no move): usermove"},
        {"\x01\xff", "Error (unknown command): ??"},
    };
    std::string script = "force\n";
    std::string expected;
    for (const auto& [line, answer] : cases) {
        script += line + "\n";
        expected += answer + "\n";
    }
    EXPECT_EQ(protocol2_script(script + "quit\n"), expected);
}

// A move that is no move of the position, or no move at all, is the protocol's
// "Illegal move: MOVE", in either form a GUI sends it; the position stays.
TEST(Xboard2Handshake, IllegalAndUnreadableMovesAreIllegalMoves) {
    const std::vector<std::string> moves = {"e2e5", "usermove e2e5", "usermove xyz", "e9e4", "usermove E2E4",
                                            "e2e4q", "usermove a7a8", "a1a1", "h2h3k"};
    std::string script = "force\n";
    std::string expected;
    for (const auto& line : moves) {
        script += line + "\n";
        const std::vector<std::string> words = split_words(line);
        expected += "Illegal move: " + (words[0] == "usermove" ? words[1] : words[0]) + "\n";
    }
    // A promotion must name its piece, and takes any of the four.
    const std::string promotion = "setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\n";
    EXPECT_EQ(protocol2_script(script + "show\n" + promotion + "a7a8\nusermove a7a8n\nshow\nquit\n"),
              expected + diagram(START_PLACEMENT) + "Illegal move: a7a8\n" + diagram("N3k3/8/8/8/8/8/8/4K3"));
}
