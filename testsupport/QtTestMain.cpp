// The one main of the Qt test programs: widgets, fonts, images and the clipboard need an
// application object, created before any test runs. The offscreen platform is set here
// too, so a test run outside CTest or inside a network namespace needs no display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QThreadPool>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Whether a thread of a thread pool is still there (Qt names each such thread so).
bool PooledThreadLeft() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == "Thread (pooled)")
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Rendered images are compared pixel by pixel: one device pixel per logical pixel.
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
        QThreadPool::globalInstance()->waitForDone();
    }
    // The pools' threads (painting large areas spreads over one) are told to end as the
    // application goes, and end on their own time. The leak check at exit stops every thread
    // to read its stack, and a thread caught half gone crashes it (seen on a loaded machine):
    // the program ends once they are all gone, or after two seconds.
    for (int waited = 0; waited < 200 && PooledThreadLeft(); ++waited) usleep(10'000);
    return result;
}
