/*
 * Finds Noto fonts, picks a face for each character, and measures text or draws it in white with
 * coverage as alpha. The TextShaper constructor reads the font files into fontData_, and Font
 * opens them on demand at each size, keeping a bounded cache in fonts_. SplitRuns cuts text into
 * stretches that one face can draw; measuring, wrapping and drawing build on it. Render leaves
 * single-face text to SDL_ttf and lays out mixed text itself. SDL_ttf must be initialised before a
 * face is opened and stay up until the shaper is destroyed.
 */
#include "engine/sdl/SdlText.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/Log.h"
#include "engine/sdl/SdlBackend.h"

namespace eng::sdl {

namespace {

constexpr std::size_t kMaxOpenFonts = 64;  // bestFit walks many sizes; keep the set bounded

// The order is the priority, since FindFile takes the first hit: the environment variable
// overrides the system folders. An unset or empty variable adds no folder, which avoids searching
// the root directory by accident.
std::vector<std::string> FontDirs() {
    std::vector<std::string> dirs;
    if (const char* d = std::getenv("AKSHAR_FONT_DIR"); d && *d) dirs.emplace_back(d);
    dirs.insert(dirs.end(), {
                                "/usr/share/fonts/truetype/noto",
                                "/usr/share/fonts/opentype/noto",
                                "/usr/share/fonts/noto",
                                "/usr/share/fonts/google-noto",
                                "/usr/share/fonts/TTF",
                                "/usr/local/share/fonts",
                            });
    if (const char* h = std::getenv("HOME"); h && *h) dirs.push_back(std::string(h) + "/.local/share/fonts");
#ifdef AKSHAR_SOURCE_ASSETS
    dirs.emplace_back(AKSHAR_SOURCE_ASSETS "/fonts");
#endif
    return dirs;
}

// Indexed by script together with kScriptTag, so both tables must keep one order. That order is
// also the fallback order in SplitRuns, and FindFontFile relies on 0 for Devanagari and 1 for
// Latin.
const char* const kFaceBase[] = {"NotoSansDevanagari-", "NotoSans-", "NotoSansSymbols2-", "NotoSansSymbols-"};
const char* const kScriptTag[] = {"Deva", "Latn", "Zyyy", "Zyyy"};

std::string FontFileName(FontFace face, int script) {
    return std::string(kFaceBase[script]) + (face == FontFace::Bold ? "Bold.ttf" : "Regular.ttf");
}

std::string FindFile(const std::string& name) {
    for (const auto& dir : FontDirs()) {
        std::string path = dir + "/" + name;
        std::ifstream probe(path, std::ios::binary);
        if (probe) return path;
    }
    return {};
}

// Opening at the end makes tellg give the file size. An empty file counts as a failure, and a
// short read may leave out partly filled, so callers must discard it on false, as the constructor
// does.
bool ReadFile(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(out.data(), size);
    return static_cast<bool>(in);
}

// Characters that stay with the run before them whether or not its face has them: the line break,
// the zero-width joiners, combining marks and variation selectors. Starting a new run there would
// cut a mark off from its base letter and break shaping.
bool IsJoiner(std::uint32_t cp) {
    return cp == '\n' || cp == 0x200C || cp == 0x200D || (cp >= 0x0300 && cp <= 0x036F) ||
           (cp >= 0xFE00 && cp <= 0xFE0F);
}

std::string ValidUtf8(const std::string& s) {
    if (utf8::is_valid(s.begin(), s.end())) return s;
    return utf8::replace_invalid(s);
}

// Returns at least one entry, which the line counts and max_element further on depend on. Two
// newlines between "a" and "b" give "a", "" and "b"; an empty string gives one empty paragraph.
std::vector<std::string> SplitParagraphs(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = s.find('\n', start);
        if (nl == std::string::npos) {
            out.push_back(s.substr(start));
            break;
        }
        out.push_back(s.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

int HorizontalAlign(TextAlign a) {  // 0 left, 1 centre, 2 right
    switch (a) {
        case TextAlign::UpperLeft: case TextAlign::MiddleLeft: case TextAlign::LowerLeft: return 0;
        case TextAlign::UpperRight: case TextAlign::MiddleRight: case TextAlign::LowerRight: return 2;
        default: return 1;
    }
}

// Text is white, so overlapping glyphs combine by their coverage alone; a normal alpha blend
// onto the transparent canvas would darken the edges instead.
void BlitCoverage(SDL_Surface* src, SDL_Surface* dst, int dx, int dy) {
    SDL_Surface* conv = src;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!conv) return;
    }
    for (int y = 0; y < conv->h; ++y) {
        const int ty = dy + y;
        // Rows and columns outside the canvas are skipped, so the offset may be negative.
        if (ty < 0 || ty >= dst->h) continue;
        auto* s = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch);
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < conv->w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            const std::uint32_t a = s[x] >> 24;
            if (a > (d[tx] >> 24)) d[tx] = (a << 24) | 0x00FFFFFFu;
        }
    }
    if (conv != src) SDL_FreeSurface(conv);
}

}  // namespace

