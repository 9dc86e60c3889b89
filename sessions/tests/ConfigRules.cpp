#include "sessions/tests/ConfigRules.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>

#include "xmldom/Document.h"

#include <pugixml.hpp>

namespace sessions {

namespace {

// The template's types of whole numbers.
bool WholeNumberType(const std::string& type) {
    return type == "ui1" || type == "ui2" || type == "ui4" || type == "i1" || type == "i2" ||
           type == "i4";
}

// A number typed as "-" and zeros is the number 0: the editor keeps it, in the cell and in the
// document, in the form typing gives it ("0"), as it keeps "+100" as 100.
std::string ZeroReadAsPlain(const std::string& shown) {
    const bool zero =
        shown.size() > 1 && shown[0] == '-' && shown.find_first_not_of('0', 1) == std::string::npos;
    return zero ? std::string("0") : shown;
}

}  // namespace

bool EmptyRefused(xmldom::Node element) {
    pugi::xml_node e = element.Raw();
    if (e && e.type() != pugi::node_element)
        e = e.parent();
    // An address must read as one: an emptied address fails its cell's check like a number.
    return e && (WholeNumberType(e.attribute("dt:dt").value()) ||
                 std::string_view(e.attribute("ixotype").value()) == "IPv4");
}

std::string BrokenRule(xmldom::Node c, const std::string& text) {
    const auto attr = [&](const char* a) { return std::string(c.Attribute(a).value_or("")); };
    const std::string type = attr("dt:dt"), ixotype = attr("ixotype");
    const bool integer = WholeNumberType(type);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    const bool number = end && *end == '\0';
    // A whole number as typing gives it: digits, a "-" before them at most, no leading zero;
    // the node and the rules read nothing else ("+100" as 0).
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    const bool plain = text.size() > digits &&
                       text.find_first_not_of("0123456789", digits) == std::string::npos &&
                       (text[digits] != '0' || text.size() == digits + 1) && text != "-0";
    if (integer && (!plain || !number))
        return "not a whole number in its plain form";
    if (type == "boolean" && text != "0" && text != "1")
        return "not 0 or 1";
    if (type.starts_with("ui") && number && v < 0)
        return "below 0";
    if (!attr("min").empty() && number && v < std::strtod(attr("min").c_str(), nullptr))
        return "below min";
    if (!attr("max").empty() && number && v > std::strtod(attr("max").c_str(), nullptr))
        return "above max";
    // The length is in characters, a character outside the basic plane one as any other (not
    // the two UTF-16 units it takes), as the grid counts them.
    if (!attr("maxlen").empty() &&
        static_cast<long>(QString::fromUtf8(text.c_str()).toUcs4().size()) >
            std::atol(attr("maxlen").c_str()))
        return "longer than maxlen";
    if (ixotype == "IPv4" && !CanonicalIPv4(text))
        return "not an IPv4 address";
    return {};
}

std::set<std::string> RuleBreaks(const std::string& xml) {
    std::set<std::string> out;
    xmldom::Document doc;
    if (!doc.LoadText(xml))
        return {"(the configuration does not load)"};
    const std::function<void(xmldom::Node, const std::string&)> walk =
        [&](xmldom::Node n, const std::string& path) {
            int index = 0;
            for (xmldom::Node c = n.FirstChildElement(); c; c = c.NextSiblingElement()) {
                const std::string here =
                    path + "/" + std::string(c.Name()) + "[" + std::to_string(index++) + "]";
                if (c.FirstChildElement()) {
                    walk(c, here);
                    continue;
                }
                const std::string text = c.Text();
                if (text.empty())
                    continue;
                if (const std::string broken = BrokenRule(c, text); !broken.empty())
                    out.insert(here + ": \"" + text + "\" (" + broken + ")");
            }
        };
    walk(doc.DocumentElement(), "");
    return out;
}

std::optional<std::string> CanonicalIPv4(const std::string& text) {
    // Blanks after the fourth number are no text after it: the address is read as "%u.%u.%u.%u"
    // followed by a word, and only a word there makes it invalid.
    int a = 0, b = 0, c = 0, d = 0;
    char tail[21] = {};
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d%20s", &a, &b, &c, &d, tail) != 4)
        return std::nullopt;
    for (int v : {a, b, c, d})
        if (v < 0 || v > 255)
            return std::nullopt;
    return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
           std::to_string(d);
}

namespace {
const std::map<std::string, std::map<std::string, std::string>>& TemplateLists();
}  // namespace

std::string DocumentTextFor(xmldom::Node element, const std::string& shown) {
    pugi::xml_node e = element.Raw();
    if (e && e.type() != pugi::node_element)
        e = e.parent();
    const std::string ixotype = e.attribute("ixotype").value();
    if (ixotype == "time_ms" || WholeNumberType(e.attribute("dt:dt").value()))
        if (const std::string zero = ZeroReadAsPlain(shown); zero != shown)
            return zero;
    // A whole number typed with leading zeros is kept as the number it reads as: "01" is 1.
    if (WholeNumberType(e.attribute("dt:dt").value()) && ixotype != "time_ms") {
        const std::size_t sign = !shown.empty() && shown[0] == '-' ? 1 : 0;
        if (shown.size() > sign + 1 && shown[sign] == '0' &&
            shown.find_first_not_of("0123456789", sign) == std::string::npos) {
            const std::size_t digits =
                std::min(shown.find_first_not_of('0', sign), shown.size() - 1);
            return shown.substr(0, sign) + shown.substr(digits);
        }
    }
    if (ixotype == "time_ms" && !shown.empty() &&
        shown.find_first_not_of("0123456789") == std::string::npos)
        return std::to_string(std::strtoul(shown.c_str(), nullptr, 10) * 1000);
    // An address is written in its three-digit form: "10.0.0.7" is 010.000.000.007.
    if (ixotype == "IPv4")
        if (auto dotted = CanonicalIPv4(shown)) {
            unsigned a = 0, b = 0, c = 0, d = 0;
            std::sscanf(dotted->c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
            char text[16];
            std::snprintf(text, sizeof text, "%03u.%03u.%03u.%03u", a, b, c, d);
            return text;
        }
    // A list cell shows its item's name and stores the item's value.
    if (const pugi::xml_attribute list = e.attribute("enum")) {
        const auto& lists = TemplateLists();
        if (const auto items = lists.find(list.value()); items != lists.end())
            if (const auto item = items->second.find(shown); item != items->second.end())
                return item->second;
    }
    return shown;
}

namespace {

// The value each item of the template's lists stands for, by the item's name as a list cell
// shows it (its "name", else its element name), read from the template file itself.
const std::map<std::string, std::map<std::string, std::string>>& TemplateLists() {
    static const auto lists = [] {
        std::map<std::string, std::map<std::string, std::string>> out;
        pugi::xml_document file;
        if (!file.load_file(IXO_DATA_DIR "/template.cfg"))
            return out;
        for (pugi::xml_node list : file.document_element().child("Enumerations").children()) {
            for (pugi::xml_node item : list.children()) {
                if (item.type() != pugi::node_element)
                    continue;
                const pugi::xml_attribute name = item.attribute("name");
                out[list.name()][name ? name.value() : item.name()] = item.text().get();
            }
        }
        return out;
    }();
    return lists;
}

}  // namespace

bool SameValue(xmldom::Node element, const std::string& typed, const std::string& text) {
    if (typed == text || DocumentTextFor(element, typed) == text)
        return true;
    pugi::xml_node e = element.Raw();
    if (e && e.type() != pugi::node_element)
        e = e.parent();
    const std::string shown = std::string(e.attribute("ixotype").value()) == "time_ms" ||
                                      WholeNumberType(e.attribute("dt:dt").value())
                                  ? ZeroReadAsPlain(typed)
                                  : typed;
    // A list cell shows its item's name and stores the item's value.
    if (const pugi::xml_attribute list = e.attribute("enum")) {
        const auto& lists = TemplateLists();
        if (const auto items = lists.find(list.value()); items != lists.end())
            if (const auto item = items->second.find(shown); item != items->second.end())
                return item->second == text;
    }
    const bool seconds = std::string(e.attribute("ixotype").value()) == "time_ms";
    // A number of seconds, or a whole number, is kept as the number it reads as: "05" typed
    // is 5, "010007" is 10007.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if ((seconds || WholeNumberType(e.attribute("dt:dt").value())) && digits && !shown.empty() &&
        shown.find_first_not_of("0123456789") == std::string::npos) {
        const std::size_t zeros = std::min(shown.find_first_not_of('0'), shown.size() - 1);
        if (shown.compare(zeros, std::string::npos, text) == 0)
            return true;
    }
    // Milliseconds show as whole seconds: 1500 shows 1.
    if (seconds && digits)
        return shown == std::to_string(std::strtoul(text.c_str(), nullptr, 10) / 1000);
    const auto a = CanonicalIPv4(shown), b = CanonicalIPv4(text);
    return a && b && *a == *b;
}

namespace {

std::string LeafText(pugi::xml_node parent, const char* name) {
    pugi::xml_node n = parent.child(name);
    return n ? std::string(n.text().get()) : std::string();
}

// The element below `at` with that name, however deep.
pugi::xml_node Find(pugi::xml_node at, const char* name) {
    return at.find_node([name](pugi::xml_node n) { return std::string(n.name()) == name; });
}

}  // namespace

std::string PortsFollowTheirVPorts(xmldom::Node configRoot) {
    const pugi::xml_node root = configRoot.Raw();
    std::map<std::string, std::pair<std::string, std::string>> ranges;
    // A port's channels end at the highest EDMX address, 32767: vPort 64 (32257, 512
    // channels) gives its ports 511.
    const auto heldChannels = [](const std::string& start, const std::string& channels) {
        const unsigned long s = std::strtoul(start.c_str(), nullptr, 10);
        const unsigned long c = std::strtoul(channels.c_str(), nullptr, 10);
        return s >= 1 && s <= 32767 && c > 32768 - s ? std::to_string(32768 - s) : channels;
    };
    if (pugi::xml_node vPorts = Find(root, "vPorts"))
        for (pugi::xml_node v = vPorts.first_child(); v; v = v.next_sibling())
            ranges[LeafText(v, "vPort_ID")] = {
                LeafText(v, "EDMX_Start"),
                heldChannels(LeafText(v, "EDMX_Start"), LeafText(v, "EDMX_Channels"))};
    const pugi::xml_node nodes = Find(root, "Nodes");
    std::string fault;
    const std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
        for (pugi::xml_node c = n.first_child(); c && fault.empty(); c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            if (std::string(c.name()) == "vPort") {
                const std::string id = c.text().get();
                const auto it = ranges.find(id);
                const pugi::xml_node port = c.parent();
                if (id != "0" && it != ranges.end() &&
                    (LeafText(port, "EDMX_Start") != it->second.first ||
                     LeafText(port, "EDMX_Channels") != it->second.second))
                    fault = std::string(port.name()) + " follows vPort " + id + " (" +
                            it->second.first + ", " + it->second.second + " channels) but holds " +
                            LeafText(port, "EDMX_Start") + ", " + LeafText(port, "EDMX_Channels");
                // An input port that takes a vPort's range takes it from its first DMX channel.
                else if (id != "0" && it != ranges.end() && port.child("DMX_Start") &&
                         LeafText(port, "DMX_Start") != "1")
                    fault = std::string(port.name()) + " follows vPort " + id +
                            " but its DMX start is " + LeafText(port, "DMX_Start") + ", not 1";
                continue;
            }
            walk(c);
        }
    };
    if (nodes)
        walk(nodes);
    return fault;
}

