// Random input from a fixed seed, for the fuzz tests of either protocol: numbers
// below a bound, a pick from a list, bytes of every value but the newline, and FEN
// text, real or broken.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class random_input {
public:
    explicit random_input(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }

    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[below(static_cast<std::uint32_t>(items.size()))];
    }

    // Bytes of any value but the newline: a NUL, a CR, high bytes among them.
    std::string bytes(std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            const char c = static_cast<char>(below(256));
            text += c == '\n' ? ' ' : c;
        }
        return text;
    }

    // Three times in four one of `fens`, else up to 80 characters of FEN text at
    // random.
    std::string fen(const std::vector<std::string>& fens) {
        if (below(4) != 0) return pick(fens);
        static const std::string characters = "pnbrqkPNBRQK12345678/ wb-KQkq09";
        std::string text;
        const std::uint32_t length = below(80);
        for (std::uint32_t i = 0; i < length; ++i) text += characters[below(static_cast<std::uint32_t>(characters.size()))];
        return text;
    }

private:
    std::mt19937 random_;
};
