/*
 * Turns file contents, line ends, paths and file names into the forms the platform's programs use.
 * On POSIX text and paths pass through unchanged; on Windows they are rewritten, and names go
 * through the active ANSI code page.
 */
#include <fstream>
#include <iterator>

#include "process_runner.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace support {

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that failed to open yields no characters, hence the empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string textLines(const std::string& text) {
#ifdef _WIN32
  std::string out;
  for (const char c : text) {
    // A carriage return already there is kept, so "\r\n" becomes "\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
#else
  return text;
#endif
}

std::string nativePath(const std::string& path) {
#ifdef _WIN32
  // Only absolute POSIX paths are mapped: "/tmp/a" becomes "Z:\tmp\a", while "tmp/a" stays as it
  // is.
  if (path.empty() || path[0] != '/') return path;
  std::string out = "Z:" + path;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
#else
  return path;
#endif
}

#ifdef _WIN32
std::string nameBytes(const std::filesystem::path& name) {
  const std::wstring& wide = name.native();
  // The first call only measures. With the length passed explicitly no terminator is counted, and
  // an empty name gives size 0.
  const int size = ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
}

std::filesystem::path pathOfName(const std::string& bytes) {
  // Measures first and converts second, as nameBytes does.
  const int size =
      ::MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), static_cast<int>(bytes.size()), wide.data(),
                        size);
  return std::filesystem::path(wide);
}
#else
std::string nameBytes(const std::filesystem::path& name) { return name.string(); }
std::filesystem::path pathOfName(const std::string& bytes) { return std::filesystem::path(bytes); }
#endif

}  // namespace support
