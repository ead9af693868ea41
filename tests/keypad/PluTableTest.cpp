// The PLU table and the ingredient placement dialogs, without widgets.
#include "keypad/PluTable.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "tests/keypad/KeypadTestSupport.h"

using namespace keypadtest;
using velk::test::ReadFile;
using velk::test::WriteFile;

namespace {

// Drives the PLU product dialog and its ingredient dialog by filling their fields and calling
// their handlers directly. What the handlers do is read back from the bytes of the PLU file and
// from the recorded message ids. Callbacks in ui take the place of the dialogs on screen: the one
// for ingredients returns true for OK and false for Cancel. Pad builds the fixed-width fields of
// the expected lines; its text must not be longer than the width, since the unsigned subtraction
// would wrap.
std::string Pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

class PluTable : public KeypadTest {
protected:
    // A product with every field set, as the dialog's fields hold it.
    static PluRecord Pears()
    {
        PluRecord r;
        r.name = "PEARS";
        r.price = "2.50";
        r.extraction = "3,4";
        r.font = 3;
        r.perLine = 1;
        return r;
    }
};

TEST_F(PluTable, OpeningCreatesTheFileAndListsItsLines)
{
    theApp.m_printer.Model = 1;
    CPluTableDlg dialog;
    dialog.m_strFile = "shop.KPL";
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.m_layouts.empty());
    EXPECT_TRUE(dialog.m_bRead);
    EXPECT_TRUE(velk::FileExists("shop.KPL"));

    theApp.m_printer.Model = 9;
    // One line ends in CR LF and the other in LF alone; neither ending may stay in the list
    // entries.
    WriteFile("shop.KPL", "first\r\nsecond\n");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_layouts.size(), 5u);
    EXPECT_EQ(dialog.m_list, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PluTable, AddReplaceDeleteRewriteTheFile)
{
    CPluTableDlg dialog;
    dialog.m_strFile = "shop.KPL";
    dialog.OnInitDialog();

    dialog.m_record = Pears();
    dialog.m_record.name = "";
    EXPECT_EQ(dialog.OnAdd(), IDC_PLU_NAME);
    dialog.m_record = Pears();
    dialog.m_record.extraction = "";
    EXPECT_EQ(dialog.OnAdd(), IDC_PLU_EXTRACTION);
    EXPECT_EQ(messages.Ids(), (std::vector<int>{74, 75}));
    EXPECT_EQ(messages.shown[0].text, "Product name missing");
    EXPECT_EQ(messages.shown[1].text, "Data extraction is missing.");
    EXPECT_EQ(ReadFile("shop.KPL"), "");
    messages.Clear();

    dialog.m_record = Pears();
    EXPECT_EQ(dialog.OnAdd(), 0);
    // The line is 228 characters with no separators, so a field is found by its position alone:
    // the font digit is at 132 and the two expansions are at 141 and 142.
    const std::string pears = Pad("PEARS", 80) + "00" + Pad("2.50", 6) + "0000" + "0000" + Pad("", 7) + "000000000" +
                              Pad("3,4", 20) + "3" + "   0" + "   0" + "1" + "1" + "0" + "   1" + Pad("", 80);
    EXPECT_EQ(ReadFile("shop.KPL"), pears + "\r\n");

    // Replace without a selection changes nothing.
    dialog.m_record.name = "PLUMS";
    EXPECT_FALSE(dialog.OnReplace(-1));
    EXPECT_EQ(ReadFile("shop.KPL"), pears + "\r\n");
    EXPECT_TRUE(dialog.OnReplace(0));
    // PEARS and PLUMS both have five letters, so the rest of the line, padding included, stays
    // where it was.
    const std::string plums = "PLUMS" + pears.substr(5);
    EXPECT_EQ(ReadFile("shop.KPL"), plums + "\r\n");

    // A value that does not fit is refused with a message; nothing changes.
    dialog.m_record.x = 12345;
    // The result is 0 although nothing was added: OnAdd returns a control id just for a missing
    // field, so the message and the unchanged file show the refusal.
    EXPECT_EQ(dialog.OnAdd(), 0);
    EXPECT_FALSE(dialog.OnReplace(0));
    EXPECT_EQ(messages.Ids(), (std::vector<int>{31001, 31001}));
    EXPECT_NE(messages.shown[0].text.find("\"X\""), std::string::npos);
    EXPECT_EQ(dialog.m_list.size(), 1u);
    EXPECT_EQ(ReadFile("shop.KPL"), plums + "\r\n");

    // Loading the stored entry also replaces the 12345 that the refused edit left in m_record.
    dialog.OnDblClk(0);
    EXPECT_EQ(dialog.m_record.name, "PLUMS");
    EXPECT_EQ(dialog.m_record.x, 0);
    EXPECT_TRUE(dialog.OnDelete(0));
    EXPECT_EQ(ReadFile("shop.KPL"), "");
}

