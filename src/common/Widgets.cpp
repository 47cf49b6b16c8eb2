/*
 * Builds pieces of the game's UI tree from code, so a screen can be assembled by nested calls that
 * name a parent, a size and a position. Node creates the placed object, Background puts an image
 * on an object that already exists, and Picture joins the two. The button helpers and the coin
 * counter are composed from those three and the label helpers. Component pointers are returned for
 * the caller to wire up or update, and no state is kept here.
 */
#include "common/Widgets.h"

#include "common/GameArt.h"

namespace ui {

eng::SpriteRef Art(const std::string& name) { return GameArt::Sprite(name); }

eng::GameObject* Canvas(const std::string& name, int sortOrder) {
    auto* go = eng::GameObject::Create(name);
    auto* c = go->AddComponent<eng::Canvas>();
    c->sortOrder = sortOrder;
    return go;
}

eng::GameObject* Node(eng::GameObject* parent, const std::string& name, eng::Vec2 size, eng::Vec2 pos) {
    auto* go = eng::GameObject::Create(name, parent);
    auto* rt = go->transform();
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    return go;
}

eng::GameObject* Fill(eng::GameObject* parent, const std::string& name, float left, float right, float top, float bottom) {
    auto* go = eng::GameObject::Create(name, parent);
    go->transform()->Stretch(left, right, top, bottom);
    return go;
}

// An empty art name skips GameArt::Apply and leaves an image with only its tint, which IconButton
// uses for its transparent hit area.
eng::Image* Background(eng::GameObject* go, const std::string& art, eng::Color tint) {
    auto* img = go->AddComponent<eng::Image>();
    img->color = tint;
    if (!art.empty()) GameArt::Apply(img, art);
    return img;
}

eng::Image* Picture(eng::GameObject* parent, const std::string& name, const std::string& art, eng::Vec2 size, eng::Vec2 pos,
                    eng::Color tint) {
    auto* go = Node(parent, name, size, pos);
    return Background(go, art, tint);
}

eng::Text* Label(eng::GameObject* parent, const std::string& name, const std::string& text, int fontSize, eng::Vec2 size,
                 eng::Vec2 pos, eng::Color c, bool bold, eng::TextAlign align) {
    auto* go = Node(parent, name, size, pos);
    auto* t = go->AddComponent<eng::Text>();
    t->fontSize = fontSize;
    t->color = c;
    t->face = bold ? eng::FontFace::Bold : eng::FontFace::Regular;
    t->alignment = align;
    t->SetText(text);
    return t;
}

eng::Text* FitLabel(eng::GameObject* parent, const std::string& name, const std::string& text, int fontSize, eng::Vec2 size,
                    eng::Vec2 pos, eng::Color c, bool bold) {
    auto* t = Label(parent, name, text, fontSize, size, pos, c, bold);
    t->bestFit = true;
    return t;
}

// The button joins the picture's own object instead of a new child, so it shares the picture's
// rectangle.
eng::Button* Clickable(eng::Image* picture, eng::Button::Transition transition) {
    auto* b = picture->gameObject()->AddComponent<eng::Button>();
    b->transition = transition;
    return b;
}

eng::Button* ButtonWidget(eng::GameObject* parent, const std::string& name, const std::string& art, const std::string& caption,
                          eng::Vec2 size, eng::Vec2 pos, const std::string& icon, int fontSize, eng::Color captionColor) {
    auto* go = Node(parent, name, size, pos);
    auto* bg = Background(go, art);
    auto* b = go->AddComponent<eng::Button>();
    b->targetGraphic = bg;
    b->transition = eng::Button::Transition::Scale;
    // The icon takes 62% of the height, capped at 64: a height of 80 gives 49.6, a height of 120
    // gives 64.
    float iconSize = std::min(size.y * 0.62f, 64.f);
    float textLeft = 0;
    if (!icon.empty()) {
        // With a caption the icon's left edge sits 22 in from the button's left edge; alone it is
        // centred.
        float x = caption.empty() ? 0 : -size.x * 0.5f + iconSize * 0.5f + 22;
        auto* ic = Picture(go, "Icon", icon, {iconSize, iconSize}, {x, 2});
        // Taps on the icon must reach the button's own graphic beneath it.
        ic->raycastTarget = false;
        ic->preserveAspect = true;
        if (!caption.empty()) textLeft = iconSize + 16;
    }
    if (!caption.empty()) {
        // The text fills what the icon leaves, with a margin of 12 at both ends. For a 300 by 80
        // button, textLeft is 65.6, so the label is 210.4 wide and centred at 32.8, running from
        // -72.4 to 138; the icon ends at -78.4.
        FitLabel(go, "Text", caption, fontSize, {size.x - 24 - textLeft, size.y - 8}, {textLeft * 0.5f, 3}, captionColor, true);
    }
    return b;
}

eng::Button* IconButton(eng::GameObject* parent, const std::string& name, const std::string& icon, eng::Vec2 size, eng::Vec2 pos,
                        const std::string& art) {
    auto* go = Node(parent, name, size, pos);
    // An invisible hit area when there is no background art, so the whole square is tappable.
    auto* bg = Background(go, art, art.empty() ? eng::Color(1, 1, 1, 0) : eng::Color::White());
    auto* b = go->AddComponent<eng::Button>();
    b->targetGraphic = bg;
    b->transition = eng::Button::Transition::Scale;
    auto* ic = Picture(go, "Icon", icon, {size.x * 0.7f, size.y * 0.7f});
    ic->raycastTarget = false;
    ic->preserveAspect = true;
    return b;
}

eng::Text* CoinCounter(eng::GameObject* parent, eng::Vec2 pos, eng::Vec2 size) {
    auto* pill = Node(parent, "CoinCounter", size, pos);
    Background(pill, "button_teal", eng::Color::White());
    // The coin is 0.9 of the height wide and centred 0.45 of it from the left, so its edge is
    // flush with the pill's.
    auto* coin = Picture(pill, "CoinIcon", "coin", {size.y * 0.9f, size.y * 0.9f}, {-size.x * 0.5f + size.y * 0.45f, 0});
    coin->raycastTarget = false;
    coin->preserveAspect = true;
    auto* t = Label(pill, "CoinText", "0", 34, {size.x - size.y - 10, size.y - 6}, {size.y * 0.45f, 2}, color::Cream, true);
    t->gameObject()->SetTag("coinText");
    return t;
}

}  // namespace ui
