/*
 * Holds the widget-free rules of the keypad dialogs and the choice of who shows them. The type
 * picked in the description dialog decides which of its edits are enabled and what must be filled
 * in before it may close. Commands reach the dialogs through GetKeypadUi, which gives the
 * installed interface or, when none is set, a built-in one that answers as if the user had
 * cancelled.
 */
#include "keypad/KeypadDialogs.h"

#include "keypad/KeypadUi.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

const char* const kKeypadInputTypeItems[6] = {
    "Numeric", "Alphanumeric", "Numeric default", "Alphanumeric default", "From DB, index search",
    "From DB, scroll search",
};

void ShowKeypadOpenError(char place)
{
    velk::MessageBoxText(velk::LoadString(IDS_KEYPAD_OPEN_ERROR) + "(" + place + ")", velk::MB_OK,
                         IDS_KEYPAD_OPEN_ERROR);
}

CKeypadDescriptionDlg::CKeypadDescriptionDlg()
    : m_strCaption(velk::LoadString(IDS_KEYPAD_FIELD_DESCRIPTION)), m_strDefaultCaption("Default data (max.40 char.):")
{
}

void CKeypadDescriptionDlg::OnTypeChanged(int type)
{
    m_nType = type;
    // A value outside 0 to 5, KEYPAD_INPUT_NONE included, is stored but leaves the enabled flags
    // as the previous type set them.
    switch (type) {
    case KEYPAD_INPUT_NUMERIC_DEFAULT:
    case KEYPAD_INPUT_ALPHANUMERIC_DEFAULT:
        m_bDefaultEnabled = true;
        m_bTracksEnabled = true;
        break;
    case KEYPAD_INPUT_DB_INDEX:
    case KEYPAD_INPUT_DB_SCROLL:
        m_bDefaultEnabled = true;
        m_bTracksEnabled = false;
        m_strDefaultCaption =
            velk::LoadString(type == KEYPAD_INPUT_DB_INDEX ? IDS_KEYPAD_INPUT_INDEXES : IDS_KEYPAD_RECORD_INDEXES);
        break;
    case KEYPAD_INPUT_NUMERIC:
    case KEYPAD_INPUT_ALPHANUMERIC:
        m_bDefaultEnabled = false;
        m_bTracksEnabled = true;
        break;
    default:
        break;
    }
}

bool CKeypadDescriptionDlg::CanClose() const
{
    // With no type chosen even an empty description is accepted; RunPromptPass then puts the
    // object's own data in its place.
    if (m_nType == KEYPAD_INPUT_NONE)
        return true;
    if (m_strDescription.empty())
        return false;
    // For the database types the default edit carries the index list that the prompt line is built
    // from.
    if ((m_nType == KEYPAD_INPUT_DB_INDEX || m_nType == KEYPAD_INPUT_DB_SCROLL) && m_strDefault.empty())
        return false;
    return true;
}

namespace {

// Dialogs that return nothing simply do nothing here, and RunLogo answers with the Cancel button's
// value, FIXED.
class CancellingKeypadUi : public KeypadUi {
public:
    bool RunSetup(CKeypadSetupDlg&) override { return false; }
    void RunList(CKeypadListDlg&) override {}
    bool RunLabelName(CKeypadLabelNameDlg&) override { return false; }
    int RunLogo(CKeypadLogoDlg&) override { return CKeypadLogoDlg::FIXED; }
    bool RunDescription(CKeypadDescriptionDlg&) override { return false; }
    void RunPluTable(CPluTableDlg&) override {}
    bool RunIngredientSelection(CPluIngredientSelDlg&) override { return false; }
    bool RunPluMacro(CPluMacroDlg&) override { return false; }
    void RunPluIngredients(CPluIngredientsDlg&) override {}
    bool AskDatabaseFile(const std::string&, std::string&) override { return false; }
    void SetWaitCursor(bool) override {}
};

CancellingKeypadUi g_default;
// Not owned: whoever installs an interface keeps it alive until another one or null is set.
KeypadUi* g_ui = nullptr;

} // namespace

KeypadUi& GetKeypadUi() { return g_ui ? *g_ui : g_default; }
void SetKeypadUi(KeypadUi* ui) { g_ui = ui; }
