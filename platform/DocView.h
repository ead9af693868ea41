// A thin document/view layer: what the label and database windows rely on of
// a document framework (views attached to a document, hints sent to them, the
// modified flag, the path and title). Documents and views carry no Qt types.
#pragma once

#include <string>
#include <vector>

namespace velk {

class Document;

class View {
public:
    virtual ~View();
    Document* GetDocument() const { return m_document; }
    // The hint handler; false stops a broadcast.
    virtual bool OnDocumentHint(int code, void* object) = 0;

private:
    friend class Document;
    Document* m_document = nullptr;
};

class Document {
public:
    Document() = default;
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& Views() const { return m_views; }
    // Sends the hint to every view but `except`, in the order they were
    // added; stops and returns false at the first view that returns false.
    bool UpdateAllViews(int code, void* object = nullptr, View* except = nullptr);

    // The application's notifications (printer changed, undo levels changed...).
    virtual bool OnAppNotify(int code);

    bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    const std::string& GetPathName() const { return m_pathName; }
    // Sets the path and makes the title its file name.
    virtual void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

private:
    std::vector<View*> m_views;
    bool m_modified = false;
    std::string m_pathName;
    std::string m_title;
};

// The open documents of one kind, in the order they were opened.
class DocumentList {
public:
    void Add(Document* doc);
    void Remove(Document* doc);
    const std::vector<Document*>& Items() const { return m_items; }
    bool Contains(const Document* doc) const;

private:
    std::vector<Document*> m_items;
};

} // namespace velk
