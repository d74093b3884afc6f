// The music and blip cues, against Allegro's null sound driver: streams are
// opened and fed like on a real card, only nothing reaches a speaker.
#include "fixture_sheets.h"
#include "headless.h"

#include "screens/day_scene.h"
#include "screens/screens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The arguments the game gives the two libraries' play calls, caught by
// stand-ins at the end of this file that note them and hand over to the real
// functions.
struct TrackStart {
    DUH* duh;
    int channels;
    long pos;
    float volume;
    long bufsize;
    int freq;
};
std::vector<TrackStart> track_starts;

// Which of the two tracks the player plays, told by the module it was last
// started with (both may open at the same tempo); -1 when nothing plays.
int playing_track() {
    if (!dplay)
        return -1;
    if (track_starts.empty())
        return -2;
    for (int i = 0; i < 2; ++i)
        if (track_starts.back().duh == music[i])
            return i;
    return -2;
}

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        headless_sound();
        static bool loaded = false;
        if (!loaded) {
            // The game's own blip takes the place of the silent stand-in.
            destroy_sample(sample);
            sample = nullptr;
            ::testing::internal::CaptureStderr();
            init_sound(0, nullptr); // from data/, the tests' working folder
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
            loaded = true;
        }
        ASSERT_NE(music[0], nullptr);
        ASSERT_NE(music[1], nullptr);
        stopmusic();
    }
    void TearDown() override { stopmusic(); }
};

TEST_F(Audio, EachSceneEntryStartsOrStopsItsTrack) {
    load_fixture_sheets();
    struct Step {
        const char* name;
        void (*action)();
        int track;
    } steps[] = {
        {"stopping with nothing playing", stopmusic, -1},
        {"the title", TitleLoop::initialize, 1},
        {"the first interlude", BlackLoop<1>::initialize, -1},
        {"the day", LevelLoop::initialize, 0},
        {"a track started over the day's", [] { playmusic(1); }, 1},
        {"the closing interlude", BlackLoop<3>::initialize, -1},
        {"the title again", TitleLoop::initialize, 1},
        {"the day again", LevelLoop::initialize, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_EQ(playing_track(), step.track);
        if (dplay) {
            EXPECT_EQ(al_duh_get_position(dplay), 0) << "from its beginning";
        }
    }
}

TEST_F(Audio, TheDaysCloseSwitchesToTheTitleTrack) {
    LevelLoop::initialize();
    ASSERT_EQ(playing_track(), 0);
    // Every need lost, forty roaming ticks gone: the next starts the close.
    LevelLoop::day.gamestate = GameState::roaming;
    for (bool& lost : LevelLoop::day.noisebar)
        lost = true;
    LevelLoop::day.lastcutscenetimer = 40;
    LevelLoop::logic();
    EXPECT_EQ(LevelLoop::day.gamestate, GameState::finaleintro);
    EXPECT_EQ(playing_track(), 1);
}

// A scene that only idles: the loop's passes between ticks.
struct Idler {
    static int asks;
    static void initialize() { asks = 0; }
    static void logic() {}
    static void draw() {}
    static bool quitcondition() { return ++asks > 200; }
};
int Idler::asks = 0;

TEST_F(Audio, TheLoopFeedsTheMusicOnEveryPass) {
    playmusic(0);
    ASSERT_NE(dplay, nullptr);
    const long before = al_duh_get_position(dplay);
    {
        ScriptedIdle idle([](int) {});
        loop<Idler>();
    }
    EXPECT_GT(al_duh_get_position(dplay), before) << "the stream was fed: the track moved on";
}

struct BlipPlay {
    const SAMPLE* spl;
    int vol, pan, freq, loop;
};
std::vector<BlipPlay> blip_plays;
std::vector<std::string> sound_setup; // the calls that set up Allegro's sound, in order

// Allegro would play a centred voice at half volume; the modules are mixed
// to be heard as they are, so every voice plays at full volume, which only
// counts when it is asked for before the sound system starts.
TEST_F(Audio, EveryVoicePlaysAtFullVolumeAskedBeforeTheSoundStarts) {
    SAMPLE* blip = sample;
    DUH* tracks[2] = {music[0], music[1]};
    sound_setup.clear();
    ::testing::internal::CaptureStderr();
    init_sound(0, nullptr);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(sound_setup, (std::vector<std::string>{"set_volume_per_voice 0", "install_sound"}));
    destroy_sample(sample);
    for (DUH* duh : music)
        unload_duh(duh);
    sample = blip;
    music[0] = tracks[0];
    music[1] = tracks[1];
}

TEST_F(Audio, TracksStreamInStereoAtAFifthOfFullScaleAndTheBlipPlaysCentredAtItsOwnPitch) {
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        track_starts.clear();
        playmusic(i);
        ASSERT_EQ(track_starts.size(), 1u);
        const TrackStart& t = track_starts[0];
        EXPECT_EQ(t.duh, music[i]);
        EXPECT_EQ(t.channels, 2);
        EXPECT_EQ(t.pos, 0);
        EXPECT_EQ(t.volume, 0.2f);
        EXPECT_EQ(t.bufsize, 4096);
        EXPECT_EQ(t.freq, 11025);
        EXPECT_NE(dplay, nullptr);
    }
    // The title's blip: Down pressed on the menu.
    load_fixture_sheets();
    TitleLoop::initialize();
    blip_plays.clear();
    run_ticks(TitleLoop::logic, {{}, {KEY_DOWN}});
    playsample(77);
    ASSERT_EQ(blip_plays.size(), 2u);
    const int volumes[2] = {255, 77};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(blip_plays[k].spl, sample);
        EXPECT_EQ(blip_plays[k].vol, volumes[k]);
        EXPECT_EQ(blip_plays[k].pan, 128) << "centred";
        EXPECT_EQ(blip_plays[k].freq, 1000) << "at the sample's own pitch";
        EXPECT_EQ(blip_plays[k].loop, 0) << "once";
    }
}

