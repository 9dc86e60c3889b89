/*
 * Turns the program's arguments into a CommandLineInfo. ParseCommandLine decides for each argument
 * whether it is a switch (IsSwitch), strips the switch's first character and hands it to
 * ParseParam, which passes it to ParseFlag or ParseFile. ParseFlag sets the shell command and the
 * splash and embedding fields. ParseFile fills the file name, or, after /pt, the print-to names
 * one per call. Results depend on argument order: "a.txt /p" prints a.txt, while "/pt a.txt b.txt"
 * makes b.txt the printer.
 */
#include "framework/app/CommandLineInfo.h"

#include <QString>

#include <filesystem>
#include <system_error>

namespace fw {
namespace {

// Both texts become QStrings so the comparison ignores case: "NOLOGO" matches "nologo". The whole
// text must match, so "p" never matches "pt".
bool Is(std::string_view a, const char* b) {
    return QString::fromUtf8(a.data(), static_cast<int>(a.size()))
               .compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

void CommandLineInfo::ParseParam(std::string_view param, bool flag, bool) {
    if (flag) {
        ParseFlag(param);
    } else {
        ParseFile(param);
    }
}

void CommandLineInfo::ParseFlag(std::string_view flag) {
    if (Is(flag, "pt")) {
        shellCommand = FilePrintTo;
        showSplash = false;
        // ParseFile counts this down, one name per later non-switch argument.
        pendingPrintTo_ = 4;  // file, printer, driver, port
    } else if (Is(flag, "p")) {
        shellCommand = FilePrint;
        showSplash = false;
    } else if (Is(flag, "dde")) {
        shellCommand = FileDDE;
        showSplash = false;
    } else if (Is(flag, "Embedding")) {
        runEmbedded = true;
        showSplash = false;
    } else if (Is(flag, "Automation")) {
        runAutomated = true;
        showSplash = false;
    } else if (Is(flag, "Register") || Is(flag, "Regserver")) {
        shellCommand = AppRegister;
    } else if (Is(flag, "Unregister") || Is(flag, "Unregserver")) {
        shellCommand = AppUnregister;
        showSplash = false;
    } else if (Is(flag, "nologo")) {
        showSplash = false;
    } else {
        // Kept without the '/' or '-' that ParseCommandLine removed.
        unknownFlags.emplace_back(flag);
    }
}

void CommandLineInfo::ParseFile(std::string_view param) {
    if (shellCommand == FilePrintTo && pendingPrintTo_ > 0) {
        // The value before the decrement picks the field: the first name sees 4 (file), then 3
        // (printer), 2 (driver), and 1 (port, by default). A switch that changes shellCommand in
        // between stops the filling.
        switch (pendingPrintTo_--) {
            case 4:
                fileName = std::string(param);
                break;
            case 3:
                printerName = std::string(param);
                break;
            case 2:
                driverName = std::string(param);
                break;
            default:
                portName = std::string(param);
                break;
        }
        return;
    }
    // After "/pt x.doc", a later plain argument is ignored here too, because fileName is already
    // set.
    if (!fileName.empty())
        return;  // only the first file counts
    fileName = std::string(param);
    // Only a plain start becomes FileOpen, so "/p a.txt" stays FilePrint.
    if (shellCommand == FileNew)
        shellCommand = FileOpen;
}

namespace {

// Switches begin with '/' or '-'; so do absolute paths here. An argument with a second '/',
// or that names an existing file, is a path.
bool IsSwitch(std::string_view a) {
    if (a.empty())
        return false;
    if (a.front() == '-')
        return true;
    if (a.front() != '/' || a.find('/', 1) != std::string_view::npos)
        return false;
    // When exists fails, the error code makes it answer false, so the argument counts as a switch.
    std::error_code ec;
    // "/tmp" exists and is a file name; "/nologo" does not exist and is a switch; "/home/a"
    // returned false above because of its second '/'.
    return !std::filesystem::exists(std::filesystem::path(a), ec);
}

}  // namespace

void ParseCommandLine(const std::vector<std::string>& args, CommandLineInfo& info) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        const bool flag = IsSwitch(a);
        if (flag)
            a.remove_prefix(1);
        // `last` is true only for the final argument.
        info.ParseParam(a, flag, i + 1 == args.size());
    }
}

}  // namespace fw
