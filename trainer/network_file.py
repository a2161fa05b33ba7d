"""The network file (RKNN version 1): the float weights quantised, a 40-byte header with
a checksum, and the engine's integer output computed as the engine computes it.

Quantisation: the first layer (feature weights and bias) times QA = 255, the output
weights times QB = 64, the output bias times QA * QA * QB, each rounded to the nearest.
The trainer keeps the feature weights and bias within +-3.5 and the output weights
within +-127/64, so the engine's int16 accumulators and products cannot overflow.
"""
import numpy as np

from positions import FEATURES, NO_FEATURE

MAGIC = b"RKNN"
VERSION = 1
HIDDEN = 256
ACTIVATION_SQUARED_CLIPPED_RELU = 1
QA = 255
QB = 64
HEADER_BYTES = 40
PAYLOAD_BYTES = FEATURES * HIDDEN * 2 + HIDDEN * 2 + 2 * HIDDEN * 2 + 4
assert PAYLOAD_BYTES == 394756


class NetworkFileError(Exception):
    pass


def fnv1a(data):
    """FNV-1a, 32 bits, of bytes."""
    value = 2166136261
    for byte in data:
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value


class Quantised:
    """The integer weights, as the file holds them."""

    def __init__(self, feature_weights, feature_bias, output_weights, output_bias, scale):
        self.feature_weights = feature_weights    # int16 [768][256]
        self.feature_bias = feature_bias          # int16 [256]
        self.output_weights = output_weights      # int16 [512]: mover's 256, then the other's
        self.output_bias = int(output_bias)       # int32
        self.scale = int(scale)


def quantise(feature_weights, feature_bias, output_weights, output_bias, scale):
    def rounded(values, factor, dtype):
        limits = np.iinfo(dtype)
        return np.clip(np.rint(np.asarray(values, dtype=np.float64) * factor), limits.min, limits.max).astype(dtype)
    return Quantised(rounded(feature_weights, QA, np.int16), rounded(feature_bias, QA, np.int16),
                     rounded(output_weights, QB, np.int16),
                     rounded(np.array([output_bias]), QA * QA * QB, np.int32)[0], scale)


def payload(network):
    return (network.feature_weights.astype("<i2").tobytes() + network.feature_bias.astype("<i2").tobytes()
            + network.output_weights.astype("<i2").tobytes()
            + np.array([network.output_bias], dtype="<i4").tobytes())


def write(path, network):
    body = payload(network)
    assert len(body) == PAYLOAD_BYTES
    header = MAGIC + np.array([VERSION, FEATURES, HIDDEN, ACTIVATION_SQUARED_CLIPPED_RELU, QA, QB,
                               network.scale, PAYLOAD_BYTES, fnv1a(body)], dtype="<u4").tobytes()
    assert len(header) == HEADER_BYTES
    with open(path, "wb") as stream:
        stream.write(header + body)


def read(path):
    """The network of a file, every header field and the checksum checked."""
    with open(path, "rb") as stream:
        data = stream.read()
    if len(data) < HEADER_BYTES:
        raise NetworkFileError(f"{path}: {len(data)} bytes, shorter than the header")
    if data[:4] != MAGIC:
        raise NetworkFileError(f"{path}: not a network file")
    fields = np.frombuffer(data[4:HEADER_BYTES], dtype="<u4")
    version, inputs, hidden, activation, qa, qb, scale, size, checksum = (int(f) for f in fields)
    expected = {"version": (version, VERSION), "inputs": (inputs, FEATURES), "hidden": (hidden, HIDDEN),
                "activation": (activation, ACTIVATION_SQUARED_CLIPPED_RELU), "qa": (qa, QA), "qb": (qb, QB),
                "payload bytes": (size, PAYLOAD_BYTES)}
    for name, (found, wanted) in expected.items():
        if found != wanted:
            raise NetworkFileError(f"{path}: {name} {found}, expected {wanted}")
    body = data[HEADER_BYTES:]
    if len(body) != PAYLOAD_BYTES:
        raise NetworkFileError(f"{path}: payload of {len(body)} bytes, expected {PAYLOAD_BYTES}")
    if fnv1a(body) != checksum:
        raise NetworkFileError(f"{path}: checksum {fnv1a(body):#010x}, the header says {checksum:#010x}")
    at = 0

    def take(count, dtype):
        nonlocal at
        values = np.frombuffer(body, dtype=dtype, count=count, offset=at)
        at += values.nbytes
        return values
    feature_weights = take(FEATURES * HIDDEN, "<i2").reshape(FEATURES, HIDDEN)
    feature_bias = take(HIDDEN, "<i2")
    output_weights = take(2 * HIDDEN, "<i2")
    output_bias = int(take(1, "<i4")[0])
    return Quantised(feature_weights, feature_bias, output_weights, output_bias, scale)


def integer_centipawns(network, mover, other):
    """The engine's score of a position from its side to move's view, from the two
    perspectives' feature lists (padded with NO_FEATURE): int16 accumulators, clipped
    to [0, QA], sum of c * w * c, plus the output bias, times scale / (QA * QA * QB)
    truncated toward zero."""
    total = network.output_bias
    for half, features in enumerate((mover, other)):
        active = [int(f) for f in features if f != NO_FEATURE]
        accumulator = network.feature_bias.astype(np.int64) + network.feature_weights[active].astype(np.int64).sum(axis=0)
        assert np.abs(accumulator).max() <= 32767, "accumulator outside int16"
        clipped = np.clip(accumulator, 0, QA)
        weights = network.output_weights[half * HIDDEN:(half + 1) * HIDDEN].astype(np.int64)
        total += int((clipped * weights * clipped).sum())
    numerator = total * network.scale
    denominator = QA * QA * QB
    magnitude = abs(numerator) // denominator
    return magnitude if numerator >= 0 else -magnitude
