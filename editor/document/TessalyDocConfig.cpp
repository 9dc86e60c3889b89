// CTessalyDoc: queries and edits of the configuration's nodes, ports and vPorts, and
// the element-level steps the views and dialogs use.
#include <charconv>

#include "editor/document/EditorStrings.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/IPAddress.h"
#include "editor/document/TessalyDoc.h"
#include "xmldom/Characters.h"
#include "xmldom/Path.h"

using xmldom::Node;

namespace {

// Source name passed to the error handler with each report from this file, along with the line it
// comes from.
constexpr const char* kDocConfigSource = "TessalyDoc";

// Each path starts with a dot and is resolved by xmldom::ResolvePath below the element passed in;
// SetNodeOnlineIp drops the dot of kOnlineIp to compare it with a child element's name.
constexpr std::string_view kName = ".Node_Properties.Name";
constexpr std::string_view kType = ".Node_Properties.Type";
constexpr std::string_view kMac = ".Node_Properties.MAC_Address";
constexpr std::string_view kIp = ".Node_Properties.IP_Address";
constexpr std::string_view kEdmxMulticastIp = ".Node_Properties.EDMX_Multicast_IP";
constexpr std::string_view kOnlineIp = ".Online_IP";
constexpr std::string_view kAipPatch = ".DMX_Input_Port_Properties.AIP_Patch";

// A number as the editor reads property texts: leading blanks, a sign and digits up
// to the first other character; "true" is 1; anything else 0.
int64_t TextNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (text.starts_with("true"))
        return 1;
    // std::from_chars takes a leading '-' but not '+', so the plus is dropped here: "  +42ms"
    // gives 42, "-7" gives -7 and "abc" gives 0.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // Stays 0 when from_chars parses nothing or the number does not fit in 64 bits, because
    // from_chars then leaves the value untouched.
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Counts characters, not bytes, of UTF-8 text.
}  // namespace

// The return value says whether the property exists; a missing one clears text, so callers can use
// the text without checking first.
bool CTessalyDoc::ReadText(Node below, std::string_view path, std::string& text) const {
    Node property = xmldom::ResolvePath(below, path);
    text = property ? property.Text() : std::string();
    return static_cast<bool>(property);
}

// A missing property gives 0 and false, while a present one with no number gives 0 and true; only
// the return value tells them apart.
bool CTessalyDoc::ReadNumber(Node below, std::string_view path, int64_t& number) const {
    std::string text;
    bool found = ReadText(below, path, text);
    number = found ? TextNumber(text) : 0;
    return found;
}

// The write goes through SetNodeText on the property's element, so its group, length and character
// checks and the modified flag all apply. False when the path resolves to nothing or SetNodeText
// refuses.
bool CTessalyDoc::WriteText(Node below, std::string_view path, std::string_view text) {
    Node property = xmldom::ResolvePath(below, path);
    return property && SetNodeText(xmldom::ElementOf(property), text);
}

Node CTessalyDoc::GetProperty(Node node, std::string_view path) const {
    return xmldom::ResolvePath(node, path);
}

// Cursor walk over the configuration's node elements. A null cursor starts at the first one and
// each call moves to the next sibling element. At the end the cursor is null again, so the next
// call starts over.
bool CTessalyDoc::GetNextNode(Node& node) const {
    node = node ? node.NextSiblingElement() : configNodes_.FirstChildElement();
    return static_cast<bool>(node);
}

// Same walk over the configuration's vPort elements; each caller holds its own cursor, so separate
// walks do not disturb each other.
bool CTessalyDoc::GetNextVPort(Node& node) const {
    node = node ? node.NextSiblingElement() : configVPorts_.FirstChildElement();
    return static_cast<bool>(node);
}

bool CTessalyDoc::GetNextNodeInfo(bool first, std::string& name, uint16_t& type, VavMacAddress& mac,
                                  uint32_t& ip, Node& element) {
    // nodeInfoCursor_ is shared by all callers: pass first as true to start over, then false until
    // it returns false. Interleaved walks move the same cursor.
    if (first)
        nodeInfoCursor_ = {};
    if (!GetNextNode(nodeInfoCursor_)) {
        element = {};
        return false;
    }
    element = nodeInfoCursor_;
    int32_t number = 0;
    GetNodeName(element, name);
    GetNodeType(element, number);
    // The type is read as a 32-bit number and cut to its low 16 bits, so 65537 comes back as 1.
    type = static_cast<uint16_t>(number);
    // Cleared first, so a node without a MAC or address reports a zero MAC and IP while still
    // returning true for the node itself.
    mac = VavMacAddress();
    ip = 0;
    GetNodeAddress(element, mac, ip);
    return true;
}

