// The additional fonts page of the printer setup sheet on the offscreen
// platform: the catalogue of a font index file written by hand, filling and
// emptying slots, the old-generation limit, ".vlf" files and the settings
// written on OK only.
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "setup/AddonFontSlots.h"
#include "setup/ui/PrinterSheet.h"
#include "setup/ui/SetupPages.h"
#include "tests/support/TestKit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velk;
using namespace velk::setup;
using namespace velk::test;

namespace {

// One 102-byte index record.
std::string Record(const std::string& base, const std::string& face, const std::string& text,
                   std::array<uint8_t, 6> values)
{
    // The three text fields of 32 bytes start at 0, 32 and 64, and the six values sit in bytes 96
    // to 101. The NUL fill ends each text that is shorter than its field.
    std::string r(102, '\0');
    // The base name is cut at 32 bytes, so a full one ends exactly where the face begins. Face and
    // text are not cut here and must fit their fields.
    r.replace(0, std::min<size_t>(base.size(), 32), base.substr(0, 32));
    r.replace(32, face.size(), face);
    r.replace(64, text.size(), text);
    for (size_t i = 0; i < 6; ++i)
        r[96 + i] = static_cast<char>(values[i]);
    return r;
}

// A text longer than 32 would make the unsigned subtraction wrap, and the string constructor would
// throw.
std::string Pad(const std::string& s) { return s + std::string(32 - s.size(), ' '); }

class FontsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshSettings();
        SetMessageHandler(&messages);
        folder = NewTempFolder("prog");
        ::mkdir((folder + "/FontExt").c_str(), 0755);
        // The third name fills its 32 bytes: no NUL ends it.
        WriteFile(folder + "/FontExt/Index.shi",
                  Record("ARIAL10", "Arial", "Arial 10", {7, 24, 0, 1, 0, 1}) +
                      Record("TIMES12", "Times", "Times 12", {0, 30, 1, 0, 1, 0}) +
                      Record(std::string(32, 'N'), "Mono", "Long name", {0, 10, 0, 0, 0, 0}) + "short tail");
        // One record here against three in Index.shi lets the tests tell the two catalogues apart
        // by size.
        WriteFile(folder + "/FontExt/IndexStandardSet.shi", Record("STD", "Std", "Standard", {}));
        // This has to come before the override: the temporary folder holds FontExt but no string
        // table.
        LoadString(IDS_FONT_SAMPLE);   // the string table, from the real program folder
        SetProgramFolderOverride(folder);
    }
    void TearDown() override
    {
        SetProgramFolderOverride("");
        // The handler points at a member of the fixture, so it is removed before that member is
        // destroyed.
        SetMessageHandler(nullptr);
    }
    // The values go in before the sheet is shown, because the catalogue is picked from them on
    // opening. A page reference taken from the sheet lives no longer than the returned pointer.
    std::unique_ptr<CPrinter_sheet> Open()
    {
        auto sheet = std::make_unique<CPrinter_sheet>();
        SetupValues v;
        v.model.ModelLISTA = 16;
        v.model.Model = 12;
        sheet->SetValues(v);
        sheet->show();
        sheet->SetActivePage(5);
        return sheet;
    }
    // Slots are counted from 1, fonts are catalogue rows counted from 0. An empty font list leaves
    // the slot chosen and no font selected.
    static void Choose(CPrSetupFontEstesi& page, int slot, std::initializer_list<int> fonts)
    {
        page.SlotList()->setCurrentRow(slot - 1);
        // Fonts still selected from an earlier call would otherwise be added along with the new
        // ones.
        page.CatalogueList()->clearSelection();
        for (int f : fonts)
            page.CatalogueList()->item(f)->setSelected(true);
    }

    RecordingMessageHandler messages;
    std::string folder;
};

