// "Text" (template 107): the properties dialog of a printer-font text. The
// user chooses the data kind (the kind dialogs of TextKindDialogs.h give
// its settings), the font from the list of the active printer model, the
// magnifications, orientation, position in millimetres, the inverse and
// not-printable flags and the name; the preview shows "123 Sample" in the
// font's screen face. The values and checks are in label/TextDialogRules.h;
// CText::EditProperties runs the dialog through the registered type 32773.
#pragma once

#include "label/TextDialogRules.h"
#include "label/ui/ExchangeDialog.h"

#include <QFont>

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CTextDlg : public CExchangeDialog {
    Q_OBJECT
public:
    explicit CTextDlg(QWidget* parent = nullptr);
    ~CTextDlg() override;

    // Every value exchanged with the controls and the copies of the kind
    // settings; filled before the dialog runs.
    TextDialogValues m_values;
    // The description shown in the preview (string 27).
    std::string m_strDescription;

    // The kind dialogs: each copies the settings in, runs the dialog and on
    // OK copies them back and returns the text to show ("" on Cancel);
    // EditEuroConversion returns the direction (unchanged on Cancel).
    virtual std::string EditCounter();
    virtual std::string EditSwCounter();
    virtual std::string EditPcClock();
    virtual std::string EditPrinterClock();
    virtual std::string EditExpiringDate();
    virtual int EditEuroConversion();
    virtual std::string EditSpecialField();
    virtual std::string EditVariableField();
    // The dialog's preview tables for the active model.
    virtual std::string GetPreviewFaceName(int font);
    virtual int GetFontCellHeight(int font);
    virtual void UpdatePreviewFont();

    void OnKindChange();
    void OnSetting();
    void OnFontChange();

    // The preview's font (a missing face falls back to DejaVu Sans Mono at
    // the cell height), and the Windows character set of the data field.
    const QFont& PreviewFont() const { return m_previewFont; }
    int DataCharSet() const { return m_nDataCharSet; }

protected:
    void OnInitDialog() override;
    bool Validate() override;

private:
    void ShowData();
    QComboBox* m_kind;
    QComboBox* m_font;
    QLineEdit* m_data;
    QLabel* m_preview;
    QFont m_previewFont;
    int m_nDataCharSet = 0;    // ANSI
    QString m_shownData;       // what the data field showed for m_values.data
};

// Registers the dialog for texts (type 32773), so that CText::EditProperties
// runs it. The program calls it once at start.
void RegisterTextPropertyDialog();
