// The network the Strong style evaluates with, and where it came from: the embedded
// default from the start, until a file replaces it. One object owns it; a file that
// cannot be used leaves it as it was. Replaced only between searches.
#pragma once

#include <memory>
#include <string>

#include "strong/network/network.h"

namespace strong {

class network_store {
public:
    // Holds the embedded default (or, should it ever fail its checks, a network of
    // zeros, which scores every position 0, with the reason kept in source()).
    network_store();

    const network& weights() const { return *current_; }
    // "<default>" or the path of the file it was read from.
    const std::string& source() const { return source_; }

    // "", "<default>" or a path. False, with the reason in `why`, when the file is
    // missing, unreadable or not a network this engine can use; the network in force
    // stays.
    bool load(const std::string& name, std::string& why);
    // The same from bytes in memory, named `name` for source().
    bool load_bytes(const unsigned char* bytes, std::size_t size, const std::string& name, std::string& why);

private:
    std::unique_ptr<network> current_;  // never null
    std::string source_;
};

// The name that asks for the embedded network.
inline constexpr const char* DEFAULT_NETWORK_NAME = "<default>";
inline bool names_default_network(const std::string& name) { return name.empty() || name == DEFAULT_NETWORK_NAME; }

extern network_store network_in_force;

}  // namespace strong
