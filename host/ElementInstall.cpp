#include "frame/ElementRecords.h"
#include "host/ElementKinds.h"
#include "host/ModuleMemory.h"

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
        const ElementKindRecord* kind = ElementKindRecordOf(element->kind);
        if (kind == nullptr) {
            state.Error("element " + std::to_string(number) + " has unknown kind " +
                        std::to_string(element->kind));
            continue;
        }
        std::string problem;
        for (int32_t id : kind->bitmaps(*element, problem)) {
            if (state.bitmaps.Find(id) == nullptr) {
                state.Error("element " + std::to_string(number) + " (kind " + std::to_string(element->kind) +
                            ") needs bitmap " + HexNumber(static_cast<uint32_t>(id)) +
                            ", which the module does not have");
            }
        }
        if (!problem.empty()) {
            state.Error("element " + std::to_string(number) + " " + problem);
        }
        if (kind->install != nullptr) {
            kind->install(state, tree.elements[index]);
        }
    }
}

// Only what the host wrote is taken back.
void KillElementTree(PanelHost::State& state, ElementCommon* root) {
    for (ElementCommon* element : DrawingOrder(root)) {
        const ElementKindRecord* kind = ElementKindRecordOf(element->kind);
        if (kind != nullptr && kind->kill != nullptr) {
            kind->kill(state, *element);
        }
    }
}
