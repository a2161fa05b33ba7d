#!/usr/bin/python3
"""The trainer's smoke test: the positions reader on rookery's own fixture and on
hand-made records, the network's hand-written gradients against torch's autograd, then
a tiny training run that must lower its loss, resume to the same network, and write a
network file whose header and checksum are right.

Usage: /usr/bin/python3 trainer_smoke.py PROJECT_DIRECTORY
Exit status: 0 pass, 1 fail, 77 skipped (no torch or numpy here, and CI not set: CI
must have them).
"""
import os
import struct
import subprocess
import sys
import tempfile

# As the trainer does: threads that wait sleep, on a machine busy with other work.
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")
try:
    import numpy as np
    import torch
except ImportError as missing:
    print(f"trainer_smoke: {missing.name} not installed for {sys.executable} "
          "(Debian's python3-torch and python3-numpy)")
    if os.environ.get("CI"):
        print("trainer_smoke: FAIL: CI must have them")
        sys.exit(1)
    print("trainer_smoke: skipped")
    sys.exit(77)

torch.set_num_threads(1)
project = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
trainer = os.path.join(project, "trainer")
sys.path.insert(0, trainer)
import fen  # noqa: E402
import positions  # noqa: E402

fixture = os.path.join(trainer, "fixtures", "positions-4000.rkp")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}")


def fnv1a(data):
    value = 2166136261
    for byte in data:
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value


def record_of(text, score, result):
    """A 32-byte record of a FEN, packed here from the format, apart from the reader."""
    board, side = fen.parse(text)
    occupancy = sum(1 << square for square, piece in enumerate(board) if piece is not None)
    nibbles = [piece for piece in board if piece is not None]
    nibbles += [0] * (32 - len(nibbles))
    packed = bytes(nibbles[i] | (nibbles[i + 1] << 4) for i in range(0, 32, 2))
    return struct.pack("<Q16shBBBBH", occupancy, packed, score, result, side, 0, 0, 1)


def reader_tests(folder):
    records = positions.open_positions(fixture)
    check(len(records) == 4000, f"the fixture holds 4000 positions, read {len(records)}")
    mover, other, ok = positions.features(np.asarray(records))
    check(ok.all(), f"{int((~ok).sum())} fixture positions without one king a side or with unknown pieces")
    check(((mover != positions.NO_FEATURE).sum(axis=1) >= 2).all(), "a fixture position with under two pieces")

    # Hand-made records: Black to move, promotions near, castled kings, a full board.
    fens = ["rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ - 3 8",
            "8/P5k1/8/8/8/8/1p6/K7 w - - 0 60",
            "7k/8/8/8/8/8/8/K7 b - - 0 70"]
    path = os.path.join(folder, "made.rkp")
    with open(path, "wb") as stream:
        stream.write(b"RKPOS\0\0\0" + struct.pack("<II", 1, 32))
        for index, text in enumerate(fens):
            stream.write(record_of(text, 25 * index - 30, index % 3))
        stream.write(b"\x01" * 17)  # a record cut short: ignored
    made = np.asarray(positions.open_positions(path))
    check(len(made) == len(fens), f"{len(made)} records read of {len(fens)} and a partial one")
    mover, other, ok = positions.features(made)
    check(ok.all(), "a hand-made record not sensible")
    for index, text in enumerate(fens):
        expected_mover, expected_other = fen.features(text)
        check(sorted(mover[index]) == sorted(expected_mover) and sorted(other[index]) == sorted(expected_other),
              f"the features of the record of {text}")
    score, result = positions.mover_labels(made)
    check(score.tolist() == [-30.0, 5.0, 20.0, -45.0], f"scores from the side to move's view: {score.tolist()}")
    check(result.tolist() == [0.0, 0.5, 1.0, 1.0], f"results from the side to move's view: {result.tolist()}")

    for name, header in (("magic", b"RKPOZ\0\0\0" + struct.pack("<II", 1, 32)),
                         ("version", b"RKPOS\0\0\0" + struct.pack("<II", 2, 32)),
                         ("record size", b"RKPOS\0\0\0" + struct.pack("<II", 1, 40)),
                         ("header", b"RKPOS\0")):
        bad = os.path.join(folder, "bad.rkp")
        with open(bad, "wb") as stream:
            stream.write(header + bytes(64))
        try:
            positions.open_positions(bad)
            check(False, f"a positions file with a wrong {name} refused")
        except positions.PositionsFileError:
            pass


