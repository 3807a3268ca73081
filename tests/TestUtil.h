// Small helpers shared by the core tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zlv::test {

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  // The path of name inside the folder, as core path text.
  std::string File(std::string_view name) const;

 private:
  std::filesystem::path FPath;
};

std::vector<std::uint8_t> Bytes(std::string_view text);
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileText(const std::filesystem::path& path, std::string_view text);

}  // namespace zlv::test
