/*
 * Keeps the PLU table as fixed-width text lines and converts them to and from the fields of the
 * dialog. CPluTableDlg loads the lines, parses one into m_record on a double click, and formats
 * m_record again on Add or Replace, after which the whole file is rewritten. The ingredient
 * selection works on a copy of some of these fields, which go back into m_record after OK.
 * FormatPluRecord and ParsePluRecord share one column layout, so a change of width in one needs
 * the same change in the other.
 */
#include "keypad/PluTable.h"

#include "app/VelkApp.h"
#include "keypad/KeypadDialogs.h"
#include "keypad/KeypadFiles.h"
#include "keypad/KeypadUi.h"
#include "label/VelkDoc.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdlib>

using namespace keypad;

namespace {

// The characters of the line at [pos, pos + width), as far as the line goes.
std::string Slice(const std::string& line, size_t pos, size_t width)
{
    // substr throws when pos lies beyond the end, so a line that is too short gives an empty
    // field.
    return pos < line.size() ? line.substr(pos, width) : std::string();
}

// Fields are padded with spaces, so the first space ends the value: "125   " gives "125". Without
// a space find returns npos and the whole text is kept.
std::string UpToSpace(const std::string& text) { return text.substr(0, text.find(' ')); }

int Number(const std::string& line, size_t pos, size_t width)
{
    // atoi skips the leading spaces of a padded number and gives 0 for an empty field.
    return std::atoi(Slice(line, pos, width).c_str());
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

void ShowMisfit(const std::string& caption)
{
    std::string text = velk::LoadString(IDS_KEYPAD_PLU_DOES_NOT_FIT);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, caption);
    velk::MessageBoxText(text, velk::MB_OK | velk::MB_ICONWARNING, IDS_KEYPAD_PLU_DOES_NOT_FIT);
}

// The ingredient expansion as dialog 536 shows it (index 0 = "1").
int ShownExpansion(int stored, bool doubled)
{
    // A doubled 6 is shown as index 2, that is "3"; undoubled it would be index 5. The clamp keeps
    // a stored 0, which gives -1, inside the list.
    const int index = doubled ? stored / 2 - 1 : stored - 1;
    return std::clamp(index, 0, 8);
}

} // namespace

bool FormatPluRecord(const PluRecord& r, std::string& line, std::string* field)
{
    line.clear();
    // The line stays empty on a refusal, and the caption of the first field that does not fit is
    // handed back if the caller asked for it.
    auto refuse = [&](const char* caption) {
        if (field)
            *field = caption;
        return false;
    };
    // Lengths are checked on the texts after OneLine, the same texts that are written, since a
    // line break inside a field would split the record.
    const std::string name = OneLine(r.name), price = OneLine(r.price), staticData = OneLine(r.staticData),
                      extraction = OneLine(r.extraction), ingredients = OneLine(r.ingredients);
    if (name.size() > 40)
        return refuse("Product name:");
    // The limits come from the column width, sign included: two characters hold -9 to 99, four
    // hold -999 to 9999. A printf width is only a minimum, so a longer value would shift the
    // columns behind it.
    if (!InRange(r.layout, -9, 99))
        return refuse("Label layout:");
    if (price.size() > 6)
        return refuse("Price:");
    if (!InRange(r.expiringDays, -999, 9999))
        return refuse("Expiring days:");
    if (!InRange(r.seasoningDays, -999, 9999))
        return refuse("Seasoning days:");
    if (staticData.size() > 7)
        return refuse("Static data of code:");
    for (int digit : {r.codeComposition, r.printBarcode, r.barcodeContent, r.packingDate, r.product,
                      r.weightFromScale, r.printTotal})
        if (!InRange(digit, 0, 9))
            return refuse("Code composition:");
    if (extraction.size() > 20)
        return refuse("Data extraction setup:");
    if (!InRange(r.font, 0, 9))
        return refuse("Font");
    if (!InRange(r.x, -999, 9999))
        return refuse("X");
    if (!InRange(r.y, -999, 9999))
        return refuse("Y");
    if (!InRange(r.baseExpansion, 0, 9))
        return refuse("Base expansion");
    if (!InRange(r.heightExpansion, 0, 9))
        return refuse("Height expansion");
    if (!InRange(r.orientation, 0, 9))
        return refuse("Orientation");
    if (!InRange(r.perLine, -999, 9999))
        return refuse("Ingredients per line:");
    if (ingredients.size() > 80)
        return refuse("Selected ingredients:");
    // The columns add up to 228 characters, with the name padded to 80 although 40 are allowed.
    // The two constant zeros fill columns 110 and 111, which ParsePluRecord passes over.
    line = velk::FormatC("%-80s%02i%-6s%04i%04i%-7s%1i%1i%1i%1i%1i%1i%1i%1i%1i%-20s%1i%4i%4i%1i%1i%1i%4i%-80s",
                         name.c_str(), r.layout, price.c_str(), r.expiringDays, r.seasoningDays, staticData.c_str(),
                         r.codeComposition, r.printBarcode, r.barcodeContent, r.packingDate, r.product,
                         r.weightFromScale, r.printTotal, 0, 0, extraction.c_str(), r.font, r.x, r.y,
                         r.baseExpansion, r.heightExpansion, r.orientation, r.perLine, ingredients.c_str());
    return true;
}

