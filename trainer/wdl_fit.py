#!/usr/bin/python3
"""Fits the win/draw/loss model behind UCI_ShowWDL to the results of rookery's games.

Reads training-positions files (RKPOS version 1: a 16-byte header, then 32-byte
records with the search's score from White's view, the game's result and the side
to move) and fits, by maximum likelihood, the game's result from the side to move's
view as a function of its score s (centipawns) and of the material on the board m:

    P(win)  = sigmoid(( s - a(m)) / b(m))
    P(loss) = sigmoid((-s - a(m)) / b(m))
    P(draw) = 1 - P(win) - P(loss)

a(m) is the score at which a win becomes as likely as not, b(m) how quickly the
chances turn with the score; both are polynomials in x = 2 m / 78 - 1 (x = -1 with
bare kings, 1 with all the pieces of the start). m counts both sides' material,
pawns 1, knights and bishops 3, rooks 5, queens 9, clamped to 0..78. The same
function of -s gives the loss, so the model is symmetric: a score and its negation
swap the win and the loss; with a(m) > 0 the draw's share is never negative.

Material is the one thing beside the score that the chances of a score depend on
most: a pawn up with queens and rooks on is often still drawn, with a few pawns left
it decides; and a score means less where many pieces are still to be traded.

A file being written may end in a partial record: only whole records up to the
size the file has when the script starts are read. The last tenth of the records
(whole games, as the file holds them in game order, but for the one cut) is held out
of the fit and scored apart.

Usage: /usr/bin/python3 trainer/wdl_fit.py [--degree N] [--cpp FILE] FILE.rkp ...
With --cpp, the fitted constants are printed as the C++ table of frontend/common/win_draw_loss.cpp.
"""
import argparse
import os
import sys

# The fit is elementwise numpy; two threads at most for any library beneath it.
for variable in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(variable, "2")

import numpy as np  # noqa: E402

MAGIC = b"RKPOS\0\0\0"
HEADER_BYTES = 16
RECORD_BYTES = 32
FULL_MATERIAL = 78
PIECE_MATERIAL = np.array([1, 3, 3, 5, 9, 0], dtype=np.uint8)  # pawn .. king
SMALLEST_PROBABILITY = 1e-12


def read_records(path):
    """The whole records the file holds now, as an (N, 32) array of bytes."""
    size = os.path.getsize(path)
    with open(path, "rb") as stream:
        header = stream.read(HEADER_BYTES)
        if len(header) < HEADER_BYTES or header[:8] != MAGIC:
            sys.exit(f"{path}: not a training-positions file")
        version, record_bytes = np.frombuffer(header[8:], dtype="<u4")
        if version != 1 or record_bytes != RECORD_BYTES:
            sys.exit(f"{path}: version {version}, record size {record_bytes}: this script reads 1, 32")
        count = (size - HEADER_BYTES) // RECORD_BYTES
        data = np.frombuffer(stream.read(count * RECORD_BYTES), dtype=np.uint8)
    return data[:count * RECORD_BYTES].reshape(count, RECORD_BYTES)


def material(records, chunk=1 << 20):
    """Both sides' material, pawns 1, minor pieces 3, rooks 5, queens 9."""
    total = np.empty(len(records), dtype=np.int64)
    for start in range(0, len(records), chunk):
        part = records[start:start + chunk]
        pieces = np.unpackbits(part[:, 0:8], axis=1).sum(axis=1)
        packed = part[:, 8:24]
        nibbles = np.empty((len(part), 32), dtype=np.uint8)
        nibbles[:, 0::2] = packed & 15
        nibbles[:, 1::2] = packed >> 4
        used = np.arange(32)[None, :] < pieces[:, None]
        total[start:start + chunk] = (PIECE_MATERIAL[nibbles & 7] * used).sum(axis=1)
    return total


def decode(records):
    """(score, material, outcome) from the side to move's view: outcome 0 win, 1 draw, 2 loss."""
    white_score = records[:, 24:26].copy().view("<i2")[:, 0].astype(np.float64)
    result = records[:, 26].astype(np.int64)
    black_to_move = records[:, 27] == 1
    score = np.where(black_to_move, -white_score, white_score)
    white_outcome = 2 - result  # 0 White won, 1 draw, 2 Black won
    outcome = np.where(black_to_move, 2 - white_outcome, white_outcome)
    return score, material(records), outcome


def material_variable(m):
    return 2.0 * np.clip(m, 0, FULL_MATERIAL) / FULL_MATERIAL - 1.0


def log_sigmoid(z):
    return -np.logaddexp(0.0, -z)


