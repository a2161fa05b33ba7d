"""The network: (768 -> 256) x 2 -> 1, a perspective network with a squared clipped
ReLU, in floats as it trains.

out = sum_i crelu(a_mover[i])^2 w[i] + sum_i crelu(a_other[i])^2 w[256 + i] + b,
crelu(x) = clamp(x, 0, 1), a = the feature bias plus the sum of the weight columns of
the perspective's active features (both perspectives through the same weights). The
prediction of the result is sigmoid(out); the score in centipawns is out * scale.

The first layer is a sparse sum over at most 32 active features; a dense 768-input
product would cost forty times as much.
"""
import torch

from positions import FEATURES

HIDDEN = 256
# The ranges the quantised file can hold: 3.5 * 255 for 32 features and the bias stays
# within int16 in the engine's accumulator, 127 / 64 * 64 within an int8-sized product.
FEATURE_LIMIT = 3.5
OUTPUT_LIMIT = 127 / 64
# The quantised file's steps: output weights in 1/64, the output bias in 1/(255 255 64).
OUTPUT_STEPS = 64
OUTPUT_BIAS_STEPS = 255 * 255 * 64


class PerspectiveNetwork(torch.autograd.Function):
    """The whole network in one step, forward and backward by hand: the autograd of
    the same expression makes twice the passes over the (2n, 256) accumulators. The
    accumulators are an embedding bag over the feature weights' rows; backward, the
    feature weights' gradient is an embedding bag the other way round, per feature the
    sum of the accumulator gradients of the lists that hold it: five times faster than
    the embedding bag's own backward, or a sparse matrix product."""

    @staticmethod
    def forward(context, feature_weights, feature_bias, output_weights, output_bias, batch):
        accumulators = torch.nn.functional.embedding_bag(batch.flat, feature_weights, batch.offsets,
                                                         mode="sum")
        accumulators += feature_bias
        clipped = accumulators.clamp_(0, 1)                      # (2n, 256), in place
        hidden = clipped.square().view(2, batch.size, HIDDEN)
        weights = output_weights.view(2, 1, HIDDEN)
        out = torch.einsum("pnh,ph->n", hidden, weights.view(2, HIDDEN)) + output_bias
        # d hidden / d accumulator: 2 clipped inside (0, 1), 0 outside (clipped is 0 below).
        clipped.mul_(2).masked_fill_(clipped >= 2, 0)
        context.save_for_backward(clipped, hidden, weights)
        context.batch = batch
        return out

    @staticmethod
    def backward(context, gradient):
        slope, hidden, weights = context.saved_tensors
        size = hidden.shape[1]
        output_weights_gradient = torch.einsum("pnh,n->ph", hidden, gradient).reshape(1, 2 * HIDDEN)
        accumulators_gradient = (weights * gradient.view(1, size, 1)).view(2 * size, HIDDEN)
        accumulators_gradient *= slope
        batch = context.batch
        feature_weights_gradient = torch.nn.functional.embedding_bag(
            batch.lists_by_feature, accumulators_gradient, batch.feature_offsets, mode="sum")
        return (feature_weights_gradient, accumulators_gradient.sum(0), output_weights_gradient,
                gradient.sum().view(1), None)


class Network(torch.nn.Module):
    def __init__(self):
        super().__init__()
        self.feature_weights = torch.nn.Parameter(torch.empty(FEATURES, HIDDEN))
        self.feature_bias = torch.nn.Parameter(torch.empty(HIDDEN))
        self.output_weights = torch.nn.Parameter(torch.empty(1, 2 * HIDDEN))
        self.output_bias = torch.nn.Parameter(torch.zeros(1))
        with torch.no_grad():
            # About 30 active features: their sum starts with a spread of about 0.5,
            # so that most of the 256 start inside the clipped ReLU's slope.
            self.feature_weights.uniform_(-0.15, 0.15)
            self.feature_bias.uniform_(0.0, 0.5)
            self.output_weights.uniform_(-0.05, 0.05)

    def forward(self, batch):
        """The float output for a Batch, from each position's side to move's view."""
        return PerspectiveNetwork.apply(self.feature_weights, self.feature_bias, self.output_weights,
                                        self.output_bias, batch)

    @torch.no_grad()
    def clip(self):
        """The weights held in the ranges the quantised network can represent."""
        self.feature_weights.clamp_(-FEATURE_LIMIT, FEATURE_LIMIT)
        self.feature_bias.clamp_(-FEATURE_LIMIT, FEATURE_LIMIT)
        self.output_weights.clamp_(-OUTPUT_LIMIT, OUTPUT_LIMIT)

    @torch.no_grad()
    def round_output(self):
        """The output weights and bias on the steps the quantised file holds them in."""
        self.output_weights.copy_(torch.round(self.output_weights * OUTPUT_STEPS) / OUTPUT_STEPS)
        self.output_bias.copy_(torch.round(self.output_bias * OUTPUT_BIAS_STEPS) / OUTPUT_BIAS_STEPS)

    def float_weights(self):
        """The weights as the file orders them, float numpy arrays: feature weights
        [768][256], feature bias [256], output weights [512], output bias."""
        return (self.feature_weights.detach().numpy().copy(),
                self.feature_bias.detach().numpy().copy(),
                self.output_weights.detach().numpy().reshape(2 * HIDDEN).copy(),
                float(self.output_bias.detach()[0]))
