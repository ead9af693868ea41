/*
 * Provides the modal windows that ask for variable data and for the ribbon diameter, and connects
 * them to the composer. The single-value window writes into its VariablePrompt on OK, and the
 * diameter window keeps its result for the caller to fetch. The row window stays open over several
 * print runs: each one hands the edits' texts to CVariableDataDlg, runs it and shows what it
 * changed. InstallVariableDataUi puts all of them behind callbacks, so the composing code needs no
 * Qt.
 */
#include "output/ui/VariableDialogs.h"

#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/ui/QtText.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <charconv>
#include <cstdlib>

namespace {

// Dialog units of Tahoma 8 (6 x 13 pixels at 96 dots per inch).
int DluX(int dlu) { return dlu * 6 / 4; }
// The division drops the fraction. Row positions are converted from their full offset, so the
// error does not add up: 58, 72 and 86 units give 94, 117 and 139 pixels, which is why row gaps
// alternate between 23 and 22.
int DluY(int dlu) { return dlu * 13 / 8; }

void SetDialogFont(QWidget* w)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    w->setFont(font);
}

QLineEdit* MakeEdit(QWidget* parent, int id, int x, int y, int w, int h, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setGeometry(DluX(x), DluY(y), DluX(w), DluY(h));
    e->setReadOnly(readOnly);
    return e;
}

void Label(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(DluX(x), DluY(y), DluX(w), DluY(8));
}

QString Q(const std::string& s)
{
    QString q = velk::ToQString(s);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

// A whole decimal number and nothing else.
bool ParseInt(const std::string& text, int& value)
{
    // Only blanks are trimmed; a tab at either end makes the number invalid. Empty or all-blank
    // text has no first character and is refused.
    size_t a = text.find_first_not_of(' ');
    size_t b = text.find_last_not_of(' ');
    if (a == std::string::npos)
        return false;
    auto r = std::from_chars(text.data() + a, text.data() + b + 1, value);
    // The end pointer must be checked too: for "12a" from_chars reports success after 12 and stops
    // at the letter. " 12 " gives 12 and "-3" gives -3, while "+3" and a number too large for int
    // are refused.
    return r.ec == std::errc() && r.ptr == text.data() + b + 1;
}

} // namespace

// ---------------------------------------------------------------------------