TEST_F(Audio, AMissingTrackOrBlipStaysSilent) {
    playmusic(0);
    DUH* title_track = music[1];
    music[1] = nullptr;
    playmusic(1);
    EXPECT_EQ(dplay, nullptr) << "the day's track stopped, nothing in its place";
    music[1] = title_track;

    SAMPLE* blip = sample;
    int blips = blips_played;
    sample = nullptr;
    playsample(255);
    EXPECT_EQ(blips_played, blips);
    sample = blip;
    playsample(255);
    playsample(255);
    EXPECT_EQ(blips_played, blips + 2) << "a second blip does not cut the first";
}

TEST_F(Audio, FilesThatWillNotLoadAreNamedAndLeftSilent) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    char empty[] = "/tmp/charles-nosound-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    ASSERT_EQ(chdir(empty), 0);
    SAMPLE* blip = sample;
    DUH* tracks[2] = {music[0], music[1]};

    ::testing::internal::CaptureStderr();
    init_sound(0, nullptr);
    std::string said = ::testing::internal::GetCapturedStderr();
    for (const char* file : {"wav/blip.wav", "xm/a.xm", "xm/b.xm"})
        EXPECT_NE(said.find(file), std::string::npos) << file;
    EXPECT_EQ(sample, nullptr);
    playmusic(0);
    EXPECT_EQ(dplay, nullptr);

    ASSERT_EQ(chdir(here), 0);
    rmdir(empty);
    sample = blip;
    music[0] = tracks[0];
    music[1] = tracks[1];
}

} // namespace

// The stand-ins: the linker prefers them to the libraries' own.
extern "C" AL_DUH_PLAYER* al_start_duh(DUH* duh, int n_channels, long pos, float volume,
                                       long bufsize, int freq) {
    track_starts.push_back({duh, n_channels, pos, volume, bufsize, freq});
    using Real = AL_DUH_PLAYER* (*)(DUH*, int, long, float, long, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "al_start_duh"));
    return real(duh, n_channels, pos, volume, bufsize, freq);
}

extern "C" void set_volume_per_voice(int scale) {
    sound_setup.push_back("set_volume_per_voice " + std::to_string(scale));
    using Real = void (*)(int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "set_volume_per_voice"));
    real(scale);
}

extern "C" int install_sound(int digi, int midi, const char* cfg_path) {
    sound_setup.push_back("install_sound");
    using Real = int (*)(int, int, const char*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "install_sound"));
    return real(digi, midi, cfg_path);
}

extern "C" int play_sample(const SAMPLE* spl, int vol, int pan, int freq, int loop) {
    blip_plays.push_back({spl, vol, pan, freq, loop});
    using Real = int (*)(const SAMPLE*, int, int, int, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "play_sample"));
    return real(spl, vol, pan, freq, loop);
}
