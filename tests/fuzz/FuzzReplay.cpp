// Runs a fuzz target over files without libFuzzer, so the ordinary build (and its sanitizer build)
// replays the seed corpora and every crash found so far as a test:
//   fuzz_scene_file_replay tests/fuzz/seeds/scene_file tests/fuzz/crashes/scene_file
// Each argument is a file or a folder of files. Exit code 0 when every input ran through.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int runFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p = argv[i];
        if (std::filesystem::is_directory(p)) {
            for (auto& entry : std::filesystem::directory_iterator(p)) {
                if (entry.is_regular_file()) count += runFile(entry.path());
            }
        } else if (std::filesystem::is_regular_file(p)) {
            count += runFile(p);
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
    }
    std::printf("%d inputs ran through\n", count);
    return count > 0 ? 0 : 2;
}