def sigmoid(z):
    return 0.5 * (1.0 + np.tanh(0.5 * z))


class Model:
    """a and b as polynomials of the material variable, coefficients lowest first."""

    def __init__(self, degree):
        self.degree = degree

    def split(self, theta):
        return theta[:self.degree + 1], theta[self.degree + 1:]

    def loss_and_gradient(self, theta, score, powers, outcome):
        """Mean negative log-likelihood and its gradient in theta."""
        a_coefficients, b_coefficients = self.split(theta)
        a = powers @ a_coefficients
        b = powers @ b_coefficients
        if np.any(b <= 0) or np.any(a <= 0):
            return np.inf, None
        u = (score - a) / b
        v = (-score - a) / b
        win = sigmoid(u)
        lose = sigmoid(v)
        draw = np.maximum(sigmoid(-u) - lose, SMALLEST_PROBABILITY)
        log_p = np.where(outcome == 0, log_sigmoid(u),
                         np.where(outcome == 2, log_sigmoid(v), np.log(draw)))
        # d p / d a and d p / d b for the win and the loss; the draw takes minus their sum.
        win_slope = win * (1 - win)
        lose_slope = lose * (1 - lose)
        win_da, win_db = -win_slope / b, -win_slope * u / b
        lose_da, lose_db = -lose_slope / b, -lose_slope * v / b
        p = np.where(outcome == 0, win, np.where(outcome == 2, lose, draw))
        dp_da = np.where(outcome == 0, win_da, np.where(outcome == 2, lose_da, -(win_da + lose_da)))
        dp_db = np.where(outcome == 0, win_db, np.where(outcome == 2, lose_db, -(win_db + lose_db)))
        weight_a = -dp_da / p
        weight_b = -dp_db / p
        gradient = np.concatenate([powers.T @ weight_a, powers.T @ weight_b]) / len(score)
        return -log_p.mean(), gradient

    def fit(self, score, m, outcome):
        powers = self.powers(m)
        theta = np.zeros(2 * (self.degree + 1))
        theta[0], theta[self.degree + 1] = 100.0, 100.0
        loss, gradient = self.loss_and_gradient(theta, score, powers, outcome)
        inverse_hessian = np.eye(len(theta)) * 1000.0
        for _ in range(400):
            direction = -inverse_hessian @ gradient
            step = 1.0
            while True:
                trial = theta + step * direction
                trial_loss, trial_gradient = self.loss_and_gradient(trial, score, powers, outcome)
                if trial_loss <= loss + 1e-4 * step * (gradient @ direction):
                    break
                step *= 0.5
                if step < 1e-12:
                    return theta, loss
            s = trial - theta
            y = trial_gradient - gradient
            theta, gradient = trial, trial_gradient
            improvement = loss - trial_loss
            loss = trial_loss
            if s @ y > 1e-18:
                rho = 1.0 / (s @ y)
                identity = np.eye(len(theta))
                inverse_hessian = ((identity - rho * np.outer(s, y)) @ inverse_hessian
                                   @ (identity - rho * np.outer(y, s)) + rho * np.outer(s, s))
            if improvement < 1e-12 and np.abs(gradient).max() < 1e-7:
                break
        return theta, loss

    def powers(self, m):
        x = material_variable(m)
        return np.stack([x ** k for k in range(self.degree + 1)], axis=1)

    def mean_loss(self, theta, score, m, outcome):
        return self.loss_and_gradient(theta, score, self.powers(m), outcome)[0]


def calibration(model, theta, score, m, outcome):
    """The held-out positions by the model's win chance: predicted against observed."""
    a_coefficients, b_coefficients = model.split(theta)
    powers = model.powers(m)
    a, b = powers @ a_coefficients, powers @ b_coefficients
    win, lose = sigmoid((score - a) / b), sigmoid((-score - a) / b)
    print("held out, by predicted win: predicted W/D/L against observed W/D/L (per mille)")
    edges = np.array([0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0])
    for low, high in zip(edges[:-1], edges[1:]):
        chosen = (win >= low) & (win < high)
        if not np.any(chosen):
            continue
        predicted = [win[chosen].mean(), 1 - win[chosen].mean() - lose[chosen].mean(), lose[chosen].mean()]
        observed = np.bincount(outcome[chosen], minlength=3) / chosen.sum()
        print(f"  {low:.1f}-{high:.1f} {chosen.sum():8d}  "
              + "/".join(f"{1000 * p:4.0f}" for p in predicted) + "  against  "
              + "/".join(f"{1000 * p:4.0f}" for p in observed))


