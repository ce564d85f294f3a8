// Linked into the test programs of the thread-checked build only.
//
// Qt starts a child process (QProcess) with clone(CLONE_VM | CLONE_VFORK):
// the child runs in the parent's memory until it execs. ThreadSanitizer's
// clone interceptor does its bookkeeping for a forked child in the child,
// and here that is the parent's memory and the parent's thread state: from
// the first child on, the test's main thread ignores every access and lock
// of its own, and its next start of a thread ends the test ("starting new
// threads after multi-threaded fork is not supported"). As the checker
// itself turns vfork into fork, such a clone runs as a fork here: the child
// gets a copy of the memory, the bookkeeping stays in it, and the parent
// goes on at once instead of waiting for the exec, which is all the
// difference QProcess sees (it hears of a failed exec through a pipe).

#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    pid_t *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
    // The checker's clone, which comes after this program.
    static const Clone next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    constexpr int SharedUntilExec = CLONE_VM | CLONE_VFORK;
    if ((flags & SharedUntilExec) == SharedUntilExec && !(flags & CLONE_THREAD))
        flags &= ~SharedUntilExec;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
