#pragma once
// Text shaping and rasterising with SDL2_ttf + HarfBuzz. Internal to the SDL backend.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Graphics.h"

namespace eng::sdl {

class TextShaper {
public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    bool available() const { return !fontData_[0][0].empty(); }
    // White text with alpha; nullptr for empty text or on failure (logged). Caller frees.
    SDL_Surface* Render(const std::string& utf8, const TextStyle& style);
    Vec2 Measure(const std::string& utf8, FontFace face, int pixelSize);
    int RunCount(const std::string& utf8, FontFace face, int pixelSize);

private:
    // Faces in the order they are asked for a character: Devanagari (with digits), Latin, then
    // two symbol faces for stars, arrows and the like.
    enum Script { Deva = 0, Latn = 1, Sym2 = 2, Sym = 3, kScripts = 4 };
    struct Run {
        int script;
        std::string text;
    };
    struct CachedFont {
        TTF_Font* font = nullptr;
        std::uint64_t lastUse = 0;
    };

    TTF_Font* Font(FontFace face, int pixelSize, int script);
    std::vector<Run> SplitRuns(const std::string& utf8, FontFace face, int pixelSize);
    int RunsWidth(const std::vector<Run>& runs, FontFace face, int pixelSize);
    void LineMetrics(const std::vector<std::vector<Run>>& lines, FontFace face, int pixelSize,
                     int& ascent, int& descent, int& skip);
    std::vector<std::string> WrapParagraph(const std::string& paragraph, FontFace face, int pixelSize, int wrapWidth);
    SDL_Surface* RenderSingleFont(TTF_Font* font, const std::string& utf8, const TextStyle& style);
    SDL_Surface* RenderMixed(const std::string& utf8, const TextStyle& style);

    // Font files read once; every size opens from the same bytes.
    std::vector<char> fontData_[2][kScripts];  // [face][script]
    bool boldFromRegular_[kScripts] = {};
    std::map<std::tuple<int, int, int>, CachedFont> fonts_;  // (face, size, script)
    std::uint64_t useClock_ = 0;
    bool loggedMissing_ = false;
};

}  // namespace eng::sdl
