#!/usr/bin/env python3
"""rookery driven by python-chess's engine client (chess.engine), the client analysis
scripts, bots and data generators are built on, in both protocols and both styles.

Usage: python_chess_client.py ENGINE_BINARY   (python-chess on PYTHONPATH)

For each protocol (UCI, xboard protocol 2) and each way of choosing the style (the
Style option, "--style strong" on the command line, or none): the style in force,
play, analyse (MultiPV over UCI), the options configured, the win/draw/loss chances
(UCI_ShowWDL, over UCI), finished games (mated and stalemated, set up or reached by
moves) given to play and analyse, and a short game with every move checked legal by
python-chess. A warning or error python-chess logs
about the engine's output fails the case; so does an exception or a timeout.
Exit status: 0 pass, 1 fail, 77 skipped (python-chess missing and CI not set).
"""

import logging
import os
import re
import sys

import client_tools

SCRIPT = "python_chess_client"

try:
    import chess
    import chess.engine
except ImportError:
    client_tools.require_tools(SCRIPT, [client_tools.python_chess_missing()])

# Seconds python-chess waits for an answer beyond a command's own limit.
ANSWER_TIMEOUT = 10

MIDDLEGAME = "r1bq1rk1/pp1nbppp/2p1pn2/3p2B1/2PP4/2N1PN2/PP3PPP/2RQKB1R w K - 0 8"
MATED = "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1"
STALEMATED = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"
# Fool's mate, and Sam Loyd's stalemate in ten moves, played from the start.
MATED_BY_MOVES = "f2f3 e7e5 g2g4 d8h4"
STALEMATED_BY_MOVES = ("e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 "
                       "b8c8 f7g6 c8e6")
# White mates in one (Qxf7): the engine's own move ends the game.
MATE_IN_ONE_BY_MOVES = "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6"
GAME_PLIES = 60

# What python-chess 1.11.2 logs about every protocol-2 engine of this kind, polyglot
# with stockfish included: it rejects the standard feature sigterm, which it does not
# know, and it sends "." (the request for a "stat01:" line) just before "exit" when
# it stops an analysis, so the answer always arrives after it stopped listening.
# It reads features only in its handshake, so the new name a change of style
# announces (feature myname, which xboard takes at any time) is logged as unexpected
# and the name it read first is kept. Anything else it logs fails.
PYTHON_CHESS_OWN_WARNINGS = [
    re.compile(r"Rejecting feature sigterm=0$"),
    re.compile(r"Unexpected engine output: 'stat01: \d+ \d+ \d+ \d+ \d+( [a-h][1-8][a-h][1-8][qrbn]?)?'$"),
    re.compile(r"Unexpected engine output: 'feature myname=\"rookery [0-9.]+( Strong)?\"'$"),
]


class LogRecords(logging.Handler):
    """Every record of warning level or above that the chess.engine logger writes."""

    def __init__(self):
        super().__init__(logging.WARNING)
        self.records = []

    def emit(self, record):
        self.records.append(record.getMessage())


class Config:
    def __init__(self, protocol, label, arguments, options, style):
        self.protocol = protocol  # "uci" or "xboard"
        self.label = label
        self.arguments = arguments
        self.options = options  # configured before each case
        self.style = style  # the style that must be in force

    def name(self):
        return "%s, %s" % (self.protocol, self.label)


def open_engine(engine_binary, config):
    command = [engine_binary] + config.arguments
    if config.protocol == "uci":
        engine = chess.engine.SimpleEngine.popen_uci(command, timeout=ANSWER_TIMEOUT)
    else:
        engine = chess.engine.SimpleEngine.popen_xboard(command, timeout=ANSWER_TIMEOUT)
    if config.options:
        engine.configure(config.options)
    return engine


def board_after(moves, fen=chess.STARTING_FEN):
    board = chess.Board(fen)
    for move in moves.split():
        board.push_uci(move)
    return board


def legal_line(board, line):
    """Whether every move of the line is legal in turn from the board."""
    board = board.copy()
    for move in line:
        if move not in board.legal_moves:
            return False
        board.push(move)
    return True


# ---- The cases: each takes the engine and the config, and asserts ---------------------

def case_style_in_force(engine, config):
    # The Classic style counts material only: its scores are whole pawns (multiples of
    # 100); the Strong style's evaluation gives the start position a few centipawns.
    info = engine.analyse(chess.Board(), chess.engine.Limit(depth=4))
    score = info["score"].white().score()
    assert score is not None, "no score: %s" % info
    whole_pawns = score % 100 == 0
    assert whole_pawns == (config.style == "Classic"), "score %d, expected of the %s style" % (score, config.style)


