// The class registry of the label objects and the object encoding of the
// label file (also used by the undo snapshots and the clipboard).
//
// Every label-object class has a class record: its runtime-class name (the
// name written into the file), its schema (1), its insert command id and its
// factories. The reader creates objects only from names found here, so a
// name that is not a registered label-object class is refused.
//
// The classes of this library are registered by RegisterLabelClasses() (in
// LabelClasses.cpp; each class adds its line there), which the registry runs
// when it is first used. Classes of other libraries (the barcode objects)
// register themselves through their own registration function, which the
// program calls at start-up.
//
// Object encoding, per object of a list:
//   class not written yet in this archive: WORD 0xFFFF, WORD schema, WORD
//   length of the name, the name's bytes; the class takes the next index;
//   class written before with index c: WORD 0x8000 | c when c < 0x7FFF,
//   else WORD 0x7FFF and DWORD 0x80000000 | c;
//   then the object takes the next index and its record follows.
#pragma once

#include "label/Vel.h"
#include "platform/Archive.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct VelClassInfo {
    std::string name;           // runtime-class name, e.g. "CText"
    int schema = 1;
    int type = -1;              // insert command id (CVel::GetType), -1 none
    // A default-constructed object for loading its record.
    std::function<CVel*()> createForLoad;
    // The object the insert command makes, with its index; empty for classes
    // that are only read from old files.
    std::function<CVel*(int index)> createWithIndex;
};

class VelClassRegistry {
public:
    // The registry of the program (built-in classes registered on first use).
    static VelClassRegistry& Instance();

    // Adds a class, or replaces the class of the same name. The record is
    // copied; the pointer returned stays valid for the life of the program.
    const VelClassInfo* Register(const VelClassInfo& info);
    // Removes a class (tests).
    void Unregister(const std::string& name);

    // Case-sensitive lookup by name; nullptr when not registered.
    const VelClassInfo* Find(const std::string& name) const;
    // The class whose insert command id is type; nullptr when none.
    const VelClassInfo* FindByType(int type) const;

    // The record of the base class "CVel" (no factories of use to a file).
    static const VelClassInfo* BaseClass();

private:
    VelClassRegistry();
    std::map<std::string, std::unique_ptr<VelClassInfo>> m_classes;
    std::vector<std::unique_ptr<VelClassInfo>> m_retired;   // replaced records stay valid
};

// Registers the label-object classes of this library.
void RegisterLabelClasses(VelClassRegistry& registry);

// Registers a class for the life of the object and puts back what was
// registered under the same name before (tests).
class ScopedVelClass {
public:
    explicit ScopedVelClass(const VelClassInfo& info);
    ~ScopedVelClass();
    ScopedVelClass(const ScopedVelClass&) = delete;
    ScopedVelClass& operator=(const ScopedVelClass&) = delete;
    const VelClassInfo* Info() const { return m_info; }

private:
    std::string m_name;
    std::unique_ptr<VelClassInfo> m_previous;
    const VelClassInfo* m_info;
};

// Longest class name the reader accepts.
constexpr size_t kMaxClassNameLength = 63;

// Writes one object: its class tag (the class record at its first use in
// this archive) and its record. The object's GetRuntimeClass() must be a
// registered class.
void WriteVelObject(velk::Archive& archive, CVel& object);

// Reads one object written by WriteVelObject; throws ArchiveException on
// anything but a new object of a registered class (a reference to an object
// already read, an empty entry, an unknown class, a wrong schema).
std::unique_ptr<CVel> ReadVelObject(velk::Archive& archive);

// An object list: count, then each object.
void WriteVelObjectList(velk::Archive& archive, const std::vector<CVel*>& objects);
std::vector<std::unique_ptr<CVel>> ReadVelObjectList(velk::Archive& archive);
