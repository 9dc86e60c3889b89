// CTessalyDoc: making nodes from the template, deleting them, and the values derived
// from a node's ports.
#include <map>
#include <vector>

#include "editor/document/EditorStrings.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/PortRange.h"
#include "editor/document/TessalyDoc.h"
#include "xmldom/Path.h"

using xmldom::Node;

namespace {

// Source name passed to the error handler with each report from this file, along with the line it
// comes from.
constexpr const char* kDocNodesSource = "TessalyDoc";

// Every element below `root` (not `root` itself), depth first.
template <typename Visit>
void ForEachElementBelow(Node root, Visit visit) {
    // NextInSubtree, bounded by root, ends the walk at the end of root's subtree, and starting
    // from root itself skips root.
    for (Node node = xmldom::NextInSubtree(root, root); node;
         node = xmldom::NextInSubtree(node, root)) {
        if (node.IsElement())
            visit(node);
    }
}

// XML element names cannot hold spaces, so an enum item name such as "Dimmer Pack" becomes the
// template element name "Dimmer_Pack".
std::string Underscored(std::string name) {
    for (char& c : name) {
        if (c == ' ')
            c = '_';
    }
    return name;
}

}  // namespace

bool CTessalyDoc::AddNode(std::string_view typeName, Node* added) {
    // The template's child element named typeName is the node type to copy. A missing type, a
    // missing properties_ or configNodes_, or a failed build reports IDS_NODE_NOT_CREATED and
    // leaves nothing added.
    Node typeElement = templateNodes_.ChildElement(typeName);
    Node node;
    if (!typeElement || !properties_ || !configNodes_ || !BuildNode(typeElement, node)) {
        CErrorHandler::GetInstance()->Report(CErrorHandler::TYPE_ERROR, kDocNodesSource, __LINE__,
                                             IDS_NODE_NOT_CREATED);
        return false;
    }
    // Defaults come after the build so they reach the expanded groups. They fill only childless
    // elements, so values set from placeholder attributes are kept. The vPort ids are in place
    // before FollowVPorts reads them.
    ApplyDefaults(node);
    FollowVPorts(node);
    // The node is counted and the document marked modified only once the node is complete.
    ++nodeCount_;
    SetModifiedFlag(true);
    if (added)
        *added = node;
    return true;
}

bool CTessalyDoc::AddNodeOfType(uint32_t type, Node* added) {
    std::string name;
    // The type number is looked up in the NodeTypes enumeration for its item name; an unknown type
    // reports the same error as AddNode.
    if (!FindEnumItem("NodeTypes", type, 0xFFFF, name)) {
        CErrorHandler::GetInstance()->Report(CErrorHandler::TYPE_ERROR, kDocNodesSource, __LINE__,
                                             IDS_NODE_NOT_CREATED);
        return false;
    }
    return AddNode(Underscored(std::move(name)), added);
}

// A copy of the node type whose group placeholders are replaced by the groups. On
// failure the copy is taken out again.
bool CTessalyDoc::BuildNode(Node typeElement, Node& added) {
    added = configNodes_.AppendCopy(typeElement);
    if (!added)
        return false;
    std::vector<Node> placeholders;
    // The children are listed before expansion because each is replaced by a copy of its group,
    // which would break a walk along the siblings.
    for (Node child = added.FirstChildElement(); child; child = child.NextSiblingElement())
        placeholders.push_back(child);
    for (Node placeholder : placeholders) {
        if (!ExpandGroup(placeholder)) {
            // Removing the whole copy also drops groups already expanded, so configNodes_ never
            // keeps a half-built node.
            added.Remove();
            return false;
        }
    }
    return true;
}

bool CTessalyDoc::ExpandGroup(Node placeholder) {
    std::map<std::string, std::string, std::less<>> values;
    // Attributes are copied out first because ReplaceWithCopy takes the placeholder out of the
    // tree. For example, a placeholder Node_Properties with Name="Dimmer" becomes a copy of the
    // properties_ group Node_Properties whose Name elements read Dimmer.
    for (auto& [name, value] : placeholder.Attributes()) values.emplace(name, value);
    Node group = properties_.ChildElement(placeholder.Name());
    if (!group)
        return false;
    Node copy = placeholder.ReplaceWithCopy(group);
    if (!copy)
        return false;
    bool ok = true;
    ForEachElementBelow(copy, [&](Node element) {
        auto found = values.find(element.Name());
        if (found != values.end())
            ok = element.SetText(found->second) && ok;
    });
    // A value also replaces a same-named attribute on the group's top element, but never adds one;
    // a name matching neither an element nor an attribute is ignored.
    for (auto& [name, value] : values) {
        if (copy.Attribute(name))
            ok = copy.SetAttribute(name, value) && ok;
    }
    return ok;
}

void CTessalyDoc::ApplyDefaults(Node node) {
    ForEachElementBelow(node, [](Node element) {
        if (element.HasChildren())
            return;
        // An element without a default attribute is left as it is.
        if (auto value = element.Attribute("default"))
            element.SetText(*value);
    });
}

