// The configuration Tessaly's benches open: `nodes` nodes of the five common types in turn,
// saved to `file` as Tessaly saves it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "editor/document/ConfigData.h"
#include "editor/document/TessalyDoc.h"

namespace bench {

inline bool MakeConfiguration(const std::filesystem::path& file, int nodes) {
    CConfigData::CreateInstance({});
    CTessalyDoc doc(IXO_DATA_DIR);
    if (!doc.OnNewDocument())
        return false;
    const uint32_t types[] = {8581, 8582, 8583, 8584, 8258};
    for (int i = 0; i < nodes; ++i)
        if (!doc.AddNodeOfType(types[i % 5]))
            return false;
    return doc.OnSaveDocument(file);
}

}  // namespace bench
