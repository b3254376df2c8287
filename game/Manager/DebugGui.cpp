/*
 * Keeps the current drawing as a plain pointer and never deletes it.
 */
#include "Manager/DebugGui.h"

namespace {
DebugGui* g_current = nullptr;
}

DebugGui* DebugGui::Current() {
    return g_current;
}
void DebugGui::SetCurrent(DebugGui* gui) {
    g_current = gui;
}
