// Whole-file reads and atomic whole-file writes. Paths are Windows-1251 text
// like every other core text; they are turned into the system's form here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

namespace zlv {

// The system path of a Windows-1251 path text.
std::filesystem::path NativePath(const std::string& cp1251Path);
// The Windows-1251 text of a system path (throws zlv::Error if it has a
// character outside Windows-1251).
std::string PathText(const std::filesystem::path& path);

// Reads the whole file; throws zlv::Error("Cannot open file <path>").
std::vector<std::uint8_t> ReadWholeFile(const std::string& cp1251Path);

// Replaces the file atomically: writes a temporary file in the same folder,
// flushes it to disk, then renames it over the target. On any failure the
// temporary file is removed, the old file stays as it was and
// zlv::Error(errorFormat with %s = path) is thrown.
void WriteFileAtomically(const std::string& cp1251Path, std::string_view bytes,
                         std::string_view errorFormat = "Cannot create file %s");

// The directory of the running program file, with a trailing separator
// (Windows-1251 text).
std::string ProgramDirectory();

// "Cannot open file %s" style formatting: the first %s becomes argument.
std::string FormatMessage(std::string_view format, std::string_view argument);

}  // namespace zlv
