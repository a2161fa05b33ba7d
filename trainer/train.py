#!/usr/bin/python3
"""Trains rookery's network on positions files and writes the quantised network file.

  /usr/bin/python3 trainer/train.py [options] DATA.rkp...     train (or --resume)
  /usr/bin/python3 trainer/train.py --export CHECKPOINT        the network of a checkpoint

Run it with Debian's /usr/bin/python3, which has python3-torch; see trainer/README.md.
"""
import argparse
import math
import os
import shlex
import sys
import time

try:
    import numpy as np
except ImportError:
    sys.exit(f"train.py: no numpy for {sys.executable}: run it with /usr/bin/python3, which has Debian's "
             "python3-numpy and python3-torch")

# Threads that wait for work sleep instead of spinning: on a machine whose cores are
# busy with other work, spinning threads make every small step wait for a descheduled
# one (measured here: 57 k positions a second against 35 k). Set before torch starts
# its threads.
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)

from positions import PositionSet, PositionsFileError  # noqa: E402

TRAINER_VERSION = "1"


def arguments(argv):
    parser = argparse.ArgumentParser(
        description="Train rookery's (768 -> 256) x 2 -> 1 network on positions files.")
    parser.add_argument("data", nargs="*", help="positions files (RKPOS), read one after another")
    parser.add_argument("--output", default="network.rknn",
                        help="the network file (default network.rknn); NAME.check and NAME.txt beside it")
    parser.add_argument("--checkpoints", help="folder of the epochs' checkpoints (default: OUTPUT's name "
                        "+ .checkpoints)")
    parser.add_argument("--resume", metavar="CHECKPOINT", help="go on training from a checkpoint, "
                        "with its settings and data (--epochs may be raised)")
    parser.add_argument("--export", metavar="CHECKPOINT", help="only write the network of a checkpoint")
    parser.add_argument("--epochs", type=int, default=10)
    parser.add_argument("--epoch-positions", type=int, default=0,
                        help="positions an epoch trains on (default 0: the whole training part)")
    parser.add_argument("--batch-size", type=int, default=8192,
                        help="positions a step (default 8192: faster than 16384 here, its accumulators in the "
                        "cache)")
    parser.add_argument("--learning-rate", type=float, default=1e-3)
    parser.add_argument("--schedule", choices=("cosine", "step", "constant"), default="cosine",
                        help="cosine (default): from the rate down to --final-rate times it over all "
                        "epochs; step: times --step-factor every --step-epochs epochs")
    parser.add_argument("--final-rate", type=float, default=0.05)
    parser.add_argument("--step-epochs", type=int, default=4)
    parser.add_argument("--step-factor", type=float, default=0.3)
    parser.add_argument("--weight-decay", type=float, default=0.0, help="AdamW's decoupled weight decay")
    parser.add_argument("--blend", type=float, default=0.75,
                        help="lambda: target = lambda sigmoid(score / K) + (1 - lambda) result (default 0.75)")
    parser.add_argument("--power", type=float, default=2.0,
                        help="loss = mean |sigmoid(out) - target| ^ power (default 2: squared error)")
    parser.add_argument("--scale", type=int, default=0, help="K, instead of fitting it (default: fitted)")
    parser.add_argument("--fit-positions", type=int, default=2_000_000,
                        help="positions K is fitted on (default 2000000)")
    parser.add_argument("--validation", type=float, default=0.02,
                        help="fraction of each file (its end) held out for validation (default 0.02)")
    parser.add_argument("--float-output", action="store_true",
                        help="leave the output weights free in the last epoch too (by default they are "
                        "rounded to the file's 1/64 steps and held there for the last epoch, the first layer "
                        "training on around them)")
    parser.add_argument("--threads", type=int, default=4, help="torch threads (default 4)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--chunk", type=int, default=1 << 20, help="positions decoded at a time")
    parser.add_argument("--block", type=int, default=4096,
                        help="consecutive records shuffled as a unit across the files (default 4096)")
    parser.add_argument("--provenance-note", action="append", default=[], metavar="TEXT",
                        help="a line for the provenance file, e.g. the data generation command (repeatable)")
    parser.add_argument("--quiet", action="store_true", help="no progress lines within an epoch")
    settings = parser.parse_args(argv)
    if not settings.export and not settings.resume and not settings.data:
        parser.error("no positions files")
    return settings


