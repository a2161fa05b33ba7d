"""Batches for the network: decoded positions as the tensors one training step takes,
prepared on a thread of their own while the previous batch trains."""
import queue
import threading

import numpy as np
import torch

from positions import FEATURES, NO_FEATURE, features, mover_labels


class Batch:
    """A batch of n positions: the 2n feature lists (the n movers', then the n others')
    flattened with their offsets, per feature the lists that hold it (for the backward
    pass), and the labels from the side to move's view."""

    def __init__(self, mover, other, score, result):
        lists = np.concatenate([mover, other])
        active = lists != NO_FEATURE
        counts = active.sum(axis=1)
        flat_short = lists[active]   # int16: sorted by a radix sort, four times faster
        flat = flat_short.astype(np.int64)
        self.size = len(mover)
        self.flat = torch.from_numpy(flat)
        self.offsets = torch.from_numpy(np.concatenate([[0], np.cumsum(counts)[:-1]]).astype(np.int64))
        # The same incidence the other way round, for the backward pass: per feature
        # the lists holding it, as flat indices into the lists with their offsets.
        owners = np.repeat(np.arange(len(lists), dtype=np.int64), counts)
        order = np.argsort(flat_short, kind="stable")
        self.lists_by_feature = torch.from_numpy(owners[order])
        per_feature = np.bincount(flat, minlength=FEATURES)
        self.feature_offsets = torch.from_numpy(np.concatenate([[0], np.cumsum(per_feature)[:-1]]).astype(np.int64))
        self.score = torch.from_numpy(score)
        self.result = torch.from_numpy(result)


def batches_of(chunks, batch_size):
    """Batches cut from a stream of record chunks (the insensible records dropped; the
    last, shorter batch of each chunk kept)."""
    for records in chunks:
        mover, other, ok = features(records)
        if not ok.all():
            records, mover, other = records[ok], mover[ok], other[ok]
        score, result = mover_labels(records)
        for first in range(0, len(records), batch_size):
            last = first + batch_size
            yield Batch(mover[first:last], other[first:last], score[first:last], result[first:last])


def prefetched(iterable, depth=3):
    """The items of iterable, produced ahead on another thread. A consumer that stops
    early (an epoch of fewer positions than the data) stops the producer too, so that
    no thread is left holding a chunk."""
    items = queue.Queue(maxsize=depth)
    finished = object()
    failure = []
    stop = threading.Event()

    def produce():
        try:
            for item in iterable:
                while not stop.is_set():
                    try:
                        items.put(item, timeout=0.1)
                        break
                    except queue.Full:
                        pass
                if stop.is_set():
                    return
        except BaseException as error:  # handed to the consumer
            failure.append(error)
        items.put(finished)

    thread = threading.Thread(target=produce, daemon=True)
    thread.start()
    try:
        while True:
            item = items.get()
            if item is finished:
                break
            yield item
    finally:
        stop.set()
        while thread.is_alive():
            try:
                items.get(timeout=0.1)
            except queue.Empty:
                pass
        thread.join()
    if failure:
        raise failure[0]
