#pragma once
// What the fuzz targets share: quiet logs, a private folder per process, and a copy of the
// shipped assets (linked, not copied) with one file the target writes its input into.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace qm::fuzz {

/// Silences the game's log on stderr (thousands of inputs would flood it), unless
/// QM_FUZZ_LOG=1 asks to see it while looking at one input.
void QuietLogs();

/// A folder of this process, emptied at the first call, removed at exit.
const std::filesystem::path& ProcessFolder();

/// An asset folder holding every entry of the shipped assets as a link, in ProcessFolder().
const std::filesystem::path& LinkedAssets();

/// Writes bytes to a file, replacing it (the target's input as the harness sees it).
void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size);

/// The whole content of a file ("" when it cannot be read).
std::string ReadBytes(const std::filesystem::path& file);

/// Stops the run with a message when an invariant of the code under test is broken: for the
/// fuzzer this is a crash like any other, and it keeps the input.
[[noreturn]] void Broken(std::string_view what);

}  // namespace qm::fuzz
