// A surveyed track in words: its sector IDs in storage order, compactly, and what is wrong with
// it against the layout. Text and JSON reports say the same things in the same words.
#pragma once

#include <cstdint>

#include "disk_survey.h"

namespace d88::info {

constexpr int32_t kDescriptionCapacity = 256;

// The media type as its name: 2D, 2DD, 2HD, 1D, 1DD, or its value in hex.
void describeMediaType(int32_t mediaType, char (&text)[12]);
// The media type's name, or none for a byte of no known type.
const char* mediaName(int32_t mediaType);

// Calls emit(text) for every run of IDs in storage order: records in a row with one cylinder,
// head and size code and consecutive sector numbers, as "C2 H0 N1 R1-16".
void describeIds(const TrackSurvey& track, void (*emit)(const char* text, void* context),
                 void* context);

// Calls emit(code, text) for every problem, in a fixed order, with its stable code for scripts
// ("sectors-missing", ...); nothing for a track that fits.
void describeProblems(const TrackSurvey& track,
                      void (*emit)(const char* code, const char* text, void* context),
                      void* context);

// Template forms that take any callable.
template <typename Emit>
void describeIds(const TrackSurvey& track, Emit emit) {
  describeIds(
      track, [](const char* text, void* context) { (*static_cast<Emit*>(context))(text); }, &emit);
}
template <typename Emit>
void describeProblems(const TrackSurvey& track, Emit emit) {
  describeProblems(
      track,
      [](const char* code, const char* text, void* context) {
        (*static_cast<Emit*>(context))(code, text);
      },
      &emit);
}

}  // namespace d88::info
