/*
 * Chooses the interface language and supplies numbered texts in it. LoadLanguage runs through
 * candidate language ids in order of preference, TryLanguage widens each to its related forms, and
 * LoadLanguageLibrary swaps in the translation file, so that at most one translator is held at a
 * time. Texts missing from the translator come from the program's own string table. The language
 * menu works by position in m_languages: the list has to be filled by UpdateLanguageMenu before
 * OnLanguageCommand can turn a command id back into a language.
 */
#include "app/ui/LanguageSupport.h"

#include "app/LanguageIds.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/ui/QtText.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QTranslator>

#include <cstdlib>
#include <fstream>

namespace {

// While empty, FromLocaleFile reads its two default paths.
std::string g_systemLocaleFile;

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The first variable with a non-empty first entry decides, and later names are not consulted even
// if its locale name gives no language. LANGUAGE="de:en" yields "de"; ":en" counts as empty and
// passes on to the next name.
uint16_t FromEnv(std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        std::string v = Env(n);
        // LANGUAGE is a list: its first entry counts
        v = v.substr(0, v.find(':'));
        if (!v.empty())
            return LanguageIdFromLocaleName(v);
    }
    return 0;
}

// LANG=... of a locale file (locale.conf or default/locale form).
uint16_t FromLocaleFile()
{
    std::vector<std::string> files;
    if (!g_systemLocaleFile.empty())
        files.push_back(g_systemLocaleFile);
    else
        files = {"/etc/locale.conf", "/etc/default/locale"};
    // A file that cannot be opened yields no lines, so the next one is tried. The first LANG= line
    // found ends the search.
    for (const std::string& f : files) {
        std::ifstream in(f);
        std::string line;
        while (std::getline(in, line)) {
            size_t i = line.find_first_not_of(" \t");
            if (i == std::string::npos || line.compare(i, 5, "LANG=") != 0)
                continue;
            std::string v = line.substr(i + 5);
            // Trailing blanks go before the quotes are looked at, otherwise the closing quote
            // would not be the last character.
            while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t'))
                v.pop_back();
            // The length check keeps a lone quote from counting as both the opening and the
            // closing one. "it_IT.UTF-8" in quotes becomes it_IT.UTF-8.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return LanguageIdFromLocaleName(v);
        }
    }
    return 0;
}

const char* const kStringsContext = "strings";

} // namespace

CLanguageSupport::CLanguageSupport() : m_ownLanguage(kEnglishUS) {}

CLanguageSupport::~CLanguageSupport() { FreeLanguageLibrary(); }

bool CLanguageSupport::LoadLanguage()
{
    // The order is the preference. An unset or unknown language is 0, which TryLanguage refuses,
    // and the program's own language comes last because it needs no file and so ends the search.
    const uint16_t candidates[] = {
        static_cast<uint16_t>(velk::SettingsStore::Instance().GetInt("", "LanguageId", 0)),
        GetUserUILanguage(),
        GetSystemUILanguage(),
        GetUserDefaultLanguage(),
        GetSystemDefaultLanguage(),
        m_ownLanguage,
    };
    for (uint16_t id : candidates) {
        m_currentLanguage = id;
        if (TryLanguage(id))
            return true;
    }
    return false;
}

bool CLanguageSupport::TryLanguage(uint16_t id)
{
    if (id == 0)
        return false;
    if (LoadLanguageLibrary(id)) {
        m_currentLanguage = id;
        return true;
    }
    // Falls back from the exact language to wider forms. Swiss German, 0x0807, is tried first as
    // 0x0807, then as neutral 0x0007, then as 0x0407. With sublanguage 1 the last step is left
    // out, as it would repeat the id already tried.
    if (SubLanguage(id) != 0) {
        const uint16_t neutral = PrimaryLanguage(id);
        if (LoadLanguageLibrary(neutral)) {
            m_currentLanguage = neutral;
            return true;
        }
        if (SubLanguage(id) != 1) {
            const uint16_t def = static_cast<uint16_t>(PrimaryLanguage(id) | 0x400);
            if (LoadLanguageLibrary(def)) {
                m_currentLanguage = def;
                return true;
            }
        }
    }
    return false;
}

bool CLanguageSupport::LoadLanguageLibrary(uint16_t id)
{
    // The own texts are used whenever no translator is held, so selecting them only means dropping
    // the current one.
    if (id == m_ownLanguage) {
        FreeLanguageLibrary();
        return true;
    }
    if (LanguageAbbreviation(id).empty())
        return false;
    const std::string path = TranslationPath(id);
    if (!velk::FileExists(path))
        return false;
    // The file is loaded into a separate translator first, so that an unreadable one leaves the
    // language in use untouched.
    auto* translator = new QTranslator;
    if (!translator->load(QString::fromStdString(path))) {
        delete translator;
        return false;
    }
    // Must come before the assignment: it deletes whatever m_hLanguageLibrary points to.
    FreeLanguageLibrary();
    m_hLanguageLibrary = translator;
    m_libraryPath = path;
    // Without an application object the translator is not installed for window texts, but
    // LoadString still works, as it asks the translator directly.
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(translator);
    return true;
}

