// Named sounds, haptics, the scale animations, the coin label and scene loading.
#include "DataFixture.h"
#include "engine/UI.h"
#include "common/StaticBehaviorsFeedback.h"

namespace {

// Sets a name and nothing else, which is enough where only the key derived from the name matters.
eng::AudioClipRef Clip(const std::string& name) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    return c;
}

class Sounds : public DataFixture {
protected:
    // Steps one frame before handing the component out. A setting that the player should pick up
    // while starting has to be stored before this call, as the music case below does with "Music".
    MusicManager* Player() {
        eng::GameObject* go = CreateMusicManager();
        Frames(1);
        return go->GetComponent<MusicManager>();
    }
};

TEST_F(Sounds, RegistersEveryPackedEffectAndPlaysItByName) {
    MusicManager::Play("blup");  // before any player: nothing, no crash
    EXPECT_TRUE(audio.oneShots.empty());

    MusicManager* mm = Player();
    ASSERT_EQ(MusicManager::instance(), mm);
    for (const char* name : {"blup", "start", "wrong", "delete", "WrongAns", "reward", "coins", "freeprize"})
        EXPECT_TRUE(mm->soundsBag.count(name)) << name;
    // The loop proves the eight names are there, and the exact size rules out any further key.
    EXPECT_EQ(mm->soundsBag.size(), 8u);
    EXPECT_EQ(audio.music, "music.wav");

    MusicManager::Play("blup");
    MusicManager::Play("WrongAns");
    // Play takes the key without its extension, while the audio record holds the clip's full name
    // in playing order: "blup" shows up as "blup.wav".
    EXPECT_EQ(audio.oneShots, (std::vector<std::string>{"blup.wav", "WrongAns.wav"}));

    // The player lives on and a second creation makes no copy.
    EXPECT_EQ(CreateMusicManager(), mm->gameObject());
    // Counts players across the whole world, since a second one on another object would go
    // unnoticed by the pointer check alone.
    EXPECT_EQ(eng::World::Get().FindObjectsOfType<MusicManager>(true).size(), 1u);
}

TEST_F(Sounds, UnknownNamePlaysNothingAndIsLoggedOnce) {
    Player();
    MusicManager::Play("trumpet");
    MusicManager::Play("trumpet");
    EXPECT_TRUE(audio.oneShots.empty());
    // Two plays of the same unknown name leave one log line, so a sound requested again and again
    // cannot flood the log.
    EXPECT_EQ(eng::Log::Count("Sound not found: trumpet"), 1);
}

TEST_F(Sounds, StoredSoundsOffSilencesEvenAnUnmutedSource) {
    MusicManager* mm = Player();
    // Written straight to the settings and followed by a manual unmute, so the source itself would
    // let sound through. Silence then proves that PlaySound goes by the stored value and not only
    // by the mute flag.
    settings->SetInt("Sounds", 0);
    mm->soundsPlayer->SetMute(false);
    EXPECT_EQ(mm->IsSoundEnabled(), 0);
    mm->PlaySound("blup");
    EXPECT_TRUE(audio.oneShots.empty());

    mm->SetSound(true);
    // The fallback of -1 is neither on nor off, so a value that was never stored fails here and
    // cannot pass for a real one.
    EXPECT_EQ(settings->GetInt("Sounds", -1), 1);
    EXPECT_FALSE(mm->soundsPlayer->mute());
    mm->PlaySound("blup");
    EXPECT_EQ(audio.oneShots.size(), 1u);

    mm->SetSound(false);
    EXPECT_TRUE(mm->soundsPlayer->mute());
    EXPECT_EQ(settings->GetInt("Sounds", -1), 0);
}

TEST_F(Sounds, MusicFlagMutesTheMusicSource) {
    // Has to be stored before the player exists, because the checks right after creation expect
    // the source to be muted already.
    settings->SetInt("Music", 0);
    MusicManager* mm = Player();
    EXPECT_FALSE(mm->IsMusicEnabled());
    EXPECT_TRUE(mm->musicPlayer->mute());
    EXPECT_EQ(audio.musicVolume, 0.f);
    mm->SetMusic(true);
    EXPECT_TRUE(mm->IsMusicEnabled());
    EXPECT_FALSE(mm->musicPlayer->mute());
    EXPECT_GT(audio.musicVolume, 0.f);
    EXPECT_EQ(settings->GetInt("Music", -1), 1);
}

