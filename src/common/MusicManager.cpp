/*
 * Builds the audio player and plays effects by name, with the on/off choices kept in the settings
 * store. CreateMusicManager makes the objects and loads the clips; Start then runs Initialize,
 * which registers the instance, applies stored mutes and indexes the clips in soundsBag. PlaySound
 * looks names up there, so an effect can't be found before Initialize has run.
 */
#include "common/MusicManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Services.h"

namespace {
eng::ISettingsStore* Settings() { return eng::Services::Get().settings; }
}  // namespace

// A destroyed player is reported as none, so callers don't have to check for it themselves.
MusicManager* MusicManager::instance() {
    if (instance_ && instance_->destroyed()) return nullptr;
    return instance_;
}

void MusicManager::Start() { Initialize(); }

void MusicManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void MusicManager::Initialize() {
    instance_ = this;
    auto* s = Settings();
    // Only the off state needs applying here. A missing entry reads as 1, so music and effects
    // start enabled on a first run.
    if (s && s->GetInt("Music", 1) == 0) SetMusic(false);
    if (s && s->GetInt("Sounds", 1) == 0) SetSound(false);

    soundsBag.clear();
    // A null clip or a second clip with the same key ends the loop; entries added before it stay
    // playable.
    for (auto& clip : sounds) {
        if (!clip) {
            eng::Log::Error("There are no sounds available");
            break;
        }
        // With no full stop in the name, find gives npos and substr keeps the whole name.
        std::string key = clip->name.substr(0, clip->name.find('.'));
        if (!soundsBag.emplace(key, clip).second) {
            eng::Log::Error("There are no sounds available");
            break;
        }
    }

    // The whole hierarchy has to persist, so climb to the topmost object first.
    eng::GameObject* root = gameObject();
    while (root->parent()) root = root->parent();
    eng::GameObject::DontDestroyOnLoad(root);
}

void MusicManager::SetMusic(bool state) {
    if (auto* s = Settings()) s->SetInt("Music", state ? 1 : 0);
    if (musicPlayer) musicPlayer->SetMute(!state);
}

void MusicManager::SetSound(bool state) {
    if (auto* s = Settings()) s->SetInt("Sounds", state ? 1 : 0);
    if (soundsPlayer) soundsPlayer->SetMute(!state);
}

// Without a settings store music counts as on; any stored value other than 1 counts as off.
bool MusicManager::IsMusicEnabled() {
    auto* s = Settings();
    return (s ? s->GetInt("Music", 1) : 1) == 1;
}

int MusicManager::IsSoundEnabled() {
    auto* s = Settings();
    return s ? s->GetInt("Sounds", 1) : 1;
}

void MusicManager::PlaySound(const std::string& name) {
    if (IsSoundEnabled() != 1) return;
    auto it = soundsBag.find(name);
    if (it == soundsBag.end()) {
        // insert reports true only for a name not seen before, which limits the log to one line
        // per name.
        if (reportedMissing_.insert(name).second) eng::Log::Error("Sound not found: " + name);
        return;
    }
    if (soundsPlayer) soundsPlayer->PlayOneShot(it->second);
}

void MusicManager::Play(const std::string& name) {
    if (auto* mm = instance()) mm->PlaySound(name);
}

eng::GameObject* CreateMusicManager() {
    if (auto* mm = MusicManager::instance()) return mm->gameObject();
    // instance() is set only once Initialize runs, so a player built but not yet started is found
    // by this search, which prevents a second one.
    if (auto* mm = eng::World::Get().FindObjectOfType<MusicManager>(true)) return mm->gameObject();

    // Awake (and the music's play-on-awake) must see the clips set below.
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create("MusicManager");
    auto* musicGo = eng::GameObject::Create("Music", go);
    auto* soundsGo = eng::GameObject::Create("Sounds", go);
    auto* mm = go->AddComponent<MusicManager>();
    auto* music = musicGo->AddComponent<eng::AudioSource>();
    auto* effects = soundsGo->AddComponent<eng::AudioSource>();
    music->isMusic = true;
    music->loop = true;
    music->playOnAwake = true;
    mm->musicPlayer = music;
    mm->soundsPlayer = effects;

    // Muted from the start when the player switched music off, so it never blips on.
    if (auto* s = eng::Services::Get().settings; s && s->GetInt("Music", 1) == 0) music->SetMute(true);
    if (auto* s = eng::Services::Get().settings; s && s->GetInt("Sounds", 1) == 0) effects->SetMute(true);

    if (auto* res = eng::Services::Get().resources) {
        std::vector<std::string> names = res->List("sounds");
        // Sorting makes the clip order independent of the order in which the folder is listed.
        std::sort(names.begin(), names.end());
        for (auto& n : names) {
            // The length test comes first because size() - 4 would wrap around for a shorter name.
            if (n.size() < 4 || n.compare(n.size() - 4, 4, ".wav") != 0) continue;
            // The music clip stays out of `sounds`, so PlaySound can't reach it as an effect.
            if (n == "music.wav") {
                music->clip = res->LoadClip("sounds/" + n);
                continue;
            }
            // Clips that fail to load are left out, as a null entry would end the indexing in
            // Initialize.
            if (auto clip = res->LoadClip("sounds/" + n)) mm->sounds.push_back(clip);
        }
    }
    return go;
}
