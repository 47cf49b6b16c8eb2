// The stored forms: catalogue, riddle states, section progress, configuration, packed dates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "data/Formats.h"
#include "engine/Services.h"

namespace {

TEST(Catalogue, ReadsByNameWithDefaultsAndKeepsFileOrder) {
    const std::string text = R"({
      "zeta": {"name": "ज़", "orderNumber": 3, "extra": [1, 2], "Levels": [
        {"number": 1, "rightAnswer": "ताला", "questionText": "क्या?", "cost": 5, "unused": true},
        {"number": 2, "questionText": null},
        {}
      ]},
      "अल्फ़ा": {"orderNumber": 1},
      "beta": {"name": "b", "Levels": null}
    })";
    // An ordered map is needed because the order of sections in the file is part of what is read.
    OrderedMap<std::string, SectionData> cat;
    std::string err;
    ASSERT_TRUE(ReadCatalogue(text, cat, &err)) << err;
    ASSERT_EQ(cat.size(), 3u);
    // File order wins over orderNumber and over sorting: "zeta" has the highest number, 3, and
    // still comes first.
    EXPECT_EQ(cat.at(0).first, "zeta");
    EXPECT_EQ(cat.at(1).first, "अल्फ़ा");
    EXPECT_EQ(cat.at(2).first, "beta");

    const SectionData& z = *cat.find("zeta");
    EXPECT_EQ(z.name, "ज़");
    EXPECT_EQ(z.orderNumber, 3);
    ASSERT_EQ(z.Levels.size(), 3u);
    EXPECT_EQ(z.Levels[0].rightAnswer, "ताला");
    // Optional, so that a riddle without a question differs from one with an empty question. Both
    // null and a missing member read as none, whereas a missing rightAnswer becomes an empty
    // string and a missing number becomes 0.
    EXPECT_EQ(z.Levels[0].questionText, std::optional<std::string>("क्या?"));
    EXPECT_EQ(z.Levels[0].cost, 5);
    EXPECT_EQ(z.Levels[1].rightAnswer, "");  // missing
    EXPECT_FALSE(z.Levels[1].questionText);  // null
    EXPECT_EQ(z.Levels[2].number, 0);
    EXPECT_FALSE(z.Levels[2].questionText);  // missing

    EXPECT_EQ(cat.find("अल्फ़ा")->name, "");
    // Null in place of a list reads as an empty list and is not an error.
    EXPECT_TRUE(cat.find("beta")->Levels.empty());
}

TEST(Catalogue, RejectsBrokenTextAndLeavesOutputAlone) {
    // Covers empty and cut-off text, a root that is not an object, and members of the wrong type.
    // A fraction in a whole-number member is refused and not cut, so 1.5 does not become 1.
    const char* bad[] = {"", "{", "[1,2]", "\"text\"", R"({"a": 5})", R"({"a": {"Levels": [{"cost": "five"}]}})",
                         R"({"a": {"orderNumber": 1.5}})"};
    for (const char* text : bad) {
        OrderedMap<std::string, SectionData> cat;
        // A marker entry that shows whether a failed read touched the caller's map; it must be the
        // only entry afterwards, with its name unchanged.
        cat["keep"].name = "kept";
        std::string err;
        EXPECT_FALSE(ReadCatalogue(text, cat, &err)) << text;
        EXPECT_FALSE(err.empty()) << text;
        ASSERT_EQ(cat.size(), 1u) << text;
        EXPECT_EQ(cat.find("keep")->name, "kept");
    }
}

