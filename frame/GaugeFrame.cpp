/*
 * Carries out the seven routines a gauge header names: each takes the root element, the first
 * entry of the header's root list, and passes it to the matching host panel service, with the
 * gauge's hooks run at fixed points. Kill undoes install in reverse: beforeKill, unregister the
 * mouse list, then the elements.
 */
#include "frame/GaugeFrame.h"

namespace {

ElementCommon* RootElement() {
    // Assumes the root list holds at least one record.
    return gaugeHeader.elementList[0];
}

void RunHook(void (*hook)()) {
    if (hook != nullptr) {
        hook();
    }
}

// The host keeps the loaded face bitmap's size 4 bytes into its record.
void* FaceSizeOf(const ElementCommon* root) {
    // Reads the root as the face's static image record without checking its kind.
    auto* face = reinterpret_cast<const StaticImageElement*>(root);
    if (face->loadedImage == nullptr) {
        return nullptr;
    }
    return static_cast<char*>(face->loadedImage) + 4;
}

}  // namespace

int32_t HOSTCALL GaugeQuery() {
    return PanelServices().queryElements(RootElement());
}

void HOSTCALL GaugeInstall(ModuleHandle module) {
    RunHook(gaugeParts.hooks.beforeInstall);
    ElementCommon* root = RootElement();
    PanelServices().installElements(root, module);
    // Runs after installElements; the face size is null while no face image is loaded.
    PanelServices().installMouseList(gaugeParts.mouseList, &gaugeHeader, FaceSizeOf(root));
    PanelServices().registerMouseList(gaugeParts.mouseList, &gaugeHeader);
    RunHook(gaugeParts.hooks.afterInstall);
}

void HOSTCALL GaugeInitialize() {
    PanelServices().initializeElements(RootElement());
}

void HOSTCALL GaugeUpdate() {
    PanelServices().updateElements(RootElement());
    RunHook(gaugeParts.hooks.afterUpdate);
}

void HOSTCALL GaugeGenerate(uint32_t argument) {
    PanelServices().generateElements(RootElement(), argument);
}

void HOSTCALL GaugeDraw() {
    PanelServices().plotElements(RootElement());
}

void HOSTCALL GaugeKill() {
    RunHook(gaugeParts.hooks.beforeKill);
    PanelServices().unregisterMouseList(gaugeParts.mouseList, &gaugeHeader);
    PanelServices().killElements(RootElement());
}
