// The rules of a Tessaly configuration that hold whatever the user does, read from the
// configuration itself: each property's value within its template rule, each port that follows
// a vPort holding that vPort's range, and what the document holds for a text a grid cell shows.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "xmldom/Node.h"

namespace sessions {

// Why a text breaks its property's rule (the template's type, bounds, length or address
// form, as the configuration element carries them); empty when it keeps it.
std::string BrokenRule(xmldom::Node element, const std::string& text);
// Values that break their property's rule in the template's terms (min, max, maxlen, the
// datatype's range, an IPv4 address), each as "path: text".
std::set<std::string> RuleBreaks(const std::string& xml);
// The dotted form of an IPv4 address; nothing for a text that is none.
std::optional<std::string> CanonicalIPv4(const std::string& text);
// What the document holds for a cell that shows `shown`, by the property's type: seconds as
// milliseconds, an address in its dotted form, anything else as it stands.
std::string DocumentTextFor(xmldom::Node element, const std::string& shown);
// Whether a cell that shows `shown` shows what the document's `text` is: the same text, or
// the same by the property's type (seconds for milliseconds, one address however written, a
// list item's name for its value as the template's list gives it, "-0" typed for the number 0).
bool SameValue(xmldom::Node element, const std::string& typed, const std::string& text);
// Whether the editor refuses an emptied cell of the property (a whole number is never taken
// as nothing, nor as 0, and an address must read as one).
bool EmptyRefused(xmldom::Node element);
// The first port that follows a vPort (its "vPort" other than 0, naming a vPort of the
// configuration) whose EDMX start or channel count is not its vPort's, or, for an input port,
// whose DMX start is not 1; "" when none.
std::string PortsFollowTheirVPorts(xmldom::Node configRoot);
// The MAC addresses (other than 0:0:0:0:0:0) that more than one configured node holds: one
// node on the network bound to several nodes of the configuration.
std::set<std::string> SharedMacAddresses(const std::string& xml);
// Whether the editing rules keep the user from changing a property, read from the
// configuration's own element and its port: the template says edit="N" (network-address mode
// lets one with write="Y" through), or it is a port's value that does not apply to the port as
// it stands (an output's value on an input port, an input's on an output port, an input's range
// while the port takes its channels through AIP). The rules' own writes are not the user's.
bool LockedByRules(pugi::xml_node property, bool networkAddressMode);
// Whether a text the user entered for a property is what the configuration holds for it: the
// same value by the property's type (as SameValue), or the whole number a pasted "+100" or
// " 100" reads as.
bool HoldsEntered(xmldom::Node element, const std::string& entered, const std::string& text);
// The places of the leaf elements whose texts differ between two copies of one configuration
// (a node's online address, its status, left out); nothing when the two differ in shape (a node
// added or taken away).
std::optional<std::vector<std::vector<int>>> ChangedLeaves(pugi::xml_node before,
                                                           pugi::xml_node after);

}  // namespace sessions
