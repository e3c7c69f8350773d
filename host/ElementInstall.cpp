#include <cstdio>

#include "frame/ElementRecords.h"
#include "host/ElementKinds.h"

namespace {

std::string Hex(int32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(id));
    return text;
}

}  // namespace

void InstallElementTree(PanelHost::State& state, ElementCommon* root, void* moduleHandle) {
    if (state.module == nullptr || moduleHandle != state.module->Handle()) {
        state.Error("InstallElements was given a module handle that is not the loaded module's");
    }
    if (!state.bitmaps.Loaded()) {
        state.bitmaps.Load(*state.module, state.errors);
    }
    const ElementTree& tree = WalkElementTree(state, root);
    if (!tree.error.empty()) {
        state.Error("InstallElements: " + tree.error);
    }
    for (size_t index = 0; index < tree.elements.size(); ++index) {
        ElementCommon* element = tree.elements[index].record;
        const int number = static_cast<int>(index);
        const ElementKindOps* kind = ElementKindOpsOf(element->kind);
        if (kind == nullptr) {
            state.Error("element " + std::to_string(number) + " has unknown kind " +
                        std::to_string(element->kind));
            continue;
        }
        for (int32_t id : kind->bitmaps(state, *element, number)) {
            if (state.bitmaps.Find(id) == nullptr) {
                state.Error("element " + std::to_string(number) + " (kind " + std::to_string(element->kind) +
                            ") needs bitmap " + Hex(id) + ", which the module does not have");
            }
        }
        if (kind->install != nullptr) {
            kind->install(state, tree.elements[index]);
        }
    }
}

// Only what the host wrote is taken back.
void KillElementTree(PanelHost::State& state, ElementCommon* root) {
    for (ElementCommon* element : DrawingOrder(root)) {
        const ElementKindOps* kind = ElementKindOpsOf(element->kind);
        if (kind != nullptr && kind->kill != nullptr) {
            kind->kill(state, *element);
        }
    }
}