void CLanguageSupport::FreeLanguageLibrary()
{
    if (!m_hLanguageLibrary)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_hLanguageLibrary);
    delete m_hLanguageLibrary;
    m_hLanguageLibrary = nullptr;
    m_libraryPath.clear();
}

std::string CLanguageSupport::TranslationPath(uint16_t id)
{
    return velk::JoinPath(velk::ProgramFolder(), "velk" + LanguageAbbreviation(id) + ".qm");
}

void CLanguageSupport::FindLanguages()
{
    m_languages.clear();
    // The own language takes index 0 and therefore command 0x6F00.
    if (m_ownLanguage != 0)
        m_languages.push_back(m_ownLanguage);
    QDir dir(QString::fromStdString(velk::ProgramFolder()));
    const QStringList files = dir.entryList({QStringLiteral("velk???.qm")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        // The language is read from inside the file, not from the three letters of its name; a
        // file that names none is not offered.
        const uint16_t lang = GetFileLanguage(dir.filePath(f).toStdString());
        if (lang != 0)
            m_languages.push_back(lang);
    }
}

void CLanguageSupport::UpdateLanguageMenu(QMenu* popup)
{
    // Searched anew at each call, so the indexes stored in the items below match m_languages when
    // one of them is chosen.
    FindLanguages();
    popup->clear();
    auto* group = new QActionGroup(popup);
    group->setExclusive(true);
    for (size_t i = 0; i < m_languages.size(); ++i) {
        QAction* a = popup->addAction(QString::fromStdString(GetLanguageName(m_languages[i])));
        a->setData(kLanguageCommandFirst + static_cast<unsigned>(i));
        a->setCheckable(true);
        a->setChecked(m_languages[i] == m_currentLanguage);
        group->addAction(a);
    }
    popup->setEnabled(true);
}

void CLanguageSupport::OnLanguageCommand(unsigned id, bool applyNow)
{
    if (id < kLanguageCommandFirst)
        return;
    const size_t index = id - kLanguageCommandFirst;
    if (index >= m_languages.size())
        return;
    const uint16_t chosen = m_languages[index];
    // Stored before anything is loaded, because LoadLanguage reads this setting as its first
    // candidate.
    velk::SettingsStore::Instance().WriteInt("", "LanguageId", chosen);
    if (applyNow) {
        LoadLanguage();
        return;
    }
    // The message comes in the chosen language; everything else stays as it
    // is until the next start.
    const uint16_t previous = m_currentLanguage;
    // Swaps the translator just long enough to fetch text 114, then puts the previous language
    // back. TryLanguage also changes m_currentLanguage, which is why it is saved beforehand.
    TryLanguage(chosen);
    std::string text = LoadString(114);
    m_currentLanguage = previous;
    TryLanguage(previous);
    // The program name comes from the string table directly, not from the member LoadString, so no
    // translation is asked for it.
    std::string name = velk::LoadString(57344);
    if (name.empty())
        name = "Velk";
    for (size_t p; (p = text.find("%1")) != std::string::npos;)
        text.replace(p, 2, name);
    velk::MessageBoxText(text, velk::MB_OK | velk::MB_ICONINFORMATION, 114);
}

std::string CLanguageSupport::LoadString(int id) const
{
    // The translation's key is the number in decimal, such as "114" in context "strings". An empty
    // result counts as not translated.
    if (m_hLanguageLibrary) {
        const std::string key = velk::IntToString(id);
        const QString t = m_hLanguageLibrary->translate(kStringsContext, key.c_str());
        if (!t.isEmpty())
            return velk::FromQString(t);
    }
    return velk::LoadString(id);
}

uint16_t CLanguageSupport::GetFileLanguage(const std::string& path)
{
    QTranslator t;
    if (!t.load(QString::fromStdString(path)))
        return 0;
    return LanguageIdFromLocaleName(t.language().toStdString());
}

uint16_t CLanguageSupport::GetUserUILanguage() { return FromEnv({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}); }
uint16_t CLanguageSupport::GetSystemUILanguage() { return FromLocaleFile(); }
uint16_t CLanguageSupport::GetUserDefaultLanguage() { return FromEnv({"LC_ALL", "LANG"}); }
uint16_t CLanguageSupport::GetSystemDefaultLanguage() { return FromLocaleFile(); }

void CLanguageSupport::SetSystemLocaleFile(const std::string& path) { g_systemLocaleFile = path; }

std::string CLanguageSupport::GetLanguageName(uint16_t id)
{
    const std::string locale = LanguageLocaleName(id);
    if (!locale.empty()) {
        const QLocale l(QString::fromStdString(locale));
        QString native = l.nativeLanguageName();
        if (!native.isEmpty()) {
            // with the country, as one language can come for several
            const QString territory = l.nativeTerritoryName();
            if (!territory.isEmpty())
                native += QStringLiteral(" (") + territory + QStringLiteral(")");
            return native.toStdString();
        }
        const QString english = QLocale::languageToString(l.language());
        if (!english.isEmpty())
            return english.toStdString();
    }
    return velk::FormatC("%u - ???", static_cast<unsigned>(id));
}
