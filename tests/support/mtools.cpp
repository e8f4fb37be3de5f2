/*
 * Drives the mtools programs as child processes in one working folder. Inputs go in through put,
 * the programs change an image file there, and the results are read back as bytes or as a map of
 * files.
 */
#include "mtools.h"


#include "file_system_builder.h"
#include "platform_probe.h"
#include "process_runner.h"

namespace support {

namespace fs = std::filesystem;

bool mtoolsAvailable() { return kPosix && fs::exists("/usr/bin/mformat"); }

bool Mtools::run(const std::string& command, std::vector<std::string> arguments) const {
  ProcessOptions options;
  // A fixed environment keeps the host's time zone and locale out of the results; FAT times carry
  // no zone.
  options.environment = {
      {"MTOOLS_SKIP_CHECK", "1"},
      {"MTOOLSRC", codePage932_ ? (directory_ / "mtoolsrc").string() : "/dev/null"},
      {"TZ", "UTC"},
      {"LC_ALL", "C.UTF-8"}};
  options.workingDirectory = directory_.string();
  arguments.insert(arguments.begin(), command);
  const ProcessResult result = runProcess("/usr/bin/" + command, arguments, options);
  return result.exitStatus == 0;
}

void Mtools::readCodePage932() {
  const std::string line = "default_codepage=932\n";
  put("mtoolsrc", Bytes(line.begin(), line.end()));
  // run() points MTOOLSRC at the file written above only once this is set.
  codePage932_ = true;
}

void Mtools::put(const std::string& name, const Bytes& bytes) const {
  writeFile((directory_ / name).string(), bytes);
}

Bytes Mtools::tree(const std::vector<std::string>& format, int32_t clusterBytes) const {
  const std::string raw = (directory_ / "raw.img").string();
  // An image left by an earlier call must not carry over into this one.
  fs::remove(raw);
  std::vector<std::string> arguments = {"-C", "-i", raw};
  arguments.insert(arguments.end(), format.begin(), format.end());
  arguments.push_back("::");
  run("mformat", arguments);
  put("hello.txt", pattern(10, 1));
  put("UPPER.TXT", pattern(20, 2));
  put("Long File Name.text", pattern(30, 3));
  put("empty", {});
  put("ONE.BIN", pattern(static_cast<size_t>(clusterBytes), 4));
  put("gap.bin", pattern(static_cast<size_t>(2 * clusterBytes), 5));
  put("after.bin", pattern(10, 6));
  put("frag.bin", pattern(static_cast<size_t>(5 * clusterBytes + 7), 7));
  put("deep.bin", pattern(3000, 8));
  run("mcopy", {"-i", raw, "hello.txt", "UPPER.TXT", "Long File Name.text", "empty", "ONE.BIN",
                "gap.bin", "after.bin", "::"});
  // Frees a two-cluster hole between ONE.BIN and after.bin. frag.bin needs six clusters (five and
  // 7 bytes), so it can't fit into the hole whole; copying it before the deletion would lose that
  // case.
  run("mdel", {"-i", raw, "::gap.bin"});
  run("mcopy", {"-i", raw, "frag.bin", "::"});
  run("mmd", {"-i", raw, "::/d1", "::/d1/Second Folder", "::/d1/Second Folder/d3"});
  run("mcopy", {"-i", raw, "deep.bin", "::/d1/Second Folder/d3/"});
  const std::string bytes = readWholeFile(raw);
  return Bytes(bytes.begin(), bytes.end());
}

Fat12Files Mtools::copyOut(const Bytes& raw, std::map<std::string, int64_t>* times) const {
  const std::string again = (directory_ / "again.img").string();
  writeFile(again, raw);
  const fs::path out = directory_ / "out";
  // Emptied first, or files from an earlier call would appear in the result.
  fs::remove_all(out);
  fs::create_directories(out);
  run("mcopy", {"-s", "-m", "-i", again, "::*", out.string() + "/"});
  return filesUnder(out, times);
}

}  // namespace support