std::string FindFontFile(FontFace face, bool latin) { return FindFile(FontFileName(face, latin ? 1 : 0)); }

// Loads the bytes of each face up front. Open fonts read from these buffers directly, so fontData_
// must not change while any font is open. A missing file leaves an empty buffer, which Font
// answers with null.
TextShaper::TextShaper() {
    for (int script = 0; script < kScripts; ++script) {
        for (int face = 0; face < 2; ++face) {
            const auto f = face == 0 ? FontFace::Regular : FontFace::Bold;
            const std::string path = FindFile(FontFileName(f, script));
            if (path.empty() || !ReadFile(path, fontData_[face][script])) fontData_[face][script].clear();
        }
        if (fontData_[1][script].empty() && !fontData_[0][script].empty()) boldFromRegular_[script] = true;
    }
    if (fontData_[0][Deva].empty()) {
        std::string dirs;
        for (const auto& d : FontDirs()) dirs += (dirs.empty() ? "" : ", ") + d;
        Log::Error("Font not found: " + FontFileName(FontFace::Regular, Deva) + " (searched " + dirs +
                   "); install fonts-noto-core. Text will not be drawn.");
    } else if (fontData_[0][Latn].empty()) {
        Log::Error("Font not found: " + FontFileName(FontFace::Regular, Latn) +
                   "; Latin letters will show as boxes. Install fonts-noto-core.");
    }
}

// The fonts close here, before member destruction frees the buffers they read from.
TextShaper::~TextShaper() {
    for (auto& [key, cf] : fonts_)
        if (cf.font) TTF_CloseFont(cf.font);
    fonts_.clear();
}

// Returns a font owned by the cache, or null if its face has no data or will not open. A later
// call may evict and close it, so do not hold the pointer for long.
TTF_Font* TextShaper::Font(FontFace face, int pixelSize, int script) {
    const int faceIndex = face == FontFace::Bold ? 1 : 0;
    // Clamping before the key is built lets sizes out of range share an entry: 0 is stored as 1
    // and 5000 as 1000.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    const auto key = std::make_tuple(faceIndex, pixelSize, script);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.font;
    }
    // A synthetic bold shares the regular bytes but is cached under the bold key, so its style
    // does not touch the regular font.
    const bool fake = faceIndex == 1 && boldFromRegular_[script];
    const std::vector<char>& data = fake ? fontData_[0][script] : fontData_[faceIndex][script];
    if (data.empty()) return nullptr;

    // At the cap, the font with the smallest lastUse goes. useClock_ rises on every hit and every
    // open, so that is the one unused for longest.
    if (fonts_.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        if (oldest->second.font) TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        Log::Error(std::string("Cannot open font at size ") + std::to_string(pixelSize) + ": " + TTF_GetError());
        return nullptr;
    }
    if (TTF_SetFontScriptName(font, kScriptTag[script]) != 0 && !loggedMissing_) {
        loggedMissing_ = true;
        Log::Error(std::string("Text shaping is not available (SDL_ttf without HarfBuzz?): ") + TTF_GetError());
    }
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    if (fake) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = CachedFont{font, ++useClock_};
    return font;
}

