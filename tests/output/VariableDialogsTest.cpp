// The variable-data windows offscreen: the value and AI prompts, the ribbon
// diameter, and the Variable data window (values in, records out, Enter,
// Cancel, the hover help of the last row).
#include "output/ui/VariableDialogs.h"

#include "tests/output/VariableDataTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace variabletest;

namespace {

TEST(VariablePromptWindows, TheValuePromptKeepsItsSymbologyRules)
{
    velk::ScopedMessageRecorder messages;
    VariablePrompt prompt;
    prompt.symbology = 3;   // EAN 13 CheckDigit: 12 digits
    prompt.typeText = "Barcode";
    prompt.labelNumber = 4;
    prompt.id = "BARCODE001";
    prompt.defaultData = "123456789012";
    CVariableValueDialog dialog(prompt, false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Variable data"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("152"))->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("109"))->text(), QStringLiteral("BARCODE001"));
    dialog.Entry()->setText(QStringLiteral("12345678901"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);   // still open
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 63);
    dialog.Entry()->setText(QString());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.entry, "123456789012");
}

TEST(VariablePromptWindows, TheAiPromptCutsWhatTheAiCannotHold)
{
    VariablePrompt prompt;
    prompt.ai = 1;
    prompt.typeText = "AI = 1";
    CAiValueDialog dialog(prompt, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dati variabili"));
    dialog.Entry()->setText(QStringLiteral("12345678901234"));
    EXPECT_EQ(dialog.Entry()->text(), QStringLiteral("1234567890123"));
    dialog.accept();
    EXPECT_EQ(prompt.entry, "1234567890123");
}

TEST(VariablePromptWindows, TheRibbonDiameterLiesBetween30And100)
{
    velk::ScopedMessageRecorder messages;
    CRibbonDiameterDialog dialog(45.5f);
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("45.5"));
    dialog.Edit()->setText(QStringLiteral("25"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Please enter a number between 30 and 100.");
    dialog.Edit()->setText(QStringLiteral("62.25"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(dialog.Diameter(), 62.25f);
}

class VariableDataWindow : public VariablePhaseTest {};

TEST_F(VariableDataWindow, ValuesInRecordsOutEnterAndCancel)
{
    theApp.m_printer.Model = 12;
    CFieldObject* t = Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_KEYBOARD, "TEXT001");
    t->m_default = "dflt";
    for (int i = 1; i < 50; ++i)
        Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, velk::FormatC("F%i", i))->m_spec = "/none.txt";
    CPrinterPort port;
    ASSERT_TRUE(port.Open(FileParams()));
    CVariableDataDlg data(3, *doc, port, false, VSF_KEYBOARD, "", JobGeometry{}, JobCounters{}, false, false, false);
    data.BuildRows();
    CVariableDataDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Variable data"));
    EXPECT_EQ(dialog.CopiesEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.LabelNumberEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.ObjectEdit(0)->text(), QStringLiteral("Text"));
    EXPECT_EQ(dialog.DefaultEdit(0)->text(), QStringLiteral("dflt"));
    EXPECT_FALSE(dialog.ValueEdit(0)->isReadOnly());
    EXPECT_TRUE(dialog.ValueEdit(49)->isReadOnly());

    // The hover help of the last row.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(dialog.ValueEdit(49), &enter);
    EXPECT_EQ(dialog.HelpEdit()->toPlainText(), QStringLiteral("OBJECT: Text\nTYPE: VAR:FILE:/none.txt\nID: F49"));
    QApplication::sendEvent(dialog.ObjectEdit(0), &enter);
    EXPECT_EQ(dialog.HelpEdit()->toPlainText(), QStringLiteral("OBJECT: Text\nTYPE: VAR:KBD:\nID: TEXT001"));

    dialog.show();
    dialog.ValueEdit(0)->setText(QStringLiteral("abc"));
    dialog.CopiesEdit()->setText(QStringLiteral("2"));
    dialog.PrintButton()->click();
    EXPECT_EQ(dialog.LabelNumberEdit()->text(), QStringLiteral("2"));

    // Enter does not close the window.
    QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enterKey);
    EXPECT_TRUE(dialog.isVisible());

    // Copies below 1 are refused; nothing is sent.
    dialog.CopiesEdit()->setText(QStringLiteral("0"));
    dialog.PrintButton()->click();
    EXPECT_EQ(messages.shown.back().text, kCopiesOutOfRange);
    EXPECT_EQ(dialog.LabelNumberEdit()->text(), QStringLiteral("2"));

    // Cancel clears the values and closes.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(t->GetFieldValue(0), "");
    port.Close();
    // One record per field (the file rows, not read in this run, stay empty),
    // then the quantity.
    std::string expected = "?A5&00,abc\r\n";
    for (int i = 1; i < 50; ++i)
        expected += velk::FormatC("?A5&%02i,\r\n", i);
    expected += "?14&2\r\n";
    EXPECT_EQ(velk::test::ReadFile(folder + "/job.out"), expected);
}

TEST_F(VariableDataWindow, ADatabaseThatIsNoRegularFileIsNotRead)
{
    Add(TYPE_TEXT, DATA_VARIABLE, SOURCE_DATABASE, "F1")->m_fieldId = 1;
    const std::string fifo = velk::test::MakeFifo(folder, "pipe.txt");
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        messages.shown.clear();
        CPrinterPort port;
        ASSERT_TRUE(port.Open(FileParams()));
        CVariableDataDlg data(1, *doc, port, false, VSF_FILE, path, JobGeometry{}, JobCounters{}, false, false, false);
        data.BuildRows();
        bool printed = true;
        EXPECT_TRUE(velk::test::ReturnsWithin(fifo, 5, [&] { printed = data.OnPrint(); })) << path;
        EXPECT_FALSE(printed) << path;
        ASSERT_EQ(messages.shown.size(), 1u) << path;
        EXPECT_EQ(messages.shown[0].textId, IDS_VARIABLE_FILE_OPEN_FAILED) << path;
        port.Close();
        EXPECT_EQ(velk::test::ReadFile(folder + "/job.out"), "") << path;
    }
}

} // namespace