TEST_F(FontsPage, TheCatalogueOfTheCodePage)
{
    auto sheet = Open();
    CPrSetupFontEstesi& page = sheet->FontsPage();
    // The file is 3 * 102 + 10 = 316 bytes, and the last 10 do not fill a record.
    ASSERT_EQ(page.Catalogue().size(), 3u);   // the short tail is no record
    EXPECT_EQ(page.CatalogueList()->item(0)->text(), QString::fromLatin1(Pad("Arial 10").c_str()));
    // Both names are padded to 32 columns, the first two values are right-aligned in four columns
    // each, and the other four follow as single digits: 7, 24, 0, 1, 0, 1 gives "   7", "  24" and
    // "0101".
    EXPECT_EQ(page.Catalogue()[0].Entry(), Pad("ARIAL10") + Pad("Arial") + "   7  240101");
    // The name has to stop at the end of its field and not run on into the face "Mono".
    EXPECT_EQ(page.Catalogue()[2].BaseName(), std::string(32, 'N'));
    EXPECT_EQ(page.SlotList()->count(), 112);
    EXPECT_EQ(page.SlotList()->item(0)->text(), QStringLiteral("***"));
    EXPECT_FALSE(page.Button(358)->isEnabled());

    // Preview: face, height, bold, underline.
    page.CatalogueList()->setCurrentRow(0);
    // The label follows the current catalogue row; its 24 pixels are the second value of the
    // record of "Arial 10".
    auto* preview = qobject_cast<QLabel*>(page.Control(110));
    EXPECT_EQ(preview->text(), QStringLiteral("123 Sample"));
    EXPECT_EQ(preview->font().pixelSize(), 24);
    EXPECT_TRUE(preview->font().bold());
    EXPECT_TRUE(preview->font().underline());
    EXPECT_FALSE(preview->font().italic());

    // Code page 5 reads its own file; the slots stay.
    Choose(page, 1, {0});
    page.Button(189)->click();
    QComboBox* pages = page.Combo(400);
    pages->setCurrentIndex(5);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it itself.
    emit pages->activated(5);
    ASSERT_EQ(page.Catalogue().size(), 1u);
    EXPECT_EQ(page.Catalogue()[0].BaseName(), "STD");
    // The slot holds a finished path, program folder, FontExt, base name and ".she", so it
    // outlasts the catalogue it was chosen from.
    EXPECT_EQ(page.Slots()[0].path, folder + "/FontExt/ARIAL10.she");

    // A profile's code page picks the catalogue when the sheet opens.
    CPrinter_sheet other;
    // Open() has no way to pass a code page, so this sheet is set up by hand, again with the
    // values before show().
    SetupValues v;
    v.fonts.Codepage = 5;
    other.SetValues(v);
    other.show();
    EXPECT_EQ(other.FontsPage().Catalogue().size(), 1u);
}

TEST_F(FontsPage, AddingFromSlot111DropsWhatDoesNotFit)
{
    auto sheet = Open();
    CPrSetupFontEstesi& page = sheet->FontsPage();
    // The fonts go into consecutive slots from the chosen one: row 0 to slot 111, row 1 to slot
    // 112. Row 2 would need slot 113 and is dropped without a message. Slots() counts from 0, so
    // these are entries 110 and 111.
    Choose(page, 111, {0, 1, 2});
    page.Button(189)->click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(page.Slots()[110].text, Pad("Arial 10"));
    EXPECT_EQ(page.Slots()[110].path, folder + "/FontExt/ARIAL10.she");
    EXPECT_EQ(page.Slots()[111].path, folder + "/FontExt/TIMES12.she");
    EXPECT_EQ(page.SlotList()->item(111)->text(), QString::fromLatin1(Pad("Times 12").c_str()));
    EXPECT_EQ(page.Slots()[109].text, "***");

    // The refusals.
    page.SlotList()->clearSelection();
    page.Button(189)->click();
    Choose(page, 3, {});
    page.Button(189)->click();
    // The first click had no slot selected, the second had slot 3 but no font; each gets its own
    // message.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{IDS_SELECT_DESTINATION, IDS_SELECT_ONE_FONT}));

    // "<--" empties one slot, "Empty list" all.
    page.SlotList()->setCurrentRow(110);
    page.Button(188)->click();
    EXPECT_TRUE(page.Slots()[110].Empty());
    EXPECT_FALSE(page.Slots()[111].Empty());
    page.Button(357)->click();
    EXPECT_TRUE(page.Slots()[111].Empty());
}

TEST_F(FontsPage, TheOldGenerationKeepsEightFonts)
{
    auto sheet = Open();
    CPrSetupFontEstesi& page = sheet->FontsPage();
    page.Button(364)->setChecked(true);
    Choose(page, 9, {0});
    // The answer is queued before the click, because the question is asked and answered while the
    // click is handled.
    messages.answers = {IDCANCEL};
    page.Button(189)->click();
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_MAX_8_FONTS});
    // Cancel refuses the limit and not the font: the old-generation option goes off again and slot
    // 9 is filled.
    EXPECT_FALSE(page.Button(364)->isChecked());
    EXPECT_EQ(page.OldAddonFonts, 0);
    EXPECT_FALSE(page.Slots()[8].Empty());

    messages.Clear();
    messages.answers = {IDOK};
    // Slot 9 is still filled from the first half, so turning the option on meets a font past the
    // eighth.
    page.Button(364)->click();   // on again: asks, OK frees slots 9 to 112
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_MAX_8_FONTS});
    EXPECT_TRUE(page.Button(364)->isChecked());
    EXPECT_TRUE(page.Slots()[8].Empty());
}

