// One SSE2 instruction, and nothing before it that a Pentium II lacks: run
// under the emulated Pentium II it must die of an illegal instruction, or the
// emulator would let SSE2 in the shipped files pass unseen.
int main() {
    asm volatile("pxor %%xmm0, %%xmm0" : : : "xmm0");
    return 0;
}