// The byte-exact form of both save texts, with a Devanagari section key.
TEST(SaveTexts, WrittenIndentedUnescapedInInsertionOrder) {
    // The keys go in as 10, then 2, then "ghar". Sorting by text would put "ghar" first and
    // sorting by number would put 2 before 10, so either would show in the output.
    OrderedMap<std::string, std::shared_ptr<SectionInfo>> saves;
    auto a = std::make_shared<SectionInfo>("खेल", 10);
    a->lettersOppened = 1;
    a->isLettersRemoved = true;
    // Deliberately out of order: the positions must be written as 3, 0 and not sorted.
    a->revealedLettersIndex = std::vector<int>{3, 0};
    saves.insert_or_assign(LevelKey("खेल", 10), a);
    saves.insert_or_assign(LevelKey("खेल", 2), std::make_shared<SectionInfo>("खेल", 2));
    auto c = std::make_shared<SectionInfo>("ghar", 0);
    // An empty list and no list are different states. This one is written as [], while the record
    // for level 2, which never had a list, is written as null.
    c->revealedLettersIndex = std::vector<int>{};
    saves.insert_or_assign(LevelKey("ghar", 0), c);

    const std::string expectedSaves =
        "{\n"
        "  \"खेल_10\": {\n"
        "    \"sectionName\": \"खेल\",\n"
        "    \"currentLevel\": 10,\n"
        "    \"lettersOppened\": 1,\n"
        "    \"isLettersRemoved\": true,\n"
        "    \"revealedLettersIndex\": [\n"
        "      3,\n"
        "      0\n"
        "    ]\n"
        "  },\n"
        "  \"खेल_2\": {\n"
        "    \"sectionName\": \"खेल\",\n"
        "    \"currentLevel\": 2,\n"
        "    \"lettersOppened\": 0,\n"
        "    \"isLettersRemoved\": false,\n"
        "    \"revealedLettersIndex\": null\n"
        "  },\n"
        "  \"ghar_0\": {\n"
        "    \"sectionName\": \"ghar\",\n"
        "    \"currentLevel\": 0,\n"
        "    \"lettersOppened\": 0,\n"
        "    \"isLettersRemoved\": false,\n"
        "    \"revealedLettersIndex\": []\n"
        "  }\n"
        "}";
    EXPECT_EQ(WriteSaves(saves), expectedSaves);

    OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
    auto p = std::make_shared<DataToSave>();
    p->currentLevel = 2;
    p->solvedLevels = {0, 1};
    progress.insert_or_assign("खेल", p);
    // A default record shows the smallest form: level 0 and an empty list written as [] on one
    // line.
    progress.insert_or_assign("ghar", std::make_shared<DataToSave>());
    const std::string expectedProgress =
        "{\n"
        "  \"खेल\": {\n"
        "    \"currentLevel\": 2,\n"
        "    \"solvedLevels\": [\n"
        "      0,\n"
        "      1\n"
        "    ]\n"
        "  },\n"
        "  \"ghar\": {\n"
        "    \"currentLevel\": 0,\n"
        "    \"solvedLevels\": []\n"
        "  }\n"
        "}";
    EXPECT_EQ(WriteProgress(progress), expectedProgress);

    // And back, in the same order, null staying none and [] staying an empty list.
    OrderedMap<std::string, std::shared_ptr<SectionInfo>> back;
    std::string err;
    // Reads the literal text and not the writer's result, so a mistake shared by reader and writer
    // cannot cancel itself out.
    ASSERT_TRUE(ReadSaves(expectedSaves, back, &err)) << err;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.at(0).first, "खेल_10");
    EXPECT_EQ(back.at(1).first, "खेल_2");
    EXPECT_EQ(back.find("खेल_10")->get()->revealedLettersIndex, (std::vector<int>{3, 0}));
    EXPECT_TRUE(back.find("खेल_10")->get()->isLettersRemoved);
    EXPECT_FALSE(back.find("खेल_2")->get()->revealedLettersIndex);
    // Must stop the case when the list is missing, because the next line dereferences it.
    ASSERT_TRUE(back.find("ghar_0")->get()->revealedLettersIndex);
    EXPECT_TRUE(back.find("ghar_0")->get()->revealedLettersIndex->empty());
    // Writing the records just read must give the same bytes, so loading and saving without a
    // change leaves the file as it was.
    EXPECT_EQ(WriteSaves(back), expectedSaves);

    OrderedMap<std::string, std::shared_ptr<DataToSave>> progressBack;
    ASSERT_TRUE(ReadProgress(expectedProgress, progressBack, &err)) << err;
    EXPECT_EQ(WriteProgress(progressBack), expectedProgress);
}

