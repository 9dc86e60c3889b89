// Inputs at the edges of what the platform library reads, each through the call a
// program makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/VavConfig.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

// Each address is read as four whole decimal numbers: a number is never cut to its
// first digits, so a number above 255 fails the file however many digits it has, and
// leading zeros change no value.
TEST(PlatformConfigEdge, AddressNumbersAreReadWhole) {
    struct Case {
        const char* line;
        int result;       // of ReadConfigFile
        uint32_t answer;  // the gateway, when the file was read
    };
    const Case cases[] = {
        {"gateway=10.0.0.1000", 1, 0},
        {"gateway=10.0.0.2555", 1, 0},
        {"gateway=10.0.0.99999999999999999999", 1, 0},
        {"gateway=10.0.0.0001", 0, Quad(10, 0, 0, 1)},
        {"gateway=0010.0192.0.254", 0, Quad(10, 192, 0, 254)},
    };
    ixo::testsupport::TempDir dir;
    const fs::path file = dir / "ixokolt.cfg";
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary) << c.line << "\r\n";
        ResetConfigForTest();
        EXPECT_EQ(ReadConfigFile(file.c_str()), c.result) << c.line;
        if (c.result == 0) {
            uint32_t gateway = 0;
            EXPECT_EQ(GetConfigValue(VAV_CONFIG_GATEWAY, gateway), 0) << c.line;
            EXPECT_EQ(gateway, c.answer) << c.line;
        }
    }
    ResetConfigForTest();
}

}  // namespace
