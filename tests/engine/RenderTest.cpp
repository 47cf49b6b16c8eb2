#include <cmath>

#include "EngineFixture.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/sdl/SdlBackend.h"

using namespace eng;

namespace {
class RenderTest : public EngineTest {
protected:
    GameObject* MakeCanvas(const std::string& name, int order) {
        auto* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortOrder = order;
        return go;
    }
    // No sprite is set, so the image draws as a plain tinted quad with a null texture. Boxes under
    // one parent draw in the order of these calls.
    Image* Box(GameObject* parent, Vec2 size, Vec2 pos, Color c) {
        auto* go = GameObject::Create("Box", parent);
        go->transform()->SetSize(size);
        go->transform()->anchoredPosition = pos;
        auto* img = go->AddComponent<Image>();
        img->color = c;
        return img;
    }
};
}  // namespace

TEST_F(RenderTest, QuadsAreInDevicePixelsWithRotationScaleAndTint) {
    auto* c = MakeCanvas("C", 0);
    Image* img = Box(c, {100, 100}, {100, 0}, Color(1, 0, 0, 0.5f));
    Frames(1);
    ASSERT_EQ(gfx()->draws.size(), 1u);
    auto& d = gfx()->draws[0];
    float s = 450.f / 720;  // the 450 x 800 test view; unrotated quads snap to whole pixels
    // Centre 225 plus 50 * 0.625 gives 256.25, which snaps to 256. Vertically, 400 - 31.25 =
    // 368.75 snaps to 369.
    EXPECT_EQ(d.dst.p[0].x, std::round(225 + 50 * s));  // top-left
    EXPECT_EQ(d.dst.p[0].y, std::round(400 - 50 * s));
    EXPECT_EQ(d.dst.p[2].x, std::round(225 + 150 * s));  // bottom-right
    EXPECT_EQ(d.dst.p[2].y, std::round(400 + 50 * s));
    EXPECT_EQ(d.tint, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(d.texture, nullptr);

    img->rectTransform()->localRotationZ = 30;
    img->rectTransform()->localScale = {2, 1, 1};
    Frames(1);
    // Fetched again because index 0 now belongs to the new frame's draws.
    auto& r = gfx()->draws[0];
    // Turned 30 degrees counter-clockwise about its centre, twice as wide: not snapped.
    float cs = std::cos(3.14159265f / 6), sn = std::sin(3.14159265f / 6);
    // The half size is 100 x 50 after the doubled x scale. Rotating (-100, 50) and adding the 100
    // offset gives about (-11.6, -6.7), so the corner lands near pixel (217.7, 404.2).
    Vec2 tl{100 + (-100 * cs - 50 * sn), (-100 * sn + 50 * cs)};  // local (-100, 50) after scale
    EXPECT_NEAR(r.dst.p[0].x, 225 + tl.x * s, 1e-3);
    EXPECT_NEAR(r.dst.p[0].y, 400 - tl.y * s, 1e-3);
}

TEST_F(RenderTest, CanvasesDrawBySortOrderThenTreeOrderAndHiddenOnesNot) {
    auto* top = MakeCanvas("Popup", 10);
    Box(top, {10, 10}, {}, Color(0, 0, 1));
    // Created after the popup but with the lower sort order, so its boxes must come first in the
    // draw list.
    auto* base = MakeCanvas("Screen", 0);
    Box(base, {10, 10}, {}, Color(1, 0, 0));
    Box(base, {10, 10}, {}, Color(0, 1, 0));
    auto* hidden = Box(base, {10, 10}, {}, Color(1, 1, 1));
    hidden->gameObject()->SetActive(false);
    Frames(1);
    // Four boxes exist, but the inactive one adds no draw.
    ASSERT_EQ(gfx()->draws.size(), 3u);
    EXPECT_EQ(gfx()->draws[0].tint, Color(1, 0, 0));
    EXPECT_EQ(gfx()->draws[1].tint, Color(0, 1, 0));
    EXPECT_EQ(gfx()->draws[2].tint, Color(0, 0, 1));
    // The topmost canvas takes the pointer.
    EXPECT_EQ(RaycastGraphic(WorldToScreen({0, 0}))->gameObject()->parent(), top);
}

TEST_F(RenderTest, NestedMasksIntersectForDrawingAndHitTesting) {
    auto* c = MakeCanvas("C", 0);
    // Spans -200..200 on both axes. The inner mask spans 0..200 by -300..300, so each of the two
    // masks limits the leaf on a different axis.
    auto* outer = Box(c, {400, 400}, {0, 0}, Color::White())->gameObject();
    outer->AddComponent<RectMask>();
    auto* inner = Box(outer, {200, 600}, {100, 0}, Color::White())->gameObject();
    inner->AddComponent<RectMask>();
    Image* leaf = Box(inner, {1000, 1000}, {0, 0}, Color(0, 1, 0));
    Box(c, {10, 10}, {0, 0}, Color(1, 0, 0));  // after the masks: unclipped again
    Frames(1);
    ASSERT_EQ(gfx()->draws.size(), 4u);
    float s = 450.f / 720;
    // Draws follow the tree: outer, inner, leaf, then the small box, so index 2 is the leaf and
    // index 3 the unmasked box.
    auto clip = gfx()->draws[2].clip;
    ASSERT_TRUE(clip.has_value());
    // x: inner 0..200 within outer -200..200; y: outer -200..200.
    EXPECT_NEAR(clip->x, 225 + 0 * s, 1e-3);
    // 200 units become 125 pixels wide, and the 400 units of height below become 250.
    EXPECT_NEAR(clip->width, 200 * s, 1e-3);
    EXPECT_NEAR(clip->y, 400 - 200 * s, 1e-3);
    EXPECT_NEAR(clip->height, 400 * s, 1e-3);
    EXPECT_FALSE(gfx()->draws[3].clip.has_value());
    // The leaf is huge, but only its visible part takes the pointer.
    EXPECT_EQ(RaycastGraphic(WorldToScreen({150, 0})), leaf);
    // Inside the outer mask but left of the inner one, so another graphic may be hit here, just
    // not the leaf.
    EXPECT_NE(RaycastGraphic(WorldToScreen({-150, 0})), leaf);
    // The leaf's own rect reaches 500 units out, but both masks end before this point and nothing
    // else lies there.
    EXPECT_EQ(RaycastGraphic(WorldToScreen({300, 300})), nullptr);
}

TEST_F(RenderTest, TextIsShapedOnceAndAgainOnlyWhenItChanges) {
    auto* c = MakeCanvas("C", 0);
    auto* go = GameObject::Create("Label", c);
    go->transform()->SetSize(400, 80);
    auto* t = go->AddComponent<Text>();
    t->SetText("पहेली");
    Frames(1);
    EXPECT_EQ(t->renderCount(), 1);
    // Baseline for the changes below that must not cause any new shaping.
    long shapes = gfx()->textShapeCount();
    t->color = Color(1, 0, 0);
    t->SetText("पहेली");  // same text
    Tweens::Scale(go, {1.5f, 1.5f, 1}, 0.5f);
    // The half-second tween takes 15 frames at 30 frames per second, so 20 frames cover all of it
    // and some still frames after.
    Frames(20);  // colour, unchanged text and a scale tween: no shaping
    EXPECT_EQ(t->renderCount(), 1);
    EXPECT_EQ(gfx()->textShapeCount(), shapes);
    t->SetText("उत्तर");
    Frames(1);
    EXPECT_EQ(t->renderCount(), 2);
    t->fontSize = 40;
    Frames(1);
    EXPECT_EQ(t->renderCount(), 3);
    // The canvas scale goes from 0.625 to 1, so size 40 text needs 40 pixels instead of 25 and the
    // old rendering no longer fits.
    Screen::SetSize(720, 1280);  // a new canvas scale renders at the new pixel size
    Frames(2);
    EXPECT_EQ(t->renderCount(), 4);
    // preferredWidth is measured once per text and size.
    shapes = gfx()->textShapeCount();
    float w = t->preferredWidth();
    EXPECT_FLOAT_EQ(t->preferredWidth(), w);
    // Two calls add only one measurement, since the second one reuses the first result.
    EXPECT_EQ(gfx()->textShapeCount(), shapes + 1);
    EXPECT_NEAR(w, 0.55f * 40 * 5, 1e-3);  // five code points at the null graphics' estimate
}

TEST_F(RenderTest, TextIsPlacedByItsAlignmentAndSlicedImagesDrawNinePieces) {
    auto* c = MakeCanvas("C", 0);
    Screen::SetSize(720, 1280);  // scale 1: texture pixels are canvas units
    auto* go = GameObject::Create("Label", c);
    go->transform()->SetSize(400, 100);
    auto* t = go->AddComponent<Text>();
    t->alignment = TextAlign::UpperLeft;
    t->SetText("ab");
    auto sprite = std::make_shared<Sprite>();
    struct Tex : Texture {};
    sprite->texture = std::make_shared<Tex>();
    sprite->texture->width = 64;
    sprite->texture->height = 64;
    // Borders of 16 on a 64 pixel texture leave a 32 x 32 middle.
    for (float& b : sprite->border) b = 16;
    auto* panel = GameObject::Create("Panel", c);
    panel->transform()->SetSize(300, 200);
    auto* img = panel->AddComponent<Image>();
    img->sprite = sprite;
    img->type = Image::Type::Sliced;
    Frames(1);
    // One draw for the label, then nine for the panel, whose pieces start at index 1.
    ASSERT_EQ(gfx()->draws.size(), 1u + 9u);
    auto& d = gfx()->draws[0];
    // The 400 x 100 rect is centred on (360, 640), so its upper-left corner is at (160, 590).
    EXPECT_NEAR(d.dst.p[0].x, 360 - 200, 1e-3);  // upper-left corner of the rect
    EXPECT_NEAR(d.dst.p[0].y, 640 - 50, 1e-3);
    // The middle piece stretches; the corners keep their 16 px.
    auto& corner = gfx()->draws[1];
    EXPECT_NEAR(corner.dst.p[1].x - corner.dst.p[0].x, 16, 1e-3);
    EXPECT_EQ(corner.src, (Rect{0, 48, 16, 16}));  // lower-left corner of the texture (y down)
    // The fifth of the nine pieces, at index 1 + 4. It takes the 300 - 32 = 268 pixels that the
    // two side borders leave.
    auto& middle = gfx()->draws[5];
    EXPECT_NEAR(middle.dst.p[1].x - middle.dst.p[0].x, 300 - 32, 1e-3);
    EXPECT_EQ(middle.src, (Rect{16, 16, 32, 32}));
}

TEST_F(RenderTest, PreserveAspectFitsTheSpriteInsideItsRect) {
    auto* c = MakeCanvas("C", 0);
    Screen::SetSize(720, 1280);
    auto sprite = std::make_shared<Sprite>();
    struct Tex : Texture {};
    sprite->texture = std::make_shared<Tex>();
    sprite->texture->width = 200;
    sprite->texture->height = 100;
    Image* img = Box(c, {300, 300}, {0, 0}, Color::White());
    img->sprite = sprite;
    img->preserveAspect = true;
    Frames(1);
    ASSERT_EQ(gfx()->draws.size(), 1u);
    auto& q = gfx()->draws[0].dst;
    // The smaller of 300/200 and 300/100 wins, so the 200 x 100 sprite scales by 1.5 to 300 x 150
    // and its top sits 75 above the centre.
    EXPECT_FLOAT_EQ(q.p[1].x - q.p[0].x, 300);  // full width, half the height, centred
    EXPECT_FLOAT_EQ(q.p[3].y - q.p[0].y, 150);
    EXPECT_FLOAT_EQ(q.p[0].y, 640 - 75);
    img->preserveAspect = false;
    Frames(1);
    // Without the flag the sprite stretches to the full square rect.
    EXPECT_FLOAT_EQ(gfx()->draws[0].dst.p[3].y - gfx()->draws[0].dst.p[0].y, 300);
}

// What does not change under what moves is drawn once: a frame starts from the kept bottom of
// the frame before and draws only from its first change on, with the same result.
namespace {
struct Layered {
    std::vector<Image*> under;  // a still screen of many pieces
    Image* mover = nullptr;     // flies over it
    Image* over = nullptr;      // still, above the mover
};
Layered BuildLayered(GameObject* canvas) {
    Layered l;
    for (int i = 0; i < 12; ++i) {
        auto* go = GameObject::Create("Under", canvas);
        go->transform()->SetSize({300, 60});
        go->transform()->anchoredPosition = {static_cast<float>(i % 2) * 100 - 50, static_cast<float>(i) * 50 - 300};
        auto* img = go->AddComponent<Image>();
        img->color = Color(0.1f * static_cast<float>(i % 10), 0.5f, 0.3f, i % 3 ? 1.f : 0.6f);
        l.under.push_back(img);
    }
    auto* m = GameObject::Create("Mover", canvas);
    m->transform()->SetSize({80, 80});
    m->AddComponent<Image>()->color = Color(1, 0.8f, 0, 0.8f);
    l.mover = m->GetComponent<Image>();
    auto* o = GameObject::Create("Over", canvas);
    o->transform()->SetSize({200, 40});
    o->transform()->anchoredPosition = {0, 350};
    l.over = o->AddComponent<Image>();
    return l;
}
// The frames of a little play: the mover flies, once something under it changes, once the
// view is asked to be drawn again.
template <class Snap>
void Play(Layered& l, Snap snap) {
    for (int f = 0; f < 40; ++f) {
        l.mover->rectTransform()->anchoredPosition = {static_cast<float>(f) * 7 - 140, static_cast<float>(f) * 5 - 100};
        if (f == 15) l.under[3]->color = Color(0, 0, 1);
        if (f == 25) RequestRedraw();
        if (f == 30) l.over->color = Color(1, 0, 0);
        App::Get().Step();
        snap(f);
    }
}
}  // namespace

TEST_F(RenderTest, AFrameStartsFromTheUnchangedBottomOfTheLastAndDrawsTheSame) {
    std::vector<std::vector<NullGraphics::DrawCall>> frames[2];
    long calls[2] = {0, 0};
    for (int reuse = 0; reuse < 2; ++reuse) {
        World::Get().Reset();
        ForgetShownFrame();
        SetBaseReuse(reuse == 1);
        auto* c = MakeCanvas("C", 0);
        Layered l = BuildLayered(c);
        const long before = gfx()->drawCalls;
        Play(l, [&](int) { frames[reuse].push_back(gfx()->draws); });
        calls[reuse] = gfx()->drawCalls - before;
    }
    SetBaseReuse(true);
    ASSERT_EQ(frames[0].size(), frames[1].size());
    for (std::size_t f = 0; f < frames[0].size(); ++f) {
        ASSERT_EQ(frames[0][f].size(), frames[1][f].size()) << "frame " << f;
        for (std::size_t i = 0; i < frames[0][f].size(); ++i) {
            const auto &a = frames[0][f][i], &b = frames[1][f][i];
            EXPECT_TRUE(a.texture == b.texture && a.tint == b.tint && a.dst.p[0].x == b.dst.p[0].x && a.dst.p[0].y == b.dst.p[0].y &&
                        a.clip.has_value() == b.clip.has_value())
                << "frame " << f << " draw " << i;
        }
    }
    EXPECT_EQ(frames[1][14][3].tint, frames[1][0][3].tint);
    EXPECT_EQ(frames[1][15][3].tint, Color(0, 0, 1)) << "a change under the mover is drawn";
    // 40 frames of 14 draws in full; with the base, most frames draw the mover and what is over it.
    EXPECT_EQ(calls[0], 40 * 14);
    EXPECT_LT(calls[1], calls[0] / 3);

    // Without a backend that keeps bases every frame is drawn in full, and the same.
    gfx()->keepsBase = false;
    World::Get().Reset();
    ForgetShownFrame();
    Layered l = BuildLayered(MakeCanvas("C", 0));
    const long before = gfx()->drawCalls;
    Play(l, [&](int f) { EXPECT_EQ(gfx()->draws.size(), frames[0][static_cast<std::size_t>(f)].size()); });
    EXPECT_EQ(gfx()->drawCalls - before, 40 * 14);
    gfx()->keepsBase = true;
}

// The same play on the software renderer: every frame's pixels are the same with and without
// starting from the kept base.
TEST_F(RenderTest, FramesOnAKeptBaseHaveTheSamePixelsOnTheSoftwareRenderer) {
    ASSERT_TRUE(sdl::InitHeadlessLibraries());
    auto sdlGraphics = sdl::MakeHeadlessGraphics(450, 800);
    ASSERT_TRUE(sdlGraphics);
    IGraphics* saved = Graphics();
    std::vector<std::vector<std::uint32_t>> pictures[2];
    for (int reuse = 0; reuse < 2; ++reuse) {
        World::Get().Reset();
        SetGraphics(sdlGraphics.get());
        ForgetShownFrame();
        SetBaseReuse(reuse == 1);
        Layered l = BuildLayered(MakeCanvas("C", 0));
        Play(l, [&](int) {
            std::vector<std::uint32_t> px;
            int w = 0, h = 0;
            EXPECT_TRUE(sdl::ReadFramePixels(sdlGraphics.get(), px, w, h));
            pictures[reuse].push_back(std::move(px));
        });
    }
    SetBaseReuse(true);
    World::Get().Reset();
    ForgetShownFrame();
    SetGraphics(saved);
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    for (std::size_t f = 0; f < pictures[0].size(); ++f) EXPECT_TRUE(pictures[0][f] == pictures[1][f]) << "frame " << f << " differs";
    EXPECT_NE(pictures[1][0], pictures[1][39]) << "the play did change the picture";
}

// A closed panel's labels are shaped a couple a frame while it is closed, so the frame that
// opens it shapes none of them; labels on screen are shaped by their drawing, once.
TEST_F(RenderTest, AClosedPanelsLabelsAreShapedBeforeItOpens) {
    auto* c = MakeCanvas("C", 0);
    auto* panel = GameObject::Create("Panel", c);
    std::vector<Text*> labels;
    for (int i = 0; i < 5; ++i) {
        auto* go = GameObject::Create("Label", panel);
        go->transform()->SetSize({300, 50});
        labels.push_back(go->AddComponent<Text>());
        labels.back()->SetText("पंक्ति " + std::to_string(i));
    }
    auto* onScreen = GameObject::Create("Title", c)->AddComponent<Text>();
    onScreen->SetText("शीर्षक");
    panel->SetActive(false);
    Frames(1);
    EXPECT_EQ(onScreen->renderCount(), 1);
    int shaped = 0;
    for (auto* l : labels) shaped += static_cast<int>(l->renderCount());
    EXPECT_EQ(shaped, 2) << "two a frame, after the frame is drawn";
    Frames(2);
    for (auto* l : labels) EXPECT_EQ(l->renderCount(), 1);
    EXPECT_EQ(onScreen->renderCount(), 1) << "not shaped again";

    labels[0]->SetText("बदला");  // filled again while closed
    Frames(1);
    EXPECT_EQ(labels[0]->renderCount(), 2);
    const long shapes = Graphics()->textShapeCount();
    panel->SetActive(true);
    Frames(1);
    EXPECT_EQ(Graphics()->textShapeCount(), shapes) << "the opening frame shapes nothing";
    for (auto* l : labels) EXPECT_LE(l->renderCount(), 2);
}
