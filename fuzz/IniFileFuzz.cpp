// Private-profile (ini) text: reading every section and key of any bytes, and writing a key,
// which must read back and keep every other line as it was. The parser runs on memory, as
// the settings files' reader runs it on each file's bytes.
#include <string>

#include "fuzz/FuzzCheck.h"
#include "os/IniFile.h"
#include "os/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    os::IniText ini(bytes);
    FUZZ_CHECK(ini.Bytes() == bytes);

    const auto sections = ini.GetSectionNames();
    size_t looked = 0;
    for (const std::string& section : sections) {
        for (const std::string& key : ini.GetKeys(section)) {
            if (++looked > 64)
                break;
            const std::optional<std::string> value = ini.Find(section, key);
            FUZZ_CHECK(value.has_value());
            (void)os::ParseProfileInt(*value);
        }
    }
    (void)os::ParseProfileInt(bytes);

    const bool had =
        ini.Find("Ixo Fuzz", "Written").has_value() || !ini.GetKeys("Ixo Fuzz").empty();
    bool sectionExisted = false;
    for (const std::string& section : sections)
        sectionExisted |= os::EqualsNoCase(section, "Ixo Fuzz");
    FUZZ_CHECK(ini.WriteString("Ixo Fuzz", "Written", "value 1"));
    FUZZ_CHECK(ini.Find("Ixo Fuzz", "Written") == "value 1");
    // Written again, the text reads the same way: nothing else moved.
    FUZZ_CHECK(os::IniText(ini.Bytes()).Find("Ixo Fuzz", "Written") == "value 1");
    if (!had && !sectionExisted) {
        // A new section goes at the end: the old bytes stay in front, unchanged.
        FUZZ_CHECK(ini.Bytes().compare(0, bytes.size(), bytes) == 0);
    }
    if (ini.DeleteSection("Ixo Fuzz"))
        FUZZ_CHECK(!ini.Find("Ixo Fuzz", "Written").has_value());
    return 0;
}
