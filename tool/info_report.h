// How d88info writes what it surveyed: as text for people or as one JSON document for scripts.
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

// Text: names shown in the given style.
InfoReport& textReport(std::FILE* out, NameStyle names);
// JSON: tracks listed when sectors are.
InfoReport& jsonReport(std::FILE* out, bool sectors);

}  // namespace tool
