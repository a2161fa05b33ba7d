// Network files: the embedded default is a valid network; a file that is missing,
// cut short, too long, of another version, architecture or checksum, or whose
// weights could overflow, is refused with its reason, and the network in force
// stays; a good file replaces it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "strong/network/embedded_network.h"
#include "strong/network/network_file.h"
#include "strong/network/network_store.h"

namespace {

using namespace strong;

// Makes network files out of the embedded default, spoils or alters a copy of its bytes, writes it
// to a temporary path and loads it through network_in_force. A refusal must name its reason and
// leave both the weights and the source name as they were; a good file must replace both. A change
// to the payload needs reseal afterwards if the test is to get past the checksum. network_in_force
// is shared by the tests, so the one that replaces the network loads the default again before it
// ends.
std::vector<unsigned char> default_file() {
    return {embedded_network_bytes(), embedded_network_bytes() + embedded_network_size()};
}

// Writes the low byte first, whatever the machine's own order: 640 becomes 80 02 00 00 in
// hexadecimal. The four bytes from offset must already exist.
void put_u32(std::vector<unsigned char>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The header's checksum made right for the payload as it is.
void reseal(std::vector<unsigned char>& bytes) {
    // The checksum fills the last four of the 40 header bytes and covers the payload alone, so
    // changes to other header fields need no resealing. bytes must hold at least a whole header,
    // since the subtraction is unsigned.
    put_u32(bytes, 36, fnv1a(bytes.data() + NETWORK_HEADER_BYTES, bytes.size() - NETWORK_HEADER_BYTES));
}

// The process id in the name keeps test runs going on at the same time apart. The stream closes on
// return, so the bytes are written out before the caller loads the path; removing the file is left
// to the caller.
std::string write_file(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = testing::TempDir() + "rookery_" + std::to_string(getpid()) + "_" + name;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(NetworkFile, TheEmbeddedDefaultIsAValidNetwork) {
    EXPECT_EQ(embedded_network_size(), NETWORK_FILE_BYTES);
    auto net = std::make_unique<network>();
    std::string why;
    // Decodes into a separate network, so this check does not touch the one in force.
    EXPECT_TRUE(read_network(embedded_network_bytes(), embedded_network_size(), *net, why)) << why;
    EXPECT_EQ(network_in_force.source(), DEFAULT_NETWORK_NAME);
    EXPECT_TRUE(network_in_force.load("", why)) << why;
    EXPECT_TRUE(network_in_force.load("<default>", why)) << why;
}

// spoil changes a fresh copy of the default in place; its lambdas capture nothing, which lets them
// be stored as plain function pointers.
struct bad_file {
    const char* name;
    void (*spoil)(std::vector<unsigned char>&);
    const char* reason;  // part of the refusal
};

// Each case breaks one thing, so that the reason found belongs to it. The checksum case flips a
// payload bit and deliberately does not reseal.
const bad_file bad_files[] = {
    {"empty", [](std::vector<unsigned char>& b) { b.clear(); }, "truncated (0 bytes"},
    {"header only", [](std::vector<unsigned char>& b) { b.resize(NETWORK_HEADER_BYTES); }, "truncated (40 bytes of"},
    {"one byte short", [](std::vector<unsigned char>& b) { b.pop_back(); }, "truncated (394795 bytes of 394796)"},
    {"one byte long", [](std::vector<unsigned char>& b) { b.push_back(0); }, "too long"},
    {"magic", [](std::vector<unsigned char>& b) { b[0] = 'X'; }, "not a network file"},
    {"version", [](std::vector<unsigned char>& b) { put_u32(b, 4, 2); }, "version 2, this engine reads 1"},
    {"inputs", [](std::vector<unsigned char>& b) { put_u32(b, 8, 640); }, "inputs 640"},
    {"hidden", [](std::vector<unsigned char>& b) { put_u32(b, 12, 512); }, "hidden 512, this engine reads 256"},
    {"activation", [](std::vector<unsigned char>& b) { put_u32(b, 16, 2); }, "activation 2"},
    {"qa", [](std::vector<unsigned char>& b) { put_u32(b, 20, 127); }, "qa 127"},
    {"qb", [](std::vector<unsigned char>& b) { put_u32(b, 24, 128); }, "qb 128"},
    {"payload size", [](std::vector<unsigned char>& b) { put_u32(b, 32, 1000); }, "payload size 1000"},
    {"scale", [](std::vector<unsigned char>& b) { put_u32(b, 28, 0); }, "scale 0"},
    {"checksum", [](std::vector<unsigned char>& b) { b[1000] ^= 1; }, "checksum mismatch (file says 0x"},
    {"output weight",
     [](std::vector<unsigned char>& b) {
         // The output weights follow the 40 header bytes and 769 rows of 256 two-byte values, at
         // byte 393768. Weight 5 thus starts 10 bytes further on.
         const std::size_t output = NETWORK_HEADER_BYTES + 2 * (NETWORK_INPUTS + 1) * NETWORK_HIDDEN;
         b[output + 10] = 128;  // output weight 5: 128
         b[output + 11] = 0;
         // Without a matching checksum the refusal could be for the checksum instead of the
         // weight, which at 128 is one past the limit of 127.
         reseal(b);
     },
     "output weight 5 is 128"},
    {"accumulator overflow",
     [](std::vector<unsigned char>& b) {
         b[NETWORK_HEADER_BYTES + 6] = 0x00;  // feature 0, unit 3: 1536, 32 of them beyond 16 bits
         // The high byte 0x06 makes the weight 0x0600, or 1536; 32 times that is 49152, beyond the
         // 32767 a signed 16-bit value can hold.
         b[NETWORK_HEADER_BYTES + 7] = 0x06;
         reseal(b);
     },
     "unit 3 could overflow"},
};

TEST(NetworkFile, BadFilesAreRefusedWithTheirReasonAndTheNetworkStays) {
    // A full copy of the weights, against which the network in force is compared byte for byte
    // after each refusal.
    const auto before = std::make_unique<network>(network_in_force.weights());
    const std::string source = network_in_force.source();
    for (const bad_file& c : bad_files) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = default_file();
        c.spoil(bytes);
        const std::string path = write_file("bad.rknn", bytes);
        std::string why;
        EXPECT_FALSE(network_in_force.load(path, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(network_in_force.source(), source);
        EXPECT_EQ(std::memcmp(&network_in_force.weights(), before.get(), sizeof(network)), 0);
        std::remove(path.c_str());
    }
    std::string why;
    EXPECT_FALSE(network_in_force.load("/nonexistent/rookery.rknn", why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
    // On Linux a directory can be opened for reading, so it needs a refusal of its own, apart from
    // the path that cannot be opened.
    EXPECT_FALSE(network_in_force.load(testing::TempDir(), why));
    EXPECT_NE(why.find("directory"), std::string::npos) << why;
    EXPECT_EQ(network_in_force.source(), source);
}

TEST(NetworkFile, AGoodFileReplacesTheNetworkAndTheDefaultComesBack) {
    std::vector<unsigned char> bytes = default_file();
    // Another network: the output bias changed, the checksum made right.
    bytes[bytes.size() - 4] ^= 1;
    // The bias is the last four bytes of the payload, so changing it makes the old checksum wrong.
    reseal(bytes);
    const std::string path = write_file("good.rknn", bytes);
    // Kept by value before loading. The flipped bit is the lowest of the bias, so the loaded one
    // must equal bias ^ 1.
    const std::int32_t bias = network_in_force.weights().output_bias;
    std::string why;
    ASSERT_TRUE(network_in_force.load(path, why)) << why;
    EXPECT_EQ(network_in_force.source(), path);
    EXPECT_EQ(network_in_force.weights().output_bias, bias ^ 1);
    // Puts the embedded network back for tests that run later in the same process and expect the
    // default name.
    ASSERT_TRUE(network_in_force.load("<default>", why)) << why;
    EXPECT_EQ(network_in_force.source(), DEFAULT_NETWORK_NAME);
    EXPECT_EQ(network_in_force.weights().output_bias, bias);
    std::remove(path.c_str());
}

}  // namespace
