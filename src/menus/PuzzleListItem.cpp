#include "menus/PuzzleListItem.h"

#include <cmath>
#include <utf8cpp/utf8.h>

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x00A0 || c == 0x3000 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x0085;
}

std::u16string Trim(const std::u16string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string ToUtf8(std::u16string s) {
    // A cut inside a surrogate pair would leave half a character; drop the half.
    if (!s.empty() && s.back() >= 0xD800 && s.back() <= 0xDBFF) s.pop_back();
    try {
        return utf8::utf16to8(s);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::string PuzzleListItem::Truncate(const std::string& t, float W, float P) {
    std::u16string text;
    try {
        text = utf8::utf8to16(t);
    } catch (const std::exception&) {
        return "---";
    }
    long L = static_cast<long>(text.size());
    // An empty question has nothing to cut: the row shows the marker alone.
    if (L == 0 || P <= 0) return "---";
    long n = std::labs(static_cast<long>((W * 100.0 / P) * L * 0.01));
    long cut = std::min(n, L - 1);  // the last character always goes, even when it all fits
    std::u16string s = Trim(text.substr(0, static_cast<std::size_t>(std::max(0L, cut))));
    if (s.find(u' ') == std::u16string::npos) {
        if (s.size() >= 4) s = s.substr(0, s.size() - 3);
    } else {
        // The partial word at the cut and up to two more words go.
        for (int k = 0; k < 3; ++k) {
            auto sp = s.rfind(u' ');
            if (sp == std::u16string::npos) break;
            s = Trim(s.substr(0, sp));
        }
    }
    return ToUtf8(s) + "---";
}

void PuzzleListItem::TruncateTextWithEllipsis() {
    if (!leftAndMiddleText) return;
    float W = rectTransform()->rect().width;
    float P = leftAndMiddleText->preferredWidth();
    leftAndMiddleText->SetText(Truncate(leftAndMiddleText->text(), W, P));
}
