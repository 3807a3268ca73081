// The settings file "ZLV.ini": INI syntax in Windows-1251, read and written
// with the semantics of the Windows profile functions. Each call opens the
// file for that one access and keeps nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zlv {

inline constexpr std::string_view SettingsFileName = "ZLV.ini";
inline constexpr std::string_view SectionUsersName = "UsersName";
inline constexpr std::string_view SectionUsersFiles = "UsersFiles";
inline constexpr std::string_view SectionSettings = "ZLVSettings";
// Longest value a read returns; longer values are cut there.
inline constexpr std::size_t IniReadLimit = 2047;

// "Ошибка при считывании параметра" in Windows-1251: what a read returns in
// place of a missing file, section or key.
std::string IniReadErrorText();

// The value under key in section (names match without regard to case,
// Cyrillic included; one pair of enclosing quotes removed). Never throws.
std::string ReadIniString(std::string_view section, std::string_view key,
                          const std::string& fileName);

// The same lookup, with nullopt for a missing file, section or key (so a
// stored value that happens to equal the default text is not mistaken).
std::optional<std::string> ReadIniValue(std::string_view section, std::string_view key,
                                        const std::string& fileName);

// Stores value under key in section, adding file, section or key as needed;
// every other line of the file stays as it was. The file is replaced
// atomically. Throws zlv::Error("Unable to write to <fileName>"); a section,
// key or value the file cannot hold on one line (line break, NUL, "=" in a
// key, ...) throws zlv::Error saying so, and nothing is written.
void WriteIniString(std::string_view section, std::string_view key,
                    std::string_view value, const std::string& fileName);

// ProgramDir + "ZLV.ini".
std::string SettingsFilePath();

}  // namespace zlv
