// Where a test finds a daemon it runs as a peer (chronyd, in.tftpd). scripts/setup --tests
// unpacks these packages into build/peers/<package>/ instead of installing them, since an
// installed one runs as a service on the machine (tftpd-hpa on port 69, chrony in place of the
// machine's time daemon); one installed on the machine is taken where no unpacked copy is.
//   PeerProgram("chrony", "/usr/sbin/chronyd")
#pragma once

#include <unistd.h>

#include <string>

namespace ixo::testsupport {

inline std::string PeerProgram(const std::string& package, const std::string& path) {
    std::string unpacked = IXO_PEERS_DIR;
    unpacked.append("/").append(package).append(path);
    return access(unpacked.c_str(), X_OK) == 0 ? unpacked : path;
}

}  // namespace ixo::testsupport
