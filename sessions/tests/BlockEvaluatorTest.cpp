// The formula block's own reader, on small blocks whose results are worked out by hand from
// the rules of the formula language: a reader that is wrong would judge the grid wrongly.
#include "sessions/BlockEvaluator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

using sessions::BlockEvaluator;
using sessions::BlockInput;
using sessions::Shown;

// A block of 4 rows and 2 columns from its cells' inputs as a user types them: "=..." a
// formula, "'..." a text, a number, "" nothing.
std::optional<Shown> ShownIn(const std::map<std::string, std::string>& cells, const char* at) {
    BlockEvaluator reader(4, 2, [&cells](int row, int col) {
        const std::string name =
            std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row);
        BlockInput in;
        const auto it = cells.find(name);
        if (it == cells.end() || it->second.empty())
            return in;
        const std::string& t = it->second;
        if (t[0] == '=') {
            in.kind = BlockInput::Kind::Formula;
            in.text = t;
        } else if (t[0] == '\'') {
            in.kind = BlockInput::Kind::Text;
            in.text = t.substr(1);
        } else {
            in.kind = BlockInput::Kind::Number;
            in.number = std::stod(t);
        }
        return in;
    });
    const std::string name(at);
    return reader.ShownAt(std::stoi(name.substr(1)), name[0] - 'A' + 1);
}

struct Case {
    std::map<std::string, std::string> cells;
    const char* at;
    const char* shows;  // nullptr: outside what the reader reads
};

TEST(BlockEvaluator, WorksOutWhatACellShows) {
    const Case cases[] = {
        // A list skips empty cells and texts that are no number, counts one that begins with
        // digits; the last row of a range counts.
        {{{"A1", "1"}, {"A2", "'x"}, {"A3", "'12abc"}, {"A4", "4"}, {"B1", "=SUM(A1:A4)"}},
         "B1",
         "17"},
        {{{"A1", "1"}, {"A2", "2"}, {"B1", "=SUM(A$1..$A2)/2"}}, "B1", "1.5"},
        // An empty cell or a text in arithmetic is an error; so is a division by zero.
        {{{"B1", "=A1+1"}}, "B1", "Error!"},
        {{{"A1", "'a"}, {"B1", "=A1*2"}}, "B1", "Error!"},
        {{{"A1", "3"}, {"A2", "3"}, {"B1", "=A1/(A1-A2)"}}, "B1", "Error!"},
        // Not available passes through a reference, not through arithmetic.
        {{{"A1", "=NA()"}, {"B1", "=A1"}}, "B1", "#N/A"},
        {{{"A1", "=NA()"}, {"B1", "=A1+1"}}, "B1", "Error!"},
        // Texts: escapes decoded, joined by "&"; a text and a number do not join.
        {{{"A1", "=\"Gr\\303\\266\\303\\237e\"&\"!\""}},
         "A1",
         "Gr\xc3\xb6\xc3\x9f"
         "e!"},
        {{{"A1", "=\"a\\\"b\\x41\""}}, "A1", "a\"bA"},
        {{{"A1", "5"}, {"B1", "=A1&\"!\""}}, "B1", "Error!"},
        // Every text sorts below every number; trailing blanks do not count; "&" binds less
        // than "==".
        {{{"A1", "'z"}, {"B1", "=A1<1"}}, "B1", "1"},
        {{{"A1", "=\"a \"==\"a\""}}, "A1", "1"},
        // Unary minus on a power, percent, precedence.
        {{{"A1", "=-2+3*4"}}, "A1", "10"},
        {{{"A1", "=50%+1"}}, "A1", "1.5"},
        // A cell on a cycle shows one, and so does a cell that follows it.
        {{{"A1", "=A1+1"}}, "A1", "Cycle!"},
        {{{"A1", "=B1"}, {"B1", "=A1"}}, "A1", "Cycle!"},
        {{{"A1", "=SUM(A1:A2)"}, {"B1", "=A1*2"}}, "B1", "Cycle!"},
        // Outside what it reads: a function it does not know, a number near a decision it
        // cannot make, a cell that follows one of those.
        {{{"A1", "=ABS(-1)"}, {"B1", "=A1"}}, "B1", nullptr},
        {{{"A1", "=ABS(-1)"}}, "A1", nullptr},
        {{{"A1", "=1.2345678901234==1.2345678901234"}}, "A1", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<Shown> got = ShownIn(c.cells, c.at);
        if (!c.shows) {
            EXPECT_FALSE(got) << c.cells.begin()->second;
            continue;
        }
        ASSERT_TRUE(got) << c.cells.begin()->second;
        EXPECT_TRUE(sessions::ShowsAs(c.shows, *got))
            << c.cells.begin()->second << " gives \"" << sessions::Describe(*got) << "\", not \""
            << c.shows << "\"";
    }
}

// A number is matched by its value to 14 digits, not by its text.
TEST(BlockEvaluator, MatchesAShownNumberByItsValue) {
    Shown third;
    third.kind = Shown::Kind::Number;
    third.number = 1.0 / 3;
    EXPECT_TRUE(sessions::ShowsAs("0.33333333333333", third));
    EXPECT_FALSE(sessions::ShowsAs("0.3333333333", third));
    EXPECT_FALSE(sessions::ShowsAs("0.33333333333333x", third));
    Shown big = third;
    big.number = 123456789012345;
    EXPECT_TRUE(sessions::ShowsAs("1.2345678901234e+14", big));
    EXPECT_FALSE(sessions::ShowsAs("1.2345678901233e+14", big));
}

}  // namespace
