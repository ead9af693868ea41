/*
 * Looks languages up in one static table by linear search, by id or by locale name. The name
 * lookup first cuts the name into language and country and evens out their case, then tries the
 * exact pair and after it the language alone. Unknown input gives an empty string or 0, not an
 * error.
 */
#include "app/LanguageIds.h"

#include <cctype>

namespace {

struct LanguageEntry {
    uint16_t id;
    const char* abbreviation;
    const char* locale;
};

// Where one locale has two ids, the first listed is the one a locale name
// gives.
const LanguageEntry kLanguages[] = {
    {0x0401, "ARA", "ar_SA"}, {0x0402, "BGR", "bg_BG"}, {0x0403, "CAT", "ca_ES"},
    {0x0404, "CHT", "zh_TW"}, {0x0405, "CSY", "cs_CZ"}, {0x0406, "DAN", "da_DK"},
    {0x0407, "DEU", "de_DE"}, {0x0408, "ELL", "el_GR"}, {0x0409, "ENU", "en_US"},
    {0x0C0A, "ESN", "es_ES"}, {0x040A, "ESP", "es_ES"}, {0x040B, "FIN", "fi_FI"},
    {0x040C, "FRA", "fr_FR"}, {0x040D, "HEB", "he_IL"}, {0x040E, "HUN", "hu_HU"},
    {0x040F, "ISL", "is_IS"}, {0x0410, "ITA", "it_IT"}, {0x0411, "JPN", "ja_JP"},
    {0x0412, "KOR", "ko_KR"}, {0x0413, "NLD", "nl_NL"}, {0x0414, "NOR", "nb_NO"},
    {0x0415, "PLK", "pl_PL"}, {0x0416, "PTB", "pt_BR"}, {0x0418, "ROM", "ro_RO"},
    {0x0419, "RUS", "ru_RU"}, {0x041A, "HRV", "hr_HR"}, {0x041B, "SKY", "sk_SK"},
    {0x041D, "SVE", "sv_SE"}, {0x041F, "TRK", "tr_TR"}, {0x0422, "UKR", "uk_UA"},
    {0x0424, "SLV", "sl_SI"}, {0x0425, "ETI", "et_EE"}, {0x0426, "LVI", "lv_LV"},
    {0x0427, "LTH", "lt_LT"}, {0x042F, "MKI", "mk_MK"}, {0x0804, "CHS", "zh_CN"},
    {0x0807, "DES", "de_CH"}, {0x0809, "ENG", "en_GB"}, {0x080A, "ESM", "es_MX"},
    {0x080C, "FRB", "fr_BE"}, {0x0810, "ITS", "it_CH"}, {0x0813, "NLB", "nl_BE"},
    {0x0816, "PTG", "pt_PT"}, {0x081D, "SVF", "sv_FI"}, {0x0C07, "DEA", "de_AT"},
    {0x0C09, "ENA", "en_AU"}, {0x0C0C, "FRC", "fr_CA"}, {0x1009, "ENC", "en_CA"},
    {0x100C, "FRS", "fr_CH"}, {0x1409, "ENZ", "en_NZ"}, {0x1809, "ENI", "en_IE"},
};

// The result points into the static table and stays valid for the whole run; it is null for an
// unknown id, so callers test it first.
const LanguageEntry* Find(uint16_t id)
{
    for (const LanguageEntry& e : kLanguages)
        if (e.id == id)
            return &e;
    return nullptr;
}

} // namespace

std::string LanguageAbbreviation(uint16_t id)
{
    // Neutral ids stop here: 0x0010 >> 10 is 0, while 0x0410 >> 10 is 1.
    if (SubLanguage(id) == 0)
        return "";
    const LanguageEntry* e = Find(id);
    return e ? e->abbreviation : "";
}

std::string LanguageLocaleName(uint16_t id)
{
    const LanguageEntry* e = Find(id);
    return e ? e->locale : "";
}

uint16_t LanguageIdFromLocaleName(const std::string& name)
{
    // language[_COUNTRY][.codeset][@modifier], '-' accepted for '_'
    std::string lang, country;
    size_t i = 0;
    // The cast matters because isalpha is undefined for a negative char, which a byte above 127
    // can be.
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i++])));
    if (i < name.size() && (name[i] == '_' || name[i] == '-')) {
        ++i;
        while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
            country += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i++])));
    }
    if (lang.empty() || lang == "c" || lang == "posix")
        return 0;
    // The table lists Norwegian as nb_NO alone, so "nn_NO" also gives 0x0414.
    if (lang == "no" || lang == "nn")
        lang = "nb";
    // Without a country this is "it_", which equals no entry, so a bare "it" goes on to the second
    // loop.
    const std::string exact = lang + "_" + country;
    for (const LanguageEntry& e : kLanguages)
        if (exact == e.locale)
            return e.id;
    // The underscore is compared too, so a partial code such as "e" does not match "el_GR".
    // "zh_HK" meets zh_TW first and gives 0x0404 & 0x3FF = 0x0004.
    for (const LanguageEntry& e : kLanguages)
        if (std::string(e.locale).compare(0, lang.size() + 1, lang + "_") == 0)
            return PrimaryLanguage(e.id);
    return 0;
}
