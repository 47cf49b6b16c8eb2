/*
 * Opens one font at a fixed size for glyph queries; the initialised_ flag lets the destructor undo
 * only the setup steps that succeeded.
 */
#include "TtfGlyphChecker.h"

#include <SDL_ttf.h>

TtfGlyphChecker::TtfGlyphChecker(const std::string& fontPath) {
    if (TTF_Init() != 0) {
        error_ = TTF_GetError();
        return;
    }
    initialised_ = true;
    font_ = TTF_OpenFont(fontPath.c_str(), 24);
    if (!font_) error_ = TTF_GetError();
}

TtfGlyphChecker::~TtfGlyphChecker() {
    // The font must be closed before TTF_Quit shuts the library down.
    if (font_) TTF_CloseFont(font_);
    if (initialised_) TTF_Quit();
}

bool TtfGlyphChecker::HasGlyph(char32_t codePoint) const {
    return font_ && TTF_GlyphIsProvided32(font_, static_cast<Uint32>(codePoint)) != 0;
}
