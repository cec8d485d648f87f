#pragma once

// The generated reading table behind core::pinyin (scripts/make-pinyin-table): code points in
// ascending order beside the number of their syllable.
namespace core::pinyin::table {

extern const char* const kSyllables[];
extern const char32_t kCodes[];
extern const unsigned short kReadings[];
extern const unsigned long kCount;

}  // namespace core::pinyin::table