TEST(SaveTexts, EmptyProgressTextIsAnEmptyMapAndBrokenTextsFail) {
    OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
    // Seeded so that success on empty text also proves the old contents are dropped and not merely
    // left alone.
    progress["x"] = std::make_shared<DataToSave>();
    std::string err;
    EXPECT_TRUE(ReadProgress("", progress, &err));
    EXPECT_TRUE(progress.empty());

    // Element types are strict as well: the string "1" is not accepted as a level number.
    for (const char* bad : {"{", "[]", R"({"a": {"solvedLevels": ["1"]}})", R"({"a": 3})"}) {
        OrderedMap<std::string, std::shared_ptr<DataToSave>> p;
        EXPECT_FALSE(ReadProgress(bad, p, &err)) << bad;
    }
    // Unlike progress, empty text is an error here. The number 1 does not count as true, and an
    // object does not count as a list.
    for (const char* bad : {"", "{", "[]", R"({"x_1": {"isLettersRemoved": 1}})", R"({"x_1": {"revealedLettersIndex": {}}})"}) {
        OrderedMap<std::string, std::shared_ptr<SectionInfo>> s;
        EXPECT_FALSE(ReadSaves(bad, s, &err)) << bad;
    }
}

TEST(LevelKeys, PlainDecimalIndex) {
    // Section, underscore, index without padding. Saved records are looked up by this text, so
    // changing its form would orphan the entries in existing save files.
    EXPECT_EQ(LevelKey("X", 10), "X_10");
    EXPECT_EQ(LevelKey("X", 0), "X_0");
    EXPECT_EQ(LevelKey("खेल", 2), "खेल_2");
}

TEST(RemoteConfigText, StrictNameExactReader) {
    // Names must match in case, and unknown names are skipped: "startcoins": 7 reads without error
    // yet leaves 40 in place. A wrong type fails the read, with no conversion from "100" or 1.5,
    // and 99999999999 is refused because it does not fit an int.
    struct Case {
        const char* text;
        bool ok;
        int startCoins;
        std::vector<int> hints;
    } cases[] = {
        {R"({"startCoins": 100})", true, 100, {30, 20, 5}},
        {R"({"HintsCost": [1, 2, 3], "startcoins": 7})", true, 40, {30, 20, 5}},  // case differs: no match
        {R"({"hintsCost": [50, 25, 10], "somethingElse": "x"})", true, 40, {50, 25, 10}},
        {R"({"startCoins": "100"})", false, 40, {30, 20, 5}},  // wrong type: the file is invalid
        {R"({"startCoins": 1.5})", false, 40, {30, 20, 5}},
        {R"({"hintsCost": [1, "2", 3]})", false, 40, {30, 20, 5}},
        {R"({"CanShowCrossPromo": 1})", false, 40, {30, 20, 5}},
        {R"({"startCoins": 99999999999})", false, 40, {30, 20, 5}},
        {"[]", false, 40, {30, 20, 5}},
        {"not json", false, 40, {30, 20, 5}},
        {"", false, 40, {30, 20, 5}},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so any value that was not read shows its initial setting:
        // 40 coins and prices 30, 20, 5.
        RemoteConfig cfg;
        std::string err;
        EXPECT_EQ(ReadRemoteConfig(c.text, cfg, &err), c.ok) << c.text;
        EXPECT_EQ(cfg.startCoins, c.startCoins) << c.text;
        // After a failure the list is still the initial one; [1, "2", 3] must not leave its first
        // element behind.
        EXPECT_EQ(cfg.hintsCost, c.hints) << c.text;
        // Everything else keeps its initial value in every case above.
        EXPECT_EQ(cfg.interstitialCount, 20);
        EXPECT_EQ(cfg.prevNextAdCount, 4);
        EXPECT_EQ(cfg.CrossPromoCount, 2);
        EXPECT_TRUE(cfg.CanShowCrossPromo);
        EXPECT_EQ(cfg.AskRatingCount, 5);
        EXPECT_EQ(cfg.unlockPuzzlesCount, (std::vector<int>{0, 5, 20, 30}));
        EXPECT_EQ(cfg.dialyRewardCoins, (std::vector<int>{5, 10, 15, 20, 25, 50, 75, 100}));
        EXPECT_FALSE(cfg.remoteNotificationsData);
    }
}