def case_play(engine, config):
    limits = [(chess.STARTING_FEN, chess.engine.Limit(time=0.1)), (MIDDLEGAME, chess.engine.Limit(depth=5))]
    # Over protocol 2 python-chess has no node limit without the feature nps.
    if config.protocol == "uci":
        limits.append((MIDDLEGAME, chess.engine.Limit(nodes=5000)))
    for fen, limit in limits:
        board = chess.Board(fen)
        result = engine.play(board, limit)
        assert result.move in board.legal_moves, "%s: %s is no legal move" % (limit, result.move)
        if result.ponder is not None:
            board.push(result.move)
            assert result.ponder in board.legal_moves, "ponder move %s is illegal" % result.ponder


def case_analyse(engine, config):
    board = chess.Board(MIDDLEGAME)
    if config.protocol == "uci":
        infos = engine.analyse(board, chess.engine.Limit(depth=6), multipv=3)
        assert len(infos) == 3, "%d lines, not 3" % len(infos)
        assert [info.get("multipv") for info in infos] == [1, 2, 3], [info.get("multipv") for info in infos]
        firsts = [info["pv"][0] for info in infos]
        assert len(set(firsts)) == 3, "the lines start with %s" % firsts
        scores = [info["score"].relative.score(mate_score=100000) for info in infos]
        assert scores == sorted(scores, reverse=True), "scores %s not best first" % scores
    else:
        infos = [engine.analyse(board, chess.engine.Limit(depth=6))]
    for info in infos:
        assert info.get("depth", 0) >= 6, "depth %s" % info.get("depth")
        assert "score" in info and info.get("pv"), "no score or line: %s" % info
        assert legal_line(board, info["pv"]), "illegal line %s" % info["pv"]
    # An analysis that runs until it is stopped, as a GUI's analysis board runs it.
    with engine.analysis(board) as analysis:
        for info in analysis:
            if info.get("depth", 0) >= 4:
                break
    assert legal_line(board, analysis.info.get("pv", [])), "illegal line %s" % analysis.info.get("pv")


def case_configure(engine, config):
    if config.protocol == "uci":
        engine.configure({"Hash": 16, "Threads": 1, "Move Overhead": 30})
        engine.configure({"Clear Hash": None})
    else:
        engine.configure({"memory": 16, "Style": config.style})
    board = chess.Board(MIDDLEGAME)
    result = engine.play(board, chess.engine.Limit(depth=4))
    assert result.move in board.legal_moves, "%s is no legal move" % result.move


def finished_analysis_check(engine, board, what):
    info = engine.analyse(board, chess.engine.Limit(time=0.2))
    if "score" in info:
        score = info["score"].relative
        if board.is_checkmate():
            assert score.mate() == 0, "%s: analysed as %s" % (what, score)
        else:
            assert score.score() == 0, "%s: analysed as %s" % (what, score)


def finished_play_check(engine, board, what):
    result = engine.play(board, chess.engine.Limit(time=0.2))
    assert not result.move, "%s: played %s" % (what, result.move)


def case_finished_games_set_up(engine, config):
    for fen in (MATED, STALEMATED):
        finished_play_check(engine, chess.Board(fen), "set up " + fen)
        finished_analysis_check(engine, chess.Board(fen), "set up " + fen)


def finished_by_moves():
    mated = board_after(MATED_BY_MOVES)
    stalemated = board_after(STALEMATED_BY_MOVES)
    assert mated.is_checkmate() and stalemated.is_stalemate()
    return [(mated, "mated by moves"), (stalemated, "stalemated by moves")]


def case_finished_games_played_then_analysed(engine, config):
    for board, what in finished_by_moves():
        finished_play_check(engine, board, what)
        finished_analysis_check(engine, board, what)


def case_finished_games_analysed_then_played(engine, config):
    for board, what in finished_by_moves():
        finished_analysis_check(engine, board, what)
        finished_play_check(engine, board, what)


def case_finished_by_its_own_move(engine, config):
    board = board_after(MATE_IN_ONE_BY_MOVES)
    result = engine.play(board, chess.engine.Limit(depth=3))
    assert result.move == chess.Move.from_uci("h5f7"), "played %s, not the mate h5f7" % result.move
    board.push(result.move)
    finished_play_check(engine, board, "mated by its own move")
    finished_analysis_check(engine, board, "mated by its own move")


def shares(wdl):
    """A python-chess Wdl as (wins, draws, losses)."""
    return (wdl.wins, wdl.draws, wdl.losses)


