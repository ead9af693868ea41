// The PLU table (template 534 "PLU - PLU Table") and the ingredient
// placement (template 536 "PLU - Ingredients selection"), as data and rules
// without widgets.
//
// A PLU file holds one product per line, each exactly 228 characters:
//   "%-80s%02i%-6s%04i%04i%-7s%1i%1i%1i%1i%1i%1i%1i%1i%1i%-20s%1i%4i%4i%1i%1i%1i%4i%-80s"
// name, layout, price, expiring days, seasoning days, static data of code,
// code composition, print barcode, barcode content, packing date, product,
// weight and price from scale, print total, 0, 0, data extraction setup,
// ingredient font, X, Y, base and height expansion, orientation,
// ingredients per line, the selected ingredients (four digits each).
#pragma once

#include <string>
#include <vector>

constexpr size_t kPluRecordLength = 228;

struct PluRecord {
    std::string name;            // at most 40 characters
    int layout = 0;              // 0 "A", 1 "B" ...
    std::string price;           // at most 6 characters
    int expiringDays = 0;        // -999..9999
    int seasoningDays = 0;       // -999..9999
    std::string staticData;      // at most 7 characters
    int codeComposition = 0;     // 0 "5 + 6" .. 3 "6 + 7"
    int printBarcode = 0;
    int barcodeContent = 0;      // 0 "Price", 1 "Weight"
    int packingDate = 0;
    int product = 0;             // 0 fixed, 1 variable weight
    int weightFromScale = 0;
    int printTotal = 0;
    std::string extraction;      // at most 20 characters
    int font = 3;
    int x = 0, y = 0;            // -999..9999
    int baseExpansion = 1;       // stored expansions (doubled for TITLE on some models)
    int heightExpansion = 1;
    int orientation = 0;         // 0..3
    int perLine = 1;             // -999..9999
    std::string ingredients;     // four-digit numbers, at most 20

    friend bool operator==(const PluRecord&, const PluRecord&) = default;
};

// The record's line. False (and the line left empty) when a value does not
// fit its place, with the name of the field in `field`.
bool FormatPluRecord(const PluRecord& record, std::string& line, std::string* field = nullptr);
// A line read back by position; a short line gives what it holds.
PluRecord ParsePluRecord(const std::string& line);

// The label layouts a model offers: "A".."E" on codes 3, 4, 8 and 9, "A".."Z"
// on 5 to 7 and 10 to 31, none on other codes.
std::vector<std::string> PluLayoutItems(int modelCode);
// The ingredient fonts of a model.
std::vector<std::string> PluFontItems(int modelCode);
// Models whose font index 6 is "TITLE", whose expansions are stored doubled.
bool PluDoublesTitleExpansion(int modelCode);
constexpr int kPluTitleFont = 6;

// Controls of dialog 534.
enum PluTableControl : int {
    IDC_PLU_NAME = 208, IDC_PLU_LAYOUT = 134, IDC_PLU_PRICE = 204, IDC_PLU_EXPIRING = 205,
    IDC_PLU_SEASONING = 206, IDC_PLU_STATIC = 207, IDC_PLU_COMPOSITION = 220, IDC_PLU_PRINT_BARCODE = 219,
    IDC_PLU_CONTENT = 225, IDC_PLU_PACKING = 222, IDC_PLU_PRODUCT = 221, IDC_PLU_SCALE = 223,
    IDC_PLU_TOTAL = 224, IDC_PLU_EXTRACTION = 210, IDC_PLU_LIST = 216, IDC_PLU_FILE = 203,
    IDC_PLU_ADD = 189, IDC_PLU_DELETE = 188, IDC_PLU_REPLACE = 190, IDC_PLU_INGREDIENTS = 217,
};

class CPluTableDlg {
public:
    std::string m_strFile;                 // edit 203
    PluRecord m_record;                    // the fields
    std::vector<std::string> m_layouts;    // combo 134
    std::vector<std::string> m_list;       // list 216
    bool m_bRead = false;                  // the file could be read

    // Layouts for the active model, then the list from the file (created
    // when absent; string 47 "(M)" when it cannot be opened).
    void OnInitDialog();
    // Double click on an entry: the fields from it.
    void OnDblClk(int entry);
    // Add (189): 0, or the control that gets the focus after a refusal.
    int OnAdd();
    // Replace (190) of the selected entry (-1: none); true when replaced.
    bool OnReplace(int selected);
    // Delete (188) of the selected entry; true when deleted.
    bool OnDelete(int selected);
    // The file rewritten from the list.
    bool SaveFile();
    // "Ingredients ..." (217): the placement dialog on the fields.
    void OnIngredients();

private:
    bool RefuseUnread() const;
    bool LineOfFields(std::string& line) const;
};

// Controls of dialog 536.
enum PluIngredientControl : int {
    IDC_ING_BASE = 110, IDC_ING_HEIGHT = 111, IDC_ING_ORIENT0 = 120, IDC_ING_FONT = 109, IDC_ING_X = 119,
    IDC_ING_Y = 117, IDC_ING_PER_LINE = 101, IDC_ING_AVAILABLE = 217, IDC_ING_SELECTED = 218, IDC_ING_ADD = 192,
    IDC_ING_DELETE = 191,
};

class CPluIngredientSelDlg {
public:
    static constexpr int kMaxSelected = 20;
    int m_nBaseExpansion = 0;      // combo 110 index ("1".."9")
    int m_nHeightExpansion = 0;    // combo 111 index
    int m_nOrientation = 0;        // radios 120..123
    int m_nFont = 3;               // combo 109
    int m_nX = 0;                  // edit 119
    int m_nY = 0;                  // edit 117
    int m_nPerLine = 1;            // edit 101
    std::string m_strPluFile;
    std::string m_strSelected;     // the four-digit numbers
    std::vector<std::string> m_fonts;       // combo 109 items
    std::vector<std::string> m_available;   // list 217
    std::vector<std::string> m_selected;    // list 218

    // Fonts for the model, the ingredient list beside the PLU file (string
    // 47 "(O)" when it cannot be opened), the entries of the selection.
    void OnInitDialog();
    // "Add ->" with the selected available entry (-1: none); false after
    // string 76 or with nothing selected.
    bool OnAdd(int available);
    void OnDelete(int selected);
    // OK: the selection becomes the numbers.
    void OnOK();
};
