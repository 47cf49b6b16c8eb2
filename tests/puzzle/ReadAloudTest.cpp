// Reading the riddle aloud on the puzzle screen, with the real Hindi voice: the speaker button
// plays a clip as long as the riddle with sound in it, the answer is read once solved, the
// sound setting mutes and stops it, and the reading setting or a missing voice hides it.
#include "PuzzleFixture.h"

#include <cmath>

#include "engine/Speech.h"
#include "engine/sdl/EspeakSpeech.h"
#include "common/MusicManager.h"
#include "puzzle/PlaySettings.h"
#include "puzzle/RiddleVoice.h"

using namespace puzzletest;

namespace {

double Rms(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (auto v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

int Words(const std::string& text) {
    int n = 0;
    bool in = false;
    for (char c : text) {
        const bool space = c == ' ';
        if (!space && !in) ++n;
        in = !space;
    }
    return n;
}

class ReadAloudTest : public PuzzleScreenTest {
protected:
    void SetUp() override {
        PuzzleScreenTest::SetUp();
        speech_ = eng::sdl::MakeEspeakSpeech();
        eng::SetSpeech(speech_.get());
    }
    void TearDown() override {
        PuzzleScreenTest::TearDown();  // the screen goes first: it stops the voice on its way out
        eng::SetSpeech(nullptr);
        speech_.reset();
    }
    std::unique_ptr<eng::ISpeech> speech_;
};

}  // namespace

TEST_F(ReadAloudTest, SpeakerButtonReadsTheRiddleAndMutingStopsIt) {
    ASSERT_TRUE(speech_->available()) << "espeak-ng-data has the Hindi voice (scripts/setup installs it)";
    Open(0);
    ASSERT_TRUE(Visible("SpeakBtn"));
    const std::string question = ui_->taskText->text();
    EXPECT_TRUE(audio_.voices.empty()) << "nothing is read before the tap";
    ASSERT_TRUE(driver_.Tap("SpeakBtn"));
    driver_.Frames(1);
    ASSERT_EQ(audio_.voices, std::vector<std::string>{question});
    ASSERT_NE(audio_.voice, nullptr);
    eng::VoiceClipRef clip = audio_.voice;
    ASSERT_TRUE(clip->WaitComplete(10));
    const int words = Words(question);
    EXPECT_GT(clip->seconds(), words * 0.25) << words << " words";
    EXPECT_LT(clip->seconds(), words * 1.0);
    EXPECT_GT(Rms(clip->Samples()), 500) << "not silence";

    // Sound off in the settings: the reading stops at once and the button reads nothing.
    ASSERT_NE(MusicManager::instance(), nullptr);
    MusicManager::instance()->SetSound(false);
    EXPECT_EQ(audio_.voice, nullptr);
    EXPECT_FALSE(speech_->speaking());
    ASSERT_TRUE(driver_.Tap("SpeakBtn"));
    driver_.Frames(1);
    EXPECT_EQ(audio_.voices.size(), 1u);
    MusicManager::instance()->SetSound(true);

    // Leaving the screen mid-sentence stops the voice.
    ASSERT_TRUE(driver_.Tap("SpeakBtn"));
    driver_.Frames(1);
    EXPECT_NE(audio_.voice, nullptr);
    eng::World::Get().LoadSceneImmediate("PuzzlesScene");
    driver_.Frames(1);
    EXPECT_EQ(audio_.voice, nullptr);
}

TEST_F(ReadAloudTest, TheAnswerIsReadOnceSolvedUnlessReadingIsOff) {
    ASSERT_TRUE(speech_->available());
    Open(0);
    TapAnswer(LevelManager::rightAnswerList);
    driver_.Wait(1.5f);
    ASSERT_TRUE(ui_->levelCompletePanel->activeInHierarchy());
    ASSERT_FALSE(audio_.voices.empty());
    EXPECT_EQ(audio_.voices.back(), "ताला");
    ASSERT_TRUE(audio_.voice->WaitComplete(10));
    EXPECT_GT(audio_.voice->seconds(), 0.2);
    EXPECT_LT(audio_.voice->seconds(), 2.0);

    // Reading off (saved with the settings): no button, and a solved riddle stays quiet.
    PlaySettings::SetReadAloud(false);
    EXPECT_EQ(settings_->GetInt(PlaySettings::READALOUDPPSKEY, 1), 0);
    audio_.voices.clear();
    Open(3);
    EXPECT_FALSE(Visible("SpeakBtn"));
    TapAnswer(LevelManager::rightAnswerList);
    driver_.Wait(1.5f);
    ASSERT_TRUE(ui_->levelCompletePanel->activeInHierarchy());
    EXPECT_TRUE(audio_.voices.empty());
}

TEST_F(ReadAloudTest, NoVoiceNoSpeakerButton) {
    auto none = eng::MakeNullSpeech();
    eng::SetSpeech(none.get());
    Open(0);
    EXPECT_FALSE(Visible("SpeakBtn"));
    eng::SetSpeech(nullptr);
    Open(1);
    EXPECT_FALSE(Visible("SpeakBtn"));
    // A riddle without a question has nothing to read.
    eng::SetSpeech(speech_.get());
    Open(2);
    EXPECT_FALSE(Visible("SpeakBtn"));
    Open(1);
    EXPECT_TRUE(Visible("SpeakBtn"));
}
