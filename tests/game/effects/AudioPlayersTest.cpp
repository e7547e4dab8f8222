// What AudioHandler and AudioManager share: the lookup by name and playing one sound over another.

#include <gtest/gtest.h>

#include "game/effects/AudioHandler.h"
#include "game/effects/AudioManager.h"
#include "platform/audio/AudioWorld.h"
#include "platform/core/Log.h"

using namespace game;
using platform::AudioClip;
using testing_support::AudioWorld;

namespace {

// The clip may be null, which gives an entry that is found by name but has nothing to play.
Sound Entry(std::string name, const AudioClip* clip, float volume = 1, float pitch = 1) {
    Sound s;
    s.name = std::move(name);
    s.clip = clip;
    s.volume = volume;
    s.pitch = pitch;
    return s;
}

// One player of either kind, next to a listener, with a short sound list.
template <class Player>
class SoundPlayers : public ::testing::Test {
protected:
    // Has to run before a test touches player, which is null until then. The list goes in after
    // the component is added, so lookups must read it at play time.
    void Make(std::vector<Sound> list) {
        w.Listener();
        auto* o = w.Make("Player");
        o->transform().SetPosition({0, 0, 5});
        player = o->AddComponent<Player>();
        player->sounds = std::move(list);
    }
    // The clips of the voices lent to the player's source, oldest first.
    std::vector<const AudioClip*> Playing() const {
        // Voice slots are reused, so a slot's index says nothing about age; the order number kept
        // with each voice does. Voices the backend has finished with are left out even if they
        // still name the source.
        std::vector<std::pair<uint64_t, const AudioClip*>> v;
        for (int i = 0; i < w.audio.VoiceCapacity(); ++i) {
            const auto& voice = w.audio.VoiceAt(i);
            if (voice.source == player->audioSource && w.audio.backend().IsPlaying(i))
                v.emplace_back(voice.order, voice.clip);
        }
        std::sort(v.begin(), v.end());
        std::vector<const AudioClip*> clips;
        for (auto& [order, clip] : v) clips.push_back(clip);
        return clips;
    }

    AudioWorld w;
    Player* player = nullptr;
};

using Players = ::testing::Types<AudioHandler, AudioManager>;
// Runs each typed test below once per player kind. The fixture is a template, so its members are
// reached through this-> in the test bodies.
TYPED_TEST_SUITE(SoundPlayers, Players);

}  // namespace

TYPED_TEST(SoundPlayers, TheFirstOfTwoSameNamedEntriesPlays) {
    const AudioClip* first = this->w.Tone(1, "First");
    const AudioClip* second = this->w.Tone(1, "Second");
    // The two entries differ in clip, volume and pitch, so a mix of one entry's clip with the
    // other's settings would show.
    this->Make({Entry("Boom", this->w.Tone(1)), Entry("Shot", first, 0.3f, 0.8f),
                Entry("Shot", second, 0.9f, 1.2f)});
    // Played twice to show that the lookup settles on the same entry again and that the second
    // voice joins the first.
    for (int i = 0; i < 2; ++i) this->player->PlayEffect("Shot");
    EXPECT_EQ(this->Playing(), (std::vector<const AudioClip*>{first, first}));
    EXPECT_FLOAT_EQ(this->player->audioSource->volume, 0.3f);
    EXPECT_FLOAT_EQ(this->player->audioSource->pitch, 0.8f);
}

TYPED_TEST(SoundPlayers, ANameNotInTheListLetterForLetterWarnsAndPlaysNothing) {
    this->Make({Entry("Shot", this->w.Tone(1), 0.3f, 0.8f), Entry("", this->w.Tone(1))});
    auto* source = this->player->audioSource;
    // Values unlike the entry's 0.3 and 0.8, so settings written before the lookup failed would be
    // noticed.
    source->volume = 0.6f;
    source->pitch = 1.1f;
    // A change of case, a space at either end or a missing last letter is enough to miss: whole
    // names are compared, with no trimming.
    for (const char* name : {"", "shot", "SHOT", "Shot ", " Shot", "Sho", "Missing"}) {
        // A new capture for each name, so the log must hold exactly one line, the warning for this
        // name.
        platform::LogCapture log;
        this->player->PlayEffect(name);
        EXPECT_EQ(log.Lines(),
                  std::vector<std::string>{"Звук: " + std::string(name) + " не найден"})
            << "'" << name << "'";
        EXPECT_TRUE(this->Playing().empty()) << "'" << name << "'";
        EXPECT_FLOAT_EQ(source->volume, 0.6f) << "the source is left as it was";
        EXPECT_FLOAT_EQ(source->pitch, 1.1f);
    }
}

// Both voices hang on one source, and volume and pitch belong to the source. The second effect
// therefore also changes the first while it sounds: the shot begun at volume 0.4 goes on at 0.8.
TYPED_TEST(SoundPlayers, TwoEffectsInQuickSuccessionBothSoundAtTheSecondsVolumeAndPitch) {
    const AudioClip* shot = this->w.Tone(1, "Shot");
    const AudioClip* hit = this->w.Tone(1, "Hit");
    this->Make({Entry("Shot", shot, 0.4f, 0.9f), Entry("Hit", hit, 0.8f, 1.3f)});
    this->player->PlayEffect("Shot");
    this->w.Frames(1);
    this->player->PlayEffect("Hit");
    EXPECT_EQ(this->Playing(), (std::vector<const AudioClip*>{shot, hit}));
    EXPECT_FLOAT_EQ(this->player->audioSource->volume, 0.8f);
    EXPECT_FLOAT_EQ(this->player->audioSource->pitch, 1.3f);
    // Lets the source's new settings reach its voices before they are read from the backend; the
    // shot started at pitch 0.9 must now run at 1.3 too.
    this->w.Frames(1);
    EXPECT_EQ(this->Playing().size(), 2u);
    for (int i = 0; i < this->w.audio.VoiceCapacity(); ++i) {
        if (this->w.audio.VoiceAt(i).source == this->player->audioSource) {
            EXPECT_FLOAT_EQ(this->w.null().Settings(i).pitch, 1.3f) << "one source, one pitch";
        }
    }
}

// Keeps two failures apart: a name that is missing and a name that is found without a clip give
// different warnings.
TYPED_TEST(SoundPlayers, AnEntryWithoutAClipIsFoundButPlaysNothing) {
    this->Make({Entry("Shot", nullptr, 0.5f)});
    platform::LogCapture log;
    this->player->PlayEffect("Shot");
    EXPECT_FALSE(log.Contains("не найден"));
    EXPECT_TRUE(log.Contains("no clip"));
    EXPECT_TRUE(this->Playing().empty());
}
