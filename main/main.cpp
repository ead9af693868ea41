// The program's entry point.
#include "app/AppCommands.h"
#include "app/VelkApp.h"
#include "app/ui/MainFrame.h"
#include "app/WindowPlacement.h"
#include "automation/ui/AutomationUi.h"
#include "barcode/BarCode.h"
#include "editor/ui/LabelDocTemplate.h"
#include "keypad/ui/KeypadMenu.h"
#include "keypad/ui/KeypadWindows.h"
#include "barcode/ui/BarCodeDlg.h"
#include "barcode/ui/Gs1Dialogs.h"
#include "label/Box.h"
#include "label/ui/PictureDialogs.h"
#include "label/ui/ShapeDialogs.h"
#include "label/ui/TextDlg.h"
#include "output/BatchPrint.h"
#include "output/ui/PrintDialogs.h"
#include "output/ui/VariableDialogs.h"
#include "port/ui/ProgressWindows.h"
#include "platform/ui/QtServices.h"
#include "setup/ui/PrinterSheet.h"
#include "setup/ui/SetupCommands.h"
#include "setup/ui/TransferCommands.h"

#include <QApplication>
#include <QFile>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELK"));
    velk::InstallQtServices();
    InstallQtOutputUi(nullptr);
    InstallQtPrintCommandUi(nullptr);
    InstallVariableDataUi(nullptr);
    // The label-object classes outside the label library make themselves
    // known to the label file reader before anything is opened.
    RegisterBarcodeClasses();
    RegisterShapePropertyDialogs();
    RegisterBarCodeDialog();
    RegisterGs1Dialogs();
    RegisterTextPropertyDialog();
    RegisterPictureDialogs();
    InstallLabelDocTemplate();
    // The printer setup's label window commands (communication terminal).
    RegisterSetupCommands();
    // The application's commands that the libraries above it carry out:
    // Print All and Download all, the printer setup sheet, the I/O signal
    // test and the additional-font downloads.
    InstallBatchPrintCommands();
    GetAppCommandHooks().printerSetup = [] { return velk::setup::OnPrinterSetup(theApp.m_pMainWnd); };
    GetAppCommandHooks().ioSignalsTest = [] { velk::setup::OnIoTest(theApp.m_pMainWnd); };
    GetAppCommandHooks().downloadAdditionalFonts = [] { velk::setup::DownloadAdditionalFonts(theApp.m_pMainWnd); };
    GetAppCommandHooks().downloadAdditionalFontsOld = [] {
        velk::setup::DownloadAdditionalFontsOld(theApp.m_pMainWnd);
    };
    // The label window's "&Keypad" menu and the keypad dialogs.
    RegisterKeypadCommands();
    InstallQtKeypadUi(nullptr);
    // The automation server of the main frame and the "-M" console.
    InstallAutomation();
    // New boxes, lines and ellipses take the Layout toolbar's line thickness.
    SetLineThicknessSource([] { return theApp.m_pMainWnd ? theApp.m_pMainWnd->GetLineThickness() : 0; });
    theApp.InitApplication();

    // the program's own arguments (Qt has taken out its options), as the
    // file system's bytes
    std::vector<std::string> args;
    const QStringList qargs = QCoreApplication::arguments();
    for (qsizetype i = 1; i < qargs.size(); ++i)
        args.push_back(QFile::encodeName(qargs[i]).toStdString());

    if (!theApp.InitInstance(args, SW_SHOWNORMAL))
        return theApp.ExitInstance();
    // The printer's progress windows and the Save dialog of file output sit
    // over the main frame.
    InstallQtOutputUi(theApp.m_pMainWnd);
    InstallQtPrintCommandUi(theApp.m_pMainWnd);
    InstallQtKeypadUi(theApp.m_pMainWnd);
    InstallVariableDataUi(theApp.m_pMainWnd);
    return theApp.Run();
}
