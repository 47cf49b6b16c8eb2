// Cutting Devanagari into letter units, and the shared shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/StaticBehaviors.h"
#include "engine/Random.h"

namespace {

using Units = std::vector<std::string>;

std::string Join(const Units& u) {
    std::string s;
    for (size_t i = 0; i < u.size(); ++i) s += (i ? "|" : "") + u[i];
    return s;
}

TEST(HindiSplit, WorkedExamplesAndEdgeCases) {
    struct Case {
        const char* word;
        Units units;
    } cases[] = {
        {"किताब", {"कि", "ता", "ब"}},
        {"पानी", {"पा", "नी"}},
        {"क्षमा", {"क्ष", "मा"}},
        {"विद्यालय", {"वि", "द्या", "ल", "य"}},
        {"हिंदी", {"हिं", "दी"}},
        {"आँख", {"आँ", "ख"}},
        {"नमस्ते", {"न", "म", "स्ते"}},
        {"प्राण", {"प्रा", "ण"}},
        {"कहानियाँ", {"क", "हा", "नि", "याँ"}},
        {"लड़की", {"ल", "ड़", "की"}},
        {"मैं", {"मैं"}},
        // edge cases
        {"", {}},
        {"क", {"क"}},
        {"जगत्", {"ज", "ग", "त", "्"}},          // a final virama stands alone
        {"स्त्री", {"स", "्", "त्री"}},          // three-consonant conjunct does not stay whole
        {"चीज़ें", {"ची", "ज", "़ें"}},           // three attaching characters in a row
        {"दु:ख", {"दु:", "ख"}},                 // colon attaches like a vowel sign
        {"चाँद तारे", {"चाँ", "द", "ता", "रे"}},  // the space is attaching and is lost
        // Two attaching characters that end within the first four: no cut in that pass (a
        // threshold of 2 or 3 would cut the signs off their consonant here).
        {"हाँ,", {"हाँ,"}},
        {"नहीं,", {"न", "हीं,"}},
    };
    for (const auto& c : cases) {
        Units got = StaticBehaviors::HindiSplit(c.word);
        EXPECT_EQ(got, c.units) << c.word << " -> " << Join(got);
    }
}

TEST(HindiSplit, CutsBetweenCodePointsOnly) {
    // ड़ written as ड + nukta stays two code points inside one unit.
    EXPECT_EQ(StaticBehaviors::HindiSplit("\u0921\u093C\u0940\u0932"), (Units{"\u0921\u093C\u0940", "\u0932"}));
    // A character outside the basic plane is one position, never two halves of a pair.
    EXPECT_EQ(StaticBehaviors::HindiSplit("पानी😀"), (Units{"पा", "नी", "😀"}));
    EXPECT_EQ(StaticBehaviors::HindiSplit("😀,,"), (Units{"😀,,"}));
    EXPECT_EQ(StaticBehaviors::SpaceInCharater("पानी 😀"), (Units{"पा", "नी", " ", "😀"}));
}

TEST(HindiSplit, SurvivesMalformedInput) {
    // Not expected from the catalogue, but must not throw or crash.
    EXPECT_NO_THROW(StaticBehaviors::HindiSplit("\xff\xfe"));
    EXPECT_NO_THROW(StaticBehaviors::HindiSplit("\u094Dक"));  // leading virama
}

TEST(SpaceInCharater, SeparatesWordsWithOneSpaceEntry) {
    struct Case {
        const char* text;
        Units units;
    } cases[] = {
        {"चाँद तारे", {"चाँ", "द", " ", "ता", "रे"}},
        {"चाँद  तारे", {"चाँ", "द", " ", "ता", "रे"}},   // double space
        {"  चाँद तारे ", {"चाँ", "द", " ", "ता", "रे"}},  // leading and trailing spaces
        {"किताब", {"कि", "ता", "ब"}},
        {"एक दो तीन", {"ए", "क", " ", "दो", " ", "ती", "न"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        Units got = StaticBehaviors::SpaceInCharater(c.text);
        EXPECT_EQ(got, c.units) << "'" << c.text << "' -> " << Join(got);
    }
}

TEST(Shuffle, LeavesShortListsAloneAndKeepsElements) {
    std::vector<int> empty;
    StaticBehaviors::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<std::string> one{"क"};
    StaticBehaviors::Shuffle(one);
    EXPECT_EQ(one, std::vector<std::string>{"क"});

    eng::Random::Seed(7);
    std::vector<int> v(40);
    for (int i = 0; i < 40; ++i) v[i] = i;
    auto sorted = v;
    StaticBehaviors::Shuffle(v);
    EXPECT_NE(v, sorted);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, sorted);
}

TEST(Shuffle, EveryOrderIsEquallyLikely) {
    eng::Random::Seed(42);
    int swapped = 0;
    const int trials = 4000;
    for (int t = 0; t < trials; ++t) {
        std::vector<int> two{0, 1};
        StaticBehaviors::Shuffle(two);
        swapped += two[0] == 1;
    }
    EXPECT_NEAR(swapped, trials / 2, trials * 0.05);

    // Three elements: all six orders about equally often (a biased draw range shows up here).
    std::map<std::vector<int>, int> seen;
    const int n = 6000;
    for (int t = 0; t < n; ++t) {
        std::vector<int> three{0, 1, 2};
        StaticBehaviors::Shuffle(three);
        seen[three]++;
    }
    EXPECT_EQ(seen.size(), 6u);
    for (auto& [order, count] : seen) EXPECT_NEAR(count, n / 6, n / 6 * 0.15) << order[0] << order[1] << order[2];
}

}  // namespace
