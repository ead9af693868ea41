// Reading files that a user or a client names, and writing files whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace velk {

// No bound on the size: for readers that go through a file piece by piece
// and hold only what they need.
constexpr uint64_t kAnyFileSize = UINT64_MAX;

// Files that are read whole and whose length the program handles as an int
// (the "%i" length of a transfer header, the progress of a keypad transfer).
constexpr uint64_t kMaxCountedFileBytes = 0x7FFFFFFF;

// A file named from outside may be anything: a pipe without a writer would
// block the open, a device such as /dev/zero never ends. These open the path
// without blocking, after following links, and go on only when it is a
// regular file of at most maxBytes bytes. On failure error holds the cause:
// the open's errno, EISDIR for a folder, EINVAL for another kind of file,
// EFBIG for a file above maxBytes (also one that grows past it while read).

// The whole file.
bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes, int& error);
bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, int& error);
inline bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes)
{
    int error = 0;
    return ReadRegularFile(path, maxBytes, bytes, error);
}

// A descriptor (close-on-exec, blocking again) of the checked file, or -1.
int OpenRegularFile(const std::string& path, uint64_t maxBytes, int& error);

// The same as a stdio stream for reading ("rb"), or null.
std::FILE* OpenRegularFileStream(const std::string& path, uint64_t maxBytes = kAnyFileSize);

// True when the path opens as a regular file within maxBytes (nothing read).
bool IsReadableRegularFile(const std::string& path, uint64_t maxBytes = kAnyFileSize);

// Writes the bytes to a new hidden file beside the target and renames it
// over the target, so that the previous file stays whole until the new one
// is. The temporary names its writer (host and process id); each write also
// removes the temporaries of the same target whose writer is a process of
// this host that no longer runs (left by a write that was killed), and never
// one whose writer may still be writing. A target that exists but that the
// user may not write is left as it is (false).
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// The name the temporaries of a target begin with (".<name>.<host>."), and
// the writer's process id taken from such a name (0 when the name is not one
// of this host's temporaries of that target).
std::string AtomicTemporaryPrefix(const std::string& fileName);
long AtomicTemporaryWriter(const std::string& fileName, const std::string& entry);

} // namespace velk
