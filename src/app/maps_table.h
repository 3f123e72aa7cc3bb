#pragma once
// The table of maps that `check --markdown` writes into the level designer's guide, so the
// guide's figures always come from a real run.
#include <filesystem>
#include <string>

#include "app/map_check.h"

namespace qm {

inline constexpr const char* kMapsTableBegin =
    "<!-- map table: written by `quillmarsh check --all --markdown docs/levels.md` -->";
inline constexpr const char* kMapsTableEnd = "<!-- end of map table -->";

/// The Markdown table of the checked maps (without the marker lines).
std::string MapsTableMarkdown(const CheckRun& run);

/// Puts `table` between the marker lines of `file`; a file that does not exist is created
/// with the markers and the table. A file with text but no markers is left alone (error).
bool WriteMapsTable(const std::filesystem::path& file, const std::string& table,
                    std::string& error);

}  // namespace qm
