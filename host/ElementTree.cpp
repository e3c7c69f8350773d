#include <algorithm>

#include "host/ElementKinds.h"

namespace {

constexpr size_t MaximumElements = 10000;
constexpr int MaximumDepth = 1000;

// The order walked so far is also the set of records seen: faces hold tens
// of elements, where a scan costs less than a set's allocations.
struct Walk {
    std::vector<ElementCommon*> order;
    std::string error;

    void Visit(ElementCommon* element, int depth) {
        if (!error.empty()) {
            return;
        }
        if (depth > MaximumDepth || order.size() >= MaximumElements) {
            error = "the element tree is too deep or too large";
            return;
        }
        if (std::find(order.begin(), order.end(), element) != order.end()) {
            error = "an element record is reached twice in the element tree";
            return;
        }
        order.push_back(element);
        if (element->nextElements == nullptr) {
            return;
        }
        for (ElementCommon** next = element->nextElements; *next != nullptr; ++next) {
            Visit(*next, depth + 1);
        }
    }
};

}  // namespace

std::vector<ElementCommon*> DrawingOrder(ElementCommon* root, std::string* error) {
    constexpr size_t UsualElements = 64;
    Walk walk;
    walk.order.reserve(UsualElements);
    if (root != nullptr) {
        walk.Visit(root, 0);
    }
    if (error != nullptr) {
        *error = walk.error;
    }
    return walk.order;
}

ElementTree* PanelHost::State::TreeOf(const ElementCommon* root) {
    // Nearly always the header's, the first walked.
    if (!trees.empty() && trees.front().root == root) [[likely]] {
        return &trees.front();
    }
    for (ElementTree& tree : trees) {
        if (tree.root == root) {
            return &tree;
        }
    }
    return nullptr;
}

const ElementTree* PanelHost::State::TreeOf(const ElementCommon* root) const {
    return const_cast<PanelHost::State*>(this)->TreeOf(root);
}

ElementTree& WalkElementTree(PanelHost::State& state, ElementCommon* root) {
    ElementTree* tree = state.TreeOf(root);
    if (tree == nullptr) {
        tree = &state.trees.emplace_back();
        tree->root = root;
    }
    tree->elements.clear();
    for (ElementCommon* element : DrawingOrder(root, &tree->error)) {
        tree->elements.push_back({element, &state.values[element], element->kind, ElementKindRecordOf(element->kind)});
    }
    return *tree;
}
