// In-process controls on Linux: class identifiers, result codes, the automation variant, the
// small set of object interfaces a control module and its host share, and type descriptions.
//
// The interfaces are abstract C++ classes with reference counting and QueryInterface by
// interface identifier, so a host reaches a control module it loaded with dlopen through vtables
// only (no RTTI and no symbol of the module crosses). Both sides compile this header.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

class QWidget;

namespace platform::automation {

// A class, interface or type library identifier, laid out as on Windows.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

namespace detail {
constexpr std::uint32_t HexDigit(char c) {
    return c >= '0' && c <= '9'   ? static_cast<std::uint32_t>(c - '0')
           : c >= 'a' && c <= 'f' ? static_cast<std::uint32_t>(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? static_cast<std::uint32_t>(c - 'A' + 10)
                                  : throw "not a hex digit";
}
constexpr std::uint32_t Hex(std::string_view text, std::size_t at, std::size_t digits) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) value = value << 4 | HexDigit(text[at + i]);
    return value;
}
}  // namespace detail

// A Guid from its braced text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", for constants.
constexpr Guid GuidOf(std::string_view braced) {
    if (braced.size() != 38 || braced[0] != '{' || braced[37] != '}') throw "not a braced GUID";
    Guid guid;
    guid.data1 = detail::Hex(braced, 1, 8);
    guid.data2 = static_cast<std::uint16_t>(detail::Hex(braced, 10, 4));
    guid.data3 = static_cast<std::uint16_t>(detail::Hex(braced, 15, 4));
    constexpr std::size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i)
        guid.data4[i] = static_cast<std::uint8_t>(detail::Hex(braced, kByteAt[i], 2));
    return guid;
}

// Parses the braced text in any letter case; false for anything else.
bool ParseGuid(QStringView text, Guid* guid);
// Upper case, in braces, as the registry keeps it.
QString GuidText(const Guid& guid);

// Result codes, with the values Windows callers know.
using HResult = std::int32_t;
constexpr HResult Code(std::uint32_t bits) { return static_cast<HResult>(bits); }
constexpr HResult kSOk = 0;
constexpr HResult kSFalse = 1;
constexpr HResult kENoInterface = Code(0x80004002);
constexpr HResult kEPointer = Code(0x80004003);
constexpr HResult kEFail = Code(0x80004005);
constexpr HResult kEUnexpected = Code(0x8000FFFF);
constexpr HResult kEOutOfMemory = Code(0x8007000E);
constexpr HResult kEInvalidArg = Code(0x80070057);
constexpr HResult kDispEMemberNotFound = Code(0x80020003);
constexpr HResult kDispETypeMismatch = Code(0x80020005);
constexpr HResult kDispEUnknownName = Code(0x80020006);
constexpr HResult kDispEException = Code(0x80020009);
constexpr HResult kDispEOverflow = Code(0x8002000A);
constexpr HResult kDispEBadParamCount = Code(0x8002000E);
constexpr HResult kClassENotAvailable = Code(0x80040111);
constexpr HResult kRegdbEClassNotReg = Code(0x80040154);
constexpr HResult kCoEClassString = Code(0x800401F3);  // neither a class identifier nor a ProgID
constexpr HResult kCoEDllNotFound = Code(0x800401F8);
constexpr HResult kCoEErrorInDll = Code(0x800401F9);
constexpr HResult kSelfRegETypeLib = Code(0x80040200);
constexpr HResult kSelfRegEClass = Code(0x80040201);

constexpr bool Succeeded(HResult result) { return result >= 0; }
// "0x80020006 unknown name" style text for messages.
QString ResultText(HResult result);

// The variant types an automation call carries (VT_ numbers).
enum class VarType : std::uint16_t { Empty = 0, I2 = 2, I4 = 3, Bstr = 8 };
// "empty", "short", "long", "BSTR".
const char* VarTypeName(VarType type);

// An automation value: empty, a 16-bit or 32-bit integer, or a UTF-16 string (BSTR). Strings
// are values: the receiver keeps its own copy.
class Variant {
public:
    Variant() = default;
    Variant(std::int16_t value) : value_(value) {}
    Variant(std::int32_t value) : value_(value) {}
    Variant(QString value) : value_(std::move(value)) {}
    Variant(const char16_t* value) : value_(QString::fromUtf16(value)) {}

    VarType Type() const { return static_cast<VarType>(kTypes[value_.index()]); }
    bool IsEmpty() const { return value_.index() == 0; }
    // The value as the type it holds; 0 or an empty string for another type.
    std::int16_t I2() const;
    std::int32_t I4() const;
    QString Bstr() const;

    // The value as another type: short and long convert within range (kDispEOverflow
    // otherwise); strings and numbers do not mix (kDispETypeMismatch), nor does empty.
    HResult ChangeType(VarType type, Variant* out) const;

    // A script-style rendering: numbers in decimal, strings quoted with \" and \\ escaped.
    QString Display() const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    static constexpr std::uint16_t kTypes[] = {0, 2, 3, 8};
    std::variant<std::monostate, std::int16_t, std::int32_t, QString> value_;
};

// What an invocation does with the member (DISPATCH_ flags).
enum DispatchKind : std::uint16_t {
    kDispatchMethod = 1,
    kDispatchPropertyGet = 2,
    kDispatchPropertyPut = 4,
};

using DispId = std::int32_t;

// --- Type descriptions: what a type library says about an interface and a class.

enum class MemberKind { Property, Method };

struct ParamDesc {
    const char* name;
    VarType type;
};