std::set<std::string> SharedMacAddresses(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str()))
        return {};
    std::map<std::string, int> holders;
    const pugi::xml_node nodes = Find(doc.document_element(), "Nodes");
    for (pugi::xml_node node = nodes.first_child(); node; node = node.next_sibling()) {
        const pugi::xml_node mac = Find(node, "MAC_Address");
        // Six bytes, each written in hexadecimal however many digits, between ":" or "-".
        unsigned bytes[6] = {};
        char separator[5] = {};
        const std::string text = mac.text().get();
        if (std::sscanf(text.c_str(), "%x%c%x%c%x%c%x%c%x%c%x", &bytes[0], &separator[0], &bytes[1],
                        &separator[1], &bytes[2], &separator[2], &bytes[3], &separator[3],
                        &bytes[4], &separator[4], &bytes[5]) != 11)
            continue;
        std::string key;
        for (unsigned b : bytes) {
            char two[4];
            std::snprintf(two, sizeof two, "%02x", b & 0xFF);
            key += (key.empty() ? "" : ":") + std::string(two);
        }
        if (key != "00:00:00:00:00:00")
            ++holders[key];
    }
    std::set<std::string> shared;
    for (const auto& [mac, count] : holders)
        if (count > 1)
            shared.insert(mac);
    return shared;
}

}  // namespace sessions

