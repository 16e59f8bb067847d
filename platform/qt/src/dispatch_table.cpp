/*
 * Checks a call against its member description and converts the arguments to the declared types,
 * before the member itself is run.
 */
#include "platform/qt/dispatch_table.h"

namespace platform::automation {

// coerced needs room for each declared parameter, or one value for a property put; after a failure
// it may be partly filled.
HResult PrepareInvocation(const MemberDesc& member, DispatchKind kind,
                          std::span<const Variant> args, std::span<Variant> coerced, bool* isPut,
                          std::uint32_t* argError) {
    std::uint32_t ignored = 0;
    if (argError == nullptr) argError = &ignored;
    *isPut = false;
    if (member.kind == MemberKind::Method) {
        if ((kind & kDispatchMethod) == 0) return kDispEMemberNotFound;
        if (args.size() != member.params.size()) return kDispEBadParamCount;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const HResult changed = args[i].ChangeType(member.params[i].type, &coerced[i]);
            if (!Succeeded(changed)) {
                *argError = static_cast<std::uint32_t>(i);
                return changed;
            }
        }
        return kSOk;
    }
    // Tested before the read, so a request with both put and get flags is a put.
    if ((kind & kDispatchPropertyPut) != 0) {
        if (args.size() != 1) return kDispEBadParamCount;
        const HResult changed = args[0].ChangeType(member.type, &coerced[0]);
        if (!Succeeded(changed)) *argError = 0;
        *isPut = Succeeded(changed);
        return changed;
    }
    // A read; scripting hosts may ask for "method or get" at once.
    if ((kind & (kDispatchPropertyGet | kDispatchMethod)) == 0) return kDispEMemberNotFound;
    return args.empty() ? kSOk : kDispEBadParamCount;
}

}  // namespace platform::automation
