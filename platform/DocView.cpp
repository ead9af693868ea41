/*
 * Keeps views and documents linked in both directions: the document lists its views, and each view
 * points back. Neither owns the other, so whichever is destroyed first clears the link held by the
 * survivor.
 */
#include "platform/DocView.h"

#include "platform/Paths.h"

#include <algorithm>

namespace velk {

View::~View()
{
    if (m_document)
        m_document->RemoveView(this);
}

Document::~Document()
{
    for (View* v : m_views)
        v->m_document = nullptr;
}

void Document::AddView(View* view)
{
    if (!view || view->m_document == this)
        return;
    // A view belongs to one document at a time, so it leaves the old list before joining the new
    // one.
    if (view->m_document)
        view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
}

void Document::RemoveView(View* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_document = nullptr;
}

bool Document::UpdateAllViews(int code, void* object, View* except)
{
    // A handler may close a view: iterate over a copy.
    std::vector<View*> views = m_views;
    for (View* v : views) {
        // The copy may hold a view that an earlier handler removed; it is looked up by address
        // before being called. Views added meanwhile miss this hint.
        if (v == except || std::find(m_views.begin(), m_views.end(), v) == m_views.end())
            continue;
        if (!v->OnDocumentHint(code, object))
            return false;
    }
    return true;
}

bool Document::OnAppNotify(int) { return true; }

void Document::SetPathName(const std::string& path)
{
    m_pathName = path;
    m_title = FileNameOf(path);
}

void DocumentList::Add(Document* doc)
{
    if (doc && !Contains(doc))
        m_items.push_back(doc);
}

void DocumentList::Remove(Document* doc)
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), doc), m_items.end());
}

bool DocumentList::Contains(const Document* doc) const
{
    return std::find(m_items.begin(), m_items.end(), doc) != m_items.end();
}

} // namespace velk
