/*
 * Keeps a simulated node's properties in a map keyed by class, instance and name, built by Factory
 * from the node's identity. The constructor lays the state file over that map. Get, Set, GetArray
 * and SetArray each take the mutex and resolve the key through Find. Invoke's save writes every
 * writable property as a line of hexadecimal wire bytes into saved_ and the state file. Reboot
 * rebuilds from Factory and reapplies saved_, and clear drops both the saved text and the file.
 */
#include "nodesim/NodeModel.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/VavVersionRegistry.h"
#include "rcc/RccIPv4.h"
#include "rcc/RccMarshaler.h"

namespace nodesim {

namespace {

// The patch array and its flag: SetLocked and SetArray keep the two in step, so a patch marked
// empty is all zeros and a patch written by elements is marked not empty.
constexpr const char* kPatch = "channelPatch";
constexpr const char* kPatchEmpty = "aipPatchIsEmpty";

// Each of these wraps one typed value in a variant, so Factory can pass addresses, MACs and
// versions to add like any other value.
CRccValue Ip(uint32_t address) {
    CRccValue v;
    *v.makeIPv4() = CRccIPv4(address);
    return v;
}

CRccValue Mac(const VavMacAddress& mac) {
    CRccValue v;
    *v.makeMac() = mac;
    return v;
}

CRccValue Version(const VavVersionInfo& version) {
    CRccValue v;
    *v.makeVerInfo() = CRccVerInfo(version);
    return v;
}

// The state file holds one writable property a line: class, instance, name and the
// value's variant wire form in hexadecimal.
std::string HexVariant(const CRccValue& value) {
    // Sizes the buffer first, then WriteVariant fills it by moving the cursor. Each byte becomes
    // two lowercase digits, so a byte 0x0a gives "0a".
    std::vector<uint8_t> bytes(rccwire::SizeOfVariant(value));
    uint8_t* cursor = bytes.data();
    rccwire::WriteVariant(value, cursor);
    std::string hex;
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

bool ReadHexVariant(const std::string& hex, CRccValue& value) {
    // Two digits make one byte, so an odd length cannot be the text HexVariant wrote.
    if (hex.size() % 2 != 0)
        return false;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned b = 0;
        if (std::sscanf(hex.c_str() + i, "%2x", &b) != 1)
            return false;
        bytes.push_back(static_cast<uint8_t>(b));
    }
    const uint8_t* cursor = bytes.data();
    const uint8_t* end = bytes.data() + bytes.size();
    // The decode must succeed and use every byte; trailing bytes after a complete variant are
    // refused as well.
    return rccwire::ReadVariant(value, cursor, end) == RccDecodeError::None && cursor == end;
}

}  // namespace

NodeIdentity NumberedNode(int n, uint16_t type) {
    NodeIdentity id;
    id.type = type;
    id.name = "Node " + std::to_string(n);
    char mac[32];
    std::snprintf(mac, sizeof mac, "02:18:00:00:00:%02x", n);
    id.mac = VavMacAddress(mac);
    id.ip = 0x0A000000u + static_cast<uint32_t>(n);
    id.serial = static_cast<uint32_t>(n);
    return id;
}

// Types not listed get one port.
int PortCount(uint16_t type) {
    switch (type) {
        case 8581:
            return 1;
        case 8582:
            return 2;
        case 8583:
            return 4;
        case 8584:
            return 8;
        case 8258:
            return 2;
        default:
            return 1;
    }
}

bool HasVideoPort(uint16_t type) {
    return type == 8258;
}

NodeModel::NodeModel(NodeIdentity identity, std::filesystem::path stateFile)
    : identity_(std::move(identity)), stateFile_(std::move(stateFile)) {
    // Factory values come first, so properties the file lacks keep them. extra_ is still empty
    // here, so only the type's own properties exist.
    properties_ = Factory();
    std::ifstream in(stateFile_);
    if (!stateFile_.empty() && in) {
        std::stringstream text;
        text << in.rdbuf();
        // Apply may have changed some values before it failed, so a file that does not read is
        // dropped entirely. The factory map is rebuilt and saved_ stays empty.
        if (Apply(text.str(), properties_))
            saved_ = text.str();
        else
            properties_ = Factory();
    }
}

NodeModel::Properties NodeModel::Factory() const {
    Properties p;
    // Properties are writable unless the call passes false; a key added twice keeps the later
    // value.
    auto add = [&p](const char* cls, uint32_t instance, const char* name, CRccValue value,
                    bool writable = true) {
        p[{cls, instance, name}] = Property{std::move(value), writable};
    };
    const NodeIdentity& id = identity_;
    add("Node", 1, "nodeName", CRccValue::ofString(id.name));
    add("Node", 1, "nodeType", CRccValue::ofU16(id.type), false);
    add("Node", 1, "macAddress", Mac(id.mac), false);
    add("Node", 1, "ipAddress", Ip(id.ip));
    add("Node", 1, "subnetMask", Ip(0xFFFFFF00));
    add("Node", 1, "gatewayAddress", Ip((id.ip & 0xFFFFFF00) | 1));
    add("Node", 1, "edmxMulticastAddress", Ip(0xEC010036));  // 236.1.0.54
    add("Node", 1, "location", CRccValue::ofString(""));
    add("Node", 1, "statusInterval", CRccValue::ofU32(1500));
    add("Node", 1, "isPanelLocked", CRccValue::ofBool(false));
    add("Node", 1, "softwareVersion", CRccValue::ofString("4.0.14 sim"), false);
    add("Node", 1, "networkVersion", Version(ProtocolSuiteVersion()), false);
    add("Node", 1, "serialNumber", CRccValue::ofU32(id.serial), false);
    for (uint32_t port = 1; port <= static_cast<uint32_t>(PortCount(id.type)); ++port) {
        // Each port gets its own 512-channel range: port 1 starts at 1, port 2 at 513, port 4 at
        // 1537. The doubling range starts 256 later, so port 1's is at 257.
        uint16_t start = static_cast<uint16_t>((port - 1) * 512 + 1);
        add("DMXPort", port, "isPortEnabled", CRccValue::ofBool(true));
        // A port leaves the factory as an output, as the configuration's template has it.
        add("DMXPort", port, "isOutput", CRccValue::ofBool(true));
        add("DMXPort", port, "portName", CRccValue::ofString(""));
        add("DMXInputPort", port, "aipEnabled", CRccValue::ofBool(false));
        add("DMXInputPort", port, kPatch,
            CRccValue::of<RCC_ARRAY | RCC_U16>(std::vector<uint16_t>(kPatchChannels, 0)));
        add("DMXInputPort", port, kPatchEmpty, CRccValue::ofBool(true));
        add("DMXInputPort", port, "dmxStart", CRccValue::ofU16(1));
        add("DMXInputPort", port, "edmxStart", CRccValue::ofU16(start));
        add("DMXInputPort", port, "channelCount", CRccValue::ofU16(512));
        add("DMXInputPort", port, "dimmerDoubling", CRccValue::ofBool(false));
        add("DMXInputPort", port, "ddEdmxStart",
            CRccValue::ofU16(static_cast<uint16_t>(start + 256)));
        add("DMXInputPort", port, "holdLastLook", CRccValue::ofBool(true));
        add("DMXInputPort", port, "holdLastLookTime", CRccValue::ofU32(10000));
        add("DMXInputPort", port, "priority", CRccValue::ofU8(100));
        add("DMXInputPort", port, "lineTermination", CRccValue::ofBool(true));
        add("DMXOutputPort", port, "edmxStart", CRccValue::ofU16(start));
        add("DMXOutputPort", port, "channelCount", CRccValue::ofU16(512));
        add("DMXOutputPort", port, "dimmerDoubling", CRccValue::ofBool(false));
        add("DMXOutputPort", port, "ddEdmxStart",
            CRccValue::ofU16(static_cast<uint16_t>(start + 256)));
        add("DMXOutputPort", port, "mergeMode", CRccValue::ofU8(0));
        add("DMXOutputPort", port, "refreshRate", CRccValue::ofU8(40));
        add("DMXOutputPort", port, "lossMode", CRccValue::ofU8(0));
    }
    if (HasVideoPort(id.type)) {
        add("VideoPort", 1, "isLocked", CRccValue::ofBool(false));
        add("VideoPort", 1, "videoStandard", CRccValue::ofU8(0));
        add("VideoPort", 1, "inputSelect", CRccValue::ofU8(1));
        add("VideoPort", 1, "controlEdmxStart", CRccValue::ofU16(1));
    }
    // Properties from AddProperty are applied last, so they override a factory entry with the same
    // key and survive every rebuild in reboot and clear.
    for (const auto& [key, property] : extra_) p[key] = property;
    return p;
}

uint32_t NodeModel::Find(const std::string& cls, const CRccValue& instance, const std::string& name,
                         const Property*& found) const {
    found = nullptr;
    // Instances are always U32, so an instance of any other type names no object.
    if (instance.getType() != RCC_U32)
        return SIM_E_NO_OBJECT;
    uint32_t id = instance.getScalar<RCC_U32>();
    auto it = properties_.find({cls, id, name});
    if (it != properties_.end()) {
        found = &it->second;
        return SIM_OK;
    }
    // The empty name sorts before any real name, so lower_bound lands on the object's first
    // property when the object exists. That separates a missing property on a known object from a
    // missing object.
    auto object = properties_.lower_bound({cls, id, std::string()});
    bool known = object != properties_.end() && std::get<0>(object->first) == cls &&
                 std::get<1>(object->first) == id;
    return known ? SIM_E_NO_PROPERTY : SIM_E_NO_OBJECT;
}

uint32_t NodeModel::Get(const std::string& cls, const CRccValue& instance, const std::string& name,
                        CRccValue& value) const {
    std::lock_guard lock(lock_);
    const Property* p = nullptr;
    uint32_t status = Find(cls, instance, name, p);
    // value is left untouched on failure; the status tells the caller why.
    if (p != nullptr)
        value = p->value;
    return status;
}

uint32_t NodeModel::Set(const std::string& cls, const CRccValue& instance, const std::string& name,
                        const CRccValue& value) {
    std::lock_guard lock(lock_);
    // SetLocked expects lock_ to be held already.
    return SetLocked(cls, instance, name, value);
}

uint32_t NodeModel::SetLocked(const std::string& cls, const CRccValue& instance,
                              const std::string& name, const CRccValue& value) {
    const Property* found = nullptr;
    uint32_t status = Find(cls, instance, name, found);
    if (found == nullptr)
        return status;
    if (!found->writable)
        return SIM_E_READ_ONLY;
    // The value must have the stored value's type. Because of this check, the getScalar<RCC_BOOL>
    // below only ever reads a bool.
    if (value.getType() != found->value.getType())
        return SIM_E_TYPE;
    const auto* patch = value.get<RCC_ARRAY | RCC_U16>();
    // A patch keeps exactly kPatchChannels elements, so a whole-array write of any other length is
    // refused.
    if (name == kPatch && patch != nullptr && patch->size() != kPatchChannels)
        return SIM_E_RANGE;
    // Find has already found this key, so operator[] updates the entry and adds none.
    Property& p = properties_[{cls, instance.getScalar<RCC_U32>(), name}];
    p.value = value;
    if (name == kPatchEmpty && value.getScalar<RCC_BOOL>()) {
        // An empty patch patches nothing.
        properties_[{cls, instance.getScalar<RCC_U32>(), kPatch}].value =
            CRccValue::of<RCC_ARRAY | RCC_U16>(std::vector<uint16_t>(kPatchChannels, 0));
    }
    return SIM_OK;
}

uint32_t NodeModel::GetArray(const std::string& cls, const CRccValue& instance,
                             const std::string& name, uint32_t start, uint32_t count,
                             CRccValue& values) const {
    std::lock_guard lock(lock_);
    const Property* p = nullptr;
    uint32_t status = Find(cls, instance, name, p);
    if (p == nullptr)
        return status;
    const auto* elements = p->value.get<RCC_ARRAY | RCC_U16>();
    if (elements == nullptr)
        return SIM_E_TYPE;
    // start < 1 is tested first, so start - 1 cannot wrap. With 8192 elements, start 8192 allows
    // count 1, and start 8193 allows only count 0, an empty array. Writing count > size - (start -
    // 1) instead of start - 1 + count > size keeps the sum from overflowing.
    if (start < 1 || start - 1 > elements->size() || count > elements->size() - (start - 1))
        return SIM_E_RANGE;
    auto first = elements->begin() + (start - 1);
    *values.makeArray<RCC_U16>() = std::vector<uint16_t>(first, first + count);
    return SIM_OK;
}

uint32_t NodeModel::SetArray(const std::string& cls, const CRccValue& instance,
                             const std::string& name, uint32_t start, uint32_t count,
                             const CRccValue& values) {
    std::lock_guard lock(lock_);
    const Property* p = nullptr;
    uint32_t status = Find(cls, instance, name, p);
    if (p == nullptr)
        return status;
    // The writable check comes before the type checks, so a read-only array reports
    // SIM_E_READ_ONLY even when the update has the wrong type.
    if (!p->writable)
        return SIM_E_READ_ONLY;
    const auto* update = values.get<RCC_ARRAY | RCC_U16>();
    auto* elements =
        properties_[{cls, instance.getScalar<RCC_U32>(), name}].value.get<RCC_ARRAY | RCC_U16>();
    if (elements == nullptr || update == nullptr)
        return SIM_E_TYPE;
    // The update must hold exactly count elements, inside the same bounds GetArray checks.
    if (update->size() != count || start < 1 || start - 1 > elements->size() ||
        count > elements->size() - (start - 1))
        return SIM_E_RANGE;
    std::copy(update->begin(), update->end(), elements->begin() + (start - 1));
    // Any element write marks the patch as not empty, even when it writes zeros.
    if (name == kPatch)
        properties_[{cls, instance.getScalar<RCC_U32>(), kPatchEmpty}].value =
            CRccValue::ofBool(false);
    return SIM_OK;
}

uint32_t NodeModel::Invoke(const std::string& cls, const CRccValue& instance,
                           const std::string& method, const std::vector<CRccValue>& args) {
    std::lock_guard lock(lock_);
    // Only "Node" 1 has methods.
    if (cls != "Node" || instance.getType() != RCC_U32 || instance.getScalar<RCC_U32>() != 1)
        return SIM_E_NO_OBJECT;
    if (method == "saveConfiguration") {
        ++counters_.saves;
        return Save();
    }
    if (method == "reboot") {
        // The reboot counts as an update only when it has exactly one U32 argument equal to 1. Any
        // other arguments count as a plain reboot.
        bool update =
            args.size() == 1 && args[0].getType() == RCC_U32 && args[0].getScalar<RCC_U32>() == 1;
        ++(update ? counters_.updates : counters_.reboots);
        // What was not saved does not survive a reboot.
        properties_ = Factory();
        // Laying saved_ over the rebuilt factory map drops every change made since the last save.
        Apply(saved_, properties_);
        return SIM_OK;
    }
    if (method == "clearConfiguration") {
        ++counters_.clears;
        properties_ = Factory();
        saved_.clear();
        if (!stateFile_.empty()) {
            std::error_code error;
            // A missing or undeletable file is ignored, and the clear still succeeds.
            std::filesystem::remove(stateFile_, error);
        }
        return SIM_OK;
    }
    return SIM_E_NO_METHOD;
}

std::string NodeModel::Serialize() const {
    std::string text;
    for (const auto& [key, p] : properties_) {
        // Read-only properties come from the identity and are never saved. The map's key order
        // makes the text sorted by class, instance and name.
        if (!p.writable)
            continue;
        // Apply reads these fields split on whitespace, so a class or name must contain no space.
        text += std::get<0>(key) + " " + std::to_string(std::get<1>(key)) + " " + std::get<2>(key) +
                " " + HexVariant(p.value) + "\n";
    }
    return text;
}

uint32_t NodeModel::Save() {
    std::string text = Serialize();
    if (!stateFile_.empty()) {
        std::filesystem::path temporary = stateFile_;
        temporary += ".new";
        // The new text goes to a ".new" file first, then a rename puts it in place. A failed write
        // leaves the earlier state file as it was.
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        out.close();
        std::error_code error;
        // The comma runs rename, then tests its error. saved_ changes only when both the write and
        // the rename succeeded.
        if (!out || (std::filesystem::rename(temporary, stateFile_, error), error))
            return SIM_E_SAVE;
    }
    // Without a state file the save still holds until the program exits, so reboot keeps it.
    saved_ = std::move(text);
    return SIM_OK;
}

bool NodeModel::Apply(const std::string& saved, Properties& into) {
    std::istringstream lines(saved);
    std::string cls, name, hex;
    uint32_t instance = 0;
    while (lines >> cls >> instance >> name >> hex) {
        auto it = into.find({cls, instance, name});
        CRccValue value;
        if (!ReadHexVariant(hex, value))
            return false;
        // Lines for unknown keys, read-only properties or a different type are skipped, so a file
        // from another node type or model still applies.
        if (it != into.end() && it->second.writable &&
            value.getType() == it->second.value.getType())
            it->second.value = std::move(value);
    }
    // Reading stops at the end of the text, or at the first field that does not parse, such as an
    // instance that is not a number. Only the first case leaves eof set.
    return lines.eof();
}

NodeModel::Counters NodeModel::GetCounters() const {
    std::lock_guard lock(lock_);
    return counters_;
}

std::optional<CRccValue> NodeModel::FactoryValue(const std::string& cls, uint32_t instance,
                                                 const std::string& name) const {
    std::lock_guard lock(lock_);
    // Builds the whole factory map on every call; it includes properties added by AddProperty.
    Properties factory = Factory();
    auto it = factory.find({cls, instance, name});
    if (it == factory.end())
        return std::nullopt;
    return it->second.value;
}

std::optional<std::string> NodeModel::WireValue(const std::string& cls, uint32_t instance,
                                                const std::string& name) const {
    std::lock_guard lock(lock_);
    // Reads the current value, which is not necessarily the saved one.
    auto it = properties_.find({cls, instance, name});
    if (it == properties_.end())
        return std::nullopt;
    return HexVariant(it->second.value);
}

void NodeModel::AddProperty(const std::string& cls, uint32_t instance, const std::string& name,
                            CRccValue value) {
    std::lock_guard lock(lock_);
    // Kept in extra_ as well, so the property survives a reboot or clear. It joins properties_ now
    // with the same value.
    extra_[{cls, instance, name}] = Property{value, true};
    properties_[{cls, instance, name}] = Property{std::move(value), true};
}

}  // namespace nodesim