TEST_F(PluTable, AnUnreadFileIsNeverRewritten)
{
    // A folder with the name of the PLU file cannot be opened as a file, which leaves m_bRead
    // false.
    ASSERT_TRUE(velk::MakeFolders(folder + "/locked.KPL"));
    CPluTableDlg dialog;
    dialog.m_strFile = "locked.KPL";
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.m_bRead);
    EXPECT_EQ(messages.shown.at(0).text, "Error opening output file(M)");
    dialog.m_record = Pears();
    dialog.m_list.push_back("x");   // even with an entry to act on
    EXPECT_EQ(dialog.OnAdd(), 0);
    EXPECT_FALSE(dialog.OnReplace(0));
    EXPECT_FALSE(dialog.OnDelete(0));
    // 47 comes from the failed opening, then 31002 once each for add, replace and delete. The
    // record is complete and entry 0 exists, so the unread file is what stops them.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{47, 31002, 31002, 31002}));
}

TEST_F(PluTable, TitleExpansionsAreStoredDoubledOnCode12)
{
    theApp.m_printer.Model = 12;
    WriteFile("shop.KIN", "Flour\r\nSugar\r\nSalt\r\n");
    CPluTableDlg dialog;
    dialog.m_strFile = "shop.KPL";
    dialog.OnInitDialog();
    dialog.m_record = Pears();
    // Ingredients are four-digit numbers run together, here 0002, 0007 and 0099. They count from
    // zero, so 0002 is Salt, the third line.
    dialog.m_record.ingredients = "000200070099";
    int runs = 0;
    ui.ingredients = [&](CPluIngredientSelDlg& d) {
        ++runs;
        EXPECT_EQ(d.m_fonts.at(6), "TITLE");
        EXPECT_EQ(d.m_available, (std::vector<std::string>{"Flour", "Sugar", "Salt"}));
        if (runs == 1) {
            // An ingredient number past the list keeps its number, no text.
            EXPECT_EQ(d.m_selected, (std::vector<std::string>{"0002-Salt", "0007-", "0099-"}));
            EXPECT_EQ(d.m_nBaseExpansion, 0);
            d.m_nFont = kPluTitleFont;
            d.m_nBaseExpansion = 2;     // "3"
            d.m_nHeightExpansion = 0;   // "1"
            d.m_nX = 10;
            // The second call removes 0099, which moved up to index 1 when 0007 went. Adding
            // Sugar, available entry 1, then gives 00020001.
            d.OnDelete(1);
            d.OnDelete(1);
            EXPECT_TRUE(d.OnAdd(1));
        } else {
            // The stored 6 is halved to 3, which is list index 2 again; without the halving each
            // opening would double the value once more.
            EXPECT_EQ(d.m_nBaseExpansion, 2);
            EXPECT_EQ(d.m_nHeightExpansion, 0);
        }
        d.OnOK();
        return true;
    };
    dialog.OnIngredients();
    EXPECT_EQ(dialog.m_record.baseExpansion, 6);
    EXPECT_EQ(dialog.m_record.heightExpansion, 2);
    EXPECT_EQ(dialog.m_record.ingredients, "00020001");
    EXPECT_EQ(dialog.m_record.x, 10);
    EXPECT_EQ(dialog.OnAdd(), 0);
    // Position 132 holds the font, 6 for TITLE; 141 and 142 hold the doubled expansions 6 and 2.
    const std::string line = ReadFile("shop.KPL");
    EXPECT_EQ(line.substr(132, 1), "6");
    EXPECT_EQ(line.substr(141, 2), "62");
    dialog.OnDblClk(0);
    dialog.OnIngredients();   // shows 3 and 1 again
    EXPECT_EQ(runs, 2);

    // Expansion 5 of TITLE doubles to 10: refused when the product is added.
    ui.ingredients = [](CPluIngredientSelDlg& d) {
        d.m_nFont = kPluTitleFont;
        d.m_nBaseExpansion = 4;
        return true;
    };
    dialog.OnIngredients();
    // Index 4 means expansion 5, and 10 has two digits for a column one character wide.
    EXPECT_EQ(dialog.m_record.baseExpansion, 10);
    messages.Clear();
    EXPECT_EQ(dialog.OnAdd(), 0);
    EXPECT_EQ(messages.Ids(), std::vector<int>{31001});
    EXPECT_EQ(dialog.m_list.size(), 1u);

    // Cancel changes nothing.
    const PluRecord before = dialog.m_record;
    ui.ingredients = [](CPluIngredientSelDlg& d) {
        d.m_nX = 99;
        return false;
    };
    dialog.OnIngredients();
    EXPECT_EQ(dialog.m_record, before);
}

