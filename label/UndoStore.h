// The undo and redo snapshots of a label document: every checkpoint is the
// whole label written in the label-file encoding into memory, the newest at
// the head of the undo list (the current state). At most m_nMaxUndo + 1
// snapshots are kept.
#pragma once

#include "platform/Archive.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>

class CUndoStore {
public:
    explicit CUndoStore(int maxUndo);
    virtual ~CUndoStore();

    // Writes the document into a storing archive, or reads it from a
    // loading one.
    virtual void SerializeSnapshot(velk::Archive& archive) = 0;
    // Empties the document before a snapshot is read into it.
    virtual void DeleteSnapshotContents() = 0;

    // Takes a snapshot of the document (nothing while the lock is above 0);
    // drops the oldest when more than m_nMaxUndo are held and empties the
    // redo list.
    void CheckPoint();
    // The same with the snapshot's bytes given: what a checkpoint would
    // write for the document as it is now; nothing while the lock is above
    // 0.
    void CheckPointFromBytes(std::string snapshot);
    bool CanUndo() const { return m_undoList.size() > 1; }
    void Undo();
    bool CanRedo() const { return !m_redoList.empty(); }
    void Redo();
    // New undo levels (1..1000; other values are ignored): lowering drops
    // the oldest snapshots beyond the new maximum, never the newest.
    void SetUndoLevels(int levels);
    // Drops every snapshot.
    void ClearSnapshots();

    size_t UndoCount() const { return m_undoList.size(); }
    size_t RedoCount() const { return m_redoList.size(); }

    std::deque<std::string> m_undoList;   // front = newest = current state
    std::deque<std::string> m_redoList;   // front = most recently undone
    int m_nGrowBytes = 0x8000;
    int m_nMaxUndo;
    int m_nCheckpointLock = 0;

private:
    void AddSnapshot(std::string snapshot);
    void LoadSnapshot(const std::string& snapshot);
};