# The settings a checkpoint keeps and a resumed run takes from it.
TRAINING_SETTINGS = ("epoch_positions", "batch_size", "learning_rate", "schedule", "final_rate", "step_epochs",
                     "step_factor", "weight_decay", "blend", "power", "validation", "seed", "chunk", "block",
                     "float_output")


def learning_rate(settings, progress):
    """The rate at a point of the run, progress in epochs (fractional)."""
    rate = settings["learning_rate"]
    if settings["schedule"] == "cosine":
        fraction = min(1.0, progress / max(1, settings["epochs"]))
        floor = settings["final_rate"]
        return rate * (floor + (1 - floor) * 0.5 * (1 + math.cos(math.pi * fraction)))
    if settings["schedule"] == "step":
        return rate * settings["step_factor"] ** int(progress // settings["step_epochs"])
    return rate


def fit_scale(data, settings, log):
    """K minimising the mean squared error of sigmoid(score / K) against the result,
    over a sample of the training part (golden-section search on 10..2000)."""
    import positions
    rng = np.random.default_rng(settings["seed"] + 1000)
    scores, results = [], []
    taken = 0
    for records in data.chunks(data.training_ranges, settings["chunk"], settings["block"], rng):
        score, result = positions.mover_labels(records)
        scores.append(score)
        results.append(result)
        taken += len(records)
        if taken >= settings["fit_positions"]:
            break
    score = np.concatenate(scores)[:settings["fit_positions"]].astype(np.float64)
    result = np.concatenate(results)[:settings["fit_positions"]].astype(np.float64)

    def error(k):
        return float(np.mean((1 / (1 + np.exp(-score / k)) - result) ** 2))
    low, high = 10.0, 2000.0
    ratio = (math.sqrt(5) - 1) / 2
    for _ in range(60):
        a, b = high - ratio * (high - low), low + ratio * (high - low)
        if error(a) < error(b):
            high = b
        else:
            low = a
    k = (low + high) / 2
    log(f"fitted K = {k:.1f} on {len(score)} positions (error {error(k):.6f}; as the network's scale "
        f"{round(k)}, error {error(round(k)):.6f})")
    return round(k), k, error(k), len(score)


class Trainer:
    def __init__(self, settings, data, scale, log):
        import torch
        from model import Network
        self.torch = torch
        self.settings = settings
        self.data = data
        self.scale = scale
        self.log = log
        torch.manual_seed(settings["seed"])
        self.network = Network()
        self.optimiser = torch.optim.AdamW(self.network.parameters(), lr=settings["learning_rate"],
                                           weight_decay=settings["weight_decay"], foreach=True)
        self.rng = np.random.default_rng(settings["seed"])
        self.epoch = 0
        self.history = []
        self.initial_validation_loss = None

    def loss(self, batch):
        torch = self.torch
        target = self.settings["blend"] * torch.sigmoid(batch.score / self.scale) \
            + (1 - self.settings["blend"]) * batch.result
        error = (torch.sigmoid(self.network(batch)) - target).abs()
        return error.square().mean() if self.settings["power"] == 2 else error.pow(self.settings["power"]).mean()

    def batches(self, ranges, rng):
        from batches import batches_of, prefetched
        chunks = self.data.chunks(ranges, self.settings["chunk"], self.settings["block"], rng)
        return prefetched(batches_of(chunks, self.settings["batch_size"]))

    def validation_loss(self):
        if self.data.total(self.data.validation_ranges) == 0:
            return float("nan")
        total, count = 0.0, 0
        with self.torch.no_grad():
            for batch in self.batches(self.data.validation_ranges, None):
                total += float(self.loss(batch)) * batch.size
                count += batch.size
        return total / max(1, count)

    def train_epoch(self):
        settings = self.settings
        training = self.data.total(self.data.training_ranges)
        per_epoch = settings["epoch_positions"] or training
        total, count, started, reported = 0.0, 0, time.time(), time.time()
        # The output weights' rounding to 1/64 is most of what the quantised network
        # loses (several centipawns, where the first layer's rounding to 1/255 costs
        # about one): in the last epoch they are rounded and held, and the first layer
        # trains on around them, so that the float network is very nearly the file's.
        hold_output = not settings.get("float_output", False) and settings["epochs"] >= 2 \
            and self.epoch == settings["epochs"] - 1
        if hold_output:
            self.network.round_output()
        for batch in self.batches(self.data.training_ranges, self.rng):
            for group in self.optimiser.param_groups:
                group["lr"] = learning_rate(settings, self.epoch + count / per_epoch)
            loss = self.loss(batch)
            self.optimiser.zero_grad(set_to_none=True)
            loss.backward()
            if hold_output:
                self.network.output_weights.grad = None
                self.network.output_bias.grad = None
            self.optimiser.step()
            self.network.clip()
            total += float(loss) * batch.size
            count += batch.size
            if not settings["quiet"] and time.time() - reported > 30:
                reported = time.time()
                self.log(f"  epoch {self.epoch + 1}: {count} positions, loss {total / count:.6f}, "
                         f"{count / (reported - started):.0f} positions/s")
            if count >= per_epoch:
                break
        seconds = time.time() - started
        self.epoch += 1
        return total / max(1, count), count, seconds

    def state(self):
        return {"trainer_version": TRAINER_VERSION, "epoch": self.epoch, "settings": self.settings,
                "scale": self.scale, "data": list(zip(self.data.paths, self.data.counts)),
                "network": self.network.state_dict(), "optimiser": self.optimiser.state_dict(),
                "rng": self.rng.bit_generator.state, "history": self.history,
                "initial_validation_loss": self.initial_validation_loss}

    def restore(self, state):
        self.network.load_state_dict(state["network"])
        self.optimiser.load_state_dict(state["optimiser"])
        self.rng.bit_generator.state = state["rng"]
        self.epoch = state["epoch"]
        self.history = state["history"]
        self.initial_validation_loss = state["initial_validation_loss"]


def export(state, output, log):
    """NAME.rknn, NAME.rknn.check and NAME.rknn.txt from a checkpoint's state."""
    import torch
    import fen
    import network_file
    from batches import Batch
    from model import Network
    network = Network()
    network.load_state_dict(state["network"])
    scale = state["scale"]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    quantised = network_file.quantise(*network.float_weights(), scale)
    network_file.write(output, quantised)
    network_file.read(output)  # every field and the checksum as the engine checks them

    lines, differences = [], []
    with open(os.path.join(here, "check_positions.fen")) as stream:
        fens = [line.strip() for line in stream if line.strip() and not line.startswith("#")]
    with torch.no_grad():
        for text in fens:
            mover, other = fen.features(text)
            batch = Batch(mover[None], other[None], np.zeros(1, np.float32), np.zeros(1, np.float32))
            centipawns = float(network(batch)[0]) * scale
            differences.append(abs(centipawns - network_file.integer_centipawns(quantised, mover, other)))
            lines.append(f"{text}\t{centipawns:.2f}\n")
    with open(output + ".check", "w") as stream:
        stream.writelines(lines)
    log(f"wrote {output} (scale {scale}), {output}.check ({len(lines)} positions: the quantised network "
        f"differs from the float one by at most {max(differences):.2f} cp, mean {np.mean(differences):.2f})")

    settings = state["settings"]
    history = state["history"]
    with open(output + ".txt", "w") as stream:
        def line(text=""):
            stream.write(text + "\n")
        line(f"rookery network {os.path.basename(output)}: (768 -> 256) x 2 -> 1, squared clipped ReLU, "
             f"RKNN version {network_file.VERSION}")
        line(f"checksum {network_file.fnv1a(network_file.payload(quantised)):#010x}, scale (K) {scale}")
        line()
        line("Data (positions files from rookery's own self-play, records each):")
        for path, count in state["data"]:
            line(f"  {path}  {count}")
        line(f"  total {sum(count for _, count in state['data'])}; the last {settings['validation']:g} "
             f"of each file held out for validation")
        for note in settings.get("provenance_notes", []):
            line(f"Note: {note}")
        line()
        line(f"Trainer: trainer/train.py version {state['trainer_version']}{settings.get('revision', '')}, "
             f"torch {torch.__version__}, numpy {np.__version__}")
        if settings.get("command"):
            line(f"Command: {settings['command']}")
        fitted = settings.get("fitted_scale")
        if fitted:
            line(f"K fitted on {fitted['positions']} positions: {fitted['value']:.2f} (error of sigmoid(score / K) "
                 f"against the result {fitted['error']:.6f}), rounded to {scale}")
        else:
            line(f"K given: {scale}")
        line(f"Target: {settings['blend']:g} sigmoid(score / K) + {1 - settings['blend']:g} result, side to "
             f"move's view; loss mean |sigmoid(out) - target| ^ {settings['power']:g}")
        line("Settings: " + ", ".join(f"{name} {settings[name]}" for name in TRAINING_SETTINGS)
             + f", threads {settings.get('threads')}")
        line(f"Optimiser AdamW, schedule {settings['schedule']}, epochs {state['epoch']} of {settings['epochs']}")
        line()
        line(f"Validation loss before training: {state['initial_validation_loss']:.6f}")
        for entry in history:
            line(f"epoch {entry['epoch']}: train loss {entry['train']:.6f}, validation loss "
                 f"{entry['validation']:.6f}, {entry['positions']} positions in {entry['seconds']:.0f} s "
                 f"({entry['positions'] / max(entry['seconds'], 1e-9):.0f}/s), rate {entry['rate']:.2e}")
        if history:
            line(f"Final: train loss {history[-1]['train']:.6f}, validation loss {history[-1]['validation']:.6f}")
        line(f"Check positions: quantised against float output, at most {max(differences):.2f} cp apart")


def revision():
    """The trainer's git commit, when it runs from a checkout."""
    import subprocess
    try:
        commit = subprocess.run(["git", "-C", here, "rev-parse", "--short", "HEAD"], capture_output=True,
                                text=True, timeout=10).stdout.strip()
        dirty = subprocess.run(["git", "-C", here, "status", "--porcelain", "."], capture_output=True,
                               text=True, timeout=10).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return ""
    return f" (commit {commit}{', modified' if dirty else ''})" if commit else ""


def main(argv):
    settings_given = arguments(argv)

    def log(text):
        print(text, flush=True)

    try:
        import torch
    except ImportError:
        print(f"train.py: no torch for {sys.executable}: run it with /usr/bin/python3, which has Debian's "
              "python3-torch", file=sys.stderr)
        return 2
    torch.set_num_threads(settings_given.threads)

    if settings_given.export:
        state = torch.load(settings_given.export)
        export(state, settings_given.output, log)
        return 0

    checkpoints = settings_given.checkpoints or os.path.splitext(settings_given.output)[0] + ".checkpoints"
    state = None
    if settings_given.resume:
        state = torch.load(settings_given.resume)
        settings = dict(state["settings"])
        settings["epochs"] = max(settings_given.epochs, state["epoch"])
        settings["threads"] = settings_given.threads
        paths = [path for path, _ in state["data"]]
    else:
        settings = {name: getattr(settings_given, name) for name in TRAINING_SETTINGS}
        settings.update(epochs=settings_given.epochs, threads=settings_given.threads,
                        fit_positions=settings_given.fit_positions,
                        provenance_notes=settings_given.provenance_note, revision=revision(),
                        command="/usr/bin/python3 trainer/train.py " + " ".join(shlex.quote(a) for a in argv))
        paths = settings_given.data
    settings["quiet"] = settings_given.quiet

    try:
        data = PositionSet(paths, settings["validation"], [count for _, count in state["data"]] if state else None)
    except (OSError, PositionsFileError) as error:
        print(f"train.py: {error}", file=sys.stderr)
        return 1
    for path, count in zip(data.paths, data.counts):
        log(f"{path}: {count} positions")
    log(f"training {data.total(data.training_ranges)}, validation {data.total(data.validation_ranges)} positions")

    if state:
        scale = state["scale"]
    elif settings_given.scale:
        scale = settings_given.scale
        settings["fitted_scale"] = None
    else:
        scale, value, error, count = fit_scale(data, settings, log)
        settings["fitted_scale"] = {"value": value, "error": error, "positions": count}

    trainer = Trainer(settings, data, scale, log)
    if state:
        trainer.restore(state)
        log(f"resumed at epoch {trainer.epoch} from {settings_given.resume}")
    else:
        trainer.initial_validation_loss = trainer.validation_loss()
        log(f"validation loss before training {trainer.initial_validation_loss:.6f}")

    os.makedirs(checkpoints, exist_ok=True)
    while trainer.epoch < settings["epochs"]:
        rate = learning_rate(settings, trainer.epoch)
        train_loss, positions_seen, seconds = trainer.train_epoch()
        validation = trainer.validation_loss()
        trainer.history.append({"epoch": trainer.epoch, "train": train_loss, "validation": validation,
                                "positions": positions_seen, "seconds": seconds, "rate": rate})
        path = os.path.join(checkpoints, f"epoch{trainer.epoch}.pt")
        torch.save(trainer.state(), path)
        log(f"epoch {trainer.epoch}: train loss {train_loss:.6f}, validation loss {validation:.6f}, "
            f"{positions_seen / seconds:.0f} positions/s, checkpoint {path}")
    export(trainer.state(), settings_given.output, log)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
