// The application shell's small windows and the dialogs of its commands:
// the About box, the Tip of the Day, the data tables, the folder picker,
// Print All (516), Download to printer (526), Preferences (171) and Default
// directories (216). Controls carry their numbers as object names ("102").
#pragma once

#include <QDialog>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velk {
class CHyperLink;
class CIconButton;
}

// "About Velk" (dialog 100).
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Byte counts of the system; false when unknown. Tests replace them.
    using ByteCount = std::function<bool(uint64_t&)>;
    static void SetSystemFacts(ByteCount availableMemory, ByteCount freeDisk);
    // MemAvailable of /proc/meminfo; statvfs of the current folder
    // (f_bavail x f_frsize).
    static bool SystemAvailableMemory(uint64_t& bytes);
    static bool SystemFreeDisk(uint64_t& bytes);

    QString ItemText(int control) const;
    velk::CHyperLink* m_link329 = nullptr;
    velk::CHyperLink* m_link328 = nullptr;
    velk::CIconButton* m_icon = nullptr;

private:
    void OnInitDialog();
};

// The tips file and the "Tip" settings (dialog 150).
class CTipDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTipDlg(QWidget* parent = nullptr);
    ~CTipDlg() override;

    int m_bStartup = 0;
    std::string m_strTip;
    FILE* m_pTipFile = nullptr;

    // The next tip from the current position (wrapping at the end of the
    // file); empty when the file holds no tip line.
    void GetNextTipString(std::string& tip);

    // Button 1002 and OK, as their clicks.
    void OnNextTip();
    void accept() override;

    // The path of the tips file: "tips.txt" in the current folder, else the
    // copy beside the program.
    static std::string TipsFilePath();

    QCheckBox* StartupBox() const { return m_startupBox; }
    QLabel* TipText() const { return m_tipText; }
    QPushButton* NextButton() const { return m_next; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Exchange(bool save);
    QCheckBox* m_startupBox = nullptr;   // 1001
    QLabel* m_tipText = nullptr;         // 1004
    QPushButton* m_next = nullptr;       // 1002
    QWidget* m_frame = nullptr;          // the white frame
};

// The data tables (dialog 152).
class CTablesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTablesDlg(QWidget* parent = nullptr);

    std::string m_strTableName;   // edit 193, at most 20 characters
    int m_nTable = 0;             // the active table, 0..50
    std::string m_strRow;         // edit 102, at most 50 characters

    virtual void FillTables();
    virtual void FillRows();
    virtual void SaveRows();

    // The buttons and double clicks.
    void OnClearRow();      // 188
    void OnSetRow();        // 189
    void OnRenameTable();   // 194
    void OnDblClkRows();
    void OnDblClkTables();

    QListWidget* TableList() const { return m_tables; }
    QListWidget* RowList() const { return m_rows; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLineEdit* RowEdit() const { return m_rowEdit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateData(bool save);
    QListWidget* m_tables = nullptr;   // 191
    QListWidget* m_rows = nullptr;     // 192
    QLineEdit* m_nameEdit = nullptr;   // 193
    QLineEdit* m_rowEdit = nullptr;    // 102
    bool m_initialised = false;
};

// The folder picker: true and the chosen folder in buffer (at most length
// - 1 bytes and a NUL) when one was chosen. A buffer below 260 bytes, a
// cancel, or a folder whose path does not fit gives false, and the buffer
// is left as it was.
bool BrowseForFolder(QWidget* owner, const char* startFolder, char* buffer, int length);
// Test seam: replaces the folder dialog (returns the chosen folder, empty
// for Cancel); an empty function restores the file dialog.
using FolderChooser = std::function<std::string(QWidget* owner, const std::string& start)>;
void SetFolderChooser(FolderChooser chooser);

// A dialog of one radio group at control 120, bound to one int (the
// index of the chosen button, -1 for none).
class CRadioChoiceDlg : public QDialog {
    Q_OBJECT
public:
    QButtonGroup* Group() const { return m_group; }
    void accept() override;
protected:
    CRadioChoiceDlg(QWidget* parent, int id, const char* caption, std::initializer_list<const char*> choices,
                    int& value);
    void showEvent(QShowEvent* event) override;
private:
    QButtonGroup* m_group = nullptr;
    int& m_value;
};

// "Print All" (dialog 516): m_nOrder 0 Sequential, 1 Alternate.
class CPrintAllDlg : public CRadioChoiceDlg {
    Q_OBJECT
public:
    explicit CPrintAllDlg(QWidget* parent = nullptr);
    int m_nOrder = -1;
};

// "Download to printer" (dialog 526): m_nWhat 0 all formats, 1 text and
// logos only.
class CDownloadAllDlg : public CRadioChoiceDlg {
    Q_OBJECT
public:
    explicit CDownloadAllDlg(QWidget* parent = nullptr);
    int m_nWhat = -1;
};

// "Preferences" (dialog 171).
class CPreferencesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPreferencesDlg(QWidget* parent = nullptr);
    int m_nUndoLevels = 0;
    int m_bGrid = 0;
    int m_nGridStep = 0;
    int m_bCopiesInKeypad = 0;
    int m_bSingleDocument = 0;
    int m_bComments = 0;
    int m_bOldStylePrinting = 0;
    // OK: takes the values; an entry outside its range keeps the dialog
    // open with the validation message.
    void accept() override;
protected:
    void showEvent(QShowEvent* event) override;
private:
    bool UpdateData(bool save);
};

// "Default directories" (dialog 216).
class CDirectoriesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDirectoriesDlg(QWidget* parent = nullptr);
    std::string m_strDirDatabase;
    std::string m_strDirLabels;
    std::string m_strDirKeypad;
    std::string m_strDirLogos;
    std::string m_strDirOutput;
    std::string m_strDirConfig;
    // Folder 1 labels, 2 logos, 3 output, 4 database, 5 keypad, 6
    // configurations.
    void OnBrowse(int folder);
    void accept() override;
protected:
    void showEvent(QShowEvent* event) override;
private:
    void UpdateData(bool save);
};