PluRecord ParsePluRecord(const std::string& line)
{
    PluRecord r;
    r.name = Slice(line, 0, 40);
    // The name may contain spaces, so just the padding is cut off. For a blank name
    // find_last_not_of gives npos, and npos + 1 is 0, which erases everything.
    r.name.erase(r.name.find_last_not_of(' ') + 1);
    r.layout = Number(line, 80, 2);
    r.price = UpToSpace(Slice(line, 82, 6));
    r.expiringDays = Number(line, 88, 4);
    r.seasoningDays = Number(line, 92, 4);
    r.staticData = UpToSpace(Slice(line, 96, 7));
    // The order must be that of the format string, as the index gives the column: packingDate is
    // entry 3 and is read from column 106.
    int* digits[] = {&r.codeComposition, &r.printBarcode, &r.barcodeContent, &r.packingDate,
                     &r.product,         &r.weightFromScale, &r.printTotal};
    for (size_t i = 0; i < 7; ++i)
        *digits[i] = Number(line, 103 + i, 1);
    r.extraction = UpToSpace(Slice(line, 112, 20));
    r.font = Number(line, 132, 1);
    r.x = Number(line, 133, 4);
    r.y = Number(line, 137, 4);
    r.baseExpansion = Number(line, 141, 1);
    r.heightExpansion = Number(line, 142, 1);
    r.orientation = Number(line, 143, 1);
    r.perLine = Number(line, 144, 4);
    r.ingredients = UpToSpace(Slice(line, 148, 80));
    return r;
}

std::vector<std::string> PluLayoutItems(int model)
{
    // Layouts are single letters: 5 gives A to E, 26 gives A to Z. A model outside both groups has
    // none.
    int count = 0;
    if (model == 3 || model == 4 || model == 8 || model == 9)
        count = 5;
    else if ((model >= 5 && model <= 7) || (model >= 10 && model <= 31))
        count = 26;
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.emplace_back(1, static_cast<char>('A' + i));
    return items;
}

bool PluDoublesTitleExpansion(int m)
{
    // Models 19 and 21 are left out; PluFontItems gives them ARIAL where the models named here
    // have TITLE.
    return (m >= 5 && m <= 7) || (m >= 10 && m <= 18) || m == 20 || (m >= 22 && m <= 31);
}

std::vector<std::string> PluFontItems(int m)
{
    // These four are common to all models, and a model that no branch names gets no others. The
    // longest lists have 11 entries.
    std::vector<std::string> items = {"STANDARD", "MICRO", "BIG", "DRAFT"};
    std::vector<std::string> more;
    if (m == 1 || m == 3)
        more = {"SWITZ", "NEWCENT", "ARIAL", "COMPACT"};
    else if (m == 2 || m == 4 || m == 8 || m == 9)
        more = {"MOTOR", "NEWCENT", "ARIAL", "COMPACT"};
    else if (m == 19 || m == 21)
        more = {"MOTOR", "NEWCENT", "ARIAL", "COMPACT", "CENTURY", "ARIAL R", "BOOKMAN"};
    else if (PluDoublesTitleExpansion(m))
        more = {"MOTOR", "NEWCENT", "TITLE", "COMPACT", "CENTURY", "ARIAL R", "BOOKMAN"};
    items.insert(items.end(), more.begin(), more.end());
    return items;
}

