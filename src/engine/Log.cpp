/*
 * Appends each message to one process-wide list before echoing it to stderr, so the query
 * functions see it even with the echo off. Searches compare whole texts, walking the list from its
 * start.
 */
#include "engine/Log.h"

#include <cstdio>

namespace eng::Log {
namespace {
// Built on first use, so logging from another file's static initializer finds a constructed list.
std::vector<Line>& Store() {
    static std::vector<Line> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
}  // namespace

void Info(const std::string& text) {
    Store().push_back({Level::Info, text});
    if (Echo()) std::fprintf(stderr, "%s\n", text.c_str());
}

void Error(const std::string& text) {
    Store().push_back({Level::Error, text});
    if (Echo()) std::fprintf(stderr, "ERROR: %s\n", text.c_str());
}

const std::vector<Line>& Lines() { return Store(); }

bool Contains(const std::string& text) { return Count(text) > 0; }

bool ContainsError(const std::string& text) {
    for (auto& l : Store())
        if (l.level == Level::Error && l.text == text) return true;
    return false;
}

int Count(const std::string& text) {
    int n = 0;
    for (auto& l : Store())
        if (l.text == text) ++n;
    return n;
}

void Clear() { Store().clear(); }
void SetEcho(bool echo) { Echo() = echo; }

}  // namespace eng::Log
