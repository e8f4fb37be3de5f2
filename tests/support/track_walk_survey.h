// The survey d88 info makes of a track, taken record by record along the plain listing walk of
// the image's bytes: what the survey read off the reader's listing indexes must equal.
#pragma once

#include <cstdint>

#include "disk_survey.h"
#include "reference_reader.h"

namespace support {

// Surveys track index of the reference's current disk; false when the track is not present.
bool surveyTrackByWalk(const ReferenceReader& reference, int32_t index,
                       d88::info::TrackSurvey& survey);

}  // namespace support
