// Opens and saves a configuration of 2 000 nodes through the editor's document, and
// loads and saves the same file with pugixml alone, in the same run. Prints the median
// of several rounds of each and the ratio.
//
// The document's save puts the file on disk (fsync) before it takes the old one's place;
// pugixml's save_file leaves it in the page cache. Each round therefore flushes pugixml's
// file after its timed save, so that the document's next fsync does not write it out too
// (the file system writes the data of every file whose blocks a journal commit holds), and
// the time of that flush is printed beside pugixml's save as a second, like-for-like figure.
//
//   editordoc_bench [nodes] [rounds]
#include <fcntl.h>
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

#include "bench/common/Timing.h"
#include "editor/document/ConfigData.h"
#include "editor/document/ErrorHandler.h"
#include "editor/document/TessalyDoc.h"
#include "os/Memory.h"
#include "os/Paths.h"

namespace fs = std::filesystem;

namespace {

using bench::Median;
using bench::Ms;

// Milliseconds one call of `work` takes; exits when it fails.
double Time(const std::function<bool()>& work) {
    auto start = std::chrono::steady_clock::now();
    if (!work()) {
        std::fprintf(stderr, "a round failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    // As Tessaly does at its start, so that both sides run under the allocator Tessaly runs
    // under.
    os::KeepFreedMemoryForReuse();
    int nodes = argc > 1 ? std::atoi(argv[1]) : 2000;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    CErrorHandler::SetLogPath(fs::path());
    CConfigData::CreateInstance({});
    fs::path dir = fs::temp_directory_path() / ("ixo-editordoc-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "network.wov";

    // The configuration: every node type in turn.
    {
        CTessalyDoc doc(os::ProgramDir());
        if (!doc.OnNewDocument())
            return 1;
        const uint32_t types[] = {8581, 8582, 8583, 8584, 8258};
        for (int i = 0; i < nodes; ++i) {
            if (!doc.AddNodeOfType(types[i % 5]))
                return 1;
        }
        if (!doc.OnSaveDocument(file))
            return 1;
    }
    std::printf("configuration: %d nodes, %ju bytes\n", nodes,
                static_cast<uintmax_t>(fs::file_size(file)));

    // The four steps take turns in every round, so a busy machine slows them alike.
    // Held by pointer so that it is gone, with the work its last save left, before the folder.
    auto owned = std::make_unique<CTessalyDoc>(os::ProgramDir());
    CTessalyDoc& doc = *owned;
    pugi::xml_document plain;
    std::vector<double> editorOpen, editorSave, pugiLoad, pugiSave, pugiSaveFlushed;
    for (int i = 0; i < rounds; ++i) {
        editorOpen.push_back(Time([&] { return doc.OnOpenDocument(file); }));
        pugiLoad.push_back(Time([&] {
            return static_cast<bool>(plain.load_file(file.c_str(), pugi::parse_default |
                                                                       pugi::parse_declaration |
                                                                       pugi::parse_comments));
        }));
        pugiSave.push_back(
            Time([&] { return plain.save_file((dir / "plain.wov").c_str(), "  "); }));
        pugiSaveFlushed.push_back(pugiSave.back() + Time([&] {
                                      int fd = ::open((dir / "plain.wov").c_str(), O_WRONLY);
                                      bool synced = fd >= 0 && ::fsync(fd) == 0;
                                      return ::close(fd) == 0 && synced;
                                  }));
        // Last in the round: the document frees the file it replaced after its save returns,
        // and that work must fall on the document's own next step, not on pugixml's.
        editorSave.push_back(Time([&] { return doc.OnSaveDocument(dir / "saved.wov"); }));
    }
    double open = Median(editorOpen), load = Median(pugiLoad);
    double save = Median(editorSave), plainSave = Median(pugiSave);
    std::printf("open:  document %8.1f ms   pugixml load %8.1f ms   ratio %.2f\n", open, load,
                open / load);
    std::printf("save:  document %8.1f ms   pugixml save %8.1f ms   ratio %.2f\n", save, plainSave,
                save / plainSave);
    double flushedSave = Median(pugiSaveFlushed);
    std::printf("save:  document %8.1f ms   pugixml save+fsync %5.1f ms   ratio %.2f\n", save,
                flushedSave, save / flushedSave);
    std::printf("both:  document %8.1f ms   pugixml      %8.1f ms   ratio %.2f\n", open + save,
                load + plainSave, (open + save) / (load + plainSave));
    owned.reset();
    fs::remove_all(dir);
    CErrorHandler::DeleteInstance();
    return 0;
}
