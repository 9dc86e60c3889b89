// A saved configuration read back with pugixml, by itself and not through the editor's
// document: compared with the document in memory element by element, and asked for the text
// of the element at a place of the document.
#pragma once

#include <pugixml.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "xmldom/Node.h"

namespace sessions {

// The place of a node of the document as the indexes of element children from the document
// down (a text node: the place of its element).
std::vector<int> ElementPath(xmldom::Node node);
// The element at a place of a document read by pugixml; an empty handle when it has none.
pugi::xml_node AtPlace(const pugi::xml_document& doc, const std::vector<int>& place);
// The same below a document node that is not a pugixml document of its own (the editor's).
pugi::xml_node AtPlace(pugi::xml_node document, const std::vector<int>& place);
// A place written out for a fault: "Nodes[0]/Node[3]/IP_Address[0]" with names.
std::string PathText(xmldom::Node node);

class SavedFile {
public:
    // False when the file does not read as XML.
    bool Load(const std::filesystem::path& path);
    const std::string& Error() const { return error_; }
    // The text of the element at that place of the file; nothing when the file has none.
    std::optional<std::string> TextAt(const std::vector<int>& path) const;
    // The first difference between the document in memory and the file: an element's name,
    // attributes or text, or an element that one has and the other not; "" when none.
    std::string DifferenceFrom(xmldom::Node documentRoot) const;

private:
    pugi::xml_document file_;
    std::string error_;
};

}  // namespace sessions
