#include "host/ElementKinds.h"

// The order walked at install serves every update. Callbacks may call
// services, even install the tree anew: the order is read by index, and the
// values stay where they are.
void UpdateElementTree(PanelHost::State& state, ElementCommon* root) {
    ElementTree* found = state.TreeOf(root);
    ElementTree& tree = found != nullptr ? *found : WalkElementTree(state, root);
    if (!tree.error.empty()) {
        state.Error("UpdateElements: " + tree.error);
    }
    for (size_t index = 0; index < tree.elements.size(); ++index) {
        ElementCommon* element = tree.elements[index].record;
        ElementValues& values = *tree.elements[index].values;
        if (const ElementKindRecord* kind = ElementKindRecordOf(element->kind)) {
            kind->update(state, values, *element, static_cast<int>(index));
        } else {
            state.Error("element " + std::to_string(index) + " has unknown kind " +
                        std::to_string(element->kind));
        }
    }
}
