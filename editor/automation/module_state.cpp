/*
 * Two independent atomic counters, changed without a mutex, decide whether the module is in use.
 */
#include "automation/module_state.h"

#include <atomic>

namespace editor {
namespace {

std::atomic<int> objects{0};
std::atomic<int> locks{0};

}  // namespace

void ModuleObjectCreated() { ++objects; }
void ModuleObjectDestroyed() { --objects; }
void ModuleLock(bool lock) {
    if (lock) {
        ++locks;
        return;
    }
    // An unlock without a lock is ignored.
    int held = locks.load();
    // A failed exchange reloads held, so two racing unlocks cannot take 1 down to -1.
    while (held > 0 && !locks.compare_exchange_weak(held, held - 1)) {
    }
}
bool ModuleInUse() { return objects.load() > 0 || locks.load() > 0; }

}  // namespace editor
