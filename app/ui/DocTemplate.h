// The document templates: what the program needs of a document framework
// above velk::Document. A template knows one kind of document (its file
// extension, how to make, read and write one, and the window that shows
// it), keeps the open documents of that kind in the order they were opened,
// and offers modified documents for saving before they close. The document
// manager holds the templates and the recent-file list.
#pragma once

#include "platform/DocView.h"

#include <memory>
#include <string>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Texts of the document framework.
enum FrameworkText : int {
    IDP_FAILED_TO_OPEN_DOC = 0xF101,
    IDP_FAILED_TO_SAVE_DOC = 0xF102,
    IDP_ASK_TO_SAVE = 0xF103,
    IDP_FAILED_TO_CREATE_DOC = 0xF104,
};

class CDocTemplate {
public:
    // extension with its dot (".vlk"); untitledName gives new documents
    // their titles (untitledName + running number); list, when given, is
    // kept equal to the open documents of the template.
    CDocTemplate(int resourceId, std::string extension, std::string untitledName,
                 velk::DocumentList* list = nullptr);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    int ResourceId() const { return m_resourceId; }
    const std::string& Extension() const { return m_extension; }
    // True when the path ends with the template's extension (any case).
    bool MatchesPath(const std::string& path) const;

    // ---- what a kind of document does ----
    virtual std::unique_ptr<velk::Document> CreateDocument() = 0;
    virtual bool OnNewDocument(velk::Document& doc) = 0;
    virtual bool OnOpenDocument(velk::Document& doc, const std::string& path) = 0;
    virtual bool OnSaveDocument(velk::Document& doc, const std::string& path) = 0;
    // The content of the document's child window (its views).
    virtual QWidget* CreateViewWindow(velk::Document& doc) = 0;

    // A new document (path "") or the document of a file, shown in a child
    // window of area (none: no window, for tests). Reports a failure with
    // the framework's text and returns null.
    velk::Document* OpenDocumentFile(QMdiArea* area, const std::string& path);
    // Offers a modified document for saving: Yes saves (false when the save
    // fails), No discards, Cancel returns false. True: the document may close.
    bool SaveModified(velk::Document& doc);
    // Whether the document may close now; a document that may not has said
    // why. The window's close and the closing of every document ask it.
    virtual bool CanCloseDocument(velk::Document& doc);
    // Save: under path, or under its own path; asks for a name when it has
    // none. Save As: always asks. True when saved.
    bool DoSave(velk::Document& doc, const std::string& path = "");
    bool DoSaveAs(velk::Document& doc);
    // Closes the document's window and deletes the document (no questions).
    void CloseDocument(velk::Document* doc);
    void CloseAllDocuments();

    const std::vector<velk::Document*>& Documents() const { return m_docs; }
    QMdiSubWindow* FrameOf(const velk::Document* doc) const;
    bool Contains(const velk::Document* doc) const;

protected:
    // Writes the document under path, or asks for a name first when path is
    // empty; reports its own failures. True when saved, the path then being
    // the document's.
    virtual bool SaveDocumentFile(velk::Document& doc, const std::string& path);
    // Reports an open that failed (the framework's text with the path).
    virtual void ReportOpenFailure(const std::string& path);

private:
    struct Entry {
        std::unique_ptr<velk::Document> doc;
        QMdiSubWindow* frame = nullptr;
    };
    void Add(std::unique_ptr<velk::Document> doc, QMdiSubWindow* frame);
    // After a save: not modified, the window titled with the new name.
    bool Saved(velk::Document& doc, bool saved);

    int m_resourceId;
    std::string m_extension;
    std::string m_untitledName;
    velk::DocumentList* m_list;
    int m_untitledCount = 0;
    std::vector<Entry> m_entries;
    std::vector<velk::Document*> m_docs;
};

// The most recently opened files, newest first ("Recent File List",
// "File1".."File4" in the settings).
class CRecentFileList {
public:
    explicit CRecentFileList(int size = 4) : m_size(size) {}
    void Load();
    void Save() const;
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return m_files; }
    int Size() const { return m_size; }

private:
    int m_size;
    std::vector<std::string> m_files;
};

// The label document template is made by the label editor (editor/), which
// sits above the application's windows: the program installs its maker
// before InitInstance (InstallLabelDocTemplate, editor/ui/LabelDocTemplate.h).
// Without one the start-up refuses to run.
using DocTemplateMaker = std::unique_ptr<CDocTemplate> (*)();
void SetLabelDocTemplateMaker(DocTemplateMaker maker);
DocTemplateMaker LabelDocTemplateMaker();
// The text-database template comes from the label editor as well (its field
// list drops fields on label views): InstallLabelDocTemplate installs both.
void SetDatabaseDocTemplateMaker(DocTemplateMaker maker);
DocTemplateMaker DatabaseDocTemplateMaker();

class CDocManager {
public:
    CDocManager();
    ~CDocManager();

    void AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl);
    const std::vector<std::unique_ptr<CDocTemplate>>& Templates() const { return m_templates; }
    // The template of a document (null when none holds it).
    CDocTemplate* TemplateOf(const velk::Document* doc) const;

    // A new document of the first template (labels).
    velk::Document* OnFileNew(QMdiArea* area);
    // Opens a file with the template of its extension (the first template
    // when none matches); a document already open is shown again. Adds the
    // file to the recent files, or removes it from them when it fails.
    velk::Document* OpenDocumentFile(QMdiArea* area, const std::string& path);
    // Every modified document offered for saving; false when the user
    // cancelled or a document may not close now (nothing is closed then).
    bool SaveAllModified();
    void CloseAllDocuments();
    bool HasOpenDocuments() const;

    CRecentFileList& RecentFiles() { return m_recent; }

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    CRecentFileList m_recent;
};