TEST(RemoteConfigText, ReadsEveryMember) {
    const char* text = R"({"startCoins": 1, "interstitialCount": 2, "prevNextAdCount": 3, "CrossPromoCount": 4,
      "CanShowCrossPromo": false, "AskRatingCount": 6, "unlockPuzzlesCount": [0, 1],
      "hintsCost": [9, 8, 7], "dialyRewardCoins": [1, 2, 3, 4, 5, 6, 7, 8],
      "remoteNotificationsData": [{"content": "नमस्ते", "date": [2025, 1, 1]}, {}]})";
    // Each value in the text differs from the initial one, so a member that the reader skipped
    // would stand out.
    RemoteConfig cfg;
    std::string err;
    ASSERT_TRUE(ReadRemoteConfig(text, cfg, &err)) << err;
    EXPECT_EQ(cfg.startCoins, 1);
    EXPECT_EQ(cfg.interstitialCount, 2);
    EXPECT_EQ(cfg.prevNextAdCount, 3);
    EXPECT_EQ(cfg.CrossPromoCount, 4);
    EXPECT_FALSE(cfg.CanShowCrossPromo);
    EXPECT_EQ(cfg.AskRatingCount, 6);
    EXPECT_EQ(cfg.unlockPuzzlesCount, (std::vector<int>{0, 1}));
    EXPECT_EQ(cfg.hintsCost, (std::vector<int>{9, 8, 7}));
    EXPECT_EQ(cfg.dialyRewardCoins, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(cfg.remoteNotificationsData);
    // The empty object still counts as an entry, which makes two.
    ASSERT_EQ(cfg.remoteNotificationsData->size(), 2u);
    EXPECT_EQ((*cfg.remoteNotificationsData)[0].content, "नमस्ते");
    EXPECT_EQ((*cfg.remoteNotificationsData)[0].date, (std::vector<int>{2025, 1, 1}));
}

// 2024-01-01 00:00 local, 5 h 30 min ahead of UTC, is 2023-12-31 18:30 UTC.
constexpr std::int64_t kUtc1830 = eng::kUnixEpochTicks + 1704047400LL * eng::kTicksPerSecond;

// Expects a clock with an offset of 19800 seconds to be installed already, because the conversions
// between local time and UTC depend on it. A failed ASSERT leaves only this function, so the
// callers still go on to their cleanup.
void CheckKolkataRoundTrip() {
    const std::int64_t local = TicksFromDate(2024, 1, 1, 0, 0, 0);
    // Local ticks hold the wall time as if it were UTC. The two constants differ by 1704067200 -
    // 1704047400 = 19800 seconds, which is the offset.
    ASSERT_EQ(local, eng::kUnixEpochTicks + 1704067200LL * eng::kTicksPerSecond);
    // Packing takes the offset off, 00:00 minus 5:30 giving 18:30 of the day before, and marks the
    // value as local in its top bit.
    const std::int64_t packed = PackLocalTicks(local);
    EXPECT_LT(packed, 0);                                 // bit 63 set
    EXPECT_EQ(packed & (std::int64_t(1) << 62), 0);       // bit 62 clear
    EXPECT_EQ(UnpackToUtcTicks(packed), kUtc1830);
    // With the flag bits masked off, what remains is the UTC time itself.
    EXPECT_EQ(packed & kPackedTicksMask, kUtc1830);

    std::int64_t parsed = 0;
    // The text form has to carry the minus sign that the top bit causes, or the flag would be lost
    // on the way back.
    ASSERT_TRUE(ParsePacked(PackedToString(packed), parsed));
    EXPECT_EQ(parsed, packed);
    EXPECT_EQ(UnpackToLocalTicks(parsed), local);
    EXPECT_EQ(TicksFromDate(2023, 12, 31, 18, 30), kUtc1830);
}

