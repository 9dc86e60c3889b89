// What a shell command prints on its standard output (empty when it cannot run): for tests that
// read a file back through an outside tool (pdftotext, xmllint, the peers' own tools).
#pragma once

#include <cstdio>
#include <string>

inline std::string ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}
