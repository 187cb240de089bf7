#include <windows.h>

#include <string_view>

#include "pattern_file/device_names.h"
#include "pattern_file/pattern_file_io.h"

namespace velk::pattern_file_io {
namespace {

// The device namespaces reach volumes, disks and devices by name ("\\.\C:",
// "\\?\GLOBALROOT\..."); some of them report themselves as disk files.
bool NamesADeviceNamespace(std::string_view name) {
  if (name.size() < 4) return false;
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (separator(name[0]) && separator(name[1]) && (name[2] == '.' || name[2] == '?') && separator(name[3]))
    return true;
  return name[0] == '\\' && name[1] == '?' && name[2] == '?' && name[3] == '\\';
}

}  // namespace

Handle OpenForReading(const std::string& name) {
  if (name.empty() || IsReservedDeviceName(name) || NamesADeviceNamespace(name)) return kClosed;

  // Names are UTF-8 (a name typed in the console's code page 437 has been
  // converted from it), not in the system's ANSI code page.
  wchar_t wide[MAX_PATH];
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()), wide, MAX_PATH - 1);
  if (length <= 0) return kClosed;
  wide[length] = L'\0';

  // Others may go on writing or renaming the file (a modelling program that
  // has it open); a directory does not open without backup semantics.
  const HANDLE file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kClosed;
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return kClosed;
  }
  return reinterpret_cast<Handle>(file);
}

std::ptrdiff_t Read(Handle file, unsigned char* buffer, std::size_t size) {
  constexpr std::size_t kLargestRead = 1u << 30;
  DWORD count = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, static_cast<DWORD>(size < kLargestRead ? size : kLargestRead),
                &count, nullptr))
    return -1;
  return static_cast<std::ptrdiff_t>(count);
}

bool Close(Handle file) { return CloseHandle(reinterpret_cast<HANDLE>(file)) != 0; }

}  // namespace velk::pattern_file_io
