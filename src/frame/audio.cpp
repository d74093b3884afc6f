// Music and the menu blip. Every cue is harmless when the sound system or a
// file is missing: that sound simply stays silent.
#include "frame/audio.h"

#include "frame/files.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const blip_file = "wav/blip.wav";
const char* const music_files[2] = {"xm/a.xm", "xm/b.xm"};

// One line on stderr: which sound will not play, and why.
void report_silent(const char* file, const char* kind) {
    std::string problem = file_problem(file);
    if (problem.empty())
        problem = std::string("is not ") + kind + " the game can play";
    fprintf(stderr, "charles: the sound %s %s; it stays silent\n", file, problem.c_str());
}

} // namespace

SAMPLE* sample = nullptr;
DUH* music[2] = {nullptr, nullptr};
AL_DUH_PLAYER* dplay = nullptr;
bool sound_installed = false;
int blips_played = 0;

void init_sound(int, char**) {
    // Allegro plays a centred voice at half volume unless told otherwise; the
    // music is mixed to its level in the modules themselves (about -23 LUFS),
    // so every voice plays at full volume.
    set_volume_per_voice(0);
    // With no sound card Allegro's autodetection "succeeds" with its null
    // driver, so the driver it picked is checked as well. The null driver
    // still takes every call harmlessly; the game goes on silently.
    sound_installed = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    if (!sound_installed || digi_card == DIGI_NONE)
        allegro_message("Error initialising sound system\n%s\n", allegro_error);
    atexit(&dumb_exit);
    set_mixer_quality(2);
    dumb_register_stdfiles();
    sample = load_sample(blip_file);
    if (!sample)
        report_silent(blip_file, "a WAV sample (8- or 16-bit PCM)");
    for (int i = 0; i < 2; ++i) {
        music[i] = dumb_load_xm_quick(music_files[i]);
        if (!music[i])
            report_silent(music_files[i], "an XM module");
    }
}

void stopmusic() {
    if (dplay) {
        al_stop_duh(dplay);
        dplay = nullptr;
    }
}

void playmusic(int i) {
    stopmusic();
    if (sound_installed && music[i])
        dplay = al_start_duh(music[i], 2, 0, 0.2f, 4096, 11025);
}

void playsample(int vol) {
    if (sound_installed && sample && play_sample(sample, vol, 128, 1000, 0) >= 0)
        ++blips_played;
}
