/*
 * Reads whole files and replaces files atomically, taking paths as Windows-1251 text. Paths pass
 * through UTF-8 in both directions: NativePath builds a system path from the UTF-8 form, and
 * PathText converts a path's UTF-8 form back, throwing if a character has no Windows-1251 byte.
 * Atomic writing and finding the program directory have separate POSIX and Windows
 * implementations. Every failure surfaces as zlv::Error with a message naming the path.
 */
#include "core/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

#include "core/Cp1251.h"
#include "crypt/Error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zlv {

std::filesystem::path NativePath(const std::string& cp1251Path) {
  const std::string utf8 = Cp1251ToUtf8(cp1251Path);
  // Building from a u8string makes the bytes be read as UTF-8 rather than in the narrow locale
  // encoding.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return Utf8ToCp1251(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::string FormatMessage(std::string_view format, std::string_view argument) {
  std::string text(format);
  const auto at = text.find("%s");
  // Only the first %s is replaced, and a format without one comes back unchanged. The argument is
  // inserted as-is, so a %s inside it is not expanded.
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& cp1251Path) {
  const auto fail = [&] { return Error(FormatMessage("Cannot open file %s", cp1251Path)); };
  const std::filesystem::path native = NativePath(cp1251Path);
  // The fclose deleter closes the file on every exit, including the throws below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(native.c_str(), "rb"), &std::fclose);
  if (!file) throw fail();

  std::error_code ec;
  // The error_code form does not throw; if the size is unknown, the read starts with a 64 KiB
  // buffer instead.
  const auto expected = std::filesystem::file_size(native, ec);
  std::vector<std::uint8_t> bytes;
  // One read of the expected size; the loop only matters if the file grows.
  bytes.resize(ec ? 65536 : static_cast<std::size_t>(expected) + 1);
  std::size_t used = 0;
  for (;;) {
    used += std::fread(bytes.data() + used, 1, bytes.size() - used, file.get());
    // A short read means end of file or an error. A full buffer is doubled and reading continues.
    // For example, a 100-byte file gets a 101-byte buffer, fread returns 100, and the loop stops
    // at once.
    if (used < bytes.size()) break;
    bytes.resize(bytes.size() * 2);
  }
  if (std::ferror(file.get())) throw fail();  // e.g. the path is a folder
  // Shrinks the buffer to the bytes actually read.
  bytes.resize(used);
  return bytes;
}

#ifndef _WIN32

namespace {

// Writes all of bytes to fd; false on any error (EINTR is retried).
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may accept fewer bytes than asked; the written prefix is dropped and the rest is sent
    // again.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

void WriteFileAtomically(const std::string& cp1251Path, std::string_view bytes,
                         std::string_view errorFormat) {
  const auto fail = [&] { return Error(FormatMessage(errorFormat, cp1251Path)); };
  const std::filesystem::path target = NativePath(cp1251Path);
  std::filesystem::path folder = target.parent_path();
  // A bare file name has an empty parent, so the current directory is used for the temporary file
  // and the final fsync.
  if (folder.empty()) folder = ".";

  // A hidden temporary file beside the target, so the rename stays on one
  // file system and is atomic.
  std::random_device entropy;
  std::filesystem::path temp;
  int fd = -1;
  // O_EXCL makes open fail on an existing name, so no file is overwritten. Only EEXIST leads to
  // another random name; any other error stops after the first try.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(entropy());
    name += ".tmp";
    temp = folder / name;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw fail();

  // A replaced file keeps its permissions.
  struct stat old {};
  bool ok = true;
  // Only the mode of an existing regular file is copied. Otherwise the new file keeps 0666 reduced
  // by the umask.
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  // fsync runs before the rename so the new content is on disk before it replaces the old file.
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close runs even after an earlier failure, so the descriptor is always released, and a close
  // error also fails the write.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    throw fail();
  }
  // Make the rename itself durable; the data is already safe if this fails.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string ProgramDirectory() {
  std::error_code ec;
  // Linux-specific: the /proc/self/exe link points to the running executable.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw Error("Cannot find the program directory");
  std::string dir = PathText(exe.parent_path());
  // The trailing separator lets callers append a file name directly, as SettingsFilePath does.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

#else  // _WIN32

void WriteFileAtomically(const std::string& cp1251Path, std::string_view bytes,
                         std::string_view errorFormat) {
  const auto fail = [&] { return Error(FormatMessage(errorFormat, cp1251Path)); };
  const std::filesystem::path target = NativePath(cp1251Path);
  std::filesystem::path temp = target;
  // The Windows temporary name is fixed as target + ".tmp", and CREATE_ALWAYS overwrites any file
  // left there.
  temp += L".tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw fail();
  bool ok = true;
  while (ok && !bytes.empty()) {
    DWORD written = 0;
    // Each chunk is capped at 1 GiB so its size fits in a DWORD.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    // Requiring written > 0 stops the loop if WriteFile reports success without progress.
    ok = WriteFile(file, bytes.data(), chunk, &written, nullptr) && written > 0;
    bytes.remove_prefix(written);
  }
  ok = ok && FlushFileBuffers(file);
  ok = CloseHandle(file) && ok;
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
  ok = ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    DeleteFileW(temp.c_str());
    throw fail();
  }
}

std::string ProgramDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    // When the path is truncated, the returned length equals the buffer size. The buffer then
    // doubles from MAX_PATH (260) to 520 and the call is tried again.
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) throw Error("Cannot find the program directory");
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::string dir = PathText(std::filesystem::path(buffer).parent_path());
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

#endif

}  // namespace zlv
