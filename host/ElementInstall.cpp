#include <cstdio>

#include "frame/ElementRecords.h"
#include "host/HostState.h"
#include "host/StringText.h"

namespace {

constexpr int32_t MostIconStates = 64;

std::string Hex(int32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(id));
    return text;
}

// Every bitmap an element draws from: its own, its window, its icon states.
std::vector<int32_t> BitmapsOf(const ElementCommon& element, PanelHost::State& state, int index) {
    const int32_t id = element.resourceId;
    switch (element.kind) {
        case StaticImageKind:
        case NeedleKind:
        case SliderKind:
            return {id};
        case MovingImageKind:
        case SpriteKind:
            return {id, CompanionBitmap(id)};
        case IconKind: {
            const int32_t states = reinterpret_cast<const IconElement&>(element).stateCount;
            if (states < 1 || states > MostIconStates) {
                state.Error("icon element " + std::to_string(index) + " has " + std::to_string(states) +
                            " states");
                return {};
            }
            std::vector<int32_t> ids;
            for (int32_t k = 0; k < states; ++k) {
                ids.push_back(CompanionBitmap(id, k));
            }
            return ids;
        }
        default:
            return {};
    }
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
        if (element->kind < StaticImageKind || element->kind > SpriteKind) {
            state.Error("element " + std::to_string(number) + " has unknown kind " +
                        std::to_string(element->kind));
            continue;
        }
        for (int32_t id : BitmapsOf(*element, state, number)) {
            if (state.bitmaps.Find(id) == nullptr) {
                state.Error("element " + std::to_string(number) + " (kind " + std::to_string(element->kind) +
                            ") needs bitmap " + Hex(id) + ", which the module does not have");
            }
        }
        if (element->kind == StaticImageKind) {
            auto* image = reinterpret_cast<StaticImageElement*>(element);
            image->loadedImage = const_cast<LoadedBitmap*>(state.bitmaps.Find(element->resourceId));
        } else if (element->kind == StringKind) {
            auto* text = reinterpret_cast<StringElement*>(element);
            TextBuffer& buffer = TextBufferOf(state, text);
            text->text = buffer.bytes.data();
            text->text[0] = '\0';
            // Room for any text the buffer can hold, so that updates do not allocate.
            tree.elements[index].values->text.reserve(buffer.bytes.size());
        }
    }
}

// Only what the host wrote is taken back.
void KillElementTree(PanelHost::State& state, ElementCommon* root) {
    for (ElementCommon* element : DrawingOrder(root)) {
        if (element->kind == StaticImageKind) {
            auto* image = reinterpret_cast<StaticImageElement*>(element);
            if (state.bitmaps.Owns(image->loadedImage)) {
                image->loadedImage = nullptr;
            }
        } else if (element->kind == StringKind) {
            auto* text = reinterpret_cast<StringElement*>(element);
            if (IsHostTextBuffer(state, text)) {
                text->text = nullptr;
            }
        }
    }
}
