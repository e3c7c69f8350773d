// Linked into the 32-bit suites that call gauge arithmetic directly, without
// a host: they compute as the gauges' entry routines do, with 53-bit
// precision and rounding to nearest, not the process's 64-bit default.
namespace {

bool SetGaugeControlWord() {
    const unsigned short word = 0x027F;
    asm volatile("fldcw %0" : : "m"(word) : "memory");
    return true;
}

const bool gaugeControlWordSet = SetGaugeControlWord();

}  // namespace
