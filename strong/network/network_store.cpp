// The network in force and how another replaces it.
#include "strong/network/network_store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "strong/network/embedded_network.h"
#include "strong/network/network_file.h"

namespace strong {

// Its constructor reads the embedded network during static initialisation, so other static
// initialisers should not rely on it being ready.
network_store network_in_force;

// The empty network is allocated first, so current_ is not null even if the load fails.
network_store::network_store() : current_(std::make_unique<network>()) {
    std::string why;
    if (!load_bytes(embedded_network_bytes(), embedded_network_size(), DEFAULT_NETWORK_NAME, why)) {
        *current_ = network{};
        current_->scale = 1;
        source_ = std::string("none (the embedded network was refused: ") + why + ")";
    }
}

bool network_store::load_bytes(const unsigned char* bytes, std::size_t size, const std::string& name,
                               std::string& why) {
    // Reading into a separate object keeps a half-read network out of current_. Success destroys
    // the old network, so references taken earlier from weights() then dangle.
    auto candidate = std::make_unique<network>();
    if (!read_network(bytes, size, *candidate, why)) return false;
    current_ = std::move(candidate);
    source_ = name;
    return true;
}

bool network_store::load(const std::string& name, std::string& why) {
    if (names_default_network(name))
        return load_bytes(embedded_network_bytes(), embedded_network_size(), DEFAULT_NETWORK_NAME, why);
    std::error_code error;
    // The error_code overload reports failure without throwing; a missing path gives false here
    // and is refused at the open below.
    if (std::filesystem::is_directory(name, error)) {
        why = "a directory, not a file";
        return false;
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        why = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    // One byte more than a network file tells a longer file from one of the size.
    std::vector<unsigned char> bytes(NETWORK_FILE_BYTES + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case, so only
    // badbit counts as a read error.
    if (file.bad()) {
        why = "cannot be read";
        return false;
    }
    const auto size = static_cast<std::size_t>(file.gcount());
    return load_bytes(bytes.data(), size, name, why);
}

}  // namespace strong
