#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Object.h"

// Background music and named one-shot effects. An effect is found by its clip name up to the
// first full stop ("blup.wav" -> "blup").
class MusicManager : public eng::Component {
public:
    std::vector<eng::AudioClipRef> sounds;
    eng::AudioSource* musicPlayer = nullptr;
    eng::AudioSource* soundsPlayer = nullptr;
    std::map<std::string, eng::AudioClipRef> soundsBag;

    static MusicManager* instance();  // the player that ran Initialize last, or nullptr

    void Start() override;
    void OnDestroy() override;

    void Initialize();
    void SetMusic(bool state);
    void SetSound(bool state);
    bool IsMusicEnabled();
    int IsSoundEnabled();  // the stored "Sounds" value itself
    // An unknown name plays nothing and logs "Sound not found: <name>" once per name, so a
    // missing clip shows up in the log without flooding it on every tap.
    void PlaySound(const std::string& name);
    // PlaySound on the live player; nothing before one exists.
    static void Play(const std::string& name);

private:
    inline static MusicManager* instance_ = nullptr;
    std::set<std::string> reportedMissing_;
};

// Loads every clip of assets/sounds, music.wav looping on the music source. Creates nothing
// when a player already exists; returns the existing player's object then.
eng::GameObject* CreateMusicManager();