// ---------------------------------------------------------------- 534

void CPluTableDlg::OnInitDialog()
{
    // Filled before the file is opened, so the layouts are there even when the table cannot be
    // read.
    m_layouts = PluLayoutItems(theApp.m_printer.Model);
    m_list.clear();
    bool existed = false;
    std::string bytes;
    m_bRead = OpenOrCreate(m_strFile, existed) && ReadWholeFile(m_strFile, bytes);
    if (!m_bRead) {
        ShowKeypadOpenError('M');
        return;
    }
    m_list = SplitLines(bytes);
}

void CPluTableDlg::OnDblClk(int entry)
{
    // The whole record is replaced, including fields typed but not yet stored; an entry outside
    // the list changes nothing.
    if (entry >= 0 && entry < static_cast<int>(m_list.size()))
        m_record = ParsePluRecord(m_list[static_cast<size_t>(entry)]);
}

bool CPluTableDlg::RefuseUnread() const
{
    // Saving writes all of m_list, so after a failed read it would replace the table on disk with
    // the few lines added since.
    if (m_bRead)
        return false;
    velk::MessageBoxId(IDS_KEYPAD_PLU_NOT_READ, velk::MB_OK | velk::MB_ICONWARNING);
    return true;
}

bool CPluTableDlg::LineOfFields(std::string& line) const
{
    std::string field;
    if (FormatPluRecord(m_record, line, &field))
        return true;
    ShowMisfit(field);
    return false;
}

int CPluTableDlg::OnAdd()
{
    // An empty required field returns its control; 0 stands both for an added record and for one
    // refused further down.
    if (m_record.name.empty()) {
        velk::MessageBoxId(IDS_KEYPAD_PRODUCT_NAME_MISSING, velk::MB_OK);
        return IDC_PLU_NAME;
    }
    if (m_record.extraction.empty()) {
        velk::MessageBoxId(IDS_KEYPAD_EXTRACTION_MISSING, velk::MB_OK);
        return IDC_PLU_EXTRACTION;
    }
    std::string line;
    // The unread table is tested first, so the user gets one message and not also one about a
    // field.
    if (RefuseUnread() || !LineOfFields(line))
        return 0;
    m_list.push_back(line);
    SaveFile();
    return 0;
}

bool CPluTableDlg::OnReplace(int selected)
{
    if (m_record.name.empty() || selected < 0 || selected >= static_cast<int>(m_list.size()))
        return false;
    std::string line;
    if (RefuseUnread() || !LineOfFields(line))
        return false;
    m_list[static_cast<size_t>(selected)] = line;
    SaveFile();
    return true;
}

bool CPluTableDlg::OnDelete(int selected)
{
    if (selected < 0 || selected >= static_cast<int>(m_list.size()) || RefuseUnread())
        return false;
    m_list.erase(m_list.begin() + selected);
    SaveFile();
    return true;
}

bool CPluTableDlg::SaveFile()
{
    if (WriteWholeFile(m_strFile, JoinLines(m_list)))
        return true;
    ShowKeypadOpenError('M');
    return false;
}

