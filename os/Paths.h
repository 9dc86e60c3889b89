// Where the suite's files live.
//
//   program folder  the folder of the running executable (settings files beside the program)
//   system dir      $IXO_SYSTEM_DIR, default /etc/ixo (machine-wide settings)
//   runtime dir     $XDG_RUNTIME_DIR/ixo, else /tmp/ixo-<uid>, else (another user made that)
//                   $XDG_CACHE_HOME/ixo/run-<host> (default ~/.cache), else (no home to use)
//                   the user's oldest /tmp/ixo-<uid>-XXXXXX (random name, made when missing);
//                   mode 0700, owned by the user (sockets between the suite's processes, the
//                   key to their objects)
//   user config     $XDG_CONFIG_HOME/ixo, else ~/.config/ixo (the user's key store)
//
// Each returns an empty path when it cannot be worked out; the overloads with an
// error_code say why.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace os {

std::filesystem::path ProgramPath();
std::filesystem::path ProgramDir();
std::filesystem::path SystemDir();

// Creates the folder when missing. Refuses one that belongs to another user or
// that others may enter (errc::permission_denied).
std::filesystem::path RuntimeDir(std::error_code& error);
std::filesystem::path RuntimeDir();
// What to tell a user whose runtime folder could not be had (RuntimeDir's error): the
// cause and what to set.
std::string RuntimeDirProblem(const std::error_code& error);

// Makes `dir` (mode 0700) when missing and checks that it is a folder that only this user
// can use: errc::permission_denied for one of another user or open to others.
std::error_code EnsurePrivateDir(const std::filesystem::path& dir);

// Not created here; the key store creates it on its first write.
std::filesystem::path UserConfigDir();

// `folder / name` when that exists; otherwise the entry of `folder` whose name equals
// `name` without regard to case (the first in name order, so the choice is stable);
// otherwise `folder / name`. Settings files written on a PC where names are not case
// sensitive ("IxoKolt.cfg", "STELLAN.INI") are found all the same.
std::filesystem::path FindAnyCase(const std::filesystem::path& folder, std::string_view name);

}  // namespace os