namespace sessions {

bool LockedByRules(pugi::xml_node e, bool networkAddressMode) {
    if (e && e.type() != pugi::node_element)
        e = e.parent();
    if (!e)
        return false;
    const auto yes = [](const char* v, char c) {
        return v[0] != '\0' && (v[0] == c || v[0] == c + ('a' - 'A')) && v[1] == '\0';
    };
    if (yes(e.attribute("edit").value(), 'N') &&
        !(networkAddressMode && yes(e.attribute("write").value(), 'Y')))
        return true;
    const pugi::xml_node group = e.parent();
    const std::string kind = group.name();
    const bool input = kind == "DMX_Input_Port_Properties";
    if (!input && kind != "DMX_Output_Port_Properties")
        return false;
    const pugi::xml_node port = group.parent();
    const auto set = [](pugi::xml_node n) { return std::strtol(n.text().get(), nullptr, 10) != 0; };
    const bool output = set(port.child("Input_Output"));
    if (!input)
        return !output;
    if (output)
        return true;
    static const std::set<std::string> kInputSettings = {"AIP", "HLLF", "HLL_Time", "Port_Priority",
                                                         "Line_Termination"};
    return set(port.child("DMX_Input_Port_Properties").child("AIP")) &&
           !kInputSettings.count(e.name());
}

bool HoldsEntered(xmldom::Node element, const std::string& entered, const std::string& text) {
    if (SameValue(element, entered, text))
        return true;
    pugi::xml_node e = element.Raw();
    if (e && e.type() != pugi::node_element)
        e = e.parent();
    if (!WholeNumberType(e.attribute("dt:dt").value()) || e.attribute("enum"))
        return false;
    std::string_view t = entered;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    const std::string digits(t);
    // A number pasted with blanks or a sign is the number it reads as, in the column's own
    // unit (seconds in a time column).
    if (SameValue(element, digits, text))
        return true;
    char* end = nullptr;
    const long long v = std::strtoll(digits.c_str(), &end, 10);
    return !digits.empty() && end && *end == '\0' && std::to_string(v) == text;
}

namespace {

bool ChangedBelow(pugi::xml_node a, pugi::xml_node b, std::vector<int>& at,
                  std::vector<std::vector<int>>& out) {
    const auto elements = [](pugi::xml_node n) {
        std::vector<pugi::xml_node> v;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                v.push_back(c);
        return v;
    };
    const std::vector<pugi::xml_node> x = elements(a), y = elements(b);
    if (x.size() != y.size())
        return false;
    if (x.empty()) {
        if (std::string_view(a.name()) != "Online_IP" &&
            std::string_view(a.text().get()) != b.text().get())
            out.push_back(at);
        return true;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::string_view(x[i].name()) != y[i].name())
            return false;
        at.push_back(static_cast<int>(i));
        const bool same = ChangedBelow(x[i], y[i], at, out);
        at.pop_back();
        if (!same)
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::vector<int>>> ChangedLeaves(pugi::xml_node before,
                                                           pugi::xml_node after) {
    std::vector<std::vector<int>> out;
    // The places count from the document: the root element is the first.
    std::vector<int> at{0};
    if (std::string_view(before.name()) != after.name() || !ChangedBelow(before, after, at, out))
        return std::nullopt;
    return out;
}

}  // namespace sessions
