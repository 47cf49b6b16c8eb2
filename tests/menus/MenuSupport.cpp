/*
 * Builds catalogue JSON for the menu tests: one object per section, filled with numbered
 * placeholder riddles and indented by two spaces.
 */
#include <nlohmann/json.hpp>

#include "MenuFixture.h"

std::string MakeCatalogue(const std::vector<std::tuple<std::string, std::string, int, int>>& sections) {
    // The ordered type keeps sections as given, where plain json would sort the keys; a repeated
    // key replaces the earlier section.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (auto& [key, name, order, count] : sections) {
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (int j = 0; j < count; ++j)
            levels.push_back({{"number", j + 1},
                              {"rightAnswer", "उत्तर" + std::to_string(j + 1)},
                              {"questionText", "पहेली " + std::to_string(j + 1) + " में छिपा हुआ एक लंबा सवाल है जो पंक्ति में पूरा नहीं आता"},
                              {"cost", 10}});
        root[key] = {{"name", name}, {"orderNumber", order}, {"Levels", levels}};
    }
    return root.dump(2);
}
