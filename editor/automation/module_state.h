// What keeps the control module in use: live objects and server locks (DllCanUnloadNow).
#pragma once

namespace editor {

void ModuleObjectCreated();
void ModuleObjectDestroyed();
void ModuleLock(bool lock);
// True while any object lives or a class factory is locked.
bool ModuleInUse();

}  // namespace editor
