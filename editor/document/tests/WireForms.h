// The wire forms of remote-call values written out by hand, as hexadecimal text: numbers
// little-endian, a variant as its u32 type code and then its payload, a text as its u32
// byte count with the NUL, its bytes and the NUL, an IPv4 address as the u32 of its
// host-order value. Expected values of tests; nothing here asks the codec.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace wireforms {

inline std::string Hex(std::string_view bytes) {
    std::string hex;
    char pair[3];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

// `bytes` bytes of v, least significant first.
inline std::string Le(uint64_t v, int bytes) {
    std::string raw;
    for (int i = 0; i < bytes; ++i) raw += static_cast<char>((v >> (8 * i)) & 0xFF);
    return Hex(raw);
}

inline std::string Variant(uint32_t code, const std::string& payload) {
    return Le(code, 4) + payload;
}
inline std::string U8(uint8_t v) {
    return Variant(1, Le(v, 1));
}
inline std::string U16(uint16_t v) {
    return Variant(2, Le(v, 2));
}
inline std::string U32(uint32_t v) {
    return Variant(3, Le(v, 4));
}
inline std::string S8(int8_t v) {
    return Variant(4, Le(static_cast<uint8_t>(v), 1));
}
inline std::string S16(int16_t v) {
    return Variant(5, Le(static_cast<uint16_t>(v), 2));
}
inline std::string S32(int32_t v) {
    return Variant(6, Le(static_cast<uint32_t>(v), 4));
}
// A float travels as the integer it truncates to, its low 32 bits.
inline std::string FloatAsInteger(int64_t truncated) {
    return Variant(7, Le(static_cast<uint64_t>(truncated), 4));
}
inline std::string Bool(bool v) {
    return Variant(8, v ? "01" : "00");
}
inline std::string Str(std::string_view text) {
    return Variant(9, Le(text.size() + 1, 4) + Hex(text) + "00");
}
inline std::string Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return Variant(0x14, Le((uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{c} << 8) | d, 4));
}
// A whole channel patch of 8192 U16 channels: those given from channel 1 on, 0 up to the
// last channel, and the last one.
inline std::string Patch(std::initializer_list<uint16_t> first, uint16_t last = 0) {
    std::string elements;
    for (uint16_t c : first) elements += Le(c, 2);
    for (size_t i = first.size(); i < 8191; ++i) elements += "0000";
    elements += Le(last, 2);
    return Variant(0x08000002, Le(8192, 4) + elements);
}

}  // namespace wireforms
