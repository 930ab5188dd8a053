// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-art OUTDIR [FOLDER/NAME...]: paints every picture of the client and writes it as a TGA
// file into OUTDIR/texture/, and the larger versions of some into OUTDIR/texture_high/; with
// names (such as texture/ship0.tga), only those files.
#include "assets/generator/catalogue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: corvane-art OUTDIR [FOLDER/NAME...]\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::vector<art::artfile> files = art::catalogue();
    if (argc > 2) {
        std::vector<std::string> wanted(argv + 2, argv + argc);
        std::vector<art::artfile> chosen;
        for (const std::string& name : wanted) {
            auto found = std::find_if(files.begin(), files.end(),
                                      [&](const art::artfile& f) { return f.folder + "/" + f.name == name; });
            if (found == files.end()) {
                std::fprintf(stderr, "corvane-art: no picture is called %s\n", name.c_str());
                return 2;
            }
            chosen.push_back(*found);
        }
        files = chosen;
    }
    try {
        std::filesystem::create_directories(out / "texture");
        std::filesystem::create_directories(out / "texture_high");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane-art: %s\n", e.what());
        return 1;
    }
    // The pictures are independent of one another, so they are painted side by side; each is
    // fully determined by its own seeds, whatever the order.
    std::atomic<size_t> next{0};
    std::mutex failmutex;
    std::vector<std::string> failures;
    auto worker = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            std::filesystem::path path = out / files[i].folder / files[i].name;
            try {
                files[i].make(path.string());
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(failmutex);
                failures.push_back(path.string() + ": " + e.what());
            }
        }
    };
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < count; ++i)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
    for (const std::string& f : failures)
        std::fprintf(stderr, "corvane-art: %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}
