// Opens and saves configurations of 500, 2 000 and 8 000 nodes through the editor's document,
// and loads and saves the same files with pugixml alone, the two sides taking turns over many
// rounds. Prints min / median / max of the ratios, of wall time and of CPU time (the whole
// process's, so the document's writer threads are charged), with the processors and the load.
//
// Both sides are charged alike: each saves into a name that does not exist yet (the file of
// the round before is removed outside the timing), so neither truncates nor frees an old file
// inside its time; and each puts its file on disk (the document fsyncs before it takes the
// name, so pugixml's file is fsynced inside its time too).
//
//   editordoc_bench [rounds] [nodes...]
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "bench/common/Rounds.h"
#include "bench/tessaly/BenchConfiguration.h"
#include "editor/document/ConfigData.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/TessalyDoc.h"
#include "os/Memory.h"
#include "os/Paths.h"

namespace fs = std::filesystem;

namespace {

bench::Cost Charge(const std::function<bool()>& work) {
    bool ok = true;
    const bench::Cost cost = bench::Measure([&] { ok = work(); }, {0});
    if (!ok) {
        std::fprintf(stderr, "a round failed\n");
        std::exit(1);
    }
    return cost;
}

void Run(int nodes, int rounds, const fs::path& dir) {
    const fs::path file = dir / ("network-" + std::to_string(nodes) + ".wov");
    if (!bench::MakeConfiguration(file, nodes)) {
        std::fprintf(stderr, "the configuration of %d nodes could not be made\n", nodes);
        std::exit(1);
    }
    std::printf("configuration: %d nodes, %ju bytes\n", nodes,
                static_cast<uintmax_t>(fs::file_size(file)));
    const fs::path saved = dir / "saved.wov", plainSaved = dir / "plain.wov";
    // Held by pointer so that it is gone, with the work its last save left, before the folder.
    auto owned = std::make_unique<CTessalyDoc>(os::ProgramDir());
    CTessalyDoc& doc = *owned;
    pugi::xml_document plain;
    bench::Sides open, save;
    // A first round of both sides, not counted, brings the file into the page cache and the
    // allocator's pools up to size for both.
    bench::Alternate(
        rounds + 1,
        [&] {
            open.ours.push_back(Charge([&] { return doc.OnOpenDocument(file); }));
            fs::remove(saved);
            save.ours.push_back(Charge([&] { return doc.OnSaveDocument(saved); }));
        },
        [&] {
            open.base.push_back(Charge([&] {
                return static_cast<bool>(plain.load_file(file.c_str(), pugi::parse_default |
                                                                           pugi::parse_declaration |
                                                                           pugi::parse_comments));
            }));
            fs::remove(plainSaved);
            save.base.push_back(Charge([&] {
                if (!plain.save_file(plainSaved.c_str(), "  "))
                    return false;
                const int fd = ::open(plainSaved.c_str(), O_WRONLY);
                const bool synced = fd >= 0 && ::fsync(fd) == 0;
                return fd >= 0 && ::close(fd) == 0 && synced;
            }));
        });
    for (bench::Sides* sides : {&open, &save}) {
        sides->ours.erase(sides->ours.begin());
        sides->base.erase(sides->base.begin());
    }
    auto ms = [](const std::vector<bench::Cost>& costs) {
        std::vector<double> v;
        for (const bench::Cost& c : costs) v.push_back(c.wall * 1000);
        return bench::SpreadOf(v).median;
    };
    std::printf("  median ms: document open %.1f save %.1f; pugixml load %.1f save+fsync %.1f\n",
                ms(open.ours), ms(save.ours), ms(open.base), ms(save.base));
    bench::PrintRatios("  open: document / pugixml load", open, bench::Per::Time);
    bench::PrintRatios("  save: document / pugixml save+fsync", save, bench::Per::Time);
    owned.reset();
}

}  // namespace

int main(int argc, char** argv) {
    // As Tessaly does at its start, so that both sides run under the allocator Tessaly runs
    // under.
    os::KeepFreedMemoryForReuse();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {500, 2000, 8000};
    CErrorHandler::SetLogPath(fs::path());
    CConfigData::CreateInstance({});
    const fs::path dir =
        fs::temp_directory_path() / ("ixo-editordoc-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    bench::PrintMachine();
    // The processors this process may run on (fewer than the machine's under taskset), which
    // the document's writer threads share.
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof usable, &usable) == 0)
        std::printf("processors usable here: %d\n", CPU_COUNT(&usable));
    for (int nodes : sizes) Run(nodes, rounds, dir);
    fs::remove_all(dir);
    CErrorHandler::DeleteInstance();
    return 0;
}
