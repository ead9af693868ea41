// The six pages of the printer setup sheet. Each page holds its values (the
// value structure it derives from) and moves them into its controls
// (ShowValues) and back (TakeValues, which checks them and refuses with a
// message, leaving the focus on the control). The controls carry their
// dialog ids; Control(id) finds them, and their object names are "c<id>".
#pragma once

#include "setup/AddonFontSlots.h"
#include "setup/PrinterProfiles.h"
#include "setup/SetupActions.h"
#include "setup/SetupRules.h"
#include "setup/SetupValues.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class CPrinter_sheet;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velk {
class CLedButton;
}

// The printer (or networked computers) picture of the tree and the tabs,
// 32 x 32 on the ground colour.
QPixmap SetupPicture(bool network, const QColor& ground);

class CSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit CSetupPage(CPrinter_sheet* sheet);

    QWidget* Control(int id) const;
    QLineEdit* Edit(int id) const;
    QComboBox* Combo(int id) const;
    QAbstractButton* Button(int id) const;

    // Values into the controls.
    virtual void ShowValues() = 0;
    // Controls into the values; false (message shown) at a refused value.
    virtual bool TakeValues() = 0;
    // The page's control enabling for the sheet's model code.
    virtual void UpdateControls() = 0;

protected:
    // The model code of the Model page.
    int ModelCode() const;
    CPrinter_sheet* Sheet() const { return m_sheet; }

    QLineEdit* AddEdit(int id);
    QComboBox* AddCombo(int id, const QStringList& items);
    QAbstractButton* AddCheck(int id, const QString& text);
    QAbstractButton* AddRadio(int id, const QString& text);
    QAbstractButton* AddButton(int id, const QString& text);
    void Register(int id, QWidget* widget);
    void Enable(int id, bool enabled);
    void SetCheck(int id, int value);
    int GetCheck(int id) const;
    void SetIndex(int id, int index);
    int GetIndex(int id) const;
    void SetText(int id, const std::string& text);
    std::string GetText(int id) const;
    // Refuses with the message and puts the focus on the control.
    bool Refuse(int id, const velk::setup::Refusal& refusal);

private:
    CPrinter_sheet* m_sheet;
    std::map<int, QWidget*> m_controls;
};

// Tab 0, "Printer model" (dialog 545).
class CPrSetupModel : public CSetupPage, public ModelPageValues {
    Q_OBJECT
public:
    explicit CPrSetupModel(CPrinter_sheet* sheet);

    void ShowValues() override;
    bool TakeValues() override;
    void UpdateControls() override;

    // The tree of configured printers (control 324) and what it mirrors.
    QTreeWidget* Tree() const { return m_tree; }
    const velk::setup::ProfileTree& Profiles() const { return m_profiles; }
    void FillPrinterTree();

    // Selection change of the model list.
    void OnModelChange();
    // The profile actions of buttons 325, 329, 326, the end of a label edit
    // and a click on an item.
    void OnAddPrinter();
    void OnUpdatePrinter();
    void OnRemovePrinter();
    void OnTreeLabelEdited(QTreeWidgetItem* item);
    void OnTreeItemClicked(QTreeWidgetItem* item);

    // Takes the values and returns the print-head width and maximum label
    // length of the model (both 0 when a value is refused).
    std::pair<int, int> GetHeadLimits();

    // The maintenance actions 1 to 7 of the Model and Printer status pages.
    void RunPrinterAction(int action);

private:
    void ShowTree();

    QTreeWidget* m_tree = nullptr;
    velk::setup::ProfileTree m_profiles;
    bool m_showingTree = false;
};

// Tab 1, "Communication port" (dialog 547).
class CPrSetupCom : public CSetupPage, public ComPageValues {
    Q_OBJECT
public:
    explicit CPrSetupCom(CPrinter_sheet* sheet);

    void ShowValues() override;
    bool TakeValues() override;
    void UpdateControls() override;

    void OnTcpIpTest();
    void OnSetComPort();
    // Lamp 297 on in the colour (red, green, blue, yellow or grey become its
    // on colour, with grey as the off colour).
    void SetTestLamp(uint32_t colour);
    velk::CLedButton* Lamp() const { return m_lamp; }

    // What "Set COM port" asks of the page (test seam; none: the printer
    // serial port dialog and the wait cursor).
    velk::setup::SerialSetupUi* m_pSerialUi = nullptr;

private:
    velk::CLedButton* m_lamp = nullptr;
};

// Tab 2, "External signals" (dialog 549).
class CPrSetupSegnali : public CSetupPage, public SignalsPageValues {
    Q_OBJECT
public:
    explicit CPrSetupSegnali(CPrinter_sheet* sheet);

    void ShowValues() override;
    bool TakeValues() override;
    void UpdateControls() override;
};

// Tab 3, "Basic settings configuration" (dialog 11111).
class CPrSetupConfigbase : public CSetupPage, public ConfigPageValues {
    Q_OBJECT
public:
    explicit CPrSetupConfigbase(CPrinter_sheet* sheet);

    void ShowValues() override;
    bool TakeValues() override;
    void UpdateControls() override;

private:
    QPlainTextEdit* m_begin = nullptr;   // 102
    QPlainTextEdit* m_end = nullptr;     // 103
};

// Tab 4, "Printer status" (dialog 546): no values; fields for the status.
class CPrSetupStatus : public CSetupPage {
    Q_OBJECT
public:
    explicit CPrSetupStatus(CPrinter_sheet* sheet);

    void ShowValues() override {}
    bool TakeValues() override { return true; }
    void UpdateControls() override;
};

// Tab 5, "Additional fonts selection" (dialog 550): the 112 slots of
// additional printer fonts, filled from the catalogue of the code page, and
// the two values "OldAddonFonts" and "Codepage".
class CPrSetupFontEstesi : public CSetupPage, public FontsPageValues {
    Q_OBJECT
public:
    explicit CPrSetupFontEstesi(CPrinter_sheet* sheet);

    void ShowValues() override;
    bool TakeValues() override;
    void UpdateControls() override;

    // The sheet's OK: the slots into "FontsAggiuntivi".
    void OnOK();
    void ReadFontIndex();
    void OnAddFont();
    void OnRemoveFont();
    void OnPreview();
    void OnLoadSettings();
    void OnSaveSettings();
    void OnEmptyList();
    void OnOldFontsLimit();

    const velk::setup::FontSlots& Slots() const { return m_slots; }
    const std::vector<velk::setup::CatalogueEntry>& Catalogue() const { return m_catalogue; }
    QListWidget* SlotList() const { return m_slotList; }
    QListWidget* CatalogueList() const { return m_catalogueList; }

    // Asks for a ".vlf" file to load (save false) or save; empty for Cancel
    // (test seam; none: the file dialogs, starting in "DirConfig").
    std::function<std::string(bool save)> m_pickFile;

private:
    void ShowSlots();
    std::string PickFile(bool save);

    velk::setup::FontSlots m_slots;
    std::vector<velk::setup::CatalogueEntry> m_catalogue;
    QListWidget* m_slotList = nullptr;        // 340
    QListWidget* m_catalogueList = nullptr;   // 343
    int m_catalogueCodepage = -1;             // the code page the catalogue was read for
};
