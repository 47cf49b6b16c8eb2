/*
 * Drives small engine services and widgets directly and checks what they return or record. The
 * random generator, the log and the recording audio backend keep state that outlives a call, so
 * the tests seed or clear them before counting. The widget tests run on the engine fixture, where
 * Frames() moves running clips forward.
 */
#include <set>

#include "EngineFixture.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/UI.h"

using namespace eng;

TEST(RandomTest, OneSeedGivesOneSequenceAndRangesKeepTheirBounds) {
    Random::Seed(99);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 1000));
    Random::Seed(99);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 1000), a[i]);
    // The seed is still reported as given after 50 draws; it is not the generator's running state.
    EXPECT_EQ(Random::CurrentSeed(), 99u);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);  // the upper end is excluded
        seen.insert(v);
        float f = Random::Value();
        ASSERT_GE(f, 0);
        ASSERT_LE(f, 1);
    }
    EXPECT_EQ(seen.size(), 4u);
    // An empty or reversed range does not fail: it returns its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(LogTest, KeepsEveryLineWithItsLevel) {
    Log::SetEcho(false);
    Log::Clear();
    Log::Info("Navigated to StartMenu");
    Log::Error("You should start the game from 'StartMenu' scene. Or some references are broken");
    Log::Info("Navigated to StartMenu");
    EXPECT_EQ(Log::Lines().size(), 3u);
    EXPECT_EQ(Log::Count("Navigated to StartMenu"), 2);
    EXPECT_TRUE(Log::ContainsError("You should start the game from 'StartMenu' scene. Or some references are broken"));
    // The text is in the log, but at info level, so the error lookup must not find it.
    EXPECT_FALSE(Log::ContainsError("Navigated to StartMenu"));
    EXPECT_FALSE(Log::Contains("Navigated"));  // whole lines only
}

namespace {
class WidgetsTest : public EngineTest {};
}  // namespace

TEST_F(WidgetsTest, AnimationPlaysClipsByNameOnlyWhenEnabled) {
    auto* go = GameObject::Create("Slot");
    auto* anim = go->AddComponent<Animation>();
    int played = 0;
    // Adds 1 only if the clip is handed the object that owns the Animation, so the count checks
    // the argument as well as the call.
    anim->AddClip("FieldFadeIn", [&](GameObject* g) { played += g == go; });
    EXPECT_TRUE(anim->Play("FieldFadeIn"));
    EXPECT_FALSE(anim->Play("Missing"));
    anim->SetEnabled(false);
    // A disabled component refuses a clip it knows. Neither this call nor the one for the missing
    // name changes the play count or the last played name.
    EXPECT_FALSE(anim->Play("FieldFadeIn"));
    EXPECT_EQ(played, 1);
    EXPECT_EQ(anim->playCount("FieldFadeIn"), 1);
    EXPECT_EQ(anim->lastPlayed(), "FieldFadeIn");

    auto* animator = go->AddComponent<Animator>();
    std::vector<std::string> changes;
    animator->onChanged = [&](const std::string& n, bool v) { changes.push_back(n + (v ? "=1" : "=0")); };
    animator->SetBool("isOpen", true);
    animator->SetBool("isOpen", true);  // unchanged
    animator->SetBool("isOpen", false);
    EXPECT_EQ(changes, (std::vector<std::string>{"isOpen=1", "isOpen=0"}));
}

TEST_F(WidgetsTest, ClipsEndWhereTheSlotRests) {
    auto* go = GameObject::Create("Slot");
    auto* img = go->AddComponent<Image>();
    auto* label = GameObject::Create("Text", go)->AddComponent<Text>();
    label->color = Color(0, 0, 0, 1);
    // FadeIn() sets alpha to 0 at once, before a frame has run, and also fades the Text on the
    // child object.
    Clips::FadeIn(go);
    EXPECT_FLOAT_EQ(img->color.a, 0);
    Frames(3);
    EXPECT_GT(label->color.a, 0);
    EXPECT_LT(label->color.a, 1);
    Frames(10);
    EXPECT_FLOAT_EQ(img->color.a, 1);
    EXPECT_EQ(label->color, Color(0, 0, 0, 1));
    // Each clip gets 12 frames, enough to finish before the next one starts. Both, the fade-out
    // included, must leave scale and alpha at their resting values.
    for (auto clip : {&Clips::FieldFadeIn, &Clips::FieldFadeOut}) {
        clip(go);
        Frames(2);
        EXPECT_NE(go->transform()->localScale.x, 1);
        Frames(10);
        EXPECT_EQ(go->transform()->localScale, Vec3(1, 1, 1));
        EXPECT_FLOAT_EQ(img->color.a, 1);
    }
}

TEST_F(WidgetsTest, ButtonPressFeedbackAndMutedAudioSources) {
    auto* go = GameObject::Create("B");
    auto* img = go->AddComponent<Image>();
    auto* b = go->AddComponent<Button>();
    b->OnPointerDown({});
    EXPECT_LT(img->transitionTint.r, 1);
    b->OnPointerUp({});
    EXPECT_EQ(img->transitionTint, Color::White());
    b->transition = Button::Transition::Scale;
    // A resting scale other than 1 shows that release restores the scale found at the press and
    // not a fixed (1, 1, 1).
    go->transform()->localScale = {2, 2, 1};
    b->OnPointerDown({});
    EXPECT_LT(go->transform()->localScale.x, 2);
    b->OnPointerUp({});
    EXPECT_EQ(go->transform()->localScale, Vec3(2, 2, 1));

    auto* rec = dynamic_cast<RecordingAudio*>(Audio());
    // The cast yields null if another backend is installed; ASSERT ends the test here, before the
    // pointer is used.
    ASSERT_NE(rec, nullptr);
    rec->oneShots.clear();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "blup.wav";
    auto* fx = go->AddComponent<AudioSource>();
    fx->PlayOneShot(clip);
    fx->SetMute(true);
    fx->PlayOneShot(clip);
    EXPECT_EQ(rec->oneShots, (std::vector<std::string>{"blup.wav"}));
    auto* music = go->AddComponent<AudioSource>();
    music->isMusic = true;
    music->loop = true;
    music->clip = clip;
    music->Play();
    EXPECT_EQ(rec->music, "blup.wav");
    // Muting music shows up as volume 0, and unmuting brings back volume 1 without another Play().
    music->SetMute(true);
    EXPECT_FLOAT_EQ(rec->musicVolume, 0);
    music->SetMute(false);
    EXPECT_FLOAT_EQ(rec->musicVolume, 1);
}
