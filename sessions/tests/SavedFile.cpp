/*
 * Reads a saved configuration with pugixml and compares it with the editor's document in memory.
 * Both are addressed by places, which are lists of element-child indexes from the document down.
 * ElementPath makes a place from a node of the document, and AtPlace follows a place back in
 * either tree. TextAt and DifferenceFrom read leaf texts through OwnText, so the blanks between
 * elements never count. Until Load succeeds, the file holds no element.
 */
#include "sessions/tests/SavedFile.h"

#include <algorithm>
#include <functional>

namespace sessions {

namespace {

// The text of a leaf element: its text and CDATA children joined. An element that holds
// elements holds no text of its own (the blanks between its children only lay it out).
std::string OwnText(pugi::xml_node e) {
    std::string out;
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
        // An element child makes this a container, whose text is empty even if text nodes came
        // before it; comments add nothing.
        if (c.type() == pugi::node_element)
            return {};
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> AttributesOf(pugi::xml_node e) {
    std::vector<std::pair<std::string, std::string>> out;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
        out.emplace_back(a.name(), a.value());
    // Sorting means the attributes' order in the file is no difference.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::vector<int> ElementPath(xmldom::Node node) {
    pugi::xml_node n = node.Raw();
    if (n && n.type() != pugi::node_element)
        n = n.parent();
    std::vector<int> path;
    for (; n && n.type() == pugi::node_element; n = n.parent()) {
        int index = 0;
        // Only element siblings are counted, so a comment before an element does not shift its
        // index. Reversing puts the document element first, as in [0, 2] for its third element
        // child.
        for (pugi::xml_node s = n.previous_sibling(); s; s = s.previous_sibling())
            if (s.type() == pugi::node_element)
                ++index;
        path.push_back(index);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::string PathText(xmldom::Node node) {
    pugi::xml_node n = node.Raw();
    if (n && n.type() != pugi::node_element)
        n = n.parent();
    std::string out;
    for (; n && n.type() == pugi::node_element; n = n.parent())
        out = "/" + std::string(n.name()) + out;
    return out;
}

bool SavedFile::Load(const std::filesystem::path& path) {
    const pugi::xml_parse_result r =
        file_.load_file(path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    error_ = r ? std::string() : std::string(r.description()) + " at " + std::to_string(r.offset);
    return static_cast<bool>(r);
}

pugi::xml_node AtPlace(const pugi::xml_document& doc, const std::vector<int>& place) {
    return AtPlace(static_cast<pugi::xml_node>(doc), place);
}

pugi::xml_node AtPlace(pugi::xml_node document, const std::vector<int>& place) {
    pugi::xml_node n = document;
    for (int index : place) {
        pugi::xml_node c = n.first_child();
        // seen starts at -1, so the first element child matches index 0; an empty place gives the
        // starting node itself.
        for (int seen = -1; c; c = c.next_sibling())
            if (c.type() == pugi::node_element && ++seen == index)
                break;
        if (!c)
            return {};
        n = c;
    }
    return n;
}

std::optional<std::string> SavedFile::TextAt(const std::vector<int>& path) const {
    const pugi::xml_node n = AtPlace(file_, path);
    if (!n)
        return std::nullopt;
    return OwnText(n);
}

std::string SavedFile::DifferenceFrom(xmldom::Node documentRoot) const {
    // Held in a std::function so the lambda can call itself; where carries the names above, as in
    // "/Root/Child".
    std::function<std::string(pugi::xml_node, pugi::xml_node, const std::string&)> walk =
        [&](pugi::xml_node mem, pugi::xml_node saved, const std::string& where) -> std::string {
        const std::string here = where + "/" + mem.name();
        if (std::string(mem.name()) != saved.name())
            return here + ": the file has <" + saved.name() + "> in its place";
        if (AttributesOf(mem) != AttributesOf(saved))
            return here + ": other attributes in the file";
        if (OwnText(mem) != OwnText(saved))
            return here + ": holds \"" + OwnText(mem) + "\", the file \"" + OwnText(saved) + "\"";
        pugi::xml_node a = mem.first_child(), b = saved.first_child();
        const auto nextElement = [](pugi::xml_node x) {
            while (x && x.type() != pugi::node_element) x = x.next_sibling();
            return x;
        };
        // Element children are paired in order, and the first difference found depth first is
        // returned.
        for (a = nextElement(a), b = nextElement(b); a || b;
             a = nextElement(a.next_sibling()), b = nextElement(b.next_sibling())) {
            if (!a)
                return here + ": the file has an element more, <" + b.name() + ">";
            if (!b)
                return here + ": the file lacks <" + a.name() + ">";
            if (std::string f = walk(a, b, here); !f.empty())
                return f;
        }
        return {};
    };
    if (!file_.document_element())
        return "the file holds no element";
    return walk(documentRoot.Raw(), file_.document_element(), "");
}

}  // namespace sessions