CVariableValueDialog::CVariableValueDialog(VariablePrompt& prompt, bool aiElement, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_ai(aiElement)
{
    setObjectName(QString::number(aiElement ? 554 : 142));
    setWindowTitle(aiElement ? QStringLiteral("Dati variabili") : QStringLiteral("Variable data"));
    SetDialogFont(this);
    setFixedSize(DluX(185), DluY(118));
    Label(this, QStringLiteral("Label #:"), 7, 9, 50);
    MakeEdit(this, 152, 60, 7, 40, 12, true)->setText(QString::number(prompt.labelNumber));
    Label(this, QStringLiteral("Type :"), 7, 25, 50);
    MakeEdit(this, 108, 60, 23, 118, 12, true)->setText(Q(prompt.typeText));
    Label(this, QStringLiteral("ID:"), 7, 41, 50);
    MakeEdit(this, 109, 60, 39, 118, 12, true)->setText(Q(prompt.id));
    Label(this, aiElement ? QStringLiteral("Default data") : QStringLiteral("Default data:"), 7, 57, 50);
    MakeEdit(this, 103, 60, 55, 118, 12, true)->setText(Q(prompt.defaultData));
    Label(this, aiElement ? QStringLiteral("Variable data") : QStringLiteral("Variable data:"), 7, 73, 50);
    m_entry = MakeEdit(this, 102, 60, 71, 118, 12, false);
    // Set before the length handler is connected, so the starting text is not shortened until the
    // user changes it.
    m_entry->setText(Q(prompt.entry));
    if (aiElement) {
        // Longer than the AI allows: the last character goes again.
        connect(m_entry, &QLineEdit::textChanged, this, [this](const QString& text) {
            const std::string entry = velk::FromQString(text);
            const std::string limited = LimitAiInput(m_prompt.ai, entry);
            // setText raises textChanged again, so this handler calls itself until LimitAiInput
            // returns its input unchanged. Without the comparison it would not stop.
            if (limited != entry)
                m_entry->setText(velk::ToQString(limited));
        });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(DluX(35), DluY(94), DluX(50), DluY(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(DluX(100), DluY(94), DluX(50), DluY(14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_entry->setFocus();
}

// The prompt's entry changes only when the window closes with OK; Cancel or a refused value leaves
// it alone. AI elements skip CheckVariableEntry, since their limit is applied during typing.
void CVariableValueDialog::accept()
{
    std::string entry = velk::FromQString(m_entry->text());
    if (!m_ai && !CheckVariableEntry(m_prompt.symbology, entry, m_prompt.defaultData)) {
        m_entry->setFocus();
        return;
    }
    m_prompt.entry = entry;
    QDialog::accept();
}

// ---------------------------------------------------------------------------

CRibbonDiameterDialog::CRibbonDiameterDialog(float diameter, QWidget* parent) : QDialog(parent), m_diameter(diameter)
{
    setObjectName(QStringLiteral("219"));
    setWindowTitle(QStringLiteral("Rewound ribbon diameter"));
    SetDialogFont(this);
    setFixedSize(DluX(160), DluY(60));
    Label(this, QStringLiteral("Rewound ribbon diameter:"), 7, 12, 90);
    m_edit = MakeEdit(this, 393, 100, 10, 50, 12, false);
    // Six significant digits hide the float's rounding: 76.2f widens to about 76.199997 but is
    // shown as 76.2.
    m_edit->setText(velk::ToQString(velk::FormatC("%g", static_cast<double>(diameter))));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(DluX(55), DluY(36), DluX(50), DluY(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CRibbonDiameterDialog::accept()
{
    const std::string text = velk::FromQString(m_edit->text());
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);   // the dialog reads the C locale's numbers
    // The whole text has to be used up, so "40mm" and "40 " are refused. The test for empty text
    // is needed because strtod then leaves end on the terminator, which would otherwise pass as
    // the number 0.
    const bool number = !text.empty() && end && *end == '\0';
    if (!number) {
        velk::MessageBoxText("Please enter a number.", velk::MB_OK | velk::MB_ICONWARNING);
        m_edit->setFocus();
        return;
    }
    if (v < 30 || v > 100) {
        velk::MessageBoxText("Please enter a number between 30 and 100.", velk::MB_OK | velk::MB_ICONWARNING);
        m_edit->setFocus();
        return;
    }
    m_diameter = static_cast<float>(v);
    QDialog::accept();
}

// ---------------------------------------------------------------------------

CVariableDataDialog::CVariableDataDialog(CVariableDataDlg& data, QWidget* parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("11114"));
    setWindowTitle(QStringLiteral("Variable data"));
    SetDialogFont(this);
    setFixedSize(DluX(530), DluY(450));
    Label(this, QStringLiteral("Copies:"), 7, 9, 30);
    m_copies = MakeEdit(this, 154, 40, 7, 40, 12, false);
    Label(this, QStringLiteral("Label #:"), 90, 9, 30);
    m_labelNumber = MakeEdit(this, 152, 125, 7, 40, 12, true);
    m_help = new QPlainTextEdit(this);
    m_help->setObjectName(QStringLiteral("153"));
    m_help->setReadOnly(true);
    m_help->setGeometry(DluX(180), DluY(5), DluX(180), DluY(37));
    for (int column = 0; column < 2; ++column) {
        const int x = 7 + column * 262;
        Label(this, QStringLiteral("Object : "), x, 48, 45);
        Label(this, QStringLiteral("Default data:"), x + 48, 48, 90);
        Label(this, QStringLiteral("Variable data:"), x + 141, 48, 90);
    }
    // All fifty rows get edits, so a row's index is also its index in the three vectors. Row 24
    // ends the left column at x 7, y 394; row 25 starts the right one at x 269, y 58. The value
    // edits start read-only, and the loop further down opens the writable ones.
    for (int i = 0; i < kVariableDataRows; ++i) {
        const int x = 7 + (i / 25) * 262;
        const int y = 58 + (i % 25) * 14;
        m_objects.push_back(MakeEdit(this, 2400 + i, x, y, 45, 12, true));
        m_defaults.push_back(MakeEdit(this, 2200 + i, x + 48, y, 90, 12, true));
        m_values.push_back(MakeEdit(this, 2300 + i, x + 141, y, 90, 12, true));
        m_objects.back()->installEventFilter(this);
        m_values.back()->installEventFilter(this);
        // Without tracking, Qt sends mouse moves only while a button is held, and the hover help
        // depends on them.
        m_objects.back()->setMouseTracking(true);
        m_values.back()->setMouseTracking(true);
    }
    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("190"));
    // Dialog buttons are auto-default in Qt; switching that off here and for Cancel keeps Enter in
    // an edit from starting a print run or closing the window.
    m_print->setAutoDefault(false);
    m_print->setGeometry(DluX(400), DluY(10), DluX(50), DluY(14));
    connect(m_print, &QPushButton::clicked, this, &CVariableDataDialog::OnPrint);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    cancel->setGeometry(DluX(460), DluY(10), DluX(50), DluY(14));
    connect(cancel, &QPushButton::clicked, this, &CVariableDataDialog::reject);
    for (size_t r = 0; r < m_data.m_rows.size() && r < m_values.size(); ++r) {
        m_objects[r]->setText(Q(m_data.m_rows[r].objectText));
        m_defaults[r]->setText(Q(m_data.m_rows[r].defaultData));
        m_values[r]->setReadOnly(!m_data.m_rows[r].writable);
    }
    ShowRows(nullptr);
}

// With a null handedIn every row is written. After a run, a row is written only if its value
// differs from what was handed in: "12" returned as "13" replaces the text, "12" returned as "12"
// does not.
void CVariableDataDialog::ShowRows(const std::vector<std::string>* handedIn)
{
    m_copies->setText(QString::number(m_data.m_nCopies));
    m_labelNumber->setText(QString::number(m_data.m_nLabelNumber));
    for (size_t r = 0; r < m_data.m_rows.size() && r < m_values.size(); ++r) {
        // An edit whose value the run left as it was handed in keeps its own
        // text (also characters the label's code page cannot hold).
        if (handedIn && r < handedIn->size() && (*handedIn)[r] == m_data.m_rows[r].value)
            continue;
        m_values[r]->setText(Q(m_data.m_rows[r].value));
    }
}

void CVariableDataDialog::OnPrint()
{
    int copies = 0;
    if (!ParseInt(velk::FromQString(m_copies->text()), copies)) {
        velk::MessageBoxText("Please enter an integer.", velk::MB_OK | velk::MB_ICONWARNING);
        m_copies->setFocus();
        return;
    }
    m_data.m_nCopies = copies;
    std::vector<std::string> handedIn;
    for (size_t r = 0; r < m_data.m_rows.size() && r < m_values.size(); ++r) {
        // Read-only rows are handed in as well, with the text they show. The copy in handedIn must
        // be taken before the run, which changes the row values in place.
        m_data.m_rows[r].value = velk::FromQString(m_values[r]->text());
        handedIn.push_back(m_data.m_rows[r].value);
    }
    m_data.OnPrint();
    ShowRows(&handedIn);
    // Focus moves last, after the rows show the run's values; -1 means that no row was refused.
    if (m_data.m_nFocusRow >= 0 && m_data.m_nFocusRow < kVariableDataRows)
        m_values[static_cast<size_t>(m_data.m_nFocusRow)]->setFocus();
}

// Escape and the window's close button arrive here too, so the objects' variable values are
// emptied on those ways out as well.
void CVariableDataDialog::reject()
{
    m_data.ClearVariableValues();
    QDialog::reject();
}

// The hover help: the pointer over a row's "Object" or "Variable data" edit
// shows the row's help text.
bool CVariableDataDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) {
        for (size_t i = 0; i < m_data.m_helpTexts.size() && i < m_values.size(); ++i) {
            if (watched == m_objects[i] || watched == m_values[i]) {
                m_help->setPlainText(Q(m_data.m_helpTexts[i]));
                break;
            }
        }
    }
    // The event is passed on, so the edit still handles it; returning true would swallow it.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

void InstallVariableDataUi(QWidget* parent)
{
    // Static, so the lambdas can use it without a capture after this function returns. A further
    // call changes the parent for callbacks installed earlier too.
    static QWidget* owner = nullptr;
    owner = parent;
    VariablePrompts prompts;
    prompts.askValue = [](VariablePrompt& prompt) {
        CVariableValueDialog dialog(prompt, false, owner);
        return dialog.exec() == QDialog::Accepted;
    };
    prompts.askAiValue = [](VariablePrompt& prompt) {
        CVariableValueDialog dialog(prompt, true, owner);
        return dialog.exec() == QDialog::Accepted;
    };
    SetVariablePrompts(prompts);
    SetVariableDataDialogRunner([](CVariableDataDlg& data) {
        CVariableDataDialog dialog(data, owner);
        dialog.exec();
    });
    // The current services are read, changed in one member and set again, so the other callbacks
    // stay installed.
    ComposerServices services = GetComposerServices();
    services.askRibbonDiameter = [](float diameter) {
        CRibbonDiameterDialog dialog(diameter, owner);
        dialog.exec();
        // The result of exec is not needed: if the window is dismissed with Escape, the diameter
        // passed in comes back.
        return dialog.Diameter();
    };
    SetComposerServices(services);
}