TEST_F(PluTable, AtMostTwentyIngredients)
{
    std::string list;
    for (int i = 0; i < 25; ++i)
        list += "Item" + std::to_string(i) + "\r\n";
    WriteFile("shop.kin", list);
    CPluIngredientSelDlg d;
    d.m_strPluFile = "shop.kpl";
    d.OnInitDialog();
    ASSERT_EQ(d.m_available.size(), 25u);
    EXPECT_FALSE(d.OnAdd(-1));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(d.OnAdd(i % 3));   // the same one may come more than once
    EXPECT_TRUE(messages.shown.empty());
    // Entry 21 exists among the 25 available, so the limit of twenty is the sole reason for the
    // refusal.
    EXPECT_FALSE(d.OnAdd(21));
    EXPECT_EQ(messages.Ids(), std::vector<int>{76});
    EXPECT_EQ(messages.shown[0].text, "Max. 20 allowed ingredients ");
    d.OnOK();
    // Twenty entries of four digits make 80 characters; i % 3 gives 0, 1, 2 and starts again.
    EXPECT_EQ(d.m_strSelected.size(), 80u);
    EXPECT_EQ(d.m_strSelected.substr(0, 12), "000000010002");

    // The ingredient list cannot be opened: (O), both lists empty.
    ASSERT_TRUE(velk::MakeFolders(folder + "/dir.kin"));
    CPluIngredientSelDlg locked;
    locked.m_strPluFile = "dir.kpl";
    // A selection is set beforehand to show that it is not listed when the ingredient names cannot
    // be read.
    locked.m_strSelected = "0001";
    messages.Clear();
    locked.OnInitDialog();
    EXPECT_EQ(messages.shown.at(0).text, "Error opening output file(O)");
    EXPECT_TRUE(locked.m_available.empty());
    EXPECT_TRUE(locked.m_selected.empty());
}

TEST_F(PluTable, TheCommandOpensTheStoredPluFile)
{
    velk::SettingsStore::Instance().WriteString("Keypad", "FilePLU", "x.KPL");
    auto doc = NewDoc(9);
    std::string seen;
    // The callback just notes the name, so the file checked below is created by the opening of the
    // dialog.
    ui.plu = [&](CPluTableDlg& d) { seen = d.m_strFile; };
    doc->OnPluTable();
    EXPECT_EQ(seen, "x.KPL");
    EXPECT_TRUE(velk::FileExists("x.KPL"));
}

} // namespace
