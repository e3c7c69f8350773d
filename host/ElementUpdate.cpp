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
        const DrawnElement& drawn = tree.elements[index];
        ElementCommon* element = drawn.record;
        ElementValues& values = *drawn.values;
        const int32_t kindNow = element->kind;
        const ElementKindRecord* kind = kindNow == drawn.kind ? drawn.kindRecord : ElementKindRecordOf(kindNow);
        if (kind != nullptr) [[likely]] {
            kind->update(state, values, *element, static_cast<int>(index));
        } else {
            state.Error("element " + std::to_string(index) + " has unknown kind " +
                        std::to_string(kindNow));
        }
    }
}
