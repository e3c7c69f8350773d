#include "host/ElementKinds.h"

#include "frame/ElementRecords.h"
#include "frame/IeeeDouble.h"
#include "host/StringText.h"

namespace {

constexpr int32_t MostIconStates = 64;

// Token 0 names no variable: the record's value is the gauge's own and stays.
void Refresh(PanelHost::State& state, ModuleVariable& variable) {
    if (variable.token != 0) {
        variable.value = state.variables->Get(variable.token);
    }
}

[[gnu::cold, gnu::noinline]] void RefuseCallback(PanelHost::State& state, ElementCallback callback, int index) {
    state.Error("the callback of element " + std::to_string(index) + ", " +
                HexValue(reinterpret_cast<uintptr_t>(callback)) + ", is not code of the module: not called");
}

// The gauge may have written over its records since they were checked.
[[gnu::noinline]] void CallbackSource(SourceValue& into, PanelHost::State& state, int index, ModuleVariable& variable,
                                      ElementCallback callback, double scale) {
    double raw = 0.0;
    if (state.IsModuleCode(reinterpret_cast<const void*>(callback))) [[likely]] {
        raw = CallIntoGauge(state, "the callback of element", [&] { return callback(&variable); }, index);
    } else {
        RefuseCallback(state, callback, index);
    }
    into = {variable.token, raw, (IeeeDouble(raw) * scale).value};
}

// Each source lands in the element's own room.
inline void Source(SourceValue& into, PanelHost::State& state, int index, ModuleVariable& variable,
                   ElementCallback callback, double scale = 1.0) {
    if (callback != nullptr) {
        CallbackSource(into, state, index, variable, callback, scale);
    } else {
        into = {variable.token, variable.value, (IeeeDouble(variable.value) * scale).value};
    }
}

std::vector<int32_t> OwnBitmap(const ElementCommon& element, std::string&) {
    return {element.resourceId};
}

std::vector<int32_t> BitmapAndWindow(const ElementCommon& element, std::string&) {
    return {element.resourceId, CompanionBitmap(element.resourceId)};
}

std::vector<int32_t> NoBitmap(const ElementCommon&, std::string&) {
    return {};
}

std::vector<int32_t> IconStates(const ElementCommon& element, std::string& problem) {
    const int32_t states = reinterpret_cast<const IconElement&>(element).stateCount;
    if (states < 1 || states > MostIconStates) {
        problem = "has " + std::to_string(states) + " icon states";
        return {};
    }
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < states; ++k) {
        ids.push_back(CompanionBitmap(element.resourceId, k));
    }
    return ids;
}

template <typename Routine>
const void* Code(Routine routine) {
    return reinterpret_cast<const void*>(routine);
}

ElementCallbacks NoCallbacks(const ElementCommon&) {
    return {};
}

ElementCallbacks NeedleCallbacks(const ElementCommon& element) {
    return {{"callback"}, {Code(reinterpret_cast<const NeedleElement&>(element).callback)}, 1};
}

ElementCallbacks StringCallbacks(const ElementCommon& element) {
    return {{"callback"}, {Code(reinterpret_cast<const StringElement&>(element).callback)}, 1};
}

ElementCallbacks SliderCallbacks(const ElementCommon& element) {
    const auto& slider = reinterpret_cast<const SliderElement&>(element);
    return {{"x callback", "y callback"}, {Code(slider.xCallback), Code(slider.yCallback)}, 2};
}

ElementCallbacks IconCallbacks(const ElementCommon& element) {
    return {{"callback"}, {Code(reinterpret_cast<const IconElement&>(element).callback)}, 1};
}

ElementCallbacks MovingImageCallbacks(const ElementCommon& element) {
    return {{"x callback"}, {Code(reinterpret_cast<const MovingImageElement&>(element).xCallback)}, 1};
}

ElementCallbacks SpriteCallbacks(const ElementCommon& element) {
    const auto& sprite = reinterpret_cast<const SpriteElement&>(element);
    return {{"x callback", "y callback", "angle callback"},
            {Code(sprite.xCallback), Code(sprite.yCallback), Code(sprite.angleCallback)},
            3};
}

void InstallStaticImage(PanelHost::State& state, const DrawnElement& element) {
    auto* image = reinterpret_cast<StaticImageElement*>(element.record);
    image->loadedImage = const_cast<LoadedBitmap*>(state.bitmaps.Find(element.record->resourceId));
}

void KillStaticImage(PanelHost::State& state, ElementCommon& element) {
    auto* image = reinterpret_cast<StaticImageElement*>(&element);
    if (state.bitmaps.Owns(image->loadedImage)) {
        image->loadedImage = nullptr;
    }
}

void InstallString(PanelHost::State& state, const DrawnElement& element) {
    auto* text = reinterpret_cast<StringElement*>(element.record);
    TextBuffer& buffer = TextBufferOf(state, text);
    text->text = buffer.Bytes();
    text->text[0] = '\0';
    // Room for any text the buffer can hold, so that updates do not allocate.
    element.values->text.reserve(buffer.Size());
}