TEST(PackedDate, RoundTripWithManualClockAhead530) {
    eng::ManualClock clock;
    // 5 * 3600 + 30 * 60 = 19800.
    clock.offsetSeconds = 19800;
    clock.utcTicks = kUtc1830;
    eng::Services::Get().clock = &clock;
    CheckKolkataRoundTrip();
    EXPECT_EQ(NowLocalTicks(), TicksFromDate(2024, 1, 1));
    // Written without the local flag: taken as is, no conversion.
    EXPECT_EQ(UnpackToLocalTicks(kUtc1830), kUtc1830);
    // Bit 62 is ignored on reading.
    EXPECT_EQ(UnpackToUtcTicks(PackLocalTime(kUtc1830) | (std::int64_t(1) << 62)), kUtc1830);
    // The services hold a plain pointer to a clock on this stack frame, so it has to be taken out
    // before the frame ends.
    eng::Services::Get().clock = nullptr;
}

TEST(PackedDate, RoundTripWithSystemClockInKolkata) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the text that getenv returned; afterwards the old
    // pointer serves only to tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("TZ", "Asia/Kolkata", 1);
    // Makes the C library take up the changed TZ; without it, conversions could go on using the
    // former zone.
    tzset();
    auto clock = eng::MakeSystemClock();
    eng::Services::Get().clock = clock.get();
    // Asks with UTC seconds and confirms that the zone took effect, since the round trip means
    // nothing under another offset.
    ASSERT_EQ(clock->UtcOffsetSeconds(1704047400), 19800);
    CheckKolkataRoundTrip();
    eng::Services::Get().clock = nullptr;
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Needed again after the variable is put back, so that later cases run in the zone the process
    // started with.
    tzset();
}

TEST(PackedDate, ParseRejectsJunk) {
    // A known value that each failed parse must leave untouched.
    std::int64_t v = 5;
    // The whole text must be a number: trailing letters, a leading space and values beyond 64 bits
    // are all refused.
    for (const char* bad : {"", "abc", "12x", " 12", "99999999999999999999999"}) {
        EXPECT_FALSE(ParsePacked(bad, v)) << bad;
        EXPECT_EQ(v, 5);
    }
    // Large negative values have to pass, because every date packed as local has its top bit set.
    EXPECT_TRUE(ParsePacked("-8584704000000000000", v));
    EXPECT_EQ(v, -8584704000000000000LL);
}

}  // namespace

namespace {

TEST(OrderedMapTest, KeepsInsertionOrderThroughUpdatesAndErase) {
    OrderedMap<std::string, int> m;
    m["c"] = 1;
    m.insert_or_assign("a", 2);
    m["b"];  // default at the end
    m.insert_or_assign("c", 9);  // keeps its place
    // Updating "c" changed its value but not its position, and the bare access to "b" added a zero
    // at the end.
    std::vector<std::pair<std::string, int>> seen(m.begin(), m.end());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"c", 9}, {"a", 2}, {"b", 0}}));
    EXPECT_TRUE(m.contains("a"));
    EXPECT_EQ(m.find("zz"), nullptr);

    EXPECT_TRUE(m.erase("c"));
    // The return value tells whether something was removed, so a repeated erase reports false.
    EXPECT_FALSE(m.erase("c"));
    ASSERT_NE(m.find("b"), nullptr);  // lookups after the shift still land on the right entry
    EXPECT_EQ(*m.find("b"), 0);
    EXPECT_EQ(*m.find("a"), 2);
    m["d"] = 4;
    // After the erase "a" and "b" sit at 0 and 1, so a new key lands at 2; the freed place at the
    // front is not reused.
    EXPECT_EQ(m.at(2).first, "d");
    EXPECT_EQ(m.size(), 3u);
    m.clear();
    EXPECT_TRUE(m.empty());
    // Clearing must empty the lookup as well as the list, or old keys would still be found.
    EXPECT_FALSE(m.contains("a"));
}

}  // namespace
