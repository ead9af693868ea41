// The keypad dialogs on Qt Widgets and the Qt side of the keypad interface
// (keypad/KeypadUi.h). Each dialog shows and changes the data object it is
// given; its controls carry their control numbers as object names.
//   525 CKeypadSetupDialog        524 CKeypadListDialog
//   533 CKeypadLabelNameDialog    527 CKeypadLogoDialog
//   523 CKeypadDescriptionDialog  534 CPluTableDialog
//   536 CPluIngredientSelDialog   535 CPluMacroDialog
//   537 CPluIngredientsDialog
#pragma once

#include "keypad/KeypadDialogs.h"
#include "keypad/KeypadSetup.h"
#include "keypad/KeypadUi.h"
#include "keypad/PluLists.h"
#include "keypad/PluTable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

class CKeypadSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit CKeypadSetupDialog(CKeypadSetupDlg& data, QWidget* parent = nullptr);
    void accept() override;
private:
    void OnBrowse();
    CKeypadSetupDlg& m_data;
    QRadioButton* m_lx1;
    QRadioButton* m_lx2;
    QLineEdit* m_file;
    QComboBox* m_port;
    QComboBox* m_speed;
    QComboBox* m_parity;
};

class CKeypadListDialog : public QDialog {
    Q_OBJECT
public:
    explicit CKeypadListDialog(CKeypadListDlg& data, QWidget* parent = nullptr);
private:
    void OnDelete();
    void ShowNames();
    CKeypadListDlg& m_data;
    QListWidget* m_names;
};

class CKeypadLabelNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit CKeypadLabelNameDialog(CKeypadLabelNameDlg& data, QWidget* parent = nullptr);
    void accept() override;
private:
    CKeypadLabelNameDlg& m_data;
    QLineEdit* m_name;
    QCheckBox* m_memory;
};

// done() with the button: 1 "Variable", 2 "Fixed", 3 "Fixed in memory".
class CKeypadLogoDialog : public QDialog {
    Q_OBJECT
public:
    explicit CKeypadLogoDialog(CKeypadLogoDlg& data, QWidget* parent = nullptr);
    void done(int button) override;
private:
    CKeypadLogoDlg& m_data;
    QLineEdit* m_name;
};

class CKeypadDescriptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CKeypadDescriptionDialog(CKeypadDescriptionDlg& data, QWidget* parent = nullptr);
    void accept() override;
private:
    void OnType(int index);
    void ShowStates();
    CKeypadDescriptionDlg& m_data;
    QLineEdit* m_description;
    QLabel* m_defaultCaption;
    QLineEdit* m_default;
    QLineEdit* m_tracks;
    QComboBox* m_type;
};

class CPluTableDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPluTableDialog(CPluTableDlg& data, QWidget* parent = nullptr);
    // The fields into the record; false after the framework's message.
    bool TakeFields();
    void ShowFields();
private:
    void ShowList(int select);
    int Selected() const;
    CPluTableDlg& m_data;
    QLineEdit* m_name;
    QComboBox* m_layout;
    QLineEdit* m_price;
    QLineEdit* m_expiring;
    QLineEdit* m_seasoning;
    QLineEdit* m_static;
    QComboBox* m_composition;
    QCheckBox* m_printBarcode;
    QComboBox* m_content;
    QCheckBox* m_packing;
    QComboBox* m_product;
    QCheckBox* m_scale;
    QCheckBox* m_total;
    QLineEdit* m_extraction;
    QListWidget* m_list;
};

class CPluIngredientSelDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPluIngredientSelDialog(CPluIngredientSelDlg& data, QWidget* parent = nullptr);
    void accept() override;
private:
    void ShowSelected(int select);
    CPluIngredientSelDlg& m_data;
    QComboBox* m_base;
    QComboBox* m_height;
    QRadioButton* m_orientation[4];
    QComboBox* m_font;
    QLineEdit* m_x;
    QLineEdit* m_y;
    QLineEdit* m_perLine;
    QListWidget* m_available;
    QListWidget* m_selected;
};

class CPluMacroDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPluMacroDialog(CPluMacroDlg& data, QWidget* parent = nullptr);
    // Reads the fields (the framework's message and the dialog stays when
    // one does not read), then the file is written and the dialog closes.
    void accept() override;
private:
    CPluMacroDlg& m_data;
    QLineEdit* m_position;
    QLineEdit* m_length;
    QComboBox* m_endBy;
    QLineEdit* m_record;
};

class CPluIngredientsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPluIngredientsDialog(CPluIngredientsDlg& data, QWidget* parent = nullptr);
private:
    void ShowList(int select);
    int Selected() const;
    CPluIngredientsDlg& m_data;
    QLineEdit* m_description;
    QListWidget* m_list;
};

class QtKeypadUi : public KeypadUi {
public:
    explicit QtKeypadUi(QWidget* mainWindow = nullptr) : m_main(mainWindow) {}
    void SetMainWindow(QWidget* mainWindow) { m_main = mainWindow; }
    bool RunSetup(CKeypadSetupDlg& dialog) override;
    void RunList(CKeypadListDlg& dialog) override;
    bool RunLabelName(CKeypadLabelNameDlg& dialog) override;
    int RunLogo(CKeypadLogoDlg& dialog) override;
    bool RunDescription(CKeypadDescriptionDlg& dialog) override;
    void RunPluTable(CPluTableDlg& dialog) override;
    bool RunIngredientSelection(CPluIngredientSelDlg& dialog) override;
    bool RunPluMacro(CPluMacroDlg& dialog) override;
    void RunPluIngredients(CPluIngredientsDlg& dialog) override;
    bool AskDatabaseFile(const std::string& folder, std::string& path) override;
    void SetWaitCursor(bool on) override;
private:
    QWidget* m_main;
};

// Installs a QtKeypadUi for the process (again with the main window once
// it exists).
void InstallQtKeypadUi(QWidget* mainWindow);
