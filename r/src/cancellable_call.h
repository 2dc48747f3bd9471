/* Runs a long library call on a thread of its own while R's thread watches
 * for Ctrl-C, which R can only see between calls of its own. */
#ifndef GRIDLP_R_CANCELLABLE_CALL_H
#define GRIDLP_R_CANCELLABLE_CALL_H

/* The call: it must read *cancel as the library's cancel flag and must not
 * touch R. Returns the library's status. */
typedef int (*gridlp_r_job)(void* data, const volatile int* cancel);

/* Runs job(data, cancel) and returns its status; *interrupted is set to 1
 * when the user pressed Ctrl-C meanwhile (the job was then told to stop),
 * else 0. Raises an R error when no thread can be started. */
int gridlp_r_run_cancellable(gridlp_r_job job, void* data, int* interrupted);

#endif