void KillString(PanelHost::State& state, ElementCommon& element) {
    auto* text = reinterpret_cast<StringElement*>(&element);
    if (IsHostTextBuffer(state, text)) {
        text->text = nullptr;
    }
}

void UpdateStaticImage(PanelHost::State&, ElementValues& values, ElementCommon&, int) {
    values.sourceCount = 0;
}

void UpdateNeedle(PanelHost::State& state, ElementValues& values, ElementCommon& element, int index) {
    auto& needle = reinterpret_cast<NeedleElement&>(element);
    Refresh(state, needle.variable);
    Source(values.sources[0], state, index, needle.variable, needle.callback);
    values.sourceCount = 1;
}

void UpdateSlider(PanelHost::State& state, ElementValues& values, ElementCommon& element, int index) {
    auto& slider = reinterpret_cast<SliderElement&>(element);
    Refresh(state, slider.xVariable);
    Refresh(state, slider.yVariable);
    Source(values.sources[0], state, index, slider.xVariable, slider.xCallback, slider.xScale);
    Source(values.sources[1], state, index, slider.yVariable, slider.yCallback, slider.yScale);
    values.sourceCount = 2;
}

void UpdateIcon(PanelHost::State& state, ElementValues& values, ElementCommon& element, int index) {
    auto& icon = reinterpret_cast<IconElement&>(element);
    Refresh(state, icon.variable);
    Source(values.sources[0], state, index, icon.variable, icon.callback);
    values.sourceCount = 1;
}

// The strip's position follows from the shown value between xMinimum and xMaximum.
void UpdateMovingImage(PanelHost::State& state, ElementValues& values, ElementCommon& element, int index) {
    auto& strip = reinterpret_cast<MovingImageElement&>(element);
    Refresh(state, strip.xVariable);
    Source(values.sources[0], state, index, strip.xVariable, strip.xCallback);
    values.sourceCount = 1;
}

void UpdateSprite(PanelHost::State& state, ElementValues& values, ElementCommon& element, int index) {
    auto& sprite = reinterpret_cast<SpriteElement&>(element);
    Refresh(state, sprite.xVariable);
    Refresh(state, sprite.yVariable);
    Refresh(state, sprite.angleVariable);
    Source(values.sources[0], state, index, sprite.xVariable, sprite.xCallback, sprite.xScale);
    Source(values.sources[1], state, index, sprite.yVariable, sprite.yCallback, sprite.yScale);
    Source(values.sources[2], state, index, sprite.angleVariable, sprite.angleCallback, sprite.angleScale);
    values.sourceCount = 3;
}

void UpdateString(PanelHost::State& state, ElementValues& values, ElementCommon& element, int index) {
    auto& text = reinterpret_cast<StringElement&>(element);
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

// In the order of the kinds' numbers, each checked against its place.
constexpr ElementKindRecord kinds[] = {
    {.kind = StaticImageKind, .recordSize = sizeof(StaticImageElement), .bitmaps = OwnBitmap,
     .callbacks = NoCallbacks, .install = InstallStaticImage, .kill = KillStaticImage, .update = UpdateStaticImage},
    {.kind = NeedleKind, .recordSize = sizeof(NeedleElement), .bitmaps = OwnBitmap, .callbacks = NeedleCallbacks,
     .install = nullptr, .kill = nullptr, .update = UpdateNeedle},
    {.kind = StringKind, .recordSize = sizeof(StringElement), .bitmaps = NoBitmap, .callbacks = StringCallbacks,
     .install = InstallString, .kill = KillString, .update = UpdateString},
    {.kind = SliderKind, .recordSize = sizeof(SliderElement), .bitmaps = OwnBitmap, .callbacks = SliderCallbacks,
     .install = nullptr, .kill = nullptr, .update = UpdateSlider},
    {.kind = IconKind, .recordSize = sizeof(IconElement), .bitmaps = IconStates, .callbacks = IconCallbacks,
     .install = nullptr, .kill = nullptr, .update = UpdateIcon},
    {.kind = MovingImageKind, .recordSize = sizeof(MovingImageElement), .bitmaps = BitmapAndWindow,
     .callbacks = MovingImageCallbacks, .install = nullptr, .kill = nullptr, .update = UpdateMovingImage},
    {.kind = SpriteKind, .recordSize = sizeof(SpriteElement), .bitmaps = BitmapAndWindow,
     .callbacks = SpriteCallbacks, .install = nullptr, .kill = nullptr, .update = UpdateSprite},
};

constexpr bool InPlace() {
    for (int32_t i = 0; i < ElementKindCount; ++i) {
        if (kinds[i].kind != i) {
            return false;
        }
    }
    return std::size(kinds) == ElementKindCount;
}
static_assert(InPlace());

}  // namespace

const ElementKindRecord* ElementKindRecordOf(int32_t kind) {
    return kind >= 0 && kind < ElementKindCount ? &kinds[kind] : nullptr;
}
