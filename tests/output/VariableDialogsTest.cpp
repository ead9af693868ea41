// The variable-data windows offscreen: the value and AI prompts, the ribbon
// diameter, and the Variable data window (values in, records out, Enter,
// Cancel, the hover help of the last row).
#include "output/ui/VariableDialogs.h"

#include "label/Text.h"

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

class VariableDataWindow : public VariablePhaseTest {
protected:
    void TearDown() override
    {
        dialog.reset();
        data.reset();
        port.Close();
        VariablePhaseTest::TearDown();
    }
    // The window, shown, over a keyboard run of the label on the file
    // channel.
    void OpenWindow(int copies)
    {
        ASSERT_TRUE(port.Open(FileParams()));
        data = std::make_unique<CVariableDataDlg>(copies, *doc, port, false, VSF_KEYBOARD, "", JobGeometry{},
                                                  JobCounters{}, false, false, false);
        data->BuildRows();
        dialog = std::make_unique<CVariableDataDialog>(*data);
        dialog->show();
    }
    // What the port wrote since the last call.
    std::string Sent()
    {
        port.Flush();
        const std::string all = velk::test::ReadFile(folder + "/job.out");
        std::string news = all.substr(std::min(seen, all.size()));
        seen = all.size();
        return news;
    }

    CPrinterPort port;
    std::unique_ptr<CVariableDataDlg> data;
    std::unique_ptr<CVariableDataDialog> dialog;
    size_t seen = 0;
};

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

// A keyboard text typed with characters above 127: the record holds it in
// the printer's coding (Windows-1252 to code page 850: e acute 0xE9 is 0x82,
// the degree sign 0xB0 is 0xF8, which the special characters turn into
// 0xA7), while the edit keeps the text as typed, so that a second Print
// without retyping sends the same bytes.
TEST_F(VariableDataWindow, ATypedTextStaysAsTypedBetweenRuns)
{
    theApp.m_printer.Model = 12;
    auto* text = new CText(1);
    text->m_nDataKind = DATA_VARIABLE;
    text->m_nDataSource = SOURCE_KEYBOARD;
    text->m_bVariable = 1;
    text->m_nFont = 2;
    text->m_strName = "T";
    doc->AddObject(text);
    OpenWindow(1);
    const QString typed = QString::fromUtf8("Caf\u00e9 5\u00b0");
    dialog->ValueEdit(0)->setText(typed);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        dialog->PrintButton()->click();
        EXPECT_EQ(Sent(), "?A5&00,Caf\x82 5\xa7\r\n?14&1\r\n");
        EXPECT_EQ(dialog->ValueEdit(0)->text(), typed);
    }
    EXPECT_EQ(dialog->LabelNumberEdit()->text(), QStringLiteral("3"));
}

// The rows of a GS1 DataBar object: one per variable element; the typed
// batch stays as typed, the SSCC row shows the serial the object keeps and
// sends, which advances with each press.
TEST_F(VariableDataWindow, DatabarRowsShowTheSsccAndKeepTheTypedBatch)
{
    theApp.m_printer.Model = 14;
    // 17 digits 34012345000000009 and their check digit 3.
    CGs1Databar* g = AddDatabar(*doc, 5,
                                {{0, AI_KIND_VARIABLE, SOURCE_KEYBOARD, "340123450000000093", ""},
                                 {10, AI_KIND_VARIABLE, SOURCE_KEYBOARD, "", ""},
                                 {21, AI_KIND_FIXED, 0, "S1", ""}});
    g->m_names = {"SSCC", "LOT", ""};
    g->m_strName = "SSCCLOT";
    g->m_nExpA = 1;
    g->m_nElementCount = g->EncodeSymbolFile(g->m_strData.c_str()) + 1;
    g->RenderSymbol();
    g->SetBounds(50, 60, 0, 0);
    // Inside the label: an object outside it would be made not printable
    // by the undo step of an SSCC advance.
    doc->m_nMaxX = 399;
    doc->m_nMaxY = 319;
    ASSERT_TRUE(g->m_rect.right <= 441 && g->m_rect.bottom <= 361);
    OpenWindow(2);
    CVariableDataDialog& window = *dialog;
    EXPECT_EQ(window.ObjectEdit(0)->text(), QStringLiteral("Gs1Databar"));
    EXPECT_EQ(window.ObjectEdit(1)->text(), QStringLiteral("Gs1Databar"));
    EXPECT_EQ(window.ObjectEdit(2)->text(), QString());
    EXPECT_EQ(window.DefaultEdit(0)->text(), QStringLiteral("340123450000000093"));
    EXPECT_FALSE(window.ValueEdit(0)->isReadOnly());
    EXPECT_FALSE(window.ValueEdit(1)->isReadOnly());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window.ValueEdit(1), &enter);
    EXPECT_EQ(window.HelpEdit()->toPlainText(), QStringLiteral("OBJECT: Gs1Databar\nTYPE: VAR:KBD:\nID: SSCCLOT"));

    window.ValueEdit(1)->setText(QStringLiteral("LOT 5"));
    // The serial advances after each press: ...00009 + 3, ...00010 + 9,
    // then ...00011 + 6 kept for the next.
    const char* const serials[] = {"340123450000000093", "340123450000000109"};
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        window.PrintButton()->click();
        EXPECT_EQ(Sent(), velk::FormatC("?A5&00,(00)%s(10)LOT 5#(21)S1\r\n?14&2\r\n", serials[press]));
        EXPECT_EQ(window.ValueEdit(0)->text(), QString::fromLatin1(serials[press]));
        EXPECT_EQ(window.ValueEdit(1)->text(), QStringLiteral("LOT 5"));
    }
    EXPECT_EQ(g->m_values[0], "340123450000000116");
    EXPECT_TRUE(doc->IsModified());
    // Cancel empties the element values.
    window.reject();
    EXPECT_EQ(g->GetFieldValue(0), "");
    EXPECT_EQ(g->GetFieldValue(1), "");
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
