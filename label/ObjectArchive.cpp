/*
 * Keeps class records by name and uses them to write and read lists of label objects. A class is
 * spelled out at its first use in an archive and named by index afterwards. Classes and objects
 * draw on one series of indexes, so writer and reader must count in the same order: a new class
 * first, then the object, and only then the object's own record. Records that are replaced or
 * removed are set aside and not freed, because objects and archives hold plain pointers to them.
 */
#include "label/ObjectArchive.h"

using velk::Archive;
using velk::ArchiveException;

namespace {

constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kBigTag = 0x7FFF;
constexpr uint32_t kClassTagBit = 0x80000000u;
// Indexes from this value up need the long tag: 0x8000 | 0x7FFF would give 0xFFFF, which already
// announces a new class.
constexpr uint32_t kMaxSmallIndex = 0x7FFF;

} // namespace

// ---------------------------------------------------------------- registry

VelClassRegistry::VelClassRegistry() = default;

VelClassRegistry& VelClassRegistry::Instance()
{
    // Never deleted, so records outlive static objects that still point at them. The built-in
    // classes are registered through r because calling Instance() from inside this initializer
    // would re-enter it.
    static VelClassRegistry* registry = [] {
        auto* r = new VelClassRegistry;
        RegisterLabelClasses(*r);
        return r;
    }();
    return *registry;
}

const VelClassInfo* VelClassRegistry::BaseClass()
{
    static const VelClassInfo base{"CVel", 1, -1, [] { return new CVel; }, {}};
    return &base;
}

const VelClassInfo* VelClassRegistry::Register(const VelClassInfo& info)
{
    auto record = std::make_unique<VelClassInfo>(info);
    // Taken before the move; moving the unique_ptr leaves the record at the same address.
    const VelClassInfo* result = record.get();
    auto it = m_classes.find(info.name);
    if (it != m_classes.end()) {
        // Objects may still point at the record they were made from.
        m_retired.push_back(std::move(it->second));
        it->second = std::move(record);
    } else {
        m_classes.emplace(info.name, std::move(record));
    }
    return result;
}

// An unknown name is ignored. The record itself is kept, since objects may still point at it.
void VelClassRegistry::Unregister(const std::string& name)
{
    auto it = m_classes.find(name);
    if (it == m_classes.end())
        return;
    m_retired.push_back(std::move(it->second));
    m_classes.erase(it);
}

const VelClassInfo* VelClassRegistry::Find(const std::string& name) const
{
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second.get();
}

// Skips classes without createWithIndex, so the caller can use that factory on whatever is
// returned. If two classes share a type, the first by name wins, as the map is sorted.
const VelClassInfo* VelClassRegistry::FindByType(int type) const
{
    if (type < 0)
        return nullptr;
    for (const auto& [name, info] : m_classes)
        if (info->type == type && info->createWithIndex)
            return info.get();
    return nullptr;
}

ScopedVelClass::ScopedVelClass(const VelClassInfo& info) : m_name(info.name)
{
    VelClassRegistry& registry = VelClassRegistry::Instance();
    // A copy is kept because Register replaces the record in the map. Nested scopes for one name
    // must end in reverse order to restore the right one.
    if (const VelClassInfo* previous = registry.Find(m_name))
        m_previous = std::make_unique<VelClassInfo>(*previous);
    m_info = registry.Register(info);
}

// The restored class is a fresh copy at a new address, so a pointer found before the scope stays
// valid but no longer equals what Find returns.
ScopedVelClass::~ScopedVelClass()
{
    VelClassRegistry& registry = VelClassRegistry::Instance();
    if (m_previous)
        registry.Register(*m_previous);
    else
        registry.Unregister(m_name);
}

// ---------------------------------------------------------------- writing

