/*
 * Holds the rules behind the keypad setup dialog and the list of stored sequences. Setup loads its
 * members from the settings store, lets the user interface change them and writes them back on OK.
 * The list reads its names from a sequence file, and deleting a row rewrites that file and reads
 * it again. OnInitDialog has to run before either dialog is shown, as the two functions at the end
 * do.
 */
#include "keypad/KeypadSetup.h"

#include "app/VelkApp.h"
#include "keypad/KeypadDialogs.h"
#include "keypad/KeypadFiles.h"
#include "keypad/KeypadSequenceFile.h"
#include "keypad/KeypadUi.h"
#include "label/VelkDoc.h"
#include "platform/SettingsStore.h"

#include <cstdio>

using namespace keypad;

const std::vector<std::string>& CKeypadSetupDlg::PortItems()
{
    static const std::vector<std::string> items = {"COM1:", "COM2:", "COM3:", "COM4:", "COM5:",
                                                   "COM6:", "COM7:", "COM8:", "USB:"};
    return items;
}

const std::vector<std::string>& CKeypadSetupDlg::SpeedItems()
{
    // The setting holds the position in this list, not the speed, so the order must stay: the
    // default 3 means "9600".
    static const std::vector<std::string> items = {"1200", "2400", "4800", "9600", "19200", "38400", "57600"};
    return items;
}

const std::vector<std::string>& CKeypadSetupDlg::ParityItems()
{
    static const std::vector<std::string> items = {"N,8,1", "E,7,1", "O,7,1"};
    return items;
}

void CKeypadSetupDlg::OnInitDialog()
{
    velk::SettingsStore& s = velk::SettingsStore::Instance();
    m_nModel = s.GetInt(kSection, kKeyLx, 0);
    m_strPort = s.GetString(kSection, kKeyPort, "COM1:");
    m_nSpeed = s.GetInt(kSection, kKeyPortSpeed, 3);
    m_nParity = s.GetInt(kSection, kKeyPortParity, 0);
    m_strFile = s.GetString(kSection, kKeyFileGenerale, DefaultKeypadFile());
}

// The port is stored as text, unlike speed and parity, so its row has to be searched for.
int CKeypadSetupDlg::PortIndex() const
{
    const auto& items = PortItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == m_strPort)
            return static_cast<int>(i);
    return -1;
}

std::string CKeypadSetupDlg::BrowseInitialFile() const
{
    return velk::SettingsStore::Instance().GetString(kSection, kKeyFileGenerale, "default.kpd");
}

std::string CKeypadSetupDlg::BrowseFolder() const { return theApp.m_dirs.DirKeypad; }

void CKeypadSetupDlg::OnOK(int portIndex)
{
    const auto& ports = PortItems();
    // An index outside the list leaves the port text as it was loaded, so a stored port that is
    // not in the list survives OK.
    if (portIndex >= 0 && portIndex < static_cast<int>(ports.size()))
        m_strPort = ports[static_cast<size_t>(portIndex)];
    velk::SettingsStore& s = velk::SettingsStore::Instance();
    velk::SettingsStore::Batch batch(s);
    s.WriteString(kSection, kKeyPort, m_strPort);
    s.WriteInt(kSection, kKeyPortSpeed, m_nSpeed);
    s.WriteInt(kSection, kKeyPortParity, m_nParity);
    // "E,7,1" and "O,7,1" name seven data bits.
    s.WriteInt(kSection, kKeyPortDatabits, m_nParity == 1 || m_nParity == 2 ? 0 : 1);
    s.WriteInt(kSection, kKeyLx, m_nModel);
    // One typed name yields the whole set, so the general name stored is the one from the set, not
    // the typed text.
    const KeypadFileSet files = KeypadFileSetFor(m_strFile);
    s.WriteString(kSection, kKeyFileGenerale, files.general);
    // Mode "wb" also empties a file that already exists.
    if (FILE* f = std::fopen(files.general.c_str(), "wb"))
        std::fclose(f);
    s.WriteString(kSection, kKeyFileMBase, files.base);
    s.WriteString(kSection, kKeyFileMInterna, files.extended);
    s.WriteString(kSection, kKeyFileRamcard, files.ramCard);
    s.WriteString(kSection, kKeyFileMacro, files.macro);
    s.WriteString(kSection, kKeyFileIngredienti, files.ingredients);
    s.WriteString(kSection, kKeyFileDatabase, files.database);
    s.WriteString(kSection, kKeyFilePLU, files.plu);
}

void CKeypadListDlg::OnInitDialog()
{
    m_names.clear();
    bool existed = false;
    std::string bytes;
    // The order matters: an absent file is created first, so the read then finds an empty file and
    // gives an empty list.
    m_bOpen = OpenOrCreate(m_strFile, existed) && ReadWholeFile(m_strFile, bytes);
    if (!m_bOpen) {
        ShowKeypadOpenError('K');
        return;
    }
    m_names = SequenceNames(bytes);
}

void CKeypadListDlg::OnDelete(int selected)
{
    if (selected < 0 || selected >= static_cast<int>(m_names.size()))
        return;
    // The row number doubles as the record index, because SequenceNames returns the names in file
    // order.
    m_names.erase(m_names.begin() + selected);
    GetKeypadUi().SetWaitCursor(true);
    DeleteRecord(selected);
    // Reading again makes the list show what the file really holds, even when the deletion failed.
    OnInitDialog();
    GetKeypadUi().SetWaitCursor(false);
}

bool CKeypadListDlg::DeleteRecord(int index)
{
    std::string bytes;
    if (!ReadWholeFile(m_strFile, bytes)) {
        ShowKeypadOpenError('K');
        return false;
    }
    const std::string temporary = KeypadBaseName(m_strFile) + "._du";
    const std::string kept = RemoveSequenceRecord(bytes, index);
    FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(kept.data(), 1, kept.size(), f) == kept.size();
        // fclose comes first in the condition so that it runs even after a short write; buffered
        // data may fail to reach the disk only here.
        ok = std::fclose(f) == 0 && ok;
    }
    // The temporary takes the file's place in one step.
    if (ok)
        ok = std::rename(temporary.c_str(), m_strFile.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
        ShowKeypadOpenError('K');
    }
    return ok;
}

void ShowKeypadSequenceList(const std::string& key, const std::string& defaultFile)
{
    CKeypadListDlg dialog;
    dialog.m_strFile = ReadKeypadFile(key, defaultFile);
    dialog.OnInitDialog();
    GetKeypadUi().RunList(dialog);
}

void CVelkDoc::OnKeypadSetup()
{
    CKeypadSetupDlg dialog;
    dialog.OnInitDialog();
    GetKeypadUi().RunSetup(dialog);
}