TEST_F(FontsPage, ConfigurationFiles)
{
    auto sheet = Open();
    CPrSetupFontEstesi& page = sheet->FontsPage();
    Choose(page, 2, {1});
    page.Button(189)->click();
    const std::string file = NewTempFolder("vlf") + "/fonts.vlf";
    // This stands in for the file dialog. The flag is ignored, so saving and loading get the same
    // file.
    page.m_pickFile = [&](bool) { return file; };
    page.Button(356)->click();
    // Each slot takes two lines, text and path, both "***" when empty. Slot 1 is empty, slot 2
    // holds the font, and the loop adds slots 3 to 112, which makes 224 lines.
    std::string expected = "***\r\n***\r\n" + Pad("Times 12") + "\r\n" + folder + "/FontExt/TIMES12.she\r\n";
    for (int i = 3; i <= 112; ++i)
        expected += "***\r\n***\r\n";
    EXPECT_EQ(ReadFile(file), expected);

    // Another computer's paths are rebased; missing pairs stay empty.
    WriteFile(file, "A\r\nC:\\Prog\\FontExt\\ABC.she\r\nB\r\n/opt/velk/FontExt/DEF.she\r\n***\r\n***\r\nD\r\nplain.she\r\n"
                    "E\r\n");
    page.Button(355)->click();
    EXPECT_EQ(page.Slots()[0].text, "A");
    // Either kind of separator is understood, and the file name ends up in the FontExt of the
    // present program folder. "plain.she" names no folder and stays as it is.
    EXPECT_EQ(page.Slots()[0].path, folder + "/FontExt/ABC.she");
    EXPECT_EQ(page.Slots()[1].path, folder + "/FontExt/DEF.she");
    EXPECT_TRUE(page.Slots()[2].Empty());
    EXPECT_EQ(page.Slots()[3].path, "plain.she");
    EXPECT_TRUE(page.Slots()[4].Empty());   // a text without its path
    EXPECT_EQ(page.SlotList()->item(0)->text(), QStringLiteral("A"));

    // Pairs past slot 112 are ignored.
    std::string many;
    for (int i = 1; i <= 120; ++i)
        many += "F" + std::to_string(i) + "\r\nx.she\r\n";
    WriteFile(file, many);
    page.Button(355)->click();
    // The 120 pairs fill the slots in order, so the last slot must hold pair 112 and nothing from
    // 113 to 120.
    EXPECT_EQ(page.Slots()[111].text, "F112");

    // A file that cannot be created is reported.
    messages.Clear();
    const std::string bad = folder + "/no-such-folder/x.vlf";
    // The folder above the file does not exist, so creating the file fails; the message has to
    // name the path.
    page.m_pickFile = [&](bool) { return bad; };
    page.Button(356)->click();
    ASSERT_EQ(messages.Ids(), std::vector<int>{IDS_CANNOT_CREATE_FILE});
    EXPECT_NE(messages.shown[0].text.find(bad), std::string::npos);
}

TEST_F(FontsPage, TheSlotsReachTheSettingsOnOkOnly)
{
    SettingsStore& s = SettingsStore::Instance();
    // A slot has two keys numbered with three digits: FontNNN holds the path and FontDialogNNN the
    // text shown. They are written before Open() because the page reads them on opening.
    s.WriteString("FontsAggiuntivi", "Font001", "/x/OLD.she");
    s.WriteString("FontsAggiuntivi", "FontDialog001", "Old");
    {
        // The inner block destroys the sheet before the settings are checked, so a write on
        // closing would be noticed too.
        auto sheet = Open();
        CPrSetupFontEstesi& page = sheet->FontsPage();
        EXPECT_EQ(page.Slots()[0].text, "Old");
        Choose(page, 2, {0});
        page.Button(189)->click();
        sheet->reject();
    }
    // The default "none" comes back when the key does not exist, which proves that the rejected
    // sheet wrote nothing for slot 2.
    EXPECT_EQ(s.GetString("FontsAggiuntivi", "Font002", "none"), "none");
    {
        auto sheet = Open();
        CPrSetupFontEstesi& page = sheet->FontsPage();
        page.SlotList()->setCurrentRow(0);
        page.Button(188)->click();
        Choose(page, 2, {0});
        page.Button(189)->click();
        sheet->OnOK();
    }
    // The emptied slot is written over its old value; the key is not removed, or "none" would come
    // back.
    EXPECT_EQ(s.GetString("FontsAggiuntivi", "Font001", "none"), "");
    EXPECT_EQ(s.GetString("FontsAggiuntivi", "FontDialog001", "none"), "");
    EXPECT_EQ(s.GetString("FontsAggiuntivi", "Font002", ""), folder + "/FontExt/ARIAL10.she");
    EXPECT_EQ(s.GetString("FontsAggiuntivi", "FontDialog002", ""), Pad("Arial 10"));
    // Slot 112 was never filled, yet its key exists: OK writes the unused slots as well.
    EXPECT_EQ(s.GetString("FontsAggiuntivi", "Font112", "none"), "");
    // Reopened, the emptied slot shows "***".
    auto sheet = Open();
    EXPECT_EQ(sheet->FontsPage().SlotList()->item(0)->text(), QStringLiteral("***"));
}

} // namespace
