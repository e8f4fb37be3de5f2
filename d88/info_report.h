// How d88 info writes what it surveyed: as text for people or as one JSON document for scripts.
// The command calls beginImage, then for every disk disk, track for each present track when
// sectors are asked for, and files; then endImage.
#pragma once

#include <cstdint>
#include <cstdio>

#include "disk_survey.h"
#include "name_text.h"

namespace tool {

class InfoReport {
 public:
  virtual ~InfoReport() = default;
  virtual void beginImage(const char* path, int32_t diskCount) = 0;
  virtual void disk(const DiskSurvey& disk) = 0;
  virtual void track(const TrackSurvey& track) = 0;
  virtual void files(const DiskSurvey& disk) = 0;
  virtual void endImage() = 0;
};

// Text for people: names shown in the given style.
class TextReport final : public InfoReport {
 public:
  TextReport(std::FILE* out, NameStyle names) : out_(out), names_(names) {}
  void beginImage(const char* path, int32_t diskCount) override;
  void disk(const DiskSurvey& disk) override;
  void track(const TrackSurvey& track) override;
  void files(const DiskSurvey& disk) override;
  void endImage() override {}

 private:
  std::FILE* out_;
  NameStyle names_;
};

// One JSON document for scripts: tracks listed when sectors are.
class JsonReport final : public InfoReport {
 public:
  JsonReport(std::FILE* out, bool sectors) : out_(out), sectors_(sectors) {}
  void beginImage(const char* path, int32_t diskCount) override;
  void disk(const DiskSurvey& disk) override;
  void track(const TrackSurvey& track) override;
  void files(const DiskSurvey& disk) override;
  void endImage() override;

 private:
  std::FILE* out_;
  bool sectors_;
  bool firstDisk_ = true;
  bool firstTrack_ = true;
};

}  // namespace tool
