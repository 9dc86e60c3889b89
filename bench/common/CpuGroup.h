// The CPU time of a group of processes, counted by the kernel for every process put in it
// and every process those start, also after they end (a control group with CPU
// accounting): for a daemon that starts a process per request and does not wait for it,
// whose time its own counters never get. Needs root; Valid() is false where no group can
// be made.
//
//   bench::CpuGroup group("tftp-bench");
//   group.Add(daemonPid);
//   double before = group.Seconds(); ...; double used = group.Seconds() - before;
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

class CpuGroup {
public:
    explicit CpuGroup(const std::string& name) {
        const std::string leaf = name + "-" + std::to_string(getpid());
        // A unified hierarchy counts in cpu.stat; the older one in its cpuacct hierarchy.
        for (const char* root : {"/sys/fs/cgroup/unified", "/sys/fs/cgroup"}) {
            if (Make(std::string(root) + "/" + leaf, "cpu.stat", true))
                return;
        }
        Make("/sys/fs/cgroup/cpuacct/" + leaf, "cpuacct.usage", false);
    }
    // The group can only go once its processes have ended.
    ~CpuGroup() {
        if (!dir_.empty())
            rmdir(dir_.c_str());
    }
    CpuGroup(const CpuGroup&) = delete;
    CpuGroup& operator=(const CpuGroup&) = delete;

    bool Valid() const { return !dir_.empty(); }
    bool Add(pid_t pid) const {
        std::ofstream procs(dir_ + "/cgroup.procs");
        procs << pid << '\n';
        procs.flush();
        return static_cast<bool>(procs);
    }
    // CPU seconds used in the group so far; 0 when there is none.
    double Seconds() const {
        std::ifstream in(dir_ + "/" + file_);
        if (!unified_) {
            double ns = 0;
            in >> ns;
            return ns / 1e9;
        }
        std::string key;
        double value = 0;
        while (in >> key >> value) {
            if (key == "usage_usec")
                return value / 1e6;
        }
        return 0;
    }

private:
    bool Make(const std::string& dir, const std::string& file, bool unified) {
        if (mkdir(dir.c_str(), 0755) != 0)
            return false;
        if (!std::filesystem::exists(dir + "/" + file)) {
            rmdir(dir.c_str());
            return false;
        }
        dir_ = dir;
        file_ = file;
        unified_ = unified;
        return true;
    }

    std::string dir_, file_;
    bool unified_ = false;
};

}  // namespace bench