// Stays in the current face as long as it has the character, and otherwise searches from script 0
// again. If the Devanagari face has digits but no K, and the Latin one has both, "12K3" becomes
// "12" and "K3": the 3 does not switch back. Joined together, the runs give the cleaned input
// again.
std::vector<TextShaper::Run> TextShaper::SplitRuns(const std::string& utf8In, FontFace face, int pixelSize) {
    std::vector<Run> runs;
    const std::string s = ValidUtf8(utf8In);
    // Fallback faces open only when a character needs them.
    TTF_Font* fonts[kScripts] = {};
    bool tried[kScripts] = {};
    auto font = [&](int script) -> TTF_Font* {
        if (!tried[script]) {
            tried[script] = true;
            fonts[script] = Font(face, pixelSize, script);
        }
        return fonts[script];
    };
    int current = -1;
    auto it = s.begin();
    while (it != s.end()) {
        auto start = it;
        const std::uint32_t cp = utf8::unchecked::next(it);
        int script = current;
        if (current < 0 || !(IsJoiner(cp) || (font(current) && TTF_GlyphIsProvided32(fonts[current], cp)))) {
            script = -1;
            for (int candidate = 0; candidate < kScripts && script < 0; ++candidate)
                if (font(candidate) && TTF_GlyphIsProvided32(fonts[candidate], cp)) script = candidate;
            if (script < 0) script = current < 0 ? Deva : current;  // nobody has it: a box in the current face
        }
        if (script != current || runs.empty()) {
            runs.push_back(Run{script, {}});
            current = script;
        }
        runs.back().text.append(start, it);
    }
    return runs;
}

int TextShaper::RunCount(const std::string& utf8, FontFace face, int pixelSize) {
    return static_cast<int>(SplitRuns(utf8, face, pixelSize).size());
}

