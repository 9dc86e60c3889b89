// For network tests: a simulated node (the nodesim program) in one host of a test network,
// over a Travex of its own, and what it holds read straight from its own store.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "os/Paths.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/NetHosts.h"
#include "testsupport/TravexTestEnv.h"

namespace ixo::testsupport {

class SimulatedNode {
public:
    // Starts nodesim in host `host` with `args` (its --mac is the host's), its Travex's
    // runtime named `tag`. Ready() says whether it said it was ready.
    SimulatedNode(const NetHosts& hosts, int host, const std::string& tag,
                  const std::vector<std::string>& args)
        : env_(std::make_unique<TravexTestEnv>(tag, 300, false)) {
        std::vector<std::string> argv = hosts.Exec(host);
        // The node's card comes from --mac, not from the editor's configuration file.
        argv.insert(argv.end(), {"env", "-u", "VAV_CONFIG_FILE"});
        for (const std::string& v : env_->Vars()) argv.push_back(v);
        argv.insert(argv.end(),
                    {(os::ProgramDir() / "nodesim").string(), "--mac", hosts.Mac(host)});
        argv.insert(argv.end(), args.begin(), args.end());
        process_ = std::make_unique<ChildProcess>(argv);
        ready_ = !process_->Expect("ready ", 15000).empty();
    }

    bool Ready() const { return ready_; }

    // The node's own value of a property now, its wire form in hexadecimal ("" when it has
    // none).
    std::string Value(const std::string& cls, int instance, const std::string& name) {
        process_->WriteLine("value " + cls + " " + std::to_string(instance) + " " + name);
        return process_->Expect("value ", 5000);
    }

private:
    // The node ends before its Travex.
    std::unique_ptr<TravexTestEnv> env_;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
};

}  // namespace ixo::testsupport
