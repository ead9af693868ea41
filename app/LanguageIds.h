// Language identifiers of the interface-language choice: 16-bit ids with the
// primary language in bits 0-9 and the sublanguage in bits 10-15 (0 neutral,
// 1 default), as stored in "LanguageId", and their ties to locale names and
// to the three-letter abbreviations that name the translation files.
#pragma once

#include <cstdint>
#include <string>

constexpr uint16_t kEnglishUS = 0x0409;   // the program's own language

inline uint16_t PrimaryLanguage(uint16_t id) { return id & 0x3FF; }
inline uint16_t SubLanguage(uint16_t id) { return id >> 10; }

// The three-letter abbreviation of a language ("ITA" for 0x0410, "ITS" for
// 0x0810); "" for an id the table does not know and for neutral ids (they
// name no particular country).
std::string LanguageAbbreviation(uint16_t id);

// The locale name of a known id ("it_IT"), else "".
std::string LanguageLocaleName(uint16_t id);

// The id of a POSIX locale name ("it_IT.UTF-8", "de_CH@euro", "pt-BR"):
// the exact language and country when the table knows them, the neutral id
// of the language when it knows only the language, 0 for "C", "POSIX", ""
// and unknown languages.
uint16_t LanguageIdFromLocaleName(const std::string& name);
