#include "app/ui/DocTemplate.h"

#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/ui/QtText.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A framework text with %1 filled in.
std::string Text(int id, const std::string& insert = "")
{
    std::string t = velk::LoadString(id);
    for (size_t p; (p = t.find("%1")) != std::string::npos;)
        t.replace(p, 2, insert);
    return t;
}

// A document's title as its window shows it: the file name of its path
// (file-system bytes), or the name a new document was given.
QString WindowTitle(const velk::Document& doc) { return QFile::decodeName(doc.GetTitle().c_str()); }

// The child window of a document: closing it offers the document for saving
// first, and a closed window closes its document.
class CDocChildFrame : public QMdiSubWindow {
public:
    CDocChildFrame(CDocTemplate* tmpl, velk::Document* doc) : m_template(tmpl), m_doc(doc)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    void Detach() { m_doc = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (m_doc && (!m_template->SaveModified(*m_doc) || !m_template->CanCloseDocument(*m_doc))) {
            e->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(e);
        if (e->isAccepted() && m_doc) {
            velk::Document* doc = m_doc;
            m_doc = nullptr;
            m_template->CloseDocument(doc);
        }
    }

private:
    CDocTemplate* m_template;
    velk::Document* m_doc;
};

} // namespace

CDocTemplate::CDocTemplate(int resourceId, std::string extension, std::string untitledName,
                           velk::DocumentList* list)
    : m_resourceId(resourceId), m_extension(std::move(extension)),
      m_untitledName(std::move(untitledName)), m_list(list)
{
}

CDocTemplate::~CDocTemplate() { CloseAllDocuments(); }

bool CDocTemplate::MatchesPath(const std::string& path) const
{
    const std::string p = Lower(path), e = Lower(m_extension);
    return p.size() > e.size() && p.compare(p.size() - e.size(), e.size(), e) == 0;
}

bool CDocTemplate::Contains(const velk::Document* doc) const
{
    return std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end();
}

QMdiSubWindow* CDocTemplate::FrameOf(const velk::Document* doc) const
{
    for (const Entry& e : m_entries)
        if (e.doc.get() == doc)
            return e.frame;
    return nullptr;
}

void CDocTemplate::Add(std::unique_ptr<velk::Document> doc, QMdiSubWindow* frame)
{
    m_docs.push_back(doc.get());
    if (m_list)
        m_list->Add(doc.get());
    m_entries.push_back(Entry{std::move(doc), frame});
}

