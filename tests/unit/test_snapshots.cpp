// Whole frames with the real art: the title and a handful of moments of the
// day, drawn from the sheets in data/bmp and compared pixel for pixel with the
// references in tests/snapshots. A deliberate change to the art or the view
// is accepted with
//   cmake --build build --target regenerate-snapshots
// after looking at what changed (the failing render is left in the build
// folder under snapshot-failures/).
#include "frames.h"
#include "headless.h"
#include "view/view.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>

// Test names and failure messages show a frame by its name.
void PrintTo(const Frame& frame, std::ostream* out) {
    *out << frame.name;
}

namespace {

class Snapshot : public ::testing::TestWithParam<Frame> {
protected:
    void SetUp() override {
        headless_allegro();
        // Other tests point the sheet globals at flat fixture sheets.
        for (size_t i = 0; i < std::size(sheets); ++i)
            previous_[i] = *sheets[i].bitmap;
        const char* missing = use_real_sheets();
        ASSERT_EQ(missing, nullptr) << missing << " would not load";
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(sheets); ++i)
            *sheets[i].bitmap = previous_[i];
    }

private:
    BITMAP* previous_[std::size(sheets)] = {};
};

TEST_P(Snapshot, MatchesItsReference) {
    const Frame& frame = GetParam();
    SCOPED_TRACE(frame.shows);
    draw_frame(frame);

    const std::string reference_file = reference_path(frame);
    BITMAP* reference = load_bmp(reference_file.c_str(), nullptr);
    ASSERT_NE(reference, nullptr) << "no reference " << reference_file << "; make it with\n  "
                                  << REGENERATE_COMMAND;
    const Comparison c = compare(buffer, reference);
    if (!c.same()) {
        const std::string saved = failed_render_path(frame);
        std::filesystem::create_directories(std::filesystem::path(saved).parent_path());
        save_bmp(saved.c_str(), buffer, nullptr);
        ADD_FAILURE() << frame.name << " differs from " << reference_file << ":\n"
                      << describe(c, buffer, reference) << "the render is in " << saved
                      << "\nif the change is meant, accept it with\n  " << REGENERATE_COMMAND;
    }
    destroy_bitmap(reference);
}

std::string frame_name(const ::testing::TestParamInfo<Frame>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Frames, Snapshot, ::testing::ValuesIn(frames()), frame_name);

} // namespace
