/*
 * Fits CVelkDoc into the general document template. The overrides receive a velk::Document, cast
 * it to the label document and pass the call on; for a document of another type, creating,
 * opening, saving and making a window answer false or null. The template's constructor also
 * supplies the save dialog, which translates between the request's filter string and Qt's name
 * filters.
 */
#include "editor/ui/LabelDocTemplate.h"

#include "editor/ui/VelkDBView.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace {

CVelkDoc* Label(velk::Document& doc) { return dynamic_cast<CVelkDoc*>(&doc); }

} // namespace

SaveFileAnswer RunSaveFileDialog(const SaveFileRequest& request)
{
    // "Files VELK (*.vlk) | *.vlk | ... ||": names at the even places
    QStringList names;
    // Splitting "A (*.a) | *.a ||" gives "A (*.a) ", " *.a " and two empty parts. The loop takes
    // part 0 and drops the empty part 2. The patterns at the odd places are not needed, since Qt
    // reads them from the parentheses in the name.
    const QStringList parts = QString::fromLatin1(request.filter.c_str()).split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].trimmed().isEmpty())
            names << parts[i].trimmed();
    QFileDialog dialog(theApp.m_pMainWnd, QString(), QFile::decodeName(request.initialFolder.c_str()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(names);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.proposedName.empty())
        dialog.selectFile(QFile::decodeName(request.proposedName.c_str()));
    SaveFileAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    // Encoded the way decodeName reads the proposed name, so a path keeps its bytes on the way
    // through the dialog.
    answer.path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    // Counted from 1: the second entry gives 2. A filter not found gives -1 + 1 = 0, which is
    // raised to 1.
    answer.filterIndex = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
    if (answer.filterIndex < 1)
        answer.filterIndex = 1;
    return answer;
}

CLabelDocTemplate::CLabelDocTemplate() : CDocTemplate(kLabelDocResource, ".vlk", "Velk", &theApp.m_labelDocuments)
{
    if (!GetSaveFileDialog())
        SetSaveFileDialog(&RunSaveFileDialog);
}

void InstallLabelDocTemplate()
{
    SetLabelDocTemplateMaker([]() -> std::unique_ptr<CDocTemplate> { return std::make_unique<CLabelDocTemplate>(); });
    InstallDatabaseDocTemplate();
}

std::unique_ptr<velk::Document> CLabelDocTemplate::CreateDocument() { return std::make_unique<CVelkDoc>(); }

bool CLabelDocTemplate::OnNewDocument(velk::Document& doc)
{
    CVelkDoc* label = Label(doc);
    return label && label->OnNewDocument();
}

bool CLabelDocTemplate::OnOpenDocument(velk::Document& doc, const std::string& path)
{
    CVelkDoc* label = Label(doc);
    return label && label->OnOpenDocument(path);
}

bool CLabelDocTemplate::OnSaveDocument(velk::Document& doc, const std::string& path)
{
    CVelkDoc* label = Label(doc);
    return label && label->OnSaveDocument(path);
}

bool CLabelDocTemplate::SaveDocumentFile(velk::Document& doc, const std::string& path)
{
    CVelkDoc* label = Label(doc);
    if (!label)
        return false;
    // Kept because DoSave may settle on another file. Only a changed name enters the recent files;
    // saving again under the same name leaves the list alone.
    const std::string before = label->GetPathName();
    // an empty path: the document asks for the file and the version
    if (!label->DoSave(path, true))
        return false;
    if (label->GetPathName() != before && theApp.m_pDocManager)
        theApp.m_pDocManager->RecentFiles().Add(label->GetPathName());
    return true;
}

void CLabelDocTemplate::ReportOpenFailure(const std::string&)
{
    // the label document has shown why it could not open the file
}

bool CLabelDocTemplate::CanCloseDocument(velk::Document& doc)
{
    CVelkDoc* label = Label(doc);
    // A document that is not a label is not held back here: the failed cast skips the test and
    // closing is allowed.
    if (label && label->m_bReady == 0) {
        velk::MessageBoxId(IDS_LABEL_PROCESS_RUNNING, velk::MB_ICONWARNING);
        return false;
    }
    return true;
}

QWidget* CLabelDocTemplate::CreateViewWindow(velk::Document& doc)
{
    CVelkDoc* label = Label(doc);
    return label ? new CVelkMDIChildWnd(*label) : nullptr;
}
