// The sync can hand downloads to the content checker before storing them.
#include <gtest/gtest.h>

#include "net/Firebase_Storage.h"

#ifdef AKSHAR_HAVE_CONTENTCHECK
#include "contentcheck/ContentCheck.h"

namespace {

// Sets the static contentValidator for one scope. The destructor clears it even when a test
// returns early, so tests that run later in the same process start without it.
struct CheckerInstalled {
    CheckerInstalled() {
        Firebase_Storage::contentValidator = [](const std::string& text, bool catalogue) {
            return catalogue ? ContentCheck::CheckCatalogueText(text, nullptr) : ContentCheck::CheckConfigText(text);
        };
    }
    ~CheckerInstalled() { Firebase_Storage::contentValidator = nullptr; }
};

TEST(ContentCheckHook, ARiddleTheGameCannotPlayRejectsTheCatalogue) {
    const std::string good =
        R"({"ghar": {"name": "घर", "orderNumber": 1, "Levels": [{"number": 1, "rightAnswer": "ताला", "questionText": "दरवाज़े का पहरेदार", "cost": 5}]}})";
    // Differs from good in questionText alone, so a refusal below can be put down to that field.
    const std::string emptyQuestion =
        R"({"ghar": {"name": "घर", "orderNumber": 1, "Levels": [{"number": 1, "rightAnswer": "ताला", "questionText": "", "cost": 5}]}})";
    std::string why;
    EXPECT_TRUE(Firebase_Storage::IsValidCatalogue(emptyQuestion, &why)) << "the reader alone accepts it";
    // Installed after the first expectation, which needs the hook unset; the two below run with
    // it.
    CheckerInstalled checker;
    EXPECT_TRUE(Firebase_Storage::IsValidCatalogue(good, &why)) << why;
    EXPECT_FALSE(Firebase_Storage::IsValidCatalogue(emptyQuestion, &why));
    EXPECT_NE(why.find("empty questionText"), std::string::npos) << why;
}

}  // namespace
#endif
