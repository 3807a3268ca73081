// What the About window asks of the operating system: the physical memory,
// the memory load and whether the machine has an Internet connection; and
// the locale the windows format numbers and dates with.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zlv::ui {

struct MemoryStatus {
  std::uint64_t TotalPhysical = 0;  // bytes; 64-bit, machines have more than 4 GiB
  unsigned Load = 0;                // percent of physical memory in use, 0..100
};

// The operating system as the About window sees it; tests inject their own.
class ISystemInfo {
 public:
  virtual ~ISystemInfo() = default;
  virtual MemoryStatus Memory() = 0;
  virtual bool InternetConnected() = 0;
};

// The running machine.
ISystemInfo& SystemInfo();

// "Всего физической памяти -  <n> MB": n = bytes / 2^20 + 1 rounded half away
// from zero, digits grouped by three with the locale's group separator.
QString PhysicalMemoryText(std::uint64_t totalBytes, const QLocale& locale);
// "Память используется на <load> %".
QString MemoryLoadText(unsigned load);

// The locale the windows use: the system's, or Russian (Russia) when the
// system has none configured (the C/POSIX locale), since the program speaks
// Russian and the C locale has no usable date separator.
QLocale ProgramLocale();

// --- the Linux sources, parsed from their text (exposed for tests) ---------
// /proc/meminfo: MemTotal and MemAvailable (or MemFree + Buffers + Cached on
// old kernels); nothing when MemTotal is missing.
std::optional<MemoryStatus> MemoryStatusFromMeminfo(std::string_view meminfo);
// /proc/net/route or /proc/net/ipv6_route: an up default route over an
// interface other than the loopback.
bool HasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes);

}  // namespace zlv::ui
