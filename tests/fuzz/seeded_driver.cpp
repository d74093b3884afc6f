// Feeds the wrapprint fuzz target seeded random texts where libFuzzer is not
// at hand: words, runs of spaces and newlines, long words, and now and then
// any byte at all.
//
//   wrapprint_seeded [INPUTS [SEED]]
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    const long inputs = argc > 1 ? atol(argv[1]) : 20000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(atol(argv[2])) : 1u;
    std::mt19937 rng(seed);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char common[] = "abcdefghij ,.-'!?  \n";
    std::vector<uint8_t> input;
    for (long i = 0; i < inputs; ++i) {
        input.clear();
        input.push_back(static_cast<uint8_t>(below(256)));
        const int length = below(4) == 0 ? below(200) : below(60);
        for (int k = 0; k < length; ++k) {
            const int kind = below(20);
            if (kind == 0)
                input.push_back(static_cast<uint8_t>(below(256)));
            else if (kind < 3)
                for (int run = below(4) + 1; run > 0; --run)
                    input.push_back(below(2) ? ' ' : '\n');
            else
                input.push_back(static_cast<uint8_t>(common[below(sizeof common - 1)]));
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    printf("wrapprint: %ld random texts (seed %u), every row within the rules\n", inputs, seed);
    return 0;
}