// A run whose face cannot be opened or measured counts as zero wide; RenderMixed likewise does not
// advance past a run with no font.
int TextShaper::RunsWidth(const std::vector<Run>& runs, FontFace face, int pixelSize) {
    int total = 0;
    for (const auto& r : runs) {
        if (r.text.empty()) continue;
        TTF_Font* f = Font(face, pixelSize, r.script);
        int w = 0, h = 0;
        if (f && TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

void TextShaper::LineMetrics(const std::vector<std::vector<Run>>& lines, FontFace face, int pixelSize, int& ascent,
                             int& descent, int& skip) {
    // The Devanagari face sets the line for every text, so "1.2K" stands as tall as "120" and
    // labels do not jump when a Latin letter appears. Latin glyphs sit on its baseline and fit
    // inside its taller ascent and descent.
    int script = Deva;
    if (!Font(face, pixelSize, Deva)) {
        for (const auto& line : lines)
            for (const auto& r : line) script = r.script;
    }
    ascent = descent = skip = 0;
    if (TTF_Font* f = Font(face, pixelSize, script)) {
        ascent = TTF_FontAscent(f);
        descent = -TTF_FontDescent(f);
        skip = TTF_FontLineSkip(f);
    }
    if (skip <= 0) skip = ascent + descent;
}

// Fills each line greedily, breaking only at spaces. Repeated spaces collapse to one, and leading
// and trailing ones vanish. An empty paragraph still returns one empty line, which keeps blank
// lines in the layout.
std::vector<std::string> TextShaper::WrapParagraph(const std::string& paragraph, FontFace face, int pixelSize,
                                                   int wrapWidth) {
    std::vector<std::string> lines;
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= paragraph.size()) {
        std::size_t sp = paragraph.find(' ', start);
        if (sp == std::string::npos) sp = paragraph.size();
        if (sp > start) words.push_back(paragraph.substr(start, sp - start));
        start = sp + 1;
    }
    std::string line;
    for (const auto& w : words) {
        if (line.empty()) {
            line = w;  // a word longer than the width stays whole: never split inside a word
            continue;
        }
        std::string candidate = line + " " + w;
        if (RunsWidth(SplitRuns(candidate, face, pixelSize), face, pixelSize) <= wrapWidth) {
            line = std::move(candidate);
        } else {
            lines.push_back(line);
            line = w;
        }
    }
    lines.push_back(line);
    return lines;
}

Vec2 TextShaper::Measure(const std::string& utf8In, FontFace face, int pixelSize) {
    const std::string s = ValidUtf8(utf8In);
    if (!available()) {
        // When available() is false the size is an estimate, half the pixel size per code point
        // and 1.4 times it in height: 10 characters at size 20 give 100 by 28.
        const auto cps = static_cast<float>(utf8::unchecked::distance(s.begin(), s.end()));
        return {cps * pixelSize * 0.5f, pixelSize * 1.4f};
    }
    std::vector<std::vector<Run>> lines;
    int width = 0;
    for (const auto& p : SplitParagraphs(s)) {
        lines.push_back(SplitRuns(p, face, pixelSize));
        width = std::max(width, RunsWidth(lines.back(), face, pixelSize));
    }
    int ascent, descent, skip;
    LineMetrics(lines, face, pixelSize, ascent, descent, skip);
    // Lines start skip apart, and the last one adds its full ascent and descent: 3 lines with skip
    // 30, ascent 24 and descent 8 give 60 + 32 = 92.
    const int height = static_cast<int>(lines.size() - 1) * skip + ascent + descent;
    return {static_cast<float>(width), static_cast<float>(height)};
}

// The caller owns the returned surface and must free it. Null means empty text, no usable font or
// a failed render.
SDL_Surface* TextShaper::Render(const std::string& utf8In, const TextStyle& style) {
    if (utf8In.empty() || !available()) return nullptr;
    const std::string s = ValidUtf8(utf8In);
    const auto runs = SplitRuns(s, style.face, style.pixelSize);
    const bool oneFace = std::all_of(runs.begin(), runs.end(), [&](const Run& r) { return r.script == runs[0].script; });
    SDL_Surface* out = nullptr;
    if (oneFace) {
        TTF_Font* f = Font(style.face, style.pixelSize, runs.empty() ? Deva : runs[0].script);
        if (f) out = RenderSingleFont(f, s, style);
    } else {
        out = RenderMixed(s, style);
    }
    if (!out) Log::Error(std::string("Text render failed: ") + TTF_GetError());
    return out;
}

SDL_Surface* TextShaper::RenderSingleFont(TTF_Font* font, const std::string& s, const TextStyle& style) {
    const SDL_Color white{255, 255, 255, 255};
    if (style.wrapWidth > 0 || s.find('\n') != std::string::npos) {
        const int align = HorizontalAlign(style.align);
        // The font is shared through the cache and keeps the alignment of an earlier text, so it
        // has to be set again here.
        TTF_SetFontWrappedAlign(font, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                   : TTF_WRAPPED_ALIGN_RIGHT);
        // A width of 0 breaks at newlines only. The floor at 0 matters because a negative value
        // would turn into a huge unsigned one.
        return TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, static_cast<Uint32>(std::max(0, style.wrapWidth)));
    }
    return TTF_RenderUTF8_Blended(font, s.c_str(), white);
}

// Text that needs both faces: lines are laid out here and each run is drawn with its own face
// on a shared baseline.
SDL_Surface* TextShaper::RenderMixed(const std::string& s, const TextStyle& style) {
    std::vector<std::vector<Run>> lines;
    std::vector<int> widths;
    for (const auto& p : SplitParagraphs(s)) {
        std::vector<std::string> parts =
            style.wrapWidth > 0 ? WrapParagraph(p, style.face, style.pixelSize, style.wrapWidth) : std::vector<std::string>{p};
        for (auto& part : parts) {
            lines.push_back(SplitRuns(part, style.face, style.pixelSize));
            widths.push_back(RunsWidth(lines.back(), style.face, style.pixelSize));
        }
    }
    int ascent, descent, skip;
    LineMetrics(lines, style.face, style.pixelSize, ascent, descent, skip);
    const int width = std::max(1, *std::max_element(widths.begin(), widths.end()));
    const int height = std::max(1, static_cast<int>(lines.size() - 1) * skip + ascent + descent);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0x00FFFFFFu);
    const int align = HorizontalAlign(style.align);
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int x = align == 0 ? 0 : align == 1 ? (width - widths[i]) / 2 : width - widths[i];
        const int top = static_cast<int>(i) * skip;
        for (const auto& r : lines[i]) {
            if (r.text.empty()) continue;
            TTF_Font* f = Font(style.face, style.pixelSize, r.script);
            if (!f) continue;
            SDL_Surface* part = TTF_RenderUTF8_Blended(f, r.text.c_str(), white);
            if (!part) continue;
            // The line's ascent minus the face's own puts the baselines on one row: with 24 and
            // 20, the run is drawn 4 pixels below the line's top.
            BlitCoverage(part, out, x, top + ascent - TTF_FontAscent(f));
            int w = 0, h = 0;
            // Advance by the measured width, the same figure RunsWidth gave for the alignment, and
            // use the surface's width only if measuring fails.
            x += TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0 ? w : part->w;
            SDL_FreeSurface(part);
        }
    }
    return out;
}

}  // namespace eng::sdl