// The template names the vPort each port of a new node follows, with the factory range of
// that vPort; the configuration's vPort may have been given another range since, and a port
// that follows it holds its range as every other such port does.
void CTessalyDoc::FollowVPorts(Node node) {
    using tessaly::PortRole;
    struct Field {
        const char* name;
        PortRole role;
        bool (CTessalyDoc::*get)(Node, std::string&) const;
    };
    static constexpr Field kFields[] = {
        {"EDMX_Start", PortRole::EdmxStart, &CTessalyDoc::GetVPortEdmxStart},
        {"EDMX_Channels", PortRole::EdmxChannels, &CTessalyDoc::GetVPortEdmxChannels},
        {"EDMX_End", PortRole::EdmxEnd, &CTessalyDoc::GetVPortEdmxEnd},
        {"DD", PortRole::DimmerDoubling, &CTessalyDoc::GetVPortDimmerDoubling},
        {"DD_EDMX_Start", PortRole::DdEdmxStart, &CTessalyDoc::GetVPortDdEdmxStart},
        {"DD_EDMX_End", PortRole::DdEdmxEnd, &CTessalyDoc::GetVPortDdEdmxEnd},
    };
    // Visits each vPort element in the new node, whose parent is the port that follows it. Id 0
    // means none and is skipped without a lookup, as is an id that FindVPort does not find.
    for (Node element = xmldom::FindDescendant(node, node, "vPort"); element;
         element = xmldom::FindDescendant(element, node, "vPort")) {
        const std::string id = element.Text();
        const Node vPort = id == "0" ? Node() : FindVPort(id);
        if (!vPort)
            continue;
        const Node port = element.Parent();
        std::vector<tessaly::VPortField> fields;
        std::vector<Node> children;
        for (const Field& field : kFields) {
            const Node child = port.ChildElement(field.name);
            tessaly::VPortField taken{field.role, {}};
            // A field takes part only if the port has that child and the vPort has that property;
            // its minimum and maximum come from the port's child.
            if (!child || !(this->*field.get)(vPort, taken.text))
                continue;
            GetPropertyMin(child, taken.minimum);
            GetPropertyMax(child, taken.maximum);
            fields.push_back(std::move(taken));
            children.push_back(child);
        }
        const std::vector<tessaly::RoleWrite> writes = tessaly::PortRangeFromVPort(fields);
        // Writes are applied by position: writes[i] goes to children[i]. So the result must line
        // up with fields one to one and be no longer than children.
        for (std::size_t i = 0; i < writes.size(); ++i) children[i].SetText(writes[i].text);
    }
}

bool CTessalyDoc::DeleteNode(Node node) {
    // Only a direct child of configNodes_ can be deleted; the count and the modified flag change
    // only after a successful removal.
    if (!node || !configNodes_ || node.Parent() != configNodes_ || !node.Remove())
        return false;
    SetModifiedFlag(true);
    --nodeCount_;
    return true;
}

bool CTessalyDoc::UpdateNodeDerived(Node node) {
    if (!node)
        return false;
    // Each DMX_Port_Properties element under the node gets its input and output groups refreshed.
    // A missing group is skipped, and the result is true for any non-null node.
    for (Node port = xmldom::FindDescendant(node, node, "DMX_Port_Properties"); port;
         port = xmldom::FindDescendant(port, node, "DMX_Port_Properties")) {
        UpdatePortGroup(port.ChildElement("DMX_Input_Port_Properties"));
        UpdatePortGroup(port.ChildElement("DMX_Output_Port_Properties"));
    }
    return true;
}

void CTessalyDoc::UpdatePortGroup(Node group) {
    if (!group)
        return;
    int64_t start = 0, channels = 0;
    // The end is start plus channels minus one, kept to 16 bits: start 100 with 50 channels gives
    // 149, and start 65500 with 100 channels gives 63. A missing or zero value leaves EDMX_End
    // alone.
    if (ReadNumber(group, ".EDMX_Start", start) && ReadNumber(group, ".EDMX_Channels", channels) &&
        start != 0 && channels != 0)
        WriteText(group, ".EDMX_End", std::to_string((start + channels - 1) & 0xFFFF));
    std::string text;
    // The dimmer-doubling end is its start plus 255, kept to 16 bits, so 1 gives 256. An empty
    // start text leaves the end as it is.
    if (ReadText(group, ".DD_EDMX_Start", text) && !text.empty()) {
        int64_t ddStart = 0;
        ReadNumber(group, ".DD_EDMX_Start", ddStart);
        WriteText(group, ".DD_EDMX_End", std::to_string((ddStart + 255) & 0xFFFF));
    }

    // The two lists pair up by index: each of the port's own paths with the matching path of a
    // vPort.
    constexpr std::string_view kPortPaths[] = {".EDMX_Start", ".EDMX_End",      ".EDMX_Channels",
                                               ".DD",         ".DD_EDMX_Start", ".DD_EDMX_End"};
    constexpr std::string_view kVPortPaths[] = {".EDMX_Start",
                                                ".EDMX_End",
                                                ".EDMX_Channels",
                                                ".Dimmer_Doubling.Enabled",
                                                ".Dimmer_Doubling.EDMX_Start",
                                                ".Dimmer_Doubling.EDMX_End"};
    // These are read after the ends are derived, so the fresh values are compared. A missing
    // property reads as empty and then never matches.
    std::string portValues[std::size(kPortPaths)];
    for (size_t i = 0; i < std::size(kPortPaths); ++i)
        ReadText(group, kPortPaths[i], portValues[i]);
    // A vPort matches only when all six of its values are present, non-empty and equal to the
    // port's. Each match writes its id, so the last match in document order is the one that stays.
    for (Node vPort; GetNextVPort(vPort);) {
        bool matches = true;
        for (size_t i = 0; i < std::size(kVPortPaths) && matches; ++i)
            matches =
                ReadText(vPort, kVPortPaths[i], text) && !text.empty() && text == portValues[i];
        if (matches && ReadText(vPort, ".vPort_ID", text))
            WriteText(group, ".vPort", text);
    }
}
