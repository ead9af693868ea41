/*
 * Loads and saves two keypad text files, the PLU macro and the ingredient list, for dialogs shown
 * through KeypadUi. A command sets m_strFile and calls OnInitDialog before it hands the dialog
 * over, because the values are read from that path. The macro is written on OK, while an accepted
 * change of the ingredient list rewrites the whole file at once.
 */
#include "keypad/PluLists.h"

#include "keypad/KeypadDialogs.h"
#include "keypad/KeypadFiles.h"
#include "keypad/KeypadStreams.h"
#include "keypad/KeypadUi.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"

using namespace keypad;

const std::vector<std::string>& CPluMacroDlg::EndByItems()
{
    static const std::vector<std::string> items = {"Length", "Termination"};
    return items;
}

void CPluMacroDlg::OnInitDialog()
{
    bool existed = false;
    std::string bytes;
    if (!OpenOrCreate(m_strFile, existed) || !ReadWholeFile(m_strFile, bytes)) {
        ShowKeypadOpenError('L');
        // The fields keep their starting values, and OnOK can still write them.
        return;
    }
    const PluMacroValues v = ReadPluMacroValues(bytes);
    m_nIdPosition = v.idPosition;
    m_nIdLength = v.idLength;
    m_nEndBy = v.endBy;
    m_nRecordLength = v.recordOrTerminator;
}

bool CPluMacroDlg::OnOK()
{
    const PluMacroValues v{m_nIdPosition, m_nIdLength, m_nEndBy, m_nRecordLength};
    if (WriteWholeFile(m_strFile, PluMacroFileBytes(v)))
        return true;
    ShowKeypadOpenError('L');
    return false;
}

void CPluIngredientsDlg::OnInitDialog()
{
    m_list.clear();
    bool existed = false;
    std::string bytes;
    // The order matters: OpenOrCreate makes an absent file first, so that the read finds one.
    m_bRead = OpenOrCreate(m_strFile, existed) && ReadWholeFile(m_strFile, bytes);
    if (!m_bRead) {
        ShowKeypadOpenError('N');
        return;
    }
    m_list = SplitLines(bytes);
}

bool CPluIngredientsDlg::RefuseUnread() const
{
    if (m_bRead)
        return false;
    velk::MessageBoxId(IDS_KEYPAD_INGREDIENTS_NOT_READ, velk::MB_OK | velk::MB_ICONWARNING);
    return true;
}

int CPluIngredientsDlg::OnAdd()
{
    const std::string description = OneLine(m_strDescription);
    // The description is tested first, so an empty one gives no message even when the file was not
    // read.
    if (description.empty() || RefuseUnread())
        return -1;
    m_list.push_back(description);
    SaveFile();
    m_strDescription.clear();
    return static_cast<int>(m_list.size()) - 1;
}

bool CPluIngredientsDlg::OnReplace(int selected)
{
    const std::string description = OneLine(m_strDescription);
    if (description.empty() || selected < 0 || selected >= static_cast<int>(m_list.size()) || RefuseUnread())
        return false;
    // The entry keeps its place and with it its ingredient number.
    m_list[static_cast<size_t>(selected)] = description;
    SaveFile();
    return true;
}

bool CPluIngredientsDlg::OnDelete(int selected)
{
    if (selected < 0 || selected >= static_cast<int>(m_list.size()) || RefuseUnread())
        return false;
    // Later entries move up one line: after deleting number 2, the former 3 is number 2.
    m_list.erase(m_list.begin() + selected);
    SaveFile();
    return true;
}

bool CPluIngredientsDlg::SaveFile()
{
    if (WriteWholeFile(m_strFile, JoinLines(m_list)))
        return true;
    ShowKeypadOpenError('N');
    return false;
}

void CVelkDoc::OnPluMacro()
{
    CPluMacroDlg dialog;
    dialog.m_strFile = ReadKeypadFile(kKeyFileMacro, kDefaultMacroFile);
    dialog.OnInitDialog();
    GetKeypadUi().RunPluMacro(dialog);
}

void CVelkDoc::OnPluIngredients()
{
    CPluIngredientsDlg dialog;
    dialog.m_strFile = ReadKeypadFile(kKeyFileIngredienti, kDefaultIngredientFile);
    dialog.OnInitDialog();
    GetKeypadUi().RunPluIngredients(dialog);
}
