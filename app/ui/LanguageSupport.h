// The interface-language choice. The program's own texts are US English;
// further languages come as Qt translation files beside the program, named
// after it with the language's three-letter abbreviation: velkITA.qm for
// Italian, velkDES.qm for Swiss German. A translation holds texts only: the
// program's window texts, and the numbered texts in context "strings" with
// the number as the source text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QMenu;
class QTranslator;

constexpr unsigned kLanguageCommandFirst = 0x6F00;
constexpr unsigned kLanguageCommandLast = 0x6FFF;
constexpr unsigned ID_LANGUAGE_MENU = 32884;

class CLanguageSupport {
public:
    CLanguageSupport();
    ~CLanguageSupport();
    CLanguageSupport(const CLanguageSupport&) = delete;
    CLanguageSupport& operator=(const CLanguageSupport&) = delete;

    // Chooses and loads the interface language: "LanguageId" (section ""),
    // the user's and the system's interface language, the user's and the
    // system's default language, the program's own; each with its
    // sublanguage fallbacks. True when a candidate succeeded.
    bool LoadLanguage();
    // One candidate with its fallbacks: the id, then its neutral form, then
    // its default-sublanguage form.
    bool TryLanguage(uint16_t id);
    // One language exactly: the program's own, or its translation file.
    bool LoadLanguageLibrary(uint16_t id);
    // Back to the program's own texts.
    void FreeLanguageLibrary();

    // The languages offered: the program's own and those of the translation
    // files beside the program that name their language.
    void FindLanguages();
    // Fills the "&Language" popup with the languages found, the current one
    // checked.
    void UpdateLanguageMenu(QMenu* popup);
    // A language item chosen (command 0x6F00 + index).
    void OnLanguageCommand(unsigned id, bool applyNow);

    // The language a translation file was made for (0 when it names none or
    // cannot be read).
    static uint16_t GetFileLanguage(const std::string& path);
    // Languages of the environment (0 when unknown): the user's interface
    // language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), the system's (LANG of
    // the system locale file), the user's default (LC_ALL, LANG) and the
    // system's default (as the system's interface language).
    static uint16_t GetUserUILanguage();
    static uint16_t GetSystemUILanguage();
    static uint16_t GetUserDefaultLanguage();
    static uint16_t GetSystemDefaultLanguage();
    // The system locale file (default /etc/locale.conf, else
    // /etc/default/locale); "" restores the default. For tests.
    static void SetSystemLocaleFile(const std::string& path);
    // The language's own name, else its English name, else "%u - ???"; UTF-8.
    static std::string GetLanguageName(uint16_t id);
    // The translation file of a language: <program folder>/velk<ABC>.qm.
    static std::string TranslationPath(uint16_t id);

    // A numbered text in the current language (the program's own text when
    // the translation has none); Windows-1252.
    std::string LoadString(int id) const;

    std::vector<uint16_t> m_languages;
    uint16_t m_ownLanguage = 0;
    uint16_t m_currentLanguage = 0;
    QTranslator* m_hLanguageLibrary = nullptr;   // null: the program's own texts
    std::string m_libraryPath;                   // file of m_hLanguageLibrary
};