struct MemberDesc {
    DispId id;
    const char* name;
    MemberKind kind;
    VarType type;  // the property's type, or the method's result
    std::span<const ParamDesc> params;
    const char* meaning;  // one line for listings
};

struct InterfaceDesc {
    Guid iid;
    const char* name;
    const char* helpString;
    std::span<const MemberDesc> members;

    const MemberDesc* Find(DispId id) const;
    // Names compare without regard to ASCII case, as automation names do.
    const MemberDesc* Find(QStringView name) const;
};

struct CoClassDesc {
    Guid clsid;
    const char* name;
    const char* helpString;
    const InterfaceDesc* dispatch;  // the default interface
    const InterfaceDesc* events;    // the default source interface
};

struct TypeLibDesc {
    Guid libid;
    const char* name;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint32_t lcid;
    const char* helpString;
    const char* helpFile;
    std::span<const InterfaceDesc* const> interfaces;
    std::span<const CoClassDesc* const> coclasses;
};

// "long AddImage(BSTR pathname, short xpos, ...)" or "BSTR BackgroundImage".
QString Signature(const MemberDesc& member);

// --- Object interfaces. Pointers handed out by QueryInterface carry a reference the receiver
// releases; descriptions handed out stay valid while the module that made them is loaded.

class Unknown {
public:
    virtual HResult QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~Unknown() = default;
};
constexpr Guid kIidUnknown = GuidOf("{B0299927-FB9E-430A-A84D-D40B1AFAFEB4}");

// Late-bound calls by DISPID. Arguments come in declaration order (not reversed).
class Dispatch : public Unknown {
public:
    // The DISPID of a member name (any ASCII case); kDispEUnknownName.
    virtual HResult GetIDsOfNames(QStringView name, DispId* id) = 0;
    // kDispEMemberNotFound for an unknown DISPID or a kind the member does not have,
    // kDispEBadParamCount, kDispETypeMismatch / kDispEOverflow with *argError set to the index
    // of the argument, kDispEException when the member failed unexpectedly. A property put
    // takes its value as the one argument. result may be null.
    virtual HResult Invoke(DispId id, DispatchKind kind, std::span<const Variant> args,
                           Variant* result, std::uint32_t* argError) = 0;
    // The description of this interface.
    virtual const InterfaceDesc* GetTypeInfo() = 0;

protected:
    ~Dispatch() = default;
};
constexpr Guid kIidDispatch = GuidOf("{04C9729E-09B7-4A46-B230-51BD73558CC1}");

// Makes objects of one class.
class ClassFactory : public Unknown {
public:
    // A new object; a control becomes a child widget of parent (a top-level one without).
    virtual HResult CreateInstance(QWidget* parent, const Guid& iid, void** out) = 0;
    // Keeps the module in use (DllCanUnloadNow answers kSFalse) while locked.
    virtual HResult LockServer(bool lock) = 0;

protected:
    ~ClassFactory() = default;
};
constexpr Guid kIidClassFactory = GuidOf("{4D1F43B8-280C-461C-B3E0-28FCE54E4423}");

// The window of a control or property page; null once the widget was destroyed (by its parent).
class OleWindow : public Unknown {
public:
    virtual QWidget* Window() = 0;

protected:
    ~OleWindow() = default;
};
constexpr Guid kIidOleWindow = GuidOf("{1ABF149D-6D59-4A7F-8C99-E3C143C07221}");

// The class and type library an object belongs to, from its own module.
class ProvideClassInfo : public Unknown {
public:
    virtual const CoClassDesc* GetClassInfo() = 0;
    virtual const TypeLibDesc* GetTypeLibrary() = 0;

protected:
    ~ProvideClassInfo() = default;
};
constexpr Guid kIidProvideClassInfo = GuidOf("{03E08929-BFC4-4D3E-B265-0A38D681E51D}");

// Named values a container keeps for an object (its saved state).
class PropertyBag {
public:
    // kEInvalidArg when the bag has no such value.
    virtual HResult Read(QStringView name, Variant* value) = 0;
    virtual HResult Write(QStringView name, const Variant& value) = 0;

protected:
    ~PropertyBag() = default;
};

class PersistPropertyBag : public Unknown {
public:
    virtual HResult InitNew() = 0;
    virtual HResult Load(PropertyBag* bag) = 0;
    virtual HResult Save(PropertyBag* bag) = 0;

protected:
    ~PersistPropertyBag() = default;
};
constexpr Guid kIidPersistPropertyBag = GuidOf("{DC671889-69CE-4999-9E06-0E117E092995}");

// Holds one reference to an interface.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Adopts a reference the caller already holds (as QueryInterface hands them out).
    static ComPtr Adopt(T* pointer) {
        ComPtr result;
        result.pointer_ = pointer;
        return result;
    }
    ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
        if (pointer_) pointer_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset() {
        if (T* old = std::exchange(pointer_, nullptr)) old->Release();
    }
    T* Get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For out parameters: releases what is held and answers the slot.
    void** Out() {
        Reset();
        return reinterpret_cast<void**>(&pointer_);
    }

    // Another interface of the same object; empty when it has none.
    template <class U>
    ComPtr<U> As(const Guid& iid) const {
        ComPtr<U> other;
        if (pointer_) pointer_->QueryInterface(iid, other.Out());
        return other;
    }

private:
    T* pointer_ = nullptr;
};

// The entry points of a control module, looked up by these names.
using DllGetClassObjectFunction = HResult (*)(const Guid* clsid, const Guid* iid, void** out);
using DllCanUnloadNowFunction = HResult (*)();
using DllRegisterServerFunction = HResult (*)();
using DllUnregisterServerFunction = HResult (*)();

}  // namespace platform::automation
