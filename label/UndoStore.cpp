/*
 * Keeps whole-document snapshots in two lists, with the current state at the front of the undo
 * list. A checkpoint adds a snapshot there and empties the redo list; undo and redo move snapshots
 * between the fronts and reload the document from the new one.
 */
#include "label/UndoStore.h"

CUndoStore::CUndoStore(int maxUndo) : m_nMaxUndo(maxUndo) {}

CUndoStore::~CUndoStore() = default;

void CUndoStore::CheckPoint()
{
    if (m_nCheckpointLock > 0)
        return;
    velk::Archive archive;
    // A growth of zero or less falls back to 32768 bytes; cast to size_t, a negative one would
    // become huge.
    archive.SetGrowBytes(static_cast<size_t>(m_nGrowBytes > 0 ? m_nGrowBytes : 0x8000));
    SerializeSnapshot(archive);
    AddSnapshot(archive.TakeBytes());
}

void CUndoStore::CheckPointFromBytes(std::string snapshot)
{
    if (m_nCheckpointLock > 0)
        return;
    AddSnapshot(std::move(snapshot));
}

void CUndoStore::AddSnapshot(std::string snapshot)
{
    // Trimming before the push leaves the maximum plus one: with a maximum of 2, three snapshots
    // become two, then three again.
    if (m_undoList.size() > static_cast<size_t>(std::max(m_nMaxUndo, 0)))
        m_undoList.pop_back();
    m_undoList.push_front(std::move(snapshot));
    m_redoList.clear();
}

void CUndoStore::LoadSnapshot(const std::string& snapshot)
{
    DeleteSnapshotContents();
    velk::Archive archive(snapshot.data(), snapshot.size());
    SerializeSnapshot(archive);
}

void CUndoStore::Undo()
{
    if (!CanUndo())
        return;
    m_redoList.push_front(std::move(m_undoList.front()));
    m_undoList.pop_front();
    // The loaded snapshot stays in the list, as it is now the current state.
    LoadSnapshot(m_undoList.front());
}

void CUndoStore::Redo()
{
    if (!CanRedo())
        return;
    std::string snapshot = std::move(m_redoList.front());
    m_redoList.pop_front();
    if (m_undoList.size() > static_cast<size_t>(std::max(m_nMaxUndo, 0)))
        m_undoList.pop_back();
    m_undoList.push_front(std::move(snapshot));
    LoadSnapshot(m_undoList.front());
}

void CUndoStore::SetUndoLevels(int levels)
{
    if (levels < 1 || levels > 1000 || levels == m_nMaxUndo)
        return;
    // Keep the newest levels + 1 snapshots (the current state and the undo
    // steps the new maximum allows).
    while (m_undoList.size() > static_cast<size_t>(levels) + 1)
        m_undoList.pop_back();
    m_nMaxUndo = levels;
}

void CUndoStore::ClearSnapshots()
{
    m_undoList.clear();
    m_redoList.clear();
}
