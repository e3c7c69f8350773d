#include "frame/IeeeDouble.h"
#include "host/HostState.h"
#include "host/StringText.h"

namespace {

// Token 0 names no variable: the record's value is the gauge's own and stays.
void Refresh(PanelHost::State& state, ModuleVariable& variable) {
    if (variable.token != 0) {
        variable.value = state.variables.Get(variable.token);
    }
}

[[gnu::cold, gnu::noinline]] void RefuseCallback(PanelHost::State& state, ElementCallback callback, int index) {
    state.Error("the callback of element " + std::to_string(index) + ", " +
                HexValue(reinterpret_cast<uintptr_t>(callback)) + ", is not code of the module: not called");
}

// The gauge may have written over its records since they were checked.
double CallbackValue(PanelHost::State& state, ModuleVariable& variable, ElementCallback callback, int index) {
    if (!state.memory.IsCode(reinterpret_cast<const void*>(callback))) [[unlikely]] {
        RefuseCallback(state, callback, index);
        return 0.0;
    }
    return CallIntoGauge(state, "the callback of element", [&] { return callback(&variable); }, index);
}

SourceValue Source(PanelHost::State& state, int index, ModuleVariable& variable, ElementCallback callback,
                   double scale = 1.0) {
    const double raw = callback != nullptr ? CallbackValue(state, variable, callback, index) : variable.value;
    return {variable.token, raw, (IeeeDouble(raw) * scale).value};
}

// Each source lands in the element's own room, in order.
[[gnu::always_inline]] inline void UpdateNeedle(PanelHost::State& state, int index, ElementValues& values, NeedleElement& needle) {
    Refresh(state, needle.variable);
    values.sources[0] = Source(state, index, needle.variable, needle.callback);
    values.sourceCount = 1;
}

[[gnu::always_inline]] inline void UpdateSlider(PanelHost::State& state, int index, ElementValues& values, SliderElement& slider) {
    Refresh(state, slider.xVariable);
    Refresh(state, slider.yVariable);
    values.sources[0] = Source(state, index, slider.xVariable, slider.xCallback, slider.xScale);
    values.sources[1] = Source(state, index, slider.yVariable, slider.yCallback, slider.yScale);
    values.sourceCount = 2;
}

[[gnu::always_inline]] inline void UpdateIcon(PanelHost::State& state, int index, ElementValues& values, IconElement& icon) {
    Refresh(state, icon.variable);
    values.sources[0] = Source(state, index, icon.variable, icon.callback);
    values.sourceCount = 1;
}

// The strip's position follows from the shown value between xMinimum and xMaximum.
[[gnu::always_inline]] inline void UpdateMovingImage(PanelHost::State& state, int index, ElementValues& values, MovingImageElement& strip) {
    Refresh(state, strip.xVariable);
    values.sources[0] = Source(state, index, strip.xVariable, strip.xCallback);
    values.sourceCount = 1;
}

[[gnu::always_inline]] inline void UpdateSprite(PanelHost::State& state, int index, ElementValues& values, SpriteElement& sprite) {
    Refresh(state, sprite.xVariable);
    Refresh(state, sprite.yVariable);
    Refresh(state, sprite.angleVariable);
    values.sources[0] = Source(state, index, sprite.xVariable, sprite.xCallback, sprite.xScale);
    values.sources[1] = Source(state, index, sprite.yVariable, sprite.yCallback, sprite.yScale);
    values.sources[2] = Source(state, index, sprite.angleVariable, sprite.angleCallback, sprite.angleScale);
    values.sourceCount = 3;
}

void UpdateString(PanelHost::State& state, ElementValues& values, StringElement& text, int index) {
    for (size_t i = 0; i < std::size(text.variables); ++i) {
        ModuleVariable& variable = text.variables[i];
        Refresh(state, variable);
        values.sources[i] = {variable.token, variable.value, variable.value};
    }
    values.sourceCount = std::size(text.variables);
    if (values.textBuffer == nullptr) {
        values.textBuffer = &TextBufferOf(state, &text);
    }
    RunStringCallback(state, &text, *values.textBuffer, index, values.text);
    values.hasText = true;
}

}  // namespace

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
        switch (element->kind) {
            case StaticImageKind:
                values.sourceCount = 0;
                break;
            case NeedleKind:
                UpdateNeedle(state, static_cast<int>(index), values, *reinterpret_cast<NeedleElement*>(element));
                break;
            case SliderKind:
                UpdateSlider(state, static_cast<int>(index), values, *reinterpret_cast<SliderElement*>(element));
                break;
            case IconKind:
                UpdateIcon(state, static_cast<int>(index), values, *reinterpret_cast<IconElement*>(element));
                break;
            case MovingImageKind:
                UpdateMovingImage(state, static_cast<int>(index), values, *reinterpret_cast<MovingImageElement*>(element));
                break;
            case SpriteKind:
                UpdateSprite(state, static_cast<int>(index), values, *reinterpret_cast<SpriteElement*>(element));
                break;
            case StringKind:
                UpdateString(state, values, *reinterpret_cast<StringElement*>(element), static_cast<int>(index));
                break;
            default:
                state.Error("element " + std::to_string(index) + " has unknown kind " +
                            std::to_string(element->kind));
                break;
        }
    }
}
