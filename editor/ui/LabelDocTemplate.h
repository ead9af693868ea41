// The label documents (".vlk", resource 3): a CVelkDoc shown in a label
// window. New labels take their defaults from the active printer profile;
// label files are read and written by the document, which reports its own
// refusals and failures; Save As offers the older label-file versions.
#pragma once

#include "app/ui/DocTemplate.h"

struct SaveFileAnswer;
struct SaveFileRequest;

// The label document type's resource: also the id of the label windows'
// menu bar.
constexpr int kLabelDocResource = 3;

class CLabelDocTemplate : public CDocTemplate {
public:
    // Installs the save-file dialog of Save As unless one is installed.
    CLabelDocTemplate();
    std::unique_ptr<velk::Document> CreateDocument() override;
    bool OnNewDocument(velk::Document& doc) override;
    bool OnOpenDocument(velk::Document& doc, const std::string& path) override;
    bool OnSaveDocument(velk::Document& doc, const std::string& path) override;
    QWidget* CreateViewWindow(velk::Document& doc) override;
    // Refused while a transfer of the label runs (the message says so).
    bool CanCloseDocument(velk::Document& doc) override;

protected:
    bool SaveDocumentFile(velk::Document& doc, const std::string& path) override;
    void ReportOpenFailure(const std::string& path) override;
};

// Makes CLabelDocTemplate the label document template of the start-up
// (SetLabelDocTemplateMaker), and the text-database template with it
// (InstallDatabaseDocTemplate); the program calls it before InitInstance.
void InstallLabelDocTemplate();

// The save-file dialog of Save As on the screen: the filter's entries are
// "name | pattern" pairs separated by '|'; the answer gives the chosen entry.
SaveFileAnswer RunSaveFileDialog(const SaveFileRequest& request);
