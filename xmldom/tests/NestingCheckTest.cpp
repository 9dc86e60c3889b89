#include "xmldom/NestingCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace xmldom {
namespace {

constexpr unsigned kDeepest = 64;

struct StringOut : pugi::xml_writer {
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

// The oracle: an element at depth kDeepest (top-level nodes at 0) holding more than text,
// found by walking the tree.
bool HasDeepElement(pugi::xml_node node, unsigned depth) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (depth == kDeepest) {
            for (pugi::xml_node inner = child.first_child(); inner; inner = inner.next_sibling())
                if (inner.type() != pugi::node_pcdata && inner.type() != pugi::node_cdata)
                    return true;
        } else if (HasDeepElement(child, depth + 1)) {
            return true;
        }
    }
    return false;
}

enum class Verdict { Complete, Incomplete, Stopped };

// Feeds pugixml's indented output through the check in pieces of random sizes, as a writer's
// blocks may fall anywhere.
Verdict Check(const std::string& output, std::mt19937& random) {
    StringOut passed;
    NestingCheck check(passed, 0, kDeepest);
    try {
        for (size_t at = 0; at < output.size();) {
            const size_t piece = std::min(output.size() - at, size_t{1} + random() % 40);
            check.write(output.data() + at, piece);
            at += piece;
        }
    } catch (const NestingCheck::Stopped&) {
        return Verdict::Stopped;
    }
    EXPECT_EQ(passed.text, output);
    return check.Complete() ? Verdict::Complete : Verdict::Incomplete;
}

// Values that hold what pugixml escapes or breaks up, and what looks like markup.
const char* const kValues[] = {"x",   "a<b>c", "-->",  "--",       "-", "?>",   "]]>", "/>",
                               " />", "\n",    "\n  ", "a\"b'c&d", ">", "</a>", "<a>", ""};

void Grow(pugi::xml_node parent, unsigned depth, unsigned maxDepth, std::mt19937& random) {
    const unsigned children = depth >= maxDepth ? 0 : 1 + random() % 3;
    for (unsigned i = 0; i < children; ++i) {
        const char* value = kValues[random() % std::size(kValues)];
        switch (random() % 10) {
            case 0:
                parent.append_child(pugi::node_pcdata).set_value(value);
                break;
            case 1:
                parent.append_child(pugi::node_cdata).set_value(value);
                break;
            case 2:
                parent.append_child(pugi::node_comment).set_value(value);
                break;
            case 3: {
                pugi::xml_node pi = parent.append_child(pugi::node_pi);
                pi.set_name("pi");
                pi.set_value(value);
                break;
            }
            default: {
                pugi::xml_node element = parent.append_child("e");
                if (random() % 2 == 0)
                    element.append_attribute("v").set_value(value);
                Grow(element, depth + 1, maxDepth, random);
            }
        }
    }
}

// Whatever the document holds, the check never lets a deep element pass; and a document
// without one, of plain markup, passes whole.
TEST(NestingCheckTest, NoDeepElementPassesAndEveryShallowDocumentDoes) {
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    std::mt19937 random(seed);
    int complete = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        pugi::xml_document doc;
        if (random() % 2 == 0)
            doc.append_child(pugi::node_comment).set_value(kValues[random() % 4]);
        pugi::xml_node root = doc.append_child("r");
        // A chain down to around the deepest indented level, with random content along it.
        const unsigned chain = kDeepest - 4 + random() % 8;
        pugi::xml_node node = root;
        for (unsigned d = 1; d <= chain; ++d) {
            if (random() % 8 == 0)
                Grow(node, d, d + 2, random);
            node = node.append_child("c");
        }
        Grow(node, chain + 1, chain + 1 + random() % 3, random);
        StringOut out;
        doc.save(out, "  ");
        const Verdict verdict = Check(out.text, random);
        if (HasDeepElement(doc, 0)) {
            EXPECT_NE(verdict, Verdict::Complete);
        } else if (chain + 3 <= kDeepest) {
            EXPECT_EQ(verdict, Verdict::Complete) << out.text;
        }
        complete += verdict == Verdict::Complete;
    }
    EXPECT_GT(complete, 0);
}

// An element whose name ends in " /" reads as an empty element's start tag: its end tag stops
// the check, which would otherwise count one level too few below it.
TEST(NestingCheckTest, ANameEndingAsAnEmptyTagStopsTheCheck) {
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("r").append_child("x /");
    node.append_child("y");
    StringOut out;
    doc.save(out, "  ");
    std::mt19937 random(1);
    EXPECT_EQ(Check(out.text, random), Verdict::Stopped);
}

}  // namespace
}  // namespace xmldom
