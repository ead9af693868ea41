// A stand-in for the text-database document and its field list, kept until
// the label editor brings the database field list: it reads the field names
// of a tab-separated text file and lists them. The label documents are in
// LabelDocTemplate.h.
#pragma once

#include "app/ui/DocTemplate.h"
#include "platform/DocView.h"

#include <QListWidget>

#include <string>
#include <vector>

class CStandInDBDoc : public velk::Document {
public:
    // The field names: the first line of the file, split at tabs.
    bool Read(const std::string& path);
    std::vector<std::string> m_fields;
};

class CStandInDBView : public QListWidget, public velk::View {
public:
    explicit CStandInDBView(velk::Document& doc);
    bool OnDocumentHint(int code, void* object) override;
    void Fill();
};

// Text databases (".txt"): resource 4, a plain child with the field list.
class CDatabaseDocTemplate : public CDocTemplate {
public:
    CDatabaseDocTemplate();
    std::unique_ptr<velk::Document> CreateDocument() override;
    bool OnNewDocument(velk::Document& doc) override;
    bool OnOpenDocument(velk::Document& doc, const std::string& path) override;
    bool OnSaveDocument(velk::Document& doc, const std::string& path) override;
    QWidget* CreateViewWindow(velk::Document& doc) override;
};
