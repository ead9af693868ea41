/*
 * Turns the first line of a text file into field names and lists them. The template passes the
 * path to Read, and the view copies m_fields into its items when built and again on any hint.
 * Saving is always refused.
 */
#include "app/ui/StandInDocuments.h"

#include "platform/ui/QtText.h"

#include <fstream>

bool CStandInDBDoc::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    std::getline(in, line);
    // Binary mode keeps the CR of a CR LF line end, which would otherwise stick to the last name.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    m_fields.clear();
    size_t start = 0;
    // Empty fields are kept: "A", tab, tab, "B" gives three names, and an empty line gives one
    // empty name.
    for (;;) {
        size_t tab = line.find('\t', start);
        m_fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return true;
}

CStandInDBView::CStandInDBView(velk::Document& doc)
{
    setObjectName(QStringLiteral("FieldList"));
    // Attached before Fill, which reads the names through GetDocument().
    doc.AddView(this);
    Fill();
}

void CStandInDBView::Fill()
{
    clear();
    if (auto* doc = dynamic_cast<CStandInDBDoc*>(GetDocument()))
        for (const std::string& f : doc->m_fields)
            addItem(velk::ToQString(f));
}

bool CStandInDBView::OnDocumentHint(int, void*)
{
    Fill();
    return true;
}

CDatabaseDocTemplate::CDatabaseDocTemplate() : CDocTemplate(4, ".txt", "Database") {}

std::unique_ptr<velk::Document> CDatabaseDocTemplate::CreateDocument() { return std::make_unique<CStandInDBDoc>(); }

bool CDatabaseDocTemplate::OnNewDocument(velk::Document&) { return true; }

bool CDatabaseDocTemplate::OnOpenDocument(velk::Document& doc, const std::string& path)
{
    auto* db = dynamic_cast<CStandInDBDoc*>(&doc);
    return db && db->Read(path);
}

bool CDatabaseDocTemplate::OnSaveDocument(velk::Document&, const std::string&) { return false; }

QWidget* CDatabaseDocTemplate::CreateViewWindow(velk::Document& doc) { return new CStandInDBView(doc); }