bool CTessalyDoc::GetNodeName(Node node, std::string& name) const {
    return ReadText(node, kName, name);
}

bool CTessalyDoc::GetNodeType(Node node, int32_t& type) const {
    int64_t number = 0;
    bool found = ReadNumber(node, kType, number);
    type = static_cast<int32_t>(number);
    return found;
}

bool CTessalyDoc::GetNodeMac(Node node, VavMacAddress& mac) const {
    std::string text;
    if (!ReadText(node, kMac, text))
        return false;
    mac = VavMacAddress(text.c_str());
    return true;
}

bool CTessalyDoc::GetNodeAddress(Node node, VavMacAddress& mac, uint32_t& ip) const {
    std::string text;
    if (!GetNodeMac(node, mac))
        return false;
    // The online address is preferred, but it counts only if present and parsed to a nonzero
    // value; otherwise the configured IP_Address is used.
    ip = ReadText(node, kOnlineIp, text) ? CIPAddress(text).GetValue() : 0;
    if (ip == 0) {
        // With no usable online address and no IP_Address property, the result is false and ip
        // stays 0, while mac has already been set.
        if (!ReadText(node, kIp, text))
            return false;
        ip = CIPAddress(text).GetValue();
    }
    return true;
}

bool CTessalyDoc::SetNodeAddress(Node node, const VavMacAddress& mac, uint32_t ip) {
    // The && stops at the first failed write. A failed MAC write leaves the IP alone, but a failed
    // IP write comes after a MAC write that stays.
    return WriteText(node, kMac, mac.ToText()) && WriteText(node, kIp, CIPAddress(ip).GetText());
}

bool CTessalyDoc::SetNodeOnlineIp(Node node, uint32_t ip) {
    // A node made from the template holds the property as its first child: taken from there
    // as the path's walk would find it, without the walk (every node's at each open).
    Node property;
    // kOnlineIp without its leading dot is the element name. When that element has a child, the
    // child stands for the property; when it is empty, the element itself does.
    if (const pugi::xml_node first = node.Raw().first_child();
        first.type() == pugi::node_element && first.name() == kOnlineIp.substr(1))
        property = first.first_child() ? Node(first.first_child()) : Node(first);
    else
        property = xmldom::ResolvePath(node, kOnlineIp);
    if (!property)
        return false;
    const std::string text = CIPAddress::Format(ip);
    // The status of every node is stored at each open and refresh, and mostly finds the
    // address already there (off line, every node's is none): a property whose only content
    // is that text (one plain text node) is left as it is, which is what writing it again
    // would leave.
    if (property.Raw().type() == pugi::node_pcdata && !property.NextSibling() &&
        property.Value() == text)
        return true;
    // Written with the element's own SetText rather than SetNodeText, so none of its checks run
    // and SetModifiedFlag is not called here.
    return xmldom::ElementOf(property).SetText(text);
}

bool CTessalyDoc::SetNodeEdmxMulticastIp(Node node, std::string_view address) {
    return WriteText(node, kEdmxMulticastIp, address);
}

bool CTessalyDoc::GetPortNumber(Node port, int32_t& number) const {
    int64_t value = 0;
    bool found = ReadNumber(port, ".Port", value);
    number = static_cast<int32_t>(value);
    return found;
}

bool CTessalyDoc::GetPortEnabled(Node port, bool& enabled) const {
    int64_t value = 0;
    // Any nonzero number, or text starting with "true", counts as enabled; "false" gives 0 like
    // any other text that is not a number.
    bool found = ReadNumber(port, ".Enabled", value);
    enabled = value != 0;
    return found;
}

bool CTessalyDoc::GetPortInputOutput(Node port, bool& output) const {
    int64_t value = 0;
    bool found = ReadNumber(port, ".Input_Output", value);
    output = value != 0;
    return found;
}

bool CTessalyDoc::GetPortAipFlag(Node port, bool& aip) const {
    int64_t value = 0;
    bool found = ReadNumber(port, ".DMX_Input_Port_Properties.AIP", value);
    aip = value != 0;
    return found;
}

bool CTessalyDoc::GetAipPatch(Node port, std::string& patch) const {
    return ReadText(port, kAipPatch, patch);
}

bool CTessalyDoc::SetAipPatch(Node port, std::string_view patch) {
    return WriteText(port, kAipPatch, patch);
}

Node CTessalyDoc::FindVPort(std::string_view id) const {
    std::string text;
    // Linear scan with a local cursor: the first vPort whose vPort_ID text equals id exactly wins.
    // A null node means none was found, including when there are no vPorts.
    for (Node vPort; GetNextVPort(vPort);) {
        if (ReadText(vPort, ".vPort_ID", text) && text == id)
            return vPort;
    }
    return {};
}

