# The 32-bit x86 host: Linux i386 code from the multilib compiler, run under
# qemu-i386 as a Pentium II (the oldest model the 32-bit C library runs on),
# whether or not the kernel could run it itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -march=pentium2")
set(CMAKE_CXX_FLAGS_INIT "-m32 -march=pentium2")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
find_program(QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_I386} -cpu pentium2)
# The same, as one command line for scripts that start 32-bit programs.
set(CMAKE_CROSSCOMPILING_EMULATOR_TEXT "${QEMU_I386} -cpu pentium2")