def outcome_only_loss(outcome, fitted_on):
    frequency = np.bincount(fitted_on, minlength=3) / len(fitted_on)
    return -np.log(frequency[outcome]).mean()


def cpp_table(model, theta, command, paths, counts):
    a_coefficients, b_coefficients = model.split(theta)
    lines = [f"// Fitted by: {command}",
             "// to " + ", ".join(f"{path} ({count} records then)" for path, count in zip(paths, counts)) + "."]
    lines.append("constexpr double A_COEFFICIENTS[] = {" + ", ".join(f"{c:.6f}" for c in a_coefficients) + "};")
    lines.append("constexpr double B_COEFFICIENTS[] = {" + ", ".join(f"{c:.6f}" for c in b_coefficients) + "};")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--degree", type=int, default=3, help="degree of a(m) and b(m) (default 3)")
    parser.add_argument("--cpp", action="store_true", help="print the constants as C++")
    parser.add_argument("files", nargs="+")
    arguments = parser.parse_args()

    blocks = [read_records(path) for path in arguments.files]
    counts = [len(block) for block in blocks]
    records = np.concatenate(blocks)
    score, m, outcome = decode(records)
    cut = len(records) * 9 // 10
    fit_part, held_part = slice(0, cut), slice(cut, None)
    frequencies = np.bincount(outcome, minlength=3) / len(outcome)
    print(f"records {len(records)} (fitted on {cut}, held out {len(records) - cut}); "
          f"side to move won {frequencies[0]:.3f}, drew {frequencies[1]:.3f}, lost {frequencies[2]:.3f}")
    print(f"material: median {np.median(m):.0f}, 10% below {np.percentile(m, 10):.0f}, "
          f"90% below {np.percentile(m, 90):.0f}")

    base_fit = outcome_only_loss(outcome[fit_part], outcome[fit_part])
    base_held = outcome_only_loss(outcome[held_part], outcome[fit_part])
    print(f"{'model':<34} {'log-loss fitted':>16} {'log-loss held out':>18}")
    print(f"{'result frequencies only':<34} {base_fit:16.5f} {base_held:18.5f}")
    results = {}
    for degree in sorted({0, 1, 2, arguments.degree}):
        model = Model(degree)
        theta, loss = model.fit(score[fit_part], m[fit_part], outcome[fit_part])
        held = model.mean_loss(theta, score[held_part], m[held_part], outcome[held_part])
        name = "material-blind (a, b constant)" if degree == 0 else f"material, degree {degree}"
        print(f"{name:<34} {loss:16.5f} {held:18.5f}")
        results[degree] = (model, theta)

    model, theta = results[arguments.degree]
    a_coefficients, b_coefficients = model.split(theta)
    print("a(m) coefficients (x = 2m/78 - 1, lowest first):", " ".join(f"{c:.4f}" for c in a_coefficients))
    print("b(m) coefficients:", " ".join(f"{c:.4f}" for c in b_coefficients))
    blind_a, blind_b = results[0][1]
    print(f"material-blind: a = {blind_a:.2f}, b = {blind_b:.2f}")
    print(f"{'m':>4} {'a(m)':>8} {'b(m)':>8} {'positions':>10}   W/D/L per mille at s = 100, 200, 400")
    for level in (4, 10, 20, 30, 40, 50, 60, 70, 78):
        powers = model.powers(np.array([level]))
        a = float(powers @ a_coefficients)
        b = float(powers @ b_coefficients)
        near = int(np.sum(np.abs(m - level) <= 2))
        cells = []
        for s in (100, 200, 400):
            win, lose = sigmoid((s - a) / b), sigmoid((-s - a) / b)
            cells.append(f"{1000 * win:4.0f}/{1000 * (1 - win - lose):4.0f}/{1000 * lose:4.0f}")
        print(f"{level:4d} {a:8.1f} {b:8.1f} {near:10d}   " + "  ".join(cells))
    grid = model.powers(np.arange(FULL_MATERIAL + 1))
    print(f"over m = 0..78: a(m) from {np.min(grid @ a_coefficients):.1f}, "
          f"b(m) from {np.min(grid @ b_coefficients):.1f} (both must stay above 0)")
    calibration(model, theta, score[held_part], m[held_part], outcome[held_part])
    if arguments.cpp:
        command = "/usr/bin/python3 trainer/wdl_fit.py " + " ".join(sys.argv[1:])
        print(cpp_table(model, theta, command, arguments.files, counts))


if __name__ == "__main__":
    main()
