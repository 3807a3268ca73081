/*
 * Implements ISystemInfo per platform behind one function-local static returned by SystemInfo().
 * On Windows it uses GlobalMemoryStatusEx and InternetGetConnectedState. Elsewhere it parses
 * /proc/meminfo, with sysinfo() as a fallback, and the kernel route tables. The text parsers are
 * free functions so that tests can feed them strings. The formatting helpers turn a byte count and
 * a load percentage into the About window's lines.
 */
#include "ui/SystemInfo.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <wininet.h>
#else
#include <sys/sysinfo.h>
#endif

namespace zlv::ui {
namespace {

// Digits in groups of three from the right, joined by the separator.
QString GroupThousands(std::uint64_t value, const QString& separator) {
  const QString digits = QString::number(value);
  QString grouped;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // For 1234567 (seven digits) the separator goes before index 1 (6 % 3 == 0) and index 4 (3 % 3
    // == 0), giving "1,234,567" with ",".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped;
}

#ifndef _WIN32
std::string ReadWholeFile(const char* path) {
  // A missing or unreadable file yields an empty string, which the parsers treat as having no
  // data.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of "Key:   123 kB" in /proc/meminfo, in bytes.
std::optional<std::uint64_t> MeminfoValue(std::string_view meminfo, std::string_view key) {
  std::size_t pos = 0;
  while (pos < meminfo.size()) {
    std::size_t end = meminfo.find('\n', pos);
    if (end == std::string_view::npos) end = meminfo.size();
    const std::string_view line = meminfo.substr(pos, end - pos);
    pos = end + 1;
    // The key must be followed directly by ':', and it must start the line, so "Cached" never
    // matches "SwapCached:".
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') {
      continue;
    }
    std::istringstream fields{std::string(line.substr(key.size() + 1))};
    std::uint64_t value = 0;
    std::string unit;
    // A non-numeric value ends the search with nothing rather than looking at later lines.
    if (!(fields >> value)) return std::nullopt;
    fields >> unit;
    // "MemTotal: 8000 kB" becomes 8192000 bytes; a value with no unit is taken as bytes.
    return unit == "kB" ? value * 1024 : value;
  }
  return std::nullopt;
}

class TLinuxSystemInfo final : public ISystemInfo {
 public:
  MemoryStatus Memory() override {
    // sysinfo() is used only when /proc/meminfo yields nothing, for example when it is unreadable
    // or lacks MemTotal.
    if (auto status = MemoryStatusFromMeminfo(ReadWholeFile("/proc/meminfo"))) return *status;
    struct sysinfo info {};
    if (sysinfo(&info) != 0 || info.totalram == 0) return {};
    // A zero mem_unit is treated as 1 so the totals are not zeroed.
    const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    const std::uint64_t total = info.totalram * unit;
    // Buffers count as free. For example, with 8 GiB total and 2 GiB free, the load is 75.
    const std::uint64_t free = (info.freeram + info.bufferram) * unit;
    return {total,
            static_cast<unsigned>(std::lround(100.0 * double(total - free) / double(total)))};
  }
  bool InternetConnected() override {
    return HasDefaultRoute(ReadWholeFile("/proc/net/route"), ReadWholeFile("/proc/net/ipv6_route"));
  }
};
#else
class TWindowsSystemInfo final : public ISystemInfo {
 public:
  MemoryStatus Memory() override {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return {};
    return {status.ullTotalPhys, static_cast<unsigned>(status.dwMemoryLoad)};
  }
  bool InternetConnected() override {
    DWORD flags = 0;
    return InternetGetConnectedState(&flags, 0) != FALSE;
  }
};
#endif

}  // namespace

ISystemInfo& SystemInfo() {
#ifdef _WIN32
  static TWindowsSystemInfo info;
#else
  static TLinuxSystemInfo info;
#endif
  return info;
}

QString PhysicalMemoryText(std::uint64_t totalBytes, const QLocale& locale) {
  // std::round rounds halves away from zero.
  const auto megabytes =
      static_cast<std::uint64_t>(std::round(double(totalBytes) / 1048576.0 + 1.0));
  return QStringLiteral("Всего физической памяти - ") + QLatin1Char(' ') +
         GroupThousands(megabytes, locale.groupSeparator()) + QStringLiteral(" MB");
}

QString MemoryLoadText(unsigned load) {
  return QStringLiteral("Память используется на %1 %").arg(load);
}

QLocale ProgramLocale() {
  const QLocale locale;  // the system's unless a default was set
  // The C locale is replaced; any configured locale is kept.
  if (locale.language() == QLocale::C) return QLocale(QLocale::Russian, QLocale::Russia);
  return locale;
}

#ifndef _WIN32
std::optional<MemoryStatus> MemoryStatusFromMeminfo(std::string_view meminfo) {
  const auto total = MeminfoValue(meminfo, "MemTotal");
  // A zero total is rejected because it is the divisor below.
  if (!total || *total == 0) return std::nullopt;
  std::uint64_t available = 0;
  if (const auto value = MeminfoValue(meminfo, "MemAvailable")) {
    available = *value;
  } else {
    // This fallback is used when MemAvailable is absent; any missing term counts as 0.
    available = MeminfoValue(meminfo, "MemFree").value_or(0) +
                MeminfoValue(meminfo, "Buffers").value_or(0) +
                MeminfoValue(meminfo, "Cached").value_or(0);
  }
  // Clamping keeps the subtraction from wrapping; the load is then 0.
  if (available > *total) available = *total;
  const double used = double(*total - available) / double(*total);
  return MemoryStatus{*total, static_cast<unsigned>(std::lround(100.0 * used))};
}

bool HasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes) {
  constexpr unsigned long RouteUp = 0x0001, RouteReject = 0x0200;
  const auto usable = [](const std::string& device, unsigned long flags) {
    return device != "lo" && (flags & RouteUp) && !(flags & RouteReject);
  };
  // "Iface Destination Gateway Flags ..." after a header line.
  std::istringstream v4{std::string(ipv4Routes)};
  std::string line;
  // The first line of the IPv4 table is a header and is skipped.
  std::getline(v4, line);
  while (std::getline(v4, line)) {
    std::istringstream fields(line);
    std::string device, destination, gateway, flags;
    if (!(fields >> device >> destination >> gateway >> flags)) continue;
    if (destination == "00000000" && usable(device, std::strtoul(flags.c_str(), nullptr, 16)))
      return true;
  }
  // "dest prefix src prefix nexthop metric refcnt use flags device", no header.
  std::istringstream v6{std::string(ipv6Routes)};
  while (std::getline(v6, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags,
        device;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >>
          refCount >> use >> flags >> device)) {
      continue;
    }
    // Thirty-two zero hex digits with prefix "00" is ::/0, the IPv6 default route.
    if (destination == std::string(32, '0') && prefix == "00" &&
        usable(device, std::strtoul(flags.c_str(), nullptr, 16))) {
      return true;
    }
  }
  return false;
}
#endif

}  // namespace zlv::ui
