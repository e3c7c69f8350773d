#include "confine/SyscallFilter.h"

#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "confine/SyscallPolicy.h"

namespace {

// Calls of the supervisor's without arguments to look at.
void NotifyAlways(scmp_filter_ctx filter) {
    for (const char* name : SupervisedCalls()) {
        const int number = seccomp_syscall_resolve_name(name);
        if (number != __NR_SCMP_ERROR) {
            seccomp_rule_add(filter, SCMP_ACT_NOTIFY, number, 0);
        }
    }
}

void NotifyWhen(scmp_filter_ctx filter, const char* name, scmp_arg_cmp condition) {
    const int number = seccomp_syscall_resolve_name(name);
    if (number != __NR_SCMP_ERROR) {
        seccomp_rule_add(filter, SCMP_ACT_NOTIFY, number, 1, condition);
    }
}

}  // namespace

int InstallSyscallFilter() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) {
        errno = ENOMEM;
        return -1;
    }
    // A 64-bit process can still make 32-bit calls (int $0x80): those are
    // filtered too, by their own numbers.
    seccomp_arch_add(filter, SCMP_ARCH_X86);
    NotifyAlways(filter);
    // Threads stay inside the process; a clone that makes a process does not.
    NotifyWhen(filter, "clone", SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
    // Without clone3 the C library makes threads with clone, whose flags the
    // filter can read.
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), seccomp_syscall_resolve_name("clone3"), 0);
    NotifyWhen(filter, "mmap", SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, PROT_EXEC));
    NotifyWhen(filter, "mmap2", SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, PROT_EXEC));
    NotifyWhen(filter, "mprotect", SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, PROT_EXEC));
    NotifyWhen(filter, "pkey_mprotect", SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, PROT_EXEC));
    // Signals to itself are the guard's; to anyone else, the supervisor's.
    const auto self = static_cast<scmp_datum_t>(getpid());
    NotifyWhen(filter, "kill", SCMP_A0(SCMP_CMP_NE, self));
    NotifyWhen(filter, "tgkill", SCMP_A0(SCMP_CMP_NE, self));
    seccomp_attr_set(filter, SCMP_FLTATR_CTL_NNP, 1);
    int listener = -1;
    if (seccomp_load(filter) == 0) {
        listener = seccomp_notify_fd(filter);
    }
    const int reason = errno;
    seccomp_release(filter);
    errno = reason;
    return listener;
}
