// The game binary run headless from a script: links are recorded, never handed to the system
// browser, and the script can list what is where on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameServices.h"

namespace {

// Runs the command through the shell and gathers its standard output until end of file. A command
// that cannot be started gives an empty string, and the exit status from pclose is dropped, so the
// test judges a run by its text alone.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    ::pclose(p);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(HeadlessRun, LinksAreRecordedNotOpenedAndObjectsAreListedWithTheirRectangles) {
    testsupport::TempDataDir tmp{"akshar-headless"};
    ASSERT_TRUE(tmp.ok());
    const std::string script = tmp.path + "/play.txt";
    {
        std::ofstream f(script);
        f << "wait 1\ntap ViewPolicyBtn\nwait 0.5\nprint-opened\ntap AcceptBtn\nwait 3\nprint-scene\nprint-view\nprint-objects PlayBtn\n";
    }
    // The redirection joins the error stream to the output, so log lines and the script's printed
    // answers arrive in one text.
    const std::string out = RunCommand(std::string(AKSHAR_BIN) + " --window 450x800 --offline --data-dir " + tmp.path + "/data --script " +
                                script + " 2>&1");
    const auto lines = Lines(out);
    // Compares whole lines. The address also occurs inside the longer "Browser: not opened" line,
    // so only an exact match proves that it was printed on a line of its own.
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("https://akshar.games/privacy")) << out;
    EXPECT_NE(out.find("Browser: not opened in a headless run: https://akshar.games/privacy"), std::string::npos) << out;
    ASSERT_TRUE(has("StartMenu")) << out;
    EXPECT_TRUE(has("450 800")) << out;  // print-view: the size the rectangles count in

    int x = -1, y = -1, w = -1, h = -1, interactable = -1, labelAt = -1;
    std::string line;
    for (const auto& l : lines)
        if (l.rfind("PlayBtn ", 0) == 0) {
            // The %n stores how many bytes were read, after the space before it has skipped the
            // blanks, so labelAt is where the label starts. If one of the five numbers is missing,
            // sscanf stops early and labelAt stays -1.
            std::sscanf(l.c_str(), "PlayBtn %d %d %d %d %d %n", &x, &y, &w, &h, &interactable, &labelAt);
            line = l;
        }
    ASSERT_GT(w, 0) << out;
    EXPECT_GT(h, 0);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, 450);
    EXPECT_LE(y + h, 800);
    EXPECT_EQ(interactable, 1);
    ASSERT_GT(labelAt, 0) << line;
    EXPECT_EQ(line.substr(static_cast<std::size_t>(labelAt)), "खेलें") << line;  // its label, last
}

}  // namespace
