// How the node grid names what the template names: shared by the view's sources.
#pragma once

#include <algorithm>
#include <string>

#include "xmldom/Node.h"

namespace tessaly::view_names {

// A template name as the user reads it: underscores are spaces.
inline std::string Blanks(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// The last step of a dotted path.
inline std::string LastSegment(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

inline bool HasElementChildren(xmldom::Node element) {
    return static_cast<bool>(element.FirstChildElement());
}

}  // namespace tessaly::view_names
