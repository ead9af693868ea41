// The progress windows of printing and transfers.
#include "port/OutputUi.h"
#include "port/ui/ProgressWindows.h"
#include "controls/ui/IconButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ProgressWindows, PrintingWindowTextsAndNoStop)
{
    QWidget main;
    main.resize(800, 600);
    CPrintProgressDlg dlg(&main);
    dlg.show();
    // The window must not be modal, so that showing it leaves the main window usable.
    EXPECT_FALSE(dlg.isModal());
    EXPECT_EQ(dlg.ItemText(IDC_PROGRESS_STATUS), QStringLiteral("Printing 1 Label..."));
    EXPECT_EQ(dlg.ItemText(IDC_PROGRESS_MESSAGE), QString());
    EXPECT_TRUE(dlg.findChildren<QPushButton*>().isEmpty());
    // The icon is looked up by its object name, the control number written as text.
    auto* icon = dlg.findChild<velk::CIconButton*>(QStringLiteral("1008"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isEnabled());
    // The width follows the system icon size: with icons 32 wide it is 2 * 32 + 8 = 72.
    EXPECT_EQ(icon->width(), 2 * icon->SystemIconSize().width() + 8);
    dlg.SetItemText(IDC_PROGRESS_STATUS, QStringLiteral("Printing 25 labels ..."));
    dlg.SetItemText(IDC_PROGRESS_MESSAGE, QStringLiteral("Pallet"));
    EXPECT_EQ(dlg.Count()->text(), QStringLiteral("Printing 25 labels ..."));
    EXPECT_EQ(dlg.Title()->text(), QStringLiteral("Pallet"));
    // Escape does not close it: the print command does.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    // 220 x 58 dialog units of Tahoma 8.
    EXPECT_EQ(dlg.width(), 220 * 6 / 4);
    // Integer division drops the fraction: 58 * 13 = 754, and 754 / 8 gives 94. The width divides
    // evenly, 1320 / 4 = 330.
    EXPECT_EQ(dlg.height(), 58 * 13 / 8);
}

TEST(ProgressWindows, TransferWindowStopsByButtonAndEscape)
{
    // Every pass needs a fresh dialog, because stopping sets m_bStop and hides the window.
    for (bool escape : {false, true}) {
        CTransferProgressDlg dlg;
        dlg.show();
        // These are the texts the window carries until a caller sets its own.
        EXPECT_EQ(dlg.ItemText(IDC_PROGRESS_MESSAGE), QStringLiteral("msg"));
        EXPECT_EQ(dlg.ItemText(IDC_PROGRESS_STATUS), QStringLiteral("."));
        EXPECT_EQ(dlg.StopButton()->text(), QStringLiteral("STOP"));
        EXPECT_FALSE(dlg.m_bStop);
        if (escape)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            QTest::mouseClick(dlg.StopButton(), Qt::LeftButton);
        // Stopping hides the dialog but does not delete it, so the transfer loop can still read
        // the flag afterwards.
        EXPECT_TRUE(dlg.m_bStop);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST(ProgressWindows, DataReceiveWindow)
{
    CDataReceiveDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Data receive"));
    EXPECT_EQ(dlg.Text()->text(), QStringLiteral("Waiting data from serial port..."));
    QTest::mouseClick(dlg.StopButton(), Qt::LeftButton);
    // The button has the same effect as in the transfer window: the flag is set and the window
    // hides, with the object still readable.
    EXPECT_TRUE(dlg.m_bStop);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ProgressWindows, TheQtInterfaceDrivesTheWindows)
{
    QWidget main;
    // Dialogs made through the interface become children of main, which is what lets findChild
    // reach them below.
    InstallQtOutputUi(&main);
    {
        auto transfer = GetOutputUi().CreateTransferProgress();
        transfer->SetItemText(IDC_PROGRESS_MESSAGE, "Firmware upgrade");
        transfer->SetRange(0, 100);
        transfer->SetPos(40);
        transfer->SetItemText(IDC_PROGRESS_STATUS, "Block 12");
        EXPECT_EQ(transfer->ItemText(IDC_PROGRESS_MESSAGE), "Firmware upgrade");
        EXPECT_EQ(transfer->ItemText(IDC_PROGRESS_STATUS), "Block 12");
        // The transfer object offers no access to its widget, so the real dialog is fetched from
        // main to check what arrived there and to click its button.
        auto* dlg = main.findChild<CTransferProgressDlg*>();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Progress()->value(), 40);
        EXPECT_FALSE(transfer->Stopped());
        QTest::mouseClick(dlg->StopButton(), Qt::LeftButton);
        EXPECT_TRUE(transfer->Stopped());
        // The stop request stays set until it is cleared here; reading it with Stopped() does not
        // reset it.
        transfer->ClearStop();
        EXPECT_FALSE(transfer->Stopped());
        // Destroy() must remove the dialog immediately: the next line searches for it without
        // running the event loop, while the transfer object itself still exists.
        transfer->Destroy();
        EXPECT_EQ(main.findChild<CTransferProgressDlg*>(), nullptr);
    }
    {
        // No Destroy() call here: leaving the block has to be enough to remove the dialog.
        auto print = GetOutputUi().CreatePrintProgress();
        EXPECT_EQ(print->ItemText(IDC_PROGRESS_STATUS), "Printing 1 Label...");
        print->SetItemText(IDC_PROGRESS_MESSAGE, "Pallet");
        EXPECT_EQ(print->ItemText(IDC_PROGRESS_MESSAGE), "Pallet");
    }
    EXPECT_EQ(main.findChild<CPrintProgressDlg*>(), nullptr);   // gone with its object
    // The interface was installed with a pointer to the local main, so it is taken away before
    // main goes out of scope.
    SetOutputUi(nullptr);
}

} // namespace
