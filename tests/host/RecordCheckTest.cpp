#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/PanelServices.h"
#include "host/GaugeRecordCheck.h"

// What the host checks before it follows anything a gauge hands it, on a
// module of its records alone: each damaged field is refused with one line
// that names the record and the bad value.

namespace {

double HOSTCALL Callback(ModuleVariable*) {
    return 0.0;
}

// A gauge's records laid out in one block, the way a module holds them: a
// face with one needle after it, and the needle's failure list.
struct RecordBlock {
    ::Linkage linkage;
    ::ImportTable importTable;
    GaugeHeader header;
    ElementList rootList[2];
    StaticImageElement face;
    ElementList faceNext[2];
    NeedleElement needle;
    FailureEntry failures[2];
    char name[8];
};

constexpr int32_t FaceBitmap = 0x100;
constexpr int32_t NeedleBitmap = 0x200;

template <typename Routine>
Routine At(uintptr_t address) {
    return reinterpret_cast<Routine>(address);
}

struct DamageCase {
    const char* name;
    std::function<void(RecordBlock&)> damage;
    const char* line;  // what the refusal says; empty: accepted
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordCheck : public testing::TestWithParam<DamageCase> {
protected:
    RecordCheck() {
        RecordBlock& b = block;
        b.linkage.moduleId = LinkageModuleId;
        b.linkage.gauges[0] = &b.header;
        b.importTable.entryId = ImportTableEntryId;
        b.header.headerVersion = GaugeHeaderVersion;
        b.header.gaugeName = b.name;
        b.header.elementList = b.rootList;
        b.header.updateRoutine = At<GaugeRoutine>(reinterpret_cast<uintptr_t>(&Callback));
        b.rootList[0] = &b.face.common;
        b.face.common.kind = StaticImageKind;
        b.face.common.resourceId = FaceBitmap;
        b.face.common.nextElements = b.faceNext;
        b.faceNext[0] = &b.needle.common;
        b.needle.common.kind = NeedleKind;
        b.needle.common.resourceId = NeedleBitmap;
        b.needle.common.failureList = b.failures;
        b.needle.callback = Callback;
        b.failures[0] = {.system = 1, .action = 2, .reserved = 0};
        std::strcpy(b.name, "gauge");
    }

    // The module's data ends with the name, before the block's padding.
    ModuleMemory Memory() const {
        const auto data = reinterpret_cast<uintptr_t>(&block);
        const auto end = reinterpret_cast<uintptr_t>(block.name) + sizeof block.name;
        const auto code = reinterpret_cast<uintptr_t>(&Callback);
        return ModuleMemory("records.gau", data,
                            {{data, end, MemoryRead | MemoryWrite},
                             {code, code + 1, MemoryRead | MemoryExecute}});
    }

    RecordBlock block{};
};

TEST_P(RecordCheck, RefusesEachDamagedFieldInOneLine) {
    const DamageCase& c = GetParam();
    c.damage(block);
    std::string error;
    const bool accepted = CheckGaugeRecords(Memory(), &block.linkage, &block.importTable, {FaceBitmap, NeedleBitmap}, error);
    if (*c.line == '\0') {
        EXPECT_TRUE(accepted) << error;
        return;
    }
    EXPECT_FALSE(accepted);
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RecordCheck,
    testing::Values(
        DamageCase{"Intact", [](RecordBlock&) {}, ""},
        DamageCase{"ModuleNumber", [](RecordBlock& b) { b.linkage.moduleId = 7; },
                   "Linkage carries module number 0x7, not 0x13"},
        DamageCase{"EntryNumber", [](RecordBlock& b) { b.importTable.entryId = 1; },
                   "ImportTable carries entry number 0x1, not 0xF"},
        DamageCase{"ModuleRoutine", [](RecordBlock& b) { b.linkage.moduleInit = At<ModuleRoutine>(0x50); },
                   "Linkage's module routines 0x"},
        DamageCase{"HeaderOutside", [](RecordBlock& b) { b.linkage.gauges[0] = At<GaugeHeader*>(0x1000); },
                   "Linkage's gauge header 0x"},
        DamageCase{"HeaderVersion", [](RecordBlock& b) { b.header.headerVersion = 600; },
                   "the gauge header carries version 600, not 610"},
        DamageCase{"NameOutside", [](RecordBlock& b) { b.header.gaugeName = At<const char*>(0x10); },
                   "the gauge header's name 0x"},
        DamageCase{"NameWithoutEnd", [](RecordBlock& b) { std::memset(b.name, 'x', sizeof b.name); },
                   "is no text of at most 255 characters in the module"},
        DamageCase{"RoutineInData",
                   [](RecordBlock& b) { b.header.killRoutine = At<GaugeRoutine>(reinterpret_cast<uintptr_t>(&b)); },
                   "the gauge header's kill routine 0x"},
        DamageCase{"ElementListOutside", [](RecordBlock& b) { b.header.elementList = At<ElementList*>(0x20); },
                   "the gauge header's element list 0x"},
        DamageCase{"UnknownKind", [](RecordBlock& b) { b.face.common.kind = 9; }, "has unknown kind 9"},
        DamageCase{"CallbackNotCode", [](RecordBlock& b) { b.needle.callback = At<ElementCallback>(0x1234); },
                   "element 1 (records.gau+0x"},
        DamageCase{"RecordPastTheModule", [](RecordBlock& b) { b.faceNext[0] = reinterpret_cast<ElementCommon*>(b.name); },
                   "is not writable memory of the module"},
        DamageCase{"NextListOutside", [](RecordBlock& b) { b.face.common.nextElements = At<ElementList*>(0x40); },
                   "the next list of element 0 reaches 0x"},
        DamageCase{"FailureListWithoutEnd",
                   [](RecordBlock& b) { b.failures[1] = {.system = 1, .action = 1, .reserved = 0}; },
                   "failure list entry 2 at 0x"},
        DamageCase{"BitmapMissing", [](RecordBlock& b) { b.needle.common.resourceId = 0x300; },
                   "needs bitmap 0x300, which the module does not have"},
        DamageCase{"Cycle", [](RecordBlock& b) { b.faceNext[0] = &b.face.common; }, "is reached twice"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(RecordCheckMouseList, AListWithoutEndOrWithARoutineOutsideTheCodeIsRefused) {
    MouseRect list[3] = {};
    list[0].kind = MouseAreaOpen;
    list[1].kind = MouseAction;
    list[2].kind = MouseAreaClose;
    const auto data = reinterpret_cast<uintptr_t>(&list);
    const ModuleMemory memory("records.gau", data, {{data, data + sizeof list, MemoryRead | MemoryWrite}});
    std::string error;
    EXPECT_FALSE(CheckMouseList(memory, list, error));
    EXPECT_NE(error.find("mouse list entry 3 at 0x"), std::string::npos) << error;
    list[2].kind = MouseListEnd;
    list[1].routine = reinterpret_cast<MouseRoutine>(data);
    EXPECT_FALSE(CheckMouseList(memory, list, error));
    EXPECT_NE(error.find("mouse list entry 1 routine 0x"), std::string::npos) << error;
    list[1].routine = nullptr;
    EXPECT_TRUE(CheckMouseList(memory, list, error)) << error;
}

}  // namespace
