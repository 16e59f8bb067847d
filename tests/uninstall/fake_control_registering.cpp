// A control module whose self-registration writes one key into the registry store, or fails
// with the code in QBK_FAKE_REGISTER_RESULT.
#include <cstdint>
#include <cstdlib>

#include "platform/registry_store.h"

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
    if (const char* result = std::getenv("QBK_FAKE_REGISTER_RESULT"))
        return static_cast<std::int32_t>(std::strtoul(result, nullptr, 0));
    platform::RegistryStore store;
    return store.CreateKey(platform::RegistryRoot::ClassesRoot, u"QBKTEST.FakeControl.1") ? 0 : 1;
}
