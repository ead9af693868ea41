// The application's commands on the main frame's menus, with their texts
// and accelerators; the handlers are members of CVelkApp.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CMainFrame;
class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;
class QWidget;

enum ApplicationCommandId : unsigned {
    ID_PRINT_ALL = 32815,
    ID_DOWNLOAD_ALL = 32831,
    ID_PRINTER_SETUP = 32877,
    ID_PREFERENCES = 32871,
    ID_DEFAULT_DIRECTORIES = 32883,
    ID_IO_SIGNALS_TEST = 32874,
    ID_ADDON_FONTS_DOWNLOAD = 32876,
    ID_DATA_TABLES = 32823,
    ID_TIP_OF_THE_DAY = 151,
};

// The view hint the Preferences send to every view when the grid changed.
constexpr int kHintGridChanged = 130;

// Gives the frame the application's commands: Print All and Download all
// (the File menus list them), the handlers of File New, Open, the recent
// files, the data tables and the Tip of the Day; returns the "&Options"
// menu (a child of the frame).
QMenu* AddApplicationCommands(CMainFrame& frame);
// A command whose hook is not filled is disabled.
bool ApplicationCommandAvailable(unsigned id);
void UpdateApplicationCommandStates(CMainFrame& frame);

// The File Open dialog's filters, "Files VELK (*.vlk)" and "TEXT files
// (*.txt)", matching the extensions in any letter case.
void SetOpenFileFilters(QFileDialog& dialog);

// Test seam of File Open: chooses the files (in selection order) starting
// in folder; false for Cancel. An empty function restores the file dialog.
using OpenFilesChooser = std::function<bool(QWidget* owner, const std::string& folder, std::vector<std::string>& paths)>;
void SetOpenFilesChooser(OpenFilesChooser chooser);
