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

SourceValue Source(PanelHost::State& state, ModuleVariable& variable, ElementCallback callback,
                   double scale = 1.0) {
    const double raw = callback != nullptr
                           ? CallIntoGauge(state, "an element callback", [&] { return callback(&variable); })
                           : variable.value;
    return {variable.token, raw, (IeeeDouble(raw) * scale).value};
}

std::vector<SourceValue> NeedleSources(PanelHost::State& state, NeedleElement& needle) {
    Refresh(state, needle.variable);
    return {Source(state, needle.variable, needle.callback)};
}

std::vector<SourceValue> SliderSources(PanelHost::State& state, SliderElement& slider) {
    Refresh(state, slider.xVariable);
    Refresh(state, slider.yVariable);
    return {Source(state, slider.xVariable, slider.xCallback, slider.xScale),
            Source(state, slider.yVariable, slider.yCallback, slider.yScale)};
}

std::vector<SourceValue> IconSources(PanelHost::State& state, IconElement& icon) {
    Refresh(state, icon.variable);
    return {Source(state, icon.variable, icon.callback)};
}

// The strip's position follows from the shown value between xMinimum and xMaximum.
std::vector<SourceValue> MovingImageSources(PanelHost::State& state, MovingImageElement& strip) {
    Refresh(state, strip.xVariable);
    return {Source(state, strip.xVariable, strip.xCallback)};
}

std::vector<SourceValue> SpriteSources(PanelHost::State& state, SpriteElement& sprite) {
    Refresh(state, sprite.xVariable);
    Refresh(state, sprite.yVariable);
    Refresh(state, sprite.angleVariable);
    return {Source(state, sprite.xVariable, sprite.xCallback, sprite.xScale),
            Source(state, sprite.yVariable, sprite.yCallback, sprite.yScale),
            Source(state, sprite.angleVariable, sprite.angleCallback, sprite.angleScale)};
}

std::vector<SourceValue> StringSources(PanelHost::State& state, StringElement& text) {
    std::vector<SourceValue> sources;
    for (ModuleVariable& variable : text.variables) {
        Refresh(state, variable);
        sources.push_back({variable.token, variable.value, variable.value});
    }
    return sources;
}

}  // namespace

void UpdateElementTree(PanelHost::State& state, ElementCommon* root) {
    std::string error;
    const std::vector<ElementCommon*> order = DrawingOrder(root, &error);
    if (!error.empty()) {
        state.Error("UpdateElements: " + error);
    }
    for (size_t index = 0; index < order.size(); ++index) {
        ElementCommon* element = order[index];
        ElementValues& values = state.values[element];
        switch (element->kind) {
            case StaticImageKind:
                values.sources.clear();
                break;
            case NeedleKind:
                values.sources = NeedleSources(state, *reinterpret_cast<NeedleElement*>(element));
                break;
            case SliderKind:
                values.sources = SliderSources(state, *reinterpret_cast<SliderElement*>(element));
                break;
            case IconKind:
                values.sources = IconSources(state, *reinterpret_cast<IconElement*>(element));
                break;
            case MovingImageKind:
                values.sources = MovingImageSources(state, *reinterpret_cast<MovingImageElement*>(element));
                break;
            case SpriteKind:
                values.sources = SpriteSources(state, *reinterpret_cast<SpriteElement*>(element));
                break;
            case StringKind: {
                auto* text = reinterpret_cast<StringElement*>(element);
                values.sources = StringSources(state, *text);
                values.text = RunStringCallback(state, text, static_cast<int>(index));
                break;
            }
            default:
                state.Error("element " + std::to_string(index) + " has unknown kind " +
                            std::to_string(element->kind));
                break;
        }
    }
}
