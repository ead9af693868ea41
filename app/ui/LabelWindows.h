// What the main frame needs of the label windows: the child window with
// rulers (its active view receives the zoom choice) and the label view (it
// takes database fields dragged from the field list).
#pragma once

#include <string>

class QWidget;

namespace velk {
class View;
}

// The content of a label document's child window.
class ILabelChildWindow {
public:
    virtual ~ILabelChildWindow() = default;
    virtual velk::View* ActiveLabelView() = 0;
};

// A window that takes database fields dragged from the field list.
class IFieldDropTarget {
public:
    virtual ~IFieldDropTarget() = default;
    // phase 0 while dragging (sets the drag cursor), 1 on release.
    virtual void TrackFieldDrop(QWidget* source, int phase, int screenX, int screenY, unsigned cursorId,
                                const std::string& dataFile, int field) = 0;
};