velk::Document* CDocTemplate::OpenDocumentFile(QMdiArea* area, const std::string& path)
{
    std::unique_ptr<velk::Document> doc = CreateDocument();
    if (!doc) {
        velk::MessageBoxText(Text(IDP_FAILED_TO_CREATE_DOC), velk::MB_OK | velk::MB_ICONERROR,
                             IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    if (path.empty()) {
        if (!OnNewDocument(*doc)) {
            velk::MessageBoxText(Text(IDP_FAILED_TO_CREATE_DOC), velk::MB_OK | velk::MB_ICONERROR,
                                 IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        doc->SetTitle(m_untitledName + velk::IntToString(++m_untitledCount));
    } else {
        if (!OnOpenDocument(*doc, path)) {
            ReportOpenFailure(path);
            return nullptr;
        }
        doc->SetPathName(path);
    }
    doc->SetModifiedFlag(false);
    velk::Document* raw = doc.get();
    QMdiSubWindow* frame = nullptr;
    if (area) {
        auto* child = new CDocChildFrame(this, raw);
        child->setWidget(CreateViewWindow(*raw));
        child->setWindowTitle(WindowTitle(*raw));
        child->setProperty(kMenuBarProperty, m_resourceId);
        child->setWindowIcon(QApplication::windowIcon());
        area->addSubWindow(child);
        // as large as its content asks, within the frame's client area
        child->resize(child->sizeHint().boundedTo(area->viewport()->size()));
        frame = child;
    }
    Add(std::move(doc), frame);
    if (frame) {
        frame->show();
        area->setActiveSubWindow(frame);
    }
    return raw;
}

bool CDocTemplate::SaveModified(velk::Document& doc)
{
    if (!doc.IsModified())
        return true;
    const std::string name = doc.GetPathName().empty() ? doc.GetTitle() : doc.GetPathName();
    switch (velk::MessageBoxText(Text(IDP_ASK_TO_SAVE, name),
                                 velk::MB_YESNOCANCEL | velk::MB_ICONWARNING, IDP_ASK_TO_SAVE)) {
    case velk::IDCANCEL:
        return false;
    case velk::IDYES:
        return DoSave(doc);
    default:
        return true;
    }
}

void CDocTemplate::ReportOpenFailure(const std::string& path)
{
    // the document reports what it found; this says that it failed
    velk::MessageBoxText(Text(IDP_FAILED_TO_OPEN_DOC, path), velk::MB_OK | velk::MB_ICONERROR, IDP_FAILED_TO_OPEN_DOC);
}

bool CDocTemplate::CanCloseDocument(velk::Document&) { return true; }

bool CDocTemplate::SaveDocumentFile(velk::Document& doc, const std::string& pathIn)
{
    std::string path = pathIn;
    if (path.empty()) {
        const QString filter = QStringLiteral("*") + QString::fromStdString(m_extension);
        const std::string proposed = doc.GetPathName().empty() ? doc.GetTitle() + m_extension : doc.GetPathName();
        const QString chosen = QFileDialog::getSaveFileName(nullptr, QString(), velk::ToQString(proposed), filter);
        if (chosen.isEmpty())
            return false;
        path = chosen.toStdString();
        if (!MatchesPath(path))
            path += m_extension;
    }
    if (!OnSaveDocument(doc, path)) {
        velk::MessageBoxText(Text(IDP_FAILED_TO_SAVE_DOC, path), velk::MB_OK | velk::MB_ICONERROR,
                             IDP_FAILED_TO_SAVE_DOC);
        return false;
    }
    doc.SetPathName(path);
    return true;
}

bool CDocTemplate::DoSave(velk::Document& doc, const std::string& pathIn)
{
    return Saved(doc, SaveDocumentFile(doc, pathIn.empty() ? doc.GetPathName() : pathIn));
}

bool CDocTemplate::DoSaveAs(velk::Document& doc) { return Saved(doc, SaveDocumentFile(doc, "")); }

bool CDocTemplate::Saved(velk::Document& doc, bool saved)
{
    if (!saved)
        return false;
    doc.SetModifiedFlag(false);
    if (QMdiSubWindow* f = FrameOf(&doc)) {
        f->setWindowTitle(WindowTitle(doc));
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->UpdateTitle();
    }
    return true;
}

void CDocTemplate::CloseDocument(velk::Document* doc)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [doc](const Entry& e) { return e.doc.get() == doc; });
    if (it == m_entries.end())
        return;
    std::unique_ptr<velk::Document> owned = std::move(it->doc);
    QPointer<QMdiSubWindow> frame = it->frame;
    m_entries.erase(it);
    m_docs.erase(std::remove(m_docs.begin(), m_docs.end(), doc), m_docs.end());
    if (m_list)
        m_list->Remove(doc);
    owned.reset();
    if (frame) {
        // the window may be the one closing now: it goes once its event is
        // done (its views no longer have a document)
        if (auto* child = dynamic_cast<CDocChildFrame*>(frame.data()))
            child->Detach();
        frame->hide();
        frame->deleteLater();
    }
}

void CDocTemplate::CloseAllDocuments()
{
    while (!m_docs.empty())
        CloseDocument(m_docs.back());
}

void CRecentFileList::Load()
{
    m_files.clear();
    for (int i = 1; i <= m_size; ++i) {
        std::string f = velk::SettingsStore::Instance().GetString("Recent File List",
                                                                  velk::FormatC("File%d", i), "");
        if (!f.empty())
            m_files.push_back(f);
    }
}

void CRecentFileList::Save() const
{
    velk::SettingsStore::Batch batch;
    for (int i = 1; i <= m_size; ++i) {
        const std::string key = velk::FormatC("File%d", i);
        if (i <= static_cast<int>(m_files.size()))
            velk::SettingsStore::Instance().WriteString("Recent File List", key, m_files[i - 1]);
        else
            velk::SettingsStore::Instance().DeleteKey("Recent File List", key);
    }
}

void CRecentFileList::Add(const std::string& path)
{
    Remove(path);
    m_files.insert(m_files.begin(), path);
    if (static_cast<int>(m_files.size()) > m_size)
        m_files.resize(static_cast<size_t>(m_size));
}

void CRecentFileList::Remove(const std::string& path)
{
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
}

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() { CloseAllDocuments(); }

void CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl) { m_templates.push_back(std::move(tmpl)); }

CDocTemplate* CDocManager::TemplateOf(const velk::Document* doc) const
{
    for (const auto& t : m_templates)
        if (t->Contains(doc))
            return t.get();
    return nullptr;
}

velk::Document* CDocManager::OnFileNew(QMdiArea* area)
{
    if (m_templates.empty())
        return nullptr;
    return m_templates.front()->OpenDocumentFile(area, "");
}

velk::Document* CDocManager::OpenDocumentFile(QMdiArea* area, const std::string& path)
{
    if (m_templates.empty() || path.empty())
        return nullptr;
    for (const auto& t : m_templates)
        for (velk::Document* d : t->Documents())
            if (d->GetPathName() == path) {
                if (QMdiSubWindow* f = t->FrameOf(d); f && area)
                    area->setActiveSubWindow(f);
                return d;
            }
    CDocTemplate* chosen = m_templates.front().get();
    for (const auto& t : m_templates)
        if (t->MatchesPath(path)) {
            chosen = t.get();
            break;
        }
    velk::Document* doc = chosen->OpenDocumentFile(area, path);
    if (doc)
        m_recent.Add(path);
    else
        m_recent.Remove(path);
    return doc;
}

bool CDocManager::SaveAllModified()
{
    for (const auto& t : m_templates) {
        std::vector<velk::Document*> docs = t->Documents();
        for (velk::Document* d : docs)
            if (t->Contains(d) && (!t->SaveModified(*d) || !t->CanCloseDocument(*d)))
                return false;
    }
    return true;
}

void CDocManager::CloseAllDocuments()
{
    for (const auto& t : m_templates)
        t->CloseAllDocuments();
}

bool CDocManager::HasOpenDocuments() const
{
    for (const auto& t : m_templates)
        if (!t->Documents().empty())
            return true;
    return false;
}

namespace {
DocTemplateMaker g_labelTemplateMaker = nullptr;
} // namespace

void SetLabelDocTemplateMaker(DocTemplateMaker maker) { g_labelTemplateMaker = maker; }
DocTemplateMaker LabelDocTemplateMaker() { return g_labelTemplateMaker; }
DocTemplateMaker g_databaseTemplateMaker = nullptr;
void SetDatabaseDocTemplateMaker(DocTemplateMaker maker) { g_databaseTemplateMaker = maker; }
DocTemplateMaker DatabaseDocTemplateMaker() { return g_databaseTemplateMaker; }