void CPluTableDlg::OnIngredients()
{
    const bool doublingModel = PluDoublesTitleExpansion(theApp.m_printer.Model);
    // Doubling needs both a model that does it and the title font; with another font the stored
    // expansion is the shown one.
    const bool doubled = doublingModel && m_record.font == kPluTitleFont;
    CPluIngredientSelDlg dialog;
    dialog.m_nFont = m_record.font;
    dialog.m_nX = m_record.x;
    dialog.m_nY = m_record.y;
    dialog.m_nPerLine = m_record.perLine;
    dialog.m_nOrientation = m_record.orientation;
    dialog.m_nBaseExpansion = ShownExpansion(m_record.baseExpansion, doubled);
    dialog.m_nHeightExpansion = ShownExpansion(m_record.heightExpansion, doubled);
    dialog.m_strPluFile = m_strFile;
    dialog.m_strSelected = m_record.ingredients;
    // Must follow the assignments above, because it finds the ingredient file by m_strPluFile and
    // splits m_strSelected into entries.
    dialog.OnInitDialog();
    // Up to here m_record is unchanged, so a cancelled dialog leaves it as it was.
    if (!GetKeypadUi().RunIngredientSelection(dialog))
        return;
    m_record.x = dialog.m_nX;
    m_record.y = dialog.m_nY;
    m_record.perLine = dialog.m_nPerLine;
    m_record.orientation = dialog.m_nOrientation;
    m_record.font = dialog.m_nFont;
    m_record.ingredients = dialog.m_strSelected;
    m_record.baseExpansion = dialog.m_nBaseExpansion + 1;
    m_record.heightExpansion = dialog.m_nHeightExpansion + 1;
    // The font is asked again because the dialog may have changed it: a stored 4 with the title
    // font is shown as index 1 and goes back as 4, but as 2 with another font.
    if (doublingModel && m_record.font == kPluTitleFont) {
        m_record.baseExpansion *= 2;
        m_record.heightExpansion *= 2;
    }
}

// ---------------------------------------------------------------- 536

void CPluIngredientSelDlg::OnInitDialog()
{
    m_fonts = PluFontItems(theApp.m_printer.Model);
    m_available.clear();
    m_selected.clear();
    const std::string file = IngredientFileForPlu(m_strPluFile);
    bool existed = false;
    std::string bytes;
    if (!OpenOrCreate(file, existed) || !ReadWholeFile(file, bytes)) {
        ShowKeypadOpenError('O');
        return;
    }
    m_available = SplitLines(bytes);
    // Four characters make one number: "00030012" gives entries for ingredients 3 and 12. A number
    // that is not in the file keeps its place with an empty description, so OnOK writes it back.
    for (size_t i = 0; i < m_strSelected.size(); i += 4) {
        const int n = std::atoi(m_strSelected.substr(i, 4).c_str());
        const bool known = n >= 0 && n < static_cast<int>(m_available.size());
        m_selected.push_back(velk::FormatC("%04i-", n) + (known ? m_available[static_cast<size_t>(n)] : ""));
    }
}

bool CPluIngredientSelDlg::OnAdd(int available)
{
    // The ingredient field of the record has 80 characters, room for 20 numbers of four digits.
    if (static_cast<int>(m_selected.size()) >= kMaxSelected) {
        velk::MessageBoxId(IDS_KEYPAD_MAX_20_INGREDIENTS, velk::MB_OK);
        return false;
    }
    if (available < 0 || available >= static_cast<int>(m_available.size()))
        return false;
    // Number 10000 would become "10000-", of which OnOK would take "1000", another ingredient.
    if (available > 9999) {
        ShowMisfit("Available ingredients:");
        return false;
    }
    m_selected.push_back(velk::FormatC("%04i-", available) + m_available[static_cast<size_t>(available)]);
    return true;
}

void CPluIngredientSelDlg::OnDelete(int selected)
{
    if (selected >= 0 && selected < static_cast<int>(m_selected.size()))
        m_selected.erase(m_selected.begin() + selected);
}

void CPluIngredientSelDlg::OnOK()
{
    m_strSelected.clear();
    // Relies on the four digits that OnInitDialog and OnAdd put in front: "0003-" and a
    // description gives "0003".
    for (const std::string& entry : m_selected)
        m_strSelected += entry.substr(0, 4);
}

void CVelkDoc::OnPluTable()
{
    CPluTableDlg dialog;
    // The path has to be set before OnInitDialog, which reads the table from it.
    dialog.m_strFile = ReadKeypadFile(kKeyFilePLU, kDefaultPluFile);
    dialog.OnInitDialog();
    GetKeypadUi().RunPluTable(dialog);
}
