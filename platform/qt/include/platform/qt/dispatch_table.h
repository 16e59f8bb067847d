// Dispatch by table: a control lists DISPID → member function, and InvokeByTable checks an
// invocation against the interface description (kind, argument count, argument types) before
// calling the member with plain C++ values.
//
//   constexpr DispatchEntry<Ctrl> kTable[] = {
//       Property<&Ctrl::Author, &Ctrl::SetAuthor>(kDispidAuthor),
//       Method<&Ctrl::AddImage>(kDispidAddImage),
//   };
//
// Each entry records the types its C++ signature takes, so a test can hold the table against the
// type library.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "platform/qt/automation.h"

namespace platform::automation {

namespace detail {

template <class T>
constexpr VarType VarTypeOf() {
    using Bare = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<Bare, QString>)
        return VarType::Bstr;
    else if constexpr (std::is_same_v<Bare, std::int16_t>)
        return VarType::I2;
    else if constexpr (std::is_same_v<Bare, std::int32_t>)
        return VarType::I4;
    else if constexpr (std::is_void_v<Bare>)
        return VarType::Empty;
    else
        static_assert(sizeof(T) == 0, "no automation type for this C++ type");
}

// The argument as the C++ parameter wants it; InvokeByTable has already coerced it.
template <class T>
std::remove_cvref_t<T> ArgumentAs(const Variant& value) {
    using Bare = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<Bare, QString>)
        return value.Bstr();
    else if constexpr (std::is_same_v<Bare, std::int16_t>)
        return value.I2();
    else
        return value.I4();
}

template <auto Member>
struct Bind;

// A method or property get: R (C::*)(P...), const or not.
template <class C, class R, class... P, R (C::*M)(P...)>
struct Bind<M> {
    using Object = C;
    static constexpr VarType kResult = VarTypeOf<R>();
    static constexpr std::array<VarType, sizeof...(P)> kParams{VarTypeOf<P>()...};
    static Variant Call(C& object, std::span<const Variant> args) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return Variant((object.*M)(ArgumentAs<P>(args[I])...));
        }
        (std::index_sequence_for<P...>{});
    }
};

template <class C, class R, R (C::*M)() const>
struct Bind<M> {
    using Object = C;
    static constexpr VarType kResult = VarTypeOf<R>();
    static constexpr std::array<VarType, 0> kParams{};
    static Variant Call(C& object, std::span<const Variant>) { return Variant((object.*M)()); }
};

// A property put: void (C::*)(P).
template <auto Member>
struct BindPut;
template <class C, class P, void (C::*M)(P)>
struct BindPut<M> {
    static constexpr VarType kType = VarTypeOf<P>();
    static void Put(C& object, const Variant& value) { (object.*M)(ArgumentAs<P>(value)); }
};

}  // namespace detail

template <class Object>
struct DispatchEntry {
    DispId id;
    // A method's call, or a property's get (no arguments).
    Variant (*call)(Object&, std::span<const Variant>);
    // A property's put; null for methods.
    void (*put)(Object&, const Variant&);
    // As the C++ signatures say: the property type or method result, and the parameters.
    VarType type;
    std::span<const VarType> params;
};

template <auto Member>
constexpr DispatchEntry<typename detail::Bind<Member>::Object> Method(DispId id) {
    using B = detail::Bind<Member>;
    return {id, &B::Call, nullptr, B::kResult, B::kParams};
}

template <auto Get, auto Put>
constexpr DispatchEntry<typename detail::Bind<Get>::Object> Property(DispId id) {
    using B = detail::Bind<Get>;
    static_assert(B::kParams.empty(), "a property get takes no arguments");
    static_assert(B::kResult == detail::BindPut<Put>::kType, "get and put disagree on the type");
    return {id, &B::Call, &detail::BindPut<Put>::Put, B::kResult, {}};
}

// Checks an invocation of member against its description and coerces the arguments to the
// declared types; on success *putValue is set for a property put. Results as Dispatch::Invoke.
HResult PrepareInvocation(const MemberDesc& member, DispatchKind kind,
                          std::span<const Variant> args, std::span<Variant> coerced, bool* isPut,
                          std::uint32_t* argError);

// Dispatch::Invoke over a table. Nothing thrown by a member leaves (kDispEException).
template <class Object>
HResult InvokeByTable(const InterfaceDesc& description,
                      std::span<const DispatchEntry<Object>> table, Object& object, DispId id,
                      DispatchKind kind, std::span<const Variant> args, Variant* result,
                      std::uint32_t* argError) {
    const MemberDesc* member = description.Find(id);
    const DispatchEntry<Object>* entry = nullptr;
    for (const auto& candidate : table)
        if (candidate.id == id) entry = &candidate;
    if (member == nullptr || entry == nullptr) return kDispEMemberNotFound;
    try {
        std::array<Variant, 32> coerced;
        if (args.size() > coerced.size()) return kDispEBadParamCount;
        bool isPut = false;
        const HResult prepared = PrepareInvocation(
            *member, kind, args, std::span(coerced).first(args.size()), &isPut, argError);
        if (!Succeeded(prepared)) return prepared;
        if (isPut) {
            if (entry->put == nullptr) return kDispEMemberNotFound;
            entry->put(object, coerced[0]);
            if (result != nullptr) *result = Variant();
        } else {
            Variant value = entry->call(object, std::span(coerced).first(args.size()));
            if (result != nullptr) *result = std::move(value);
        }
        return kSOk;
    } catch (...) {
        return kDispEException;
    }
}

}  // namespace platform::automation
