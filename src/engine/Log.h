#pragma once
#include <string>
#include <vector>

namespace eng {

// The engine log. Every line is kept in memory (tests assert the game's exact texts) and
// echoed to stderr unless echo is turned off.
namespace Log {
enum class Level { Info, Error };
struct Line {
    Level level;
    std::string text;
};
void Info(const std::string& text);
void Error(const std::string& text);
const std::vector<Line>& Lines();
bool Contains(const std::string& text);               // any line equal to text
bool ContainsError(const std::string& text);          // any error line equal to text
int Count(const std::string& text);                   // lines equal to text
void Clear();
void SetEcho(bool echo);
}  // namespace Log

}  // namespace eng
