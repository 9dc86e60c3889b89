/*
 * Builds the texts shown and written for one interface from the system's interface and address
 * tables, and converts between dotted texts and host-order addresses. The address and mask both
 * come from LowestAddressRow, so they describe one record. GetNetworkCardText chooses between the
 * hardware-address text and the decimal index.
 */
#include "adapterpicker/AdapterTexts.h"

#include "os/Text.h"
#include "platform/NetAdapter.h"
#include "platform/VavConfig.h"

#include <array>
#include <cstdio>
#include <optional>

namespace varoda {
namespace {

// The row of the interface's lowest address: the address column and the mask column come
// from one record, so an interface with several addresses never shows a mismatched pair.
std::optional<VavIpAddrRow> LowestAddressRow(uint32_t index) {
    std::optional<std::vector<VavIpAddrRow>> rows = GetIpAddrTable(true);
    if (!rows)
        return std::nullopt;
    // The first row with this index is taken, in the order GetIpAddrTable(true) returns; no table
    // or no such row gives none.
    for (const VavIpAddrRow& row : *rows)
        if (row.index == index)
            return row;
    return std::nullopt;
}

}  // namespace

std::string AddressToText(uint32_t address) {
    if (address == 0)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}

uint32_t TextToAddress(std::string_view text) {
    text = os::TrimBlanks(text);
    uint32_t address = 0;
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return 0;
            ++pos;
        }
        unsigned value = 0;
        size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return 0;
        address = (address << 8) | value;
    }
    return pos == text.size() ? address : 0;
}

std::string GetInterfaceDescriptionText(uint32_t index) {
    std::array<char, 255> buffer{};
    if (index == 0 || GetInterfaceDescription(buffer.data(), buffer.size(), index) != 0)
        return {};
    return buffer.data();
}

std::string GetInterfaceIpText(uint32_t index) {
    std::optional<VavIpAddrRow> row = LowestAddressRow(index);
    return row ? AddressToText(row->address) : std::string();
}

std::string GetInterfaceMaskText(uint32_t index) {
    return AddressToText(GetInterfaceSubnetMask(index));
}

uint32_t GetInterfaceSubnetMask(uint32_t index) {
    std::optional<VavIpAddrRow> row = LowestAddressRow(index);
    return row ? row->mask : 0;
}

std::string GetInterfaceMacText(uint32_t index) {
    VavIfRow row;
    // A failed lookup leaves an all-zero row, which reads as six zero bytes.
    if (!GetIfEntry(index, row))
        row = VavIfRow{};
    return InterfaceMacText(row);
}

std::string GetNetworkCardText(uint32_t index) {
    std::string mac = GetInterfaceMacText(index);
    const std::optional<std::vector<VavIfRow>> table = GetInterfaceTable();
    // Without an interface table the hardware-address text is used; a VLAN at index 9 sharing its
    // port's address at index 4 gets "9".
    if (!table || ChooseInterface(VavNetworkCard{mac, 0}, *table) == index)
        return mac;
    return std::to_string(index);
}

}  // namespace varoda
