/*
 * Drives the running game through GameSession by polling screenshots rather than waiting fixed
 * times. watch_for takes a "latest" shot every 20 ms until a predicate holds, and press_until
 * wraps it in a key or mouse hold, so a press lasts until its effect shows. press_through builds
 * on both to step through a conversation: it reads each shot with read_day and records each new
 * line as a Said. conversation_faults then checks that record against the catalogue through
 * lines_in and speaker_of. Every wait ends on its timeout or as soon as the game stops running.
 */
#include "drive.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

Shot steady_shot(GameSession& game, const std::string& label) {
    return game.shot(label);
}

Shot watch_for(GameSession& game, const std::function<bool(const Shot&)>& wanted, double timeout) {
    const double until = wall_clock() + timeout;
    while (wall_clock() < until && game.running()) {
        Shot s = game.shot("latest");
        // A shot with w of 0 (no picture) is skipped, so `wanted` only ever sees a real
        // screenshot.
        if (s.w > 0 && wanted(s))
            return s;
        sleep_for(0.02);
    }
    // The empty Shot, with w == 0, is what callers test for a timeout or an ended game.
    return Shot{};
}

Shot press_until(GameSession& game, const std::string& key,
                 const std::function<bool(const Shot&)>& wanted, double timeout, int ticks_after) {
    // "click" presses the left button at the fixed point 400,300 through xdotool; any other name
    // is held as a key.
    if (key == "click")
        game.on_display("xdotool mousemove 400 300 mousedown 1");
    else
        game.key_down(key);
    Shot seen = watch_for(game, wanted, timeout);
    // One tick is TWO_TICKS / 2, so ticks_after 2 keeps the key down 0.4 s longer. The release
    // below runs on timeout too, so nothing is left held.
    sleep_for(ticks_after * TWO_TICKS / 2);
    if (key == "click")
        game.on_display("xdotool mouseup 1");
    else
        game.key_up(key);
    return seen;
}

void leave_with(GameSession& game, const std::string& key) {
    // The predicate never holds, so the key stays down for all of SOON unless the game ends, when
    // watch_for returns at once.
    press_until(
        game, key, [](const Shot&) { return false; }, SOON);
}

void leave_with_escape(GameSession& game) {
    leave_with(game, "Escape");
}

Shot watch_for_scene(GameSession& game, const std::string& scene, double timeout) {
    return watch_for(
        game, [&](const Shot& s) { return scene_of(s) == scene; }, timeout);
}

std::vector<Said> press_through(GameSession& game, double timeout, const std::string& shots) {
    std::vector<Said> said;
    const double until = wall_clock() + timeout;
    int gone = 0, unreadable = 0;
    while (wall_clock() < until && game.running()) {
        Shot s = game.shot("latest");
        DayView v = read_day(s);
        if (!v.dialogue) {
            // A first shot without dialogue ends with an empty list. Once lines were seen, the box
            // must be missing from two shots in a row (gone resets on any dialogue) before
            // returning.
            if (said.empty() || ++gone >= 2)
                return said;
            // Loops straight to another screenshot, with no sleep.
            continue;
        }
        gone = 0;
        // Up to 39 unreadable shots in a row are retried; the 40th is taken as it reads.
        if (v.conversation < 0 && ++unreadable < 40)
            continue; // words that are no line of the catalogue; look again
        unreadable = 0;
        // Words said more than once are read as the line that follows the
        // last one, or as a first line.
        auto has = [&](int n, int k) {
            return std::find(v.same_words.begin(), v.same_words.end(), std::make_pair(n, k)) !=
                   v.same_words.end();
        };
        auto pick = [&](int n, int k) {
            v.conversation = n;
            v.line = k;
        };
        if (said.empty()) {
            for (const auto& [n, k] : v.same_words)
                if (k == 0) {
                    pick(n, k);
                    break;
                }
        } else if (has(said.back().conversation, said.back().line + 1)) {
            // After 3:2 has been recorded, words matching both 3:3 and 5:0 read as 3:3. Failing
            // that, a repeat of 3:2 itself is preferred.
            pick(said.back().conversation, said.back().line + 1);
        } else if (has(said.back().conversation, said.back().line)) {
            pick(said.back().conversation, said.back().line);
        }
        if (!said.empty() && said.back().conversation != v.conversation)
            return said; // the next conversation has begun (an event right after this one)
        // Only line numbers are compared, since the check above has already made the conversation
        // the same.
        const bool new_line = said.empty() || said.back().line != v.line;
        if (new_line) {
            said.push_back({v.conversation, v.line, v.speaker, s.time, 0});
            // The kept copy is named shots-<line>.png and replaces any file already there.
            if (!shots.empty())
                std::filesystem::copy_file(game.artifacts + "/latest.png",
                                           game.artifacts + "/" + shots + "-" +
                                               std::to_string(v.line) + ".png",
                                           std::filesystem::copy_options::overwrite_existing);
        }
        // Space, held until the line gives way (or, when the next line has
        // the very same words, for two ticks), then two ticks with it up so
        // that the next press is a fresh one. A press that was not taken
        // shows the same line again, and is made again.
        said.back().pressed = wall_clock();
        const std::vector<std::pair<int, int>> words = v.same_words;
        said.back().answered = 0;
        // When the next line has the same words, no change on screen could show that the press was
        // taken, so Space is held for two ticks only.
        if (has(v.conversation, v.line + 1)) {
            game.hold("space", TWO_TICKS);
        } else {
            const Shot gone = press_until(
                game, "space",
                [&words](const Shot& next) {
                    const DayView w = read_day(next);
                    // The press has taken once the box is gone or the set of matching lines
                    // differs from this line's set.
                    return !w.dialogue || w.same_words != words;
                },
                4);
            // answered takes the done field of the shot that showed the change, or of the empty
            // shot after 4 s.
            said.back().answered = gone.done;
        }
        // Two ticks with Space up, so the next press starts fresh.
        sleep_for(TWO_TICKS);
    }
    return said;
}

std::string conversation_faults(const std::vector<Said>& said, int n) {
    std::ostringstream out;
    // A wrong count is reported, and each line is still checked below.
    const int lines = lines_in(n);
    if (static_cast<int>(said.size()) != lines)
        out << "saw " << said.size() << " lines of conversation " << n << ", which has " << lines
            << "; ";
    for (size_t k = 0; k < said.size(); ++k) {
        const Said& s = said[k];
        if (s.conversation != n || s.line != static_cast<int>(k))
            out << "line " << k << " showed " << s.conversation << ":" << s.line << "; ";
        else if (s.speaker != speaker_of(n, s.line))
            out << "line " << k << " with the portrait of " << s.speaker << " for "
                << speaker_of(n, s.line) << "; ";
    }
    return out.str();
}
