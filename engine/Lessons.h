// The lesson package "Lessons.lsn": the guided tour's example projects in one
// file, and the extraction of one lesson into "Lesson.kpj" for the editor to
// open.
//
// Package (little-endian): int32 count; then count directory entries of 40
// bytes, each 32 bytes of the lesson's name (NUL-padded, not interpreted by
// the reader), the int32 offset of its project from the start of the file and
// the int32 length of it; the projects follow the directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kmr {

inline constexpr const char *kLessonPackage = "Lessons.lsn";
inline constexpr const char *kLessonProject = "Lesson.kpj";
inline constexpr int kLessonNameSize = 32;
inline constexpr int kLessonEntrySize = 40;

struct LessonEntry {
    std::string name;                   // at most 31 characters are kept
    std::vector<unsigned char> project; // a complete project file
};

// Writes the package `path` from `lessons`; false when it cannot be written,
// which leaves a previous file of that name as it was.
bool WriteLessonPackage(const std::string &path, const std::vector<LessonEntry> &lessons);

// Copies lesson `index` of the package `package` into `target`, replacing
// that file as a whole, and answers true when `target` was written. An index
// at or beyond the package's count, or below 0, becomes 0 (the tour starts
// again). A package that cannot be read, holds no lesson or whose entry
// has a negative offset or length answers false and leaves
// `target` as it was. A project that the package cuts short is copied as far
// as the package goes.
bool ExtractLesson(int32_t &index, const std::string &package = kLessonPackage,
                   const std::string &target = kLessonProject);

} // namespace kmr
