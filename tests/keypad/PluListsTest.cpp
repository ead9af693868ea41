// The PLU macro and ingredient list commands with scripted dialogs: the
// files they read and write, and the refusal after an unread list.
#include "keypad/KeypadFiles.h"
#include "tests/keypad/KeypadTestSupport.h"

#include <sys/stat.h>

using namespace keypadtest;
using velk::test::ReadFile;
using velk::test::WriteFile;

namespace {

class PluLists : public KeypadTest {
protected:
    CVelkDoc* doc()
    {
        if (!m_doc)
            m_doc = NewDoc(12);
        return m_doc.get();
    }
private:
    std::unique_ptr<CVelkDoc> m_doc;
};

TEST_F(PluLists, TheMacroFileOfTheDialogsValues)
{
    bool opened = false;
    ui.macro = [&](CPluMacroDlg& d) {
        opened = true;
        // An absent file is created empty and shows 0 in all four fields.
        EXPECT_EQ(ReadFile("default.kma"), "");
        EXPECT_EQ(d.m_nIdPosition, 0);
        EXPECT_EQ(d.m_nIdLength, 0);
        EXPECT_EQ(d.m_nEndBy, 0);
        EXPECT_EQ(d.m_nRecordLength, 0);
        d.m_nIdPosition = 10;
        d.m_nIdLength = 5;
        d.m_nEndBy = 1;
        d.m_nRecordLength = 13;
        return d.OnOK();
    };
    doc()->OnPluMacro();
    ASSERT_TRUE(opened);
    EXPECT_EQ(ReadFile("default.kma"), "?59&2,10,5,1,13\r\n$!\r\n10\r\n5\r\n1\r\n13\r\n");
    // Read back on the next opening; Cancel writes nothing.
    ui.macro = [&](CPluMacroDlg& d) {
        EXPECT_EQ(d.m_nIdPosition, 10);
        EXPECT_EQ(d.m_nIdLength, 5);
        EXPECT_EQ(d.m_nEndBy, 1);
        EXPECT_EQ(d.m_nRecordLength, 13);
        EXPECT_EQ(d.m_strFile, "default.kma");
        d.m_nIdPosition = 99;
        return false;
    };
    doc()->OnPluMacro();
    EXPECT_EQ(ReadFile("default.kma"), "?59&2,10,5,1,13\r\n$!\r\n10\r\n5\r\n1\r\n13\r\n");
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(PluLists, AMacroFileThatCannotBeOpened)
{
    velk::SettingsStore::Instance().WriteString("Keypad", "FileMacro", folder + "/no-folder/x.kma");
    ui.macro = [&](CPluMacroDlg& d) {
        // The starting values stay.
        EXPECT_EQ(d.m_nIdLength, 1);
        EXPECT_EQ(d.m_nRecordLength, 1);
        return d.OnOK();
    };
    doc()->OnPluMacro();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Error opening output file(L)");
    EXPECT_EQ(messages.shown[1].text, "Error opening output file(L)");
}

TEST_F(PluLists, IngredientsAddReplaceDeleteGiveTheFile)
{
    WriteFile("default.kin", "salt\r\nsugar\r\n");
    ui.ingredientList = [&](CPluIngredientsDlg& d) {
        EXPECT_EQ(d.m_list, (std::vector<std::string>{"salt", "sugar"}));
        d.m_strDescription = "flour";
        EXPECT_EQ(d.OnAdd(), 2);
        EXPECT_EQ(d.m_strDescription, "");
        EXPECT_EQ(ReadFile("default.kin"), "salt\r\nsugar\r\nflour\r\n");
        EXPECT_EQ(d.OnAdd(), -1);   // an empty description does nothing
        d.m_strDescription = "sea salt";
        EXPECT_TRUE(d.OnReplace(0));
        EXPECT_FALSE(d.OnReplace(-1));
        EXPECT_EQ(d.m_strDescription, "sea salt");
        EXPECT_EQ(ReadFile("default.kin"), "sea salt\r\nsugar\r\nflour\r\n");
        EXPECT_TRUE(d.OnDelete(1));
        EXPECT_FALSE(d.OnDelete(5));
        EXPECT_EQ(ReadFile("default.kin"), "sea salt\r\nflour\r\n");
    };
    doc()->OnPluIngredients();
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(PluLists, AnUnreadIngredientListIsNotRewritten)
{
    // A list that cannot be opened (here a folder in its place, which no
    // rights make readable as a file).
    ASSERT_EQ(::mkdir("default.kin", 0755), 0);
    WriteFile("default.kin/keep", "x");
    ui.ingredientList = [&](CPluIngredientsDlg& d) {
        EXPECT_TRUE(d.m_list.empty());
        d.m_strDescription = "flour";
        EXPECT_EQ(d.OnAdd(), -1);
        EXPECT_FALSE(d.OnReplace(0));
        EXPECT_FALSE(d.OnDelete(0));
    };
    doc()->OnPluIngredients();
    EXPECT_EQ(ReadFile("default.kin/keep"), "x");
    EXPECT_EQ(messages.Ids(), (std::vector<int>{47, IDS_KEYPAD_INGREDIENTS_NOT_READ}));
    EXPECT_EQ(messages.shown[0].text, "Error opening output file(N)");
}

} // namespace