void WriteVelObject(Archive& archive, CVel& object)
{
    const VelClassInfo* cls = object.GetRuntimeClass();
    if (!cls)
        throw std::logic_error("label object without a class record");
    uint32_t classIndex = archive.StoredIndex(cls);
    if (classIndex == 0) {
        archive.WriteWord(kNewClassTag);
        archive.WriteWord(static_cast<uint16_t>(cls->schema));
        // The length must stay within kMaxClassNameLength, or the reader refuses the name.
        archive.WriteWord(static_cast<uint16_t>(cls->name.size()));
        archive.WriteBytes(cls->name.data(), cls->name.size());
        archive.AddStored(cls);
    } else if (classIndex < kMaxSmallIndex) {
        // Index 5 is written as 0x8005.
        archive.WriteWord(static_cast<uint16_t>(0x8000 | classIndex));
    } else {
        archive.WriteWord(kBigTag);
        archive.WriteDword(kClassTagBit | classIndex);
    }
    // The list holds every object once: nothing refers to an object's index.
    archive.AddUnreferenced();
    object.Serialize(archive);
}

void WriteVelObjectList(Archive& archive, const std::vector<CVel*>& objects)
{
    archive.WriteCount(static_cast<uint32_t>(objects.size()));
    for (CVel* object : objects)
        WriteVelObject(archive, *object);
}

// ---------------------------------------------------------------- reading

std::unique_ptr<CVel> ReadVelObject(Archive& archive)
{
    uint16_t w = archive.ReadWord();
    // Both tag forms are brought to 32 bits with the class mark in the top bit: the short tag
    // 0x8005 becomes 0x80000005.
    uint32_t tag;
    if (w == kBigTag) {
        tag = archive.ReadDword();
        if ((tag & ~kClassTagBit) < kMaxSmallIndex)
            archive.NoteAltered();   // a store writes a small index in the short tag
    } else
        tag = (static_cast<uint32_t>(w & 0x8000) << 16) | (w & 0x7FFF);

    const VelClassInfo* cls = nullptr;
    // Has to come before the test of the class bit, because 0xFFFF has that bit set as well.
    if (w == kNewClassTag) {
        uint16_t schema = archive.ReadWord();
        uint16_t length = archive.ReadWord();
        // Checked before the name is read, so a damaged length can't ask for a long string.
        if (length > kMaxClassNameLength)
            throw ArchiveException(ArchiveException::BadClass, "class name too long");
        std::string name = archive.ReadBytes(length);
        cls = VelClassRegistry::Instance().Find(name);
        if (!cls || !cls->createForLoad)
            throw ArchiveException(ArchiveException::BadClass, "unknown class " + name);
        if (schema != cls->schema)
            throw ArchiveException(ArchiveException::BadSchema, "schema of " + name);
        if (archive.HasLoadedClass(cls))
            archive.NoteAltered();   // a store names a class once, then tags it
        archive.AddLoaded(cls);
    } else if (tag & kClassTagBit) {
        cls = static_cast<const VelClassInfo*>(archive.LoadedClass(tag & ~kClassTagBit));
        if (!cls)
            throw ArchiveException(ArchiveException::BadClass, "class tag names no class");
    } else {
        // A reference to an object already read, or no object: the object
        // list holds every object once and has no empty entries.
        throw ArchiveException(ArchiveException::BadFormat, "object reference in the object list");
    }

    // Owned from here on, so the object is freed if its Serialize throws.
    std::unique_ptr<CVel> object(cls->createForLoad());
    if (!object)
        throw ArchiveException(ArchiveException::BadClass, "class " + cls->name + " made no object");
    // Takes the object's index before its record is read, as the writer does; otherwise later
    // class tags would point at the wrong entries.
    archive.AddLoaded(nullptr);
    object->Serialize(archive);
    if (!object->NotesAlteredValues())
        archive.NoteAltered();
    return object;
}

std::vector<std::unique_ptr<CVel>> ReadVelObjectList(Archive& archive)
{
    // The division rounds down: with 7 bytes left, at most 3 objects are accepted.
    uint32_t count = archive.ReadCount();
    // Every object takes at least its two-byte tag.
    if (count > archive.Remaining() / 2)
        throw ArchiveException(ArchiveException::EndOfFile, "object count beyond the data");
    std::vector<std::unique_ptr<CVel>> objects;
    for (uint32_t i = 0; i < count; ++i)
        objects.push_back(ReadVelObject(archive));
    return objects;
}