// The key is the text before the first full stop: "a.b.wav" gives "a", "plain" stays whole and an
// empty name gives an empty key. In the second case "a.two.wav" meets the key "a" taken by
// "a.one.wav", so registration ends with an error and "z.wav" is not reached.
TEST_F(Sounds, ClipNamesRegisterUpToTheFirstFullStop) {
    struct Case {
        std::vector<std::string> clips;
        // Listed in the bag's iteration order, which is sorted: clips blup, a, plain come back as
        // a, blup, plain.
        std::vector<std::string> keys;
        bool error;
    } cases[] = {
        {{"blup.wav", "a.b.wav", "plain"}, {"a", "blup", "plain"}, false},
        {{"x.wav", "a.one.wav", "a.two.wav", "z.wav"}, {"a", "x"}, true},  // stops at the clash
        {{"ok.wav", ""}, {"", "ok"}, false},
    };
    for (const auto& c : cases) {
        eng::World::Get().Reset();
        // Without clearing the log, the error of the second case would still be found in the
        // third, which expects none.
        eng::Log::Clear();
        auto* go = eng::GameObject::Create("Player");
        auto* mm = go->AddComponent<MusicManager>();
        // The clips must be in place before Initialize, which builds the bag from them.
        for (auto& n : c.clips) mm->sounds.push_back(Clip(n));
        mm->Initialize();
        std::vector<std::string> keys;
        for (auto& [k, v] : mm->soundsBag) keys.push_back(k);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(eng::Log::ContainsError("There are no sounds available"), c.error);
    }
}

TEST_F(Sounds, ThePlayerThatInitializedLastIsInUse) {
    auto* a = eng::GameObject::Create("A")->AddComponent<MusicManager>();
    auto* b = eng::GameObject::Create("B")->AddComponent<MusicManager>();
    a->Initialize();
    b->Initialize();
    EXPECT_EQ(MusicManager::instance(), b);
    eng::GameObject::DestroyImmediate(b->gameObject());
    // Destroying the player in use leaves no player at all; the earlier one is still alive but
    // does not take over.
    EXPECT_EQ(MusicManager::instance(), nullptr);
}

class Feedback : public DataFixture {
protected:
    // Turns seconds into whole frames. The cast cuts off any fraction, and the two extra frames
    // make sure an animation of that length has passed its end; at 60 frames a second, 0.5 s
    // becomes 32 frames.
    void Run(float seconds) { Frames(static_cast<int>(seconds * eng::Time::targetFrameRate()) + 2); }
};

TEST_F(Feedback, VibratesOnlyWhenVibrationIsOn) {
    // The haptics record shows the second argument and not the kind: Success with 2 becomes
    // "effect 2", and Error with 1 becomes "effect 1".
    StaticBehaviors::VibrateTaptic(StaticBehaviors::TapticNotification::Success, 2);
    EXPECT_EQ(haptics->calls, std::vector<std::string>{"effect 2"});  // default on, no store needed
    settings->SetInt("VIBRATEPPSKEY", 0);
    PutContent();
    MakeStore();
    for (auto kind : {StaticBehaviors::TapticNotification::Success, StaticBehaviors::TapticNotification::Warning,
                      StaticBehaviors::TapticNotification::Error})
        StaticBehaviors::VibrateTaptic(kind, 1);
    // Still the single call from before the setting was turned off, so all three kinds were held
    // back.
    EXPECT_EQ(haptics->calls.size(), 1u);
    settings->SetInt("VIBRATEPPSKEY", 1);
    StaticBehaviors::VibrateTaptic(StaticBehaviors::TapticNotification::Error, 1);
    EXPECT_EQ(haptics->calls, (std::vector<std::string>{"effect 2", "effect 1"}));
}

