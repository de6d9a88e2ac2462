// Root of the framework's class tree and its run-time class records. A class taking part declares a static
// CRuntimeClass named "class" + its name; the record names the class, links to the base class's record and,
// for classes that can be created by record, holds the creation function.
#pragma once

#include <cstddef>

namespace nv {

class CObject;
class CArchive;
struct AFX_CLASSINIT;

// Intrusive singly linked list: each element carries its own link pointer at byte offset m_nNextOffset.
class CSimpleList {
public:
    constexpr explicit CSimpleList(int nNextOffset = 0) : m_pHead(nullptr), m_nNextOffset(nNextOffset) {}

    // Stores the old head in p's link field and makes p the head.
    void AddHead(void* p);
    // Unlinks p if it is in the list; 1 when it was found, else 0.
    int Remove(void* p);

    void* m_pHead;
    int m_nNextOffset;

private:
    void** GetNextPtr(void* p) const { return reinterpret_cast<void**>(static_cast<char*>(p) + m_nNextOffset); }
};

struct CRuntimeClass {
    const char* m_lpszClassName; // without namespace, as "CObject"
    int m_nObjectSize;
    unsigned m_wSchema;                // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();   // null when the class cannot be created from its record
    CRuntimeClass* m_pBaseClass;       // null only for CObject
    CRuntimeClass* m_pNextClass;       // link of the module's class list
    const AFX_CLASSINIT* m_pClassInit; // registration object of a serialisable class

    // Creates an object of the class; null when the class has no creation function or the creation threw a
    // framework exception (which is released here). Other exceptions pass on.
    CObject* CreateObject();
    // 1 when pBaseClass is this record or reached from it through the base-class links; 0 for null.
    int IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Classes are never looked up by name: these always answer null.
    static CRuntimeClass* FromName(const char* lpszClassName);
    static CRuntimeClass* FromName(const wchar_t* lpszClassName);
    static CObject* CreateObject(const char* lpszClassName);
    static CObject* CreateObject(const wchar_t* lpszClassName);

    // The class part of the archive stream: 16-bit schema (its low 16 bits), 16-bit name length, the name bytes.
    // Storing into a loading archive throws its read-only cause.
    void Store(CArchive& ar) const;
    // Reads the class part (the schema into *pwSchemaNum; a name longer than 63 bytes is left unread) and returns
    // null, since no class is looked up by name. With pwSchemaNum null nothing is read.
    static CRuntimeClass* Load(CArchive& ar, unsigned* pwSchemaNum);
};

// Adds the record at the head of the module state's class list.
void AfxClassInit(CRuntimeClass* pNewClass);

// Static registration object of a serialisable class: its construction during static initialisation
// registers the class.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass) { AfxClassInit(pNewClass); }
};

class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = 0;
    virtual void Serialize(CArchive& ar);
    // 0 here; views answer 1.
    virtual int IsView() const;

    // 0 for a null record; 1 when pClass is the object's record or one of its bases.
    int IsKindOf(const CRuntimeClass* pClass) const;
    // 1 when the object's record has a schema other than 0xFFFF.
    int IsSerializable() const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    // An object's identity is its class; copying copies nothing else.
    CObject(const CObject&) {}
    CObject& operator=(const CObject&) { return *this; }
};

// The object when it is not null and of the class (or derived); null otherwise.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
// The object unchanged.
CObject* AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject);

} // namespace nv

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DYNAMIC_DOWNCAST(class_name, object)                                                                           \
    (static_cast<class_name*>(::nv::AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
#define STATIC_DOWNCAST(class_name, object)                                                                            \
    (static_cast<class_name*>(::nv::AfxStaticDownCast(RUNTIME_CLASS(class_name), (object))))

#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static ::nv::CRuntimeClass class##class_name;                                                                      \
    ::nv::CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static ::nv::CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// The record is constant-initialised, so it is complete before any registration object runs.
#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew, class_init)                               \
    constinit ::nv::CRuntimeClass class_name::class##class_name = {#class_name,                                        \
                                                                   static_cast<int>(sizeof(class_name)),               \
                                                                   (wSchema),                                          \
                                                                   (pfnNew),                                           \
                                                                   RUNTIME_CLASS(base_class_name),                     \
                                                                   nullptr,                                            \
                                                                   (class_init)};                                      \
    ::nv::CRuntimeClass* class_name::GetRuntimeClass() const {                                                         \
        return RUNTIME_CLASS(class_name);                                                                              \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                                 \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu, nullptr, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    ::nv::CObject* class_name::CreateObject() {                                                                        \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu, class_name::CreateObject, nullptr)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                         \
    ::nv::CObject* class_name::CreateObject() {                                                                        \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    extern const ::nv::AFX_CLASSINIT _init_##class_name;                                                               \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject, &_init_##class_name)        \
    const ::nv::AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));
