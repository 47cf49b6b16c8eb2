#pragma once
// Glyph coverage of a TrueType font through SDL_ttf. Only the command-line
// tool uses it, so the checker library itself stays free of SDL.

#include <string>

#include "contentcheck/ContentCheck.h"

struct _TTF_Font;

class TtfGlyphChecker : public ContentCheck::GlyphChecker {
public:
    explicit TtfGlyphChecker(const std::string& fontPath);
    ~TtfGlyphChecker() override;
    TtfGlyphChecker(const TtfGlyphChecker&) = delete;
    TtfGlyphChecker& operator=(const TtfGlyphChecker&) = delete;

    bool ok() const { return font_ != nullptr; }
    const std::string& error() const { return error_; }
    bool HasGlyph(char32_t codePoint) const override;

private:
    _TTF_Font* font_ = nullptr;
    bool initialised_ = false;
    std::string error_;
};