// From 1000 up the label is the count divided by 1000, cut and not rounded, with a K: 1999 gives
// "1K". There is no larger unit, so a million is "1000K", and negative counts are printed plainly.
TEST_F(Feedback, CoinLabelFormat) {
    struct Case {
        int coins;
        const char* label;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1K"}, {1999, "1K"}, {12345, "12K"}, {1000000, "1000K"}, {-5, "-5"}};
    for (const auto& c : cases) EXPECT_EQ(StaticBehaviors::CoinsLabel(c.coins), c.label) << c.coins;
}

TEST_F(Feedback, CoinTextGoesToTheActiveTaggedLabel) {
    StaticBehaviors::SetCoinsText();  // no store, no label: nothing happens
    // startCoins becomes the balance of the new store, which is where the "12K" below comes from.
    PutContent(SmallCatalogue(), R"({"startCoins": 12345})");
    MakeStore();
    StaticBehaviors::SetCoinsText();  // store but no label

    // Created first and with the same tag, so a lookup that ignored the active state could end up
    // writing to this label.
    auto* hidden = eng::GameObject::Create("Hidden");
    hidden->SetTag("coinText");
    auto* hiddenLabel = hidden->AddComponent<eng::Text>();
    hidden->SetActive(false);
    auto* shown = eng::GameObject::Create("Shown");
    shown->SetTag("coinText");
    auto* shownLabel = shown->AddComponent<eng::Text>();
    StaticBehaviors::SetCoinsText();
    EXPECT_EQ(shownLabel->text(), "12K");
    EXPECT_EQ(hiddenLabel->text(), "");
}

TEST_F(Feedback, ScaleAnimationsEndWhereTheyShould) {
    auto* tile = eng::GameObject::Create("Tile");
    StaticBehaviors::ScaleDownAnim(tile);
    Run(0.15f);
    EXPECT_GT(tile->transform()->localScale.x, 0.9f);  // past the first dip, on the way up
    Run(0.5f);
    EXPECT_FLOAT_EQ(tile->transform()->localScale.x, 0.f);
    EXPECT_FLOAT_EQ(tile->transform()->localScale.y, 0.f);

    auto* pop = eng::GameObject::Create("Pop");
    StaticBehaviors::PopAnimation(pop);
    // The zero scale is set inside the call, before any frame runs, so the object is not seen at
    // full size before it pops up.
    EXPECT_FLOAT_EQ(pop->transform()->localScale.x, 0.f);  // at once
    Run(0.65f);
    EXPECT_FLOAT_EQ(pop->transform()->localScale.x, 1.f);
    EXPECT_FLOAT_EQ(pop->transform()->localScale.z, 1.f);
}

TEST_F(Feedback, DisableButtonTakesATileOffTheBoard) {
    auto* plain = eng::GameObject::Create("Plain");
    auto* plainImage = plain->AddComponent<eng::Image>();
    auto* plainButton = plain->AddComponent<eng::Button>();
    auto* tile = eng::GameObject::Create("Tile");
    // A start alpha other than 1 tells lowering from setting: 1.0 ends at 0.5 and 0.8 ends at 0.3,
    // so half is subtracted.
    tile->AddComponent<eng::Image>()->color.a = 0.8f;
    // This component is what separates the two buttons. With it the object also shrinks to
    // nothing; without it the button only fades and stops reacting.
    tile->AddComponent<eng::Animation>();
    auto* tileButton = tile->AddComponent<eng::Button>();

    StaticBehaviors::DisableButton(plainButton);
    StaticBehaviors::DisableButton(tileButton);
    Run(0.5f);
    EXPECT_FALSE(plainButton->interactable);
    EXPECT_FLOAT_EQ(plainImage->color.a, 0.5f);
    EXPECT_FLOAT_EQ(plain->transform()->localScale.x, 1.f);  // no animation: stays visible
    EXPECT_FALSE(tileButton->interactable);
    EXPECT_NEAR(tile->GetComponent<eng::Image>()->color.a, 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(tile->transform()->localScale.x, 0.f);
}

TEST_F(Feedback, SpendPulseReturnsToTheScaleItHad) {
    auto* group = eng::GameObject::Create("Coins");
    // Uneven and not 1, so a pulse that ended at a fixed or uniform scale would be caught.
    group->transform()->localScale = {1.5f, 1.2f, 1.f};
    StaticBehaviors::AnimateSpendCoins(group);
    Run(0.25f);
    EXPECT_LT(group->transform()->localScale.x, 1.45f);
    // A second spend while the first still runs must not leave it smaller.
    StaticBehaviors::AnimateSpendCoins(group);
    Run(1.1f);
    // The second pulse began while x was below 1.45. Ending at 1.5 means the target is the scale
    // from before the first pulse, not the one found when the second started.
    EXPECT_FLOAT_EQ(group->transform()->localScale.x, 1.5f);
    EXPECT_FLOAT_EQ(group->transform()->localScale.y, 1.2f);
    EXPECT_FLOAT_EQ(group->transform()->localScale.z, 1.f);
    // The interrupted pulse must not leave a tween behind that would go on changing the scale.
    EXPECT_EQ(eng::Tweens::ActiveCount(), 0);
}

TEST_F(Feedback, LoadSceneAsksTheWorldForTheScene) {
    eng::World::Get().RegisterScene("DataTestScene", [] { eng::GameObject::Create("Marker"); });
    StaticBehaviors::LoadScene("DataTestScene");
    // The call only queues the scene; it becomes the active one during the next frame.
    EXPECT_EQ(eng::World::Get().pendingSceneName(), "DataTestScene");
    Frames(1);
    EXPECT_EQ(eng::World::Get().activeSceneName(), "DataTestScene");
}

}  // namespace