bool CTessalyDoc::GetVPortEdmxStart(Node vPort, std::string& text) const {
    return ReadText(vPort, ".EDMX_Start", text);
}

bool CTessalyDoc::GetVPortEdmxChannels(Node vPort, std::string& text) const {
    return ReadText(vPort, ".EDMX_Channels", text);
}

bool CTessalyDoc::GetVPortEdmxEnd(Node vPort, std::string& text) const {
    return ReadText(vPort, ".EDMX_End", text);
}

bool CTessalyDoc::GetVPortDimmerDoubling(Node vPort, std::string& text) const {
    return ReadText(vPort, ".Dimmer_Doubling.Enabled", text);
}

bool CTessalyDoc::GetVPortDdEdmxStart(Node vPort, std::string& text) const {
    return ReadText(vPort, ".Dimmer_Doubling.EDMX_Start", text);
}

bool CTessalyDoc::GetVPortDdEdmxEnd(Node vPort, std::string& text) const {
    return ReadText(vPort, ".Dimmer_Doubling.EDMX_End", text);
}

bool CTessalyDoc::GetNodeText(Node node, std::string& text) const {
    text = node ? node.Text() : std::string();
    return static_cast<bool>(node);
}

bool CTessalyDoc::GetNodeValue(Node node, std::string& value) const {
    value.clear();
    // A text node gives its own text.
    if (node.IsText()) {
        value = node.Text();
        return true;
    }
    Node first = node.FirstChild();
    // An element counts only when its first child is text. An empty element, or one whose first
    // child is an element, gives false and an empty value.
    if (!node.IsElement() || !first || !first.IsText())
        return false;
    value = node.Text();
    return true;
}

bool CTessalyDoc::SetNodeText(Node node, std::string_view text) {
    // An element that holds elements is a group: its text would replace all of them.
    if (!node || node.FirstChildElement())
        return false;
    // Length is counted in characters, so a multi-byte UTF-8 character counts once against
    // kMaxTextLength.
    size_t length = CharacterCount(text);
    if (length > kMaxTextLength) {
        CErrorHandler::GetInstance()->ReportText(
            CErrorHandler::TYPE_ERROR, kDocConfigSource, __LINE__,
            FormatText(LoadEditorString(IDS_TEXT_TOO_LONG).c_str(), length, kMaxTextLength));
        return false;
    }
    // Text that XML cannot hold is refused, with the first such code point shown in the message,
    // instead of being written.
    if (const std::optional<char32_t> refused = xmldom::FirstNonXmlCharacter(text)) {
        CErrorHandler::GetInstance()->ReportText(
            CErrorHandler::TYPE_ERROR, kDocConfigSource, __LINE__,
            FormatText(LoadEditorString(IDS_CHARACTER_NOT_KEPT).c_str(),
                       static_cast<unsigned>(*refused)));
        return false;
    }
    // The checks come first, so even a text equal to the stored one is refused if it is too long
    // or not valid XML. Otherwise an equal text returns true without setting the modified flag.
    if (node.Text() == text)
        return true;
    if (!node.SetText(text))
        return false;
    SetModifiedFlag(true);
    return true;
}

Node CTessalyDoc::FindDescendant(Node current, Node root, std::string_view name) const {
    return xmldom::FindDescendant(current, root, name);
}

Node CTessalyDoc::FindSibling(Node node, std::string_view name) const {
    return xmldom::FindSibling(node, name);
}

bool CTessalyDoc::GetElementName(Node node, std::string& name) const {
    name = node.Name();
    return static_cast<bool>(node);
}

bool CTessalyDoc::GetFirstChild(Node node, Node& child) const {
    child = node.FirstChild();
    return static_cast<bool>(child);
}

bool CTessalyDoc::GetNextSibling(Node node, Node& next) const {
    next = node.NextSibling();
    return static_cast<bool>(next);
}

// A null node is not a leaf, and any child makes an element not a leaf.
bool CTessalyDoc::IsLeaf(Node node) const {
    return node && !node.HasChildren();
}

Node CTessalyDoc::SkipTextNode(Node node) const {
    return xmldom::ElementOf(node);
}

bool CTessalyDoc::SetAttribute(Node node, std::string_view name, std::string_view text) {
    // Only attributes the element already has can be set; a missing one gives false and is not
    // created.
    if (!node.Attribute(name))
        return false;
    // An unchanged value returns true without marking the document modified.
    if (node.Attribute(name) == text)
        return true;
    if (!node.SetAttribute(name, text))
        return false;
    SetModifiedFlag(true);
    return true;
}