def gradient_tests():
    """The network's hand-written forward and backward against torch's autograd of the
    same expression, on fixture positions."""
    from batches import Batch
    from model import Network
    torch.manual_seed(3)
    network = Network()
    with torch.no_grad():  # a spread wide enough that some accumulators leave (0, 1) both ways
        network.feature_weights.uniform_(-0.4, 0.4)
        network.output_weights.uniform_(-1, 1)
    records = np.asarray(positions.open_positions(fixture)[:200])
    mover, other, _ = positions.features(records)
    score, result = positions.mover_labels(records)
    batch = Batch(mover, other, score, result)
    out = network(batch)
    (out * torch.linspace(-1, 1, len(out))).sum().backward()
    written = [parameter.grad.clone() for parameter in network.parameters()]
    network.zero_grad()

    def accumulators(lists):
        rows = [network.feature_weights[[f for f in row if f != positions.NO_FEATURE]].sum(0) for row in lists.tolist()]
        return torch.stack(rows) + network.feature_bias
    hidden = torch.cat([accumulators(mover).clamp(0, 1) ** 2, accumulators(other).clamp(0, 1) ** 2], dim=1)
    expected = (hidden @ network.output_weights.t()).squeeze(1) + network.output_bias
    check(torch.allclose(out, expected, atol=1e-4), "the network's output against autograd's")
    (expected * torch.linspace(-1, 1, len(out))).sum().backward()
    for (name, parameter), gradient in zip(network.named_parameters(), written):
        check(torch.allclose(gradient, parameter.grad, atol=1e-4), f"the gradient of {name} against autograd's")


def trainer_run(folder, *options):
    command = [sys.executable, os.path.join(trainer, "train.py"), "--threads", "2", "--quiet", *options]
    run = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        print(run.stdout, run.stderr)
    check(run.returncode == 0, "train.py " + " ".join(options))
    return run.stdout


def check_network_file(path):
    with open(path, "rb") as stream:
        data = stream.read()
    check(len(data) == 40 + 394756, f"{path}: {len(data)} bytes")
    check(data[:4] == b"RKNN", "the network file's magic")
    version, inputs, hidden, activation, qa, qb, scale, size, checksum = struct.unpack("<9I", data[4:40])
    check((version, inputs, hidden, activation, qa, qb, size) == (1, 768, 256, 1, 255, 64, 394756),
          f"header fields {(version, inputs, hidden, activation, qa, qb, size)}")
    check(50 <= scale <= 1000, f"scale {scale}")
    check(fnv1a(data[40:]) == checksum, "the checksum of the payload")
    weights = np.frombuffer(data, dtype="<i2", count=768 * 256 + 256, offset=40)
    output = np.frombuffer(data, dtype="<i2", count=512, offset=40 + (768 * 256 + 256) * 2)
    check(np.abs(weights).max() <= 893, "feature weights and bias within 3.5 * 255")
    check(np.abs(output).max() <= 127, "output weights within 127")
    with open(path + ".check") as stream:
        lines = [line.rstrip("\n").split("\t") for line in stream]
    check(len(lines) == 20 and all(len(fields) == 2 for fields in lines), "twenty FEN<TAB>score lines")
    # The engine's integer score of each check position, computed from the file, within
    # 3 cp of the float network's (the quantisation, with the output weights held on
    # their steps in the last epoch).
    import network_file
    network = network_file.read(path)
    for text, centipawns in lines:
        integer = network_file.integer_centipawns(network, *fen.features(text))
        check(abs(float(centipawns) - integer) <= 3, f"{text}: float {centipawns}, integer {integer}")
    with open(path + ".txt") as stream:
        provenance = stream.read()
    check(f"{fixture}  4000" in provenance, "the provenance file names the data and its count")
    check("smoke note" in provenance and "Final: train loss" in provenance, "the note and the final loss")


def training_tests(folder):
    output = os.path.join(folder, "smoke.rknn")
    common = ["--batch-size", "256", "--validation", "0.1", "--learning-rate", "0.003", "--output", output]
    log = trainer_run(folder, fixture, "--epochs", "6", *common, "--provenance-note", "smoke note")
    print(log, end="")
    state = torch.load(os.path.join(folder, "smoke.checkpoints", "epoch6.pt"))
    history = state["history"]
    check(history[-1]["train"] < 0.9 * history[0]["train"],
          f"the training loss fell: {history[0]['train']:.5f} to {history[-1]['train']:.5f}")
    check(history[-1]["validation"] < state["initial_validation_loss"],
          f"the validation loss fell: {state['initial_validation_loss']:.5f} to {history[-1]['validation']:.5f}")
    check_network_file(output)

    # From the third epoch's checkpoint on to the sixth, and the sixth's exported again:
    # both the very network of the run straight through.
    resumed = os.path.join(folder, "resumed.rknn")
    trainer_run(folder, "--resume", os.path.join(folder, "smoke.checkpoints", "epoch3.pt"), "--epochs", "6",
                "--output", resumed, "--checkpoints", os.path.join(folder, "resumed.checkpoints"))
    exported = os.path.join(folder, "exported.rknn")
    trainer_run(folder, "--export", os.path.join(folder, "smoke.checkpoints", "epoch6.pt"), "--output", exported)
    with open(output, "rb") as a, open(resumed, "rb") as b, open(exported, "rb") as c:
        first = a.read()
        check(first == b.read(), "a resumed run writes the network of the run straight through")
        check(first == c.read(), "--export of the last checkpoint writes the run's network")


with tempfile.TemporaryDirectory(prefix="trainer_smoke.") as folder:
    reader_tests(folder)
    gradient_tests()
    training_tests(folder)
if failures:
    print(f"trainer_smoke: {len(failures)} failures")
    sys.exit(1)
print("trainer_smoke: pass")