def case_win_draw_loss(engine, config):
    # UCI_ShowWDL adds the chances to every line with a score, as python-chess reads
    # them into info["wdl"] (per mille, here from the side to move's view); hashfull is
    # on those lines whether or not. Protocol 2's thinking output has a place for
    # neither.
    if config.protocol != "uci":
        return
    board = chess.Board(MIDDLEGAME)
    plain = engine.analyse(board, chess.engine.Limit(depth=5))
    assert "wdl" not in plain, "wdl without UCI_ShowWDL: %s" % plain
    assert 0 <= plain.get("hashfull", -1) <= 1000, "hashfull %s" % plain.get("hashfull")
    engine.configure({"UCI_ShowWDL": True})
    infos = engine.analyse(board, chess.engine.Limit(depth=6), multipv=2)
    for info in infos:
        assert "wdl" in info, "no wdl: %s" % info
        chances = shares(info["wdl"].relative)
        assert sum(chances) == 1000 and min(chances) >= 0, "wdl %s" % (chances,)
        assert 0 <= info.get("hashfull", -1) <= 1000, "hashfull %s" % info.get("hashfull")
    first, second = (info["wdl"].relative.expectation() for info in infos)
    assert first >= second, "the better line's chances %.3f below the second's %.3f" % (first, second)
    # White mates in one: certain for the side to move, and a certain loss seen from Black.
    info = engine.analyse(board_after(MATE_IN_ONE_BY_MOVES), chess.engine.Limit(depth=3))
    assert shares(info["wdl"].relative) == (1000, 0, 0), "mate in one: wdl %s" % (shares(info["wdl"].relative),)
    assert shares(info["wdl"].black()) == (0, 0, 1000), "mate in one, Black's view: %s" % (shares(info["wdl"].black()),)


def case_short_game(engine, config):
    board = chess.Board()
    while not board.is_game_over(claim_draw=True) and board.ply() < GAME_PLIES:
        result = engine.play(board, chess.engine.Limit(time=0.02))
        assert result.move in board.legal_moves, "ply %d: %s is no legal move in %s" % (
            board.ply() + 1, result.move, board.fen())
        board.push(result.move)
    print("%s: %s: short game: %d plies, %s" % (SCRIPT, config.name(), board.ply(), board.fen()), flush=True)


CASES = [
    ("the style in force", case_style_in_force),
    ("play", case_play),
    ("analyse", case_analyse),
    ("configure", case_configure),
    ("finished games set up", case_finished_games_set_up),
    ("finished games reached by moves, played then analysed", case_finished_games_played_then_analysed),
    ("finished games reached by moves, analysed then played", case_finished_games_analysed_then_played),
    ("a game finished by its own move, played again", case_finished_by_its_own_move),
    ("win/draw/loss", case_win_draw_loss),
    ("a short game", case_short_game),
]


def run_case(results, engine_binary, config, case_name, case):
    name = "%s: %s" % (config.name(), case_name)
    log = LogRecords()
    logger = logging.getLogger("chess.engine")
    logger.setLevel(logging.WARNING)
    logger.propagate = False
    logger.addHandler(log)
    engine = None
    try:
        engine = open_engine(engine_binary, config)
        case(engine, config)
        engine.quit()
        engine = None
        error = None
    except AssertionError as failure:
        error = str(failure)
    except TimeoutError:
        error = "no answer within %d s after the limit (python-chess timed out)" % ANSWER_TIMEOUT
    except Exception as failure:  # a dead engine, an answer python-chess refused
        error = "%s: %s" % (type(failure).__name__, failure)
    finally:
        if engine is not None:
            engine.close()
        logger.removeHandler(log)
    foreign = [m for m in log.records if not any(p.search(m) for p in PYTHON_CHESS_OWN_WARNINGS)]
    if foreign:
        logged = "python-chess logged: %s" % "; ".join(foreign[:3])
        error = logged if error is None else "%s (%s)" % (error, logged)
    if results.check(name, error is None, error):
        print("%s: pass: %s" % (SCRIPT, name), flush=True)
    return len(log.records) - len(foreign)


def main():
    if len(sys.argv) != 2:
        print("usage: python_chess_client.py ENGINE_BINARY", file=sys.stderr)
        return 1
    engine_binary = os.path.abspath(sys.argv[1])
    if not os.access(engine_binary, os.X_OK):
        print("%s: no engine binary at %s" % (SCRIPT, engine_binary), file=sys.stderr)
        return 1
    logging.basicConfig(level=logging.ERROR, format="%(name)s: %(levelname)s: %(message)s")
    configs = [
        Config("uci", "Style option Classic", [], {"Style": "Classic"}, "Classic"),
        Config("uci", "Style option Strong", [], {"Style": "Strong"}, "Strong"),
        Config("uci", "--style strong", ["--style", "strong"], {}, "Strong"),
        Config("xboard", "no style chosen", [], {}, "Classic"),
        Config("xboard", "Style option Strong", [], {"Style": "Strong"}, "Strong"),
        Config("xboard", "--style strong", ["--style", "strong"], {}, "Strong"),
    ]
    results = client_tools.Results(SCRIPT)
    tolerated = 0
    for config in configs:
        for case_name, case in CASES:
            tolerated += run_case(results, engine_binary, config, case_name, case)
    print("%s: python-chess %s; its own protocol-2 warnings (sigterm, stat01) seen %d times" % (
        SCRIPT, chess.__version__, tolerated))
    results.finish()


if __name__ == "__main__":
    main()
