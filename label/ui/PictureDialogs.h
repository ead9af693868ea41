// The property dialogs of the Windows-font text ("Graphic text", template
// 127), the processed picture ("Image", template 102, with its live preview)
// and the plain bitmap ("BMP Image", template 515). Each shows the dialog
// data its object gives (CTextGrMl::DialogData...) and, after OK, the object
// takes it back (ApplyDialogData). They share the exchange of the shape
// dialogs: values are read in a fixed order with their checks, the first
// failure shows its message and keeps the dialog open.
//
// The system's font and file dialogs are reached through replaceable
// choosers, so that tests can script them.
#pragma once

#include "label/EnImage.h"
#include "label/Image.h"
#include "label/TextGrMl.h"
#include "label/ui/ShapeDialogs.h"

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The font dialog: starts from font (its face when it has one), limited to
// scalable fonts; on OK replaces font and returns true. The default runs
// QFontDialog: the face, weight, italic, underline and strike-out of the
// choice, the height lfHeight = -round(points * 96 / 72), the ANSI set.
using FontChooser = std::function<bool(LogFont& font)>;
void SetFontChooser(FontChooser chooser);   // empty: the default
// The LOGFONT of a font chosen in points.
LogFont LogFontOfPoints(const std::string& face, double points, int weight, bool italic, bool underline,
                        bool strikeOut);

// The open-file dialog: the current name, the folder to start in and the
// filter; the chosen path, or "" after Cancel. The default runs QFileDialog.
using FileChooser = std::function<std::string(const std::string& current, const std::string& folder,
                                              const std::string& filter)>;
void SetFileChooser(FileChooser chooser);   // empty: the default

// A shape dialog with the extra exchanges the picture dialogs need.
class CPictureDialogBase : public CShapeDialog {
    Q_OBJECT
protected:
    explicit CPictureDialogBase(QWidget* parent) : CShapeDialog(parent) {}
    // An integer with its range ("Please enter an integer between %1 and %2.").
    void ExchangeInteger(QLineEdit* edit, int& member, int minimum, int maximum);
    // A read-only number.
    void ExchangeShown(QLineEdit* edit, float& member);
};

class CTextGrMlDlg : public CPictureDialogBase {
    Q_OBJECT
public:
    explicit CTextGrMlDlg(QWidget* parent = nullptr);
    TextGrMlDialogData m_text;

    void OnFont();
    // The preview of control 102 and the font of the data field.
    void RebuildFonts();
    QLabel* Sample() const { return m_sample; }
    QPlainTextEdit* DataField() const { return m_dataField; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_sample = nullptr;
    QPlainTextEdit* m_dataField = nullptr;
    bool m_started = false;
};

class CEnImageDlg : public CPictureDialogBase {
    Q_OBJECT
public:
    explicit CEnImageDlg(QWidget* parent = nullptr);
    ~CEnImageDlg() override;
    EnImageDialogData m_image;

    void UpdatePreview();
    void OnBrowse();
    void OnSpin();
    // One tick of the spinning preview (timer 1, every 10 ms).
    void OnSpinTick();
    bool Spinning() const { return m_spinning; }
    const velk::CPictureBitmap& Preview() const { return *m_preview; }
    const velk::CPictureBitmap& Source() const { return *m_source; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Combo 1019 updates the preview when it loses the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowOriginalSize();
    std::unique_ptr<velk::CPictureBitmap> m_preview;
    std::unique_ptr<velk::CPictureBitmap> m_source;
    QTimer* m_timer = nullptr;
    QPushButton* m_spin = nullptr;
    bool m_spinning = false;
    bool m_started = false;
};

class CImageDlg : public CPictureDialogBase {
    Q_OBJECT
public:
    explicit CImageDlg(QWidget* parent = nullptr);
    ImageDialogData m_bitmap;

    void OnBrowse();
    void accept() override;

private:
    QLineEdit* m_fileName = nullptr;
};

// The spin angle of the spinning preview, one value for the whole program.
int& PictureSpinAngle();

// Registers the three dialogs with RegisterVelPropertyDialog. The program
// calls it once at start.
void RegisterPictureDialogs();
